#pragma once
// The Dataquest A.R.T. reader window (one channel, so no channel panel), its file information and its
// format handler.
#include "fileprep/import/DquestRecord.h"
#include "fileprep/import/HandlerFrame.h"
#include "fileprep/import/ReaderWindow.h"

class QLabel;

namespace pramo {

class TDquestWindow : public TReaderWindow {
    Q_OBJECT
public:
    explicit TDquestWindow(QWidget* parent = nullptr);
    QLabel *LabelNC, *LabelECG, *LabelNCh, *LabelUnits, *LabelSR;

protected:
    TRecordingReader& reader() override { return reader_; }
    std::string parseHeader() override;
    void showHeaderLabels(int channel) override;
    int drawStep() const override { return 2; }
    // The reader stores sample 0 at index 0; filtered are indexes 1 .. 10000, drawn the odd ones
    // from 1 to 4001, sample i at i / F.
    int rawBase() const override { return 0; }
    int previewLength() const override { return 10000; }
    TDrawSpan drawSpan() const override { return {1, 4001, 4000}; }
    TPlotScale plotScale(int channel) const override;
    void showInformation() override;

private:
    TDquestReader reader_;
};

void DquestFormat(TMainForm& main, TDquestWindow& form);
void RegisterDquestReader(TMainForm& main);

} // namespace pramo
