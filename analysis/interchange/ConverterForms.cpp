/*
 * Reads heart rhythm exports such as Polar, CSV, Chart and plain text files, mostly through
 * dialogs that preview the file and ask how to read it. A dialog converter gives
 * RunConverterDialog two callbacks: the first examines the bytes and fills the form, or returns a
 * notice to refuse the file; the second reads the form back, keeps the choices in global settings
 * and converts. Those globals carry choices from one run to the next, and the CSV, Chart and text
 * ones are also written to SystemIni. The CSV form keeps its working numbers in label captions,
 * which must be current before it repaints. RegisterConverters ties the converters to format
 * numbers.
 */
#include "analysis/interchange/ConverterForms.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/core/RriFile.h"
#include "analysis/core/Services.h"
#include "analysis/core/SystemConfig.h"
#include "analysis/core/Variable.h"
#include "analysis/interchange/EntryTrials.h"
#include "analysis/interchange/ConvertFrame.h"
#include "analysis/interchange/CsvColours.h"
#include "analysis/interchange/FormatHeads.h"
#include "analysis/interchange/FormParts.h"
#include "analysis/interchange/HolterForms.h"
#include "analysis/interchange/HolterParsers.h"
#include "analysis/interchange/Parsers.h"
#include "platform/sys/PathText.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Layouts.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"
#include "shared/OptionControls.h"

// A macro, not a constant, so that the compiler joins it to its neighbours, as in "Nexfin" TM "
// Data File - ". Having its own literal also ends the hex escape; inside a longer literal, a hex
// digit right after it would be read as part of the number. The byte is the trade mark sign in
// Windows-1252, so titles built with it need converting before Qt shows them.
#define TM "\x99"

namespace tavrin {

using platform::ui::fromAnsi;
using platform::ui::toAnsi;
using namespace formparts;

namespace {

// Option numbers this file uses more than once (kCommon: common options, kOpt: the active set).
constexpr int kCommonPolarHeartRate = 101;

// Gains have decimals, 0.01 for example, so they are stored as text while the other numeric
// settings go through writeInteger. The key is "gain" in whichever section the caller names.
void writeGain(const char* section, double gain) { SystemIni.writeString(section, "gain", FloatToLocaleText(gain)); }

} // namespace

// Callers pass the edit's own minimum and maximum, so the message follows setLimits without a
// second copy of the numbers; the CSV gain reports 0.01 and 100000. The subject is inserted twice
// exactly as given, which is why callers pass it in capitals.
std::string RangeRefusal(const std::string& what, double min, double max) {
    // The bounds the entry accepts, with their decimals: a gain of 0 is refused, 0.01 is not.
    return "Invalid " + what + " entry!\r\n(" + what + " must be in the range of " + platform::sys::limitText(min) +
           " to " + platform::sys::limitText(max);
}

// ---- Polar --------------------------------------------------------------------------------------

TPolarSDlgForm::TPolarSDlgForm(QWidget* parent) : QDialog(parent) {
    setObjectName("PolarSDlgForm");
    setWindowTitle(QStringLiteral("Polar Compatible Files"));
    auto* col = new QVBoxLayout(this);
    Memo1 = memo(this);
    col->addWidget(Memo1, 1);
    RadioGroup1 = new TRadioGroup(QStringLiteral("Select Data Format"),
                                  {QStringLiteral(" RR Intervals  (ms)"), QStringLiteral("Heart Rate  (bpm)")}, this);
    RadioGroup1->setObjectName("RadioGroup1");
    col->addWidget(RadioGroup1);
    col->addLayout(buttonRow(this, OKBtn, CancelBtn));
    resize(420, 380);
}

TConvertResult NaloziPolar(const std::string& source) {
    return RunConverterDialog<TPolarSDlgForm>(
        source, "TPolarSDlgForm",
        [](TPolarSDlgForm& d, const std::string& bytes) -> std::optional<TNoticeArgs> {
            const TPolarPreview p = PolarPreview(bytes);
            if (!p.Found) return PolarNotice();
            setMemo(d.Memo1, p.Memo);
            // The file's own word on its data before the last choice.
            const bool heartRate = p.Interval == 0 ? CommonOptions[kCommonPolarHeartRate] == 1
                                                   : p.Interval != kPolarBeatToBeat;
            // An Interval of 0 means the file does not say, and the choice kept from the last
            // conversion decides. Otherwise kPolarBeatToBeat selects item 0, RR intervals, and
            // another non-zero interval selects item 1, heart rate.
            d.RadioGroup1->setItemIndex(heartRate ? 1 : 0);
            return std::nullopt;
        },
        [](TPolarSDlgForm& d, const std::string& bytes) -> std::optional<TConversion> {
            // Stored before converting, so the choice is offered again even if this conversion
            // fails. Comparing with 1 turns a missing selection into 0, RR intervals.
            CommonOptions[kCommonPolarHeartRate] = d.RadioGroup1->itemIndex() == 1 ? 1 : 0;
            platform::ui::BusyCursor busy;
            TConversion c = ConvertPolar(bytes, CommonOptions[kCommonPolarHeartRate] == 1);
            // A failure the user can mend in the dialog is shown here and answered with nullopt,
            // so no result is passed on and the memo keeps its preview. Other outcomes, further
            // failures included, clear the memo and are returned as they are.
            if (c.Status == TConversion::Failed && c.BackToDialog) {
                platform::ui::refuse(c.Message);
                return std::nullopt;
            }
            d.Memo1->clear();
            return c;
        });
}

// ---- Converters without dialog ------------------------------------------------------------------

TConvertResult NaloziSuunto(const std::string& source) { return simple(source, ConvertSuunto); }
// The converters in this group need no choices from the user: simple gets just the source and the
// conversion function, and no setting is read or saved here.
TConvertResult NaloziZephyr(const std::string& source) { return simple(source, ConvertZephyr); }
TConvertResult NaloziCRX(const std::string& source) { return simple(source, ConvertCardiax); }
TConvertResult NaloziFFramer(const std::string& source) { return simple(source, ConvertFreezeFramer); }
TConvertResult NaloziASC(const std::string& source) { return simple(source, ConvertMiniAnalysis); }
TConvertResult NaloziNExpress(const std::string& source) { return simple(source, ConvertNerveExpress); }

// ---- CSV column dialog --------------------------------------------------------------------------

namespace {
// Builds a pair of arrow buttons, not a real spin box: it holds no value. The number lives in the
// caption of the panel beside it, and the two member functions passed in read, step and rewrite
// that caption.
QWidget* spin(QWidget* parent, const char* name, QObject* target, void (TCSVFileDlgForm::*up)(),
              void (TCSVFileDlgForm::*down)(), TCSVFileDlgForm* form) {
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    auto* u = new QToolButton(w);
    u->setObjectName(QString::fromLatin1(name) + "Up");
    u->setArrowType(Qt::UpArrow);
    auto* dn = new QToolButton(w);
    dn->setObjectName(QString::fromLatin1(name) + "Down");
    dn->setArrowType(Qt::DownArrow);
    for (auto* b : {u, dn}) b->setFixedSize(18, 12);
    l->addWidget(u);
    l->addWidget(dn);
    QObject::connect(u, &QToolButton::clicked, form, up);
    QObject::connect(dn, &QToolButton::clicked, form, down);
    (void)target;
    return w;
}

// Creates the framed number next to a spin pair and hands its label back through value, so the
// form can keep the pointer. The caption starts at "0", so it can be read as a number before a
// file is previewed.
QFrame* panel(QWidget* parent, const char* name, const char* colour, QLabel*& value, const char* valueName) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::Panel);
    f->setAutoFillBackground(true);
    // The selector names this one frame. Without the object name the rule would also match the
    // label inside, since QLabel derives from QFrame. A null colour leaves the normal background.
    if (colour) f->setStyleSheet(QStringLiteral("QFrame#%1 { background-color: %2 }").arg(name, colour));
    auto* l = new QHBoxLayout(f);
    l->setContentsMargins(6, 2, 6, 2);
    value = label(f, valueName, QStringLiteral("0"));
    QFont font = value->font();
    font.setBold(true);
    value->setFont(font);
    l->addWidget(value);
    f->setFixedWidth(44);
    return f;
}

