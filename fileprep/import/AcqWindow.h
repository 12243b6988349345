#pragma once
// The AcqKnowledge reader window, its file information and its format handler. The recording's event
// markers go to the marker file when Continue is pressed.
#include "fileprep/import/AcqRecord.h"
#include "fileprep/import/HandlerFrame.h"
#include "fileprep/import/ReaderWindow.h"

class QLabel;

namespace pramo {

class TAcqWindow : public TReaderWindow {
    Q_OBJECT
public:
    explicit TAcqWindow(QWidget* parent = nullptr);
    QLabel *LabelCN, *LabelCL, *LabelCU, *LabelSR, *LabelNC;
    const TAcqReader& logic() const { return reader_; }

protected:
    TRecordingReader& reader() override { return reader_; }
    std::string parseHeader() override;
    void showHeaderLabels(int channel) override;
    TPlotScale plotScale(int channel) const override;
    bool checkBeforeConversion() override;
    void showInformation() override;

private:
    TAcqReader reader_;
};

void ACQFormat(TMainForm& main, TAcqWindow& form);
void RegisterAcqReader(TMainForm& main);

} // namespace pramo
