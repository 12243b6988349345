/*
 * Shows the time-domain statistics of the current selection in three grids and offers them as text
 * export and report. ComputeTimeDomainStats supplies the values, NarisiStat turns them into texts
 * and keeps these in shown_ for FillReport, while the text export is rebuilt from the same inputs.
 * A new NN threshold needs recomputing and redrawing, a new number of decimals just redrawing.
 * With LongTerm at 1, a row of time-frequency buttons replaces part of the usual navigation. The
 * widgets must be built before FormCreate fills them, and StatFormReady holds back threshold
 * clicks until that is done.
 */
#include "analysis/timedomain/Stat.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <QAction>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariant>

#include "analysis/core/RriFile.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "analysis/core/mathpas.h"
#include "analysis/timedomain/StatDlg.h"
#include "analysis/timedomain/StatQR.h"
#include "platform/chart/Chart.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"

namespace tavrin {

namespace rep = platform::report;
using platform::ui::fromAnsi;

namespace {

// Option numbers this file uses more than once (kCommon: common options, kOpt: the active set).
constexpr int kOptStatTextColor = 23;

// A free function because its result goes to the base class constructor, which runs before the
// members of TStatForm exist.
TFrameConfig statConfig() {
    TFrameConfig c;
    c.kind = AnalysisKind::Statistics;
    c.caption = "Statistics";
    c.reportTitle = "STATISTICS";
    c.preferencesPage = 2;
    c.statisticsSegmentTexts = true;
    c.strip = StripStyle::RrAndHr;
    c.previewBusy = &PreviewBusyStatistics;
    return c;
}

// Pixels. kRow sets the row heights in makeGrid and is multiplied out again in fitGrid, so both
// must use the same value.
constexpr int kColumn = 120, kRow = 21;

// Creates a read-only grid with an item in every cell, which lets NarisiStat, fitGrid and cellText
// use item(r, c) without a null check. widths needs at least one entry per column, since it is
// indexed up to columns - 1. Without heads the header row is hidden.
QTableWidget* makeGrid(QWidget* parent, const char* name, int columns, int rows, std::vector<int> widths,
                       const QStringList& heads = {}) {
    auto* t = new QTableWidget(rows, columns, parent);
    t->setObjectName(name);
    if (heads.isEmpty()) {
        t->horizontalHeader()->hide();
    } else {
        // The column heads "RRI" and "HR" above the value columns.
        t->setHorizontalHeaderLabels(heads);
        t->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        t->horizontalHeader()->setHighlightSections(false);
        QFont f = t->horizontalHeader()->font();
        f.setBold(true);
        t->horizontalHeader()->setFont(f);
    }
    t->verticalHeader()->hide();
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setWordWrap(false);
    t->setTextElideMode(Qt::ElideNone);
    // The design widths are stored on the widget so that fitGrid can start from them each time; a
    // column widened for a long text can then shrink again.
    t->setProperty("baseWidths", QVariant::fromValue(QList<int>(widths.begin(), widths.end())));
    for (int c = 0; c < columns; ++c)
        t->setColumnWidth(c, widths[c]);
    for (int r = 0; r < rows; ++r) {
        t->setRowHeight(r, kRow);
        for (int c = 0; c < columns; ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            t->setItem(r, c, item);
        }
    }
    return t;
}

// Columns keep their design width unless a text needs more: no value is ever cut off.
void fitGrid(QTableWidget* t) {
    // Example: with a design width of 120, a text 90 wide needs 106 and the column stays at 120,
    // while one 130 wide makes it 146. The 16 is spare room beside the text. Header texts aren't
    // measured.
    const QList<int> base = t->property("baseWidths").value<QList<int>>();
    const QFontMetrics fm(t->font());
    int w = 0;
    for (int c = 0; c < t->columnCount(); ++c) {
        int need = base.value(c, kColumn);
        for (int r = 0; r < t->rowCount(); ++r)
            need = std::max(need, fm.horizontalAdvance(t->item(r, c)->text()) + 16);
        t->setColumnWidth(c, need);
        w += need;
    }
    // The scroll bars are switched off, so the widget itself must be large enough for the whole
    // table: columns, rows, the header where there is one, and the frame on both sides.
    const int frame = 2 * t->frameWidth();
    const int head = t->horizontalHeader()->isHidden() ? 0 : t->horizontalHeader()->sizeHint().height();
    t->setFixedSize(w + frame, t->rowCount() * kRow + head + frame);
}

QLabel* makeCaptionPanel(QWidget* parent, const char* name, const char* text) {
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Raised);
    l->setAutoFillBackground(true);
    l->setFixedHeight(22);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The time-frequency row, right to left: the button k-th from the right edge.
const char* const kTimeFreqRow[] = {"sbRes",  "sb4gr", "sbLFHF", "sbArea", "sbPower", "sbCon2",
                                    "sbCon1", "sbSur", "sbWF",   "sbStat", "sb27"};
// Presentation numbers of the buttons that choose one.
const std::pair<const char*, int> kPresentations[] = {{"sbWF", 1},   {"sbSur", 2},   {"sbCon1", 3},
                                                      {"sbCon2", 4}, {"sbPower", 5}, {"sbArea", 6},
                                                      {"sbLFHF", 7}, {"sb4gr", 8}};
// Navigation buttons that applyEditionRows hides when LongTerm is 1 and shows otherwise.
const char* const kNavHiddenLongTerm[] = {"sbTD",   "SbStatistics", "sbEBars", "SbTrend", "sbhistogram",
                                          "sbScat", "SbAR",         "sbFFT",   "sbHRVres"};
} // namespace

// The order matters: FormCreate writes to the grids and the threshold controls and switches the
// time-frequency buttons and menu, so both build steps come first.
TStatForm::TStatForm(TMainForm* owner, QWidget* parent) : TAnalysisForm(owner, statConfig(), parent) {
    setObjectName("StatForm");
    buildContent();
    buildTimeFrequencyRow();
    QAction* dp = addAction(menu("Show1"), "DecimalPlaces1", "&Decimal Places");
    connect(dp, &QAction::triggered, this, &TStatForm::DecimalPlaces1Click);
    FormCreate();
}

// Creates the widgets with placeholder contents and connects the threshold controls; the real
// values come from FormCreate. From top to bottom: title with threshold choice, the All Data grid,
// then Segmented Data beside File Info.
void TStatForm::buildContent() {
    QWidget* area = contentArea();
    auto* col = new QVBoxLayout(area);
    col->setContentsMargins(12, 8, 12, 8);
    col->setSpacing(4);

    auto* top = new QHBoxLayout;
    LabelTitle = new QLabel(area);
    LabelTitle->setObjectName("LabelTitle");
    QFont tf = LabelTitle->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.6);
    LabelTitle->setFont(tf);
    top->addWidget(LabelTitle);
    top->addStretch(1);
    RadioGroup1 = new QGroupBox(area);
    RadioGroup1->setObjectName("RadioGroup1");
    auto* rg = new QHBoxLayout(RadioGroup1);
    // The ids 0 to 2 given to the buttons are the values of NNThresholdIndex, with 2 standing for
    // the custom threshold typed into NEdit1.
    radio_ = new QButtonGroup(this);
    const char* texts[] = {"NN50", "NN27", "NN"};
    for (int i = 0; i < 3; ++i) {
        RadioItems[i] = new QRadioButton(QString::fromLatin1(texts[i]), RadioGroup1);
        radio_->addButton(RadioItems[i], i);
        rg->addWidget(RadioItems[i]);
        // Connected to clicked, which setChecked from code doesn't raise, so selectRadio can
        // restore a choice without starting a computation.
        connect(RadioItems[i], &QRadioButton::clicked, this, &TStatForm::RadioGroup1Click);
    }
    NEdit1 = new platform::ui::NumEdit(RadioGroup1);
    NEdit1->setObjectName("NEdit1");
    // Three characters; a minus sign is taken as the absolute value.
    NEdit1->setLimits(-99, 999);
    NEdit1->setDecimals(0);
    NEdit1->setMaxLength(3);
    NEdit1->setFixedWidth(44);
    // Set before textChanged is connected, so this starting value doesn't reach NEdit1Change.
    NEdit1->setValue(100);
    rg->addWidget(NEdit1);
    connect(NEdit1, &QLineEdit::textChanged, this, &TStatForm::NEdit1Change);
    top->addWidget(RadioGroup1);
    col->addLayout(top);