// Text that is not a whole number gives 0, because toInt returns 0 on failure.
int captionInt(QLabel* l) { return l->text().trimmed().toInt(); }
} // namespace

// Creates all the controls first, then connects signals, fixes the size and calls FormCreate last,
// since that reads captions and the radio group and would meet unset pointers any earlier.
TCSVFileDlgForm::TCSVFileDlgForm(QWidget* parent) : QDialog(parent) {
    setObjectName("CSVFileDlgForm");
    setWindowTitle(QStringLiteral("CSV Files"));
    auto* outer = new QVBoxLayout(this);
    SGrid1 = new QTableWidget(this);
    SGrid1->setObjectName("SGrid1");
    SGrid1->horizontalHeader()->hide();
    SGrid1->verticalHeader()->hide();
    SGrid1->verticalHeader()->setDefaultSectionSize(18);
    SGrid1->horizontalHeader()->setDefaultSectionSize(64);
    SGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    outer->addWidget(SGrid1, 1);

    auto* lower = new QHBoxLayout;
    outer->addLayout(lower);
    SGrid2 = new QTableWidget(this);
    SGrid2->setObjectName("SGrid2");
    SGrid2->setColumnCount(1);
    SGrid2->horizontalHeader()->hide();
    SGrid2->verticalHeader()->hide();
    SGrid2->setColumnWidth(0, 299);
    SGrid2->verticalHeader()->setDefaultSectionSize(18);
    SGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SGrid2->setFixedWidth(320);
    lower->addWidget(SGrid2);

    auto* g = new QGridLayout;
    lower->addLayout(g, 1);
    Label1 = label(this, "Label1", QStringLiteral("Offset (lines) :"));
    Panel3 = panel(this, "Panel3", nullptr, FnpEditCh, "FnpEditCh");
    SpinButton1 = spin(this, "SpinButton1", this, &TCSVFileDlgForm::SpinButton1UpClick,
                       &TCSVFileDlgForm::SpinButton1DownClick, this);
    g->addWidget(Label1, 0, 0);
    g->addWidget(Panel3, 0, 1);
    g->addWidget(SpinButton1, 0, 2);
    Label8 = label(this, "Label8", QStringLiteral("RRI"));
    QFont bold = Label8->font();
    bold.setBold(true);
    Label8->setFont(bold);
    Label12 = label(this, "Label12", QStringLiteral("is recorded in Column:"));
    Panel1 = panel(this, "Panel1", "#C0DCC0", LabelEcg, "LabelEcg");
    SpinButton2 = spin(this, "SpinButton2", this, &TCSVFileDlgForm::SpinButton2UpClick,
                       &TCSVFileDlgForm::SpinButton2DownClick, this);
    auto* dataRow = new QHBoxLayout;
    dataRow->addWidget(Label8);
    dataRow->addWidget(Label12);
    g->addLayout(dataRow, 1, 0);
    g->addWidget(Panel1, 1, 1);
    g->addWidget(SpinButton2, 1, 2);
    CBmar = new QCheckBox(QStringLiteral("Markers"), this);
    CBmar->setObjectName("CBmar");
    Label6 = label(this, "Label6", QStringLiteral("are recorded in Column:"));
    Panel2 = panel(this, "Panel2", "#A6CAF0", LabelMar, "LabelMar");
    SpinButton3 = spin(this, "SpinButton3", this, &TCSVFileDlgForm::SpinButton3UpClick,
                       &TCSVFileDlgForm::SpinButton3DownClick, this);
    auto* markRow = new QHBoxLayout;
    markRow->addWidget(CBmar);
    markRow->addWidget(Label6);
    g->addLayout(markRow, 2, 0);
    g->addWidget(Panel2, 2, 1);
    g->addWidget(SpinButton3, 2, 2);
    Label2 = label(this, "Label2", QStringLiteral("Gain* :"));
    GainEdit = new platform::ui::NumEdit(this);
    GainEdit->setObjectName("GainEdit");
    g->addWidget(Label2, 3, 0);
    g->addWidget(GainEdit, 3, 1, 1, 2);
    Label3 = label(this, "Label3", QStringLiteral("* RRI or Running Time must be in 'msec'"));
    g->addWidget(Label3, 4, 0, 1, 3);
    RadioGroup1 = new TRadioGroup(QStringLiteral("Select Data Format"),
                                  {QStringLiteral("RR Intervals  (msec)"), QStringLiteral("Heart Rate  (bpm)"),
                                   QStringLiteral("Running Time (msec)")},
                                  this);
    RadioGroup1->setObjectName("RadioGroup1");
    RadioGroup1->setItemIndex(0);
    lower->addWidget(RadioGroup1);
    // Two hidden labels serve as state. Label4 is the painting switch: Pobarvaj works only while
    // it reads "ze", so nothing is coloured until a preview sets it. Label5 holds the number of
    // columns as text, 1 until fillGrids writes the real count.
    Label4 = label(this, "Label4", QStringLiteral("dummy"));
    Label4->hide();
    Label5 = label(this, "Label5", QStringLiteral("1"));
    Label5->hide();
    outer->addLayout(buttonRow(this, OKBtn, CancelBtn));

    // The handlers hang on clicked, which Qt emits for the user's clicks but not for setChecked.
    // Code that sets the choice or the tick itself must therefore update the dependent controls
    // too, as the preview in runCsv does.
    for (int i = 0; i < 3; ++i)
        connect(RadioGroup1->item(i), &QAbstractButton::clicked, this, &TCSVFileDlgForm::RadioGroup1Click);
    connect(CBmar, &QCheckBox::clicked, this, &TCSVFileDlgForm::CBmarClick);
    connect(GainEdit, &platform::ui::NumEdit::invalidEntry, this, &TCSVFileDlgForm::GainEditInvalidEntry);
    // The dialog keeps its size while the user changes what it shows: the data caption has room
    // for its longest text and hidden controls keep their place.
    platform::ui::reserveTextWidth(Label8, {QStringLiteral("RRI"), QStringLiteral("HR"), QStringLiteral("Running Time")});
    for (QWidget* w : std::initializer_list<QWidget*>{GainEdit, Label2, Label3, Label6, Panel2, SpinButton3}) {
        QSizePolicy sp = w->sizePolicy();
        sp.setRetainSizeWhenHidden(true);
        w->setSizePolicy(sp);
    }
    // Takes the larger of the layout's wish and 760 by 640 in each direction: a hint of 800 by 500
    // gives 800 by 640.
    setFixedSize(sizeHint().expandedTo(QSize(760, 640)));
    FormCreate();
}

