#include "fileprep/import/InfoForm.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/ui/Ui.h"

namespace pramo {

using platform::ui::fromAnsi;

namespace {
QTableWidget* grid(QWidget* parent, QLayout* into, const char* name) {
    auto* g = new QTableWidget(parent);
    g->setObjectName(name);
    g->setColumnCount(2);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setColumnWidth(0, 140);
    g->horizontalHeader()->setStretchLastSection(true);
    into->addWidget(g);
    return g;
}

void fillGrid(QTableWidget* g, const TInfoRows& rows) {
    g->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        g->setItem(static_cast<int>(r), 0, new QTableWidgetItem(fromAnsi(rows[r].first)));
        g->setItem(static_cast<int>(r), 1, new QTableWidgetItem(fromAnsi(rows[r].second)));
        g->setRowHeight(static_cast<int>(r), 16);
    }
    g->setFixedHeight(static_cast<int>(rows.size()) * 16 + 10);
}
} // namespace

TInfoForm::TInfoForm(QWidget* parent) : QDialog(parent) {
    setObjectName("InfoForm");
    resize(652, 385);
    auto* lay = new QVBoxLayout(this);
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    lay->addWidget(Label2);
    StringGrid1 = grid(this, lay, "StringGrid1");
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    lay->addWidget(Label1);
    StringGrid2 = grid(this, lay, "StringGrid2");
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    lay->addWidget(Memo1);
    auto* ok = new QPushButton("OK", this);
    lay->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TInfoForm::fill(const TInfoPage& page) {
    Label2->setText(fromAnsi(page.name));
    Label1->setText(fromAnsi(page.selected));
    fillGrid(StringGrid1, page.file);
    fillGrid(StringGrid2, page.channel);
    StringGrid2->setVisible(!page.channel.empty());
    QString memo;
    for (const auto& line : page.memo) memo += fromAnsi(line) + "\n";
    Memo1->setPlainText(memo);
    Memo1->setVisible(!page.memo.empty());
}

void ShowInformationPage(const TInfoPage& page, const char* caption, QWidget* parent) {
    TInfoForm form(parent);
    form.setWindowTitle(fromAnsi(caption));
    form.fill(page);
    platform::ui::execDialog(form);
}

} // namespace pramo
