#pragma once
// The VAGUS reader window, its file information (the recording's values and one line per test) and its
// format handler. On Continue the tests become the marker lines of Temp2.ema and, alike, Temp3.ema.
#include <cstdint>
#include <string>
#include <vector>

#include "fileprep/import/HandlerFrame.h"
#include "fileprep/import/ReaderWindow.h"
#include "fileprep/import/VagusRecord.h"

class QLabel;

namespace pramo {

class TVagusWindow : public TReaderWindow {
    Q_OBJECT
public:
    explicit TVagusWindow(QWidget* parent = nullptr);
    QLabel *LabelNC, *LabelECG, *Label3, *LabelSR;
    const TVagusReader& logic() const { return reader_; }
    // The event file found beside the recording ("" for none) and its counts per test.
    const std::string& eventFile() const { return eventFile_; }
    const std::vector<std::uint32_t>& eventCounts() const { return counts_; }

protected:
    TRecordingReader& reader() override { return reader_; }
    std::string parseHeader() override;
    void showHeaderLabels(int channel) override;
    int drawStep() const override { return 2; }
    // The zero-line spin moves the signal by half the window at most.
    TPlotScale plotScale(int) const override {
        TPlotScale s;
        s.zeroSpan = 2048;
        s.low = -2048;
        s.high = 2048;
        s.increment = 1000;
        return s;
    }
    bool checkBeforeConversion() override;
    void showInformation() override;

private:
    TVagusReader reader_;
    std::string eventFile_;
    std::vector<std::uint32_t> counts_;
};

void CVAFormat(TMainForm& main, TVagusWindow& form);
void RegisterCvaReader(TMainForm& main);

} // namespace pramo
