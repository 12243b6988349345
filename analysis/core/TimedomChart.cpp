// The main window's tachogram: filling the chart from the resampled series, the option set, the
// redraw hook, the RR/HR switch, the axes, segment marks and the chart commands.
#include <utility>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/core/About.h"
#include "analysis/core/ChartEditor.h"
#include "analysis/core/FileOpen.h"
#include "analysis/core/FileSaveAs.h"
#include "analysis/core/HistoryList.h"
#include "analysis/core/Notation.h"
#include "analysis/core/OptionColor.h"
#include "analysis/core/RriFile.h"
#include "analysis/core/Services.h"
#include "analysis/core/SystemConfig.h"
#include "analysis/core/TachoText.h"
#include "analysis/core/TimeSegments.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "analysis/core/YscDlg.h"
#include "analysis/core/ZoomRange.h"
#include "platform/chart/Chart.h"
#include "platform/sys/PathText.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Named.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"

namespace tavrin {

using platform::ui::fromAnsi;
namespace chart = platform::chart;

namespace {

// Option numbers this file uses more than once (kCommon: common options, kOpt: the active set).
constexpr int kCommonShowSegments = 1;
// Index into CommonOptions, where 1 means the grid is shown. Opcija reads it and Grid1Click writes
// it back, so a grid switched by hand survives the next change of option set.
constexpr int kCommonTimeDiagramGrid = 85;

// Values outside 1 to 6, 0 included, fall back to top to bottom, so an odd number in the option
// table still gives a valid direction.
chart::GradientDirection gradientDirection(int v) {
    switch (v) {
    case 1: return chart::GradientDirection::BottomTop;
    case 2: return chart::GradientDirection::LeftRight;
    case 3: return chart::GradientDirection::RightLeft;
    case 4: return chart::GradientDirection::FromCenter;
    case 5: return chart::GradientDirection::FromTopLeft;
    case 6: return chart::GradientDirection::FromBottomLeft;
    default: return chart::GradientDirection::TopBottom;
    }
}

// Handed over as a callback to the open and format routines, so that what they store lands in the
// "System" section of SystemIni without their knowing the ini object.
void writeSystemValue(const std::string& key, const std::string& value) { SystemIni.writeString("System", key, value); }

// Built anew for each FileOpen, so the two configurable extensions are the ones in force at that
// moment.
TOpenContext openContext() { return TOpenContext{FinometerExtension, TextFileExtension, writeSystemValue}; }
} // namespace

// Builds the chart, the readout panel, the marker bar and the progress bar, then connects the
// commands. The page must already have a QHBoxLayout, since the cast is not checked. Apart from
// SpeedButton1 and the format items, the actions, buttons and the File1 menu are looked up by name
// and not created here, so they have to exist before this runs.
void TMainForm::buildTachogram(QWidget* page) {
    auto* row = static_cast<QHBoxLayout*>(page->layout());
    auto* column = new QWidget(page);
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The event-marker bar at the bottom of the main window, outside the tachogram page, so that it
    // can stand with the statistics window: the marker nearest to the mouse and the list button.
    auto* markerBar = new QToolBar(QStringLiteral("SpeedBarMar"), this);
    markerBar->setObjectName("SpeedBarMar");
    markerBar->setMovable(false);
    markerBar->setFloatable(false);
    addToolBar(Qt::BottomToolBarArea, markerBar);
    speedBarMar_ = markerBar;
    auto* content = new QFrame(markerBar);
    content->setFixedHeight(24);
    markerBar->addWidget(content);
    auto* bar = new QHBoxLayout(content);
    bar->setContentsMargins(4, 0, 4, 0);
    // Each entry gives the caption, the key in readouts_ and the stretch. Only the marker text has
    // a stretch of 1 and so takes the spare width. The first entry spells out std::tuple, which
    // fixes the element type for the other two.
    for (const auto& [caption, name, stretch] :
         {std::tuple{"Event Marker:", "MarkerNumber", 0}, {"Time: ", "MarkerTime", 0}, {"Text: ", "MarkerText", 1}}) {
        bar->addWidget(new QLabel(QString::fromLatin1(caption), content));
        auto* v = new QLabel(content);
        v->setMinimumWidth(80);
        readouts_[name] = v;
        bar->addWidget(v, stretch);
    }
    auto* list = new QToolButton(content);
    list->setObjectName("SpeedButton1");
    list->setText(QStringLiteral("List"));
    list->setToolTip(QStringLiteral("List of Event Markers"));
    // Entered under its name before the click table further down asks for button("SpeedButton1").
    buttons_["SpeedButton1"] = list;
    bar->addWidget(list);
    // Stays hidden until applyLoadOutcome shows or hides it as the opened record demands.
    speedBarMar_->hide();
    chart1_ = new chart::Chart(column);
    chart1_->setObjectName("Chart1");
    chart1_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    chart1_->setLegendVisible(false);
    // Series1 holds the RR intervals and Series4 the heart rate computed from them. FileNarisi
    // fills both at once, so the RR/HR switch only changes which one is visible. Series6 carries
    // the segment marks.
    series1_ = &chart1_->addSeries(chart::SeriesKind::FastLine, "Series1");
    series4_ = &chart1_->addSeries(chart::SeriesKind::FastLine, "Series4");
    series6_ = &chart1_->addSeries(chart::SeriesKind::Volume, "Series6");
    series6_->setVisible(false);
    // The hook brings the view, the selection and the readouts up to date after a paint, so
    // zooming and paging need no update code of their own for them.
    connect(chart1_, &chart::Chart::afterDraw, this, &TMainForm::Series1AfterDrawValues);
    col->addWidget(chart1_, 1);
    row->addWidget(column, 1);

    panel5_ = new QFrame(page);
    panel5_->setObjectName("Panel5");
    panel5_->setFrameShape(QFrame::StyledPanel);
    panel5_->setFixedWidth(170);
    auto* g = new QGridLayout(panel5_);
    // Next free grid row, shared by the two lambdas below. Both advance it, so the order of the
    // calls is the order on the panel.
    int r = 0;
    // Puts a bold heading across both columns and returns it, so that the page heading can be
    // registered as a readout as well.
    auto caption = [&](const QString& text) {
        auto* l = new QLabel(text, panel5_);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        g->addWidget(l, r++, 0, 1, 2);
        return l;
    };
    // Adds a caption and its sunken value field in one row. With an empty capName the caption is
    // not registered and keeps its text; a named one can be changed later through readouts_, as is
    // needed when RR gives way to HR.
    auto pair = [&](const QString& capName, const QString& capText, const QString& valueName) {
        auto* c = new QLabel(capText, panel5_);
        auto* v = new QLabel(QStringLiteral("0"), panel5_);
        v->setFrameShape(QFrame::Panel);
        v->setFrameShadow(QFrame::Sunken);
        if (!capName.isEmpty()) readouts_[capName] = c;
        readouts_[valueName] = v;
        g->addWidget(c, r, 0);
        g->addWidget(v, r++, 1);
    };
    caption(QStringLiteral("Cursor Position:"));
    pair("CursorCaption", "RR=", "CursorValue");
    pair({}, "T=", "CursorTime");
    caption(QStringLiteral("Marker 1:"));
    pair("Marker1Caption", "RR=", "Marker1Value");
    pair({}, "T=", "Marker1Time");
    caption(QStringLiteral("Marker 2:"));
    pair("Marker2Caption", "RR=", "Marker2Value");
    pair({}, "T=", "Marker2Time");
    caption(QStringLiteral("Difference:"));
    pair("DiffCaption", "dRR=", "DiffValue");
    pair({}, "dT=", "DiffTime");
    caption(QStringLiteral("Time Segment:"));
    pair({}, "T=", "TsegLabel");
    caption(QStringLiteral("Time Range:"));
    pair({}, "Tmin=", "Tmin");
    pair({}, "Tmax=", "Tmax");
    pair({}, "dT=", "Tdur");
    readouts_["PageCaption"] = caption(QStringLiteral("Page:"));
    readouts_["PageCaption"]->setObjectName("Label17");
    pair({}, "", "PageLabel");
    caption(QStringLiteral("No. of segments:"));
    pair({}, "", "Label29");
    auto* pagingOn = new QLabel(QStringLiteral("Paging is ON"), panel5_);
    pagingOn->setStyleSheet(QStringLiteral("color: red"));
    pagingOn->hide();
    readouts_["PagingIsOn"] = pagingOn;
    // The label has its own row even while hidden; Series1AfterDrawValues shows it when paging is
    // on.
    g->addWidget(pagingOn, r++, 0, 1, 2);
    checkYAuto_ = new QCheckBox(QStringLiteral("Y AutoScale"), panel5_);
    checkYAuto_->setObjectName("CheckYAuto");
    // Connected to clicked and not to toggled, because Opcija and Yscale1Click set the box from
    // code and must not run the handler by doing so.
    connect(checkYAuto_, &QCheckBox::clicked, this, &TMainForm::CheckYAutoClick);
    g->addWidget(checkYAuto_, r++, 0, 1, 2);
    // The empty row after the last one takes the spare height and keeps the readouts together at
    // the top.
    g->setRowStretch(r, 1);
    row->addWidget(panel5_);

    progress_ = new QProgressBar(this);
    progress_->hide();
    statusBar()->addWidget(progress_, 1);
    statusBar()->hide();
    // A long conversion hides the chart, its panel and the tool bar and shows the progress bar at
    // the bottom; the open command puts everything back after the converter, however it ended.
    SetConversionView(TConversionView{
        [this] {
            // isHidden asks for the widget's own state. isVisible would also be false when only a
            // parent is hidden, and the widget would then stay hidden after the conversion.
            const bool chart = !chart1_->isHidden(), panel = !panel5_->isHidden(), bar = !speedBar_->isHidden();
            chart1_->hide();
            panel5_->hide();
            speedBar_->hide();
            progress_->setRange(0, 100);
            progress_->setValue(0);
            progress_->show();
            statusBar()->show();
            // The three states are captured by value, since the locals are gone by the time the
            // restore runs.
            conversionRestore_ = [this, chart, panel, bar] {
                progress_->hide();
                statusBar()->hide();
                chart1_->setVisible(chart);
                panel5_->setVisible(panel);
                speedBar_->setVisible(bar);
            };
        },
        [this](int percent) {
            // Only a rise is shown: reports of 10, 10, 9 and 11 move the bar twice, to 10 and to
            // 11. Events are processed so that the bar repaints during the conversion, but without
            // user input, so no mouse or key command can start in the middle of it.
            if (percent > progress_->value()) {
                progress_->setValue(percent);
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        },
        [this] {
            // Cleared after use, so a second call does nothing; a call without a conversion begun
            // before it is harmless too.
            if (conversionRestore_) conversionRestore_();
            conversionRestore_ = nullptr;
        }});

    // Commands of this part of the window.
    auto on = [this](const char* name, auto slot) { connect(action(name), &QAction::triggered, this, slot); };
    // The menu items and the tool buttons below share their slots. Neither triggered nor clicked
    // is emitted by setChecked, so the slots may set the check marks of both without calling
    // themselves again.
    on("RRIntervals1", &TMainForm::ShowRRClick);
    on("HeartRate1", &TMainForm::ShowHRClick);
    on("YAxisScale1", &TMainForm::Yscale1Click);
    on("Seconds1", &TMainForm::Seconds1Click);
    on("HMS1", &TMainForm::HMS1Click);
    on("Elapsed1", &TMainForm::Elapsed1Click);
    on("Actual1", &TMainForm::Actual1Click);
    on("Grid1", &TMainForm::Grid1Click);
    on("ShowTimeSegments1", &TMainForm::ShowTimeSegments1Click);
    on("SaveBMP1", &TMainForm::SaveAsBMP1Click);
    on("CopyClipboard1", &TMainForm::CopytoClipboard1Click);
    on("ChartEditor1", &TMainForm::ChartEditor2Click);
    on("Open1", &TMainForm::FileOpen);
    on("SaveAs1", &TMainForm::FileSaveAs);
    action("CopyClipboard1")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    auto click = [this](const char* name, auto slot) { connect(button(name), &QToolButton::clicked, this, slot); };
    // Both buttons lead to one slot, which finds the chosen display from the state of sbRR.
    click("sbRR", &TMainForm::sbRRClick);
    click("sbHR", &TMainForm::sbRRClick);
    click("sbYScale", &TMainForm::Yscale1Click);
    click("sbShowSegments", &TMainForm::ShowTimeSegments1Click);
    click("sbOpen", &TMainForm::FileOpen);
    click("sbMarkers", &TMainForm::sbShowMarClick);
    click("SpeedButton1", &TMainForm::SpeedButton1Click);
    click("sbPatient", &TMainForm::sbPatientClick);
    on("ShowMarkers1", &TMainForm::sbShowMarClick);
    on("PatientRecord1", &TMainForm::sbPatientClick);
    click("sbSaveAs", &TMainForm::FileSaveAs);
    // Exclusive buttons release each other, so checking sbHR lifts sbRR. ShowHRClick and sbRRClick
    // depend on this.
    button("sbRR")->setAutoExclusive(true);
    button("sbHR")->setAutoExclusive(true);
    // "Default Input File Format": one item per input format.
    QMenu* formats = menu("File1")->addMenu(QStringLiteral("Default Input File Format"));
    formats->setObjectName("DefaultFormat1");
    // The submenu was appended by addMenu; inserting its action again moves it to its place before
    // "Save As".
    menu("File1")->insertMenu(action("SaveAs1"), formats);
    for (int k = 0; k < kInputFormatCount; ++k) {
        // Named w0, w1 and so on. VrstaVhoda and nameFormatItems find the items by the same
        // pattern, so the three places must agree. The text stays empty until nameFormatItems sets
        // it.
        QAction* a = addAction(formats, QStringLiteral("w%1").arg(k), QString());
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, k] {
            // A true result goes straight on to the open dialog. The marks are set again in either
            // case, because Qt has already toggled the clicked item by itself and may have left
            // none or two checked.
            if (FormatItemClick(k, writeSystemValue)) FileOpen();
            VrstaVhoda();
        });
    }
}

