#pragma once
// What a folder holds by name, for a save to be checked against: a link by where it points, a folder
// as such, a file by the hash of its bytes and its permissions.
#include <filesystem>
#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCryptographicHash>

#include "support/TestFiles.h"

namespace testing_support {

inline std::map<std::string, std::string> folderState(const std::string& dir) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string& state = out[e.path().filename().string()];
        if (e.is_symlink()) {
            state = "link to " + fs::read_symlink(e.path()).string();
        } else if (e.is_directory()) {
            state = "folder";
        } else {
            const QByteArray bytes = QByteArray::fromStdString(readFile(e.path().string()));
            state = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString() + " " +
                    std::to_string(int(fs::status(e.path()).permissions()));
        }
    }
    return out;
}

// Lays out files of other records in `dir`: folders, each of `others` holding such a record's beats,
// markers or patient by its extension (in any case), the links (name, where it points) and read-only
// files among them.
inline void placeOtherRecords(const std::string& dir, const std::vector<std::string>& others,
                              const std::vector<std::pair<std::string, std::string>>& links,
                              const std::vector<std::string>& readOnly, const std::vector<std::string>& folders) {
    namespace fs = std::filesystem;
    // Folders first: a file of another record may lie in one.
    for (const std::string& name : folders) fs::create_directories(dir + "/" + name);
    for (const std::string& name : others) {
        std::string ext = fs::path(name).extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
        writeFile(dir + "/" + name, ext == ".rri" ? "0\t800\r\n800\t800\r\n"
                                    : ext == ".ema" ? "5000\tTheirs\r\n"
                                                    : "Other Patient\r\nX-999\r\n");
    }
    for (const auto& [name, to] : links) fs::create_symlink(to, dir + "/" + name);
    for (const std::string& name : readOnly) fs::permissions(dir + "/" + name, fs::perms::owner_read);
}

// After a save: each entry of `before` keeps its state unless `changed` names it, and then it has
// changed or gone; a new entry bears the saved record's name `stem` and is no link, and there is none
// where nothing was to be written (`nothingNew`).
inline void expectOnlyNamedChanged(const std::map<std::string, std::string>& before,
                                   const std::map<std::string, std::string>& after,
                                   const std::vector<std::string>& changed, const std::string& stem, bool nothingNew) {
    namespace fs = std::filesystem;
    for (const auto& [name, state] : before) {
        const bool named = std::find(changed.begin(), changed.end(), name) != changed.end();
        EXPECT_EQ(after.count(name) && after.at(name) == state, !named) << name;
    }
    for (const auto& [name, state] : after)
        if (!before.count(name)) {
            EXPECT_FALSE(nothingNew) << name;
            EXPECT_EQ(fs::path(name).stem().string(), stem) << name;
            EXPECT_EQ(state.rfind("link", 0), std::string::npos) << name;
        }
}

// The one box a save into such a folder shows: the question naming each file that changes (`lines`),
// or the refusal naming what cannot be replaced.
inline std::string saveBoxText(const std::string& target, const std::vector<std::string>& lines, bool refused) {
    std::string named;
    for (const std::string& l : lines) named += l + "\n";
    return refused ? "The record cannot be saved as\n" + target + "\n" + named + "\nNothing was saved."
                   : "Saving the record as\n" + target + "\nchanges these files of that name:\n\n" + named +
                         "\nDo you want to replace them?";
}

} // namespace testing_support
