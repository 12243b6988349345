/*
 * Builds the export settings dialog in code, shows the global export flags as check boxes and
 * copies them back when OK is pressed. An item's number is its index in the box array, the caption
 * table and the flag array alike, so the three must stay in step. The constructor runs build,
 * which creates the widgets, and then FormCreate, which gives them captions and states;
 * RunExportSettingsDialog adds the path and the two switches before showing the window.
 * CheckBox8Click works out afresh which controls are usable, from "ENABLE" and the frequency bands
 * in force.
 */
#include "analysis/interchange/ExpSettDlg.h"

#include <functional>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "analysis/core/ExportSelection.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "analysis/frame/StatRowNames.h"
#include "platform/ui/Ui.h"
#include "shared/StrCon.h"

namespace tavrin {

namespace {
// Entry 0 is blank in the three tables with numbered items, so that caption k belongs to box k;
// the loops that use them start at 1.
const char* const kHistCaptions[7] = {"", "Variability Index", "Dispersion", "Skeweness", "Kurtosis", "Uncertainty",
                                      "Mode"};
const char* const kScatCaptions[17] = {"",           "SD1 (ms)",    "SD2 (ms)",    "SD1 (n.u.)", "SD2 (n.u.)",
                                       "SD1/SD2",    "CSI",         "CVI",         "dRRt (ms)",  "dRRr (ms)",
                                       "dRRt (n.u.)", "dRRr (n.u.)", "dRRt/dRRr", "Centroid",   "Ellipse Area",
                                       "R^2",        "SEE"};
const char* const kCZFCaptions[15] = {"",           "VLF (ms*ms)", "LF (ms*ms)",  "HF (ms*ms)",
                                      "Var. Tot. (ms*ms)", "VLF (%)", "LF (%)",   "HF (%)",
                                      "LF (n.u.)",  "HF (n.u.)",   "LF/HF",       "VLF/(LF+HF)",
                                      "VLF(FFT) / VLF(CZF)", "LF(FFT) / LF(CZF)", "HF(FFT) / HF(CZF)"};
// The position here is the band index b used throughout: it picks the heading, the grid column and
// the entry of FrequencyBands.Enabled. A new order would put captions beside the wrong switches.
const char* const kBands[5] = {"ULF", "VLF", "LF", "HF", "VHF"};
const char* const kBandHeadings[5] = {"Ultra Low Frequency", "Very Low Frequency", "Low Frequency", "High Frequency",
                                      "Very High Frequency"};
// Counted from 0, unlike the tables above: item 21 is entry 0 and item 27 is entry 6.
const char* const kSpectrumTail[7] = {"Total Power (ms*ms)", "Total Power (n.u.)", "LF/HF", "LF/(LF+HF)",
                                      "HF/(LF+HF)", "CCVLF", "CCVHF"};

// Black when on, the button-shadow grey when off.
void captionColour(QWidget* w, bool on) {
    // Setting a role without naming a colour group sets it for active, inactive and disabled
    // widgets at once. The caption therefore keeps this colour whatever setEnabled does later, and
    // each change of state has to call this again.
    QPalette p = w->palette();
    const QColor c = on ? QColor(Qt::black) : w->palette().color(QPalette::Dark);
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

QLabel* navyLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet("color: navy;");
    return l;
}

// The row is not range-checked and must be a valid index of StatRowNames. The text is read at the
// moment of the call, so a caption taken before the NN rows are renamed keeps the old wording.
std::string statCaption(int row) { return shared::TrimAndCollapse(StatRowNames[static_cast<std::size_t>(row)], ':'); }

// first is 1 wherever slot 0 holds no box, since that pointer is null and would be dereferenced.
// Only info has a box in slot 0. The shared N makes a flag array of another length a compile
// error.
template <std::size_t N> void setChecks(std::array<QCheckBox*, N>& boxes, const std::array<bool, N>& flags, int first) {
    for (std::size_t k = static_cast<std::size_t>(first); k < N; ++k) boxes[k]->setChecked(flags[k]);
}
// The reverse of setChecks, with the same first: flags below it keep their value. A disabled box
// is read like any other, so its choice is kept.
template <std::size_t N> void takeChecks(const std::array<QCheckBox*, N>& boxes, std::array<bool, N>& flags, int first) {
    for (std::size_t k = static_cast<std::size_t>(first); k < N; ++k) flags[k] = boxes[k]->isChecked();
}
template <std::size_t N> void forBoxes(std::array<QCheckBox*, N>& boxes, int first, const std::function<void(QCheckBox*)>& f) {
    for (std::size_t k = static_cast<std::size_t>(first); k < N; ++k) f(boxes[k]);
}
} // namespace

TfrmExpSettDlg::TfrmExpSettDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("frmExpSettDlg");
    setWindowTitle("Export Results Settings");
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
    // build has to come before FormCreate, which writes to the boxes through pointers that are
    // null until then.
    build();
    resize(765, 667);
    FormCreate();
}

