#include "fileprep/import/Dynfi.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace pramo {

TDynaInfoForm::TDynaInfoForm(QWidget* parent) : TInfoForm(parent) {
    setObjectName("DynaInfoForm");
    setWindowTitle("Dyna-Vision File Information");
    if (auto* lay = qobject_cast<QBoxLayout*>(layout())) {
        auto* caption = new QLabel("Patient Data", this);
        caption->setObjectName("PatientDataLabel");
        lay->insertWidget(lay->indexOf(Memo1), caption);
    }
    FormCreate();
}

void TDynaInfoForm::FormCreate() {
    for (QTableWidget* g : {StringGrid1, StringGrid2}) {
        g->setColumnWidth(0, 130);
        g->setColumnWidth(1, 120);
        g->horizontalHeader()->setStretchLastSection(false);
        g->setFixedWidth(130 + 120 + 2 * g->frameWidth());
        // Read-only, coloured like selected text.
        g->setEnabled(false);
        QPalette p = g->palette();
        p.setColor(QPalette::Disabled, QPalette::Base, p.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Disabled, QPalette::Text, p.color(QPalette::Active, QPalette::HighlightedText));
        g->setPalette(p);
    }
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
}

} // namespace pramo
