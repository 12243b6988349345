#pragma once
// The Custo med reader window (twelve derived leads at 1000 Hz) and its format handler.
#include "fileprep/import/CustoRecord.h"
#include "fileprep/import/HandlerFrame.h"
#include "fileprep/import/ReaderWindow.h"

class QLabel;

namespace pramo {

class TCustoWindow : public TReaderWindow {
    Q_OBJECT
public:
    explicit TCustoWindow(QWidget* parent = nullptr);
    QLabel *Panel3, *LabelSR, *LabelNC, *Panel4;

protected:
    TRecordingReader& reader() override { return reader_; }
    std::string parseHeader() override;
    void showHeaderLabels(int channel) override;
    int drawStep() const override { return 2; }
    int previewLength() const override { return kCustoPreview; }
    bool roundFiltered() const override { return true; }
    // The conversion's zero line moves over 2048 units, so the preview's does too.
    TPlotScale plotScale(int) const override {
        TPlotScale s;
        s.zeroSpan = 2048;
        return s;
    }

private:
    TCustoReader reader_;
};

void CUSFormat(TMainForm& main, TCustoWindow& form);
void RegisterCustoReader(TMainForm& main);

} // namespace pramo