// Gives the format items their captions. It may run before the items exist, since missing ones are
// passed over, and must run again after an extension changes. Empty extensions are shown as OUT
// and TXT.
void TMainForm::nameFormatItems() {
    // The items of the two formats with a configurable extension name it.
    const auto table = InputFormatTable(FinometerExtension.empty() ? "OUT" : FinometerExtension,
                                        TextFileExtension.empty() ? "TXT" : TextFileExtension);
    // Item k takes table entry k + 1, so w0 shows entry 1; entry 0 has no menu item.
    for (int k = 0; k < kInputFormatCount; ++k)
        if (const QString n = QStringLiteral("w%1").arg(k); hasAction(n)) action(n)->setText(platform::ui::fromShown(table[k + 1].Caption));
}

QString TMainForm::readout(const QString& name) const { return platform::ui::findNamed(readouts_, name)->text(); }

// The name must already be a key of readouts_; a new readout has to be registered when the panel
// is built, before anything writes to it.
void TMainForm::setReadout(const QString& name, const QString& text) {
    platform::ui::findNamed(readouts_, name)->setText(text);
}

// Puts the check mark on the default input format. The items are not in an exclusive group, so
// this loop is what keeps one mark at a time.
void TMainForm::VrstaVhoda() {
    const int item = DefaultFormatItem(writeSystemValue);
    for (int k = 0; k < kInputFormatCount; ++k)
        if (QAction* a = action(QStringLiteral("w%1").arg(k))) a->setChecked(k == item);
}

