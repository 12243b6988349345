#pragma once
// "Graph Scale": the axis limits of the time-frequency charts with separate absolute and n.u. rows
// and a frequency panel. Made once at start-up; the axis-scale command relabels it for the chart at
// hand (ApplyBranch), fills it and reads it back.
#include <array>

#include <QDialog>

#include "analysis/timefreq/TfScales.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

namespace platform::ui {
class NumEdit;
}

namespace tavrin {

class TYScale3dForm : public QDialog {
    Q_OBJECT
public:
    explicit TYScale3dForm(QWidget* parent = nullptr);

    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label11 = nullptr,
           *Label14 = nullptr, *Label20 = nullptr, *Label21 = nullptr, *Label23 = nullptr;
    QCheckBox *CheckAYAuto = nullptr, *CheckAYAutoNU = nullptr, *CheckPYAuto = nullptr, *CheckPYAutoNU = nullptr,
              *CheckFXAuto = nullptr;
    platform::ui::NumEdit *AminEdit = nullptr, *AmaxEdit = nullptr, *NUAminEdit = nullptr, *NUAmaxEdit = nullptr;
    platform::ui::NumEdit *PminEdit = nullptr, *PmaxEdit = nullptr, *NUPminEdit = nullptr, *NUPmaxEdit = nullptr;
    platform::ui::NumEdit *FminEdit = nullptr, *FmaxEdit = nullptr;
    QWidget* pANELfREQ = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    // Design captions first, then the branch's caption, labels, rows shown and decimals.
    void ApplyBranch(const TfScaleBranch& b);
    void Fill(const TfScaleBranch& b, const std::vector<TfScaleEntry>& e);
    std::vector<TfScaleEntry> Read(const TfScaleBranch& b) const;

public slots:
    // Each pair of edits is enabled exactly when its automatic box is not checked.
    void FormCreate();
    void FminEditInvalidEntry();
    void FmaxEditInvalidEntry();
    void OKBtnClick();
    void reject() override;

private:
    struct Row {
        QCheckBox* box;
        platform::ui::NumEdit *min, *max;
    };
    Row row(TfScaleRowKind k) const;
    std::vector<QWidget*> nuPowRow_;
};

// "YScale2dForm": one row, relabelled by its caller.
class TYScale2dForm : public QDialog {
    Q_OBJECT
public:
    explicit TYScale2dForm(QWidget* parent = nullptr);

    QLabel *Label5 = nullptr, *Label6 = nullptr;
    QCheckBox* CheckAuto = nullptr;
    platform::ui::NumEdit *minEdit = nullptr, *maxEdit = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    void ApplyBranch(const TfScaleBranch& b);
    void Fill(const std::vector<TfScaleEntry>& e);
    std::vector<TfScaleEntry> Read() const;

public slots:
    void FormCreate();
    void OKBtnClick();
    void reject() override;
};

TYScale3dForm* YScale3dForm();
TYScale2dForm* YScale2dForm();

} // namespace tavrin
