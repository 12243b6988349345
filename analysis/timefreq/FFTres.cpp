/*
 * Builds the results window, computes its figures once and turns them into a table that can be
 * saved or copied. Construction creates the buttons, menus, check boxes and grids, then FormCreate
 * loads the options, runs the segment statistics and spectra and fills the settings grid. From
 * then on a click on a check box or on RR/HR ends in p0Click, which stores the choices and
 * rebuilds table_ from the kept results without computing spectra again. Export works from table_
 * and the settings grid. The link buttons lead to the other time-frequency windows, passing a
 * presentation number derived from which button is down.
 */
#include "analysis/timefreq/FFTres.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/core/Services.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "analysis/core/mathpas.h"
#include "analysis/timefreq/FFTSeqCalc.h"
#include "analysis/timefreq/PodatkiTabele.h"
#include "platform/report/PrintEngine.h"
#include "platform/sys/Sys.h"
#include "platform/ui/TextGrid.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Named.h"

namespace tavrin {

namespace {

// Option numbers this file uses more than once (kCommon: common options, kOpt: the active set).
constexpr int kCommonFFTResLabels = 240;
// Holds the file format as 1 to 4, in the order of the filters in SbSaveAsClick: 1 and 2 are text,
// 3 and 4 are CSV, and the even ones add the file information and settings.
constexpr int kCommonFFTResExportType = 255;

// Least widths of the settings grid's label and value columns.
const std::vector<int> kSettingsWidths = {110, 153, 110, 153, 110, 153};

// The address of PreviewBusyAR is handed over, not its value, so the frame sees the same flag that
// guards sbPreviewClick.
TFrameConfig resultsConfig() {
    TFrameConfig c;
    c.kind = AnalysisKind::FFTResults;
    c.caption = "Results";
    c.reportTitle = "";
    c.previewBusy = &PreviewBusyAR;
    c.exitCaption = "Exit";
    return c;
}

using Link = TimeFreqLink;
const auto& kLinks = kTimeFreqLinks;
constexpr int kLinkWidth = kTimeFreqLinkWidth;
// Presentation buttons in the order they are examined (the last one down wins).
const char* const kPresentations[] = {"sbWF", "sbSur", "sbCon1", "sbCon2", "sbPower", "sbArea", "sbLFHF", "sb4gr", "sbPC"};

// Form captions of the column boxes that do not change with the quantity.
const char* const kCaptions[kResultsColumns + 1] = {
    "",
    "Mean RRI (ms)", "Mean dRRI (ms)", "95% Conf.I. (bmp)", "99% Conf.I. (bmp)", "Std. Dev. (bmp)", "Std. Error (ms)",
    "RMSSD (bmp)", "pNNxx (%)", "SD1 (ms)", "SD2 (ms)", "SD1 (n.u.)", "SD2 (n.u.)", "SD1/SD2", "CSI", "CVI",
    "ULF max. Freq (Hz)", "ULF Power (ms*ms)", "ULF Power (n.u.)", "ULF Power (%)",
    "VLF max. Freq (Hz)", "VLF Power (ms*ms)", "VLF Power (n.u.)", "VLF Power (%)",
    "LF max. Freq (Hz)", "LF Power (ms*ms)", "LF Power (n.u.)", "LF Power (%)",
    "HF max. Freq (Hz)", "HF Power (ms*ms)", "HF Power (n.u.)", "HF Power (%)",
    "VHF max. Freq (Hz)", "VHF Power (ms*ms)", "VHF Power (n.u.)", "VHF Power (%)",
    "Total Power (ms*ms)", "Total Power (n.u.)", "LF/HF", "LF/(LF+HF)", "HF/(LF+HF)", "CCVLF", "CCVHF"};

// The tint of the two header rows tells whether the column labels will be exported: this one when
// ct0 is ticked, the grey one otherwise.
const QColor kHeaderChecked(222, 222, 190); // $BEDEDE
const QColor kHeaderPlain(218, 218, 218);   // $DADADA

} // namespace

// The order matters: buildMenus and buildContent only create controls, while FormCreate looks up
// buttons, actions, boxes and both grids by name or pointer and so has to come last.
TFFTresForm::TFFTresForm(TMainForm* owner, QWidget* parent) : TAnalysisForm(owner, resultsConfig(), parent) {
    setObjectName("FFTresForm");
    buildTools();
    buildMenus();
    buildContent();
    FormCreate();
}

// Callers use the result without testing it, so a name passed here must be one that buildContent
// has put into boxes_.
QCheckBox* TFFTresForm::box(const QString& name) const { return platform::ui::findNamed(boxes_, name); }

// ---- Building ---------------------------------------------------------------------------------------

void TFFTresForm::buildTools() {
    QToolButton* copy = addPanelButton("sbCopy", "Copy", "Copy");
    copy->move(4 + 5 * 32, 2);
    connect(copy, &QToolButton::clicked, this, &TFFTresForm::sbCopyClick);
    // A signal runs all its connected slots, so whatever the frame connected to this button is
    // removed first; otherwise one click could print twice. The same holds for the preview button
    // and for the two menu items in buildMenus.
    disconnect(button("sbPrint"), &QToolButton::clicked, this, nullptr);
    connect(button("sbPrint"), &QToolButton::clicked, this, &TFFTresForm::SbPrintClick);
    disconnect(button("SbPreview"), &QToolButton::clicked, this, nullptr);
    connect(button("SbPreview"), &QToolButton::clicked, this, &TFFTresForm::sbPreviewClick);

    // The group is exclusive by default, so pressing one button releases the other. That is why
    // sbRRClick can serve both and look at sbRR alone.
    auto* mode = new QButtonGroup(this);
    for (auto [name, text, hint] : {std::tuple{"sbRR", "RR", "RR Intervals"}, {"sbHR", "HR", "Heart Rate"}}) {
        QToolButton* b = addPanelButton(name, text, hint);
        b->setCheckable(true);
        mode->addButton(b);
        connect(b, &QToolButton::clicked, this, &TFFTresForm::sbRRClick);
    }

    // The link buttons live in a container of their own, so the row is placed by PlaceButtons and
    // shown or hidden by FormCreate as one piece. Button positions are relative to it.
    speedLT_ = new QWidget(toolPanel());
    speedLT_->setObjectName("SpeedLT");
    speedLT_->resize(int(std::size(kLinks)) * kLinkWidth, 32);
    int x = 0;
    for (const Link& l : kLinks) {
        QToolButton* b = addPanelButton(l.name, QString::fromLatin1(l.glyph), l.hint);
        b->setParent(speedLT_);
        b->move(x, 1);
        b->setCheckable(true);
        x += kLinkWidth;
        // The lambda below keeps its own copy of the name, because it runs long after this loop
        // has ended.
        const QString name = l.name;
        // A click toggles a checkable button. The sbRes branch therefore sets it down again, and
        // pressPresentation sets the state of the whole row anew instead of relying on the toggle.
        if (name == "sb27")
            connect(b, &QToolButton::clicked, this, &TFFTresForm::sb27Click);
        else if (name == "sbStat")
            connect(b, &QToolButton::clicked, this, &TFFTresForm::sbStatClick);
        else if (name == "sbRes")
            connect(b, &QToolButton::clicked, this, [b] { b->setChecked(true); }); // the window itself
        else
            connect(b, &QToolButton::clicked, this, [this, name] { pressPresentation(name); });
    }
}

void TFFTresForm::buildMenus() {
    QMenu* file = menu("File1");
    action("Close1")->setVisible(false);
    QAction* copy = addAction(file, "Copy1", "Copy", QKeySequence(Qt::CTRL | Qt::Key_C));
    // The new action was appended to the end of the menu; inserting it again moves it to just
    // before Print1. Printer Setup is moved before Exit1 in the same way.
    file->insertAction(action("Print1"), copy);
    connect(copy, &QAction::triggered, this, &TFFTresForm::sbCopyClick);
    disconnect(action("Print1"), &QAction::triggered, this, nullptr);
    connect(action("Print1"), &QAction::triggered, this, &TFFTresForm::SbPrintClick);
    disconnect(action("PrintPreview1"), &QAction::triggered, this, nullptr);
    connect(action("PrintPreview1"), &QAction::triggered, this, &TFFTresForm::sbPreviewClick);
    QAction* setup = addAction(file, "PrinterSetup1", "Printer Setup");
    file->insertAction(action("Exit1"), setup);
    setup->setVisible(false);
    connect(setup, &QAction::triggered, this, &TFFTresForm::PrinterSetup1Click);
    auto* formats = new QMenu("Default Output File Format", file);
    formats->setObjectName("DefaultOutputFileFormat1");
    file->insertMenu(action("Exit1"), formats);
    QAction* txt = addAction(formats, "extTableTXT1", "Text Files (*.TXT)");
    QAction* csv = addAction(formats, "ExcelTableCSV1", "Excel Files (*.CSV)");
    // The two items form no exclusive group. Each click toggles its own mark, and setFormatChecks
    // then sets both from the stored option.
    txt->setCheckable(true);
    csv->setCheckable(true);
    connect(txt, &QAction::triggered, this, &TFFTresForm::extTableTXT1Click);
    connect(csv, &QAction::triggered, this, &TFFTresForm::ExcelTableCSV1Click);
    file->insertSeparator(action("Exit1"));

    // Only this window's Analyse menu: the time-frequency links.
    for (const char* m : {"Show1", "Analyse1", "Options1"}) menu(m)->menuAction()->setVisible(false);
    QMenu* tf = addTopMenu("AnalyseTF1", "Analyse", menu("Help1"));
    connect(addAction(tf, "Tachogram2", "Tachogram"), &QAction::triggered, this, &TFFTresForm::sb27Click);
    connect(addAction(tf, "SegStat1", "Segmented Statistics"), &QAction::triggered, this, &TFFTresForm::sbStatClick);
    connect(addAction(tf, "PoincareAnalysis1", "Poincare Analysis"), &QAction::triggered, this,
            [this] { pressPresentation("sbPC"); });
    tf->addSeparator();
    // Each pair joins a menu item to the tool button it stands for, and captions runs parallel to
    // this list, so an entry added to one needs its counterpart in the other. Going through
    // pressPresentation leaves the button down just as a click on it would.
    const std::pair<const char*, const char*> items[] = {
        {"Waterfall1", "sbWF"}, {"Surface1", "sbSur"},        {"Contour1", "sbCon1"}, {"Fmax1", "sbCon2"},
        {"Poer1", "sbPower"},   {"StackedPower1", "sbArea"}, {"LFHF1", "sbLFHF"}};
    const char* captions[] = {"Waterfall", "Surface", "Contour", "F SDmax.", "Power", "Stacked Power", "LF/HF"};
    for (std::size_t i = 0; i < std::size(items); ++i)
        connect(addAction(tf, items[i].first, captions[i]), &QAction::triggered, this,
                [this, n = QString(items[i].second)] { pressPresentation(n); });
    tf->addSeparator();
    connect(addAction(tf, "Group1", "Grouped Graphs"), &QAction::triggered, this, [this] { pressPresentation("sb4gr"); });
    QAction* own = addAction(tf, "Results1", "Results");
    own->setCheckable(true);
    own->setChecked(true);
    // The presentations are listed twice, by tool button and by menu item, since both start the
    // same analysis.
    LaunchCommands(AnalysisKind::FFTSequence,
                   {"sbPC", "sbWF", "sbSur", "sbCon1", "sbCon2", "sbPower", "sbArea", "sbLFHF", "sb4gr",
                    "PoincareAnalysis1", "Waterfall1", "Surface1", "Contour1", "Fmax1", "Poer1", "StackedPower1",
                    "LFHF1", "Group1"});
    LaunchCommands(AnalysisKind::SegmentedStatistics, {"sbStat", "SegStat1"});
}

void TFFTresForm::buildContent() {
    auto* col = new QVBoxLayout(contentArea());
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);

