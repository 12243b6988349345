#pragma once
// Access to files the user names: one open that never waits and takes only regular files, the text
// that says why a file was refused, and a copy that tells why it failed.
#include <cstddef>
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
// "Cannot create <path>: <reason>." for a file that could not be made; a folder on its path that does
// not exist (or is a file) is named as such, not as a file not found.
std::string cannotCreateText(const std::string& path, int err);
// "The file <path> is empty." for a user-chosen file of 0 bytes.
std::string emptyFileText(const std::string& path);

class AtomicFileWriter;

// copyFile (Sys.h) returning 0 or the errno of what failed, for messages that give the reason. The
// file is copied in pieces, so its size is not bounded by memory. throughLinks as for
// AtomicFileWriter::open.
int copyFileReason(const std::string& from, const std::string& to, bool throughLinks = true);
// Appends the regular file `from` to an open writer, one piece at a time; 0 or the errno. The
// caller commits (or abandons) the writer.
int appendFileTo(const std::string& from, AtomicFileWriter& out);
// Bytes a copy reads and writes at a time.
constexpr std::size_t kCopyPieceBytes = std::size_t(1) << 20;

} // namespace platform::sys
