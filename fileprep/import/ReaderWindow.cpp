#include "fileprep/import/ReaderWindow.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "fileprep/core/IIRFILDelf.h"
#include "fileprep/import/ByteSource.h"
#include "platform/chart/Chart.h"
#include "platform/sys/PathText.h"
#include "platform/ui/Layouts.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"

namespace pramo {

using platform::ui::fromAnsi;

namespace {
QPushButton* addButton(QWidget* parent, QBoxLayout* into, const char* text) {
    auto* b = new QPushButton(fromAnsi(text), parent);
    into->addWidget(b);
    return b;
}
} // namespace

void ActivateAtFullSize(QWidget& window, const std::function<void()>& activation) {
    platform::ui::fitToLayout(window);
    activation();
    platform::ui::fitToLayout(window);
}

void FitBeforeShowing(QWidget& window, bool visible) {
    if (!visible || window.isVisible()) return;
    window.ensurePolished();
    platform::ui::fitToLayout(window);
}

QLabel* AddWaitPanel(QWidget* parent) {
    auto* panel = new QLabel("Wait, processing data ...", parent);
    panel->setObjectName("Panel4");
    panel->setAlignment(Qt::AlignCenter);
    panel->setAutoFillBackground(true);
    panel->hide();
    return panel;
}

std::string TReaderWindow::parseBehindWaitPanel(QLabel* panel, const std::string& captionPrefix) {
    panel->setGeometry(rect());
    panel->raise();
    panel->show();
    panel->repaint();
    std::string e = TReaderWindow::parseHeader();
    panel->hide();
    if (e.empty()) {
        const auto slash = SourceFileName.find_last_of("/\\");
        setWindowTitle(platform::ui::fromShown(captionPrefix + platform::sys::pathInText(
                                (slash == std::string::npos ? SourceFileName : SourceFileName.substr(slash + 1)))));
    }
    return e;
}

namespace {
constexpr const char* kFileText = "fileText";

QWidget* captionIn(QLayout* layout, const QWidget* control) {
    if (!layout) return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == control) {
            if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
                int row = 0, column = 0, rows = 0, columns = 0;
                grid->getItemPosition(i, &row, &column, &rows, &columns);
                QLayoutItem* left = column > 0 ? grid->itemAtPosition(row, column - 1) : nullptr;
                return left ? left->widget() : nullptr;
            }
            return i > 0 ? layout->itemAt(i - 1)->widget() : nullptr;
        }
        if (QWidget* w = captionIn(item->layout(), control)) return w;
    }
    return nullptr;
}
} // namespace

QWidget* CaptionBefore(const QWidget& window, const QWidget* control) { return captionIn(window.layout(), control); }

std::string ShownCaption(const QWidget& window, const QWidget* caption, const QWidget* control) {
    if (!caption || !control || !caption->isVisibleTo(&window) || !control->isVisibleTo(&window) ||
        !control->isEnabled())
        return {};
    if (const auto* l = qobject_cast<const QLabel*>(caption)) return platform::ui::toAnsi(l->text());
    if (const auto* b = qobject_cast<const QAbstractButton*>(caption)) return platform::ui::toAnsi(b->text());
    return {};
}

QLabel* AddInfoLabel(QWidget* parent, QGridLayout* grid, const char* caption, int row, int column) {
    grid->addWidget(new QLabel(fromAnsi(caption), parent), row, column);
    // A header text of any length leaves the window's buttons on the screen; File Info shows it whole.
    auto* value = new platform::ui::ElidedLabel(parent);
    value->setProperty(kFileText, true);
    grid->addWidget(value, row, column + 1);
    return value;
}

void ClearFileTexts(QWidget& window) {
    for (QLabel* l : window.findChildren<QLabel*>())
        if (l->property(kFileText).toBool()) l->clear();
    for (auto* chart : window.findChildren<platform::chart::Chart*>())
        for (std::size_t i = 0; i < chart->seriesCount(); ++i) chart->series(i).clear();
}