    auto* group = new QGroupBox("Select Results for Save/Copy/Print", contentArea());
    group->setObjectName("GroupBox1");
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(0);
    grid->addWidget(new QLabel("TIME DOMAIN", group), 0, 0, 1, 2);
    grid->addWidget(new QLabel("FREQUENCY DOMAIN", group), 0, 2, 1, 6);
    // The box is entered in boxes_ for lookup by name. It is connected to clicked, not toggled, so
    // the setChecked calls in Opcija do not rebuild the table once per box; only the user's clicks
    // do.
    auto addBox = [&](const char* name, int column, int row, int gridCol) {
        auto* c = new QCheckBox(kCaptions[column], group);
        c->setObjectName(name);
        boxes_[name] = c;
        grid->addWidget(c, row, gridCol);
        connect(c, &QCheckBox::clicked, this, &TFFTresForm::p0Click);
        return c;
    };
    const auto& all = ResultsBoxes();
    // Entry k - 1 of the list is taken as table column k. The fifteen time-domain boxes fill two
    // grid columns of eight rows: k = 8 gives row 8 of column 0, and k = 9 gives row 1 of column
    // 1.
    for (int k = 1; k <= 15; ++k) addBox(all[static_cast<std::size_t>(k - 1)].name, k, 1 + (k - 1) % 8, (k - 1) / 8);
    // Object names of the band labels in band order, from ULF to VHF, so the label of band 0 is
    // Label7.
    const int bandLabelNames[5] = {7, 3, 4, 5, 6};
    for (int b = 0; b < 5; ++b) {
        auto* l = new QLabel(group);
        l->setObjectName(QString("Label%1").arg(bandLabelNames[b]));
        bandLabels_[static_cast<std::size_t>(b)] = l;
        grid->addWidget(l, 1, 2 + b);
        for (int i = 0; i < 4; ++i) {
            // Four columns per band, starting at 16: peak frequency, power, normalized power and
            // percentage. For LF, b = 2, and i = 1 gives 16 + 8 + 1 = 25, which is "LF Power
            // (ms*ms)" in kCaptions.
            const int k = 16 + 4 * b + i;
            addBox(all[static_cast<std::size_t>(k - 1)].name, k, 2 + i, 2 + b);
        }
    }
    // The last seven columns take rows 1 to 7, which leaves row 8 free for ct0 and its note.
    for (int k = 36; k <= 42; ++k) addBox(all[static_cast<std::size_t>(k - 1)].name, k, 1 + (k - 36), 7);
    box("t34")->setToolTip("Coefficient of Component Variance for LF");
    box("t35")->setToolTip("Coefficient of Component Variance for HF");
    box("p6")->setToolTip("Cardiac Sympathetic Index");
    box("p7")->setToolTip("Cardiac Vagal Index");
    // This box selects no table column and has an option of its own, so Opcija and p0Click treat
    // it apart from the loop over ResultsBoxes.
    auto* ct0 = new QCheckBox(group);
    ct0->setObjectName("ct0");
    boxes_["ct0"] = ct0;
    connect(ct0, &QCheckBox::clicked, this, &TFFTresForm::p0Click);
    // The note and its box under the last column, where they take no width of their own.
    auto* labels = new QHBoxLayout;
    labels->setContentsMargins(0, 0, 0, 0);
    labels->addWidget(ct0);
    labels->addWidget(new QLabel("Add column labels\nin the exported table", group));
    labels->addStretch(1);
    grid->addLayout(labels, 8, 7);
    col->addWidget(group);

