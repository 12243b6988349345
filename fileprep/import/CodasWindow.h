#pragma once
// The CODAS/WinDAQ reader window, its file information and its format handler. The recording's event
// markers go to the marker file when Continue is pressed.
#include "fileprep/import/CodasRecord.h"
#include "fileprep/import/HandlerFrame.h"
#include "fileprep/import/ReaderWindow.h"

class QLabel;

namespace pramo {

class TCodasWindow : public TReaderWindow {
    Q_OBJECT
public:
    explicit TCodasWindow(QWidget* parent = nullptr);
    QLabel *LabelNC, *LabelSR, *LabelCU, *LabelCN;

protected:
    TRecordingReader& reader() override { return reader_; }
    std::string parseHeader() override;
    void showHeaderLabels(int channel) override;
    int drawStep() const override { return 2; }
    bool checkBeforeConversion() override;
    void showInformation() override;

private:
    TCodasReader reader_;
};

void WDQFormat(TMainForm& main, TCodasWindow& form);
void RegisterWdqReader(TMainForm& main);

} // namespace pramo