// Makes the 27 boxes of one spectrum and stores them in boxes[1] to boxes[27], leaving slot 0
// null. Columns 0 to 4 hold a band each, with four items below the heading; items 21 to 27 belong
// to no single band and stand to the right. The prefix keeps object names apart between the three
// spectra.
QGroupBox* TfrmExpSettDlg::spectralGroup(const QString& name, const QString& title, std::array<QCheckBox*, 28>& boxes,
                                         const QString& prefix) {
    auto* g = new QGroupBox(title, this);
    g->setObjectName(name);
    auto* grid = new QGridLayout(g);
    grid->setVerticalSpacing(0);
    for (int b = 0; b < 5; ++b) {
        auto* head = navyLabel(kBandHeadings[b], g);
        spectralNotes_.push_back(head);
        grid->addWidget(head, 0, b);
        const QString band = kBands[b];
        const QString captions[4] = {band + " max. Freq (Hz)", band + " Power (ms*ms)", band + " Power (n.u.)",
                                     band + " Power (%)"};
        for (int i = 0; i < 4; ++i) {
            // Four items a band, numbered on from band to band: for LF (b = 2) and i = 1, k is 4 *
            // 2 + 1 + 1 = 10, "LF Power (ms*ms)", placed in row 2 of column 2. CheckBox8Click
            // relies on the same numbering.
            const int k = 4 * b + i + 1;
            auto* c = new QCheckBox(captions[i], g);
            c->setObjectName(prefix + QString::number(k));
            boxes[static_cast<std::size_t>(k)] = c;
            grid->addWidget(c, i + 1, b);
        }
    }
    for (int k = 21; k <= 27; ++k) {
        auto* c = new QCheckBox(kSpectrumTail[k - 21], g);
        c->setObjectName(prefix + QString::number(k));
        boxes[static_cast<std::size_t>(k)] = c;
    }
    // Items 21-25 in the last column, CCVHF beside CCVLF.
    for (int k = 21; k <= 25; ++k) grid->addWidget(boxes[static_cast<std::size_t>(k)], k - 21, 5, 1, 2);
    // The five items above span columns 5 and 6; here the two columns hold a box each, one row
    // below the last band item. The note underneath spans all seven columns.
    grid->addWidget(boxes[26], 5, 5);
    grid->addWidget(boxes[27], 5, 6);
    boxes[26]->setToolTip("Coefficient of Component Variance for LF");
    boxes[27]->setToolTip("Coefficient of Component Variance for HF");
    auto* note = new QLabel("Note: If a frequency band is disabled, all check boxes for that band will be disabled.", g);
    // Each of the three spectra adds five headings and this note, so the list ends with 18 labels
    // that are switched together.
    spectralNotes_.push_back(note);
    grid->addWidget(note, 6, 0, 1, 7);
    return g;
}

