#include "platform/ui/TextGrid.h"

#include <algorithm>
#include <unordered_set>

#include <QAbstractTableModel>
#include <QHeaderView>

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

TextGrid::TextGrid(QWidget* parent) : QTableView(parent), model_(new TextGridModel(this)) {
    setModel(model_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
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
    model_->fixedRows = rows;
    model_->fixedColor = background;
    model_->restyle();
}
QColor TextGrid::fixedRowColor() const { return model_->fixedColor; }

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
