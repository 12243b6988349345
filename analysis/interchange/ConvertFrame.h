#pragma once
// The converters' side of File > Open: where the outputs go (beside the source, or into the results
// folder when the source is on a CD-ROM), writing a finished conversion, the steps every converter
// dialog runs through, and the panel for ectopic correction shared by the Holter dialogs.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QWidget>

#include "analysis/core/FileOpen.h"
#include "analysis/interchange/ConvertCommon.h"
#include "analysis/interchange/FormParts.h"
#include "platform/ui/Ui.h"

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

// Runs a parse function under the busy cursor with the main window in its conversion state.
template <class F> TConversion Converting(F&& convert) {
    ConversionBegin();
    platform::ui::BusyCursor busy;
    return convert();
}

// The steps of every converter with a dialog: read the source; `preview` fills the dialog from it,
// or refuses it with the notice it returns; the user accepts (or goes back: `back`, nothing else
// happens); `convert` takes the settings and converts, or gives nothing to show the dialog again;
// a conversion refused for its settings (BackToDialog) is told and the dialog comes again, before
// anything is asked or written; else the conversion is committed.
template <class Dialog>
TConvertResult RunConverterDialog(
    const std::string& source, const char* dialogClass,
    const std::function<std::optional<TNoticeArgs>(Dialog&, const std::string& bytes)>& preview,
    const std::function<std::optional<TConversion>(Dialog&, const std::string& bytes)>& convert,
    const std::function<void(Dialog&)>& back = {}) {
    std::string bytes;
    if (!ReadSource(source, bytes)) return {};
    std::unique_ptr<Dialog> own;
    Dialog* d = formparts::dialogOf(dialogClass, own);
    while (true) {
        if (const auto notice = preview(*d, bytes)) {
            ExMessage(source, *notice);
            return {};
        }
        if (!formparts::accepted(*d)) {
            if (back) back(*d);
            return {};
        }
        const auto c = convert(*d, bytes);
        if (!c) continue;
        if (c->Status == TConversion::Failed && c->BackToDialog) {
            ConversionEnd();
            platform::ui::error(c->Message);
            continue;
        }
        return CommitConversion(source, *c);
    }
}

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