    // All Data.
    auto* all = new QGridLayout;
    all->setSpacing(0);
    Panel1 = makeCaptionPanel(area, "Panel1", "All Data");
    all->addWidget(Panel1, 0, 0, 1, 6);
    SGrid2 = makeGrid(area, "SGrid2", 6, 9, std::vector<int>(6, kColumn), {"", "RRI", "HR", "", "RRI", "HR"});
    all->addWidget(SGrid2, 1, 0, 1, 6);
    auto* allRow = new QHBoxLayout;
    allRow->addStretch(1);
    allRow->addLayout(all);
    allRow->addStretch(1);
    col->addLayout(allRow);
    col->addSpacing(10);

    // Segmented Data beside File Info.
    auto* seg = new QGridLayout;
    seg->setSpacing(0);
    Panel2 = makeCaptionPanel(area, "Panel2", "Segmented Data");
    seg->addWidget(Panel2, 0, 0, 1, 3);
    SGrid1 = makeGrid(area, "SGrid1", 3, 5, std::vector<int>(3, kColumn), {"", "RRI", "HR"});
    seg->addWidget(SGrid1, 1, 0, 1, 3);
    auto* info = new QGridLayout;
    info->setSpacing(0);
    Panel3 = makeCaptionPanel(area, "Panel3", "File Info");
    info->addWidget(Panel3, 0, 0);
    SGrid3 = makeGrid(area, "SGrid3", 2, 5, {120, 240});
    // SGrid3 has no header row but as many rows as SGrid1. Aligned at the bottom, the rows of the
    // two grids stand level.
    info->addWidget(SGrid3, 1, 0, Qt::AlignBottom);
    auto* lower = new QHBoxLayout;
    lower->addStretch(1);
    lower->addLayout(seg);
    lower->addSpacing(24);
    lower->addLayout(info);
    lower->addStretch(1);
    col->addLayout(lower);
    col->addStretch(1);
}