// Emptied and refilled in the order of the history list, so it can run after every load without
// leaving old entries behind.
void TMainForm::rebuildRecentMenu() {
    QMenu* m = menu("RecentFiles1");
    m->clear();
    for (const auto& e : HistoryList().Entries()) {
        QAction* a = m->addAction(platform::ui::fromPath(e.File));
        const std::string path = e.File;
        connect(a, &QAction::triggered, this, [this, path] { HistoryListClick(path); });
    }
}

// Common end of opening, reloading and picking a recent file. A failed load returns at once and
// leaves the record on screen as it was. Otherwise everything tied to the old record is reset
// before FileNarisi draws the new one, and the event markers come last.
void TMainForm::applyLoadOutcome(const TLoadOutcome& outcome) {
    if (!outcome.Loaded) return;
    Marker1X = Marker2X = -1;
    // An empty key makes the next NarisiSegmente refill the marks even if the new record would
    // give the same key.
    segmentMarksKey_.clear();
    // Has to be off before FileNarisi, since NarisiSegmente draws no marks while paging is on.
    PagingOn = false;
    chart1_->setPointsPerPage(0);
    setWindowTitle(platform::ui::fromShown(outcome.Caption));
    chart1_->setTitle("Data File: " + platform::sys::pathInText(DataFileName));
    action("Actual1")->setChecked(outcome.ActualTimeChecked);
    action("Elapsed1")->setChecked(!outcome.ActualTimeChecked);
    speedBarMar_->setVisible(outcome.MarkerBarVisible);
    action("ShowMarkers1")->setChecked(false);
    button("sbMarkers")->setChecked(false);
    rebuildRecentMenu();
    VrstaVhoda();
    FileNarisi();
    // Without a marker file the button can only say so.
    action("ShowMarkers1")->setEnabled(MarkerFileExists);
    NarisiMarkerje();
}

