#pragma once
// The EDF, EDF+ and EDF90 reader window and its format handler: the window previews the chosen
// signal (optionally band-pass filtered), lets the user set gain, zero line, polarity and byte order,
// and on Continue converts the signal into the sample file; the handler checks the header, fills the
// window from the stored options, and after Continue stores them and starts the detection.
#include <cstdint>
#include <string>
#include <vector>

#include <QDialog>

#include "fileprep/import/EdfRecord.h"
#include "fileprep/import/HandlerFrame.h"
#include "fileprep/import/OpenCommand.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QShowEvent;

namespace platform::chart {
class Chart;
}
namespace platform::ui {
class NumEdit;
}

namespace pramo {

class TMainForm;

// Rate of the signal last converted, for the handler's RateFactor.
inline std::int32_t EdfSamplingRate = 0;

class TEdfWindow : public QDialog {
    Q_OBJECT
public:
    explicit TEdfWindow(QWidget* parent = nullptr);

    platform::chart::Chart* Chart1;
    QLabel *FnpEditCh, *LabelCN, *LabelCL, *LabelCU, *LabelSR, *LabelNC, *FnpNumericEdit2, *Label4;
    platform::ui::NumEdit* EDFgainEdit;
    QCheckBox *invbox, *filtbox;
    QButtonGroup *RadioGroup1, *RadioGroup2;
    QPushButton *OKBtn, *CancelBtn, *ButtonFI;

    int deleteChoice() const;
    void setDeleteChoice(int choice);
    // What the last Continue gave.
    const TConversionOutcome& outcome() const { return outcome_; }
    // The controls it shows, in its own words, for the advice after the detection.
    TAdviceControls controlWords() const;
    const TEdfHeader& header() const { return reader_.header(); }
    // Reads the header of `path` once for the open under way: the check before the window opens and
    // the window itself share it. Why the window cannot show the file; empty when it can.
    std::string readHeader(const std::string& path);
    // The open has ended: the next one reads the header again.
    void forgetHeader() { header_.forget(); }
    // Headers this window has read from files.
    int headerReads() const { return headerReads_; }

public slots:
    void FormCreate();
    void PodatkiVBuf();
    void Filtriraj();
    void Risi();
    void OKBtnClick();
    void SpinButton1UpClick();
    void SpinButton1DownClick();
    void SpinButton2UpClick();
    void SpinButton2DownClick();
    void invboxClick();
    void LEBoxClick();
    void EDFgainEditChange();
    void EDFgainEditExit();
    void ButtonFIClick();

protected:
    void setVisible(bool visible) override;
    void showEvent(QShowEvent* event) override;

private:
    int channel() const;
    void setChannel(int c);
    // A signal that can be the ECG: within the header and one that can be converted (EdfSignalFault).
    bool ecgCapable(int c) const;
    // The next such signal from c in the direction of step (+1, -1), wrapping; 1 when there is none.
    int nextEcgCapable(int c, int step) const;
    // A channel out of range or naming a signal that cannot be converted becomes the first ECG-capable one.
    void checkChannel();
    // A refused gain: the preview is drawn again at the gain it had before the entry changed.
    void drawAtGainBefore();
    TEdfReader reader_;
    std::vector<std::vector<double>> rows_;
    std::vector<double> display_;
    bool ready_ = false;
    TConversionOutcome outcome_;
    // The gain the preview showed before the entry was last changed; a refused entry goes back to it.
    double gainShown_ = 1;
    // The file whose header reader_ holds, as it was then, and what its check answered.
    TFileCheckMemo header_;
    int headerReads_ = 0;
};

// The handler of formats 4 and 10.
void EDFEuropedataformat1Click(TMainForm& main, TEdfWindow& form);
void RegisterEdfReader(TMainForm& main);

} // namespace pramo
