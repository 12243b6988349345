#pragma once
// A paint device that keeps the texts drawn on it, so a test can read what a picture says without
// OCR: every text item that reaches the paint engine is recorded with its string.
#include <vector>

#include <QPaintDevice>
#include <QPaintEngine>
#include <QRectF>
#include <QSize>
#include <QString>

namespace testing_support {

class TextCapture : public QPaintDevice {
public:
    explicit TextCapture(QSize size, int dpi = 96) : size_(size), dpi_(dpi) {}

    QPaintEngine* paintEngine() const override { return &engine_; }
    const std::vector<QString>& texts() const { return engine_.texts; }
    // Where each text was drawn, in device pixels (its advance wide, ascent plus descent high).
    const std::vector<QRectF>& rects() const { return engine_.rects; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            return static_cast<int>(size_.width() * 25.4 / dpi_);
        case PdmHeightMM:
            return static_cast<int>(size_.height() * 25.4 / dpi_);
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi_;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            texts.push_back(item.text());
            const QRectF r(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            rects.push_back(state ? state->transform().mapRect(r) : r);
        }
        Type type() const override { return QPaintEngine::User; }

        std::vector<QString> texts;
        std::vector<QRectF> rects;
    };

    QSize size_;
    int dpi_;
    mutable Engine engine_;
};

} // namespace testing_support