// Builds the button row and the second Analyse menu, which lead to the same handlers. Visibility
// is left to applyEditionRows and position to PlaceButtons. A name used here must also be in
// kTimeFreqRow, or the button is neither placed nor switched.
void TStatForm::buildTimeFrequencyRow() {
    const std::pair<const char*, const char*> row[] = {
        {"sb27", "Tachogram"},      {"sbStat", "Statistics"},          {"sbWF", "Waterfall Graph"},
        {"sbSur", "Surface Graph"}, {"sbCon1", "Contour Graph"},       {"sbCon2", "Fmax Graph"},
        {"sbPower", "Power Graph"}, {"sbArea", "Stacked Power Graph"}, {"sbLFHF", "LF/HF Graph"},
        {"sb4gr", "Group Graph"},   {"sbRes", "Show Results"}};
    // Runs parallel to row, with i counting along in the loop: a button added to one list needs
    // its glyph at the same place in the other.
    const char* glyphs[] = {"TD", "Stat", "WF", "Surf", "Cont", "Fmax", "Pow", "Stck", "LF/HF", "Grp", "Res"};
    int i = 0;
    for (const auto& [name, hint] : row) {
        QToolButton* b = addPanelButton(name, glyphs[i++], hint);
        // Tachogram stays a plain push button. The others are checkable and exclude one another,
        // so the pressed one shows the current view and sbWFClick can read the choice from it.
        if (std::string(name) != "sb27") {
            b->setCheckable(true);
            b->setAutoExclusive(true);
        }
    }
    button("sbStat")->setChecked(true);
    connect(button("sb27"), &QToolButton::clicked, this, &TStatForm::Timedomainplot1Click);
    for (const auto& [name, graph] : kPresentations)
        connect(button(name), &QToolButton::clicked, this, &TStatForm::sbWFClick);
    connect(button("sbRes"), &QToolButton::clicked, this, &TStatForm::sbResClick);

    // The first Analyse menu: the time-frequency presentations.
    QMenu* tf = addTopMenu("AnalyseTF1", "Analyse", menu("Analyse1"));
    connect(addAction(tf, "TFTachogram1", "Tachogram"), &QAction::triggered, this,
            &TStatForm::Timedomainplot1Click);
    const std::pair<const char*, void (TStatForm::*)()> items[] = {
        {"Waterfall", &TStatForm::Waterfall1Click}, {"Surface", &TStatForm::Surface1Click},
        {"Contour", &TStatForm::Contour1Click},     {"Fmax", &TStatForm::Fmax1Click},
        {"Power", &TStatForm::Power1Click},         {"Stacked Power", &TStatForm::StackedPower1Click},
        {"LF/HF", &TStatForm::LFHF1Click},          {"Group", &TStatForm::Group1Click}};
    // Object names for items, matched by position; LaunchCommands below refers to the menu entries
    // by these names.
    const char* names[] = {"Waterfall1", "Surface1",      "Contour1", "Fmax1",
                           "Power1",     "StackedPower1", "LFHF1",    "Group1"};
    int k = 0;
    for (const auto& [caption, handler] : items)
        connect(addAction(tf, names[k++], caption), &QAction::triggered, this, handler);
    // The eight presentation buttons and their eight menu entries go under FFTSequence, and sbRes
    // under FFTResults.
    LaunchCommands(AnalysisKind::FFTSequence, {"sbWF", "sbSur", "sbCon1", "sbCon2", "sbPower", "sbArea", "sbLFHF",
                                               "sb4gr", "Waterfall1", "Surface1", "Contour1", "Fmax1", "Power1",
                                               "StackedPower1", "LFHF1", "Group1"});
    LaunchCommands(AnalysisKind::FFTResults, {"sbRes"});
}