platform::ui::NumEdit* NewRateEntry(QWidget* parent) {
    auto* entry = new platform::ui::NumEdit(parent);
    entry->setObjectName("PBNumEdit2");
    entry->setLimits(MinTrailerRate, MaxTrailerRate);
    entry->setDecimals(0);
    QObject::connect(entry, &platform::ui::NumEdit::invalidEntry, entry, [entry] {
        entry->refuse(
            entry->refusal(SampleRateEntryRefusal(platform::ui::toAnsi(entry->text().trimmed())), "The sampling rate", "Hz"));
    });
    return entry;
}

platform::chart::Chart* AddPreviewChart(QWidget* parent, QBoxLayout* into) {
    auto* chart = new platform::chart::Chart(parent);
    chart->setObjectName("Chart1");
    chart->setMinimumHeight(220);
    chart->setLegendVisible(false);
    chart->setBackgroundColor(QColor(93, 93, 93));
    into->addWidget(chart, 1);
    return chart;
}

platform::chart::Chart* AddTracePreviewChart(QWidget* parent, QBoxLayout* into) {
    auto* chart = AddPreviewChart(parent, into);
    auto& zero = chart->addSeries(platform::chart::SeriesKind::FastLine, "Series2");
    zero.setColor(QColor(160, 160, 160));
    zero.setPenWidth(4);
    chart->addSeries(platform::chart::SeriesKind::FastLine, "Series1").setColor(Qt::yellow);
    return chart;
}

