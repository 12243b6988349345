/*
 * Lays out the Dyna-Vision information window: two grids that look selected but take no input, and
 * a scrollable patient list below a caption. The grids are fitted once at construction and again
 * after each fill, since their size depends on the contents.
 */
#include "fileprep/import/DynaInfoWindow.h"

#include <algorithm>

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace pramo {

TDynaInfoWindow::TDynaInfoWindow(QWidget* parent) : TInfoForm(parent) {
    setObjectName("DynaInfoForm");
    setWindowTitle("Dyna-Vision File Information");
    // The caption goes directly before the memo; with any other kind of layout it is left out.
    if (auto* lay = qobject_cast<QBoxLayout*>(layout())) {
        auto* caption = new QLabel("Patient Data", this);
        caption->setObjectName("PatientDataLabel");
        lay->insertWidget(lay->indexOf(Memo1), caption);
    }
    FormCreate();
}

void TDynaInfoWindow::FormCreate() {
    for (QTableWidget* g : {StringGrid1, StringGrid2}) {
        g->horizontalHeader()->setStretchLastSection(false);
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Read-only, coloured like selected text.
        g->setEnabled(false);
        QPalette p = g->palette();
        // A disabled grid is painted with the Disabled colour group, so the selection colours have
        // to be copied into that group.
        p.setColor(QPalette::Disabled, QPalette::Base, p.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Disabled, QPalette::Text, p.color(QPalette::Active, QPalette::HighlightedText));
        g->setPalette(p);
    }
    fitGrids();
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
}

void TDynaInfoWindow::fillPage(const TInfoPage& page) {
    // Has to come before fitGrids(), which measures the filled rows and columns.
    fill(page);
    fitGrids();
}

void TDynaInfoWindow::fitGrids() {
    for (QTableWidget* g : {StringGrid1, StringGrid2}) {
        // Columns of 130 and 120 pixels, wider only where a caption or value would be cut (a long
        // value wraps within the width fill gave it).
        for (const auto& [column, least] : {std::pair{0, 130}, std::pair{1, 120}})
            g->setColumnWidth(column, std::max(least, g->columnWidth(column)));
        // The scroll bars are off, so the frame must be added on both sides or the edge would be
        // cut: 130 + 120 with a frame of 1 gives 252.
        g->setFixedWidth(g->columnWidth(0) + g->columnWidth(1) + 2 * g->frameWidth());
        int height = 2 * g->frameWidth();
        for (int r = 0; r < g->rowCount(); ++r) height += g->rowHeight(r);
        g->setFixedHeight(height);
    }
}

} // namespace pramo
