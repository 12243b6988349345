/*
 * Converts positions designed in report pixels into page positions, and adds a captioned section
 * bar to a page as three separate items.
 */
#include "platform/report/LayoutParts.h"

namespace platform::report {

std::pair<std::function<double(double)>, std::function<double(double)>> designedAxes(PaperSize paper) {
    const Report probe(paper);
    const double left = probe.margins.left, top = probe.margins.top;
    // The margins are captured by value because probe is gone once this returns; a designed x of
    // 100 becomes left + px(20).
    return {[left](double x) { return left + px(x - 80); }, [top](double y) { return top + px(y - 70); }};
}

void addSectionBar(Page& page, const std::string& name, const std::string& caption, double left, double top,
                   double width) {
    const QColor menuColour(0xD4, 0xD0, 0xC8);
    page.add(Shape{.name = name + "Bar",
                   .rect = {left, top, width, 6},
                   .kind = ShapeKind::Rectangle,
                   .pen = menuColour,
                   .brush = menuColour});
    page.add(Label{.name = name,
                   .rect = {left, top, width, 6},
                   .text = caption,
                   .font = {.family = "News Gothic MT", .size = 12},
                   .align = Qt::AlignCenter});
    // The box runs from top + 5.5 to top + 6.5, centred on the bar's lower edge.
    page.add(Shape{.name = name + "Rule", .rect = {left, top + 5.5, width, 1}, .kind = ShapeKind::HorLine, .penWidth = px(3)});
}

} // namespace platform::report