// Creates every widget from top to bottom, files the check boxes under their item numbers and
// collects in switched_ what follows "ENABLE". The signals are connected last, so no slot can run
// while some pointers are still null.
void TfrmExpSettDlg::build() {
    auto* top = new QVBoxLayout(this);
    top->setSpacing(2);

    auto* row1 = new QHBoxLayout;
    CheckBox8 = new QCheckBox("ENABLE", this);
    CheckBox8->setObjectName("CheckBox8");
    auto* label17 = navyLabel("Excel CSV File:", this);
    label17->setObjectName("Label17");
    Edit49 = new QLineEdit(this);
    Edit49->setObjectName("Edit49");
    Button97 = new QPushButton("Modify", this);
    Button97->setObjectName("Button97");
    row1->addWidget(CheckBox8);
    row1->addWidget(label17);
    row1->addWidget(Edit49, 1);
    row1->addWidget(Button97);
    top->addLayout(row1);

    auto* row2 = new QHBoxLayout;
    auto* label8 = navyLabel("Select Results for Save/Append to Excel file", this);
    label8->setObjectName("Label8");
    exex1 = new QCheckBox("Automatic Export on Exit", this);
    exex1->setObjectName("exex1");
    Button1 = new QPushButton("Select All", this);
    Button1->setObjectName("Button1");
    auto* t0 = new QCheckBox("Column Labels Visible", this);
    t0->setObjectName("t0");
    // Slot 0 of the file information is no item of the row: its flag decides whether a new results
    // file starts with the column labels. It therefore stands up here and not in the group.
    ExportCheckBoxes.info[0] = t0;
    row2->addWidget(label8);
    row2->addWidget(exex1);
    row2->addWidget(t0);
    row2->addStretch(1);
    row2->addWidget(Button1);
    top->addLayout(row2);

    // The boxes start without text. The file information and statistics groups get theirs in
    // FormCreate, because most of it comes from StatRowNames; the other groups set it at once.
    auto makeBox = [](QGroupBox* g, const QString& name) {
        auto* c = new QCheckBox(g);
        c->setObjectName(name);
        return c;
    };

    // File information.
    auto* g3 = new QGroupBox("FILE INFO", this);
    g3->setObjectName("GroupBox3");
    auto* l3 = new QHBoxLayout(g3);
    for (int k = 1; k <= 5; ++k) {
        ExportCheckBoxes.info[static_cast<std::size_t>(k)] = makeBox(g3, "t" + QString::number(k));
        l3->addWidget(ExportCheckBoxes.info[static_cast<std::size_t>(k)]);
    }
    // Summary statistics: six columns of four.
    auto* g2 = new QGroupBox("SUMMARY STATISTICS", this);
    g2->setObjectName("GroupBox2");
    auto* l2 = new QGridLayout(g2);
    l2->setVerticalSpacing(0);
    for (int k = 1; k <= 24; ++k) {
        // Names run on from the file information's t1 to t5, so statistics are t6 to t29 while
        // their index starts again at 1. Filling goes down the columns: k = 7 is named t12 and
        // lands in row 2 of column 1.
        auto* c = makeBox(g2, "t" + QString::number(k + 5));
        ExportCheckBoxes.stat[static_cast<std::size_t>(k)] = c;
        l2->addWidget(c, (k - 1) % 4, (k - 1) / 4);
    }
    // Histogram: one row.
    auto* g5 = new QGroupBox("HISTOGRAM", this);
    g5->setObjectName("GroupBox5");
    auto* l5 = new QHBoxLayout(g5);
    for (int k = 1; k <= 6; ++k) {
        auto* c = makeBox(g5, "h" + QString::number(k));
        c->setText(kHistCaptions[k]);
        ExportCheckBoxes.hist[static_cast<std::size_t>(k)] = c;
        l5->addWidget(c);
    }
    // Poincare plot: columns of 2, 2, 3, 3, 3, 3.
    auto* g6 = new QGroupBox("POINCARE PLOT", this);
    g6->setObjectName("GroupBox6");
    auto* l6 = new QGridLayout(g6);
    l6->setVerticalSpacing(0);
    {
        // The heights add up to 16, the number of captions after the blank one. k runs on across
        // both loops, so item 5 opens the third column; a changed height must be balanced by
        // another or k leaves the table.
        const int heights[6] = {2, 2, 3, 3, 3, 3};
        int k = 1;
        for (int col = 0; col < 6; ++col)
            for (int r = 0; r < heights[col]; ++r, ++k) {
                auto* c = makeBox(g6, "p" + QString::number(k));
                c->setText(kScatCaptions[k]);
                ExportCheckBoxes.scat[static_cast<std::size_t>(k)] = c;
                l6->addWidget(c, r, col);
            }
    }
    // CZF: three rows and the note.
    auto* g7 = new QGroupBox("CZF ANALYSIS", this);
    g7->setObjectName("GroupBox7");
    auto* l7 = new QGridLayout(g7);
    l7->setVerticalSpacing(0);
    // Three to a column: k = 11 gives row 10 % 3 = 1 and column 10 / 3 = 3. The last column holds
    // only items 13 and 14, and the note takes the free row 3.
    for (int k = 1; k <= 14; ++k) {
        auto* c = makeBox(g7, "c" + QString::number(k));
        c->setText(kCZFCaptions[k]);
        ExportCheckBoxes.czf[static_cast<std::size_t>(k)] = c;
        l7->addWidget(c, (k - 1) % 3, (k - 1) / 3);
    }
    auto* czfNote = new QLabel("(FFT/CZF ratios will be calculated only if the FFT analysis is performed first.)", g7);
    l7->addWidget(czfNote, 3, 0, 1, 5);
    switched_.push_back(czfNote);

    // The list's order is the order on screen, as the loop below adds the groups one after
    // another. The calls in it also fill the three spectral arrays.
    groups_ = {g3, g2, g5, g6, g7,
               spectralGroup("GroupBox8", "LOMB PERIODOGRAM", ExportCheckBoxes.lomb, "l"),
               spectralGroup("GroupBox1", "AR SPECTRUM", ExportCheckBoxes.ar, "a"),
               spectralGroup("GroupBox4", "FFT SPECTRUM", ExportCheckBoxes.fft, "f")};
    // Pointers to this dialog's own arrays, so that the slots can treat the three spectra in one
    // loop.
    spectral_ = {&ExportCheckBoxes.lomb, &ExportCheckBoxes.ar, &ExportCheckBoxes.fft};
    for (QGroupBox* g : groups_) top->addWidget(g);

    auto* label2 = new QLabel("If an analysis is not performed, results of that analysis will not be exported.", this);
    label2->setObjectName("Label2");
    label2->setStyleSheet("color: red;");
    top->addWidget(label2);

    auto* buttons = new QHBoxLayout;
    ButtonOK = new QPushButton("&OK", this);
    ButtonOK->setObjectName("ButtonOK");
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton("&Cancel", this);
    ButtonCancel->setObjectName("ButtonCancel");
    buttons->addStretch(1);
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    top->addLayout(buttons);

    // "ENABLE", OK and Cancel are left out on purpose: with exporting off the user must still be
    // able to turn it on again or close the dialog.
    switched_.insert(switched_.end(), {label17, Edit49, Button97, Button1, exex1, label8, label2});

    // toggled also fires when code changes the box, not only on a click, but stays silent when
    // setChecked leaves the state as it was.
    connect(CheckBox8, &QCheckBox::toggled, this, &TfrmExpSettDlg::CheckBox8Click);
    connect(Button97, &QPushButton::clicked, this, &TfrmExpSettDlg::Button97Click);
    connect(Button1, &QPushButton::clicked, this, &TfrmExpSettDlg::Button1Click);
    // OK goes through a slot of its own, which may refuse to close; Cancel rejects directly and so
    // leaves the item flags alone.
    connect(ButtonOK, &QPushButton::clicked, this, &TfrmExpSettDlg::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmExpSettDlg::FormCreate() {
    SelectAllState = false;
    Button1->setText("Select All");
    auto& info = ExportCheckBoxes.info;
    info[1]->setText(QString::fromStdString(statCaption(24)));
    info[2]->setText(QString::fromStdString(statCaption(25)));
    info[3]->setText(QString::fromStdString(statCaption(26)));
    info[4]->setText("Recorded (date)");
    info[5]->setText("Analysed (date)");
    // The NN rows follow the threshold in force; the statistics windows read them too.
    SetNNRowNames(StatRowNames, NNThresholds[static_cast<std::size_t>(NNThresholdIndex)]);
    // Box and row numbers differ here: statistic 1 shows row 28, and statistics 2 to 24 show rows
    // 1 to 23. This must follow SetNNRowNames, or the NN captions would name the previous
    // threshold.
    ExportCheckBoxes.stat[1]->setText(QString::fromStdString(statCaption(28)));
    for (int k = 2; k <= 24; ++k)
        ExportCheckBoxes.stat[static_cast<std::size_t>(k)]->setText(QString::fromStdString(statCaption(k - 1)));

    setChecks(ExportCheckBoxes.info, ExportInfoFlags, 0);
    setChecks(ExportCheckBoxes.stat, ExportStatFlags, 1);
    setChecks(ExportCheckBoxes.hist, ExportHistFlags, 1);
    setChecks(ExportCheckBoxes.scat, ExportPoincareFlags, 1);
    setChecks(ExportCheckBoxes.czf, ExportCZFFlags, 1);
    setChecks(ExportCheckBoxes.lomb, ExportLombFlags, 1);
    setChecks(ExportCheckBoxes.ar, ExportARFlags, 1);
    setChecks(ExportCheckBoxes.fft, ExportFFTFlags, 1);
    CheckBox8Click();
}

// Keeps no state of its own and derives everything from the check box and the bands, so it can be
// called at any time and any number of times.
void TfrmExpSettDlg::CheckBox8Click() {
    const bool on = CheckBox8->isChecked();
    for (QWidget* w : switched_) w->setEnabled(on);
    for (QWidget* w : spectralNotes_) w->setEnabled(on);
    // The group boxes are only recoloured. Disabling one would disable all its children with it,
    // while here each box gets its own state.
    for (QGroupBox* g : groups_) captionColour(g, on);
    captionColour(exex1, on);
    auto plain = [on](QCheckBox* c) {
        c->setEnabled(on);
        captionColour(c, on);
    };
    ExportCheckBoxes.info[0]->setEnabled(on);
    forBoxes(ExportCheckBoxes.info, 1, plain);
    forBoxes(ExportCheckBoxes.stat, 1, plain);
    forBoxes(ExportCheckBoxes.hist, 1, plain);
    forBoxes(ExportCheckBoxes.scat, 1, plain);
    forBoxes(ExportCheckBoxes.czf, 1, plain);
    // Two passes: first every spectral item is switched off, then those of the bands in force are
    // brought back. With LF disabled, items 9 to 12 are skipped in the second pass and stay grey.
    for (auto* boxes : spectral_) {
        forBoxes(*boxes, 1, [](QCheckBox* c) {
            c->setEnabled(false);
            captionColour(c, false);
        });
        for (int b = 0; b < 5; ++b) {
            if (!FrequencyBands.Enabled[static_cast<std::size_t>(b)]) continue;
            for (int i = 1; i <= 4; ++i) {
                QCheckBox* c = (*boxes)[static_cast<std::size_t>(4 * b + i)];
                captionColour(c, true);
                c->setEnabled(on);
            }
        }
        // Ratios and totals draw on several bands, so they follow "ENABLE" alone.
        for (int k = 21; k <= 27; ++k) plain((*boxes)[static_cast<std::size_t>(k)]);
    }
}

// Changes only the text in the path field; no file is touched, and a cancelled file dialog leaves
// the field as it was. The file need not exist, since the export can start a new one.
void TfrmExpSettDlg::Button97Click() {
    platform::ui::FileRequest req;
    req.title = "Export/Append to Excel CSV file";
    req.filters = {"MS Excel\x99 files (*.CSV)"};
    req.fileName = platform::ui::pathText(*Edit49);
    req.defaultExt = "CSV";
    req.mustExist = false;
    if (auto choice = platform::ui::saveFile(req)) platform::ui::setPathText(*Edit49, choice->path);
}

// The button flips its own state and does not look at the boxes: after opening, the first press
// checks everything, even if everything was checked already. Disabled boxes change too, including
// those of bands not in force, and OK stores them.
void TfrmExpSettDlg::Button1Click() {
    SelectAllState = !SelectAllState;
    Button1->setText(SelectAllState ? "Clear All" : "Select All");
    const bool state = SelectAllState;
    auto set = [state](QCheckBox* c) { c->setChecked(state); };
    // Starting at 0 includes "Column Labels Visible".
    forBoxes(ExportCheckBoxes.info, 0, set);
    forBoxes(ExportCheckBoxes.stat, 1, set);
    forBoxes(ExportCheckBoxes.hist, 1, set);
    forBoxes(ExportCheckBoxes.scat, 1, set);
    forBoxes(ExportCheckBoxes.czf, 1, set);
    for (auto* boxes : spectral_) forBoxes(*boxes, 1, set);
}

// The path is checked before any flag is taken, so a refused entry leaves the dialog open and all
// flags as they were.
void TfrmExpSettDlg::ButtonOKClick() {
    if (!platform::ui::oneLineEntered(*Edit49, "Excel CSV File", "the export settings", false)) return;
    takeChecks(ExportCheckBoxes.info, ExportInfoFlags, 0);
    takeChecks(ExportCheckBoxes.stat, ExportStatFlags, 1);
    takeChecks(ExportCheckBoxes.hist, ExportHistFlags, 1);
    takeChecks(ExportCheckBoxes.scat, ExportPoincareFlags, 1);
    takeChecks(ExportCheckBoxes.czf, ExportCZFFlags, 1);
    takeChecks(ExportCheckBoxes.lomb, ExportLombFlags, 1);
    takeChecks(ExportCheckBoxes.ar, ExportARFlags, 1);
    takeChecks(ExportCheckBoxes.fft, ExportFFTFlags, 1);
    accept();
}

// The dialog lives on the stack, so its widgets can still be read after it has closed and are
// destroyed on return. The export texts are renewed last, when the flags have their final values.
void RunExportSettingsDialog() {
    TfrmExpSettDlg dlg(MainForm());
    dlg.CheckBox8->setChecked(ExportEnabled);
    dlg.CheckBox8Click();
    platform::ui::setPathText(*dlg.Edit49, ExportFileName);
    dlg.exex1->setChecked(ExportOnExit);
    const int result = platform::ui::execDialog(dlg);
    if (result == QDialog::Accepted) ExportEnabled = dlg.CheckBox8->isChecked();
    ExportOnExit = dlg.exex1->isChecked();
    ExportFileName = platform::ui::pathText(*dlg.Edit49);
    ExportTextsFromFlags();
}

} // namespace tavrin
