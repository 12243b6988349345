#pragma once
// The MIT record reader window (the header file chosen, the signal file beside it) and its format
// handler.
#include "fileprep/import/HandlerFrame.h"
#include "fileprep/import/MitRecord.h"
#include "fileprep/import/ReaderWindow.h"

class QLabel;

namespace pramo {

class TMitWindow : public TReaderWindow {
    Q_OBJECT
public:
    explicit TMitWindow(QWidget* parent = nullptr);
    QLabel *LabelCN, *LabelCL, *LabelSR, *LabelNC;
    // The signal file the header check found.
    void setSignalFile(const std::string& path) { signalFile_ = path; }
    std::string dataPath() const override { return signalFile_; }

protected:
    TRecordingReader& reader() override { return reader_; }
    std::string parseHeader() override;
    void showHeaderLabels(int channel) override;
    void showInformation() override;

private:
    TMitReader reader_;
    std::string signalFile_;
};

void MITFormat(TMainForm& main, TMitWindow& form);
void RegisterMitReader(TMainForm& main);

} // namespace pramo