void TStatForm::PlaceButtons() {
    TAnalysisForm::PlaceButtons();
    // Without sb27 the time-frequency row hasn't been built, and there is nothing more to place.
    if (!hasButton("sb27")) return;
    const int w = NavButtonWidth > 0 ? NavButtonWidth : 30;
    const int right = toolPanel()->width();
    // Counts from the right edge. In a panel 600 wide with 30 per button, sbRes (k = 1) lands at
    // 560 and sb27 (k = 11) at 260.
    for (int k = 1; k <= static_cast<int>(std::size(kTimeFreqRow)); ++k)
        button(kTimeFreqRow[k - 1])->move(right - k * w - 10, 2);
}

// Switches between two sets of controls, so that one of the two Analyse menus is visible and the
// other hidden. sbCZF and sbLomb are shown in both cases.
void TStatForm::applyEditionRows() {
    const bool lt = LongTerm == 1;
    for (const char* n : kNavHiddenLongTerm)
        button(n)->setVisible(!lt);
    button("sbCZF")->setVisible(true);
    button("sbLomb")->setVisible(true);
    menu("Analyse1")->menuAction()->setVisible(!lt);
    for (const char* n : kTimeFreqRow)
        button(n)->setVisible(lt);
    menu("AnalyseTF1")->menuAction()->setVisible(lt);
}

// ---- Creation -------------------------------------------------------------------------------------

void TStatForm::FormCreate() {
    // 1.
    StatFormReady = false;
    applyEditionRows();
    LayOutFrame();
    // 2.
    NEdit1->setValue(NNThresholds[2]);
    // This must follow the setValue above: a changed text runs NEdit1Change, which clears the
    // radio buttons and would undo a selection made earlier.
    selectRadio(NNThresholdIndex);
    NEdit1->setEnabled(NNThresholdIndex == 2);
    // 3.
    {
        platform::ui::BusyCursor busy;
        // Statistics that are still current are reused. The busy cursor lasts until the end of
        // this block.
        if (!TimeDomainStatsCurrent()) ComputeTimeDomainStats(ShowsLnHRV | ShowsSegmentValues);
        Opcija();
    }
    // Without statistics of this selection there is nothing true to show.
    created_ = AnalysisDone[adTimeDomainStats];
    // 4.
    LabelTitle->setText(QStringLiteral("SUMMARY STATISTICS"));
    // Needs the statistics from the step above. The ready flag is set after it, so from then on
    // RadioGroup1Click responds to clicks.
    NarisiStat();
    StatFormReady = true;
}

// Runs the base class part first, then recolours this window's widgets from options 20 to 23. Each
// style sheet is replaced as a whole, so repeated calls don't pile up.
void TStatForm::Opcija() {
    TAnalysisForm::Opcija();
    const QString grid = OptionColor(Opt(20)).name();
    const QString panels = OptionColor(Opt(21)).name();
    const QString title = OptionColor(Opt(22)).name();
    const QString text = OptionColor(Opt(kOptStatTextColor)).name();
    LabelTitle->setStyleSheet(QStringLiteral("color: %1;").arg(title));
    for (QTableWidget* g : {SGrid1, SGrid2, SGrid3})
        g->setStyleSheet(QStringLiteral("QTableWidget { background: %1; color: %2; }").arg(grid, text));
    for (QLabel* p : {Panel1, Panel2, Panel3})
        p->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; }").arg(panels, text));
    // Child widgets without a colour of their own, such as the radio buttons, take their text
    // colour from this palette.
    QPalette pal = contentArea()->palette();
    pal.setColor(QPalette::WindowText, OptionColor(Opt(kOptStatTextColor)));
    contentArea()->setPalette(pal);
}

