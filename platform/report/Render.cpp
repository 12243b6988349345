/*
 * Draws report pages with a QPainter and makes images, print jobs and PDF files from that one
 * routine. renderPage() sets up a Ctx with the page's size and scale, then drawItems() sends the
 * visible items of header, page and footer to the draw() overload of their type. Items work at the
 * page's printed size, and a world transform takes the result to the target. writePdf() goes
 * through paintReport(), which calls renderPage() page by page with one shared time, while
 * renderPageImage() calls it directly.
 */
#include "platform/report/Render.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QBuffer>

#include "platform/report/Fonts.h"
#include "platform/sys/PathText.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Ui.h"

namespace platform::report {

QFontMetricsF layoutMetrics(const Font& font) {
    // Never painted on: it lends its resolution to the metrics, so lengths come out in units of
    // 1/1200 inch. A 12 point em is 12 / 72 * 1200 = 200 units, and times kLayoutUnitMm that is
    // 4.23 mm.
    static const QImage fine = [] {
        QImage i(8, 8, QImage::Format_RGB32);
        i.setDotsPerMeterX(static_cast<int>(1200 / 0.0254));
        i.setDotsPerMeterY(static_cast<int>(1200 / 0.0254));
        return i;
    }();
    QFont q(resolveFontFamily(font.family));
    q.setBold(font.bold);
    q.setItalic(font.italic);
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setPointSizeF(std::max(0.1, font.size));
    return QFontMetricsF(q, &fine);
}

namespace {

// What a draw() needs to place one item. target is the page at its printed size, not the caller's
// target, and page counts from 0.
struct Ctx {
    QPainter& p;
    QRectF target;
    double sx, sy; // device pixels per millimetre
    int page, pages;
    QDateTime at;
};

QRectF map(const Ctx& c, const QRectF& mm) {
    return QRectF(c.target.x() + mm.x() * c.sx, c.target.y() + mm.y() * c.sy, mm.width() * c.sx,
                  mm.height() * c.sy);
}

// Report texts are Windows-1252; a label that names a file marks it (platform/sys/PathText.h).
QString text(std::string_view ansi) {
    QString s = platform::ui::fromShown(ansi);
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// Point sizes resolve against the device's resolution, while the page may be drawn at any scale:
// size the font so that it has its printed size relative to the paper.
QFont qfont(const Ctx& c, const Font& f) {
    QFont q(resolveFontFamily(f.family));
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setHintingPreference(QFont::PreferNoHinting);
    // The size in pixels of the laid-out page, turned back into points for this device below. At
    // 96 dpi sy is 3.78, so 12 points give 16 pixels, and 16 * 72 / 96 is 12 again.
    const double wantPx = f.size / 72.0 * 25.4 * c.sy;
    const int dpi = c.p.device() ? c.p.device()->logicalDpiY() : 96;
    q.setPointSizeF(std::max(0.1, wantPx * 72.0 / std::max(1, dpi)));
    return q;
}

void drawText(const Ctx& c, QRectF mm, const QString& s, const Font& font, Qt::Alignment align,
              const QColor& background, bool wrap) {
    const QFont f = qfont(c, font);
    const QFontMetricsF fm(f, c.p.device());
    QRectF r = map(c, mm);
    const QStringList lines = s.split(QLatin1Char('\n'));
    // Without a width, x is an anchor: the text starts there, ends there or is centred on it, by
    // its alignment. For an anchor at 100 and a widest line of 40, w is 41 and right-aligned text
    // takes 59 to 100.
    if (mm.width() <= 0) {
        double w = 0;
        for (const auto& l : lines)
            w = std::max(w, fm.horizontalAdvance(l));
        w += 1; // keeps the last glyph's overhang inside
        if (align & Qt::AlignRight)
            r.moveLeft(r.x() - w);
        else if (align & Qt::AlignHCenter)
            r.moveLeft(r.x() - w / 2);
        r.setWidth(w);
    }
    if (mm.height() <= 0) r.setHeight(fm.height() * lines.size());
    if (background.isValid()) c.p.fillRect(r, background);
    c.p.setFont(f);
    c.p.setPen(font.color);
    int flags = static_cast<int>(align);
    if (wrap) flags |= Qt::TextWordWrap;
    c.p.drawText(r, flags, s);
}

void draw(const Ctx& c, const Label& l) {
    drawText(c, l.rect, text(l.text), l.font, l.align, l.background, l.wordWrap);
}

// One line on the baseline, in font `f` or, when it does not leave a blank's room in `r`, in the
// largest smaller size that does.
void drawShrunk(const Ctx& c, const QRectF& r, double baseline, const QFont& f, Qt::Alignment align,
                const QString& s) {
    const double room = r.width() - QFontMetricsF(f, c.p.device()).horizontalAdvance(QLatin1Char(' '));
    QFont g = f;
    double w = QFontMetricsF(g, c.p.device()).horizontalAdvance(s);
    // The upper limit of 0.99 makes each pass shrink the font noticeably; the lower one of 0.5
    // keeps the size positive when room is zero or negative. A width of 200 in a room of 150 gives
    // 0.75, so 12 points become 9. At 0.2 points or after 40 passes the text is drawn as it is,
    // fitting or not.
    for (int i = 0; i < 40 && w > room && g.pointSizeF() > 0.2; ++i) {
        // Widths are close to proportional to the size; the loop absorbs the rounding.
        g.setPointSizeF(g.pointSizeF() * std::max(0.5, std::min(0.99, room / w)));
        w = QFontMetricsF(g, c.p.device()).horizontalAdvance(s);
    }
    double x = r.left();
    if (align & Qt::AlignRight) x = r.right() - w;
    else if (align & Qt::AlignHCenter) x = r.center().x() - w / 2;
    c.p.setFont(g);
    c.p.drawText(QPointF(x, baseline), s);
    c.p.setFont(f);
}

// A memo's line pitch in device pixels, from the layout metrics: screens round line heights up to
// whole pixels, which at a preview's zoom would push a full memo's last lines past its foot; the
// page keeps its printed layout at any resolution.
double linePitch(const Ctx& c, const Font& font) {
    return layoutMetrics(font).height() * kLayoutUnitMm * c.sy;
}

void draw(const Ctx& c, const Memo& m) {
    const QRectF r = map(c, m.rect);
    if (m.background.isValid()) c.p.fillRect(r, m.background);
    const QFont f = qfont(c, m.font);
    const QFontMetricsF fm(f, c.p.device());
    const double pitch = linePitch(c, m.font);
    c.p.setFont(f);
    c.p.setPen(m.font.color);
    c.p.setClipRect(r);
    const int flags = static_cast<int>(m.align & Qt::AlignHorizontal_Mask) | Qt::AlignTop |
                      (m.wordWrap ? Qt::TextWordWrap : 0);
    // A hundredth of a millimetre of slack, so that rounding does not drop the last line of a memo
    // made exactly high enough. At a pitch of 4 mm a 12 mm memo takes three lines; the fourth
    // would end at 16 and is left out with all that follow.
    const double eps = 0.01 * c.sy;
    double y = r.top();
    for (const auto& line : m.lines) {
        for (const QString& part : text(line).split(QLatin1Char('\n'))) {
            double h = pitch;
            if (m.wordWrap)
                h = std::max(h, c.p.boundingRect(QRectF(r.left(), y, r.width(), 1e6), flags, part).height());
            if (y + h > r.bottom() + eps) return;
            if (m.shrinkToFit && !m.wordWrap) drawShrunk(c, r, y + fm.ascent(), f, m.align, part);
            else c.p.drawText(QRectF(r.left(), y, r.width(), h), flags | Qt::TextDontClip, part);
            y += h;
        }
    }
}

void draw(const Ctx& c, const Shape& s) {
    const QRectF r = map(c, s.rect);
    const double w = std::max(1.0, s.penWidth * c.sy);
    c.p.setPen(QPen(s.pen, w, s.penStyle, Qt::FlatCap, Qt::MiterJoin));
    c.p.setBrush(s.brush.isValid() ? QBrush(s.brush) : Qt::NoBrush);
    const double h = w / 2;
    // Pulls the outline in by half the pen, since a stroke lies on both sides of its path: a pen
    // of 4 drawn 2 inside the edge ends exactly on it.
    const QRectF in = r.adjusted(h, h, -h, -h);
    switch (s.kind) {
    case ShapeKind::Rectangle:
        c.p.drawRect(in);
        break;
    case ShapeKind::Ellipse:
        c.p.drawEllipse(in);
        break;
    case ShapeKind::HorLine:
        c.p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        break;
    case ShapeKind::VertLine:
        c.p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
        break;
    // Along their length these lines use r, so they reach both ends; across their thickness they
    // use in, so the stroke stays inside.
    case ShapeKind::TopAndBottom:
        c.p.drawLine(QPointF(r.left(), in.top()), QPointF(r.right(), in.top()));
        c.p.drawLine(QPointF(r.left(), in.bottom()), QPointF(r.right(), in.bottom()));
        break;
    case ShapeKind::LeftAndRight:
        c.p.drawLine(QPointF(in.left(), r.top()), QPointF(in.left(), r.bottom()));
        c.p.drawLine(QPointF(in.right(), r.top()), QPointF(in.right(), r.bottom()));
        break;
    }
}

void draw(const Ctx& c, const Image& i) {
    if (i.image.isNull()) return;
    QRectF r = map(c, i.rect);
    if (i.fit == ImageFit::KeepAspect) {
        // The largest size with the image's proportions that fits the box, then centred: 400 by
        // 200 in a box of 100 by 100 becomes 100 by 50, starting 25 below the top.
        QSizeF s = QSizeF(i.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
        r = QRectF(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2, s.width(), s.height());
    }
    c.p.drawImage(r, i.image);
}

QString dateTimeText(const QDateTime& at, SysField field, const std::string& format) {
    if (!format.empty()) return at.toString(platform::ui::fromAnsi(format));
    const QLocale loc;
    QString time = loc.timeFormat(QLocale::LongFormat);
    time.remove(QLatin1Char('t')); // no time zone
    time = time.trimmed();
    const QString date = loc.dateFormat(QLocale::ShortFormat);
    switch (field) {
    case SysField::Date:
        return at.toString(date);
    case SysField::Time:
        return at.toString(time);
    default:
        return at.toString(date + QLatin1Char(' ') + time);
    }
}

void draw(const Ctx& c, const SysData& d) {
    QString value;
    switch (d.field) {
    case SysField::DateTime:
    case SysField::Date:
    case SysField::Time:
        value = dateTimeText(c.at, d.field, d.format);
        break;
    case SysField::PageNumber:
        value = QString::number(c.page + 1);
        break;
    case SysField::PageCount:
        value = QString::number(c.pages);
        break;
    case SysField::PageOfPages:
        value = QStringLiteral("%1/%2").arg(c.page + 1).arg(c.pages);
        break;
    }
    drawText(c, d.rect, text(d.prefix) + value, d.font, d.align, QColor(), false);
}

void draw(const Ctx& c, const Chart& ch) {
    if (!ch.draw) return;
    const QRectF r = map(c, ch.rect);
    c.p.setClipRect(r);
    ch.draw(c.p, r);
}

void drawItems(const Ctx& c, const Page& page) {
    for (const auto& item : page.items) {
        // Picks the draw() overload by the item's type, so a new item type needs an overload and a
        // visible member. Items are painted in list order, later ones over earlier ones.
        std::visit(
            [&](const auto& it) {
                if (!it.visible) return;
                // Undone after each item, so the clip a memo or chart sets does not reach the next
                // one, even when draw() returns early.
                c.p.save();
                draw(c, it);
                c.p.restore();
            },
            item);
    }
}

QDateTime resolveTime(const Report& report, const QDateTime& printedAt) {
    if (printedAt.isValid()) return printedAt;
    if (report.printedAt.isValid()) return report.printedAt;
    return QDateTime::currentDateTime();
}

QPageSize pageSize(PaperSize paper) {
    return QPageSize(paper == PaperSize::A4 ? QPageSize::A4 : QPageSize::Letter);
}

} // namespace

void renderPage(const Report& report, int pageIndex, QPainter& painter, const QRectF& target,
                const QDateTime& printedAt) {
    if (pageIndex < 0 || pageIndex >= report.pageCount()) return;
    const QSizeF paper = report.paperSize();
    // The page is laid out once, as printed: the paper at its real size in the device's resolution.
    // Any other target (a preview zoom) only scales that picture, so fonts, chart ticks and line
    // breaks never depend on the size it is shown at.
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
    // A4, 210 by 297 mm, is about 793.7 by 1122.5 units at 96 dpi. For a target half as wide and
    // high the transform below scales by 0.5, and the layout stays the same.
    const QRectF page(0, 0, paper.width() / 25.4 * dpi, paper.height() / 25.4 * dpi);
    Ctx c{painter,
          page,
          page.width() / paper.width(),
          page.height() / paper.height(),
          pageIndex,
          report.pageCount(),
          resolveTime(report, printedAt)};
    painter.save();
    QTransform toTarget;
    toTarget.translate(target.x(), target.y());
    toTarget.scale(target.width() / page.width(), target.height() / page.height());
    painter.setWorldTransform(toTarget);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // A single page is first and last at once, so it needs both flags to show header and footer.
    if (pageIndex > 0 || report.headerOnFirstPage) drawItems(c, report.header);
    drawItems(c, report.pages[static_cast<size_t>(pageIndex)]);
    if (pageIndex < report.pageCount() - 1 || report.footerOnLastPage) drawItems(c, report.footer);
    painter.restore();
}

QImage renderPageImage(const Report& report, int pageIndex, double dpi) {
    const QSizeF mm = report.paperSize();
    const QSize size(std::max(1, static_cast<int>(std::nearbyint(mm.width() / 25.4 * dpi))),
                     std::max(1, static_cast<int>(std::nearbyint(mm.height() / 25.4 * dpi))));
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    // renderPage() reads the resolution back from the image, so it has to be set before painting:
    // 96 dpi is stored as 3780 dots per metre.
    const int dpm = static_cast<int>(std::nearbyint(dpi / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    // The exact paper size at this resolution, so millimetres map exactly; the image is rounded.
    renderPage(report, pageIndex, p, QRectF(0, 0, mm.width() / 25.4 * dpi, mm.height() / 25.4 * dpi));
    return img;
}

bool paintReport(const Report& report, QPagedPaintDevice& device, int copies) {
    QPainter p;
    if (!p.begin(&device)) return false;
    // Resolved once, so pages drawn a moment apart show the same time.
    const QDateTime at = resolveTime(report, {});
    const QRectF target(0, 0, device.width(), device.height());
    bool first = true;
    for (int copy = 0; copy < std::max(1, copies); ++copy) {
        for (int i = 0; i < report.pageCount(); ++i) {
            // The device opens on its first page, so a new one is started before each page but the
            // very first. Two pages in 3 copies come as 1 2 1 2 1 2, with five calls.
            if (!first) device.newPage();
            first = false;
            renderPage(report, i, p, target, at);
        }
    }
    return p.end();
}

bool writePdf(const Report& report, const std::string& path, int copies, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // Checked first, since paintReport() draws nothing for an empty report and can still succeed.
    if (report.pageCount() == 0) return fail("The report has no pages.");
    // Made in memory and written through the atomic writer: QSaveFile::commit() reports success
    // after a failed final flush, which left truncated PDFs in place of good ones.
    QByteArray bytes;
    QBuffer file(&bytes);
    file.open(QIODevice::WriteOnly);
    {
        // The enclosing block ends the writer before its bytes are read below.
        QPdfWriter writer(&file);
        writer.setPageSize(pageSize(report.paper));
        writer.setPageOrientation(QPageLayout::Portrait);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(600);
        writer.setTitle(platform::ui::fromShown(report.title));
        writer.setCreator(QStringLiteral("Velantrix"));
        if (!paintReport(report, writer, copies)) return fail("The PDF file could not be written.");
    }
    // The first use of path, so a failed drawing never touches the file. A nonzero result is an
    // error number.
    if (const int err = platform::sys::writeFileAtomically(path, std::string_view(bytes.constData(), bytes.size())))
        return fail(platform::sys::errorText(err) + "\n" + platform::sys::pathInText(path));
    return true;
}

} // namespace platform::report
