#pragma once
// What the reader windows share: the preview chart with its zero line, the channel, zero-line, gain,
// invert and filter controls, the delete-source choice, Back and Continue. A window parses the
// header and reads the preview each time it is shown (not again when its own information window
// closes), filters and draws the chosen channel, and on Continue converts it into the sample file
// with a progress bar; a failed conversion says what failed, leaves no sample file and keeps the
// window open. Each format supplies its reader logic and its own labels.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QDialog>

#include "fileprep/core/Variable.h"
#include "fileprep/import/HandlerFrame.h"
#include "fileprep/import/ReaderCore.h"

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QShowEvent;

namespace platform::chart {
class Chart;
}
namespace platform::ui {
class NumEdit;
}

namespace pramo {

class TReaderWindow : public QDialog {
    Q_OBJECT
public:
    // `options` are the format's program-wide options, which the window reads and changes directly.
    TReaderWindow(const char* objectName, const char* caption, TFormatOptions& options, bool multichannel,
                  QWidget* parent = nullptr);

    platform::chart::Chart* Chart1;
    QLabel *FnpEditCh, *FnpNumericEdit2, *Label4;
    platform::ui::NumEdit* FnpNumericEdit1;
    QCheckBox *invbox, *filtbox;
    QButtonGroup* RadioGroup1;
    QPushButton *OKBtn, *CancelBtn, *ButtonFI;
    QPushButton *SpinButton1Up, *SpinButton1Down, *SpinButton2Up, *SpinButton2Down;

    int deleteChoice() const;
    void setDeleteChoice(int choice);
    int channel() const;
    void setChannel(int channel);
    bool ready() const { return ready_; }
    // What the last Continue gave (its rate is the rate written into the trailer).
    const TConversionOutcome& outcome() const { return outcome_; }
    // The drawn samples of the signal line (tests read them).
    const std::vector<double>& shown() const { return display_; }
    // The controls this window shows, in its own words, for the advice after the detection.
    virtual TAdviceControls controlWords() const;
    // Reads `path` as the window reads a file when it is shown: "" or the text that refuses it. A file
    // that passes is not read again when the window shows it next, while it stays as it was.
    std::string checkFile(const std::string& path);
    // The open has ended: the next showing reads its file again.
    void forgetCheck() { checked_.forget(); }

public slots:
    void FormCreate();
    void PodatkivBuf();
    void Filtriraj();
    virtual void Risi();
    void OKBtnClick();
    void ButtonFIClick();
    void SpinButton1UpClick();
    void SpinButton1DownClick();
    void SpinButton2UpClick();
    void SpinButton2DownClick();
    void FnpNumericEdit1Change();
    void invboxClick();

    // The file the samples are read from (the recording; an MIT record's signal file): the one the
    // delete-source choice erases.
    virtual std::string dataPath() const { return SourceFileName; }

protected:
    void setVisible(bool visible) override;
    void showEvent(QShowEvent* event) override;

