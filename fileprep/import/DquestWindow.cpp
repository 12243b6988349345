/*
 * Shows a Dataquest recording in the shared reader window and registers its format handler.
 * parseHeader fills reader_, and the labels, the information page and the plot scale all take
 * their values from that reader's header, so they describe the last file parsed successfully.
 * DquestFormat only fills the frame setup and hands over to RunFormatFrame.
 */
#include "fileprep/import/DquestWindow.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

#include "fileprep/core/Main.h"
#include "fileprep/import/InfoForm.h"
#include "fileprep/import/RecordingFormat.h"
#include "platform/ui/Ui.h"

namespace pramo {

using platform::ui::fromAnsi;

TDquestWindow::TDquestWindow(QWidget* parent) : TReaderWindow("DquestFileForm", "Dataquest Format", Dquest, false, parent) {
    LabelNC = AddInfoLabel(this, headerGrid, "ID:", 0, 0);
    LabelECG = AddInfoLabel(this, headerGrid, "Location:", 1, 0);
    LabelNCh = AddInfoLabel(this, headerGrid, "Data Type:", 0, 2);
    LabelUnits = AddInfoLabel(this, headerGrid, "Units:", 1, 2);
    LabelSR = AddInfoLabel(this, headerGrid, "Samp. rate:", 2, 0);
}

std::string TDquestWindow::parseHeader() {
    invbox->setChecked(Dquest.Invert);
    FileSource src(SourceFileName);
    if (!src.ok()) return "Cannot open " + SourceFileName + ".";
    if (std::string e = reader_.parse(src, settings()); !e.empty()) return e;
    // Set only once the parse has succeeded, so a refused file does not change the time text.
    RecordingTimeText = reader_.header().timeText();
    return {};
}

void TDquestWindow::showHeaderLabels(int) {
    const TDquestHeader& h = reader_.header();
    LabelNC->setText(fromAnsi(h.id));
    LabelECG->setText(fromAnsi(h.location));
    LabelNCh->setText(fromAnsi(h.dataType));
    LabelUnits->setText(fromAnsi(h.dataUnit));
    LabelSR->setText(QString::number(h.rate) + " Hz");
}

void TDquestWindow::showInformation() {
    // The header gives only a time of day, so the date and time of creation shown are the file's
    // last-write time.
    const QDateTime when = QFileInfo(platform::ui::fromPath(SourceFileName)).lastModified();
    ShowInformation(
        [&] {
            TInfoPage page;
            page.name = SourceFileName;
            page.file = DquestInfoRows(reader_.header(), when.toString("d.M.yyyy").toStdString(),
                                       when.toString("hh:mm:ss").toStdString());
            return page;
        },
        "Dquest File Information", this);
}

// The preview is in physical units: the 16-bit range over the scale spans the axis and the zero line.
TReaderWindow::TPlotScale TDquestWindow::plotScale(int) const {
    TPlotScale s;
    const double scale = reader_.header().scale;
    if (!std::isfinite(scale) || scale == 0) return s; // no usable scale: the frame's axis stays
    s.zeroSpan = 32768 / scale;
    // A negative scale swaps the ends, so the smaller is sought: scale 100 gives -327.68 to
    // 327.67, scale -100 gives -327.67 to 327.68.
    s.low = std::min(-32768 / scale, 32767 / scale);
    s.high = std::max(-32768 / scale, 32767 / scale);
    return s;
}

void DquestFormat(TMainForm& main, TDquestWindow& form) {
    TFrameSetup setup;
    setup.code = rfDquest;
    setup.options = &Dquest;
    setup.window = &form;
    setup.channelText = false;
    // Evaluated when the frame calls it, not while the setup is filled, so it gives the rate of
    // the outcome the form holds then.
    setup.rate = [&form] { return static_cast<double>(form.outcome().rate); };
    return RunFormatFrame(main, setup);
}

void RegisterDquestReader(TMainForm& main) {
    // Owned by the main form as its Qt parent; the handler keeps a plain pointer and reuses this
    // one window for every recording.
    auto* form = new TDquestWindow(&main);
    RegisterFormatHandler(rfDquest, [form](TMainForm& m) { return DquestFormat(m, *form); });
}

} // namespace pramo
