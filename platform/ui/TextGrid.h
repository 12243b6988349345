#pragma once
// A grid of texts with an alignment per cell and a background per row, over a matrix the caller
// hands in whole (no item objects, so ten thousand rows fill at once). Columns are fitted to their
// widest text. Rows and columns have no header of their own: the first rows of the
// matrix are the grid's headings. Fixed rows and columns stay in view while the rest scrolls
// beneath them, as a string grid's do.
#include <functional>
#include <string>
#include <vector>

#include <QColor>
#include <QTableView>

namespace platform::ui {

class TextGridModel;

class TextGrid : public QTableView {
    Q_OBJECT
public:
    explicit TextGrid(QWidget* parent = nullptr);

    // Texts row-major, cols x rows; Windows-1252 bytes.
    void setCells(int cols, int rows, std::vector<std::string> cells);
    int colCount() const;
    int rowCount() const;
    std::string cell(int col, int row) const;
    void setCell(int col, int row, const std::string& text);
    // Alignment of a cell (default: left, vertically centred).
    void setAlignment(std::function<Qt::Alignment(int col, int row)> align);
    // The first `rows` rows are fixed, with this background (an invalid colour: none).
    void setFixedRows(int rows, const QColor& background);
    QColor fixedRowColor() const;
    // The first `cols` columns are fixed.
    void setFixedCols(int cols);
    int fixedRows() const;
    int fixedCols() const;
    // Every column as wide as its widest text (at least `minWidth` pixels).
    void fitColumns(int minWidth = 0);
    // The same with a least width per column.
    void fitColumns(const std::vector<int>& minWidths);
    // Rows high enough for a line of the grid's font, and at least `minHeight` pixels.
    int fitRowHeight(int minHeight);

protected:
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void updateGeometries() override;

private:
    // Views of the same cells over the fixed rows, the fixed columns and their corner.
    enum Pane { Top, Left, Corner };
    QTableView* pane(Pane which);
    void layoutPanes();
    void syncPaneSizes();
    void followColumns();
    void followRows();
    void alignRows();
    int fixedHeight() const;
    int fixedWidth() const;

    TextGridModel* model_;
    int fixedCols_ = 0;
    QTableView* panes_[3] = {nullptr, nullptr, nullptr};
};

} // namespace platform::ui
