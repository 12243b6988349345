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

    // Fills the labels from the texts.
    void apply(const TExLabels& labels);

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QPushButton* Button1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr; // the file-preparation program's variant only
};

} // namespace shared
