#pragma once
// The dialogs of the Holter and logger converters and their converter routines: each reads the
// source, shows its preview and settings, runs the format's parse function and commits the result.
#include <string>

#include <QDialog>

#include "analysis/core/FileOpen.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace platform::ui {
class NumEdit;
}

namespace tavrin {

class TEctPanel;

// A preview dialog with Continue and Back; Ect: the ectopic-correction panel where the format has it.
class THolterDlg : public QDialog {
    Q_OBJECT
public:
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    TEctPanel* Ect = nullptr;
    void accept() override;

protected:
    explicit THolterDlg(QWidget* parent) : QDialog(parent) {}
};

// "Zymed™ TXT file".
class TTXTSDlgForm : public THolterDlg {
    Q_OBJECT
public:
    explicit TTXTSDlgForm(QWidget* parent = nullptr);
};

// "Burdick™ holter file".
class TBurFileDlgForm : public THolterDlg {
    Q_OBJECT
public:
    explicit TBurFileDlgForm(QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;
};

// "Mortara™ holter file": the demographics' keys and values side by side.
class TMorFileDlgForm : public THolterDlg {
    Q_OBJECT
public:
    explicit TMorFileDlgForm(QWidget* parent = nullptr);
    QFrame* Panel1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
};

// "Mini-Logger Data File": the heading lines to skip and the intervals' column.
class TMLFileDlgForm : public THolterDlg {
    Q_OBJECT
public:
    explicit TMLFileDlgForm(QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;
    platform::ui::NumEdit* HeaderEdit = nullptr;
    QLabel* Label12 = nullptr;
    QComboBox* DropDownECGtxt = nullptr;
    void accept() override;

public slots:
    void OffsetEditInvalidEntry();
};

// The Del Mar Reynolds dialog: the beat classes to remove.
class TRayDlgForm : public THolterDlg {
    Q_OBJECT
public:
    explicit TRayDlgForm(QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;
    QCheckBox* CheckBox1 = nullptr; // aberrant
    QCheckBox* CheckBox2 = nullptr; // inhibited
    QCheckBox* CheckBox3 = nullptr; // paced
    QCheckBox* CheckBox4 = nullptr; // HRV excluded
};

// "Philips™ Zymed™ holter file": the labels to exclude.
class TBEAFileDlgForm : public THolterDlg {
    Q_OBJECT
public:
    explicit TBEAFileDlgForm(QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QCheckBox* CheckBox1 = nullptr; // APC
    QCheckBox* CheckBox2 = nullptr; // SUBTYPE
    QCheckBox* CheckBox3 = nullptr; // ARFCT
    QCheckBox* CheckBox4 = nullptr; // AESC, kept but not shown
};

TConvertResult NaloziTXTZymed(const std::string& source);
TConvertResult NaloziBurdick(const std::string& source);
TConvertResult NaloziMortara(const std::string& source);
TConvertResult NaloziML2000(const std::string& source);
TConvertResult NaloziReynoldsDAT(const std::string& source);
TConvertResult NaloziReynolds(const std::string& source);
TConvertResult NaloziBEAZymed(const std::string& source);
TConvertResult NaloziMarquette(const std::string& source);
TConvertResult NaloziMarquette2(const std::string& source);

} // namespace tavrin
