#pragma once
// "Repository": the dialog over the repository folder, in open mode (choose an entry to restore) or
// manage mode (delete one entry or all of them).
#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace pramo {

class TRepositForm : public QDialog {
    Q_OBJECT
public:
    explicit TRepositForm(QWidget* parent = nullptr);
    QListWidget* FileListBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Open = nullptr;
    QPushButton* Delete = nullptr;
    QPushButton* DeleteAll = nullptr;
    QPushButton* Cancel = nullptr;

    // Open mode shows "Open"; manage mode "Delete" and "Delete All". Re-reads the folder; a missing
    // one lists no entry (only a save makes it).
    void Prepare(bool openMode);
    // Re-reads the list of entries.
    void Refresh();

public slots:
    void Spremeni();
    void DeleteClick();
    void DeleteAllClick();
};

} // namespace pramo
