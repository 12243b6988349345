#include "fileprep/import/InfoForm.h"

#include <algorithm>
#include <array>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/ui/Ui.h"

namespace pramo {

using platform::ui::fromShown;

namespace {

// Cell text margins: 3 pixels each side and a little air.
constexpr int kCellMargin = 6;

// A text wraps at its blanks, or anywhere where a word alone is wider than the column.
int wrapFlags(const QFontMetrics& fm, const QString& text, int width) {
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (fm.horizontalAdvance(word) > width) return Qt::TextWrapAnywhere;
    return Qt::TextWordWrap;
}

int wrappedHeight(const QFontMetrics& fm, const QString& text, int width) {
    return fm.boundingRect(QRect(0, 0, width, 1 << 20), wrapFlags(fm, text, width), text).height();
}

// Draws a cell's text wrapped to the column, as wrappedHeight measured it.
class TWrappingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        const QString text = o.text;
        o.text.clear();
        QStyle* style = o.widget ? o.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
        const QRect r = o.rect.adjusted(kCellMargin / 2, 0, -kCellMargin / 2, 0);
        painter->save();
        painter->setFont(o.font);
        painter->setPen(o.palette.color(o.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | wrapFlags(o.fontMetrics, text, r.width()), text);
        painter->restore();
    }
};

// A grid whose selected cells copy as text (a tab between columns, a line a row).
class TInfoGrid : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (!event->matches(QKeySequence::Copy)) return QTableWidget::keyPressEvent(event);
        QString text;
        for (int r = 0; r < rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < columnCount(); ++c)
                if (QTableWidgetItem* i = item(r, c); i && i->isSelected()) cells << i->text();
            if (!cells.isEmpty()) text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
        }
        if (!text.isEmpty()) QApplication::clipboard()->setText(text);
    }
};

QTableWidget* grid(QWidget* parent, QLayout* into, const char* name) {
    auto* g = new TInfoGrid(parent);
    g->setObjectName(name);
    g->setColumnCount(2);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setItemDelegate(new TWrappingDelegate(g));
    // The grid is as large as its rows and texts (fillGrid), so it never scrolls.
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->verticalHeader()->setMinimumSectionSize(1);
    g->horizontalHeader()->setStretchLastSection(true);
    into->addWidget(g);
    return g;
}

// The width a grid may take: lines no longer than a reader follows at a glance, and within the
// screen less the window's frame and margins.
int widestGrid(const QWidget& window) {
    constexpr int kReadableWidth = 1000;
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? std::min(kReadableWidth, screen->availableGeometry().width() - 80) : kReadableWidth;
}

// Fills a grid and gives it the height of all its rows and the width of its longest texts, at most
// `widest`: the titles take up to a third of it, a longer text wraps inside its cell, its row as high
// as its lines (each row at least as high as its font needs, and 16 pixels).
void fillGrid(QTableWidget* g, const TInfoRows& rows, int widest) {
    const int n = static_cast<int>(rows.size());
    g->setRowCount(n);
    const QFontMetrics fm(g->font());
    const int frame = 2 * g->frameWidth();
    int widths[2] = {100, 120};
    std::vector<std::array<QString, 2>> texts;
    for (const auto& [title, value] : rows) {
        texts.push_back({fromShown(title), fromShown(value)});
        for (int c = 0; c < 2; ++c)
            widths[c] = std::max(widths[c], fm.horizontalAdvance(texts.back()[std::size_t(c)]) + 2 * kCellMargin);
    }
    widths[0] = std::min(widths[0], widest / 3);
    widths[1] = std::min(widths[1], widest - widths[0] - frame);
    int height = frame;
    for (int r = 0; r < n; ++r) {
        int rowHeight = std::max(16, fm.height() + 4);
        for (int c = 0; c < 2; ++c) {
            const QString& text = texts[std::size_t(r)][std::size_t(c)];
            g->setItem(r, c, new QTableWidgetItem(text));
            rowHeight = std::max(rowHeight, wrappedHeight(fm, text, widths[c] - kCellMargin) + 4);
        }
        g->setRowHeight(r, rowHeight);
        height += rowHeight;
    }
    g->setColumnWidth(0, widths[0]);
    g->setColumnWidth(1, widths[1]);
    g->setFixedHeight(height);
    g->setMinimumWidth(widths[0] + widths[1] + frame);
}

} // namespace

TInfoForm::TInfoForm(QWidget* parent) : QDialog(parent) {
    setObjectName("InfoForm");
    resize(652, 385);
    auto* lay = new QVBoxLayout(this);
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    // A long name wraps within the screen and can be selected and copied.
    Label2->setWordWrap(true);
    Label2->setTextInteractionFlags(Qt::TextSelectableByMouse);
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
    const int widest = widestGrid(*this);
    for (QLabel* l : {Label1, Label2}) l->setMaximumWidth(widest);
    fillGrid(StringGrid1, page.file, widest);
    fillGrid(StringGrid2, page.channel, widest);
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
