#include "analysis/core/FileSaveAs.h"

#include <optional>
#include <string>

#include "analysis/core/RriFile.h"
#include "analysis/core/Variable.h"
#include "platform/ui/Ui.h"

namespace tavrin {

bool RunFileSaveAs(bool wholeRecord) {
    platform::ui::FileRequest req;
    req.title = "Save As";
    req.filters = {"RR-Intervals files (*.RRI)"};
    req.filterIndex = 1;
    req.initialDir = DataFolder;
    req.fileName = DataFileName;
    req.defaultExt = "RRI";
    req.mustExist = false;
    req.confirmOverwrite = true;
    const auto choice = platform::ui::saveFile(req);
    if (!choice || choice->path.empty()) return false;
    const TSaveRange range =
        wholeRecord ? TSaveRange{} : SaveRangeOf(Zoomed, AnalysedFirst, AnalysedLast, ResampleStep);
    std::optional<std::string> err;
    std::string notice, markerProblem;
    {
        platform::ui::BusyCursor busy;
        err = SaveRecordAs(choice->path, range, &notice, &markerProblem);
    }
    if (err) {
        platform::ui::error(*err);
        return false;
    }
    if (!notice.empty()) platform::ui::info(notice);
    if (!markerProblem.empty()) platform::ui::warning(markerProblem);
    return true;
}

} // namespace tavrin