// Takes the two introduction widgets away while the file is chosen. They come back only if nothing
// was loaded now and no record was open before, so cancelling over an open record leaves the chart
// in view.
void TMainForm::FileOpen() {
    uvod_->hide();
    uvod1_->hide();
    const TLoadOutcome out = RunFileOpen(openContext());
    if (out.Loaded) applyLoadOutcome(out);
    else if (!AnalysisDone[adRecordLoaded]) {
        uvod_->show();
        uvod1_->show();
    }
    // Also needed after a cancelled or failed open, where applyLoadOutcome has not set the format
    // marks.
    VrstaVhoda();
}

void TMainForm::FileNalozi() { applyLoadOutcome(ReloadRecordFile()); }

void TMainForm::HistoryListClick(const std::string& path) { applyLoadOutcome(OpenRecentFile(path)); }

void TMainForm::FileSaveAs() { RunFileSaveAs(false); }

// The memory text is not shown here. It is formatted with the system's thousands separator, and
// the separator for CSV files is then derived from that text.
void TMainForm::NapisiUvod() {
    const auto mem = platform::sys::memoryStatus();
    const std::string memText = FormatPhysicalMemory(mem.totalPhysBytes, SystemThousandsSeparator());
    CsvSeparator = CsvSeparatorFor(memText);
}

// Applies the active option set to the chart, the readouts and the command states. It draws on
// OptionTable for the set and on CommonOptions for the choices shared by all sets, and it does not
// refill the series. A setting changed by a command must therefore also be stored in one of the
// two, or the next call brings the old one back.
void TMainForm::Opcija() {
    const auto& opt = OptionTable[ActiveOptionSet];
    for (const auto& [name, kind] : {std::pair{"Standard1", 1}, {"Presentation1", 2}, {"Custom1", 3}})
        action(name)->setChecked(ActiveOptionSet == kind);
    action("Preferences1")->setEnabled(ActiveOptionSet == osCustom && AnalysisDone[adRecordLoaded]);
    // Only an empty folder gets the default, so one already chosen is kept.
    if (ResultsFolder.empty()) ResultsFolder = ProgramDir + "/RRIsamples";
    // 3: series colours and the marker state.
    for (auto* s : {series1_, series4_}) s->setColor(OptionColor(opt[1]));
    TimeDiagramSeriesColor = opt[18];
    // Without a marker file the button stays up, but ShowMarkers itself is left alone and takes
    // effect again once a record with markers is opened.
    const bool markersDown = ShowMarkers && MarkerFileExists;
    action("ShowMarkers1")->setChecked(markersDown);
    button("sbMarkers")->setChecked(markersDown);
    MarkerPenColor = opt[24];
    // 4: background, gradient and back wall.
    if (opt[11] == 1)
        chart1_->setBackgroundGradient(OptionColor(opt[48]), OptionColor(opt[2]), gradientDirection(opt[46]));
    else
        chart1_->setBackgroundColor(OptionColor(opt[2]));
    chart1_->setPlotBackground(OptionColor(opt[3]), opt[10] == 1);
    // 5: grid.
    TimeDiagramGrid = CommonOptions[kCommonTimeDiagramGrid] == 1;
    action("Grid1")->setChecked(TimeDiagramGrid);
    // Both axes take the same grid and line colours, so the list is the only place to extend.
    for (auto* axis : {&chart1_->leftAxis(), &chart1_->bottomAxis()}) {
        axis->setGridVisible(TimeDiagramGrid);
        axis->setGridColor(OptionColor(opt[4]));
        axis->setColor(OptionColor(opt[5])); // 6
    }
    // 7: readout colours; the cross-hair colour is XORed with the back wall.
    setReadout("CursorTime", readout("CursorTime"));
    readouts_["CursorTime"]->setStyleSheet(QStringLiteral("color: %1").arg(OptionColor(opt[6]).name()));
    for (const auto& [name, k] : {std::pair{"Marker1Value", 7}, {"Marker1Time", 7}, {"Marker2Value", 8},
                                  {"Marker2Time", 8}, {"CursorValue", 9}})
        readouts_[name]->setStyleSheet(QStringLiteral("background: %1").arg(OptionColor(opt[k]).name()));
    // XORing the result with the wall colour again gives opt[9]. With a wall of 0xFFFFFF and a
    // wanted 0xFF0000 the stored value is 0x00FFFF, and 0x00FFFF ^ 0xFFFFFF is 0xFF0000. A change
    // of either colour needs a new value.
    CrossCursorColor = opt[9] ^ opt[3];
    // 8: segment marks; the cross-hair shows only its vertical line.
    ShowSegments = CommonOptions[kCommonShowSegments] != 0;
    action("ShowTimeSegments1")->setChecked(ShowSegments);
    button("sbShowSegments")->setChecked(ShowSegments);
    CommonOptions[2] = 0;
    // 9: default input format.
    VrstaVhoda();
    // 10: the manual limits of the display in force.
    ScaleMin = RriHrMode == 1 ? RRScaleMin : HRScaleMin;
    ScaleMax = RriHrMode == 1 ? RRScaleMax : HRScaleMax;
    checkYAuto_->setChecked(AutoScale == 1);
    // From here on sbRRClick and CheckYAutoClick act; until the first pass they return at once,
    // because the scale limits have not been set.
    TachogramReady = true;
    // 11: FFT points and the segment length readout.
    FftPoints = CommonOptions[205];
    setReadoutBackground("TsegLabel", OptionColor(opt[18]));
    writeSegmentReadouts();
    // 12-13: value axis and line width.
    applyYAxisRule();
    // The width is kept in TimeDiagramPenWidth and given to both series, so switching between RR
    // and HR does not change the line.
    TimeDiagramPenWidth = opt[47] == 1 ? 2 : 1;
    series1_->setPenWidth(TimeDiagramPenWidth);
    series4_->setPenWidth(TimeDiagramPenWidth);
    // 14: time axis form.
    setTimeAxisForm();
    // 15: overlap readout.
    if (LongTerm == 0) SegmentStep = 100;
    // 16: segment marks.
    series6_->setVisible(ShowSegments && !PagingOn);
    // The same option, opt[18], colours the background of the segment length readout, which ties
    // the readout to the marks on the chart.
    series6_->setColor(OptionColor(TimeDiagramSeriesColor));
}

