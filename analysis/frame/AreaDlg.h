#pragma once
// "Area Limits": the five frequency bands and the n.u. low-frequency limit. One instance is made at
// start-up; every spectrum window opens it through RunBandLimits, which runs the band-limit
// procedure (BandLimits.h) over it. The CZF window switches it to its compact three-band layout.
#include <array>

#include <QDialog>

#include "analysis/core/BandLimits.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace platform::ui {
class NumEdit;
}

namespace tavrin {

class TAreaDlgForm : public QDialog {
    Q_OBJECT
public:
    explicit TAreaDlgForm(QWidget* parent = nullptr);

    // Index b = 0..4: ULF, VLF, LF, HF, VHF.
    std::array<QGroupBox*, 5> GroupBox{};
    std::array<QCheckBox*, 5> CheckInt{};
    std::array<platform::ui::NumEdit*, 5> fminEdit{};
    std::array<platform::ui::NumEdit*, 5> fmaxEdit{};
    platform::ui::NumEdit* VLFEdit = nullptr;
    QLabel* VLFLabel = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    // The CZF window's layout: VLF, LF and HF only, always editable, no n.u. line.
    void SetCompactLayout(bool compact);
    bool compactLayout() const { return compact_; }

    // Fills the dialog, shows it and reads it back; false when cancelled.
    bool Edit(TBandEntries& entries);

public slots:
    // Colours and enables the edits after their boxes.
    void FormCreate();
    // OK: every enabled edit must hold a valid entry.
    void OKBtnClick();
    void reject() override;

private:
    bool compact_ = false;
};

// The start-up instance, or nullptr before the start-up dialogs are created.
TAreaDlgForm* AreaDlgForm();

// The band-limit procedure over the start-up dialog (or a dialog of its own when there is none):
// FrequencyBands, the window's n.u. limit and CommonOptions[71] = Round(limit * scale). Refusals are
// error boxes with a Retry button. Returns whether the entries were stored.
bool RunBandLimits(double& nuLimit, double scale, const TBandMessages& messages, QWidget* parent = nullptr);

} // namespace tavrin
