// A chart as a picture: drawn into any painter, an image, a BMP file or the clipboard.
#include "platform/chart/Chart.h"

#include <cmath>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QPainter>
#include <QPointer>

#include "platform/chart/ChartImpl.h"
#include "platform/sys/PathText.h"
#include "platform/sys/Sys.h"

namespace platform::chart {

using namespace detail;

// ---------------------------------------------------------------------------------------------
// Output

void Chart::render(QPainter& painter, const QRectF& target) const {
    auto& d = *impl_;
    if (target.isEmpty()) return;
    const QTransform t = painter.deviceTransform();
    double devPerUnit = std::sqrt(std::fabs(t.determinant()));
    if (!(devPerUnit > 0)) devPerUnit = 1;
    // A scaled painter (a report page shown at some zoom) only scales the picture: the layout follows
    // the target in the painter's own units, the device's pixel ratio aside.
    double worldScale = std::sqrt(std::fabs(painter.worldTransform().determinant()));
    if (!(worldScale > 0)) worldScale = 1;
    const double dpi = painter.device() ? painter.device()->logicalDpiX() : kLayoutDpi;
    QSizeF layout = target.size() * (devPerUnit / worldScale * kLayoutDpi / dpi);
    layout = layout.expandedTo(QSizeF(60, 40));
    // Laid out for the target; a chart on screen gets its own size back afterwards.
    const QSizeF old = d.chart->size();
    const bool restore = layout != old && isVisible();
    if (layout != old) d.chart->resize(layout);
    d.columnScale = std::clamp(target.width() * devPerUnit / layout.width(), 1.0, 8.0);
    sync();
    d.chart->scene()->render(&painter, target, QRectF(d.chart->pos(), layout), Qt::IgnoreAspectRatio);
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / layout.width(), target.height() / layout.height());
    painter.translate(-d.chart->pos());
    paintOverlay(painter, false);
    painter.restore();
    d.columnScale = 0;
    if (restore) {
        d.chart->resize(old);
        d.view->viewport()->update();
    }
}

QImage PaintedImage(const QWidget& widget, const QSize& size, const Painter& paint) {
    QSize s = size.isEmpty() ? widget.size() : size;
    if (s.isEmpty()) s = QSize(640, 480);
    QImage img(s, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    paint(p, QRectF(QPointF(0, 0), QSizeF(s)));
    p.end();
    return img;
}

QImage Chart::toImage(const QSize& size) const {
    return PaintedImage(*this, size, [this](QPainter& p, const QRectF& r) { render(p, r); });
}

bool Chart::saveBmp(const std::string& path, std::string* error) const {
    return SaveImageAsBmp(toImage(), path, error);
}

bool SaveImageAsBmp(const QImage& image, const std::string& path, std::string* error) {
    const QImage img = image.convertToFormat(QImage::Format_RGB888);
    // Made in memory and written through the atomic writer, so a failure leaves an old file whole
    // and is reported (QSaveFile::commit() can report success after a failed final flush).
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!img.save(&buffer, "BMP")) {
        if (error) *error = "The image could not be encoded.";
        return false;
    }
    if (const int err = platform::sys::writeFileAtomically(path, std::string_view(bytes.constData(), bytes.size()))) {
        if (error) *error = platform::sys::errorText(err) + "\n" + platform::sys::pathInText(path);
        return false;
    }
    return true;
}

void Chart::copyToClipboard() const {
    QApplication::clipboard()->setImage(toImage());
}

Painter Chart::painter() const {
    QPointer<Chart> self(const_cast<Chart*>(this));
    return [self](QPainter& p, const QRectF& r) {
        if (self) self->render(p, r);
    };
}

} // namespace platform::chart
