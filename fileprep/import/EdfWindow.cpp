/*
 * Takes an EDF recording from the header check to the start of the detection, around one dialog
 * that is reused for every open. The handler checks the file and then shows the window, whose
 * FormCreate picks up the header already parsed. Preview data moves in stages: PodatkiVBuf reads
 * rows_, Filtriraj copies one signal into display_ and may filter it, and Risi scales and draws
 * it. ready_ keeps the last two idle until a preview has been read. The settings live in the
 * shared Edf options, which the handler restores after Back and stores after Continue.
 */
#include "fileprep/import/EdfWindow.h"

#include <filesystem>

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "fileprep/core/IIRFILDelf.h"
#include "fileprep/core/Main.h"
#include "fileprep/core/Variable.h"
#include "fileprep/import/HeaderChecks.h"
#include "fileprep/import/InfoForm.h"
#include "fileprep/import/InfoRows.h"
#include "fileprep/import/OpenCommand.h"
#include "fileprep/import/ReaderWindow.h"
#include "fileprep/import/RecordingFormat.h"
#include "platform/chart/Chart.h"
#include "platform/sys/PathText.h"
#include "platform/ui/Layouts.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"

namespace pramo {

using platform::ui::fromAnsi;

namespace {

// The position of an item becomes its button id, so the order of `items` carries meaning: with
// "Yes", "No", "Ask me!" the ids are 0, 1 and 2, and those numbers are what the options store.
QButtonGroup* radioGroup(QWidget* parent, QBoxLayout* into, const char* title, const std::vector<const char*>& items) {
    auto* box = new QGroupBox(fromAnsi(title), parent);
    auto* lay = new QHBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(fromAnsi(items[i]), box);
        lay->addWidget(b);
        group->addButton(b, static_cast<int>(i));
    }
    into->addWidget(box);
    return group;
}

QPushButton* button(QWidget* parent, QBoxLayout* into, const char* text) {
    auto* b = new QPushButton(fromAnsi(text), parent);
    into->addWidget(b);
    return b;
}

// Cuts after the last slash of either kind; a path without one is returned whole, and one that
// ends in a slash gives an empty name.
std::string baseName(const std::string& path) {
    const auto p = path.find_last_of("/\\");
    return p == std::string::npos ? path : path.substr(p + 1);
}

} // namespace