// ---- Grids ----------------------------------------------------------------------------------------

TStatGridInput TStatForm::gridInput() const {
    TStatGridInput in;
    in.stats = &TimeDomainStats;
    in.segmentStatsRun = SegmentStatsCurrent();
    in.segmentStatsValid = SegmentSummaryCurrent();
    in.segmentLength = SegmentLength;
    in.decimalsBasic = DecimalsBasic;
    in.decimalsExtended = DecimalsExtended;
    in.range = {StatFromText, StatToText, StatDurationText};
    in.dataFileName = DataFileName;
    in.fileDate = FileDateText;
    in.fileTime = FileTimeText;
    return in;
}

// Redraws from the existing statistics without computing them. The row names and the three range
// texts must be set before MakeStatGridTexts runs, because gridInput reads the stored texts and
// the row names carry the current NN threshold.
void TStatForm::NarisiStat() {
    SetNNRowNames(StatRowNames, static_cast<int>(NNThreshold()));
    const TStatRange range = MakeStatRange(SelStart, SelEnd, AnalysedEnd, RecordingStartTime, TimeAxisHMS);
    StatDurationText = range.duration;
    StatFromText = range.from;
    StatToText = range.to;
    shown_ = MakeStatGridTexts(gridInput(), StatRowNames);
    const TStatGridTexts& g = shown_;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 6; ++c)
            SGrid2->item(r, c)->setText(fromAnsi(g.allData[r][c]));
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 3; ++c)
            SGrid1->item(r, c)->setText(fromAnsi(g.segmented[r][c]));
        for (int c = 0; c < 2; ++c)
            SGrid3->item(r, c)->setText(platform::ui::fromShown(g.fileInfo[r][c]));
    }
    // Comes last because the column widths depend on the texts just written.
    for (QTableWidget* t : {SGrid1, SGrid2, SGrid3})
        fitGrid(t);
}

// row and column must lie inside the grid; outside it item() returns null.
QString TStatForm::cellText(QTableWidget* grid, int row, int column) const {
    return grid->item(row, column)->text();
}

// ---- NN threshold ---------------------------------------------------------------------------------

int TStatForm::RadioIndex() const {
    return radio_->checkedId();
}

void TStatForm::selectRadio(int index) {
    if (index >= 0 && index <= 2) RadioItems[index]->setChecked(true);
}

// Applies the chosen threshold, recomputes and redraws. Clicks before FormCreate has finished are
// ignored, as is a call with nothing chosen.
void TStatForm::RadioGroup1Click() {
    if (!StatFormReady) return;
    const int index = RadioIndex();
    if (index < 0) return;
    // The custom threshold must be a whole number; one that is not is refused and nothing recomputed.
    if (index == 2 && !NEdit1->checkEntry()) return;
    NNThresholdIndex = index;
    NEdit1->setEnabled(index == 2);
    // A valid entry is stored even when one of the fixed thresholds is chosen, so the custom value
    // is kept for later. An entry of -50 is stored as 50.
    if (NEdit1->entryValid()) NNThresholds[2] = static_cast<uint16_t>(std::abs(NEdit1->intValue()));
    {
        platform::ui::BusyCursor busy;
        ComputeTimeDomainStats(ShowsLnHRV | ShowsSegmentValues);
    }
    NarisiStat();
}

// Editing the number clears the choice instead of computing at every keystroke. An exclusive group
// doesn't let its checked button be unchecked, so exclusivity is lifted for the loop and restored
// afterwards.
void TStatForm::NEdit1Change() {
    // Deselecting raises no click: the new value counts once an item is chosen.
    radio_->setExclusive(false);
    for (QRadioButton* b : RadioItems)
        if (b) b->setChecked(false);
    radio_->setExclusive(true);
}

// ---- Decimal places -------------------------------------------------------------------------------

