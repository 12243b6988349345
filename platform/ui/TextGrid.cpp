#include "platform/ui/TextGrid.h"

#include <algorithm>
#include <unordered_set>

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

#include "platform/ui/Ui.h"

namespace platform::ui {

class TextGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& = {}) const override { return rows; }
    int columnCount(const QModelIndex& = {}) const override { return cols; }
    QVariant data(const QModelIndex& i, int role) const override {
        if (!i.isValid()) return {};
        switch (role) {
        case Qt::DisplayRole:
            return fromAnsi(cells[static_cast<std::size_t>(i.row() * cols + i.column())]);
        case Qt::TextAlignmentRole:
            return align ? QVariant(static_cast<int>(align(i.column(), i.row()) | Qt::AlignVCenter))
                         : QVariant(static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter));
        case Qt::BackgroundRole:
            if (i.row() < fixedRows && fixedColor.isValid()) return fixedColor;
            return {};
        default:
            return {};
        }
    }
    void reset(int c, int r, std::vector<std::string> v) {
        beginResetModel();
        cols = c;
        rows = r;
        cells = std::move(v);
        cells.resize(static_cast<std::size_t>(std::max(0, c * r)));
        endResetModel();
    }
    void changed(int c, int r) { emit dataChanged(index(r, c), index(r, c)); }
    void restyle() { emit dataChanged(index(0, 0), index(std::max(0, rows - 1), std::max(0, cols - 1))); }

    int cols = 0, rows = 0;
    std::vector<std::string> cells;
    std::function<Qt::Alignment(int, int)> align;
    int fixedRows = 0;
    QColor fixedColor;
};

namespace {

// The fixed panes show; the grid beneath them takes the wheel, and clicks on them do nothing.
class PaneInput : public QObject {
public:
    PaneInput(QAbstractScrollArea* grid, QObject* parent) : QObject(parent), grid_(grid) {}
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::Wheel:
            QCoreApplication::sendEvent(grid_->viewport(), e);
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return true;
        default:
            return false;
        }
    }

private:
    QAbstractScrollArea* grid_;
};

// A fixed pane. The column pane follows the grid's rows down to where the grid stops, which with
// whole rows can lie below the pane's own end of scrolling; its range is kept open that far.
class PaneView : public QTableView {
public:
    using QTableView::QTableView;
    void followOffset(int offset) {
        rowOffset_ = offset;
        keepOffset();
    }

protected:
    void updateGeometries() override {
        QTableView::updateGeometries();
        keepOffset();
    }

private:
    void keepOffset() {
        if (rowOffset_ < 0) return;
        QScrollBar* bar = verticalScrollBar();
        bar->setRange(0, std::max(bar->maximum(), rowOffset_));
        bar->setValue(rowOffset_);
    }
    int rowOffset_ = -1;
};

} // namespace

TextGrid::TextGrid(QWidget* parent) : QTableView(parent), model_(new TextGridModel(this)) {
    setModel(model_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int width) {
        for (Pane p : {Top, Left, Corner})
            if (QTableView* v = panes_[p]; v && (p == Top || col < fixedCols_)) v->setColumnWidth(col, width);
        layoutPanes();
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int height) {
        for (Pane p : {Top, Left, Corner})
            if (QTableView* v = panes_[p]; v && (p == Left || row < model_->fixedRows)) v->setRowHeight(row, height);
        layoutPanes();
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        syncPaneSizes();
        layoutPanes();
    });
    // The panes follow the grid's scrolling: the top one sideways, the left one up and down.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { followColumns(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { followRows(); });
}

void TextGrid::alignRows() {
    // At its last value a table scrolled by rows puts the last row at the foot, cutting the row at
    // the top; under fixed headings that row would show half. Rows start whole there too: the last
    // one still fits, as the range is counted from the foot.
    if (verticalScrollMode() != ScrollPerItem || model_->fixedRows <= 0) return;
    const int value = verticalScrollBar()->value();
    if (value <= 0 || value >= model_->rows) return;
    if (verticalHeader()->offset() == verticalHeader()->sectionPosition(value)) return;
    verticalHeader()->setOffsetToSectionPosition(value);
    viewport()->update();
}

