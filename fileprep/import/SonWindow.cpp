/*
 * Shows a SON recording in the reader window and connects the format to its handler. parseHeader()
 * runs the reader over the source file, and the labels, plot scale, channel test and information
 * window then draw on the header the reader keeps. One window is created at registration and
 * serves each later call of the handler.
 */
#include "fileprep/import/SonWindow.h"

#include <cmath>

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

TSonWindow::TSonWindow(QWidget* parent) : TReaderWindow("SONFileForm", "SON Format", Son, true, parent) {
    LabelNC = AddInfoLabel(this, headerGrid, "Channel ID:", 0, 0);
    LabelECG = AddInfoLabel(this, headerGrid, "Comment:", 1, 0);
    LabelNCh = AddInfoLabel(this, headerGrid, "Num. of channels:", 0, 2);
    LabelSR = AddInfoLabel(this, headerGrid, "Samp. rate:", 1, 2);
}

std::string TSonWindow::parseHeader() {
    // Cleared first, so a file that cannot be opened or parsed leaves no values of the previous
    // one on display.
    for (QLabel* l : {LabelNC, LabelECG, LabelNCh, LabelSR}) l->clear();
    FileSource src(SourceFileName);
    if (!src.ok()) return "Cannot open " + SourceFileName + ".";
    if (std::string e = reader_.parse(src, settings()); !e.empty()) return e;
    const TSonHeader& h = reader_.header();
    RecordingDateText = h.dateText();
    RecordingTimeText = h.timeText();
    // A stored channel that is no waveform channel here gives way to the first one that is.
    if (!channelSelectable(channel())) setChannel(h.firstWaveform());
    return {};
}

// The range test has to come before the index. Until a file has been parsed the channel count is 0
// and no channel can be selected.
bool TSonWindow::channelSelectable(int c) const {
    const TSonHeader& h = reader_.header();
    return c >= 1 && c <= h.channels && h.channel[static_cast<std::size_t>(c - 1)].kind == kSonWaveform;
}

// The number of waveform channels belongs to the whole file and is shown even when the channel is
// out of range.
void TSonWindow::showHeaderLabels(int channel) {
    const TSonHeader& h = reader_.header();
    LabelNCh->setText(QString::number(h.waveforms));
    if (channel < 1 || channel > h.channels) return;
    const TSonChannel& c = h.channel[static_cast<std::size_t>(channel - 1)];
    LabelNC->setText(fromAnsi(c.title));
    LabelECG->setText(fromAnsi(c.comment));
    LabelSR->setText(fromAnsi(FloatToFixed(c.rate, 2) + " Hz"));
}

// An unknown channel or a range that is not finite gets the default scale.
TReaderWindow::TPlotScale TSonWindow::plotScale(int channel) const {
    const TSonHeader& h = reader_.header();
    TPlotScale s;
    if (channel < 1 || channel > h.channels) return s;
    const TSonChannel& c = h.channel[static_cast<std::size_t>(channel - 1)];
    const double scale = c.scale, offset = c.offset, R = c.range();
    if (!std::isfinite(R)) return s;
    // The same factor as in the conversion, without gain: at scale 1 a raw 32767 is drawn at about
    // 5 units.
    s.k = scale * 10 / 65535;
    s.b = offset;
    s.zeroSpan = R;
    // A negative scale swaps the ends: scale -2 and offset 1 give 11 and -9, so low is -9 and high
    // is 11.
    s.low = std::min(offset - 5 * scale, offset + 5 * scale);
    s.high = std::max(offset - 5 * scale, offset + 5 * scale);
    s.increment = 0;
    return s;
}

void TSonWindow::showInformation() {
    const QDateTime when = QFileInfo(platform::ui::fromPath(SourceFileName)).lastModified();
    const std::string name = platform::ui::toPath(QFileInfo(platform::ui::fromPath(SourceFileName)).fileName());
    const std::string caption = "SMR File Information - " + name;
    ShowInformation(
        [&] { return SonInfo(reader_.header(), when.toString("d.M.yyyy").toStdString(), when.toString("hh:mm:ss").toStdString()); },
        caption.c_str(), this);
}

void SONFormat(TMainForm& main, TSonWindow& form) {
    TFrameSetup setup;
    setup.code = rfSon;
    setup.options = &Son;
    setup.window = &form;
    setup.invertBox = true;
    // A callback, so the rate is taken from the outcome the window holds when it is asked for.
    setup.rate = [&form] { return static_cast<double>(form.outcome().rate); };
    return RunFormatFrame(main, setup);
}

void RegisterSonReader(TMainForm& main) {
    // The main window owns the form as its Qt parent. The handler keeps a bare pointer, so it may
    // run only while that window exists.
    auto* form = new TSonWindow(&main);
    RegisterFormatHandler(rfSon, [form](TMainForm& m) { return SONFormat(m, *form); });
}

} // namespace pramo
