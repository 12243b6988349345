#pragma once
// Small windows of the file-preparation program: the About box, the "Y Axis Scale" dialog and the
// one-value dialog the ECG views use for window lengths and zoom factors.
#include <string>

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace platform::ui {
class NumEdit;
}

namespace pramo {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    QLabel* LabelPrgName = nullptr;
    QLabel* LabelPrg = nullptr;
    QLabel* LabelVer = nullptr;
    QLabel* PhysMem = nullptr;
    QLabel* FreeRes = nullptr;
    QPushButton* OKButton = nullptr;

public slots:
    void FormCreate();
};

void ShowAboutBox();

// The product word and the caption the About box and the intro panel show for the edition.
struct TEditionNames {
    std::string prgName, prg;
};
TEditionNames AboutNames();

class TYscDlgForm : public QDialog {
    Q_OBJECT
public:
    explicit TYscDlgForm(QWidget* parent = nullptr);
    platform::ui::NumEdit* maxEdit = nullptr;
    platform::ui::NumEdit* minEdit = nullptr;
    QCheckBox* CheckYAuto = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

public slots:
    // Activation and the click of "Automatic": the entries follow the box.
    void FormCreate();
    void OKBtnClick();
};

class TDialgForm : public QDialog {
    Q_OBJECT
public:
    explicit TDialgForm(QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;
    platform::ui::NumEdit* stevEdit = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

public slots:
    void FormCreate() {}
    void OKBtnClick();
};

} // namespace pramo
