#pragma once
// The Cardiax CSV reader window and its format handler: one column per lead, the rate the format's
// stored option.
#include "fileprep/import/CsvRecord.h"
#include "fileprep/import/HandlerFrame.h"
#include "fileprep/import/ReaderWindow.h"

class QLabel;

namespace pramo {

class TCsvWindow : public TReaderWindow {
    Q_OBJECT
public:
    explicit TCsvWindow(QWidget* parent = nullptr);
    QLabel *Label1, *Label2; // sampling rate, number of channels

protected:
    TRecordingReader& reader() override { return reader_; }
    void showHeaderLabels(int channel) override;
    int drawStep() const override { return 2; }
    bool roundFiltered() const override { return true; }

private:
    TCsvReader reader_;
};

void CSVFormat(TMainForm& main, TCsvWindow& form);
void RegisterCsvReader(TMainForm& main);

} // namespace pramo
