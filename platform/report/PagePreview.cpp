/*
 * Shows a print engine's pages one below another in a scroll area, at a chosen zoom. A canvas
 * widget paints them, asking the preview for page size, count and images; each image is drawn when
 * first needed and then kept. A new engine or zoom empties that cache, and both, like a newly
 * available page, resize the canvas through relayout. Relayout and scrolling end in trackPage,
 * which reports the current page only when it has changed.
 */
#include "platform/report/PagePreview.h"

#include <algorithm>
#include <cmath>

#include <QGuiApplication>
#include <QLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include "platform/ui/Placement.h"

namespace platform::report {

class PageCanvas : public QWidget {
public:
    explicit PageCanvas(PagePreview* owner) : QWidget(owner), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.fillRect(e->rect(), palette().color(QPalette::Dark));
        const QSize s = owner_->pageSizePx();
        const int n = owner_->pageCount();
        for (int i = 0; i < n; ++i) {
            // Page i starts at kGap + i * (page height + kGap); relayout and pageNumber count on
            // the same spacing, so change all three together.
            const QRect r(PagePreview::kGap, PagePreview::kGap + i * (s.height() + PagePreview::kGap),
                          s.width(), s.height());
            // The extra 3 pixels cover the shadow, which must be repainted even when only it lies
            // in the exposed area.
            if (!r.adjusted(0, 0, 3, 3).intersects(e->rect())) continue;
            p.fillRect(r.translated(3, 3), QColor(0, 0, 0, 90));
            p.drawImage(r, owner_->pageImage(i));
        }
    }

private:
    PagePreview* owner_;
};

PagePreview::PagePreview(QWidget* parent) : QScrollArea(parent), canvas_(new PageCanvas(this)) {
    setWidget(canvas_);
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setBackgroundRole(QPalette::Dark);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { trackPage(); });
    relayout();
}

void PagePreview::setEngine(PrintEngine* engine) {
    // Without this a replaced engine would go on sending its pages and progress here.
    if (engine_) disconnect(engine_, nullptr, this, nullptr);
    engine_ = engine;
    cache_.clear();
    if (engine_) {
        connect(engine_, &PrintEngine::pageAvailable, this, &PagePreview::onPageAvailable);
        connect(engine_, &PrintEngine::progress, this, &PagePreview::progress);
    }
    relayout();
}

QSizeF PagePreview::paperMm() const {
    // The first page's size serves for all pages, and A4 holds the place until an engine is set.
    return engine_ ? engine_->pageSizeMm(0) : paperSizeMm(PaperSize::A4);
}

QSize PagePreview::pageSizePx() const {
    const QSizeF mm = paperMm();
    const double f = 96.0 / 25.4 * zoom_ / 100.0;
    return QSize(std::max(1, static_cast<int>(mm.width() * f)),
                 std::max(1, static_cast<int>(mm.height() * f)));
}

int PagePreview::pageCount() const {
    return engine_ ? engine_->pageCount() : 0;
}

int PagePreview::fitZoom() const {
    const QSizeF mm = paperMm();
    const double w100 = mm.width() / 25.4 * 96.0, h100 = mm.height() / 25.4 * 96.0;
    const QSize vp = maximumViewportSize();
    const double availW = vp.width() - verticalScrollBar()->sizeHint().width() - 2 * kGap;
    const double availH = vp.height() - 2 * kGap;
    // Rounding down keeps the whole page in view: for A4, 1122.5 pixels high at 100%, a free
    // height of 800 gives 71 when height is the tighter limit.
    const int z = static_cast<int>(std::floor(std::min(availW / w100, availH / h100) * 100.0));
    return std::max(1, z);
}

void PagePreview::setZoom(int percent) {
    percent = std::max(1, percent);
    if (percent == zoom_) return;
    zoom_ = percent;
    // Cached images have the old zoom's size, so they go before relayout asks for a repaint.
    // Listeners hear zoomChanged last, possibly after a pageChanged from relayout.
    cache_.clear();
    relayout();
    emit zoomChanged(zoom_);
}

int PagePreview::pageNumber() const {
    const int n = pageCount();
    if (n == 0) return 0;
    const int step = pageSizePx().height() + kGap;
    // The current page is the one a third of the way down the view. With a step of 1000, a scroll
    // value of 700 and a view 900 high, mid is 1000 and page 2 counts as current.
    const int mid = verticalScrollBar()->value() + viewport()->height() / 3;
    return std::clamp(mid / step + 1, 1, n);
}

void PagePreview::onPageAvailable(int pageNumber) {
    // The canvas grows first, so listeners already find room for the new page.
    relayout();
    emit pageAvailable(pageNumber);
}

void PagePreview::relayout() {
    const QSize s = pageSizePx();
    // Without pages the canvas still keeps the room of one.
    const int n = std::max(1, pageCount());
    canvas_->resize(s.width() + 2 * kGap, n * (s.height() + kGap) + kGap);
    canvas_->update();
    trackPage();
}

void PagePreview::trackPage() {
    const int p = pageNumber();
    if (p != shownPage_) {
        shownPage_ = p;
        emit pageChanged(p);
    }
}

const QImage& PagePreview::pageImage(int index) {
    // The index must be below pageCount(). The returned reference points into the cache, so use it
    // before the cache is resized or cleared.
    if (cache_.size() < static_cast<size_t>(pageCount())) cache_.resize(static_cast<size_t>(pageCount()));
    QImage& img = cache_[static_cast<size_t>(index)];
    if (img.isNull() && engine_) {
        const QSize s = pageSizePx();
        const qreal dpr = devicePixelRatioF();
        // The image holds device pixels while painting stays in logical ones: a page 793 wide at
        // ratio 2 gets 1586 pixels and stays sharp.
        img = QImage(s * dpr, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(dpr);
        img.fill(Qt::white);
        QPainter p(&img);
        drawPage(index, p);
    }
    return img;
}

void PagePreview::drawPage(int index, QPainter& painter) const {
    // The engine lays the page out at its printed size; the zoom only scales it.
    if (engine_) engine_->paintPage(index, painter, QRectF(QPointF(0, 0), QSizeF(pageSizePx())));
}

void PagePreview::fitWindowToPage() {
    QWidget* w = window();
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect avail = screen->availableGeometry();
    const QMargins m = platform::ui::frameMargins(*w);
    const int clientW = std::max(200, avail.width() - m.left() - m.right());
    const int clientH = std::max(200, avail.height() - m.top() - m.bottom());
    // Let the window's layout say how much of its height the pages get.
    w->resize(std::min(std::max(w->width(), 400), clientW), clientH);
    if (w->layout()) w->layout()->activate();
    const QSizeF mm = paperMm();
    const int frame = 2 * frameWidth();
    const double pageH = std::max(50, height() - frame - 2 * kGap);
    const int viewW = static_cast<int>(std::ceil(pageH * mm.width() / mm.height())) + 2 * kGap + frame +
                      verticalScrollBar()->sizeHint().width();
    // The window's width beyond the preview's own is added back, so neighbouring widgets keep
    // their room. The zoom is left as it is.
    platform::ui::sizeWindow(*w, viewW + (w->width() - width()), clientH);
}

} // namespace platform::report