// Only builds and connects the controls; no file is touched until FormCreate runs on a showing.
// The window can therefore be created once at registration and serve many opens.
TEdfWindow::TEdfWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("EDFFileForm");
    setWindowTitle("European Data Format");
    // CustomizeWindowHint with just the title hint leaves out the close button, so the mouse
    // leaves the window through Back or Continue.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(614, 419);
    auto* main = new QVBoxLayout(this);
    // The reader frame's grey preview chart, so that the yellow trace shows as in the other readers.
    Chart1 = AddTracePreviewChart(this, main);

    auto* grid = new QGridLayout;
    main->addLayout(grid);
    // Puts a caption at (row, col) and an empty value label in the column to its right, and
    // returns the value label. A call with column 2 thus fills columns 2 and 3, so captions belong
    // in columns 0 and 2.
    auto label = [&](const char* caption, int row, int col) {
        grid->addWidget(new QLabel(fromAnsi(caption), this), row, col);
        auto* l = new QLabel(this);
        grid->addWidget(l, row, col + 1);
        return l;
    };
    LabelCN = AddInfoLabel(this, grid, "Channel ID:", 0, 0);
    LabelCL = AddInfoLabel(this, grid, "Comment text:", 1, 0);
    LabelCU = AddInfoLabel(this, grid, "Units text:", 2, 0);
    LabelSR = AddInfoLabel(this, grid, "Sampling rate:", 0, 2);
    LabelNC = AddInfoLabel(this, grid, "Num. of ch.:", 1, 2);
    // The text of this label is where the chosen channel is kept: channel() parses it and
    // setChannel() writes it, with no separate number beside it.
    FnpEditCh = label("ECG is recorded in channel:", 2, 2);
    FnpEditCh->setObjectName("FnpEditCh");
    FnpNumericEdit2 = label("Zero Line Offset (%):", 3, 0);
    platform::ui::reserveTextWidth(FnpNumericEdit2, {QStringLiteral("-100")}); // -100 .. +100 %
    grid->addWidget(new QLabel("Rescale:", this), 3, 2);
    EDFgainEdit = new platform::ui::NumEdit(this, 0.0001, 10000, 4, "Invalid GAIN entry!");
    EDFgainEdit->setObjectName("EDFgainEdit");
    grid->addWidget(EDFgainEdit, 3, 3);

    auto* row = new QHBoxLayout;
    main->addLayout(row);
    auto* ch = new QVBoxLayout;
    row->addLayout(ch);
    connect(button(this, ch, "Channel +"), &QPushButton::clicked, this, &TEdfWindow::SpinButton1UpClick);
    connect(button(this, ch, "Channel -"), &QPushButton::clicked, this, &TEdfWindow::SpinButton1DownClick);
    auto* zl = new QVBoxLayout;
    row->addLayout(zl);
    connect(button(this, zl, "Zero +"), &QPushButton::clicked, this, &TEdfWindow::SpinButton2UpClick);
    connect(button(this, zl, "Zero -"), &QPushButton::clicked, this, &TEdfWindow::SpinButton2DownClick);
    invbox = new QCheckBox("Invert signal:", this);
    invbox->setObjectName("invbox");
    row->addWidget(invbox);
    filtbox = new QCheckBox("Filter*", this);
    filtbox->setObjectName("filtbox");
    filtbox->setStyleSheet("background: yellow");
    row->addWidget(filtbox);
    RadioGroup1 = radioGroup(this, row, "Delete Source File", {"Yes", "No", "Ask me!"});
    RadioGroup2 = radioGroup(this, row, "Endian Format", {"Little", "Big"});
    // "No" is the choice until the handler sets the stored one, so the group has a checked button
    // from the start.
    setDeleteChoice(1);

    auto* buttons = new QHBoxLayout;
    main->addLayout(buttons);
    Label4 = new QLabel(kFilterHintText, this);
    buttons->addWidget(Label4, 1);
    ButtonFI = button(this, buttons, "File Info");
    CancelBtn = button(this, buttons, "Back");
    OKBtn = button(this, buttons, "Continue");
    OKBtn->setObjectName("OKBtn");
    CancelBtn->setObjectName("CancelBtn");
    ButtonFI->setObjectName("ButtonFI");
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(OKBtn, &QPushButton::clicked, this, &TEdfWindow::OKBtnClick);
    // The boxes and radio buttons are connected by clicks, not toggles: setChecked() from
    // FormCreate or the handler then fills the window without starting a redraw.
    connect(filtbox, &QCheckBox::clicked, this, &TEdfWindow::Filtriraj);
    connect(invbox, &QCheckBox::clicked, this, &TEdfWindow::invboxClick);
    connect(RadioGroup2, &QButtonGroup::idClicked, this, &TEdfWindow::LEBoxClick);
    // textEdited reports typing but not text set by the program, so showing a stored gain does not
    // come back as a change by the user.
    connect(EDFgainEdit, &QLineEdit::textEdited, this, &TEdfWindow::EDFgainEditChange);
    connect(EDFgainEdit, &QLineEdit::editingFinished, this, &TEdfWindow::EDFgainEditExit);
    connect(ButtonFI, &QPushButton::clicked, this, &TEdfWindow::ButtonFIClick);
}

// checkedId() is -1 when no button is checked; the result is then 0, the id of "Yes".
int TEdfWindow::deleteChoice() const { return std::max(0, RadioGroup1->checkedId()); }
// A stored value outside 0 to 2 is pulled to the nearest choice, for example 7 to 2.
void TEdfWindow::setDeleteChoice(int c) {
    if (auto* b = RadioGroup1->button(std::clamp(c, 0, 2))) b->setChecked(true);
}

// Text that is no number counts as channel 1. The number may still lie outside the header, so code
// that indexes with it calls checkChannel() first.
int TEdfWindow::channel() const {
    bool ok = false;
    const int c = FnpEditCh->text().toInt(&ok);
    return ok ? c : 1;
}

void TEdfWindow::setChannel(int c) { FnpEditCh->setText(QString::number(c)); }

bool TEdfWindow::ecgCapable(int c) const {
    return c >= 1 && c <= reader_.channelCount() && EdfSignalFault(reader_.header(), c).empty();
}

// Tries up to n candidates, starting beside c and ending with c itself, so a lone usable signal is
// found again. With 5 signals, 5 with step +1 goes to 1, and 1 with step -1 goes to 5.
int TEdfWindow::nextEcgCapable(int c, int step) const {
    const int n = reader_.channelCount();
    for (int k = 0; k < n; ++k) {
        c = c + step > n ? 1 : c + step < 1 ? n : c + step;
        if (ecgCapable(c)) return c;
    }
    return 1;
}

