#pragma once
// Small services both programs use: the test that a file can be read, the memory texts of the
// About box and the intro panel, and the version text taken from the program's file version.
#include <string>

namespace shared {

// True when the path is not empty, is no folder and the file opens for reading.
bool FileReadable(const std::string& FileName);

// "1,234,567 kB" and "42 %" as the About box and the intro panel show them.
// The memory groups its digits with the user's thousands separator.
std::string FormatPhysicalMemory(unsigned long long totalBytes, char thousandsSeparator = ',');
std::string FormatMemoryLoad(int percent);

// Version text from a file version: everything from the last "." on is dropped.
std::string VersionFromFileVersion(const std::string& fileVersion);

} // namespace shared
