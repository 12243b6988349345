#pragma once
// The printer choice of the preview window: which printer, how many copies, and whether the
// printer's driver makes the copies itself.
#include <string>
#include <vector>

#include <QDialog>

#include "platform/report/PrintEngine.h"

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;

namespace tavrin {

class TfrmSelectPrinter : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelectPrinter(QWidget* parent = nullptr);
    ~TfrmSelectPrinter() override;

    QLabel* Label1;
    QComboBox* cbPrinters;
    QLabel* Label2;
    QSpinBox* CopiesSe;
    QFrame* Bevel1;
    QLabel* StatusLbl;
    QLabel* NoPrinterLbl; // shown when the only choice is the PDF file
    QPushButton* BitBtn1; // OK
    QPushButton* BitBtn2; // Cancel

    int Copies = 1;
    int InitialPrinter = 0;
    platform::report::PrintEngine* Engine = nullptr;

public slots:
    void FormShow();
    void BitBtn1Click();
    void cbPrintersChange();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void ProbeCopies();

    std::vector<std::string> printers_; // the printer list as it was when the dialog opened
    bool shown_ = false;
};

} // namespace tavrin
