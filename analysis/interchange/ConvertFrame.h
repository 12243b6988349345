#pragma once
// The converters' side of File > Open: where the outputs go (beside the source, or into the results
// folder when the source is on a CD-ROM), writing a finished conversion, and the panel for ectopic
// correction shared by the Holter dialogs.
#include <cstddef>
#include <functional>
#include <string>

#include <QWidget>

#include "analysis/core/FileOpen.h"
#include "analysis/interchange/ConvertCommon.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;

namespace platform::ui {
class NumEdit;
}

namespace tavrin {

// The path itself, or ResultsFolder + its file name when it lies on a CD-ROM (warn: tell the user).
std::string JeCD(const std::string& path, bool warn);
// Tests replace the drive probe; an empty function restores it.
void SetCdRomProbe(std::function<bool(const std::string&)> probe);

// The RRI text as the open command will test it: empty when it passes, else the reason.
std::string CheckRriText(const std::string& rri, const std::string& sourceName);

// Shows a refusal, or checks and writes a conversion of sourcePath: the RRI file (through JeCD)
// and its event-marker file, each through a temporary file, nothing touched before all is ready.
TConvertResult CommitConversion(const std::string& sourcePath, const TConversion& conversion);

// Sources are exports that can be far larger than a record file (an hour of PowerLab ECG at 1 kHz
// is 80 MB); this bound only keeps a mistaken choice from filling the memory.
constexpr std::size_t kMaxConverterSourceBytes = std::size_t(2) << 30;

// Reads the whole source; false (with the error shown) when it cannot be read.
bool ReadSource(const std::string& path, std::string& bytes);

// "max. dRRI": the ectopic-correction group of the Holter converter dialogs.
class TEctPanel : public QWidget {
    Q_OBJECT
public:
    // fixedText: the dialog's own refusal text instead of the one built from the edit's range.
    explicit TEctPanel(QWidget* parent = nullptr, const std::string& fixedText = {});
    QCheckBox* CheckEct = nullptr;
    QPlainTextEdit* MemoEct = nullptr;
    QLabel* Label3 = nullptr;
    platform::ui::NumEdit* EditEct = nullptr;
    QLabel* Label4 = nullptr;
    // The refusal of an invalid "max. dRRI".
    std::string refusalText() const;

public slots:
    void CheckEctClick();
    void OffsetEditInvalidEntry();

private:
    std::string fixedText_;
};

// Installs every converter of this folder into the open command.
void RegisterConverters();

} // namespace tavrin
