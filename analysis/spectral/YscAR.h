#pragma once
// "Y Axis Scale" of the autoregressive window: one automatic box and limits for the spectral
// density in absolute units and n.u., and for the frequency axis. The calling window fills it,
// shows it and reads it back. Made once at start-up.
#include <QDialog>

class QCheckBox;
class QPushButton;

namespace platform::ui {
class NumEdit;
}

namespace tavrin {

class TYScARForm : public QDialog {
    Q_OBJECT
public:
    explicit TYScARForm(QWidget* parent = nullptr);

    QCheckBox* CheckAYauto = nullptr;
    platform::ui::NumEdit* AminEdit = nullptr;
    platform::ui::NumEdit* AmaxEdit = nullptr;
    platform::ui::NumEdit* NUAminEdit = nullptr;
    platform::ui::NumEdit* NUAmaxEdit = nullptr;
    QCheckBox* CheckXauto = nullptr;
    platform::ui::NumEdit* minEdit = nullptr;
    platform::ui::NumEdit* maxEdit = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

public slots:
    // Each edit is enabled exactly when its row's automatic box is not checked.
    void FormCreate();
    void reject() override;
};

TYScARForm* YScARForm();

} // namespace tavrin