TReaderWindow::TReaderWindow(const char* objectName, const char* caption, TFormatOptions& options, bool multichannel,
                             QWidget* parent)
    : QDialog(parent), opts_(options), multichannel_(multichannel) {
    setObjectName(objectName);
    setWindowTitle(platform::ui::fromShown(caption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(610, 420);
    auto* main = new QVBoxLayout(this);
    Chart1 = AddTracePreviewChart(this, main);
    Chart1->leftAxis().setAutomatic(false);
    Chart1->leftAxis().setRange(-2048, 2048);
    Chart1->leftAxis().setIncrement(1000);

    headerGrid = new QGridLayout;
    main->addLayout(headerGrid);
    FnpEditCh = new QLabel("00", this);
    FnpEditCh->setObjectName("FnpEditCh");
    FnpEditCh->setStyleSheet("background: #00c000");
    auto* chRow = new QHBoxLayout;
    main->addLayout(chRow);
    chRow->addWidget(new QLabel("ECG is recorded in channel:", this));
    chRow->addWidget(FnpEditCh);
    SpinButton1Up = addButton(this, chRow, "Channel +");
    SpinButton1Down = addButton(this, chRow, "Channel -");
    chRow->addStretch(1);
    for (QWidget* w : {static_cast<QWidget*>(FnpEditCh), static_cast<QWidget*>(SpinButton1Up),
                       static_cast<QWidget*>(SpinButton1Down)})
        w->setVisible(multichannel);
    if (!multichannel) chRow->itemAt(0)->widget()->hide();

    controlRow = new QHBoxLayout;
    main->addLayout(controlRow);
    controlRow->addWidget(new QLabel("Zero Line Offset:", this));
    FnpNumericEdit2 = new QLabel("0", this);
    FnpNumericEdit2->setObjectName("FnpNumericEdit2");
    FnpNumericEdit2->setStyleSheet("background: #00c000");
    platform::ui::reserveTextWidth(FnpNumericEdit2, {QStringLiteral("-100")}); // -100 .. +100 %
    controlRow->addWidget(FnpNumericEdit2);
    controlRow->addWidget(new QLabel("%", this));
    SpinButton2Up = addButton(this, controlRow, "+");
    SpinButton2Down = addButton(this, controlRow, "-");
    controlRow->addWidget(new QLabel("Rescale:", this));
    FnpNumericEdit1 = new platform::ui::NumEdit(this, 0.0001, 10000, 4, "Invalid GAIN entry!");
    FnpNumericEdit1->setObjectName("FnpNumericEdit1");
    controlRow->addWidget(FnpNumericEdit1);
    invbox = new QCheckBox("Invert signal:", this);
    invbox->setObjectName("invbox");
    invbox->setLayoutDirection(Qt::RightToLeft);
    controlRow->addWidget(invbox);
    filtbox = new QCheckBox("Filter*", this);
    filtbox->setObjectName("filtbox");
    filtbox->setStyleSheet("background: yellow");
    controlRow->addWidget(filtbox);

    auto* lower = new QHBoxLayout;
    main->addLayout(lower);
    auto* box = new QGroupBox("Delete Source File", this);
    auto* boxLay = new QHBoxLayout(box);
    RadioGroup1 = new QButtonGroup(box);
    const char* items[] = {"Yes", "No", "Ask me!"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(items[i], box);
        boxLay->addWidget(b);
        RadioGroup1->addButton(b, i);
    }
    lower->addWidget(box);
    Label4 = new QLabel(kFilterHintText, this);
    lower->addWidget(Label4, 1);
    ButtonFI = addButton(this, lower, "File Info");
    CancelBtn = addButton(this, lower, "Back");
    OKBtn = addButton(this, lower, "Continue");
    CancelBtn->setObjectName("CancelBtn");
    OKBtn->setObjectName("OKBtn");
    ButtonFI->setObjectName("ButtonFI");
    setDeleteChoice(1);

    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(OKBtn, &QPushButton::clicked, this, &TReaderWindow::OKBtnClick);
    connect(ButtonFI, &QPushButton::clicked, this, &TReaderWindow::ButtonFIClick);
    connect(filtbox, &QCheckBox::clicked, this, &TReaderWindow::Filtriraj);
    connect(invbox, &QCheckBox::clicked, this, &TReaderWindow::invboxClick);
    connect(SpinButton1Up, &QPushButton::clicked, this, &TReaderWindow::SpinButton1UpClick);
    connect(SpinButton1Down, &QPushButton::clicked, this, &TReaderWindow::SpinButton1DownClick);
    connect(SpinButton2Up, &QPushButton::clicked, this, &TReaderWindow::SpinButton2UpClick);
    connect(SpinButton2Down, &QPushButton::clicked, this, &TReaderWindow::SpinButton2DownClick);
    connect(FnpNumericEdit1, &QLineEdit::textEdited, this, &TReaderWindow::FnpNumericEdit1Change);
}

TAdviceControls TReaderWindow::controlWords() const {
    TAdviceControls c;
    c.gain = ShownCaption(*this, CaptionBefore(*this, FnpNumericEdit1), FnpNumericEdit1);
    c.zeroLine = ShownCaption(*this, CaptionBefore(*this, FnpNumericEdit2), SpinButton2Up);
    c.invert = ShownCaption(*this, invbox, invbox);
    c.filter = ShownCaption(*this, filtbox, filtbox);
    c.channel = ShownCaption(*this, CaptionBefore(*this, FnpEditCh), SpinButton1Up);
    return c;
}

int TReaderWindow::deleteChoice() const { return std::max(0, RadioGroup1->checkedId()); }
void TReaderWindow::setDeleteChoice(int c) {
    if (auto* b = RadioGroup1->button(std::clamp(c, 0, 2))) b->setChecked(true);
}

int TReaderWindow::channel() const {
    bool ok = false;
    const int c = FnpEditCh->text().toInt(&ok);
    return ok ? c : 1;
}

void TReaderWindow::setChannel(int c) { FnpEditCh->setText(QString::number(c)); }

void TReaderWindow::setVisible(bool visible) {
    FitBeforeShowing(*this, visible);
    QDialog::setVisible(visible);
}

void TReaderWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ActivateAtFullSize(*this, [this] { FormCreate(); });
}

std::string TReaderWindow::checkFile(const std::string& path) {
    if (const std::string* kept = checked_.find(path)) return *kept;
    FileSource src(path);
    if (!src.ok()) return "Cannot open " + platform::sys::pathInText(path) + ".";
    const platform::ui::BusyCursor busy;
    checkedWith_ = settings();
    const std::string why = reader().parse(src, checkedWith_);
    checked_.keep(path, why);
    return why;
}

std::string TReaderWindow::parseHeader() {
    // The check before the window read this file just now, with the settings the window has (the
    // channel shown aside: a header and its preview are read for every channel); a later showing
    // reads it again.
    const std::string* kept = checked_.find(SourceFileName);
    TConversionSettings now = settings();
    now.channel = checkedWith_.channel;
    const bool read = kept && kept->empty() && checkedWith_ == now;
    checked_.forget();
    if (read) return {};
    FileSource src(SourceFileName);
    if (!src.ok()) return "Cannot open " + platform::sys::pathInText(SourceFileName) + ".";
    return reader().parse(src, settings());
}

TConversionSettings TReaderWindow::settings() const {
    TConversionSettings st;
    st.channel = multichannel_ ? channel() : 1;
    st.gain = opts_.EcgGain;
    st.zeroAdjust = opts_.ZeroAdjust;
    st.invert = opts_.Invert;
    st.rate = opts_.SamplingRate;
    st.offset = opts_.Offset;
    return st;
}

void TReaderWindow::FormCreate() {
    Label4->setText(kFilterHintText);
    OKBtn->setEnabled(false);
    CancelBtn->setEnabled(true);
    ready_ = false;
    rows_.clear();
    display_.clear();
    ClearFileTexts(*this);
    invbox->setChecked(opts_.Invert);
    FnpNumericEdit1->setValue(opts_.EcgGain);
    const std::string error = parseHeader();
    if (!error.empty()) {
        platform::ui::error(error);
        return;
    }
    PodatkivBuf();
    OKBtn->setEnabled(true);
}

void TReaderWindow::PodatkivBuf() {
    FileSource src(dataPath());
    rows_ = reader().preview(src, settings());
    ready_ = !rows_.empty();
    Filtriraj();
}

void TReaderWindow::Filtriraj() {
    if (!ready_) return;
    if (channel() < 1 || channel() > reader().channelCount()) setChannel(1);
    opts_.Filter = filtbox->isChecked();
    const std::size_t c = multichannel_ ? static_cast<std::size_t>(channel() - 1) : 0;
    const std::vector<double>& raw = rows_[std::min(c, rows_.size() - 1)];
    const int n = previewLength();
    display_.assign(static_cast<std::size_t>(n), 0.0);
    // display_[d] holds raw index d + 1; indexes past the stored preview stay 0.
    const int skip = 1 - rawBase();
    for (int d = 0; d < n && d + skip < static_cast<int>(raw.size()); ++d)
        display_[static_cast<std::size_t>(d)] = raw[static_cast<std::size_t>(d + skip)];
    const double rate = reader().channelRate(channel());
    if (filtbox->isChecked() && rate > 0) {
        std::vector<double> out(static_cast<std::size_t>(n));
        bool bad = false;
        FilterPreviewBuffer(BandPass, n, 0, FilterLowFreq, FilterHighFreq, 1.0 / rate, display_, out, bad);
        if (roundFiltered())
            for (double& v : out) v = RoundHalfEven(v);
        display_ = std::move(out);
    }
    Risi();
}

void TReaderWindow::Risi() {
    if (!ready_) return;
    if (channel() < 1 || channel() > reader().channelCount()) setChannel(1);
    showHeaderLabels(channel());
    FnpNumericEdit2->setText(QString::number(opts_.ZeroAdjust));
    auto& line = *Chart1->findSeries("Series1");
    auto& zero = *Chart1->findSeries("Series2");
    line.clear();
    zero.clear();
    const double rate = reader().channelRate(channel());
    if (rate <= 0) return;
    zero.add(0, 0);
    const int n = std::min<int>(previewLength(), static_cast<int>(display_.size()));
    const TDrawSpan span = drawSpan();
    zero.add(std::min(span.zeroEnd, n) / rate, 0);
    const TPlotScale sc = plotScale(channel());
    if (sc.low < sc.high) {
        Chart1->leftAxis().setRange(sc.low, sc.high);
        Chart1->leftAxis().setIncrement(sc.increment);
    }
    const double z = sc.b + opts_.ZeroAdjust * sc.zeroSpan / 100.0;
    std::vector<double> xs, ys;
    const int step = drawStep();
    for (int i = span.first; i <= std::min(span.last, n); i += step) {
        double x = display_[static_cast<std::size_t>(i - 1)];
        if (opts_.Invert) x = -x;
        xs.push_back(i / rate);
        ys.push_back((x * sc.k + sc.a) * opts_.EcgGain + z);
    }
    line.setData(std::move(xs), std::move(ys));
}

void TReaderWindow::SpinButton1UpClick() {
    if (!ready_) return;
    // Steps on to the next channel the spin stops at; a full round without one keeps the channel.
    const int n = reader().channelCount();
    for (int c = channel(), k = 0; k < n; ++k) {
        c = c >= n ? 1 : c + 1;
        if (channelSelectable(c)) {
            setChannel(c);
            break;
        }
    }
    Filtriraj();
}
void TReaderWindow::SpinButton1DownClick() {
    if (!ready_) return;
    const int n = reader().channelCount();
    for (int c = channel(), k = 0; k < n; ++k) {
        c = c <= 1 ? n : c - 1;
        if (channelSelectable(c)) {
            setChannel(c);
            break;
        }
    }
    Filtriraj();
}
void TReaderWindow::SpinButton2UpClick() {
    if (opts_.ZeroAdjust < 100) ++opts_.ZeroAdjust;
    Risi();
}
void TReaderWindow::SpinButton2DownClick() {
    if (opts_.ZeroAdjust > -100) --opts_.ZeroAdjust;
    Risi();
}
void TReaderWindow::FnpNumericEdit1Change() {
    if (!ready_ || !FnpNumericEdit1->entryValid()) return;
    opts_.EcgGain = FnpNumericEdit1->value();
    Risi();
}
void TReaderWindow::invboxClick() {
    if (!ready_) return;
    opts_.Invert = invbox->isChecked();
    Risi();
}
void TReaderWindow::ButtonFIClick() {
    if (ready_) showInformation();
}

void TReaderWindow::OKBtnClick() {
    if (!ready_) return;
    if (!FnpNumericEdit1->checkEntry()) return;
    opts_.EcgGain = FnpNumericEdit1->value();
    if (!checkBeforeConversion()) return;
    SampleFileName = WorkFile(kSampleFile);
    FileSource src(dataPath());
    TFileSampleSink sink(SampleFileName);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    layout()->addWidget(progress_);
    // Shown now, not when the loop next runs: a long conversion would otherwise go by without a word.
    progress_->show();
    const TProgress progress = [this](int percent) {
        progress_->setValue(percent);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    {
        platform::ui::BusyCursor busy;
        if (src.ok()) {
            outcome_ = reader().convert(src, settings(), sink, progress);
        } else {
            outcome_ = {};
            outcome_.error = "Cannot open " + platform::sys::pathInText(dataPath()) + ".";
        }
    }
    delete progress_;
    progress_ = nullptr;
    if (!outcome_.ok) {
        // Nothing is left of the sample file; the window stays open.
        platform::ui::error(outcome_.error);
        return;
    }
    if (!afterConversion()) return;
    if (!outcome_.note.empty()) platform::ui::info(outcome_.note);
    if (multichannel_) opts_.EcgChannel = channel();
    opts_.DeleteSource = deleteChoice();
    accept();
}

} // namespace pramo
