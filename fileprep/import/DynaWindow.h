#pragma once
// The Dyna-Vision reader window (twelve channels, File Info) and its format handler.
#include "fileprep/import/DynaRecord.h"
#include "fileprep/import/HandlerFrame.h"
#include "fileprep/import/ReaderWindow.h"

class QLabel;

namespace pramo {

class TDynaWindow : public TReaderWindow {
    Q_OBJECT
public:
    explicit TDynaWindow(QWidget* parent = nullptr);
    QLabel *LabelNC, *LabelSR, *LabelCN, *LabelCU, *LabelCL;
    const TDynaReader& logic() const { return reader_; }

protected:
    TRecordingReader& reader() override { return reader_; }
    std::string parseHeader() override;
    TConversionSettings settings() const override;
    void showHeaderLabels(int channel) override;
    int previewLength() const override { return kDynaPreview; }
    TPlotScale plotScale(int) const override {
        TPlotScale s; // the zero line spans half the window; the axis is set again on every drawing
        s.zeroSpan = 2048;
        s.low = -2048;
        s.high = 2048;
        s.increment = 1000;
        return s;
    }
    void showInformation() override;

private:
    TDynaReader reader_;
};

void DynaFormat(TMainForm& main, TDynaWindow& form);
void RegisterDynaReader(TMainForm& main);

} // namespace pramo
