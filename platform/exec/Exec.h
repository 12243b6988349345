#pragma once
// Starts another program by path with an argument list. No shell is involved, so nothing in a path
// or an argument can change what is run.
#include <string>
#include <vector>

namespace platform::exec {

struct Result {
    bool started = false;
    int exitCode = -1;
};

// Starts the program; when wait is set, returns after it ended (with its exit code). While it runs
// the application's event loop keeps running (windows repaint; callers guard against re-entry).
Result start(const std::string& program, const std::vector<std::string>& args, bool wait,
             const std::string& workingDir = {});

// Tests replace the starter to see what would be run.
using Starter = Result (*)(const std::string&, const std::vector<std::string>&, bool, const std::string&);
void setStarter(Starter starter);

// Opens a document with the application the desktop associates with its type, without waiting.
// False when nothing could open it.
bool openDocument(const std::string& path);
// Tests replace the opener to see what would be opened.
using DocumentOpener = bool (*)(const std::string& path);
void setDocumentOpener(DocumentOpener opener);

} // namespace platform::exec