    SGrid2 = new platform::ui::TextGrid(contentArea());
    SGrid2->setObjectName("SGrid2");
    SGrid2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SGrid2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SGrid2->setCells(6, 8, std::vector<std::string>(48));
    // Rows of 16 pixels and columns of 110 and 153, or more where the font needs it.
    const int rowHeight = SGrid2->fitRowHeight(16);
    // Both scroll bars are off, so all eight rows must fit. With rows of 16 pixels and a frame of
    // 1 the sum is 128 + 2 + 4 = 134, and the minimum of 140 applies; taller rows make the grid
    // grow.
    SGrid2->setFixedHeight(std::max(140, 8 * rowHeight + 2 * SGrid2->frameWidth() + 4));
    SGrid2->fitColumns(kSettingsWidths);
    col->addWidget(SGrid2);

    SGrid1 = new platform::ui::TextGrid(contentArea());
    SGrid1->setObjectName("SGrid1");
    // Headings centred, the time and the values right-aligned.
    SGrid1->setAlignment([](int, int row) { return row < 2 ? Qt::AlignHCenter : Qt::AlignRight; });
    // The time column stays in view as the table scrolls sideways, the two header rows as it
    // scrolls down.
    SGrid1->setFixedCols(1);
    col->addWidget(SGrid1, 1);
}

