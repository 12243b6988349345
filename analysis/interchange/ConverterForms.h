#pragma once
// The converters' dialogs and the converter routines the open command calls: each reads the source,
// asks for its settings where the format has a dialog, runs its parse function and commits the
// result. The dialogs are created once at start-up and refilled on every call.
#include <string>

#include <QDialog>
#include <QStringList>

#include "analysis/core/FileOpen.h"
#include "shared/OptionControls.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace platform::ui {
class NumEdit;
}

namespace shared {
class TRadioGroup;
}

namespace tavrin {

using shared::TRadioGroup;

// "Polar Compatible Files".
class TPolarSDlgForm : public QDialog {
    Q_OBJECT
public:
    explicit TPolarSDlgForm(QWidget* parent = nullptr);
    QPlainTextEdit* Memo1 = nullptr;
    TRadioGroup* RadioGroup1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

// "CSV Files": the column dialog of the MS-Excel, Nexfin and Finometer converters.
class TCSVFileDlgForm : public QDialog {
    Q_OBJECT
public:
    explicit TCSVFileDlgForm(QWidget* parent = nullptr);
    QTableWidget* SGrid1 = nullptr;
    QTableWidget* SGrid2 = nullptr;
    QLabel* FnpEditCh = nullptr;
    QLabel* LabelEcg = nullptr;
    QLabel* LabelMar = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr; // fill mark
    QLabel* Label5 = nullptr; // column count
    QLabel* Label6 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label12 = nullptr;
    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QFrame* Panel3 = nullptr;
    QWidget* SpinButton1 = nullptr;
    QWidget* SpinButton2 = nullptr;
    QWidget* SpinButton3 = nullptr;
    QCheckBox* CBmar = nullptr;
    platform::ui::NumEdit* GainEdit = nullptr;
    TRadioGroup* RadioGroup1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    void accept() override;

public slots:
    void FormCreate();
    void RadioGroup1Click();
    void SpinButton1DownClick();
    void SpinButton1UpClick();
    void SpinButton2DownClick();
    void SpinButton2UpClick();
    void SpinButton3DownClick();
    void SpinButton3UpClick();
    void CBmarClick();
    void GainEditInvalidEntry();
    void Pobarvaj();

protected:
    void showEvent(QShowEvent* e) override;

private:
    int offset_ = 0, dataColumn_ = 0, markerColumn_ = 0, count_ = 1;
    void refreshCopies();
    void labelData();
};

// The preview dialogs of the PowerLab Chart and generic text converters: the file's first lines,
// the header-line offset, the gain, the data column and the data format.
class TColumnPreviewDlg : public QDialog {
    Q_OBJECT
public:
    QPlainTextEdit* Memo1 = nullptr;
    platform::ui::NumEdit* HeaderEdit = nullptr;
    platform::ui::NumEdit* GainEdit = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label12 = nullptr;
    TRadioGroup* RadioGroup1 = nullptr;
    QComboBox* DropDownECGtxt = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    void accept() override;

public slots:
    virtual void RadioGroup1Click() = 0;
    void OffsetEditInvalidEntry();
    void GainEditInvalidEntry();

protected:
    TColumnPreviewDlg(QWidget* parent, const QString& title, const QString& formatTitle, const QStringList& items,
                      int columns, double gainMin, int gainDecimals, const QString& gainCaption);
};

// "Chart Files": the PowerLab Chart dialog.
class TCHTFileDlgForm : public TColumnPreviewDlg {
    Q_OBJECT
public:
    explicit TCHTFileDlgForm(QWidget* parent = nullptr);

public slots:
    void FormCreate();
    void RadioGroup1Click() override;
};

// "TXT Files": the generic text dialog.
class TTXTFileDlgForm : public TColumnPreviewDlg {
    Q_OBJECT
public:
    explicit TTXTFileDlgForm(QWidget* parent = nullptr);

public slots:
    void FormCreate();
    void RadioGroup1Click() override;
};

// The refusal of a numeric entry: "Invalid <what> entry!\r\n(<what> must be in the range of min to max".
std::string RangeRefusal(const std::string& what, double min, double max);

// The converter routines (true: not converted, the open dialog comes again).
TConvertResult NaloziPolar(const std::string& source);
TConvertResult NaloziSuunto(const std::string& source);
TConvertResult NaloziZephyr(const std::string& source);
TConvertResult NaloziCRX(const std::string& source);
TConvertResult NaloziFFramer(const std::string& source);
TConvertResult NaloziASC(const std::string& source);
TConvertResult NaloziNExpress(const std::string& source);
TConvertResult NaloziExcel(const std::string& source);
TConvertResult NaloziNexfin(const std::string& source);
TConvertResult NaloziFinometer(const std::string& source);
TConvertResult NaloziCHT(const std::string& source);
TConvertResult NaloziTXTmult(const std::string& source);

} // namespace tavrin