// The captions are the master values and these members are copies. A new value must reach its
// caption first, or the next call here overwrites it with the old one.
void TCSVFileDlgForm::refreshCopies() {
    offset_ = captionInt(FnpEditCh);
    dataColumn_ = captionInt(LabelEcg);
    markerColumn_ = captionInt(LabelMar);
    count_ = captionInt(Label5);
}

// Item 1 is heart rate, which uses no gain, so the gain controls disappear. Any other index,
// including no selection, counts as a time format and shows them.
void TCSVFileDlgForm::labelData() {
    const int item = RadioGroup1->itemIndex();
    const bool gain = item != 1;
    GainEdit->setVisible(gain);
    Label2->setVisible(gain);
    Label8->setText(item == 1 ? QStringLiteral("HR") : item == 2 ? QStringLiteral("Running Time") : QStringLiteral("RRI"));
}

void TCSVFileDlgForm::FormCreate() {
    refreshCopies();
    labelData();
    Pobarvaj();
}

// Runs the setup again when the dialog is shown, so labels and colours match whatever was put into
// the form after it was constructed.
void TCSVFileDlgForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormCreate();
}

void TCSVFileDlgForm::RadioGroup1Click() {
    labelData();
    // The note about msec is switched only here, not in labelData, so calling FormCreate alone
    // does not bring it up to date.
    Label3->setVisible(RadioGroup1->itemIndex() != 1);
}

// The six spin handlers share one pattern: read the caption, let the step function work out the
// new value, write the caption, then repaint. The caption has to be written before Pobarvaj, which
// reads the captions again.
void TCSVFileDlgForm::SpinButton1DownClick() {
    offset_ = CsvOffsetStep(captionInt(FnpEditCh), false);
    FnpEditCh->setText(QString::number(offset_));
    Pobarvaj();
}
void TCSVFileDlgForm::SpinButton1UpClick() {
    offset_ = CsvOffsetStep(captionInt(FnpEditCh), true);
    FnpEditCh->setText(QString::number(offset_));
    Pobarvaj();
}
// Column steps also pass the column count from Label5, so the step can take the file's width into
// account; the offset step above has no such argument.
void TCSVFileDlgForm::SpinButton2DownClick() {
    dataColumn_ = CsvColumnStep(captionInt(LabelEcg), captionInt(Label5), false);
    LabelEcg->setText(QString::number(dataColumn_));
    Pobarvaj();
}
void TCSVFileDlgForm::SpinButton2UpClick() {
    dataColumn_ = CsvColumnStep(captionInt(LabelEcg), captionInt(Label5), true);
    LabelEcg->setText(QString::number(dataColumn_));
    Pobarvaj();
}
void TCSVFileDlgForm::SpinButton3DownClick() {
    markerColumn_ = CsvColumnStep(captionInt(LabelMar), captionInt(Label5), false);
    LabelMar->setText(QString::number(markerColumn_));
    Pobarvaj();
}
void TCSVFileDlgForm::SpinButton3UpClick() {
    markerColumn_ = CsvColumnStep(captionInt(LabelMar), captionInt(Label5), true);
    LabelMar->setText(QString::number(markerColumn_));
    Pobarvaj();
}

