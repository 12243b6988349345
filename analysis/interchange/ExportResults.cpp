#include "analysis/interchange/ExportResults.h"

#include <filesystem>
#include <system_error>

#include <QDate>
#include <QLocale>

#include "analysis/core/Notation.h"
#include "analysis/core/Services.h"
#include "analysis/core/Variable.h"
#include "analysis/core/mathpas.h"
#include "analysis/interchange/ExpSettDlg.h"
#include "analysis/interchange/ResultsRow.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Ui.h"

namespace tavrin {

namespace fs = std::filesystem;

std::string TodayShortDate() {
    return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
}

bool ExportResultsToExcel() {
    if (ExportFileName.empty() || RriFileName.empty()) return false;
    if (!AnalysisDone[1]) ComputeTimeDomainStats();

    const TResultsRow row = BuildResultsRow(CurrentResultsSnapshot(SystemDecimalSeparator(), TodayShortDate()));
    if (!row.question.empty() && platform::ui::confirm(row.question) != platform::ui::Yes) return false;

    // The folder: only its last level is created.
    const fs::path target(ExportFileName);
    const fs::path folder = target.parent_path();
    std::error_code ec;
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        if (!fs::create_directory(folder, ec) || ec) {
            platform::ui::error("Cannot create " + folder.string() + "/");
            return false;
        }
    }

    const bool exists = FileReadable(ExportFileName);
    const std::string ask = exists ? "Do you want to APPEND the results to a file:\r\n\r\n"
                                   : "Do you want to save the results to a NEW file:\r\n\r\n";
    if (platform::ui::confirm(ask + ExportFileName) != platform::ui::Yes) return false;

    std::string bytes;
    if (exists) {
        const int err = platform::sys::readWholeFile(ExportFileName, bytes);
        if (err != 0) {
            platform::ui::error("Cannot read " + ExportFileName + "\r\n" + platform::sys::errorText(err));
            return false;
        }
    } else if (ExportInfoFlags[0]) {
        bytes = row.labels;
    }
    bytes += "\r\n";
    bytes += row.data;
    if (const int err = platform::sys::writeFileAtomically(ExportFileName, bytes); err != 0) {
        platform::ui::error("Cannot write " + ExportFileName + "\r\n" + platform::sys::errorText(err));
        return false;
    }
    return true;
}

void RegisterResultsExportCommands() {
    RegisterResultsExport([] { ExportResultsToExcel(); });
    RegisterExportSettings([] { RunExportSettingsDialog(); });
}

} // namespace tavrin
