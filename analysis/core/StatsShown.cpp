// The program-wide statistics as the windows run them: the computation (mathpas.cpp), then its
// failure shown as an error message.
#include <optional>

#include "analysis/core/mathpas.h"
#include "platform/ui/Ui.h"

namespace tavrin {

bool ComputeTimeDomainStats() {
    const TStatsRun run = RunTimeDomainStats();
    if (run.Error != TStatsError::None)
        platform::ui::error(StatsErrorText(run.Error));
    else if (!run.Notice.empty())
        platform::ui::info(run.Notice);
    return run.Ok;
}

std::optional<TPoincareAxes> ComputePoincareAxes(int32_t first, int32_t end) {
    TStatsError error = TStatsError::None;
    std::optional<TPoincareAxes> p = LoadedPoincareAxes(first, end, error);
    if (!p) platform::ui::error(StatsErrorText(error));
    return p;
}

} // namespace tavrin