QTableView* TextGrid::pane(Pane which) {
    if (panes_[which]) return panes_[which];
    auto* v = new PaneView(this);
    v->setModel(model_);
    v->horizontalHeader()->hide();
    v->verticalHeader()->hide();
    v->setFrameShape(QFrame::NoFrame);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionMode(QAbstractItemView::NoSelection);
    v->setFocusPolicy(Qt::NoFocus);
    v->setAutoScroll(false);
    v->setShowGrid(showGrid());
    v->setGridStyle(gridStyle());
    v->setWordWrap(wordWrap());
    v->viewport()->installEventFilter(new PaneInput(this, v));
    panes_[which] = v;
    syncPaneSizes();
    // The corner lies over both other panes.
    for (Pane p : {Top, Left, Corner})
        if (panes_[p]) panes_[p]->raise();
    return v;
}

void TextGrid::syncPaneSizes() {
    QHeaderView* cols = horizontalHeader();
    QHeaderView* rows = verticalHeader();
    for (Pane p : {Top, Left, Corner}) {
        QTableView* v = panes_[p];
        if (!v) continue;
        v->horizontalHeader()->setMinimumSectionSize(cols->minimumSectionSize());
        v->horizontalHeader()->setDefaultSectionSize(cols->defaultSectionSize());
        v->verticalHeader()->setMinimumSectionSize(rows->minimumSectionSize());
        v->verticalHeader()->setDefaultSectionSize(rows->defaultSectionSize());
        const int colEnd = p == Top ? model_->cols : std::min(fixedCols_, model_->cols);
        const int rowEnd = p == Left ? model_->rows : std::min(model_->fixedRows, model_->rows);
        for (int c = 0; c < colEnd; ++c)
            if (v->columnWidth(c) != columnWidth(c)) v->setColumnWidth(c, columnWidth(c));
        for (int r = 0; r < rowEnd; ++r)
            if (v->rowHeight(r) != rowHeight(r)) v->setRowHeight(r, rowHeight(r));
    }
}

int TextGrid::fixedHeight() const {
    int h = 0;
    for (int r = 0; r < std::min(model_->fixedRows, model_->rows); ++r) h += rowHeight(r);
    return h;
}

int TextGrid::fixedWidth() const {
    int w = 0;
    for (int c = 0; c < std::min(fixedCols_, model_->cols); ++c) w += columnWidth(c);
    return w;
}

void TextGrid::layoutPanes() {
    const QRect vp = viewport()->geometry();
    const int h = std::min(fixedHeight(), vp.height()), w = std::min(fixedWidth(), vp.width());
    const QRect places[3] = {{vp.x(), vp.y(), vp.width(), h}, {vp.x(), vp.y(), w, vp.height()}, {vp.x(), vp.y(), w, h}};
    const bool wanted[3] = {h > 0, w > 0, h > 0 && w > 0};
    for (Pane p : {Top, Left, Corner}) {
        if (!wanted[p]) {
            if (panes_[p]) panes_[p]->hide();
            continue;
        }
        QTableView* v = pane(p);
        v->setGeometry(places[p]);
        v->show();
    }
    if (QTableView* top = panes_[Top]) top->verticalScrollBar()->setValue(0);
    if (QTableView* left = panes_[Left]) left->horizontalScrollBar()->setValue(0);
    followColumns();
    followRows();
}

void TextGrid::followColumns() {
    QTableView* top = panes_[Top];
    if (!top) return;
    top->horizontalScrollBar()->setRange(horizontalScrollBar()->minimum(), horizontalScrollBar()->maximum());
    top->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
}

void TextGrid::followRows() {
    alignRows();
    QTableView* left = panes_[Left];
    if (!left) return;
    // The grid scrolls by whole rows; the pane by the pixels those rows take.
    static_cast<PaneView*>(left)->followOffset(verticalOffset());
}

void TextGrid::updateGeometries() {
    QTableView::updateGeometries();
    layoutPanes();
}

void TextGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    QTableView::scrollTo(index, hint);
    if (!index.isValid()) return;
    // A cell that scrolls has to show beside the fixed ones, not beneath them.
    const QRect cell = visualRect(index);
    // Rows scroll whole: up a row at a time until the cell clears the fixed rows.
    if (index.row() >= model_->fixedRows)
        while (visualRect(index).top() < fixedHeight() && verticalScrollBar()->value() > 0)
            verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
    if (index.column() >= fixedCols_ && cell.left() < fixedWidth())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (fixedWidth() - cell.left()));
}

void TextGrid::setCells(int cols, int rows, std::vector<std::string> cells) {
    model_->reset(cols, rows, std::move(cells));
}
int TextGrid::colCount() const { return model_->cols; }
int TextGrid::rowCount() const { return model_->rows; }
std::string TextGrid::cell(int col, int row) const {
    if (col < 0 || row < 0 || col >= model_->cols || row >= model_->rows) return {};
    return model_->cells[static_cast<std::size_t>(row * model_->cols + col)];
}
void TextGrid::setCell(int col, int row, const std::string& text) {
    if (col < 0 || row < 0 || col >= model_->cols || row >= model_->rows) return;
    model_->cells[static_cast<std::size_t>(row * model_->cols + col)] = text;
    model_->changed(col, row);
}
void TextGrid::setAlignment(std::function<Qt::Alignment(int, int)> align) {
    model_->align = std::move(align);
    model_->restyle();
}
void TextGrid::setFixedRows(int rows, const QColor& background) {
    model_->fixedRows = std::max(0, rows);
    model_->fixedColor = background;
    model_->restyle();
    syncPaneSizes();
    layoutPanes();
}
QColor TextGrid::fixedRowColor() const { return model_->fixedColor; }
void TextGrid::setFixedCols(int cols) {
    fixedCols_ = std::max(0, cols);
    // Columns of unequal widths scroll by pixels, or part of one would hide beneath the fixed ones.
    if (cols > 0) {
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        horizontalScrollBar()->setSingleStep(2 * fontMetrics().height());
    }
    syncPaneSizes();
    layoutPanes();
}
int TextGrid::fixedRows() const { return model_->fixedRows; }
int TextGrid::fixedCols() const { return fixedCols_; }

void TextGrid::fitColumns(int minWidth) {
    fitColumns(std::vector<int>(static_cast<std::size_t>(std::max(model_->cols, 0)), minWidth + 8));
}

int TextGrid::fitRowHeight(int minHeight) {
    const int h = std::max(minHeight, QFontMetrics(font()).height() + 2);
    verticalHeader()->setMinimumSectionSize(std::min(h, verticalHeader()->minimumSectionSize()));
    verticalHeader()->setDefaultSectionSize(h);
    for (int r = 0; r < model_->rows; ++r) setRowHeight(r, h);
    return h;
}

void TextGrid::fitColumns(const std::vector<int>& minWidths) {
    const QFontMetrics fm(font());
    // Every cell counts: texts of equal length differ in width ("1298.000" and "HF Power"). Where
    // the font's digits are all as wide, texts that differ only in their digits are measured once,
    // which keeps a table of ten thousand numbers quick.
    bool evenDigits = true;
    for (char d = '1'; d <= '9'; ++d) evenDigits = evenDigits && fm.horizontalAdvance(QChar(d)) == fm.horizontalAdvance(QChar('0'));
    std::unordered_set<std::string> measured;
    std::string shape;
    for (int c = 0; c < model_->cols; ++c) {
        int w = c < static_cast<int>(minWidths.size()) ? minWidths[static_cast<std::size_t>(c)] : 0;
        measured.clear();
        for (int r = 0; r < model_->rows; ++r) {
            const std::string& text = model_->cells[static_cast<std::size_t>(r * model_->cols + c)];
            shape = text;
            if (evenDigits)
                for (char& ch : shape)
                    if (ch >= '0' && ch <= '9') ch = '0';
            if (measured.insert(shape).second) w = std::max(w, fm.horizontalAdvance(fromAnsi(text)) + 8);
        }
        setColumnWidth(c, w);
    }
}

} // namespace platform::ui
