#pragma once
// The DSI Ponemah ASCII reader window and its format handler.
#include "fileprep/import/DsiAsciiRecord.h"
#include "fileprep/import/HandlerFrame.h"
#include "fileprep/import/ReaderWindow.h"

class QLabel;

namespace pramo {

class TDsiAsciiWindow : public TReaderWindow {
    Q_OBJECT
public:
    explicit TDsiAsciiWindow(QWidget* parent = nullptr);
    QLabel *LabelNC, *LabelSR, *LabelDur;

protected:
    TRecordingReader& reader() override { return reader_; }
    void showHeaderLabels(int channel) override;
    // The full scale follows the preview as shown (filtered or not).
    bool checkBeforeConversion() override;

private:
    TDsiAsciiReader reader_;
};

void DSIAFormat(TMainForm& main, TDsiAsciiWindow& form);
void RegisterDsiAsciiReader(TMainForm& main);

} // namespace pramo
