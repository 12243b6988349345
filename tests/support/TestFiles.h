#pragma once
// Temporary folders and small file helpers for tests.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <QTemporaryDir>

namespace testing_support {

class TempDir {
public:
    TempDir() { dir_.setAutoRemove(true); }
    std::string path() const { return dir_.path().toStdString(); }
    std::string file(const std::string& name) const { return path() + "/" + name; }

private:
    QTemporaryDir dir_;
};

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary);
    f << bytes;
}

inline std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

inline std::string fixture(const std::string& name) { return std::string(VX_FIXTURES_DIR) + "/" + name; }

} // namespace testing_support