void TFFTresForm::PlaceButtons() {
    TAnalysisForm::PlaceButtons();
    // The frame's layout can be asked for before buildTools has created the row; there is nothing
    // to place then.
    if (!speedLT_) return;
    const QToolButton* rr = button("sbRR");
    const int w = rr->width();
    // RR and HR stand directly left of the link row, which starts 97 pixels before NavButtonsLeft.
    // With buttons 30 wide, RR starts 157 and HR 127 pixels before it.
    button("sbRR")->move(NavButtonsLeft - 2 * w - 97, 2);
    button("sbHR")->move(NavButtonsLeft - w - 97, 2);
    speedLT_->move(NavButtonsLeft - 97, 1);
}

// ---- Creation -----------------------------------------------------------------------------------------

void TFFTresForm::FormCreate() {
    setWindowTitle("Results");
    // While this is false p0Click returns at once, so the sbRRClick call below sets only the mode
    // and the captions and does not build a table from data that is not there yet.
    FFTResReady = false;
    // The link row and the ordinary analysis buttons exclude each other: the first is shown for
    // long-term recordings, the others for the rest.
    const bool lt = LongTerm == 1;
    speedLT_->setVisible(lt);
    // The long-term edition leads on through the time-frequency row only.
    for (const char* n : {"sbTD", "SbStatistics", "sbEBars", "SbTrend", "sbhistogram", "sbScat", "sbCZF", "sbLomb",
                          "SbAR", "sbFFT", "sbHRVres"})
        if (hasButton(n)) button(n)->setVisible(!lt);
    button("sbRes")->setChecked(true);
    setFormatChecks();
    platform::ui::BusyCursor busy;
    button("sbRR")->setChecked(RriHrMode == 1);
    button("sbHR")->setChecked(RriHrMode == 2);
    // Setting a button's state from code does not emit clicked, so the slot is called directly. It
    // also normalizes the mode: anything but RR becomes 2.
    sbRRClick();
    // A refused selection (an interval of 0 ms or less) has no values of its own to tabulate, and
    // its spectra would come from the same broken series: the reason has been shown, nothing opens.
    if (!ComputeTimeDomainStats(ShowsSegmentIndices | ShowsSegmentValues)) return;
    // Kept once the statistics have succeeded, because fillSettings and p0Click describe the table
    // by these values even if the program-wide ones change later.
    segLength_ = SegmentLength;
    segStep_ = SegmentStep;
    // Opcija loads the spectrum settings that SeqFFT passes on, and SeqFFT sets the segment count
    // that fillSettings shows, so these three calls cannot change places.
    Opcija();
    SeqFFT();
    fillSettings();
    LayOutFrame();
    // Has to be set before the closing p0Click, which would otherwise return without building the
    // first table.
    FFTResReady = true;
    // Reached only when the statistics were accepted; after the early return above it stays false,
    // and Created() reports that.
    created_ = true;
    p0Click();
}

