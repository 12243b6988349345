// The program-wide statistics as the windows run them: the computation (mathpas.cpp), then its
// failure shown as an error message.
#include <cstdio>
#include <optional>
#include <string>

#include "analysis/core/mathpas.h"
#include "platform/ui/Ui.h"

namespace tavrin {

bool ComputeTimeDomainStats(unsigned shown) {
    const TStatsRun run = RunTimeDomainStats();
    if (run.Error != TStatsError::None) {
        platform::ui::error(StatsRefusalText(run.Error, SelFirstBeat, SelLastBeat));
        return run.Ok;
    }
    const std::string notice = UndefinedValuesNotice(run, shown);
    if (notice.empty()) return run.Ok;
    // The same notice of the same record, selection and segments was read already.
    char where[96];
    std::snprintf(where, sizeof where, "%.17g %.17g %d %d\n", SelStart, SelEnd, int(SegmentLength), int(SegmentStep));
    const std::string key = where + notice;
    if (key != ShownStatsNotice) {
        ShownStatsNotice = key;
        platform::ui::info(notice);
    }
    return run.Ok;
}

std::optional<TPoincareAxes> ComputePoincareAxes(int32_t first, int32_t end) {
    TStatsError error = TStatsError::None;
    std::optional<TPoincareAxes> p = LoadedPoincareAxes(first, end, error);
    if (!p) platform::ui::error(StatsRefusalText(error, first, end));
    return p;
}

} // namespace tavrin
