#include "fileprep/import/DsiInfoWindow.h"

#include <algorithm>

#include <QLabel>
#include <QTableWidget>

#include "platform/ui/Ui.h"

namespace pramo {

TDsiInfoWindow::TDsiInfoWindow(QWidget* parent) : TInfoForm(parent) {
    setObjectName("DSIInfoForm");
    setWindowTitle(platform::ui::fromShown("DSI-Ponemah\xAE File Information"));
    // One grid only: the header has no values per channel.
    Label1->hide();
    StringGrid2->hide();
    StringGrid1->setColumnWidth(1, 200);
}

void ShowDsiInformation(const TDsiHeader& header, const std::string& fileName, QWidget* parent) {
    TDsiInfoWindow form(parent);
    form.fill(DsiInfo(header, fileName));
    // Room for the whole captions and every row.
    QTableWidget& g = *form.StringGrid1;
    g.resizeColumnToContents(0);
    g.setColumnWidth(0, std::max(g.columnWidth(0), 140));
    int height = 2 * g.frameWidth();
    for (int r = 0; r < g.rowCount(); ++r) height += g.rowHeight(r);
    g.setFixedHeight(height);
    g.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    platform::ui::execDialog(form);
}

} // namespace pramo