void TFFTresForm::Opcija() {
    TAnalysisForm::Opcija();
    FFTResSmoothing = CommonOptions[168] == 1;
    FFTResSmoothIndex = CommonOptions[169];
    FFTResSpectrumType = static_cast<uint8_t>(CommonOptions[14]);
    // The option is stored as a whole number of 1/100000 Hz: 4000 gives 0.04 Hz.
    FFTResNuLowLimit = CommonOptions[71] / 100000.0;
    FFTResWindow = static_cast<uint8_t>(CommonOptions[15]);
    for (const TResultsBox& b : ResultsBoxes()) {
        QCheckBox* c = box(b.name);
        // A negative band marks a column that belongs to no frequency band and is always
        // available. Columns of a disabled band are unticked and greyed, whatever their option
        // says.
        const int band = ColumnBand(b.column);
        const bool bandOn = band < 0 || FrequencyBands.Enabled[static_cast<std::size_t>(band)];
        c->setChecked(CommonOptions[b.option] == 1 && bandOn);
        c->setEnabled(bandOn);
    }
    box("ct0")->setChecked(CommonOptions[kCommonFFTResLabels] == 1);
}

void TFFTresForm::SeqFFT() {
    TSegmentSpectrumSettings s;
    s.spectrumKind = FFTResSpectrumType;
    s.windowPosition = FFTResWindow;
    s.smoothing = FFTResSmoothing;
    s.smoothIndex = FFTResSmoothIndex;
    s.nuLowLimit = FFTResNuLowLimit;
    // The table reads only band powers, peak frequencies, totals and the flags for normalized
    // units, so the grids are not requested.
    s.wantGrids = false;
    const TSegmentRun run = RunSegmentSpectra(s);
    // The form keeps its own copy here, since the program-wide spectra are overwritten when
    // another window computes a different segmentation.
    spectra_ = SegmentSpectra;
    segCount_ = FFTSegmentCount;
    FFTResFirstSegment = run.FirstSegment;
    // An error is reported but does not stop FormCreate: the window still opens, with the segment
    // count the run left behind.
    if (!run.Error.empty()) platform::ui::error(run.Error);
}

