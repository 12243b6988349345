/*
 * Lets the user choose the header lines and the column of a text recording, shows that column in
 * the reader window and passes the accepted values on to the conversion. Both windows work on the
 * shared Txt options, so what one stores there is found when a window opens again. The open step
 * runs the options dialog and leaves its result in a TTextChoice; the handler uses that result
 * once and otherwise runs the dialog itself. The layout has to reach the reader window before it
 * is shown, since its label and its settings take the column from there.
 */
#include "fileprep/import/TextWindow.h"

#include <memory>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "fileprep/core/Main.h"
#include "fileprep/import/OpenCommand.h"
#include "fileprep/import/RecordingFormat.h"
#include "platform/sys/PathText.h"
#include "platform/sys/Sys.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"

namespace pramo {

using platform::ui::fromAnsi;

namespace {
// Where the two spin buttons wrap round. It is no promise about the file: a column past those of
// the first data line is refused after Continue.
constexpr int kMaxTextChannel = 64;

// Either slash ends the directory part, so "a/b\c.txt" gives "c.txt"; a path with neither comes
// back whole.
std::string baseName(const std::string& path) {
    const auto p = path.find_last_of("/\\");
    return p == std::string::npos ? path : path.substr(p + 1);
}
} // namespace

// Continue goes through OKBtnClick, so an entry the offset field refuses keeps the dialog open,
// while Back rejects at once. The channel is a label that the user changes with the buttons, so no
// typed text has to be checked there.
TTextDlgWindow::TTextDlgWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("TXTFileDlgForm");
    setWindowTitle("TXT Files");
    resize(602, 400);
    auto* lay = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    // Without wrapping, one row of the memo is one line of the file, so the header lines can be
    // counted by eye.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    lay->addWidget(Memo1, 1);
    auto* row = new QHBoxLayout;
    lay->addLayout(row);
    row->addWidget(new QLabel("Offset (lines):", this));
    HeaderEdit = new platform::ui::NumEdit(this, 0, 10000, 0, kTxtOffsetInvalid);
    HeaderEdit->setRefusalText(kTxtOffsetInvalid, "OFFSET");
    HeaderEdit->setObjectName("HeaderEdit");
    row->addWidget(HeaderEdit);
    row->addWidget(new QLabel("ECG is recorded in channel:", this));
    FnpEditCh = new QLabel("1", this);
    FnpEditCh->setObjectName("FnpEditCh");
    row->addWidget(FnpEditCh);
    SpinButton1Up = new QPushButton("+", this);
    SpinButton1Down = new QPushButton("-", this);
    row->addWidget(SpinButton1Up);
    row->addWidget(SpinButton1Down);
    row->addStretch(1);
    CancelBtn = new QPushButton("Back", this);
    OKBtn = new QPushButton("Continue", this);
    row->addWidget(CancelBtn);
    row->addWidget(OKBtn);
    connect(SpinButton1Up, &QPushButton::clicked, this, &TTextDlgWindow::SpinButton1UpClick);
    connect(SpinButton1Down, &QPushButton::clicked, this, &TTextDlgWindow::SpinButton1DownClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(OKBtn, &QPushButton::clicked, this, &TTextDlgWindow::OKBtnClick);
}

// A count of "%" lines replaces the offset already in the field: with 5 stored and 3 such lines
// the field shows 3. Callers therefore set the stored offset first; with a count of 0 it stays.
void TTextDlgWindow::showLines(const TTextDialogLines& lines) {
    QString text;
    for (const auto& l : lines.lines) text += fromAnsi(l) + "\n";
    text += "... etc. ...";
    Memo1->setPlainText(text);
    if (lines.percentLines != 0) HeaderEdit->setValue(lines.percentLines);
}

// Reads the label back as a number, with column 1 as the fallback for text that is none.
int TTextDlgWindow::channel() const {
    bool ok = false;
    const int c = FnpEditCh->text().toInt(&ok);
    return ok ? c : 1;
}

// Goes from 64 back to 1. The new column is in Txt at once, before Continue; ChooseTextLayout
// writes it to the settings file after its checks.
void TTextDlgWindow::SpinButton1UpClick() {
    Txt.EcgChannel = channel() >= kMaxTextChannel ? 1 : channel() + 1;
    FnpEditCh->setText(QString::number(Txt.EcgChannel));
}

// The other way round: from 1 it goes to 64.
void TTextDlgWindow::SpinButton1DownClick() {
    Txt.EcgChannel = channel() <= 1 ? kMaxTextChannel : channel() - 1;
    FnpEditCh->setText(QString::number(Txt.EcgChannel));
}

void TTextDlgWindow::OKBtnClick() {
    if (HeaderEdit->checkEntry()) accept();
}

TTextWindow::TTextWindow(QWidget* parent) : TReaderWindow("TXTFileForm", "TXT file", Txt, false, parent) {
    headerGrid->addWidget(new QLabel("Smpl. rate (Hz):", this), 0, 0);
    PBNumEdit2 = NewRateEntry(this);
    headerGrid->addWidget(PBNumEdit2, 0, 1);
    headerGrid->addWidget(new QLabel("CH:", this), 0, 2);
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    headerGrid->addWidget(Label2, 0, 3);
    // The range the entry takes: "> 0" would leave out its upper limit.
    FnpNumericEdit1->setRangeRefusal("GAIN");
    ButtonFI->hide();
    // Qt sends textEdited for typing and not for text set by the program, so filling the field
    // when the window opens does not count as a change by the user.
    connect(PBNumEdit2, &QLineEdit::textEdited, this, &TTextWindow::PBNumEdit2Change);
    connect(filtbox, &QCheckBox::clicked, this, &TTextWindow::filtboxClick);
}

void TTextWindow::showEvent(QShowEvent* event) {
    PBNumEdit2->setValue(Txt.SamplingRate);
    Label2->setText(QString::number(layout_.TextColumn));
    // setChecked sends no clicked signal, so the state of the rate field has to be brought in line
    // with the box here.
    filtboxClick();
    TReaderWindow::showEvent(event);
}

// Adds the 1-based column to the base window's settings; the reader previews and converts that
// column.
TConversionSettings TTextWindow::settings() const {
    TConversionSettings st = TReaderWindow::settings();
    st.channel = layout_.TextColumn;
    return st;
}

// A rate that is not valid yet, as while typing, is passed over and leaves the last valid one in
// Txt. A valid one is stored before FormCreate runs.
void TTextWindow::PBNumEdit2Change() {
    if (!PBNumEdit2->entryValid()) return;
    Txt.SamplingRate = PBNumEdit2->intValue();
    FormCreate();
}

// The rate can be edited while the filter box is not ticked.
void TTextWindow::filtboxClick() { PBNumEdit2->setEnabled(!filtbox->isChecked()); }

// Needed although typing already stores the rate: PBNumEdit2Change skips invalid text, so the
// field and Txt can differ until this check.
bool TTextWindow::checkBeforeConversion() {
    if (!PBNumEdit2->checkEntry()) return false;
    Txt.SamplingRate = PBNumEdit2->intValue();
    return true;
}

// Each round opens the file, shows the dialog and then checks length, first data line and preview
// lines in that order. A failed check reports its reason and starts the next round; a file that
// cannot be opened, or Back, ends with false. The caller's layout is written on success and
// otherwise left as it was.
bool ChooseTextLayout(TMainForm& main, TTextDlgWindow& dialog, const std::string& path, TTextLayout& layout) {
    const TFormatInfo* f = FormatInfo(rfText);
    auto wrongFormat = [&](const std::string& note) {
        main.ExMessage(IsNotePlaceholder(path), f->phrase, note, f->examples[0], f->examples[1], f->examples[2],
                       f->examples[3], "");
    };
    auto refuse = [](const std::string& why) {
        platform::ui::beep(platform::ui::BeepKind::Warning);
        platform::ui::error(why);
    };
    dialog.setWindowTitle(platform::ui::fromShown(std::string(f->captionPrefix) + platform::sys::pathInText(baseName(path))));
    // The options dialog until the data lines it chooses read as a recording's samples; after a
    // refusal the user is back in it.
    for (;;) {
        FileSource src(path);
        if (!src.ok()) {
            wrongFormat("");
            return false;
        }
        // Filled from Txt on each round, so the column chosen before a refusal is still there.
        dialog.FnpEditCh->setText(QString::number(Txt.EcgChannel));
        dialog.HeaderEdit->setValue(Txt.Offset);
        dialog.showLines(TextDialogLines(src));
        if (platform::ui::execDialog(dialog) != QDialog::Accepted) return false;
        Txt.Offset = dialog.HeaderEdit->intValue();
        if (!TextFileLongEnough(src)) {
            refuse(kTxtTooShort);
            continue;
        }
        const TTextFirstLine first = AnalyseTextFirstLine(src, static_cast<int>(Txt.Offset), Txt.EcgChannel);
        // A column the line does not hold is reported ahead of an unusable value, should both be
        // set.
        if (!first.channelRefusal.empty() || !first.valueRefusal.empty()) {
            refuse(first.channelRefusal.empty() ? first.valueRefusal : first.channelRefusal);
            continue;
        }
        if (!first.ok) {
            wrongFormat(first.note);
            continue;
        }
        // The lines the preview shows: a value no recording holds is named before anything is asked.
        if (const std::string why = TextDataRefusal(src, first.layout, static_cast<int>(Txt.Offset)); !why.empty()) {
            refuse(why);
            continue;
        }
        layout = first.layout;
        Txt.EcgChannel = layout.TextColumn;
        main.Ini().writeInteger("Text Format", "offset", static_cast<std::int32_t>(Txt.Offset));
        main.Ini().writeInteger("Text Format", "ECG channel", Txt.EcgChannel);
        return true;
    }
}

void extFormat1Click(TMainForm& main, TTextDlgWindow& dialog, TTextWindow& form, TTextChoice& choice) {
    ConversionMode = 3;
    const TFormatInfo* f = FormatInfo(rfText);
    // The header check the open command makes before its question about the beats on screen.
    if (const THeaderCheck check = CheckSourceFile(rfText); !check.accepted()) return RefuseSourceFile(main, rfText, check);
    // The open command has had the choices made for this file just now; after Back they are made again.
    bool chosen = choice.ready && choice.path == SourceFileName;
    // Cleared even when the path belongs to another file, so a stored choice serves one opening at
    // most.
    choice.ready = false;
    for (;;) {
        TTextLayout layout = choice.layout;
        if (!chosen && !ChooseTextLayout(main, dialog, SourceFileName, layout)) return;
        // After Back from the reader window the next round has to show the options dialog.
        chosen = false;
        SampleFileName = WorkFile(kSampleFile);
        form.setWindowTitle(platform::ui::fromShown(std::string(f->captionPrefix) + platform::sys::pathInText(baseName(SourceFileName))));
        form.setDeleteChoice(Txt.DeleteSource);
        form.FnpNumericEdit1->setValue(Txt.EcgGain);
        form.invbox->setChecked(Txt.Invert);
        form.filtbox->setChecked(Txt.Filter);
        // This also gives the window a new reader, so nothing read from an earlier file stays in
        // it.
        form.setTextLayout(layout);
        // Entries in the window can change Txt while it is open, as the rate does; Back puts back
        // the values taken here.
        TValuesAtOpen atOpen(Txt);
        if (platform::ui::execDialog(form) != QDialog::Accepted) {
            atOpen.restore();
            continue;
        }
        AcceptNewRecording(main);
        Txt.DeleteSource = form.deleteChoice();
        // The accepted values go to Txt and to the shared conversion settings before RRDClick, the
        // last step, runs.
        Txt.SamplingRate = form.PBNumEdit2->intValue();
        Txt.Filter = form.filtbox->isChecked();
        EcgFilterActive = Txt.Filter;
        ZeroLineOffset = Txt.ZeroAdjust;
        EcgInverted = Txt.Invert;
        AdviceControls = form.controlWords();
        SetRateFactor(Txt.SamplingRate);
        WriteFormatOptions(main.Ini(), rfText, Txt);
        SetPendingSourceDeletion(SourceFileName, Txt.DeleteSource);
        SampleFileName = WorkFile(kSampleFile);
        ConversionMode = 7;
        main.RRDClick();
        return;
    }
}

// The windows are children of the main window, which deletes them, so the handlers hold plain
// pointers. The choice is shared by both handlers: the second one fills it, the first one uses it
// up.
void RegisterTextReader(TMainForm& main) {
    auto* dialog = new TTextDlgWindow(&main);
    auto* form = new TTextWindow(&main);
    auto choice = std::make_shared<TTextChoice>();
    RegisterFormatHandler(
        rfText, [dialog, form, choice](TMainForm& m) { return extFormat1Click(m, *dialog, *form, *choice); }, {},
        [dialog, choice](TMainForm& m, const std::string& path, const std::string&) {
            choice->path = path;
            // After Back this is false, and the handler does not take the choice.
            choice->ready = ChooseTextLayout(m, *dialog, path, choice->layout);
            return choice->ready;
        });
}

} // namespace pramo
