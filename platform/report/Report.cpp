/*
 * Supplies the paper sizes, the margin arithmetic and the list of item holders that lookup by name
 * walks.
 */
#include "platform/report/Report.h"

namespace platform::report {

QSizeF paperSizeMm(PaperSize paper) {
    return paper == PaperSize::A4 ? QSizeF(210.0, 297.0) : QSizeF(215.9, 279.4);
}

QRectF Report::contentRect() const {
    const QSizeF s = paperSize();
    return QRectF(margins.left, margins.top, s.width() - margins.left - margins.right,
                  s.height() - margins.top - margins.bottom);
}

std::vector<Page*> Report::allPages() {
    // The header comes first, so its item wins when a page repeats the name.
    std::vector<Page*> out{&header};
    for (auto& p : pages)
        out.push_back(&p);
    out.push_back(&footer);
    return out;
}

} // namespace platform::report