// The number must be set before Opcija, which picks its row of the table by it. It is stored under
// "screen".
void TMainForm::chooseOptionSet(int set) {
    ActiveOptionSet = set;
    SystemIni.writeInteger("System", "screen", set);
    Opcija();
    chart1_->update();
}

// Needs SegmentCount and SegmentStep to be current. PageLabel has two writers: with LongTerm at 1
// it shows the overlap from here, with LongTerm at 0 the redraw hook writes the page number.
void TMainForm::writeSegmentReadouts() {
    setReadout("TsegLabel", fromAnsi(SegmentLengthText(SegmentLength, TimeAxisHMS)));
    setReadout("Label29", QString::number(SegmentCount));
    if (LongTerm == 1) setReadout("PageLabel", fromAnsi(OverlapText(SegmentOverlapOn, SegmentStep, SegmentLength)));
}

// Changes only the format and titles of the axes and the menu marks. The x values already in the
// series keep their old scale, so with a record loaded FileNarisi has to follow, as in
// Seconds1Click and HMS1Click.
void TMainForm::setTimeAxisForm() {
    chart1_->bottomAxis().setDateTime(TimeAxisHMS, "h:n:ss");
    chart1_->bottomAxis().setTitle(TimeAxisHMS ? "Time (h:m:s)" : "Time (s)");
    action("Seconds1")->setChecked(!TimeAxisHMS);
    action("HMS1")->setChecked(TimeAxisHMS);
    chart1_->leftAxis().setTitle(SeriesTitles[RriHrMode] + " (" + SeriesUnits[RriHrMode] + ")");
}

// Sets the value axis from the manual limits or from the data. The RR series is passed in both
// displays, and the last argument tells the rule that heart rate is shown. ScaleMin and ScaleMax
// must already belong to the current display.
void TMainForm::applyYAxisRule() {
    const auto& r = Resampled();
    const AxisScale a =
        YAxisRule(AutoScale == 1, ScaleMin, ScaleMax, r.ResampledRR.data(), r.ResampledCount, RriHrMode == 2);
    // Only limits found from the data are remembered here; manual ones leave the last automatic
    // pair untouched.
    if (AutoScale == 1) {
        AutoScaleMin = a.min;
        AutoScaleMax = a.max;
    }
    // An empty or reversed range is not passed on, and the axis keeps the one it had.
    if (a.max > a.min) chart1_->leftAxis().setRange(a.min, a.max);
    chart1_->leftAxis().setIncrement(a.increment > 0 ? a.increment : 0);
}

// Works from ViewStart and ViewEnd, so these must be set first. The full texts are kept in the
// Range members, while the panel gets the form made by ReadoutText.
void TMainForm::writeRangeTexts() {
    const RangeTexts t = MakeRangeTexts(ViewStart, ViewEnd, RecordingStartTime, TimeAxisHMS, UserDecimalPoint());
    RangeFromText = t.from;
    RangeToText = t.to;
    RangeDurationText = t.duration;
    setReadout("Tmin", fromAnsi(ReadoutText(t.from)));
    setReadout("Tmax", fromAnsi(ReadoutText(t.to)));
    setReadout("Tdur", fromAnsi(ReadoutText(t.duration)));
}

