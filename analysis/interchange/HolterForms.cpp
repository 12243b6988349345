/*
 * Builds the dialogs in which a user previews a Holter or logger recording and picks its settings,
 * and runs the matching parser on the bytes. A converter routine hands RunConverterDialog two
 * callbacks: the first fills the dialog from a preview or returns a notice that refuses the
 * source, the second takes the choices and converts. The choices live in settings shared by the
 * whole program, so they carry over from one file to the next, and they are written to SystemIni,
 * for several formats only once a conversion has succeeded. The parsing itself is left to the
 * Preview and Convert functions.
 */
#include "analysis/interchange/HolterForms.h"

#include <optional>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "analysis/core/RriFile.h"
#include "analysis/core/SystemConfig.h"
#include "analysis/core/Variable.h"
#include "analysis/interchange/ConvertFrame.h"
#include "analysis/interchange/ConverterForms.h"
#include "analysis/interchange/FormParts.h"
#include "analysis/interchange/HolterParsers.h"
#include "platform/sys/PathText.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"

// Byte 0x99 is the trade mark sign in Windows-1252. It stays a literal of its own because a hex
// escape swallows every hex digit after it: joined to a word starting with B, it would be read as
// one longer escape.
#define TM "\x99"

namespace tavrin {

using platform::ui::fromAnsi;
using namespace formparts;

namespace {
// The caption shows on screen while the name becomes the Qt object name. The parent owns the box,
// so callers keep the pointer without deleting it.
QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption) {
    auto* c = new QCheckBox(QString::fromLatin1(caption), parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// Sets the ectopic panel to the settings in force. The limits go in before the value, so the value
// meets the range it belongs to: 1 to 100 for Burdick and Mortara, 5 to 100 for BEA. CheckEctClick
// is called by hand because setChecked emits no clicked signal, and no toggled one either if the
// box already had that state.
void presetEct(TEctPanel* p, int low, int value, bool on) {
    p->EditEct->setDecimals(0);
    p->EditEct->setLimits(low, 100);
    p->EditEct->setValue(value);
    p->CheckEct->setChecked(on);
    p->CheckEctClick();
}
} // namespace

// A limit out of range keeps the dialog open, but only while the correction is switched on. With
// the box off the entry passes unchecked, which is why the converters test entryValid before they
// take its number. Dialogs without the panel leave Ect null and close at once.
void THolterDlg::accept() {
    if (Ect && Ect->CheckEct->isChecked() && !Ect->EditEct->checkEntry()) return;
    QDialog::accept();
}

// Offers a preview and the two buttons only: no ectopic panel is made, so Ect stays null and
// accept has nothing to check.
TTXTSDlgForm::TTXTSDlgForm(QWidget* parent) : THolterDlg(parent) {
    setObjectName("TXTSDlgForm");
    setWindowTitle(platform::ui::fromShown("Zymed" TM " TXT file"));
    auto* col = new QVBoxLayout(this);
    Memo1 = memo(this);
    // Only the memo has a stretch factor, so it takes the extra height when the dialog grows.
    col->addWidget(Memo1, 1);
    col->addLayout(buttonRow(this, OKBtn, CancelBtn));
    resize(520, 260);
}

TBurFileDlgForm::TBurFileDlgForm(QWidget* parent) : THolterDlg(parent) {
    setObjectName("BurFileDlgForm");
    setWindowTitle(platform::ui::fromShown("Burdick" TM " holter file"));
    auto* col = new QVBoxLayout(this);
    // Left empty here; NaloziBurdick puts the source's file name in it.
    Label1 = label(this, "Label1", {});
    col->addWidget(Label1);
    Memo1 = memo(this);
    col->addWidget(Memo1, 1);
    Ect = new TEctPanel(this);
    col->addWidget(Ect);
    col->addLayout(buttonRow(this, OKBtn, CancelBtn));
    resize(560, 460);
}

TMorFileDlgForm::TMorFileDlgForm(QWidget* parent) : THolterDlg(parent) {
    setObjectName("MorFileDlgForm");
    setWindowTitle(platform::ui::fromShown("Mortara" TM " holter file"));
    auto* col = new QVBoxLayout(this);
    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    auto* row = new QHBoxLayout(Panel1);
    Memo1 = memo(Panel1);
    Memo2 = memo(Panel1, "Memo2");
    // The keys stand right-aligned against their values.
    QTextOption right;
    right.setAlignment(Qt::AlignRight);
    Memo1->document()->setDefaultTextOption(right);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keys and values share the width 2 to 3: of 500 pixels about 200 go to the keys and 300 to
    // the values.
    row->addWidget(Memo1, 2);
    row->addWidget(Memo2, 3);
    col->addWidget(Panel1, 1);
    Ect = new TEctPanel(this);
    col->addWidget(Ect);
    col->addLayout(buttonRow(this, OKBtn, CancelBtn));
    resize(560, 500);
}

// No title is set here, since it names the source file: NaloziML2000 sets it once the source is
// known.
TMLFileDlgForm::TMLFileDlgForm(QWidget* parent) : THolterDlg(parent) {
    setObjectName("MLFileDlgForm");
    auto* col = new QVBoxLayout(this);
    Memo1 = memo(this);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    col->addWidget(Memo1, 1);
    auto* g = new QGridLayout;
    col->addLayout(g);
    Label1 = label(this, "Label1", QStringLiteral("Offset (lines) :"));
    HeaderEdit = new platform::ui::NumEdit(this);
    HeaderEdit->setObjectName("HeaderEdit");
    HeaderEdit->setDecimals(0);
    HeaderEdit->setLimits(0, 1000);
    Label12 = label(this, "Label12", QStringLiteral("RRI's are recorded in :"));
    DropDownECGtxt = new QComboBox(this);
    DropDownECGtxt->setObjectName("DropDownECGtxt");
    // The captions count from 1 but the parser's columns from 0, so the list index is the column
    // itself: "Column 3" has index 2, and 2 is what ConvertMiniLogger receives. Adding an entry
    // means raising the cap of 7 in NaloziML2000 too.
    for (int i = 1; i <= 8; ++i) DropDownECGtxt->addItem(QStringLiteral("Column %1").arg(i));
    g->addWidget(Label1, 0, 0);
    g->addWidget(HeaderEdit, 0, 1);
    g->addWidget(Label12, 1, 0);
    g->addWidget(DropDownECGtxt, 1, 1);
    // The empty third column takes the spare width, which keeps the fields next to their labels.
    g->setColumnStretch(2, 1);
    col->addLayout(buttonRow(this, OKBtn, CancelBtn));
    connect(HeaderEdit, &platform::ui::NumEdit::invalidEntry, this, &TMLFileDlgForm::OffsetEditInvalidEntry);
    resize(620, 520);
}

// The message takes its bounds from the field itself, so a change of setLimits in the constructor
// shows up in the text without further edits.
void TMLFileDlgForm::OffsetEditInvalidEntry() {
    HeaderEdit->refuse(HeaderEdit->refusal(RangeRefusal("OFFSET", HeaderEdit->minimum(), HeaderEdit->maximum()), "OFFSET"));
}

// The offset has no box to switch it off, so it is checked each time, before the checks common to
// these dialogs. A bad entry leaves the dialog open, and NaloziML2000 can then read intValue
// without testing it again.
void TMLFileDlgForm::accept() {
    if (!HeaderEdit->checkEntry()) return;
    THolterDlg::accept();
}

TRayDlgForm::TRayDlgForm(QWidget* parent) : THolterDlg(parent) {
    setObjectName("RayDlgForm");
    auto* col = new QVBoxLayout(this);
    Memo1 = memo(this);
    col->addWidget(Memo1, 1);
    Label1 = label(this, "Label1", QStringLiteral("Remove:"));
    col->addWidget(Label1);
    CheckBox1 = checkBox(this, "CheckBox1", "Aberrant beats");
    CheckBox2 = checkBox(this, "CheckBox2", "Inhibited beats (device or user)");
    CheckBox3 = checkBox(this, "CheckBox3", "Paced beats");
    CheckBox4 = checkBox(this, "CheckBox4", "HRV excluded normal beats");
    // The boxes stand in the order of the four flags in TReynoldsSettings. runReynolds ties each
    // box to its flag by number, so a caption moved to another box would remove the wrong class of
    // beats.
    for (QCheckBox* c : {CheckBox1, CheckBox2, CheckBox3, CheckBox4}) col->addWidget(c);
    col->addLayout(buttonRow(this, OKBtn, CancelBtn));
    resize(480, 420);
}

TBEAFileDlgForm::TBEAFileDlgForm(QWidget* parent) : THolterDlg(parent) {
    setObjectName("BEAFileDlgForm");
    setWindowTitle(platform::ui::fromShown("Philips" TM " Zymed" TM " holter file"));
    auto* col = new QVBoxLayout(this);
    Label2 = label(this, "Label2", {});
    col->addWidget(Label2);
    Memo1 = memo(this);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    col->addWidget(Memo1, 1);
    auto* row = new QHBoxLayout;
    col->addLayout(row);
    auto* boxes = new QVBoxLayout;
    row->addLayout(boxes);
    Label1 = label(this, "Label1", QStringLiteral("Exclude beats:"));
    boxes->addWidget(Label1);
    CheckBox1 = checkBox(this, "CheckBox1", "APC");
    CheckBox2 = checkBox(this, "CheckBox2", "SUBTYPE");
    CheckBox3 = checkBox(this, "CheckBox3", "ARFCT");
    CheckBox4 = checkBox(this, "CheckBox4", "AESC");
    for (QCheckBox* c : {CheckBox1, CheckBox2, CheckBox3, CheckBox4}) boxes->addWidget(c);
    // The hidden box still does its work: it is loaded from BeaExcludeAESC, read back on Continue
    // and saved with the others, so the stored setting passes through unchanged. Qt does not show
    // an explicitly hidden child along with its parent.
    CheckBox4->hide();
    Ect = new TEctPanel(this, "Invalid MAX dRRI entry!\r\n(MAX dRRI must be in the range of 5 to 100 %");
    // The lower bound of 5 stands in three places that must agree: here, in the message above and
    // in the presetEct call of NaloziBEAZymed, which sets the limits anew for each source.
    Ect->EditEct->setLimits(5, 100);
    row->addWidget(Ect, 1);
    col->addLayout(buttonRow(this, OKBtn, CancelBtn));
    resize(560, 560);
}

// ---- Converter routines -------------------------------------------------------------------------

TConvertResult NaloziTXTZymed(const std::string& source) {
    // The format has no choices to make in the dialog: whether the records hold heart rates and
    // how values are scaled come from ZymedEcgFormat and TextScale as they stand.
    return RunConverterDialog<TTXTSDlgForm>(
        source, "TTXTSDlgForm",
        [](TTXTSDlgForm& d, const std::string& bytes) -> std::optional<TNoticeArgs> {
            const THolterPreview p = ZymedTxtPreview(bytes);
            // A notice returned from this callback refuses the source; nullopt means the dialog is
            // ready to be shown.
            if (!p.Accepted) return ZymedTxtNotice();
            setMemo(d.Memo1, p.Memo);
            return std::nullopt;
        },
        [](TTXTSDlgForm& d, const std::string& bytes) -> std::optional<TConversion> {
            // Written before the conversion, so the setting is stored even when the parser then
            // refuses the file.
            SystemIni.writeInteger("Zymed Format", "ECG format (one)", ZymedEcgFormat);
            d.Memo1->clear();
            // Format 1 means heart rates; any other value makes the parser read the records as
            // intervals.
            return Converting([&] { return ConvertZymedTxt(bytes, ZymedEcgFormat == 1, TextScale); });
        });
}

TConvertResult NaloziBurdick(const std::string& source) {
    // The first callback holds source by reference, so it must not outlive this call.
    return RunConverterDialog<TBurFileDlgForm>(
        source, "TBurFileDlgForm",
        [&](TBurFileDlgForm& d, const std::string& bytes) -> std::optional<TNoticeArgs> {
            d.setWindowTitle(platform::ui::fromShown("Burdick" TM " holter file"));
            d.Label1->setText(platform::ui::fromPath(FileNamePart(source)));
            presetEct(d.Ect, 1, BurdickMaxDRRI, BurdickRemoveEctopics);
            d.Memo1->clear();
            const TBurdickPreview p = BurdickPreview(bytes);
            if (!p.Accepted) return BurdickNotice();
            // The column is counted from 0, so the highest one allowed is Columns - 1: with a
            // stored column of 3 and a file of three columns it becomes 2. The lowered number
            // replaces the shared setting and is the one converted with and saved.
            BurdickColumn = static_cast<uint8_t>(std::min<int>(BurdickColumn, p.Columns - 1));
            setMemo(d.Memo1, p.Memo);
            return std::nullopt;
        },
        [](TBurFileDlgForm& d, const std::string& bytes) -> std::optional<TConversion> {
            // With ectopics off the dialog leaves the limit unchecked: keep the old one unless it holds a number.
            if (d.Ect->EditEct->entryValid()) BurdickMaxDRRI = static_cast<int16_t>(d.Ect->EditEct->intValue());
            BurdickRemoveEctopics = d.Ect->CheckEct->isChecked();
            const TBurdickSettings s{BurdickOffset,    BurdickColumn,         BurdickGain,
                                     BurdickEcgFormat, BurdickRemoveEctopics, BurdickMaxDRRI};
            const TConversion c = Converting([&] { return ConvertBurdick(bytes, s); });
            // A refused file leaves the stored settings as they were. The shared values in memory
            // have already taken the dialog's choices by then, so the next Burdick dialog opens
            // with them all the same.
            if (c.Status == TConversion::Converted) {
                const char* sec = "Burdick Format";
                SystemIni.writeInteger(sec, "offset", BurdickOffset);
                SystemIni.writeInteger(sec, "RRI column", BurdickColumn);
                // The gain is a double and goes in as text in the locale's form; writing it as an
                // integer would lose its fraction.
                SystemIni.writeString(sec, "gain", FloatToLocaleText(BurdickGain));
                SystemIni.writeInteger(sec, "ECG format", BurdickEcgFormat);
                SystemIni.writeBool(sec, "remove ect", BurdickRemoveEctopics);
                SystemIni.writeInteger(sec, "max. dRRI", BurdickMaxDRRI);
            }
            return c;
        });
}

TConvertResult NaloziMortara(const std::string& source) {
    return RunConverterDialog<TMorFileDlgForm>(
        source, "TMorFileDlgForm",
        [](TMorFileDlgForm& d, const std::string& bytes) -> std::optional<TNoticeArgs> {
            d.setWindowTitle(platform::ui::fromShown("Mortara" TM " holter file"));
            presetEct(d.Ect, 1, MortaraMaxDRRI, MortaraRemoveEctopics);
            d.Memo1->clear();
            d.Memo2->clear();
            const TMortaraPreview p = MortaraPreview(bytes);
            if (!p.Accepted) return MortaraNotice();
            setMemo(d.Memo1, p.Keys);
            setMemo(d.Memo2, p.Values);
            return std::nullopt;
        },
        [&](TMorFileDlgForm& d, const std::string& bytes) -> std::optional<TConversion> {
            // An entry without a valid number leaves the former limit in force. A valid one lies
            // between 1 and 100 by presetEct, so the cast to 16 bits loses nothing.
            if (d.Ect->EditEct->entryValid()) MortaraMaxDRRI = static_cast<int16_t>(d.Ect->EditEct->intValue());
            MortaraRemoveEctopics = d.Ect->CheckEct->isChecked();
            const TMortaraSettings s{MortaraSamplingRate, MortaraRRINumber, MortaraRemoveEctopics, MortaraMaxDRRI};
            const TConversion c = Converting([&] { return ConvertMortara(bytes, s, FileNamePart(source)); });
            // Saved only after a successful conversion. The sampling rate takes part in the
            // conversion but is not among the values written here.
            if (c.Status == TConversion::Converted) {
                SystemIni.writeBool("Mortara Format", "remove ect", MortaraRemoveEctopics);
                SystemIni.writeInteger("Mortara Format", "max. dRRI", MortaraMaxDRRI);
                SystemIni.writeInteger("Mortara Format", "nr. RRI", MortaraRRINumber);
            }
            return c;
        });
}

TConvertResult NaloziML2000(const std::string& source) {
    return RunConverterDialog<TMLFileDlgForm>(
        source, "TMLFileDlgForm",
        [&](TMLFileDlgForm& d, const std::string& bytes) -> std::optional<TNoticeArgs> {
            d.setWindowTitle(platform::ui::fromShown("Mini-Logger Data File - " + platform::sys::pathInText(source)));
            // The remembered offset stands in the field only until the preview is accepted; the
            // offset found in this file then replaces both the field and the shared setting.
            d.HeaderEdit->setValue(MiniLoggerOffset);
            d.Memo1->clear();
            const TMiniLoggerPreview p = MiniLoggerPreview(bytes);
            if (!p.Accepted) return MiniLoggerNotice();
            MiniLoggerOffset = p.Offset;
            d.HeaderEdit->setValue(p.Offset);
            // The list ends at index 7, and an index beyond it would leave the box without a
            // selection. A preview that finds the intervals in column 9 therefore starts on
            // "Column 8".
            d.DropDownECGtxt->setCurrentIndex(std::min(p.Column, 7));
            setMemo(d.Memo1, p.Memo);
            return std::nullopt;
        },
        [](TMLFileDlgForm& d, const std::string& bytes) -> std::optional<TConversion> {
            MiniLoggerOffset = d.HeaderEdit->intValue();
            // A combo box without a selection reports index -1; max turns that into the first
            // column instead of letting the cast make it 255.
            MiniLoggerColumn = static_cast<uint8_t>(std::max(0, d.DropDownECGtxt->currentIndex()));
            // Offset and column are stored before the parser runs, so a refused conversion keeps
            // them as well.
            SystemIni.writeInteger("Mini-Logger Format", "offset", MiniLoggerOffset);
            SystemIni.writeInteger("Mini-Logger Format", "RRI column", MiniLoggerColumn);
            return Converting([&] { return ConvertMiniLogger(bytes, MiniLoggerOffset, MiniLoggerColumn); });
        });
}

namespace {
// Serves both Reynolds formats, which differ only in the three functions passed in. Those must
// come from the same format: a preview of one with the converter of the other would accept files
// that the conversion cannot read.
TConvertResult runReynolds(const std::string& source, THolterPreview (*preview)(std::string_view),
                           TConversion (*convert)(std::string_view, const TReynoldsSettings&), TNoticeArgs (*notice)()) {
    return RunConverterDialog<TRayDlgForm>(
        source, "TRayDlgForm",
        [&](TRayDlgForm& d, const std::string& bytes) -> std::optional<TNoticeArgs> {
            d.setWindowTitle(platform::ui::fromShown("File: " + platform::sys::pathInText(FileNamePart(source))));
            d.Memo1->clear();
            const THolterPreview p = preview(bytes);
            if (!p.Accepted) return notice();
            setMemo(d.Memo1, p.Memo);
            d.CheckBox1->setChecked(ReynoldsRemoveAberrant);
            d.CheckBox2->setChecked(ReynoldsRemoveInhibited);
            d.CheckBox3->setChecked(ReynoldsRemovePaced);
            d.CheckBox4->setChecked(ReynoldsRemoveHrvExcluded);
            return std::nullopt;
        },
        [&](TRayDlgForm& d, const std::string& bytes) -> std::optional<TConversion> {
            d.Memo1->clear();
            ReynoldsRemoveAberrant = d.CheckBox1->isChecked();
            ReynoldsRemoveInhibited = d.CheckBox2->isChecked();
            ReynoldsRemovePaced = d.CheckBox3->isChecked();
            ReynoldsRemoveHrvExcluded = d.CheckBox4->isChecked();
            // Four bools filled by position: two of them swapped would still compile and remove
            // the wrong beats, so the order must follow TReynoldsSettings.
            const TReynoldsSettings s{ReynoldsRemoveAberrant, ReynoldsRemoveInhibited, ReynoldsRemovePaced,
                                      ReynoldsRemoveHrvExcluded};
            const TConversion c = Converting([&] { return convert(bytes, s); });
            if (c.Status == TConversion::Converted) {
                // DAT and TXT share this section as well as the four flags, so a choice made for
                // one format is the starting choice for the other.
                const char* sec = "Reynolds Dat Format";
                SystemIni.writeBool(sec, "aberrant", ReynoldsRemoveAberrant);
                SystemIni.writeBool(sec, "inhibited", ReynoldsRemoveInhibited);
                SystemIni.writeBool(sec, "paced", ReynoldsRemovePaced);
                SystemIni.writeBool(sec, "hrvexc", ReynoldsRemoveHrvExcluded);
            }
            return c;
        });
}
} // namespace

TConvertResult NaloziReynoldsDAT(const std::string& source) {
    return runReynolds(source, ReynoldsDatPreview, ConvertReynoldsDat, ReynoldsDatNotice);
}
TConvertResult NaloziReynolds(const std::string& source) {
    return runReynolds(source, ReynoldsTxtPreview, ConvertReynoldsTxt, ReynoldsTxtNotice);
}

TConvertResult NaloziBEAZymed(const std::string& source) {
    const char* sec = "Zymed Format";
    return RunConverterDialog<TBEAFileDlgForm>(
        source, "TBEAFileDlgForm",
        [&](TBEAFileDlgForm& d, const std::string& bytes) -> std::optional<TNoticeArgs> {
            d.setWindowTitle(platform::ui::fromShown("Philips" TM " Zymed" TM " holter file"));
            d.Label2->setText(platform::ui::fromPath(FileNamePart(source)));
            d.Memo1->clear();
            const TBeaPreview p = BeaPreview(bytes);
            if (!p.Accepted) return BeaNotice();
            setMemo(d.Memo1, p.Memo);
            // The limit starts at 5 here, not at 1 as for the other two formats with this panel.
            presetEct(d.Ect, 5, ZymedMaxDRRI, ZymedRemoveEctopics);
            d.CheckBox1->setChecked(BeaExcludeAPC);
            d.CheckBox2->setChecked(BeaExcludeSubtype);
            d.CheckBox3->setChecked(BeaExcludeArtifact);
            d.CheckBox4->setChecked(BeaExcludeAESC);
            return std::nullopt;
        },
        [&](TBEAFileDlgForm& d, const std::string& bytes) -> std::optional<TConversion> {
            BeaExcludeAPC = d.CheckBox1->isChecked();
            BeaExcludeSubtype = d.CheckBox2->isChecked();
            BeaExcludeArtifact = d.CheckBox3->isChecked();
            BeaExcludeAESC = d.CheckBox4->isChecked();
            ZymedRemoveEctopics = d.Ect->CheckEct->isChecked();
            if (d.Ect->EditEct->entryValid()) ZymedMaxDRRI = static_cast<int16_t>(d.Ect->EditEct->intValue());
            // BeaExcludeAESC is left out because TBeaSettings has no field for it: it is kept and
            // saved but has no influence on the conversion.
            const TBeaSettings s{BeaExcludeAPC, BeaExcludeSubtype, BeaExcludeArtifact, ZymedRemoveEctopics,
                                 ZymedMaxDRRI};
            const TConversion c = Converting([&] { return ConvertBea(bytes, s); });
            if (c.Status == TConversion::Converted) {
                SystemIni.writeBool(sec, "APC", BeaExcludeAPC);
                SystemIni.writeBool(sec, "SUBTYPE", BeaExcludeSubtype);
                SystemIni.writeBool(sec, "ARFCT", BeaExcludeArtifact);
                SystemIni.writeBool(sec, "AESC", BeaExcludeAESC);
                SystemIni.writeBool(sec, "remove ect", ZymedRemoveEctopics);
                SystemIni.writeInteger(sec, "max. dRRI", ZymedMaxDRRI);
            }
            return c;
        },
        [&](TBEAFileDlgForm&) {
            // Back: the settings as they were stored. One that cannot be read keeps the value in force
            // and is named: a default taken without a word would pass for the stored value.
            std::vector<std::string> faults;
            // Collects a fault under the name of the settings file in use; an empty text means
            // that the value was read.
            auto named = [&](const std::string& fault) {
                if (!fault.empty()) faults.push_back(SystemFileNames[Edition()] + ": " + fault);
            };
            std::string fault;
            // Each key is paired with the address of its setting, so one loop reads all five. The
            // keys must match those written after a conversion, or Back would not find the stored
            // values.
            for (auto [key, value] : {std::pair{"APC", &BeaExcludeAPC}, std::pair{"SUBTYPE", &BeaExcludeSubtype},
                                      std::pair{"ARFCT", &BeaExcludeArtifact}, std::pair{"AESC", &BeaExcludeAESC},
                                      std::pair{"remove ect", &ZymedRemoveEctopics}}) {
                *value = SystemIni.readBool(sec, key, *value, &fault);
                named(fault);
            }
            // Read at 32 bits so that the range can be tested before the value is narrowed. The
            // value in force is passed as the fallback.
            const int32_t maxDrri = SystemIni.readInteger(sec, "max. dRRI", ZymedMaxDRRI, &fault);
            named(fault);
            // The limit is held in 16 bits: 70000 would come back as 4464.
            if (fault.empty() && (maxDrri < INT16_MIN || maxDrri > INT16_MAX))
                named("[" + std::string(sec) + "] \"max. dRRI\" = \"" + std::to_string(maxDrri) +
                      "\" must lie between -32768 and 32767");
            else
                ZymedMaxDRRI = static_cast<int16_t>(maxDrri);
            // The faults are shown together in one warning, a line for each, rather than in a
            // message per setting.
            if (!faults.empty()) {
                std::string text = "Some stored settings of this dialog could not be read back; they keep the values in force:";
                for (const std::string& f : faults) text += "\n" + f;
                platform::ui::warning(text);
            }
        });
}

// The two Marquette parsers take the bytes alone, with no settings to ask for, so they go through
// simple and need no dialog class here.
TConvertResult NaloziMarquette(const std::string& source) { return simple(source, ConvertMarquetteQrs); }
TConvertResult NaloziMarquette2(const std::string& source) { return simple(source, ConvertMarquetteMib); }

} // namespace tavrin