void TEdfWindow::checkChannel() {
    // Starting from 0 with step +1 makes channel 1 the first candidate.
    if (!ecgCapable(channel())) setChannel(nextEcgCapable(0, 1));
}

void TEdfWindow::setVisible(bool visible) {
    FitBeforeShowing(*this, visible);
    QDialog::setVisible(visible);
}

// FormCreate is handed to ActivateAtFullSize rather than called here, so that helper decides when
// the window is filled.
void TEdfWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ActivateAtFullSize(*this, [this] { FormCreate(); });
}

// Refills the window for SourceFileName. The controls are set from Edf first, then the header is
// read, and the preview comes last because it needs both.
void TEdfWindow::FormCreate() {
    Label4->setText(kFilterHintText);
    // Continue stays off until a preview stands; after a failed read the user can only go back.
    OKBtn->setEnabled(false);
    CancelBtn->setEnabled(true);
    RadioGroup2->button(Edf.LittleEndian ? 0 : 1)->setChecked(true);
    invbox->setChecked(Edf.Invert);
    EDFgainEdit->setValue(Edf.EcgGain);
    gainShown_ = Edf.EcgGain;
    // Cleared before anything is read, so that no slot draws the rows of the file opened before
    // while this one is being loaded.
    ready_ = false;
    rows_.clear();
    ClearFileTexts(*this);
    // When the check before the window has just read this file, the answer comes from the memo and
    // reader_ already holds the header; otherwise the file is parsed here.
    const std::string error = readHeader(SourceFileName);
    // A later showing reads the file again.
    forgetHeader();
    if (!error.empty()) {
        platform::ui::error(error);
        return;
    }
    // The recording begins at its first sample, which an EDF+ header may place after its start time.
    const TEdfHeader& h = reader_.header();
    // Without a usable start clock the date and time are shown as the header has them. Continue
    // works the start out again with the offset, and there a missing clock stops the conversion.
    const auto start = EdfStartClock(h, 0, false);
    RecordingDateText = start ? start->dateText : h.dateText;
    RecordingTimeText = start ? start->timeText : h.timeText;
    // A stored channel may name a signal that cannot be converted (the annotation signal): refused, the
    // first one that can shown instead.
    int refused = 0;
    // Only a channel within the header is reported. With 3 signals, a stored 3 that cannot be
    // converted brings the warning below, while a stored 7 is replaced without a message by
    // checkChannel() in Filtriraj.
    if (channel() >= 1 && channel() <= reader_.channelCount() && !ecgCapable(channel())) {
        refused = channel();
        checkChannel();
    }
    PodatkiVBuf();
    OKBtn->setEnabled(true);
    if (refused) {
        // The box comes over the window as it will stay: filled and at the size its texts need.
        platform::ui::fitToLayout(*this);
        platform::ui::warning(EdfSignalFault(reader_.header(), refused) + "\nSignal " + std::to_string(channel()) +
                              " is shown instead.");
    }
}

// Reads the preview rows anew. Offset and byte order are the settings that go into this read;
// gain, zero line and polarity are applied when Risi draws, so rows_ stays unscaled by them.
void TEdfWindow::PodatkiVBuf() {
    FileSource src(SourceFileName);
    TConversionSettings st;
    st.offset = Edf.Offset;
    st.littleEndian = Edf.LittleEndian;
    rows_ = reader_.preview(src, st);
    // Must be set before Filtriraj, which returns at once while it is false.
    ready_ = true;
    Filtriraj();
}

// Fills display_ from the row of the chosen channel. It starts from the raw row each time, so
// switching the filter off brings back the unfiltered signal and repeated calls do not filter
// twice.
void TEdfWindow::Filtriraj() {
    if (!ready_) return;
    checkChannel();
    Edf.Filter = filtbox->isChecked();
    const std::vector<double>& raw = rows_[static_cast<std::size_t>(channel() - 1)];
    // The buffer has a fixed length whatever the row holds: a shorter signal is followed by zeros
    // and a longer one is cut, so the filter and the loop in Risi can index it without a size
    // check.
    display_.assign(kPreviewLength, 0.0);
    std::copy(raw.begin(), raw.begin() + static_cast<long>(std::min<std::size_t>(raw.size(), kPreviewLength)), display_.begin());
    const double rate = reader_.channelRate(channel());
    if (filtbox->isChecked() && rate > 0) {
        // The filter writes to a separate buffer, and display_ takes it over only when no failure
        // was flagged; otherwise the raw signal stays on the chart.
        std::vector<double> out(kPreviewLength);
        bool bad = false;
        FilterPreviewBuffer(BandPass, kPreviewLength, 0, FilterLowFreq, FilterHighFreq, 1.0 / rate, display_, out, bad);
        if (!bad) display_ = out;
    }
    Risi();
}

