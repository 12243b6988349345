#pragma once
// "Information": the notice for a file of the wrong format, in both programs. The file-preparation
// program's variant carries a memo with the export hint for AcqKnowledge files, which its own notice
// routine shows or hides.
#include <QDialog>

#include "shared/ExampelLabels.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace shared {

class TExForm : public QDialog {
    Q_OBJECT
public:
    explicit TExForm(QWidget* parent = nullptr, bool withMemo1 = false);

    // Fills the labels and the link from the texts.
    void apply(const TExLabels& labels);
    // The link's target; opened only when the link is clicked.
    QString linkTarget() const { return linkTarget_; }

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* mxLinkLabel2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr; // the file-preparation program's variant only

public slots:
    void mxLinkLabel2Click();

private:
    QString linkTarget_;
};

} // namespace shared
