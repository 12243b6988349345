#include "analysis/core/FileSaveAs.h"

#include <filesystem>
#include <optional>
#include <string>

#include "analysis/core/LocaleNumbers.h"
#include "analysis/core/RriFile.h"
#include "analysis/core/TachoText.h"
#include "analysis/core/Variable.h"
#include "platform/report/PrintEngine.h"
#include "platform/ui/Ui.h"
#include "shared/SaveQuestion.h"

namespace tavrin {

namespace {
// What a part saved over the record's own file makes of it, as the question names it; "" for
// another file or the whole record.
std::string partOverItself(const std::string& path, const TSaveRange& range) {
    std::error_code ec;
    if (range.Whole || RriFileName.empty() || !std::filesystem::equivalent(path, RriFileName, ec)) return {};
    const TBeatSpan part = SavedBeatSpan(range);
    if (part.First < 0) return {};
    // The times as the tachogram's readouts show them.
    const char point = UserDecimalPoint();
    const RangeTexts shown = MakeRangeTexts(part.First, part.Last, RecordingStartTime, TimeAxisHMS, point);
    const RangeTexts whole =
        MakeRangeTexts(0, Beats().BeatTime[static_cast<size_t>(Beats().BeatCount)], RecordingStartTime, TimeAxisHMS, point);
    return "the record shown, and will then hold only the part shown, from " + shown.from + " to " + shown.to +
           " of its " + whole.from + " to " + whole.to;
}
} // namespace

bool RunFileSaveAs(bool wholeRecord) {
    platform::ui::FileRequest req;
    req.title = "Save As";
    req.filters = {"RR-Intervals files (*.RRI)"};
    req.filterIndex = 1;
    req.initialDir = DataFolder;
    req.fileName = DataFileName;
    req.defaultExt = "RRI";
    req.mustExist = false;
    // The one question below names the side files of that name as well.
    req.confirmOverwrite = false;
    const auto choice = platform::ui::saveFile(req);
    if (!choice || choice->path.empty()) return false;
    const TSaveRange range =
        wholeRecord ? TSaveRange{} : SaveRangeOf(Zoomed, AnalysedFirst, AnalysedLast, ResampleStep);
    const shared::TRecordSavePlan plan =
        shared::PlanRecordSave(choice->path, RecordSideFiles(choice->path, range), partOverItself(choice->path, range));
    if (!plan.Refusal.empty()) {
        platform::ui::error(plan.Refusal);
        return false;
    }
    if (!plan.Question.empty() &&
        platform::ui::message(platform::ui::MsgKind::Warning, plan.Question, platform::ui::BtnYes | platform::ui::BtnNo,
                              platform::ui::No) != platform::ui::Yes)
        return false;
    std::optional<std::string> err;
    std::string notice, sideProblem;
    {
        platform::ui::BusyCursor busy;
        err = SaveRecordAs(choice->path, range, &notice, &sideProblem);
    }
    if (err) {
        platform::ui::error(*err);
        return false;
    }
    if (!notice.empty()) platform::ui::info(notice);
    if (!sideProblem.empty()) platform::ui::warning(sideProblem);
    return true;
}

shared::TSaveGuard RecordOnScreenGuard() {
    shared::TSaveGuard guard;
    guard.Kept = {{RriFileName, "the record on screen"},
                  {MarkerFilePath, "the event markers of the record on screen"},
                  {RecFileName, "the patient record of the record on screen"}};
    return guard;
}

bool MaySaveFile(const std::string& path, const std::string& what) {
    return shared::MaySaveFile(path, what, RecordOnScreenGuard());
}

void RegisterSaveChecks() {
    platform::report::setPdfSaveCheck([](const std::string& path) { return MaySaveFile(path, "report"); });
}

} // namespace tavrin