// Draws display_ with the current gain, zero line and polarity without changing it, so those
// settings can change any number of times without a new read or filter pass.
void TEdfWindow::Risi() {
    if (!ready_) return;
    checkChannel();
    const TEdfSignal& s = reader_.header().channels[static_cast<std::size_t>(channel() - 1)];
    LabelNC->setText(QString::number(reader_.channelCount()));
    LabelCN->setText(fromAnsi(s.label));
    LabelCL->setText(fromAnsi(s.transducer));
    LabelCU->setText(fromAnsi(s.dimension));
    LabelSR->setText(QString::number(s.rate) + " Hz");
    FnpNumericEdit2->setText(QString::number(Edf.ZeroAdjust));
    const TEdfScale sc = EdfSignalScale(s);
    auto& line = *Chart1->findSeries("Series1");
    auto& zero = *Chart1->findSeries("Series2");
    line.clear();
    zero.clear();
    // The texts are already updated, but a signal without a positive rate has no time axis: the
    // chart stays empty and the divisions below are not reached.
    if (s.rate <= 0) return;
    zero.add(0, 0);
    zero.add(static_cast<double>(kPreviewLength) / s.rate, 0);
    Chart1->leftAxis().setAutomatic(false);
    if (sc.ok) Chart1->leftAxis().setRange(sc.axisMin, sc.axisMax);
    // The zero line is a percentage of the signal's span: with a span of 10 and an adjustment of
    // 50, the trace moves up by 5.
    const double z = Edf.ZeroAdjust * sc.span() / 100.0;
    // Draws every second sample from the third on. i counts from 1, so sample i is display_[i -
    // 1], and its time is i / rate: at 200 Hz the first point, i = 3, lies at 0.015 s.
    for (int i = 3; i <= kPreviewLength - 1; i += 2) {
        double y = display_[static_cast<std::size_t>(i - 1)];
        if (Edf.Invert) y = -y;
        line.add(static_cast<double>(i) / s.rate, y * sc.scale * Edf.EcgGain + z);
    }
}

// The channel buttons pass over signals that cannot be converted (annotation signals).
void TEdfWindow::SpinButton1UpClick() {
    // The preview holds a row for each channel number, so a change of channel needs no new read;
    // it only has to pass through the filter again.
    setChannel(nextEcgCapable(channel(), 1));
    Filtriraj();
}
void TEdfWindow::SpinButton1DownClick() {
    setChannel(nextEcgCapable(channel(), -1));
    Filtriraj();
}
void TEdfWindow::SpinButton2UpClick() {
    // Kept within -100 to +100 percent, the range for which the label reserved its width. A click
    // at the limit just redraws the same picture.
    if (Edf.ZeroAdjust < 100) ++Edf.ZeroAdjust;
    Risi();
}
void TEdfWindow::SpinButton2DownClick() {
    if (Edf.ZeroAdjust > -100) --Edf.ZeroAdjust;
    Risi();
}
void TEdfWindow::invboxClick() {
    if (!ready_) return;
    Edf.Invert = invbox->isChecked();
    PodatkiVBuf();
}
void TEdfWindow::LEBoxClick() {
    // Byte order changes how the file's bytes become numbers, so the rows themselves must be read
    // again.
    Edf.LittleEndian = RadioGroup2->checkedId() == 0;
    if (ready_) PodatkiVBuf();
}
// Follows the typing as long as the entry is valid, so Edf.EcgGain can hold a value that was only
// passed through. Typing 20000 leaves 2000 there, the last entry within the limit of 10000;
// gainShown_ is what a refusal returns to.
void TEdfWindow::EDFgainEditChange() {
    if (!ready_ || !EDFgainEdit->entryValid()) return;
    Edf.EcgGain = EDFgainEdit->value();
    Risi();
}

