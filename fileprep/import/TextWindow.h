#pragma once
// Text recordings: the options dialog (the file's first lines, the header lines to skip, the ECG
// column), the reader window (rate, preview, conversion of the column) and the handler that loops
// between them.
#include "fileprep/import/HandlerFrame.h"
#include "fileprep/import/ReaderWindow.h"
#include "fileprep/import/TextRecord.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace pramo {

class TTextDlgWindow : public QDialog {
    Q_OBJECT
public:
    explicit TTextDlgWindow(QWidget* parent = nullptr);
    QPlainTextEdit* Memo1;
    platform::ui::NumEdit* HeaderEdit;
    QLabel* FnpEditCh;
    QPushButton *SpinButton1Up, *SpinButton1Down, *OKBtn, *CancelBtn;

    // Shows the first lines of the file; a count of "%" lines suggests that many header lines.
    void showLines(const TTextDialogLines& lines);
    int channel() const;

public slots:
    void SpinButton1UpClick();
    void SpinButton1DownClick();
    void OKBtnClick();
};

class TTextWindow : public TReaderWindow {
    Q_OBJECT
public:
    explicit TTextWindow(QWidget* parent = nullptr);
    platform::ui::NumEdit* PBNumEdit2; // sampling rate (Hz)
    QLabel* Label2;                     // the column in use
    void setTextLayout(const TTextLayout& layout) { reader_ = TTextReader(layout); layout_ = layout; }

public slots:
    void PBNumEdit2Change();
    void filtboxClick();

protected:
    void showEvent(QShowEvent* event) override;
    TRecordingReader& reader() override { return reader_; }
    TConversionSettings settings() const override;
    int drawStep() const override { return 2; }
    bool checkBeforeConversion() override;

private:
    TTextReader reader_;
    TTextLayout layout_;
};

// The header lines and column chosen for a file in the options dialog, the file's data lines
// checked with them.
struct TTextChoice {
    std::string path;
    TTextLayout layout;
    bool ready = false; // made for `path` and not taken yet
};
// The options dialog on the file at path until its choices make data lines a recording holds; false
// when the user goes back. Stores the offset and column chosen.
bool ChooseTextLayout(TMainForm& main, TTextDlgWindow& dialog, const std::string& path, TTextLayout& layout);
// The handler: the choices the open command had made for the file (made here when there are none),
// the reader window, and back to the options dialog from its Back.
void extFormat1Click(TMainForm& main, TTextDlgWindow& dialog, TTextWindow& form, TTextChoice& choice);
void RegisterTextReader(TMainForm& main);

} // namespace pramo
