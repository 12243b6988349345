#pragma once
// The page-preview control: shows the ready pages of a print engine one below the other, white
// paper on a grey ground, at a zoom in percent (100: the paper at its real size on a 96 dpi
// screen). It passes on the engine's page-available and progress signals.
#include <vector>

#include <QImage>
#include <QPointer>
#include <QScrollArea>

#include "platform/report/PrintEngine.h"

namespace platform::report {

class PagePreview : public QScrollArea {
    Q_OBJECT
public:
    explicit PagePreview(QWidget* parent = nullptr);

    void setEngine(PrintEngine* engine);
    PrintEngine* engine() const { return engine_; }

    int zoom() const { return zoom_; }
    void setZoom(int percent); // at least 1
    // The largest zoom at which a whole page fits into the view.
    int fitZoom() const;
    void zoomToFit() { setZoom(fitZoom()); }
    // Page size on screen at the current zoom.
    QSize pageSizePx() const;
    int pageCount() const;
    // 1-based number of the page at the top of the view; 0 without pages.
    int pageNumber() const;
    // Sizes the window that holds this control so that one whole page shows at the largest zoom the
    // available height of its screen allows, the window's frame inside that screen.
    void fitWindowToPage();
    // Draws page `index` as the preview shows it at the current zoom, its corner at (0, 0).
    void drawPage(int index, QPainter& painter) const;

    static constexpr int kGap = 12; // grey border around and between pages

signals:
    void pageAvailable(int pageNumber);
    void progress(int percent);
    void zoomChanged(int percent);
    void pageChanged(int pageNumber);

private:
    friend class PageCanvas;
    void onPageAvailable(int pageNumber);
    void relayout();
    void trackPage();
    QSizeF paperMm() const;
    const QImage& pageImage(int index);

    QPointer<PrintEngine> engine_;
    QWidget* canvas_;
    int zoom_ = 100;
    int shownPage_ = 0;
    std::vector<QImage> cache_;
};

} // namespace platform::report
