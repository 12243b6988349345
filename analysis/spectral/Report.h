#pragma once
// "Report Dialog": made at start-up and never shown by a command. It keeps its own FFT component
// and measuring point with a copy of the FFT settings taken when it is made, and offers the segment
// spectra of the time-frequency analysis: one stretch of the resampled series (PripraviFFT,
// IzracunajFFT) and every whole time segment of the selection (SeqFFT). OK computes the analysed
// range as segment 1.
#include <cstdint>

#include <QDialog>

#include "analysis/spectral/ReportCalc.h"

class QPushButton;

namespace tavrin {

class TReportForm : public QDialog {
    Q_OBJECT
public:
    explicit TReportForm(QWidget* parent = nullptr);

    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    TSegmentSpectrumEngine Engine;
    TSpectrumPoint& SpectrumPoint1 = Engine.SpectrumPoint1;
    TFFTAnalysis& FFTAnalysis1 = Engine.FFTAnalysis1;

    // A stretch of n resampled samples from `start`; false when it passes the end of the series.
    bool PripraviFFT(int32_t n, int32_t start);
    // The prepared stretch's band values as segment s (1..10,000); a failure of the component is
    // reported and stores nothing.
    bool IzracunajFFT(int32_t s);

public slots:
    void FormCreate();
    void SeqFFT();
    void OKBtnClick();
    void reject() override;
};

// The start-up instance, or nullptr before the start-up dialogs are created.
TReportForm* ReportForm();
void RegisterReportDialog();

} // namespace tavrin