// Reads the cells back from the widget, so saved and printed settings include the three figures
// that sbRRClick replaces on a change between RR and HR. The result is indexed by column first,
// then row.
TSettingsGrid TFFTresForm::settingsGrid() const {
    TSettingsGrid g;
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 8; ++r) g[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = SGrid2->cell(c, r);
    return g;
}

void TFFTresForm::fillSettings() {
    const TTableData d = PodatkiTabele(
        CurrentTableDataInput(segCount_, segLength_, segStep_, FFTResSpectrumType, FFTResWindow,
                              FFTResSmoothing, FFTResSmoothIndex));
    // The grid takes its cells row by row, six to a row, as three pairs of label and value. Block
    // b = 1 in row r = 2 puts its label at 2 * 6 + 2 = 14 and its value at 15.
    std::vector<std::string> cells(48);
    for (int b = 0; b < 3; ++b)
        for (int r = 0; r < 8; ++r) {
            cells[static_cast<std::size_t>(r * 6 + 2 * b)] = d.labels[static_cast<std::size_t>(b)][static_cast<std::size_t>(r)];
            cells[static_cast<std::size_t>(r * 6 + 2 * b + 1)] = d.values[static_cast<std::size_t>(b)][static_cast<std::size_t>(r)];
        }
    SGrid2->setCells(6, 8, std::move(cells));
    SGrid2->fitColumns(kSettingsWidths);
    for (int b = 0; b < 5; ++b) bandLabels_[static_cast<std::size_t>(b)]->setText(QString::fromStdString(BandCaption(FrequencyBands, b)));
}

// ---- RR / HR and the table ------------------------------------------------------------------------------

void TFFTresForm::sbRRClick() {
    // The mode is program-wide and also serves as the index into the statistic pairs and
    // SeriesUnits below, so it has to stay 1 or 2.
    RriHrMode = button("sbRR")->isChecked() ? 1 : 2;
    const bool rr = RriHrMode == 1;
    const char* rrCaptions[] = {"Mean RRI (ms)", "Mean dRRI (ms)", "95% Conf. I. (ms)", "99% Conf. I. (ms)",
                                "Std. Dev (ms)", "Std. Error (ms)", "RMSSD (ms)"};
    const char* hrCaptions[] = {"Mean HR (bpm)", "Mean dHR (bpm)", "95% Conf. I. (bpm)", "99% Conf. I. (bpm)",
                                "Std. Dev (bpm)", "Std. Error (bpm)", "RMSSD (bpm)"};
    for (int i = 0; i < 7; ++i) box(QString("t%1").arg(i + 1))->setText(rr ? rrCaptions[i] : hrCaptions[i]);
    // The caption carries the threshold selected at the moment: with 50 it reads "pNN50 (%)".
    box("t8")->setText(QString("pNN%1 (%)").arg(NNThresholds[static_cast<std::size_t>(NNThresholdIndex)]));
    if (FFTResReady) {
        // SDANN, SDNN Index and SDASD of the quantity now shown, with three decimals.
        const TStatPair* pairs[3] = {&TimeDomainStats.StatSDANN, &TimeDomainStats.StatSDNNIndex, &TimeDomainStats.StatSDASD};
        // The summary statistics are program-wide and may by now belong to another segmentation.
        // In that case NaN is passed on instead of figures that do not match this table. The cells
        // written are the values of the middle pair, rows 0 to 2.
        const bool ofTable = SegmentStatsFor(segLength_, segStep_);
        for (int r = 0; r < 3; ++r)
            SGrid2->setCell(
                3, r,
                SummaryText(ofTable ? (*pairs[r])[RriHrMode] : std::nan(""), 3, SeriesUnits[RriHrMode]));
    }
    p0Click();
}