// Refills both series from the resampled data in memory and resets view and selection to the whole
// record. It is run after a load and after each change of the time axis. The order matters at the
// end: the overlap gives the step, and the step and the segment count must be known before the
// marks are drawn.
void TMainForm::FileNarisi() {
    platform::ui::BusyCursor busy;
    const auto& r = Resampled();
    const int n = r.ResampledCount;
    // x of sample i: AxisX((i + 1) * step), linear in i.
    const double x0 = AxisX(ResampleStep, RecordingStartTime, TimeAxisHMS);
    // The step in axis units is the difference between the first two samples, so a constant offset
    // for the start time cancels out and the same code serves both axis forms.
    const double dx = AxisX(2 * ResampleStep, RecordingStartTime, TimeAxisHMS) - x0;
    // Only the first n values are taken, as the count and not the size of the buffer says how many
    // are valid.
    std::vector<float> rr(r.ResampledRR.begin(), r.ResampledRR.begin() + n);
    std::vector<float> hr(static_cast<size_t>(n));
    // RR is in milliseconds, so 800 gives 60000 / 800 = 75 beats per minute. An interval of zero
    // or less becomes 0 and avoids the division.
    for (int i = 0; i < n; ++i) hr[i] = rr[i] > 0 ? 60000.0f / rr[i] : 0.0f;
    series1_->setY(rr, x0, dx);
    series4_->setY(hr, x0, dx);
    series1_->setVisible(RriHrMode == 1);
    series4_->setVisible(RriHrMode == 2);
    // A zoom left from before would otherwise cut the new data to the old range.
    chart1_->undoZoom();
    if (n > 0) {
        chart1_->bottomAxis().setAutomatic(true);
    } else {
        // Nothing to draw (a record of one interval): the axis still spans the record just opened,
        // not the one before it.
        const auto& b = Beats();
        // The last beat is read at index BeatCount and not BeatCount - 1, so the array must hold
        // one entry more than the count. Without beats the time is 0, and the range below then
        // spans one resampling step instead of nothing.
        const double last = b.BeatCount > 0 ? b.BeatTime[static_cast<std::size_t>(b.BeatCount)] : 0.0;
        chart1_->bottomAxis().setRange(AxisX(0, RecordingStartTime, TimeAxisHMS),
                                       AxisX(std::max<double>(last, ResampleStep), RecordingStartTime, TimeAxisHMS));
    }
    NerediVidneUkaze();
    ViewStart = 0;
    SelFirstSample = 0;
    // 600 samples at a step of 0.5 s give an end of 300 s and a last index of 599. With no samples
    // the end is 0 and the last index -1.
    RecordEnd = n * ResampleStep;
    SelLastSample = n - 1;
    ViewEnd = RecordEnd;
    writeRangeTexts();
    SelStart = ViewStart;
    SelEnd = ViewEnd;
    Zoomed = false;
    applyYAxisRule();
    SegmentOverlap = NormaliseSegmentOverlap(SegmentOverlap, SegmentLength);
    // 100 is the step used when segments do not overlap, which includes every record with LongTerm
    // at 0.
    SegmentStep = (SegmentOverlapOn && LongTerm == 1) ? SegmentOverlap : 100;
    SegmentCount = CountTimeSegments(SegmentLength);
    writeSegmentReadouts();
    NarisiSegmente(SegmentLength);
    showTachogramPage();
}

// Draws the segment marks if they are wanted and allowed. With too many segments it switches them
// off, but leaves the stored common option alone, so the next Opcija takes up the user's choice
// again.
void TMainForm::NarisiSegmente(int segmentLength) {
    if (SegmentCount > MaxSegments) {
        ShowSegments = false;
        button("sbShowSegments")->setChecked(false);
        action("ShowTimeSegments1")->setChecked(false);
        series6_->setVisible(false);
        return;
    }
    if (!ShowSegments || PagingOn) return;
    // Refill only when the marks change: the hook that calls this runs after every paint.
    const std::string key = std::to_string(SegmentStep) + "/" + std::to_string(segmentLength) + "/" +
                            std::to_string(RecordEnd) + "/" + std::to_string(TimeAxisHMS) + "/" +
                            std::to_string(RecordingStartTime);
    // The key holds everything the marks depend on. The time form and the start time belong to it
    // because the positions go through AxisX; a new influence on the marks must be added to the
    // key, or old marks stay on the chart.
    if (key != segmentMarksKey_) {
        segmentMarksKey_ = key;
        std::vector<double> xs, ys;
        for (double t : SegmentMarkTimes(SegmentStep, segmentLength, RecordEnd)) {
            xs.push_back(AxisX(t, RecordingStartTime, TimeAxisHMS));
            // Each mark gets the same height; only its x position carries information.
            ys.push_back(10000.0);
        }
        series6_->setData(std::move(xs), std::move(ys));
    }
    series6_->setVisible(ShowSegments);
    button("sbShowSegments")->setChecked(ShowSegments);
    action("ShowTimeSegments1")->setChecked(ShowSegments);
}

// Runs after each paint and derives the state that the analyses use from what the chart now shows.
// Paging sets the view first, then the texts, selection, marks and readouts follow from it, and
// the analysed range comes last because it depends on the selection.
void TMainForm::Series1AfterDrawValues() {
    if (!AnalysisDone[adRecordLoaded]) return;
    clearMeasuringMarkers();
    if (PagingOn && chart1_->pointsPerPage() > 0) {
        const int perPage = chart1_->pointsPerPage();
        // Pages count from 1. With 600 points per page, page 3 starts at sample 1200, which at a
        // step of 0.5 s is 600 s.
        SelFirstSample = (chart1_->page() - 1) * perPage;
        ViewStart = SelFirstSample * ResampleStep;
        // A short last page ends at the last sample.
        SelLastSample = ClampSample(int64_t(SelFirstSample) + perPage - 1, Resampled().ResampledCount);
        // A page is taken to be one time segment long.
        ViewEnd = ViewStart + SegmentLength;
    }
    writeRangeTexts();
    // While zoomed the selection follows the view; otherwise a selection made by other means is
    // kept.
    if (Zoomed) {
        SelStart = ViewStart;
        SelEnd = ViewEnd;
    }
    NarisiSegmente(SegmentLength);
    NarisiMarkerje();
    // With LongTerm at 1 this field belongs to the overlap text of writeSegmentReadouts and must
    // not be overwritten.
    if (LongTerm == 0)
        setReadout("PageLabel", QStringLiteral("%1/%2").arg(chart1_->page()).arg(chart1_->pageCount()));
    readouts_["PagingIsOn"]->setVisible(PagingOn);
    applyPagingCommands();
    readouts_["PageLabel"]->setStyleSheet(PagingOn ? QStringLiteral("background: yellow") : QString());
    for (const char* b : {"sbEBars", "sbStat", "sbTimeSegment"})
        if (auto* w = button(b)) w->setEnabled(!PagingOn && !LombRunning && w->isVisible() | true);
    // The panel describes the tachogram, so it goes away with that page and while LombRunning is
    // set.
    panel5_->setVisible(!LombRunning && stack_->currentWidget() == tachoPage_);
    AnalysedFirst = SelFirstSample;
    // A selection that ends before the record uses its own last sample: 100 to 399 gives 300
    // samples. One that reaches the end runs to the last sample there is: from 100 in a record of
    // 600 it gives 500, ending at 599.
    if (SelEnd < RecordEnd) {
        AnalysedLast = SelLastSample;
        AnalysedCount = SelLastSample - SelFirstSample + 1;
        AnalysedEnd = SelEnd;
    } else {
        AnalysedLast = Resampled().ResampledCount - 1;
        AnalysedCount = Resampled().ResampledCount - SelFirstSample;
        AnalysedEnd = RecordEnd;
    }
    // Spectra of segments cannot belong to a view too short for two of them.
    if (!(ViewEnd - ViewStart >= 2.0 * SegmentLength) || SegmentCount == 1) SegmentSpectraValid = false;
}

