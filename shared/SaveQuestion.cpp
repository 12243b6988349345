/*
 * Shows the outcome of PlanFileSave to the user and reduces it to go or stop.
 */
#include "shared/SaveQuestion.h"

#include "platform/ui/Ui.h"

namespace shared {

bool MaySaveFile(const std::string& path, const std::string& what, const TSaveGuard& guard) {
    namespace ui = platform::ui;
    const TFileSavePlan plan = PlanFileSave(path, what, guard);
    if (!plan.Refusal.empty()) {
        ui::error(plan.Refusal);
        return false;
    }
    // An empty question short-circuits to true, so no dialog appears.
    return plan.Question.empty() ||
           ui::message(ui::MsgKind::Warning, plan.Question, ui::BtnYes | ui::BtnNo, ui::No) == ui::Yes;
}

} // namespace shared