// Gathers the ticked columns, the mode, the segmentation and the kept spectra into one input,
// builds the table and shows it. The column choice is written to the common options on the way,
// which is where Opcija reads it from.
void TFFTresForm::p0Click() {
    if (!FFTResReady) return;
    platform::ui::BusyCursor busy;
    TResultsTableInput in;
    for (const TResultsBox& b : ResultsBoxes()) {
        const int band = ColumnBand(b.column);
        const bool bandOn = band < 0 || FrequencyBands.Enabled[static_cast<std::size_t>(band)];
        // The band is tested again here, so a column of a disabled band is off in the table and in
        // its option even if its box were ticked.
        const bool on = bandOn && box(b.name)->isChecked();
        FFTResColumns[static_cast<std::size_t>(b.column)] = on;
        CommonOptions[b.option] = on ? 1 : 0;
    }
    const bool labels = box("ct0")->isChecked();
    CommonOptions[kCommonFFTResLabels] = labels ? 1 : 0;
    in.columns = FFTResColumns;
    in.mode = RriHrMode;
    in.nnThreshold = NNThresholds[static_cast<std::size_t>(NNThresholdIndex)];
    in.firstSegment = FFTResFirstSegment;
    in.count = segCount_;
    in.segmentLength = segLength_;
    in.segmentStep = segStep_;
    in.timeAxisHMS = TimeAxisHMS;
    in.recordingStartTime = RecordingStartTime;
    // Segment values that were not computed are shown as not defined, never as the zeros they were
    // cleared to.
    in.seg = SegmentStatsFor(segLength_, segStep_) ? &SegmentStats : nullptr;
    // Segments are numbered on the whole grid, not from the selection, so the arrays must reach
    // past the last one: first segment 3 and count 5 need 8 slots, 0 to 7. This comes before the
    // arrays are handed to the input.
    spectra_.EnsureSlots(FFTResFirstSegment + segCount_);
    const TSegmentSpectra& sp = spectra_;
    for (int b = 0; b < 5; ++b) {
        in.bands.power[static_cast<std::size_t>(b)] = sp.BandPower[static_cast<std::size_t>(b)];
        in.bands.powerNU[static_cast<std::size_t>(b)] = sp.BandPowerNU[static_cast<std::size_t>(b)];
        in.bands.peak[static_cast<std::size_t>(b)] = sp.BandPeakFreq[static_cast<std::size_t>(b)];
    }
    in.bands.totalPower = sp.TotalPower;
    in.bands.totalPowerNU = sp.TotalPowerNU;
    in.bands.nuDefined = sp.NuDefined;
    // The result is kept in the form because saving, copying and printing use this very table;
    // what they put out is what was last shown.
    table_ = BuildResultsTable(in);
    SGrid1->setCells(table_.cols, table_.rows, table_.cells);
    SGrid1->setFixedRows(2, labels ? kHeaderChecked : kHeaderPlain);
    // Once after filling: fitting after every row costs a pass over the table per row.
    SGrid1->fitColumns(56);
}

// ---- Save and copy -------------------------------------------------------------------------------------

void TFFTresForm::setFormatChecks() {
    // Types 3 and 4 are the CSV ones, so the menu shows only text or CSV, not whether the settings
    // go along.
    const bool excel = CommonOptions[kCommonFFTResExportType] >= 3;
    action("extTableTXT1")->setChecked(!excel);
    action("ExcelTableCSV1")->setChecked(excel);
}

