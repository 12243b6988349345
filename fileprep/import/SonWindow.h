#pragma once
// The SON reader window, its file information and its format handler. Only waveform channels are
// previewed, stopped at by the channel spin and converted.
#include "fileprep/import/HandlerFrame.h"
#include "fileprep/import/ReaderWindow.h"
#include "fileprep/import/SonRecord.h"

class QLabel;

namespace pramo {

class TSonWindow : public TReaderWindow {
    Q_OBJECT
public:
    explicit TSonWindow(QWidget* parent = nullptr);
    QLabel *LabelNC, *LabelECG, *LabelNCh, *LabelSR;
    const TSonReader& logic() const { return reader_; }

protected:
    TRecordingReader& reader() override { return reader_; }
    std::string parseHeader() override;
    void showHeaderLabels(int channel) override;
    TPlotScale plotScale(int channel) const override;
    bool channelSelectable(int channel) const override;
    void showInformation() override;

private:
    TSonReader reader_;
};

void SONFormat(TMainForm& main, TSonWindow& form);
void RegisterSonReader(TMainForm& main);

} // namespace pramo