    virtual TRecordingReader& reader() = 0;
    // Parses the header of SourceFileName: "" or the text that refuses it.
    virtual std::string parseHeader();
    // The conversion settings from the options and the controls.
    virtual TConversionSettings settings() const;
    // Header labels of the selected channel.
    virtual void showHeaderLabels(int channel) {}
    // Every how many samples a point is drawn.
    virtual int drawStep() const { return 1; }
    // Samples of the preview that are filtered and drawn.
    virtual int previewLength() const { return kPreviewLength; }
    // Where the preview's samples stand: the raw preview index of a channel's first value (1 where a
    // reader stores its first sample at index 1, 0 where at index 0); the filter and the display
    // take indexes 1 .. previewLength(), so a first sample at index 0 is neither filtered nor drawn.
    virtual int rawBase() const { return 1; }
    // The display indexes drawn: i from `first` to `last` every drawStep(), each at i / rate; the
    // zero line runs to zeroEnd / rate. The frame's: drawStep() .. previewLength().
    struct TDrawSpan {
        int first, last, zeroEnd;
    };
    virtual TDrawSpan drawSpan() const { return {drawStep(), previewLength(), previewLength()}; }
    // The one-channel reader draws the filtered preview rounded to whole numbers.
    virtual bool roundFiltered() const { return false; }
    // Whether the conversion can start (checked on Continue; a refusal says why itself).
    virtual bool checkBeforeConversion() { return true; }
    // The file-information window of the format.
    virtual void showInformation() {}
    // A format's outputs beside the sample file, after a successful conversion; false (having said
    // why) keeps the window open.
    virtual bool afterConversion() { return true; }
    // How a display value x (negated when inverting) is drawn: y = (x k + a) gain + b + zero
    // adjustment x zeroSpan / 100, on a left axis from low to high with labels every `increment` (0:
    // chosen by the chart); low >= high leaves the axis as the window set it. The frame's: the
    // detector's units.
    struct TPlotScale {
        double k = 1, a = 0, b = 0, zeroSpan = 4096, low = 0, high = 0, increment = 0;
    };
    virtual TPlotScale plotScale(int channel) const { return {}; }
    // Whether the channel spin stops at a channel.
    virtual bool channelSelectable(int channel) const { return true; }
    // The frame's parse behind `panel` spread over the window (a long record); an accepted record's
    // caption becomes captionPrefix + its file name without folder.
    std::string parseBehindWaitPanel(QLabel* panel, const std::string& captionPrefix);

    // Grid under the chart where a format puts its labels and entries.
    QGridLayout* headerGrid;
    // Row of the controls (gain, zero line, switches), where a format adds its entries.
    QHBoxLayout* controlRow;
    TFormatOptions& opts_;
    std::vector<std::vector<double>> rows_;

private:
    std::vector<double> display_;
    bool ready_ = false;
    bool multichannel_;
    TConversionOutcome outcome_;
    QProgressBar* progress_ = nullptr;
    TFileCheckMemo checked_;
    TConversionSettings checkedWith_;
};

inline constexpr const char* kFilterHintText = "*Change filter settings in the Options/Preferences menu";

// A reader window's show: the window at the size its layout needs before its activation runs (a
// message box opened there would leave the window at its old size, cutting captions), and again for
// the texts the activation filled in.
void ActivateAtFullSize(QWidget& window, const std::function<void()>& activation);

// Before a reader window is mapped: its layout active and its size what the layout needs. Mapped
// without, it is mapped at its design size, and the window system's answer then undoes a resize made
// while it is being shown.
void FitBeforeShowing(QWidget& window, bool visible);

// The text of a control's caption (a label, or the control's own text for a check box) when both
// stand in the window and the control can be used; "" otherwise.
std::string ShownCaption(const QWidget& window, const QWidget* caption, const QWidget* control);

// The widget laid out just before a control in the window's layouts (its caption): the cell to its
// left in a grid, the item before it in a row; nullptr when there is none.
QWidget* CaptionBefore(const QWidget& window, const QWidget* control);

// The dark preview chart that fills the top of a reader window.
platform::chart::Chart* AddPreviewChart(QWidget* parent, QBoxLayout* into);
// The same with the readers' grey zero line "Series2" and yellow trace "Series1".
platform::chart::Chart* AddTracePreviewChart(QWidget* parent, QBoxLayout* into);

// The hidden "Wait, processing data ..." panel of a window that parses long records.
QLabel* AddWaitPanel(QWidget* parent);

// A label pair "caption" + value in a grid; returns the value label, which shows what a file's
// header holds.
QLabel* AddInfoLabel(QWidget* parent, QGridLayout* grid, const char* caption, int row, int column);

// Empties what a reader window shows of the file read before: the value labels of AddInfoLabel and
// the preview charts' series. Runs before a new file is read, so a refused file shows nothing of the last.
void ClearFileTexts(QWidget& window);

// The rate entry "PBNumEdit2" of the readers whose rate is typed: whole Hz in the trailer's range,
// an entry refused with the text typed and the range.
platform::ui::NumEdit* NewRateEntry(QWidget* parent);

} // namespace pramo
