#pragma once
// "List of Event Markers": the markers of a record as lines of text, shown by the analysis program
// and by the file-preparation program.
#include <QDialog>

class QLabel;
class QPlainTextEdit;

namespace shared {

class TMarkerDlgForm : public QDialog {
    Q_OBJECT
public:
    explicit TMarkerDlgForm(QWidget* parent = nullptr);
    QLabel* Heading = nullptr;
    QPlainTextEdit* Memo = nullptr;
};

} // namespace shared
