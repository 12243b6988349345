#pragma once
// What a folder holds by name, for a save to be checked against: a link by where it points, a folder
// as such, a file by the hash of its bytes and its permissions.
#include <filesystem>
#include <map>
#include <string>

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

} // namespace testing_support
