#pragma once
// The program's own print-preview window, opened for every report preview: the pages fitted into
// the window, Zoom In / Zoom Out in steps of 10 percent, preparation progress in the status bar,
// and Print through the printer choice. It is a top-level window of its own (not an MDI child),
// a QDialog so that the modal preview runs through the ui seam.
#include <string>

#include <QDialog>
#include <QPointer>

#include "platform/report/PagePreview.h"
#include "platform/report/Preview.h"
#include "platform/report/PrintEngine.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace tavrin {

class TfrmNetScapePreview : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNetScapePreview(platform::report::PrintEngine& engine, QWidget* parent = nullptr);
    ~TfrmNetScapePreview() override;

    QPushButton* btnPrint;
    QPushButton* btnZoomIn;
    QPushButton* btnZoomOut;
    QPushButton* btnClose;
    platform::report::PagePreview* QRPreview1;
    QStatusBar* StatusBar;
    QLabel* PagePanel;      // first panel: "Page 1 of 2"
    QLabel* ZoomPanel;      // second panel: the zoom in percent
    QWidget* ProgressPanel; // third panel, covered by the progress bar
    QProgressBar* ProgressBar;

    QPointer<platform::report::PrintEngine> Engine;
    bool FirstPage = false;
    std::string Status; // "Ready", "Busy" or "Finished", as the engine reported at the last page

public slots:
    void FormCreate();
    void FormShow();
    void FormClose();
    void btnPrintClick();
    void btnZoomInClick();
    void btnZoomOutClick();
    void btnCloseClick();
    void QRPreview1PageAvailable(int pageNumber);
    void QRPreview1ProgressUpdate(int percent);
    void StatusBarDrawPanel();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void showPagePanels();

    bool closed_ = false;
    bool cursorPushed_ = false;
};

// Registered with the report layer at start-up, so that every report preview opens the window above.
class TQRMDIPreviewInterface : public platform::report::PreviewInterface {
public:
    QWidget* show(platform::report::PrintEngine& engine) override;
    void showModal(platform::report::PrintEngine& engine) override;
};

} // namespace tavrin
