#include "fileprep/import/InfoForm.h"

#include <algorithm>

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/ui/Ui.h"

namespace pramo {

using platform::ui::fromShown;

namespace {
QTableWidget* grid(QWidget* parent, QLayout* into, const char* name) {
    auto* g = new QTableWidget(parent);
    g->setObjectName(name);
    g->setColumnCount(2);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid is as large as its rows and texts (fillGrid), so it never scrolls.
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->verticalHeader()->setMinimumSectionSize(1);
    g->horizontalHeader()->setStretchLastSection(true);
    into->addWidget(g);
    return g;
}

// Fills a grid and gives it the height of all its rows (each as high as its font needs, at least
// 16 pixels) and the width of its longest texts.
void fillGrid(QTableWidget* g, const TInfoRows& rows) {
    const int n = static_cast<int>(rows.size());
    g->setRowCount(n);
    const QFontMetrics fm(g->font());
    const int rowHeight = std::max(16, fm.height() + 4);
    int widths[2] = {100, 120};
    for (int r = 0; r < n; ++r) {
        const QString texts[2] = {fromShown(rows[static_cast<std::size_t>(r)].first), fromShown(rows[static_cast<std::size_t>(r)].second)};
        for (int c = 0; c < 2; ++c) {
            g->setItem(r, c, new QTableWidgetItem(texts[c]));
            // The cell's text margins: 3 pixels each side and a little air.
            widths[c] = std::max(widths[c], fm.horizontalAdvance(texts[c]) + 12);
        }
        g->setRowHeight(r, rowHeight);
    }
    g->setColumnWidth(0, widths[0]);
    const int frame = 2 * g->frameWidth();
    g->setFixedHeight(n * rowHeight + frame);
    g->setMinimumWidth(widths[0] + widths[1] + frame);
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
    lay->addWidget(Memo1, 1);
    auto* ok = new QPushButton("OK", this);
    lay->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TInfoForm::fill(const TInfoPage& page) {
    Label2->setText(fromShown(page.name));
    Label1->setText(fromShown(page.selected));
    fillGrid(StringGrid1, page.file);
    fillGrid(StringGrid2, page.channel);
    StringGrid2->setVisible(!page.channel.empty());
    QString memo;
    for (const auto& line : page.memo) memo += fromShown(line) + "\n";
    Memo1->setPlainText(memo);
    Memo1->setVisible(!page.memo.empty());
}

void ShowInformationPage(const TInfoPage& page, const char* caption, QWidget* parent) {
    TInfoForm form(parent);
    form.setWindowTitle(platform::ui::fromShown(caption));
    form.fill(page);
    platform::ui::execDialog(form);
}

} // namespace pramo
