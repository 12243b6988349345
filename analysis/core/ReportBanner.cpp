/*
 * Works out where the banner goes from the report's paper width and side margins, then puts a
 * chart and two labels on a page at those places, which the caller passes from one step to the
 * other.
 */
#include "analysis/core/ReportBanner.h"

#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"

namespace tavrin {

namespace rep = platform::report;

// On paper 210 wide with side margins of 10, the strip runs from 10 to 200, the program line from
// 12 to 132 and the logo from 154 to 198. The two texts stay apart while the strip is at least 168
// wide (122 + 46).
TBannerPlaces ReportBannerPlaces(const rep::Report& report) {
    const double left = report.margins.left;
    const double right = report.paperSize().width() - report.margins.right;
    constexpr double top = 18.5, height = 13;
    return {.strip = {left, top, right - left, height},
            .program = {left + 2, top, 120, height},
            .logo = {right - 46, top, 44, height}};
}

void AddReportBanner(rep::Page& page, const TBannerPlaces& places) {
    const TMainForm* main = MainForm();
    // ReportBanner is called now, as the page is built, with a null chart where there is no main
    // window.
    page.add(rep::Chart{.name = "QRChart3",
                        .rect = places.strip,
                        .draw = TMainForm::ReportBanner(main ? main->chart3() : nullptr)});
    page.add(rep::Label{.name = "QRprogram",
                        .rect = places.program,
                        .text = ProgramName + " - " + ProgramTitle + " / " + VersionText,
                        .font = {.family = "Arial", .size = 10, .bold = true},
                        .align = Qt::AlignLeft | Qt::AlignVCenter});
    page.add(rep::Label{.name = "QRLogo",
                        .rect = places.logo,
                        .text = "velantrix",
                        .font = {.family = "Times New Roman", .size = 23, .bold = true},
                        .align = Qt::AlignCenter});
}

} // namespace tavrin