// Hides or shows the marker column controls with the tick, then repaints, because the colour map
// depends on the tick as well as on the marker column.
void TCSVFileDlgForm::CBmarClick() {
    const bool on = CBmar->isChecked();
    Label6->setVisible(on);
    Panel2->setVisible(on);
    SpinButton3->setVisible(on);
    Pobarvaj();
}

// Runs on the edit's invalidEntry signal. The limits are read when the message is built, so it
// names the range in force at that moment.
void TCSVFileDlgForm::GainEditInvalidEntry() {
    GainEdit->refuse(GainEdit->refusal(RangeRefusal("GAIN", GainEdit->minimum(), GainEdit->maximum()), "GAIN"));
}

// Colours the preview cells by the role the present offset and columns give them. It changes
// backgrounds only, never texts, so it can run after each step without refilling the grids.
void TCSVFileDlgForm::Pobarvaj() {
    if (Label4->text() != QStringLiteral("ze")) return;
    refreshCopies();
    const TCsvColours c = CsvColourMap(offset_, dataColumn_, markerColumn_, CBmar->isChecked(), count_);
    // Returns the item of a cell, creating an empty one where none exists. A file with 10 rows
    // leaves grid rows 11 to 24 without items, and item() returns null for those. The table owns
    // the items it is given.
    auto cell = [](QTableWidget* t, int r, int col) {
        QTableWidgetItem* it = t->item(r, col);
        if (!it) {
            it = new QTableWidgetItem;
            t->setItem(r, col, it);
        }
        return it;
    };
    // Row 0 and column 0 hold headings, so the colour map is shifted by one: the cell at row 3,
    // column 2 takes Grid[2][1]. The checks against rowCount and columnCount keep the loop inside
    // the table if it is smaller than the captions say.
    for (int r = 1; r <= 25 && r < SGrid1->rowCount(); ++r)
        for (int col = 1; col <= count_ && col < SGrid1->columnCount(); ++col)
            cell(SGrid1, r, col)->setBackground(QColor::fromRgb(c.Grid[size_t(r - 1)][size_t(col - 1)]));
    // The list has no heading row, so its row 0 stands for column 1 and the index is not shifted.
    for (int r = 0; r < count_ && r < SGrid2->rowCount(); ++r) cell(SGrid2, r, 0)->setBackground(QColor::fromRgb(c.List[size_t(r)]));
}

void TCSVFileDlgForm::accept() {
    // The gain check is skipped only when heart rate is chosen and the gain edit is hidden. A
    // failed check returns before QDialog::accept, so the dialog stays open.
    if (GainEdit->isVisible() || RadioGroup1->itemIndex() != 1)
        if (!GainEdit->checkEntry()) return;
    QDialog::accept();
}

