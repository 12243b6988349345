/*
 * Connects the segment spectrum engine to the program-wide selection, resampled series and band
 * settings. A stretch has to be prepared before it is computed, and the results go into the shared
 * SegmentSpectra. Spectral errors are caught here and shown as messages, so they do not leave the
 * dialog's methods.
 */
#include "analysis/spectral/Report.h"

#include <span>

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "analysis/core/Services.h"
#include "analysis/core/Variable.h"
#include "platform/ui/Ui.h"

namespace tavrin {

namespace {
// A view, not a copy: it holds only while the resampled series stays in place. A negative count
// gives an empty view, and a count beyond the stored samples is cut to them.
std::span<const float> resampled() {
    const TResampledSeries& rs = Resampled();
    const std::size_t n = std::min<std::size_t>(rs.ResampledRR.size(), std::max(rs.ResampledCount, 0));
    return {rs.ResampledRR.data(), n};
}
} // namespace

TReportForm::TReportForm(QWidget* parent) : QDialog(parent) {
    setObjectName("ReportForm");
    setWindowTitle(QStringLiteral("Report Dialog"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(414, 315);
    auto* col = new QVBoxLayout(this);
    col->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName("CancelBtn");
    row->addWidget(OKBtn);
    row->addWidget(CancelBtn);
    col->addLayout(row);
    connect(OKBtn, &QPushButton::clicked, this, &TReportForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TReportForm::reject);
    FormCreate();
}

void TReportForm::FormCreate() {
    // The options are copied, so a later change to them reaches the engine only when this runs
    // again.
    Engine.Settings = ReportSettingsFrom(CommonOptions);
}

bool TReportForm::PripraviFFT(int32_t n, int32_t start) {
    return Engine.PripraviFFT(resampled(), n, start, ResampleStep);
}

bool TReportForm::IzracunajFFT(int32_t s) {
    try {
        return Engine.IzracunajFFT(s, FrequencyBands, NormalizedUnits, SegmentSpectra);
    } catch (const ESpectralError& e) {
        platform::ui::error(e.what());
        return false;
    }
}

void TReportForm::SeqFFT() {
    try {
        Engine.SeqFFT(resampled(), SelStart, SelEnd, SegmentLength, ResampleStep, FrequencyBands, NormalizedUnits,
                      SegmentSpectra, FFTSegmentCount, SegmentSpectraValid);
    } catch (const ESpectralError& e) {
        // The validity flag, the count and the segments finished before the error keep their new
        // values.
        platform::ui::error(e.what());
    }
}

void TReportForm::OKBtnClick() {
    // Without a prepared stretch the engine would analyse whatever its point held before, so a
    // refusal skips the computation. The dialog closes with 1 either way.
    if (PripraviFFT(AnalysedCount, SelFirstSample)) IzracunajFFT(1);
    done(1);
}

void TReportForm::reject() {
    // Cancel and the Escape key both arrive here and give 2, not Qt's usual 0 for a rejected
    // dialog.
    done(2);
}

TReportForm* ReportForm() {
    return qobject_cast<TReportForm*>(StartupDialog("TReportForm"));
}

void RegisterReportDialog() {
    RegisterStartupDialog("TReportForm", [](QWidget* owner) -> QDialog* { return new TReportForm(owner); });
}

} // namespace tavrin
