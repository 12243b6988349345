#pragma once
// Drawing a report: one page onto any painter (screen, image, printer, PDF), a page as an image,
// and the whole report as a PDF file. Nothing here needs a window or a printer.
#include <string>

#include <QDateTime>
#include <QImage>
#include <QRectF>

#include "platform/report/Report.h"

class QFontMetricsF;
class QPainter;
class QPagedPaintDevice;

namespace platform::report {

// A report font's metrics at the fine resolution memo lines are laid out with (1200 dpi, no
// hinting), the same on every device; kLayoutUnitMm turns them into millimetres. Layouts measure
// their texts and line pitch with them.
QFontMetricsF layoutMetrics(const Font& font);
inline constexpr double kLayoutUnitMm = 25.4 / 1200.0;

// Draws page `pageIndex` (0-based) with its header and footer so that the paper fills `target`
// (coordinates of the painter). The page is laid out at its printed size in the device's
// resolution and scaled into `target`, so the picture is the same at any size. Date-time fields show `printedAt`, else the report's
// printedAt, else the current time.
void renderPage(const Report& report, int pageIndex, QPainter& painter, const QRectF& target,
                const QDateTime& printedAt = {});

// The page on white at the given resolution (dots per inch).
QImage renderPageImage(const Report& report, int pageIndex, double dpi = 96);

// All pages, `copies` times in a row, onto a paged device whose paint area is the whole paper
// (a QPdfWriter without margins, a QPrinter with full page). False when painting cannot start.
bool paintReport(const Report& report, QPagedPaintDevice& device, int copies = 1);

// Writes the report as a PDF (pages repeated `copies` times). The file is written under a temporary
// name in the same folder and renamed over `path` when complete, so a failure leaves any old file
// whole. On failure returns false and puts a reason in *error.
bool writePdf(const Report& report, const std::string& path, int copies = 1, std::string* error = nullptr);

} // namespace platform::report