namespace {

// Gives the three CSV kinds one interface to their separate globals and ini sections. get reads
// the globals and set writes them, both without touching the ini; only store writes there, so a
// caller decides when a choice becomes lasting.
struct TCsvVars {
    const char* section;
    TCsvSettings get() const {
        TCsvSettings s;
        switch (kind) {
        case TCsvKind::Excel: s = {CsvOffset, CsvColumn, CsvGain, CsvEcgFormat}; break;
        case TCsvKind::Nexfin: s = {NexfinOffset, NexfinColumn, NexfinGain, NexfinDataFormat}; break;
        case TCsvKind::Finometer:
            s = {FinometerOffset, FinometerColumn, FinometerGain, FinometerEcgFormat, FinometerMarkerColumn,
                 FinometerShowMarkers, FinometerExtension};
            break;
        }
        // The Finometer list above already ends with the extension. The other kinds share the same
        // global, and their marker fields keep the defaults of TCsvSettings.
        if (kind != TCsvKind::Finometer) s.Extension = FinometerExtension;
        return s;
    }
    // The casts match the narrower globals: a column is kept in one byte, so 256 would come back
    // as 0. The extension is not written back.
    void set(const TCsvSettings& s) const {
        switch (kind) {
        case TCsvKind::Excel:
            CsvOffset = s.Offset;
            CsvColumn = static_cast<uint8_t>(s.Column);
            CsvGain = s.Gain;
            CsvEcgFormat = static_cast<int16_t>(s.DataFormat);
            break;
        case TCsvKind::Nexfin:
            NexfinOffset = s.Offset;
            NexfinColumn = static_cast<uint8_t>(s.Column);
            NexfinGain = s.Gain;
            NexfinDataFormat = static_cast<uint8_t>(s.DataFormat);
            break;
        case TCsvKind::Finometer:
            FinometerOffset = s.Offset;
            FinometerColumn = static_cast<uint8_t>(s.Column);
            FinometerGain = s.Gain;
            FinometerEcgFormat = static_cast<int16_t>(s.DataFormat);
            FinometerMarkerColumn = static_cast<uint8_t>(s.MarkerColumn);
            FinometerShowMarkers = s.MarkersOn;
            break;
        }
    }
    void store(const TCsvSettings& s) const {
        SystemIni.writeInteger(section, "offset", s.Offset);
        SystemIni.writeInteger(section, "RRI column", s.Column);
        // Only the Finometer section has marker keys, here and for the tick below; the other kinds
        // have no globals for them.
        if (kind == TCsvKind::Finometer) SystemIni.writeInteger(section, "Markers column", s.MarkerColumn);
        writeGain(section, s.Gain);
        SystemIni.writeInteger(section, "ECG format", s.DataFormat);
        if (kind == TCsvKind::Finometer) SystemIni.writeBool(section, "show markers", s.MarkersOn);
    }
    // Declared after section because varsOf fills the struct by position: section name first, kind
    // second.
    TCsvKind kind;
};

TCsvVars varsOf(TCsvKind kind) {
    switch (kind) {
    case TCsvKind::Excel: return {"CSV Format", kind};
    case TCsvKind::Nexfin: return {"Nexfin Format", kind};
    default: return {"Finometer Format", kind};
    }
}

// Rebuilds both grids from a preview. Each of the first 24 rows must hold at least Columns cells,
// and so must the first row for the list, as the cells are indexed without a check.
void fillGrids(TCSVFileDlgForm* d, const TCsvPreview& p) {
    const int n = p.Columns;
    d->SGrid1->clear();
    // One column more than the file has, for the row numbers, and 26 rows: a heading, 24 data rows
    // and the "etc." row. The size is set before filling because setItem accepts only cells inside
    // the table.
    d->SGrid1->setColumnCount(n + 1);
    d->SGrid1->setRowCount(26);
    QFont bold = d->SGrid1->font();
    bold.setBold(true);
    auto put = [&](QTableWidget* t, int r, int c, const QString& text, bool head) {
        auto* it = new QTableWidgetItem(text);
        if (head) {
            it->setFont(bold);
            it->setForeground(QColor(Qt::blue));
        }
        t->setItem(r, c, it);
    };
    for (int r = 1; r <= 25; ++r) put(d->SGrid1, r, 0, QString::number(r), true);
    d->SGrid2->clear();
    d->SGrid2->setRowCount(n);
    for (int i = 1; i <= n; ++i) {
        put(d->SGrid1, 0, i, QStringLiteral("Column %1").arg(i), true);
        // A shorter file simply stops early. Its remaining cells get no items here; Pobarvaj
        // creates them when it colours them.
        for (int r = 1; r <= 24 && r <= int(p.Rows.size()); ++r)
            put(d->SGrid1, r, i, fromAnsi(p.Rows[size_t(r - 1)][size_t(i - 1)]), false);
        put(d->SGrid1, 25, i, QStringLiteral("... etc. ..."), false);
        // Each list line shows a column with its value from the first row, such as "Col 2 = 812",
        // and nothing after the equals sign if there are no rows.
        put(d->SGrid2, i - 1, 0,
            QStringLiteral("Col %1 = ").arg(i) + fromAnsi(p.Rows.empty() ? std::string() : p.Rows[0][size_t(i - 1)]), false);
    }
    // The design widths (18 and 64 pixels) unless the bold headings need more.
    const QFontMetrics fm(bold);
    d->SGrid1->setColumnWidth(0, std::max(18, fm.horizontalAdvance(QStringLiteral("25")) + 8));
    for (int i = 1; i <= n; ++i)
        d->SGrid1->setColumnWidth(i, std::max(64, fm.horizontalAdvance(QStringLiteral("Column %1").arg(i)) + 10));
    // Hands the column count to the form. The spin steps and refreshCopies read it from this
    // caption, so it must be set before the next repaint.
    d->Label5->setText(QString::number(n));
}

// Runs the shared CSV dialog for one kind. Both callbacks capture locals by reference, so they
// must not be kept beyond this call. They also share st: preview has to run first, because convert
// overwrites only some of its fields and relies on preview for the rest, such as the extension.
TConvertResult runCsv(TCsvKind kind, const std::string& source) {
    const TCsvVars vars = varsOf(kind);
    const bool fino = kind == TCsvKind::Finometer;
    TCsvSettings st;
    auto preview = [&](TCSVFileDlgForm& d, const std::string& bytes) -> std::optional<TNoticeArgs> {
        st = vars.get();
        // Switches painting on for the previewed file; Pobarvaj returns at once for any other
        // text.
        d.Label4->setText(QStringLiteral("ze"));
        d.setWindowTitle(platform::ui::fromShown(kind == TCsvKind::Excel    ? "MS-Excel" TM " CSV file - " + platform::sys::pathInText(source)
                                  : kind == TCsvKind::Nexfin ? "Nexfin" TM " Data File - " + platform::sys::pathInText(source)
                                                             : "Finometer" TM " " + platform::sys::pathInText(FinometerExtension) + " file - " +
                                                                   FileNamePart(source)));
        d.RadioGroup1->setVisible(true);
        const TCsvPreview p = CsvPreview(bytes, kind, st);
        // Leaves before vars.set, so a refused file does not disturb the remembered offset and
        // column.
        if (!p.Accepted) return p.Notice;
        d.CBmar->setVisible(fino);
        // Markers exist for Finometer only. The dependent controls are set by hand because
        // setChecked does not trigger CBmarClick.
        d.CBmar->setChecked(fino && FinometerShowMarkers);
        for (QWidget* w : {static_cast<QWidget*>(d.Label6), static_cast<QWidget*>(d.Panel2), d.SpinButton3})
            w->setVisible(fino && FinometerShowMarkers);
        d.LabelMar->setText(QString::number(FinometerMarkerColumn));
        if (fino) FinometerOffset = p.Offset;
        st.Offset = p.Offset;
        st.Column = p.Column;
        // The offset and column found by the preview replace the remembered ones at once, even if
        // the user then cancels. The ini is left alone until a conversion succeeds.
        vars.set(st);
        d.FnpEditCh->setText(QString::number(p.Offset));
        d.LabelEcg->setText(QString::number(p.Column));
        d.GainEdit->setDecimals(2);
        d.GainEdit->setLimits(0.01, 100000);
        d.GainEdit->setValue(st.Gain);
        fillGrids(&d, p);
        d.RadioGroup1->setItemIndex(st.DataFormat);
        // Both calls are needed and must follow fillGrids: the first updates the msec note, the
        // second copies the captions, including the new column count, and colours the fresh cells.
        d.RadioGroup1Click();
        d.FormCreate();
        return std::nullopt;
    };
    auto convert = [&](TCSVFileDlgForm& d, const std::string& bytes) -> std::optional<TConversion> {
        // Any text but "ze" stops Pobarvaj, so nothing is repainted from here on.
        d.Label4->setText(QStringLiteral("ni se"));
        st.Offset = captionInt(d.FnpEditCh);
        st.Column = captionInt(d.LabelEcg);
        // For the other kinds the marker column keeps the value from preview, as their form offers
        // no way to set it.
        st.MarkerColumn = fino ? captionInt(d.LabelMar) : st.MarkerColumn;
        st.MarkersOn = fino && d.CBmar->isChecked();
        st.Gain = d.GainEdit->value();
        // With nothing selected itemIndex is below zero; max turns that into 0, RR intervals.
        st.DataFormat = std::max(0, d.RadioGroup1->itemIndex());
        vars.set(st);

        bool markersOff = false;
        const TConversion c =
            Converting([&] { return ConvertCsv(bytes, kind, st, ConversionProgress, &markersOff); });
        // Returned before anything is stored: the choices stay in the globals but do not reach the
        // ini. Below, only the status Converted writes them there.
        if (c.BackToDialog) return c;
        if (c.Status == TConversion::Converted) vars.store(st);
        // The conversion can report through this flag that markers are to be off; the global and
        // the tick box are then cleared together so that they agree.
        if (markersOff) {
            FinometerShowMarkers = false;
            d.CBmar->setChecked(false);
        }
        return c;
    };
    return RunConverterDialog<TCSVFileDlgForm>(source, "TCSVFileDlgForm", preview, convert);
}

} // namespace

