#pragma once
// The multichannel ADC separator: its dialog (file information, the channel files to come, the ECG
// channel, inversion, what happens to the ADC file), the folder and extension dialog behind
// "Folders", and the handler that splits the file and runs the detection on the ECG channel.
#include <array>

#include <QDialog>

#include "fileprep/import/AdcSplit.h"
#include "fileprep/import/HandlerFrame.h"
#include "platform/ui/Layouts.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pramo {

class TSepSetForm : public QDialog {
    Q_OBJECT
public:
    explicit TSepSetForm(QWidget* parent = nullptr);
    std::array<QLineEdit*, kAdcMaxChannels> dirEdits{}, extEdits{}; // ech1dir.., ech1ext..
    std::array<QPushButton*, kAdcMaxChannels> dirButtons{};          // bCH1..
    QLabel* Lecg;
    QPushButton *OKBtn, *CancelBtn;

public slots:
    // The folder browser for channel c (1..8), starting at its entry.
    void bCHClick(int channel);
};

class TSepForm : public QDialog {
    Q_OBJECT
public:
    explicit TSepForm(QWidget* parent = nullptr);
    platform::ui::ElidedLabel* Lname;
    QLabel *Lsize, *Lcreated, *Lnch;
    // The file shown in Lname, as the file system names it.
    std::string sourcePath;
    std::array<platform::ui::ElidedLabel*, kAdcMaxChannels> Lch{}; // Lch1..
    std::array<QLabel*, kAdcMaxChannels> markers{};               // l1..
    QComboBox* DropDown;
    QButtonGroup* RadioGroup1;
    QCheckBox* invbox;
    QPushButton *Button1, *OKBtn, *CancelBtn;
    TSepSetForm* SepSetForm;

    // The base name and channel count of the file shown (for the channel lines).
    void setFile(const TAdcFile& file) { file_ = file; }
    void showChannelLines();
    int deleteChoice() const;
    // The controls it shows, in its own words, for the advice after the detection: the channel and
    // the invert box (no gain, zero line or filter here).
    TAdviceControls controlWords() const;

public slots:
    void ECGch();
    void invboxClick();
    void Button1Click();

private:
    TAdcFile file_;
};

// The working copies of the channel folders and extensions, with the ADC file's folder for a channel
// that has none.
TAdcSettings CurrentAdcSettings(const std::string& adcFolder);

void SepClick(TMainForm& main, TSepForm& form);
void RegisterAdcSeparator(TMainForm& main);

} // namespace pramo