// The one place where the display changes between RR (1) and HR (2); the menu commands and the
// scale dialog come through here too. The mode is set first, since the titles, the limits and the
// axis rule all depend on it.
void TMainForm::sbRRClick() {
    if (!TachogramReady) return;
    RriHrMode = button("sbRR")->isChecked() ? 1 : 2;
    series1_->setVisible(RriHrMode == 1);
    series4_->setVisible(RriHrMode == 2);
    action("RRIntervals1")->setChecked(RriHrMode == 1);
    action("HeartRate1")->setChecked(RriHrMode == 2);
    chart1_->leftAxis().setTitle(SeriesTitles[RriHrMode] + " (" + SeriesUnits[RriHrMode] + ")");
    ScaleMin = RriHrMode == 1 ? RRScaleMin : HRScaleMin;
    ScaleMax = RriHrMode == 1 ? RRScaleMax : HRScaleMax;
    applyYAxisRule();
    applyRriHrMode();
}

// Checking a button from code emits no clicked signal, so the slot is called directly.
void TMainForm::ShowRRClick() {
    button("sbRR")->setChecked(true);
    sbRRClick();
}

void TMainForm::ShowHRClick() {
    // This also releases sbRR, and that released state is what the slot reads as heart rate.
    button("sbHR")->setChecked(true);
    sbRRClick();
}

// The manual limits of the current display are loaded again, so clearing the box returns to them.
void TMainForm::CheckYAutoClick() {
    if (!TachogramReady) return;
    AutoScale = checkYAuto_->isChecked() ? 1 : 0;
    ScaleMin = RriHrMode == 1 ? RRScaleMin : HRScaleMin;
    ScaleMax = RriHrMode == 1 ? RRScaleMax : HRScaleMax;
    applyYAxisRule();
}

// Edits the manual limits of both displays and the automatic scaling. The values live in locals
// until they pass the check, so a cancelled dialog changes none of the stored limits.
void TMainForm::Yscale1Click() {
    // The form made at startup is used if there is one. Otherwise own holds a temporary form and
    // deletes it on return, while dlg only points to whichever is in use.
    auto* dlg = qobject_cast<TYscDlgForm*>(StartupDialog("TYscDlgForm"));
    std::unique_ptr<TYscDlgForm> own;
    if (!dlg) {
        own = std::make_unique<TYscDlgForm>(this);
        dlg = own.get();
    }
    // Limits are stored only once they pass; a refused pair is offered again as typed.
    int rrMax = RRScaleMax, rrMin = RRScaleMin, hrMax = HRScaleMax, hrMin = HRScaleMin, autoScale = AutoScale;
    for (;;) {
        dlg->RRMaxEdit->setValue(rrMax);
        dlg->RRMinEdit->setValue(rrMin);
        dlg->HRMaxEdit->setValue(hrMax);
        dlg->HRMinEdit->setValue(hrMin);
        dlg->AutoScaleBox->setChecked(autoScale == 1);
        dlg->enableRows(RriHrMode);
        if (platform::ui::execDialog(*dlg) != QDialog::Accepted) break;
        autoScale = dlg->AutoScaleBox->isChecked() ? 1 : 0;
        // The dialog checked the rows in use; a greyed edit holding no number keeps its limit.
        for (auto [edit, into] : {std::pair{dlg->RRMaxEdit, &rrMax}, std::pair{dlg->RRMinEdit, &rrMin},
                                  std::pair{dlg->HRMaxEdit, &hrMax}, std::pair{dlg->HRMinEdit, &hrMin}})
            if (edit->entryValid()) *into = edit->intValue();
        // Both pairs are checked, though only one display may be in use. Equal limits are refused
        // as well, since 600 to 600 would give an axis without height.
        if (rrMin >= rrMax || hrMin >= hrMax) {
            platform::ui::beep();
            // Retry goes round the loop with the refused numbers still in the edits; any other
            // answer leaves without storing them.
            if (platform::ui::message(platform::ui::MsgKind::Error, "Invalid Y SCALE entry!   (max<min)",
                                      platform::ui::BtnRetry, platform::ui::Retry) == platform::ui::Retry)
                continue;
            break;
        }
        AutoScale = autoScale;
        RRScaleMax = rrMax;
        RRScaleMin = rrMin;
        HRScaleMax = hrMax;
        HRScaleMin = hrMin;
        break;
    }
    checkYAuto_->setChecked(AutoScale == 1);
    // With neither button down, sbRRClick would take the state as heart rate. Pressing sbRR in
    // mode 1 prevents that; in mode 2 the reading is already right.
    if (!button("sbRR")->isChecked() && !button("sbHR")->isChecked()) button("sbRR")->setChecked(RriHrMode == 1);
    // Reached after a cancel too; it then applies the limits that were in force before.
    sbRRClick();
}

