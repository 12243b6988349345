#pragma once
// The conversion dialog of the two headerless one-channel formats, Vitaport and Embla, and their
// format handlers. The entries take effect only with Apply (or when the dialog is shown); the preview
// is drawn straight from the file, 10000 bytes or samples, never filtered; Continue converts with the
// values applied last. A Vitaport recording is always written at 512 Hz.
#include <string>
#include <vector>

#include <QDialog>

#include "fileprep/import/EmblaRecord.h"
#include "fileprep/import/HandlerFrame.h"
#include "fileprep/import/VitaportRecord.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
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

class TVitaportWindow : public QDialog {
    Q_OBJECT
public:
    explicit TVitaportWindow(QWidget* parent = nullptr);

    platform::chart::Chart* Chart1;
    platform::ui::NumEdit *FnpNumericEdit1, *OffsetEdit, *TXTsrEdit;
    QLabel *LabelSr, *LabelHz, *FnpEditCh;
    QGroupBox *SamplingRateBox, *FormatBox;
    QButtonGroup *RadioGroup1, *RadioGroup2, *RadioGroup3;
    QCheckBox* filtbox;
    QPushButton *SpinButton1Up, *SpinButton1Down, *Apply, *CancelBtn, *OKBtn;

    // Which format the dialog converts (ConversionMode 1 Vitaport, 4 Embla), read when it is shown.
    bool vitaport() const;
    // The "Delete Source" item as it stands, and the choice applied last (which the conversion acts on).
    int deleteChoice() const;
    void setDeleteChoice(int choice);
    int appliedDeleteChoice() const { return ConverterDeleteSource; }
    // The "Format" item (0 "12 bit", 1 "16 bit") and the "Sampling Rate" item (0 256, 1 512, 2 1024 Hz).
    int formatItem() const;
    void setFormatItem(int item);
    int rateItem() const;
    void setRateItem(int item);
    bool ready() const { return ready_; }
    // The divisor applied last (1 or 16) and the preview's values as drawn.
    int divisor() const { return divisor_; }
    const std::vector<double>& shown() const { return shown_; }
    const TConversionOutcome& outcome() const { return outcome_; }
    // The controls it shows, in its own words, for the advice after the detection.
    TAdviceControls controlWords() const;

public slots:
    void FormCreate();
    void ApplyClick();
    void OKBtnClick();
    void OffsetEditInvalidEntry();
    void GainEditInvalidEntry();
    void SREditInvalidEntry();
    void SpinButton1UpClick() {}
    void SpinButton1DownClick() {}
    void filtboxClick() {}

protected:
    void setVisible(bool visible) override;
    void showEvent(QShowEvent* event) override;

private:
    TFormatOptions& options() const;
    TConversionSettings settings() const;
    TRecordingReader& reader();
    // Parses with the applied values and draws the preview; false (with the message shown) when the
    // file cannot be previewed with them.
    bool preview();

    TVitaportReader vitaportReader_;
    TEmblaReader emblaReader_;
    int divisor_ = 1;
    bool ready_ = false;
    std::vector<double> shown_;
    TConversionOutcome outcome_;
};

void Vitaport1Click(TMainForm& main, TVitaportWindow& form);
void EMBformat(TMainForm& main, TVitaportWindow& form);
void RegisterConversionDialog(TMainForm& main);

} // namespace pramo
