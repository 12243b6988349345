#pragma once
// "Zoom": the range to show typed as seconds of the axis or as clock times, or the whole record
// with "Auto Scale".
#include <QDialog>

class QCheckBox;
class QFrame;

namespace platform::ui {
class NumEdit;
}

namespace tavrin {

// The largest hour the h:m:s boxes take (the hours of later days run on past 24).
constexpr int kMaxZoomHours = 999;
// The range confirmed in "Zoom", in seconds elapsed from the record start.
inline double ZoomFrom = 0, ZoomTo = 0;

class TEdZoomDlgForm : public QDialog {
    Q_OBJECT
public:
    explicit TEdZoomDlgForm(QWidget* parent = nullptr);

    QFrame* PanelHMS = nullptr;
    QFrame* PanelSec = nullptr;
    platform::ui::NumEdit* FromHour = nullptr;
    platform::ui::NumEdit* FromMin = nullptr;
    platform::ui::NumEdit* FromSec = nullptr;
    platform::ui::NumEdit* ToHour = nullptr;
    platform::ui::NumEdit* ToMin = nullptr;
    platform::ui::NumEdit* ToSec = nullptr;
    platform::ui::NumEdit* FromEdit = nullptr;
    platform::ui::NumEdit* ToEdit = nullptr;
    QCheckBox* CheckBox1 = nullptr;

    // The h:m:s panel on a time-of-day axis, else the seconds panel.
    void showPanel(bool hms);
    bool hmsPanel() const { return hms_; }

public slots:
    // Converts the entries of the shown panel into ZoomFrom and ZoomTo; an invalid entry keeps the
    // dialog open.
    void OKBtnClick();
    // Ticked: the boxes show the whole record.
    void CheckBox1Click();
    // A click into a time box unticks "Auto Scale".
    void CheckBoxFalse();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool hms_ = false;
};

} // namespace tavrin
