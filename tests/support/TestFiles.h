#pragma once
// Temporary folders and small file helpers for tests.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include <stdlib.h>
#include <sys/stat.h>

namespace testing_support {

// A new empty folder in the temporary folder, removed with everything in it at the end. Without Qt, so
// that the tests of the model libraries can use it.
class TempDir {
public:
    TempDir() {
        std::string name = (std::filesystem::temp_directory_path() / "vx-test-XXXXXX").string();
        if (!mkdtemp(name.data())) throw std::runtime_error("cannot create a temporary folder");
        path_ = name;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string path() const { return path_; }
    std::string file(const std::string& name) const { return path() + "/" + name; }

private:
    std::string path_;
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

// Where a test saves a picture for a look: the build folder, not a folder other runs share.
inline std::string lookFile(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(VX_BINARY_DIR) / "tests" / "look";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Gives the test program a home of its own in the build folder before anything reads the
// environment: settings, the file dialogs' history, caches and temporary files stay there instead of
// in the user's home and /tmp. ctest names each run (VX_TEST_NAME), which starts from an empty home;
// a run by hand keeps its program's home, as another run of it may be using it.
inline void useOwnHome(const char* argv0) {
    namespace fs = std::filesystem;
    fs::path home;
    if (const char* made = std::getenv("VX_TEST_HOME"); made && *made) {
        home = made; // a child the program starts of itself (a death test) keeps its parent's home
    } else {
        const char* given = std::getenv("VX_TEST_NAME");
        const bool named = given && *given;
        const std::string name = named ? given : fs::path(argv0).filename().string();
        home = fs::path(VX_BINARY_DIR) / "tests" / "home" / name;
        std::error_code ec;
        if (named) fs::remove_all(home, ec);
        setenv("VX_TEST_HOME", home.c_str(), 1);
    }
    const std::pair<const char*, fs::path> dirs[] = {{"HOME", home},
                                                     {"XDG_CONFIG_HOME", home / ".config"},
                                                     {"XDG_CACHE_HOME", home / ".cache"},
                                                     {"XDG_DATA_HOME", home / ".local/share"},
                                                     {"XDG_RUNTIME_DIR", home / "runtime"},
                                                     {"TMPDIR", home / "tmp"}};
    for (const auto& [var, dir] : dirs) {
        fs::create_directories(dir);
        setenv(var, dir.c_str(), 1);
    }
    chmod((home / "runtime").c_str(), 0700); // else Qt refuses the runtime folder
}

// Where a test saves a window's picture for people to look at: build/screenshots/<name>.
inline std::string screenshotPath(const std::string& name) {
    const std::string dir = std::string(VX_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

// An environment variable set for the life of the object, then restored.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* v = std::getenv(name)) old_ = v, had_ = true;
        setenv(name, value, 1);
    }
    ~ScopedEnv() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

} // namespace testing_support
