#pragma once
// "Export Results Settings": which results of which analyses the results export writes, where the
// file lies, whether exporting is on and whether the program exports when it closes.
#include <array>
#include <vector>

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrin {

// The dialog's item check boxes in item order, per group (file information 0..5, the others 1..n).
struct TExportCheckBoxes {
    std::array<QCheckBox*, 6> info{};
    std::array<QCheckBox*, 25> stat{};
    std::array<QCheckBox*, 7> hist{};
    std::array<QCheckBox*, 17> scat{};
    std::array<QCheckBox*, 15> czf{};
    std::array<QCheckBox*, 28> lomb{}, ar{}, fft{};
};

class TfrmExpSettDlg : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExpSettDlg(QWidget* parent = nullptr);

    TExportCheckBoxes ExportCheckBoxes;
    bool SelectAllState = false;

    QCheckBox* CheckBox8 = nullptr; // "ENABLE"
    QLineEdit* Edit49 = nullptr;    // path
    QPushButton* Button97 = nullptr; // "Modify"
    QCheckBox* exex1 = nullptr;      // "Automatic Export on Exit"
    QPushButton* Button1 = nullptr;  // "Select All" / "Clear All"
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;

public slots:
    void FormCreate();
    void CheckBox8Click();
    void Button97Click();
    void Button1Click();
    void ButtonOKClick();

private:
    void build();
    QGroupBox* spectralGroup(const QString& name, const QString& title, std::array<QCheckBox*, 28>& boxes,
                             const QString& prefix);
    std::array<QGroupBox*, 8> groups_{};
    std::vector<QWidget*> switched_;      // enabled with "ENABLE"
    std::vector<QWidget*> spectralNotes_; // band headings and notes
    std::array<std::array<QCheckBox*, 28>*, 3> spectral_{};
};

// File > "Export Settings": shows the dialog and stores what it leaves.
void RunExportSettingsDialog();

} // namespace tavrin
