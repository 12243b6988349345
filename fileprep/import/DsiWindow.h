#pragma once
// The DSI Ponemah raw reader window (three header variants) and its format handler.
#include "fileprep/import/DsiRecord.h"
#include "fileprep/import/HandlerFrame.h"
#include "fileprep/import/ReaderWindow.h"

class QLabel;

namespace pramo {

class TDsiWindow : public TReaderWindow {
    Q_OBJECT
public:
    explicit TDsiWindow(QWidget* parent = nullptr);
    QLabel *LabelNC, *LabelSR, *LabelCN;

protected:
    TRecordingReader& reader() override { return reader_; }
    std::string parseHeader() override;
    void showHeaderLabels(int channel) override;
    // The full scale follows the preview as shown (filtered or not).
    bool checkBeforeConversion() override;
    void showInformation() override;
    // -2 M .. 2 M of what is shown, the zero line moving over the full scale 4 M: the range the
    // conversion scales to the detector's.
    TPlotScale plotScale(int channel) const override;

private:
    TDsiReader reader_;
};

void DSIFormat(TMainForm& main, TDsiWindow& form);
void RegisterDsiReader(TMainForm& main);

} // namespace pramo