void TFFTresForm::extTableTXT1Click() {
    // Choosing from the menu selects the plain form of the format, 1 here and 3 for CSV; the forms
    // with file information are chosen in the save dialog.
    CommonOptions[kCommonFFTResExportType] = 1;
    setFormatChecks();
}

void TFFTresForm::ExcelTableCSV1Click() {
    CommonOptions[kCommonFFTResExportType] = 3;
    setFormatChecks();
}

void TFFTresForm::SbSaveAsClick() {
    const std::vector<std::string> filters = {"Text - Results (*.TXT)",
                                              "Text - Results with File Info & Settings (*.TXT)",
                                              "Excel - Results (*.CSV)",
                                              "Excel - Results with File Info & Settings (*.CSV)"};
    // The stored number preselects the filter and is brought into 1 to 4 first: 0, for instance,
    // becomes 1.
    const int preset = std::clamp(static_cast<int>(CommonOptions[kCommonFFTResExportType]), 1, 4);
    const bool labels = box("ct0")->isChecked();
    // The text is made in a callback because its form depends on the filter finally chosen, which
    // need not be the preset. The second callback derives the file name from the same number.
    const int kind = ExportText(
        filters, preset,
        [&](int k) { return ResultsFileText(std::clamp(k, 1, 4), table_, settingsGrid(), labels); }, {},
        [](int k, const std::string& chosen) { return ResultsFileName(chosen, std::clamp(k, 1, 4)); });
    // Zero means no format was returned, so the remembered one stays as it was.
    if (kind == 0) return;
    CommonOptions[kCommonFFTResExportType] = std::clamp(kind, 1, 4);
    setFormatChecks();
}

void TFFTresForm::sbCopyClick() {
    // Tabs let a spreadsheet split the pasted text into cells. The label box decides about the
    // header here just as it does for files.
    const std::string text = ExportTableText(table_, '\t', box("ct0")->isChecked());
    QGuiApplication::clipboard()->setText(platform::ui::fromAnsi(text));
}

// ---- Navigation -----------------------------------------------------------------------------------------

void TFFTresForm::LeavingWindow(LeaveReason reason) {
    // A launch keeps the presentation number for the window being opened; leaving for other
    // reasons clears it.
    if (reason != LeaveReason::Launch) FFTSeqGraph = 0;
}

void TFFTresForm::sb27Click() {
    FFTSeqGraph = 0;
    Timedomainplot1Click();
}

void TFFTresForm::sbStatClick() {
    FFTSeqGraph = 0;
    for (const Link& l : kLinks)
        if (QString(l.name) != "sbStat") button(l.name)->setChecked(false);
    // When the move does not take place this window stays in front, so its own button goes down
    // again.
    if (!Navigate([](TMainForm& m) { return m.EBars1Click(); })) button("sbRes")->setChecked(true);
}

void TFFTresForm::pressPresentation(const QString& name) {
    // Leaves exactly the named link down before sbSurClick looks for it, which makes menu items
    // and repeated clicks work like a first press.
    for (const Link& l : kLinks) button(l.name)->setChecked(QString(l.name) == name);
    sbSurClick();
}

// Turns the button that is down into a presentation number, its place in kPresentations counted
// from 1: sbCon1 gives 3. The order of that array is therefore part of what OpenTimeFrequency
// receives.
void TFFTresForm::sbSurClick() {
    int graph = 0;
    for (int i = 0; i < 9; ++i)
        if (button(kPresentations[i])->isChecked()) graph = i + 1;
    // Zero means that no presentation button is down, and nothing is opened.
    if (graph == 0) return;
    if (!OpenTimeFrequency(graph)) {
        // The presentation was not opened, so the row is put back to show this window as the
        // current one.
        for (const Link& l : kLinks) button(l.name)->setChecked(false);
        button("sbRes")->setChecked(true);
    }
}

void RegisterResultsWindow() {
    RegisterWindowClass<TFFTresForm>(AnalysisKind::FFTResults);
}

} // namespace tavrin
