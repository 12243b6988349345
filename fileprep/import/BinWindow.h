#pragma once
// The one-channel binary reader window (16-bit samples without header; the rate and a start offset
// in samples are entered) and its format handler.
#include "fileprep/import/BinRecord.h"
#include "fileprep/import/HandlerFrame.h"
#include "fileprep/import/ReaderWindow.h"

namespace pramo {

class TBinWindow : public TReaderWindow {
    Q_OBJECT
public:
    explicit TBinWindow(QWidget* parent = nullptr);
    platform::ui::NumEdit *PBNumEdit1, *PBNumEdit2; // offset (samples), sampling rate (Hz)

public slots:
    void PBNumEdit1Change();
    void PBNumEdit2Change();

protected:
    void showEvent(QShowEvent* event) override;
    TRecordingReader& reader() override { return reader_; }
    bool roundFiltered() const override { return true; }
    bool checkBeforeConversion() override;

private:
    TBinReader reader_;
};

void BinFormat(TMainForm& main, TBinWindow& form);
void RegisterBinReader(TMainForm& main);

} // namespace pramo
