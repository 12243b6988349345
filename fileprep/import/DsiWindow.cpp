/*
 * Ties the DSI raw reader to the shared reader window. parseHeader() opens the source and lets the
 * reader fill its header, which then feeds the labels and the information window. plotScale() and
 * checkBeforeConversion() both take the full scale from the shown preview, so the plotted range
 * and the converted range agree.
 */
#include "fileprep/import/DsiWindow.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include <QLabel>

#include "fileprep/core/Main.h"

#include "fileprep/import/DsiInfoWindow.h"
#include "fileprep/import/RecordingFormat.h"
#include "platform/chart/Chart.h"
#include "platform/sys/PathText.h"
#include "platform/ui/Ui.h"

namespace pramo {

using platform::ui::fromAnsi;

TDsiWindow::TDsiWindow(QWidget* parent) : TReaderWindow("DSIFileForm", "DSI Ponemah Format", Dsi, true, parent) {
    LabelCN = AddInfoLabel(this, headerGrid, "Channel Label:", 0, 0);
    LabelSR = AddInfoLabel(this, headerGrid, "Sampling Rate :", 0, 2);
    LabelNC = AddInfoLabel(this, headerGrid, "Num. of channels:", 1, 2);
}

std::string TDsiWindow::parseHeader() {
    FileSource src(SourceFileName);
    if (!src.ok()) return "Cannot open " + platform::sys::pathInText(SourceFileName) + ".";
    // The reader's refusal is passed on as it is, and the date and time texts are set only once
    // the header has been accepted.
    if (std::string e = reader_.parse(src, settings()); !e.empty()) return e;
    const TDsiHeader& h = reader_.header();
    char t[16];
    std::snprintf(t, sizeof t, "%02d:%02d:%02d", h.hour, h.minute, h.second);
    RecordingDateText = "00-00-0000"; // the header date is shown only in the file information
    RecordingTimeText = t;
    return {};
}

void TDsiWindow::showHeaderLabels(int channel) {
    const TDsiHeader& h = reader_.header();
    LabelNC->setText(QString::number(h.enabled.size()));
    LabelSR->setText(QString::number(h.rate, 'g', 7) + " Hz");
    // `channel` counts enabled channels from 1. If only the second and fifth physical channels are
    // enabled, channel 2 maps to index 4. A number out of range leaves the label as it was.
    if (channel >= 1 && channel <= static_cast<int>(h.enabled.size())) {
        // Blanks trimmed and collapsed.
        std::istringstream words(h.channels[static_cast<std::size_t>(h.enabled[static_cast<std::size_t>(channel - 1)])].label);
        std::string label, w;
        while (words >> w) label += (label.empty() ? "" : " ") + w;
        LabelCN->setText(fromAnsi(label));
    }
}

TReaderWindow::TPlotScale TDsiWindow::plotScale(int) const {
    const double fullScale = TDsiReader::FullScaleOf(shown());
    // A shown peak of 50 gives a full scale of 200 and a plot from -100 to 100.
    return {1, 0, 0, fullScale, -fullScale / 2, fullScale / 2, 0};
}

bool TDsiWindow::checkBeforeConversion() {
    reader_.setPreviewFullScale(TDsiReader::FullScaleOf(shown()));
    return true;
}

void TDsiWindow::showInformation() { ShowDsiInformation(reader_.header(), SourceFileName, this); }

void DSIFormat(TMainForm& main, TDsiWindow& form) {
    TFrameSetup setup;
    setup.code = rfDsi;
    setup.options = &Dsi;
    setup.window = &form;
    // The rate is fetched when the frame calls this, so it is that of the latest outcome and not
    // the one at setup.
    setup.rate = [&form] { return static_cast<double>(form.outcome().rate); };
    return RunFormatFrame(main, setup);
}

void RegisterDsiReader(TMainForm& main) {
    auto* form = new TDsiWindow(&main);
    RegisterFormatHandler(rfDsi, [form](TMainForm& m) { return DSIFormat(m, *form); });
}

} // namespace pramo