// Leaving the gain for another control of the window (or Return) refuses a gain out of range at once,
// as Continue does; Back leaves the window.
void TEdfWindow::EDFgainEditExit() {
    QWidget* to = QApplication::focusWidget();
    // Without a focus widget, or with the focus in another window, the entry is not judged, so
    // switching to another program brings no error box. Continue makes its own check, and Back
    // needs none.
    if (!ready_ || !to || !isAncestorOf(to) || to == OKBtn || to == CancelBtn) return;
    // gainShown_ moves on only here, once an entry has been accepted, and not with each keystroke.
    if (EDFgainEdit->checkEntry()) gainShown_ = EDFgainEdit->value();
    else drawAtGainBefore();
}

void TEdfWindow::drawAtGainBefore() {
    Edf.EcgGain = gainShown_;
    Risi();
}

// Converts the chosen signal and closes the window only on success. Each refusal returns before
// accept(), so the user can correct the setting and press Continue again.
void TEdfWindow::OKBtnClick() {
    if (!ready_) return;
    if (!EDFgainEdit->checkEntry()) {
        drawAtGainBefore();
        return;
    }
    const int sel = channel();
    // A low rate only warns; the conversion goes on.
    if (reader_.channelRate(sel) < 100) {
        platform::ui::beep(platform::ui::BeepKind::Warning);
        platform::ui::warning(kEdfLowRateWarning);
    }
    // Settled before the sink is made, so a start time that cannot be used is refused without a
    // conversion. The shift moves the start by the part that the offset skips.
    const auto start = EdfStartClock(reader_.header(), reader_.startShift(Edf.Offset), LongTimePrecise());
    if (!start) {
        platform::ui::error(EdfStartTimeRefusal(reader_.header()));
        return;
    }
    SampleFileName = WorkFile(kSampleFile);
    TConversionSettings st;
    st.channel = sel;
    st.gain = Edf.EcgGain;
    st.zeroAdjust = Edf.ZeroAdjust;
    st.invert = Edf.Invert;
    st.offset = Edf.Offset;
    st.littleEndian = Edf.LittleEndian;
    FileSource src(SourceFileName);
    TFileSampleSink sink(SampleFileName);
    platform::ui::BusyCursor busy;
    // The outcome is kept in a member because the handler reads it after the window has closed.
    outcome_ = reader_.convert(src, st, sink, {});
    if (!outcome_.ok) {
        // The window stays open; no sample file, no detection.
        platform::ui::error(outcome_.error);
        return;
    }
    if (!outcome_.note.empty()) platform::ui::info(outcome_.note);
    if (!start->dateKept.empty()) platform::ui::info(start->dateKept);
    RecordingDateText = start->dateText;
    RecordingTimeText = start->timeText;
    // The handler takes the rate from this global for SetRateFactor, so it has to be set before
    // accept().
    EdfSamplingRate = outcome_.rate;
    Edf.LittleEndian = RadioGroup2->checkedId() == 0;
    Edf.Invert = invbox->isChecked();
    Edf.EcgChannel = sel;
    Edf.DeleteSource = deleteChoice();
    accept();
}

void TEdfWindow::ButtonFIClick() {
    if (!ready_) return;
    const QDateTime when = platform::ui::fileModified(SourceFileName);
    std::error_code ec;
    // On an error file_size returns the largest possible number, not 0; the error code decides,
    // and the information then gets 0.
    const std::uintmax_t size = std::filesystem::file_size(SourceFileName, ec);
    ShowInformation(
        [&] {
            return EdfInfo(reader_.header(), channel(), static_cast<std::uint64_t>(ec ? 0 : size), SourceFileName,
                           when.toString("d.M.yyyy").toStdString(), when.toString("hh:mm:ss").toStdString());
        },
        "EDF File Information", this);
}

// Returns the remembered answer while the memo still matches the file. An empty answer is a valid
// one, meaning that the window can show the file, which is why find() gives a pointer and null
// stands for "not known".
std::string TEdfWindow::readHeader(const std::string& path) {
    if (const std::string* kept = header_.find(path)) return *kept;
    // reader_ is about to take another header, so the old answer must go first; otherwise the memo
    // could vouch for a header that reader_ no longer holds.
    header_.forget();
    FileSource src(path);
    // This answer is not kept, so the next call tries to open the file again.
    if (!src.ok()) return "Cannot open " + platform::sys::pathInText(path) + ".";
    ++headerReads_;
    const std::string why = EdfUnreadableReason(src, baseName(path), reader_.parse(src, {}));
    header_.keep(path, why);
    return why;
}

