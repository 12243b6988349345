#pragma once
// The banner at the head of every report of the analysis program: the main window's banner chart
// copied with its series (the shaded band with the logo's trace), the program line on it at the
// left and the maker's name at its right end. Items QRChart3, QRprogram and QRLogo, filled.
#include <QRectF>

#include "platform/report/Report.h"

namespace tavrin {

struct TBannerPlaces {
    QRectF strip, program, logo;
};

// The banner across a report's margins, as the tachogram report has it: 13 mm high from 18.5 mm,
// the program line from 2 mm in, the maker's name centred in the last 46 mm.
TBannerPlaces ReportBannerPlaces(const platform::report::Report& report);

// Adds the banner at the given places: the program line in 10-point bold Arial, left and centred
// on its rectangle's height; the maker's name in 23-point bold Times New Roman, centred.
void AddReportBanner(platform::report::Page& page, const TBannerPlaces& places);

} // namespace tavrin