TConvertResult NaloziExcel(const std::string& source) { return runCsv(TCsvKind::Excel, source); }
TConvertResult NaloziNexfin(const std::string& source) { return runCsv(TCsvKind::Nexfin, source); }
TConvertResult NaloziFinometer(const std::string& source) { return runCsv(TCsvKind::Finometer, source); }

// ---- PowerLab Chart and generic text ------------------------------------------------------------

TColumnPreviewDlg::TColumnPreviewDlg(QWidget* parent, const QString& title, const QString& formatTitle,
                                     const QStringList& items, int columns, double gainMin, int gainDecimals,
                                     const QString& gainCaption)
    : QDialog(parent) {
    // Common base of the Chart and text dialogs, which pass in their titles, format items, number
    // of columns and gain rules. It sets no limits for the offset and does not call FormCreate;
    // both are left to the derived constructors.
    setWindowTitle(title);
    auto* col = new QVBoxLayout(this);
    Memo1 = memo(this);
    col->addWidget(Memo1, 1);
    auto* g = new QGridLayout;
    col->addLayout(g);
    Label1 = label(this, "Label1", QStringLiteral("Offset (lines) :"));
    HeaderEdit = new platform::ui::NumEdit(this);
    HeaderEdit->setObjectName("HeaderEdit");
    HeaderEdit->setDecimals(0);
    Label2 = label(this, "Label2", gainCaption);
    GainEdit = new platform::ui::NumEdit(this);
    GainEdit->setObjectName("GainEdit");
    GainEdit->setDecimals(gainDecimals);
    GainEdit->setLimits(gainMin, 100000);
    Label12 = label(this, "Label12", QStringLiteral("RRI's are recorded in :"));
    DropDownECGtxt = new QComboBox(this);
    DropDownECGtxt->setObjectName("DropDownECGtxt");
    for (int i = 1; i <= columns; ++i) DropDownECGtxt->addItem(QStringLiteral("Column %1").arg(i));
    // Indexes start at 0, so this preselects "Column 2". The stored Chart and text columns are
    // such indexes, not the numbers the user sees.
    DropDownECGtxt->setCurrentIndex(1);
    g->addWidget(Label1, 0, 0);
    g->addWidget(HeaderEdit, 0, 1);
    g->addWidget(Label2, 1, 0);
    g->addWidget(GainEdit, 1, 1);
    g->addWidget(Label12, 2, 0);
    g->addWidget(DropDownECGtxt, 2, 1);
    RadioGroup1 = new TRadioGroup(formatTitle, items, this);
    RadioGroup1->setObjectName("RadioGroup1");
    RadioGroup1->setItemIndex(0);
    g->addWidget(RadioGroup1, 0, 2, 3, 1);
    col->addLayout(buttonRow(this, OKBtn, CancelBtn));
    // The connection names the base method, so a derived RadioGroup1Click is reached through
    // virtual dispatch.
    for (int i = 0; i < items.size(); ++i)
        connect(RadioGroup1->item(i), &QAbstractButton::clicked, this, &TColumnPreviewDlg::RadioGroup1Click);
    connect(HeaderEdit, &platform::ui::NumEdit::invalidEntry, this, &TColumnPreviewDlg::OffsetEditInvalidEntry);
    connect(GainEdit, &platform::ui::NumEdit::invalidEntry, this, &TColumnPreviewDlg::GainEditInvalidEntry);
    resize(620, 520);
}

void TColumnPreviewDlg::OffsetEditInvalidEntry() {
    HeaderEdit->refuse(HeaderEdit->refusal(RangeRefusal("OFFSET", HeaderEdit->minimum(), HeaderEdit->maximum()), "OFFSET"));
}
void TColumnPreviewDlg::GainEditInvalidEntry() {
    GainEdit->refuse(GainEdit->refusal(RangeRefusal("GAIN", GainEdit->minimum(), GainEdit->maximum()), "GAIN"));
}
void TColumnPreviewDlg::accept() {
    if (!HeaderEdit->checkEntry()) return;
    // Heart rate uses no gain, so its entry is not checked there and may be invalid when the
    // dialog closes. The convert callbacks therefore ask entryValid before reading it.
    if (RadioGroup1->itemIndex() != 1 && !GainEdit->checkEntry()) return;
    QDialog::accept();
}

TCHTFileDlgForm::TCHTFileDlgForm(QWidget* parent)
    : TColumnPreviewDlg(parent, QStringLiteral("Chart Files"), QStringLiteral("ECG Data Format"),
                        {QStringLiteral("RRI  (ms)"), QStringLiteral("HR  (bpm)")}, 16, 0.1, 0,
                        QStringLiteral("RRI Gain :")) {
    setObjectName("CHTFileDlgForm");
    HeaderEdit->setLimits(0, 1000);
    // Called here and not in the base constructor, where the object is not yet a TCHTFileDlgForm
    // and a virtual call would stop at the base version.
    FormCreate();
}