// Returns early, with the recording not accepted, when the header check, the window's check or the
// user says no. Past the dialog it copies the settings to the globals used by the rest of the
// program and starts the detection.
void EDFEuropedataformat1Click(TMainForm& main, TEdfWindow& form) {
    // Whatever the open ends in, the next one reads the file anew.
    struct Forget {
        TEdfWindow& form;
        ~Forget() { form.forgetHeader(); }
    } forget{form};
    // The same handler is registered for two codes, so it asks which one is being opened.
    const int code = RecordingFormat;
    const THeaderCheck check = CheckSourceFile(code);
    if (!check.accepted()) {
        OpenFromCommandLine = false;
        return RefuseSourceFile(main, code, check);
    }
    // This runs the registered readHeader(), which leaves the parsed header in the window for
    // FormCreate.
    if (RefusedByWindowCheck(code)) {
        OpenFromCommandLine = false;
        return;
    }
    // Taken before the dialog runs, because the window's slots write to Edf while the user is
    // still trying settings.
    TValuesAtOpen atOpen(Edf);
    SampleFileName = WorkFile(kSampleFile);
    form.setWindowTitle(platform::ui::fromShown(std::string(FormatInfo(code)->captionPrefix) + platform::sys::pathInText(baseName(SourceFileName))));
    form.FnpEditCh->setText(QString::number(Edf.EcgChannel));
    form.filtbox->setChecked(Edf.Filter);
    form.setDeleteChoice(Edf.DeleteSource);
    const int result = platform::ui::execDialog(form);
    OpenFromCommandLine = false;
    if (result != QDialog::Accepted) {
        // The start-time line is a preference: Back leaves it as the Preferences dialog set it.
        atOpen.restore();
        return;
    }
    AcceptNewRecording(main);
    Edf.DeleteSource = form.deleteChoice();
    Edf.EcgChannel = form.FnpEditCh->text().toInt();
    Edf.Filter = form.filtbox->isChecked();
    EcgFilterActive = Edf.Filter;
    ZeroLineOffset = Edf.ZeroAdjust;
    EcgScaleReversed = form.outcome().scaleReversed;
    EcgInverted = Edf.Invert;
    AdviceControls = form.controlWords();
    SetRateFactor(EdfSamplingRate);
    Edf.RriFirstLine = WriteStartTimeLine;
    // Both EDF codes share one set of stored options, under rfEdf.
    WriteFormatOptions(main.Ini(), rfEdf, Edf);
    // Nothing is deleted here; the path and the choice are only noted for later.
    SetPendingSourceDeletion(SourceFileName, Edf.DeleteSource);
    BeatListFileName = WorkFile("Temp2.tmp");
    SampleFileName = WorkFile(kSampleFile);
    ConversionMode = 7;
    // Comes last, so that the file names, rate factor and flags above are in place when the
    // detection starts.
    main.RRDClick();
}

// The check boxes carry their own caption and are passed twice; for the other controls the caption
// is the label before them.
TAdviceControls TEdfWindow::controlWords() const {
    TAdviceControls c;
    c.gain = ShownCaption(*this, CaptionBefore(*this, EDFgainEdit), EDFgainEdit);
    c.zeroLine = ShownCaption(*this, CaptionBefore(*this, FnpNumericEdit2), FnpNumericEdit2);
    c.invert = ShownCaption(*this, invbox, invbox);
    c.filter = ShownCaption(*this, filtbox, filtbox);
    c.channel = ShownCaption(*this, CaptionBefore(*this, FnpEditCh), FnpEditCh);
    return c;
}

void RegisterEdfReader(TMainForm& main) {
    // The main form owns the window as its Qt parent. The functions below hold the bare pointer,
    // so they must not be called once the form is gone.
    auto* edf = new TEdfWindow(&main);
    // A header the window cannot show is refused before the window opens; the window keeps what it read.
    const TWindowCheck showable = [edf](const std::string& path) { return edf->readHeader(path); };
    const TFormatHandler handler = [edf](TMainForm& m) { EDFEuropedataformat1Click(m, *edf); };
    // Both codes get the same window, and with it the same memo, whichever of them a file is
    // opened under.
    for (int code : {rfEdf, rfEdf90}) RegisterFormatHandler(code, handler, showable);
}

} // namespace pramo
