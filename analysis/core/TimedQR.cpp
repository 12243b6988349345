/*
 * Lays out the one-page time-domain report in two views, each for A4 and Letter paper. The four
 * public functions only choose a view and a paper size; layout then places the banner, the titles,
 * the charts, the file information and the footer. The zoomed view stacks two charts, while the
 * whole-record view has one chart with the patient record beneath it. Charts and value labels are
 * placed by name and left without content here. Positions are in millimetres from the upper left
 * of the paper.
 */
#include "analysis/core/TimedQR.h"

#include <string>

#include "analysis/core/ReportBanner.h"
#include "platform/report/LayoutParts.h"

namespace tavrin {

namespace rep = platform::report;

namespace {

enum class View { Zoomed, WholeRecord };

// The flags are positional: arial(10, true, false, true) is bold and underlined, not italic.
rep::Font arial(double size, bool bold = false, bool italic = false, bool underline = false) {
    return {.family = "Arial", .size = size, .bold = bold, .italic = italic, .underline = underline};
}

// The rectangle has no size and serves as an anchor. Callers that align right pass the right edge
// as x, so texts of differing length end at the same place.
void addText(rep::Page& page, const std::string& name, double x, double y, const std::string& text,
             const rep::Font& font, Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop) {
    page.add(rep::Label{.name = name, .rect = {x, y, 0, 0}, .text = text, .font = font, .align = align});
}

void addBox(rep::Page& page, const std::string& name, double left, double top, double width, double height) {
    page.add(rep::Shape{.name = name, .rect = {left, top, width, height}, .kind = rep::ShapeKind::Rectangle});
}

// File size, date and time on the left; duration, page and the zoom range on the right. `top` is
// the bar's top.
void addFileInfo(rep::Page& page, double left, double width, double top) {
    rep::addSectionBar(page, "QRFileInfo", "File Info", left, top, width);
    const auto caption = arial(10, true);
    const auto value = arial(10);
    const auto right = Qt::AlignRight | Qt::AlignTop;
    const double mid = left + width / 2;

    // The left box stops 2 before the middle and the right one starts 2 after it. It begins 6
    // lower than the right box but is 6 less high, so both end at top + 33.
    const double lx = left, lw = mid - 2 - left, ly = top + 13;
    addBox(page, "QRBoxFile", lx, ly, lw, 20);
    // Common right edge of the left-hand values; the unit "smpl." starts 2 beyond it, so a longer
    // number grows to the left and does not run into the unit.
    const double valueEnd = lx + 62;
    addText(page, "QRLabelSize", lx + 2, ly + 1.5, "Size", caption);
    addText(page, "QRFileSize", valueEnd, ly + 1.5, "", value, right);
    addText(page, "QRLabelSmpl", valueEnd + 2, ly + 1.5, "smpl.", value);
    addText(page, "QRLabelCreated", lx + 2, ly + 7.5, "Created -", caption);
    addText(page, "QRLabelDate", lx + 22, ly + 7.5, "Date", caption);
    addText(page, "QRFileDate", valueEnd, ly + 7.5, "", value, right);
    addText(page, "QRLabelTime", lx + 22, ly + 13.5, "Time", caption);
    addText(page, "QRFileTime", valueEnd, ly + 13.5, "", value, right);

    // Subtracting rx from the right edge of the section makes the box end flush with the section
    // bar, whatever the width.
    const double rx = mid + 2, rw = left + width - rx, ry = top + 7;
    addBox(page, "QRBoxRange", rx, ry, rw, 26);
    const double end = rx + rw - 3;
    addText(page, "QRLabelDuration", rx + 2, ry + 1.5, "Duration", caption);
    addText(page, "QRDuration", end, ry + 1.5, "", value, right);
    addText(page, "QRLabelPage", rx + 2, ry + 7.5, "Page", caption);
    addText(page, "QRPage", end, ry + 7.5, "", value, right);
    addText(page, "QRLabelZoom", rx + 2, ry + 13.5, "Zoom", caption);
    addText(page, "QRLabelFrom", rx + 20, ry + 13.5, "from", caption);
    addText(page, "QRtmin", end, ry + 13.5, "", value, right);
    addText(page, "QRLabelTo", rx + 20, ry + 19.5, "to", caption);
    addText(page, "QRtmax", end, ry + 19.5, "", value, right);
}

void addPatientRecord(rep::Page& page, double left, double width, double top, double rowStep) {
    rep::addSectionBar(page, "QRPatientRecord", "Patient Record", left, top, width);
    // Row i is paired with kPatientValueNames[i], so both lists must keep the same order and hold
    // at least eight entries. The caption names count from 1, as in QRLabelPatient1.
    static const char* const rows[8] = {"Patient Name", "ID",  "Date of Birth", "Weight",
                                        "Height",       "Sex", "Physician",     "Assistant"};
    double y = top + 8;
    for (int i = 0; i < 8; ++i, y += rowStep) {
        addText(page, std::string("QRLabelPatient") + std::to_string(i + 1), left + 2, y, rows[i],
                arial(10, true));
        page.add(rep::Label{
            .name = kPatientValueNames[i], .rect = {left + 40, y, width - 42, 0}, .font = arial(10)});
    }
    // y has moved past the eighth row by now, so the notes follow the list at any row height. The
    // third note line starts at top + 9 + 11 * rowStep, which is 225 on A4, above the file
    // information at 238.
    addText(page, "QRLabelNote", left + 2, y + 1, "Note:", arial(10, true, false, true));
    for (int i = 0; i < 3; ++i)
        page.add(rep::Label{.name = kPatientNoteNames[i],
                            .rect = {left + 2, y + 1 + (i + 1) * rowStep, width - 4, 0},
                            .font = arial(10)});
}

rep::Report layout(View view, rep::PaperSize paper) {
    rep::Report r(paper);
    const QSizeF size = r.paperSize();
    const bool letter = paper == rep::PaperSize::Letter;
    const double left = r.margins.left, right = size.width() - r.margins.right, width = right - left;
    // The file-info section and the footer keep their distance from the lower edge of the paper.
    const double lift = 297.0 - size.height();
    rep::Page& page = r.addPage();

    AddReportBanner(page, ReportBannerPlaces(r));

    const double titleTop = letter ? 33 : 35;
    addText(page, "QRLabel1", left, titleTop, "TIME DOMAIN",
            {.family = "News Gothic MT", .size = 14, .bold = true, .underline = true});
    addText(page, "QRLabel2", right, titleTop, "", {.family = "News Gothic MT", .size = 14},
            Qt::AlignRight | Qt::AlignTop);

    const auto italic = arial(12, false, true);
    const auto alignRight = Qt::AlignRight | Qt::AlignTop;
    if (view == View::Zoomed) {
        const double chartHeight = letter ? 83 : 89;
        const double titleRow = letter ? 39 : 41.5;
        const double top1 = letter ? 48.5 : 52;
        // The 5.5 between the charts holds the "All Data" caption. The second chart ends at 235.5
        // on A4 and 220 on Letter, where the file information starts at 238 and 220.4, so a taller
        // chart on Letter would run into it almost at once.
        const double top2 = top1 + chartHeight + 5.5;
        addText(page, "QRLabellTitle", right, titleRow, "", arial(10), alignRight);
        addText(page, "QRLabelZoomed", right, top1 - 5.5, "Zoomed Data", italic, alignRight);
        page.add(rep::Chart{.name = "QRChart1", .rect = {left, top1, width, chartHeight}});
        addText(page, "QRLabelAll", right, top2 - 5.5, "All Data", italic, alignRight);
        page.add(rep::Chart{.name = "QRChart2", .rect = {left, top2, width, chartHeight}});
    } else {
        const double chartHeight = letter ? 98 : 115;
        page.add(rep::Chart{.name = "QRChart1", .rect = {left, 44, width, chartHeight}});
        // The section follows 2 below the chart. The smaller row height on Letter makes up for
        // part of the missing paper height.
        addPatientRecord(page, left, width, 44 + chartHeight + 2, letter ? 4.5 : 5);
    }

    // The boxes end 33 below this top, at 271 on A4, which leaves 2 before the closing line at
    // 273.
    addFileInfo(page, left, width, 238 - lift);
    page.add(rep::Shape{.name = "QRShapeBottom",
                        .rect = {left, 273 - lift, width, 2},
                        .kind = rep::ShapeKind::HorLine,
                        .penWidth = rep::px(4)});
    // Goes into the report's footer rather than the page, yet its place is still measured from the
    // top of the paper, 5 below the closing line.
    r.footer.add(rep::SysData{.name = "QRSysData1",
                              .rect = {right, 278 - lift, 0, 0},
                              .field = rep::SysField::DateTime,
                              .font = arial(7),
                              .align = alignRight});
    return r;
}

} // namespace

// Each call builds a new report and returns it by value, so filling one in does not change the
// next. A change to the arrangement belongs in layout, where it has to be checked for both paper
// sizes.
rep::Report TTimedQRForm() {
    return layout(View::Zoomed, rep::PaperSize::A4);
}
rep::Report TTimedQRLForm() {
    return layout(View::Zoomed, rep::PaperSize::Letter);
}
rep::Report TTimedQR2Form() {
    return layout(View::WholeRecord, rep::PaperSize::A4);
}
rep::Report TTimedQR2LForm() {
    return layout(View::WholeRecord, rep::PaperSize::Letter);
}

} // namespace tavrin
