/*
 * Adds the current results as one row to the results file, copying an existing file with the row
 * behind it or writing a new one. The user's answers come before any write to that file; a "no"
 * ends the export quietly, while a failure is reported before false is returned.
 */
#include "analysis/interchange/ExportResults.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDate>
#include <QLocale>

#include "analysis/core/Notation.h"
#include "analysis/core/Services.h"
#include "analysis/core/Variable.h"
#include "analysis/core/mathpas.h"
#include "analysis/interchange/ExpSettDlg.h"
#include "analysis/interchange/ResultsRow.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/PathText.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Ui.h"

namespace tavrin {

namespace fs = std::filesystem;

std::string TodayShortDate() {
    return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
}

bool ExportResultsToExcel() {
    // Without a results file or a loaded recording there is nothing to do, and no message is
    // shown.
    if (ExportFileName.empty() || RriFileName.empty()) return false;
    // Statistics of another segment length would stand beside this one's in the row.
    if (!TimeDomainStatsCurrent()) ComputeTimeDomainStats();

    const TResultsRow row = BuildResultsRow(CurrentResultsSnapshot(SystemDecimalSeparator(), TodayShortDate()));
    if (!row.question.empty() && platform::ui::confirm(row.question) != platform::ui::Yes) return false;

    // The folder: only its last level is created.
    const fs::path target(ExportFileName);
    // Empty for a bare file name, which needs no folder made.
    const fs::path folder = target.parent_path();
    std::error_code ec;
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        if (!fs::create_directory(folder, ec) || ec) {
            platform::ui::error("Cannot create " + platform::sys::pathInText(folder.string() + "/"));
            return false;
        }
    }

    // Asked once and kept, so that the question put to the user and the way of writing agree.
    const bool exists = FileReadable(ExportFileName);
    const std::string ask = exists ? "Do you want to APPEND the results to a file:\r\n\r\n"
                                   : "Do you want to save the results to a NEW file:\r\n\r\n";
    if (platform::ui::confirm(ask + platform::sys::pathInText(ExportFileName)) != platform::ui::Yes) return false;

    // The line break leads the row, so the file ends without one and the next row can follow
    // directly. In a new file without labels the first line stays empty and the row is the second.
    const std::string newRow = "\r\n" + row.data;
    const TAppendResult r = exists ? AppendThroughCopy(ExportFileName, newRow)
                                   : TAppendResult{platform::sys::writeFileAtomically(
                                                       ExportFileName, (ExportInfoFlags[0] ? row.labels : std::string()) + newRow),
                                                   false};
    if (r.Error != 0) {
        platform::ui::error((r.Reading ? "Cannot read " : "Cannot write ") + platform::sys::pathInText(ExportFileName) + "\r\n" +
                            platform::sys::errorText(r.Error));
        return false;
    }
    return true;
}

TAppendResult AppendThroughCopy(const std::string& path, std::string_view tail) {
    // Not blocking: a FIFO without a writer would wait for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {errno, true};
    // Closes the file on every return. The errno in a return value is copied before this runs, so
    // close cannot overwrite it.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return {errno, true};
    // Opening a directory for reading succeeds, so it has to be caught here.
    if (S_ISDIR(st.st_mode)) return {EISDIR, true};
    if (!S_ISREG(st.st_mode)) return {platform::sys::kNotRegularFile, true};
    platform::sys::AtomicFileWriter out;
    if (const int err = out.open(path)) return {err, false};
    // Blocks of 1 MiB. A read may deliver less, so only the n bytes received are written on.
    std::vector<char> buf(std::size_t(1) << 20);
    while (true) {
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n == 0) break;
        if (n < 0) {
            // A signal came before any byte was read; the same read is simply repeated.
            if (errno == EINTR) continue;
            return {errno, true};
        }
        if (const int err = out.write(std::string_view(buf.data(), static_cast<std::size_t>(n)))) return {err, false};
    }
    if (const int err = out.write(tail)) return {err, false};
    // Only reached when the old content and the tail are both written; each earlier return leaves
    // without a commit.
    return {out.commit(), false};
}

void RegisterResultsExportCommands() {
    RegisterResultsExport([] { ExportResultsToExcel(); });
    RegisterExportSettings([] { RunExportSettingsDialog(); });
}

} // namespace tavrin