void TCHTFileDlgForm::FormCreate() {
    for (QWidget* w : {static_cast<QWidget*>(HeaderEdit), static_cast<QWidget*>(GainEdit),
                       static_cast<QWidget*>(DropDownECGtxt), static_cast<QWidget*>(RadioGroup1)})
        w->setEnabled(true);
    RadioGroup1Click();
}

// Hides the gain for heart rate and rewords the column caption. Any index but 1 is treated as RR
// intervals.
void TCHTFileDlgForm::RadioGroup1Click() {
    const bool rr = RadioGroup1->itemIndex() != 1;
    GainEdit->setVisible(rr);
    Label2->setVisible(rr);
    Label12->setText(rr ? QStringLiteral("RRI's are recorded in :") : QStringLiteral("HR is recorded in :"));
}

TConvertResult NaloziCHT(const std::string& source) {
    return RunConverterDialog<TCHTFileDlgForm>(
        source, "TCHTFileDlgForm",
        [&](TCHTFileDlgForm& d, const std::string& bytes) -> std::optional<TNoticeArgs> {
            d.setWindowTitle(platform::ui::fromShown("PowerLab" TM " Chart file - " + platform::sys::pathInText(FileNamePart(source))));
            const TChartPreview p = ChartPreview(bytes);
            if (!p.Accepted) return ChartNotice();
            // The offset found in this file replaces the remembered one before the user confirms.
            // The text dialog differs: it offers the stored offset.
            ChartOffset = p.Offset;
            std::vector<std::string> lines = p.Memo;
            lines.push_back("... etc. ...");
            setMemo(d.Memo1, lines);
            d.RadioGroup1->setItemIndex(ChartDataFormat == 1 ? 1 : 0);
            // The list has 16 entries, indexes 0 to 15, so a stored 20 selects "Column 16". The
            // explicit int is needed because the two arguments have different types.
            d.DropDownECGtxt->setCurrentIndex(std::min<int>(ChartColumn, 15));
            d.GainEdit->setValue(ChartGain);
            d.HeaderEdit->setValue(p.Offset);
            // Applies the captions and visibility for the format just set, since setting it from
            // code sends no click.
            d.FormCreate();
            return std::nullopt;
        },
        [](TCHTFileDlgForm& d, const std::string& bytes) -> std::optional<TConversion> {
            // The gain is unchecked where the data format uses none: the old one stays.
            TChartSettings st{d.HeaderEdit->intValue(), d.DropDownECGtxt->currentIndex(),
                              d.GainEdit->entryValid() ? d.GainEdit->value() : ChartGain,
                              d.RadioGroup1->itemIndex() == 1 ? 1 : 0};
            // Passed by pointer so that the conversion can report the column it really read. It
            // starts as the chosen one, which therefore stands if the conversion leaves it alone.
            int used = st.Column;
            const TConversion c = Converting([&] { return ConvertChart(bytes, st, ConversionProgress, &used); });
            // Saved whatever the outcome, to the globals and to the ini; the CSV and text
            // converters return earlier or test the status before writing the ini.
            ChartOffset = st.Offset;
            ChartGain = st.Gain;
            ChartColumn = static_cast<uint8_t>(used);
            ChartDataFormat = static_cast<uint8_t>(st.DataFormat);
            SystemIni.writeInteger("Chart Format", "offset", ChartOffset);
            SystemIni.writeInteger("Chart Format", "RRI column", ChartColumn);
            writeGain("Chart Format", ChartGain);
            SystemIni.writeInteger("Chart Format", "ECG format", ChartDataFormat);
            return c;
        });
}

TTXTFileDlgForm::TTXTFileDlgForm(QWidget* parent)
    : TColumnPreviewDlg(parent, QStringLiteral("TXT Files"), QStringLiteral("Select Data Format"),
                        {QStringLiteral("RR Intervals  (ms)"), QStringLiteral("Heart Rate  (bpm)"),
                         QStringLiteral("Running Time (ms)")},
                        32, 0.01, 2, QStringLiteral("Gain :")) {
    setObjectName("TXTFileDlgForm");
    // The stored offset is one byte.
    HeaderEdit->setLimits(0, 255);
    FormCreate();
}

void TTXTFileDlgForm::FormCreate() { RadioGroup1Click(); }

// Item 2, running time, keeps the gain like RR intervals and changes only the caption; heart rate
// is the one format that hides it.
void TTXTFileDlgForm::RadioGroup1Click() {
    const int item = RadioGroup1->itemIndex();
    GainEdit->setVisible(item != 1);
    Label2->setVisible(item != 1);
    Label12->setText(item == 1   ? QStringLiteral("HR is recorded in :")
                     : item == 2 ? QStringLiteral("Time is recorded in :")
                                 : QStringLiteral("RRI's are recorded in :"));
}

