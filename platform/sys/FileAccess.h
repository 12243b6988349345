#pragma once
// Access to files the user names: one open that never waits and takes only regular files, the text
// that says why a file was refused, and a copy that tells why it failed.
#include <string>

namespace platform::sys {

// Opens a user-chosen file for reading: never waits (O_NONBLOCK, so a FIFO without a writer does not
// hang) and refuses anything but a regular file. Returns the descriptor, blocking again for reads, or
// -1 with `err` set (the errno, EISDIR for a folder, kNotRegularFile). The caller closes it.
int openRegularFile(const std::string& path, int& err);
// The same check alone: 0 when the path is a regular file that can be opened, else the error.
int regularFileError(const std::string& path);
// True for what no reader should be handed: a FIFO, a device, a socket or a folder.
bool isNotRegularFile(int err);

// "The file <path> cannot be opened: <reason>." for a refused open of a user-chosen file.
std::string cannotOpenText(const std::string& path, int err);

// copyFile (Sys.h) returning 0 or the errno of what failed, for messages that give the reason.
int copyFileReason(const std::string& from, const std::string& to);

} // namespace platform::sys
