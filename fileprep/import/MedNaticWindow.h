#pragma once
// The med-NATIC reader window (one channel, one line per second) and its format handler.
#include "fileprep/import/HandlerFrame.h"
#include "fileprep/import/MedNaticRecord.h"
#include "fileprep/import/ReaderWindow.h"

class QLabel;

namespace pramo {

class TMedNaticWindow : public TReaderWindow {
    Q_OBJECT
public:
    explicit TMedNaticWindow(QWidget* parent = nullptr);
    QLabel* Label2;

protected:
    TRecordingReader& reader() override { return reader_; }
    void showHeaderLabels(int channel) override;
    int previewLength() const override { return kMedNaticPreview; }

private:
    TMedNaticReader reader_;
};

void MedNaticFormat(TMainForm& main, TMedNaticWindow& form);
void RegisterMedNaticReader(TMainForm& main);

} // namespace pramo