// The flag comes first because each call after it reads it. Without a record only the axis and the
// readouts change.
void TMainForm::Seconds1Click() {
    TimeAxisHMS = false;
    setTimeAxisForm();
    writeSegmentReadouts();
    segmentMarksKey_.clear();
    if (AnalysisDone[adRecordLoaded]) {
        // As a reload: the whole record, no paging, no results of the old selection. The series are
        // refilled from memory, so edits of the data editor stay.
        Unzoom1Click();
        FileNarisi();
    }
}

// The counterpart of Seconds1Click, with the same order: the zoom is undone before the series are
// refilled with x values in the new unit.
void TMainForm::HMS1Click() {
    TimeAxisHMS = true;
    setTimeAxisForm();
    writeSegmentReadouts();
    segmentMarksKey_.clear();
    if (AnalysisDone[adRecordLoaded]) {
        Unzoom1Click();
        FileNarisi();
    }
}

// The choice is stored even with no record open. The start time changes only for an open record,
// whose x values are then computed again from 0.
void TMainForm::Elapsed1Click() {
    ActualTime = false;
    action("Elapsed1")->setChecked(true);
    action("Actual1")->setChecked(false);
    SystemIni.writeBool("System", "time format", ActualTime);
    if (!RriFileName.empty() && AnalysisDone[adRecordLoaded]) {
        RecordingStartTime = 0;
        segmentMarksKey_.clear();
        Unzoom1Click();
        FileNarisi();
    }
}

void TMainForm::Actual1Click() {
    // A value of 0 stands for an unknown start time. Qt has already toggled the clicked item, so
    // both marks are set back to the form still in force.
    if (RecordingTimeValue == 0) {
        platform::ui::beep();
        platform::ui::info("No information on the start time of the recording is available.");
        action("Actual1")->setChecked(ActualTime);
        action("Elapsed1")->setChecked(!ActualTime);
        return;
    }
    ActualTime = true;
    action("Elapsed1")->setChecked(false);
    action("Actual1")->setChecked(true);
    SystemIni.writeBool("System", "time format", ActualTime);
    if (!RriFileName.empty() && AnalysisDone[adRecordLoaded]) {
        // The start time goes into every x value through AxisX, so the series must be refilled and
        // not just relabelled.
        RecordingStartTime = RecordingTimeValue;
        segmentMarksKey_.clear();
        Unzoom1Click();
        FileNarisi();
    }
}

// The stored option is changed along with the flag, since Opcija takes the flag from CommonOptions
// each time.
void TMainForm::Grid1Click() {
    TimeDiagramGrid = !TimeDiagramGrid;
    CommonOptions[kCommonTimeDiagramGrid] = TimeDiagramGrid ? 1 : 0;
    chart1_->leftAxis().setGridVisible(TimeDiagramGrid);
    chart1_->bottomAxis().setGridVisible(TimeDiagramGrid);
    action("Grid1")->setChecked(TimeDiagramGrid);
}

void TMainForm::ShowTimeSegments1Click() {
    if (SegmentCount > MaxSegments) {
        platform::ui::beep();
        platform::ui::warning("Total number of Time Segments in the record must be less than " +
                              std::to_string(MaxSegments) + "!\r\nClick on the icon \"Set Time Segment\"!");
        // The click has already toggled the button or the menu item, so both are put back to the
        // unchanged state.
        button("sbShowSegments")->setChecked(ShowSegments);
        action("ShowTimeSegments1")->setChecked(ShowSegments);
        return;
    }
    // The state is flipped from the member and not read from a control, because either the button
    // or the menu item may have been clicked, and the other still shows the old state.
    ShowSegments = !ShowSegments;
    series6_->setVisible(ShowSegments);
    button("sbShowSegments")->setChecked(ShowSegments);
    action("ShowTimeSegments1")->setChecked(ShowSegments);
    CommonOptions[kCommonShowSegments] = ShowSegments ? 1 : 0;
    // Nothing is filled while the marks are off, so they may be missing or belong to an earlier
    // segment length at this point.
    if (ShowSegments) NarisiSegmente(SegmentLength);
}

void TMainForm::SaveAsBMP1Click() {
    platform::ui::FileRequest req;
    req.title = "Save to Bitmap";
    req.filters = {"Bitmap Files (*.bmp)"};
    req.defaultExt = "BMP";
    req.initialDir = ResultsFolder;
    // A new file name must be accepted, as the bitmap usually does not exist yet.
    req.mustExist = false;
    req.confirmOverwrite = false; // MaySaveFile's question says more
    const auto choice = platform::ui::saveFile(req);
    // A cancelled dialog and a refused overwrite both end here without a message.
    if (!choice || !MaySaveFile(choice->path, "bitmap")) return;
    std::string err;
    if (!chart1_->saveBmp(choice->path, &err))
        platform::ui::error("The bitmap could not be written to " + platform::sys::pathInText(choice->path) + (err.empty() ? "" : ":\r\n" + err));
}

void TMainForm::CopytoClipboard1Click() { chart1_->copyToClipboard(); }

// The editor gets the chart itself and not a copy. The repaint follows whichever way the dialog is
// closed.
void TMainForm::ChartEditor2Click() {
    TChartEditorForm dlg(*chart1_, this);
    platform::ui::execDialog(dlg);
    chart1_->update();
}

} // namespace tavrin