void TStatForm::DecimalPlaces1Click() {
    // Uses the existing dialog if there is one; otherwise local owns a temporary one, which is
    // destroyed on return.
    TStatDlgForm* dlg = StatDlgForm();
    std::unique_ptr<TStatDlgForm> local;
    if (!dlg) {
        local = std::make_unique<TStatDlgForm>(this);
        dlg = local.get();
    }
    dlg->stdec1Edit->setValue(DecimalsBasic);
    dlg->stdec2Edit->setValue(DecimalsExtended);
    const int result = platform::ui::execDialog(*dlg);
    // Result 2 leaves the settings alone. For other results both entries must be valid, so one bad
    // entry keeps both old values.
    if (result != 2 && dlg->stdec1Edit->entryValid() && dlg->stdec2Edit->entryValid()) {
        DecimalsBasic = dlg->stdec1Edit->intValue();
        DecimalsExtended = dlg->stdec2Edit->intValue();
    }
    // Decimals affect the texts alone, so redrawing is enough and the statistics aren't computed
    // again.
    NarisiStat();
}

// ---- Export ---------------------------------------------------------------------------------------

void TStatForm::FileSaveAsItemClick() {
    // One filter means one kind of file, so the lambda ignores the type it is given. The lines use
    // the current inputs and row names rather than shown_.
    ExportText({"Statistics files (*.txt)"}, 1, [&](int) {
        return CrLfLines(MakeStatExportLines(gridInput(), StatRowNames));
    });
}

// ---- Report ---------------------------------------------------------------------------------------

rep::Report TStatForm::CreateReportLayout(rep::PaperSize paper) {
    // Any paper other than A4 gets the TStatQRLForm layout.
    return paper == rep::PaperSize::A4 ? TStatQRForm::Create() : TStatQRLForm::Create();
}

// Copies the texts last drawn by NarisiStat, so the report matches the grids. Report elements that
// aren't found are skipped.
void TStatForm::FillReport(rep::Report& r) {
    if (auto* strip = r.tryFind<rep::Chart>("QRChart1"))
        if (platform::chart::Chart* copy = ReportChartCopy(*strip))
            copy->setBackgroundColor(OptionColor(Opt(2)));
    int memo = 1;
    auto columns = [&](const auto& rows) {
        // Each memo takes one column, top to bottom, and the counter runs on across the three
        // tables. Six, three and two columns fill QRMemo1 to 6, 7 to 9 and 10 to 11.
        for (std::size_t c = 0; c < rows.front().size(); ++c) {
            std::vector<std::string> lines;
            for (const auto& row : rows) lines.push_back(row[c]);
            // memo++ is evaluated even when the memo isn't found, so a gap in the layout doesn't
            // shift the later columns.
            if (auto* m = r.tryFind<rep::Memo>("QRMemo" + std::to_string(memo++))) m->lines = std::move(lines);
        }
    };
    columns(shown_.allData);
    columns(shown_.segmented);
    columns(shown_.fileInfo);
}

// ---- Navigation -----------------------------------------------------------------------------------

void TStatForm::LeavingToTachogram() {
    FFTSeqGraph = 0;
}

// Takes the presentation from the checked button, not from the sender, so the menu commands can
// share it through pressAndOpen. With sbCon1 checked, graph becomes 3.
void TStatForm::sbWFClick() {
    int graph = 0;
    for (const auto& [name, g] : kPresentations)
        if (button(name)->isChecked()) graph = g;
    if (graph == 0) return;
    // If the view doesn't open, this window stays, so the row goes back to showing Statistics as
    // pressed.
    if (!OpenTimeFrequency(graph)) button("sbStat")->setChecked(true);
}

// setChecked raises no clicked signal, so the handler is called directly. Checking the button
// first is what tells it which graph to open.
void TStatForm::pressAndOpen(const QString& name) {
    button(name)->setChecked(true);
    sbWFClick();
}

void TStatForm::Waterfall1Click() {
    pressAndOpen("sbWF");
}
void TStatForm::Surface1Click() {
    pressAndOpen("sbSur");
}
void TStatForm::Contour1Click() {
    pressAndOpen("sbCon1");
}
void TStatForm::Fmax1Click() {
    pressAndOpen("sbCon2");
}
void TStatForm::Power1Click() {
    pressAndOpen("sbPower");
}
void TStatForm::StackedPower1Click() {
    pressAndOpen("sbArea");
}
void TStatForm::LFHF1Click() {
    pressAndOpen("sbLFHF");
}
void TStatForm::Group1Click() {
    pressAndOpen("sb4gr");
}

// The click has already checked sbRes, so a failed navigation has to press sbStat again.
void TStatForm::sbResClick() {
    // "Show Results" opens the results table.
    if (!Navigate([](TMainForm& m) { return m.sbResClick(); })) button("sbStat")->setChecked(true);
}

} // namespace tavrin
