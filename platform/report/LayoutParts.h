#pragma once
// Pieces the report layouts of several windows build alike: the place of a point of a layout that
// was designed in report pixels, and the grey section bar with its centred caption and rule.
#include <functional>
#include <string>
#include <utility>

#include "platform/report/Report.h"

namespace platform::report {

// A layout designed in report pixels with the page's top-left margin corner at (80, 70): the
// functions give the page's x and y (millimetres) of a designed x and y.
std::pair<std::function<double(double)>, std::function<double(double)>> designedAxes(PaperSize paper);

// A bar across `width` in the classic menu colour (reports look the same whatever the desktop's
// theme), its caption centred in 12-point News Gothic MT and a rule along its lower edge. The items
// are named name + "Bar", name and name + "Rule".
void addSectionBar(Page& page, const std::string& name, const std::string& caption, double left, double top,
                   double width);

} // namespace platform::report