TConvertResult NaloziTXTmult(const std::string& source) {
    return RunConverterDialog<TTXTFileDlgForm>(
        source, "TTXTFileDlgForm",
        [&](TTXTFileDlgForm& d, const std::string& bytes) -> std::optional<TNoticeArgs> {
            const TTextPreview p = TextPreview(bytes);
            if (!p.Accepted) return TextNotice();
            d.setWindowTitle(platform::ui::fromShown("Text File - " + platform::sys::pathInText(source)));
            d.RadioGroup1->setVisible(true);
            // Slot 2 of the Text arrays belongs to this dialog, and preview and conversion must
            // use the same slot for the choices to come back next time.
            d.HeaderEdit->setValue(TextOffset[2]);
            d.GainEdit->setValue(TextGain[2]);
            std::vector<std::string> lines = p.Memo;
            lines.push_back("... etc. ...");
            setMemo(d.Memo1, lines);
            // Stored values are held to what the form offers: a format above 2 becomes running
            // time, and a column above 31 the last of the 32 entries.
            d.RadioGroup1->setItemIndex(std::min<int>(TextDataFormat[2], 2));
            d.RadioGroup1Click();
            d.DropDownECGtxt->setCurrentIndex(std::min<int>(TextColumn[2], 31));
            d.DropDownECGtxt->setEnabled(true);
            return std::nullopt;
        },
        [](TTXTFileDlgForm& d, const std::string& bytes) -> std::optional<TConversion> {
            // The edit allows 0 to 255, so the cast to one byte loses nothing. The globals are set
            // before converting and keep the choices even when the conversion is turned down.
            TextOffset[2] = static_cast<uint8_t>(d.HeaderEdit->intValue());
            if (d.GainEdit->entryValid()) TextGain[2] = d.GainEdit->value(); // unchecked where no gain applies
            TextColumn[2] = static_cast<uint8_t>(d.DropDownECGtxt->currentIndex());
            TextDataFormat[2] = static_cast<uint8_t>(std::max(0, d.RadioGroup1->itemIndex()));
            const TTextSettings st{TextOffset[2], TextColumn[2], TextGain[2], TextDataFormat[2]};
            int used = st.Column;
            const TConversion c = Converting([&] { return ConvertText(bytes, st, ConversionProgress, &used); });
            // A notice or a return to the dialog ends here, before the reported column and the ini
            // are touched. Other results, whatever their status, are stored below.
            if (c.Status == TConversion::Notice || c.BackToDialog) return c;
            TextColumn[2] = static_cast<uint8_t>(used);
            // Shows the column that was really read, which may differ from the one picked.
            d.DropDownECGtxt->setCurrentIndex(used);
            SystemIni.writeInteger("Text Format", "offset", TextOffset[2]);
            SystemIni.writeInteger("Text Format", "RRI column", TextColumn[2]);
            writeGain("Text Format", TextGain[2]);
            SystemIni.writeInteger("Text Format", "ECG format", TextDataFormat[2]);
            return c;
        });
}

// ---- Registration -------------------------------------------------------------------------------

void RegisterConverters() {
    // Adapts a converter that takes only the source to the registered form, which also receives
    // the format; that second argument is ignored. The function pointer is captured by value
    // because the lambda outlives this call.
    auto on = [](TInputFormat f, TConvertResult (*fn)(const std::string&)) {
        SetConverter(f, [fn](const std::string& source, TInputFormat) { return fn(source); });
    };
    // The numbers 2 to 21 each appear once in this list, so no converter replaces another.
    on(2, NaloziZephyr);
    on(3, NaloziNexfin);
    on(7, NaloziFinometer);
    on(8, NaloziFFramer);
    on(11, NaloziASC);
    on(14, NaloziExcel);
    on(15, NaloziNExpress);
    on(18, NaloziPolar);
    on(19, NaloziCHT);
    on(20, NaloziSuunto);
    on(21, NaloziTXTmult);
    on(4, NaloziBurdick);
    on(5, NaloziReynoldsDAT);
    on(6, NaloziReynolds);
    on(9, NaloziMarquette2);
    on(10, NaloziMarquette);
    on(12, NaloziML2000);
    on(13, NaloziMortara);
    on(16, NaloziBEAZymed);
    on(17, NaloziTXTZymed);
    // A notice names the MS-Excel or Text Files entry only where that entry reads the file so.
    SetEntryTrial(EntryHeartReading);
    // The formats whose files show what they are: chosen under the RRI entry, they are named with
    // the entry that reads them, where its conversion is a record File > Open loads. A head of
    // kRecogniseBytes is a file's start, not all of it.
    for (const TFormatHead& f : FormatHeads())
        SetRecogniser(f.Format, [f](std::string_view head) {
            // A file exactly kRecogniseBytes long counts as not whole, since its head cannot be
            // told from the start of a longer one. The format entry f is captured by copy, so the
            // recogniser does not depend on the loop variable.
            const bool whole = head.size() < kRecogniseBytes;
            // The entry's trial runs only if the head already shows the format; both must agree
            // before the format is named.
            return ShowsFormat(f, head, whole) && EntryLoadsHead(f, head, whole);
        });
    // The Cardiax converter is offered under no format.
    RegisterStartupDialog("TTXTFileDlgForm", [](QWidget* owner) -> QDialog* { return new TTXTFileDlgForm(owner); });
    // The names of the Polar, CSV, Chart and text dialogs are the same strings their converters
    // give RunConverterDialog, so a renamed dialog has to change in both places. The owner becomes
    // the Qt parent, which deletes the dialog with itself.
    RegisterStartupDialog("TPolarSDlgForm", [](QWidget* owner) -> QDialog* { return new TPolarSDlgForm(owner); });
    RegisterStartupDialog("TCHTFileDlgForm", [](QWidget* owner) -> QDialog* { return new TCHTFileDlgForm(owner); });
    RegisterStartupDialog("TCSVFileDlgForm", [](QWidget* owner) -> QDialog* { return new TCSVFileDlgForm(owner); });
    RegisterStartupDialog("TTXTSDlgForm", [](QWidget* owner) -> QDialog* { return new TTXTSDlgForm(owner); });
    RegisterStartupDialog("TBurFileDlgForm", [](QWidget* owner) -> QDialog* { return new TBurFileDlgForm(owner); });
    RegisterStartupDialog("TMorFileDlgForm", [](QWidget* owner) -> QDialog* { return new TMorFileDlgForm(owner); });
    RegisterStartupDialog("TMLFileDlgForm", [](QWidget* owner) -> QDialog* { return new TMLFileDlgForm(owner); });
    RegisterStartupDialog("TRayDlgForm", [](QWidget* owner) -> QDialog* { return new TRayDlgForm(owner); });
    RegisterStartupDialog("TBEAFileDlgForm", [](QWidget* owner) -> QDialog* { return new TBEAFileDlgForm(owner); });
}

} // namespace tavrin
