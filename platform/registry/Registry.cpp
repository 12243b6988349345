#include "platform/registry/Registry.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSettings>
#include <QStandardPaths>

#include "platform/sys/FileLock.h"
#include "platform/sys/PathText.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Ui.h"

namespace platform::registry {

namespace {

std::string g_root;
constexpr const char* kMarker = "_key";

// "\Software\velantrix\LT-Vexa" -> "Software/Velantrix/LT-Vexa"
QString group(const std::string& key) {
    QStringList parts;
    for (const QString& p : ui::fromAnsi(key).split(QChar('\\'), Qt::SkipEmptyParts)) {
        if (p.compare(QStringLiteral("velantrix"), Qt::CaseInsensitive) == 0)
            parts << QStringLiteral("Velantrix");
        else if (p.compare(QStringLiteral("software"), Qt::CaseInsensitive) == 0)
            parts << QStringLiteral("Software");
        else
            parts << p;
    }
    return parts.join(QChar('/'));
}

std::string g_writeError;
// The file the failure concerns: the registry file, or its lock file when that could not be taken.
std::string g_writeErrorPath;

std::string registryFile(const std::string& r) {
    return r + "/registry.ini";
}

// Every change of the file holds this lock across its read, change and rename, so that both programs
// (and any other process) writing at once take turns and none puts back a file without the others'
// values. A look-up needs none: the rename puts each new file in place whole.
std::string lockFile(const std::string& r) {
    return r + "/registry.ini.lock";
}

bool fail(const std::string& why, const std::string& path = {}) {
    g_writeError = why;
    g_writeErrorPath = path;
    return false;
}

// Writes bytes into a new file of that name; 0 or the errno (EEXIST: a file of that name is there).
int writeNewFile(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    int err = 0;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0 && err == 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno != EINTR) err = errno;
        if (n > 0) {
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    if (err != 0) std::remove(path.c_str());
    return err;
}

// A lock another process holds is waited for at most kLockWait. A holder that kept it that long is
// taken as stopped: until this process gets that lock again, its next writes and look-ups do not
// wait for it, so that a burst of writes (the placement at exit) ends with one message, not a wait
// for each.
std::set<std::string>& stuckLocks() {
    static std::set<std::string> stuck;
    return stuck;
}

int takeLock(platform::sys::FileLock& lock, const std::string& path, bool exclusive) {
    auto& stuck = stuckLocks();
    const auto wait = stuck.count(path) != 0 ? std::chrono::milliseconds(0) : std::chrono::milliseconds(kLockWait);
    const int err = lock.lock(path, exclusive, wait);
    if (err == EWOULDBLOCK)
        stuck.insert(path);
    else
        stuck.erase(path);
    return err;
}

// A new file of a name this process never used before, holding bytes: QSettings keeps what it read
// and wrote per path within the process and trusts a file of the same size and time stamp, so only
// a fresh name shows what is on the disk. The process id and a count make the name; O_EXCL keeps
// a file another left there.
std::string freshCopy(const std::string& folder, const std::string& bytes, int& err) {
    static unsigned long count = 0;
    std::string path;
    do {
        path = folder + "/.registry-" + std::to_string(::getpid()) + "-" + std::to_string(++count);
        err = writeNewFile(path, bytes);
    } while (err == EEXIST);
    return err == 0 ? path : std::string();
}

// The scratch files a change makes in the registry's folder: freshCopy's ".registry-<pid>-<n>", what
// QSettings makes beside such a copy while it writes it (its lock ".registry-<pid>-<n>.lock" and its
// new file ".registry-<pid>-<n>.XXXXXX") and the atomic writer's ".registry.ini.tmp-XXXXXX". One that
// lies there while no change runs was left by a writer killed in the middle of its change.
bool isScratchName(const std::string& name) {
    const auto all = [&](std::size_t from, std::size_t to, bool letters) {
        if (from >= to) return false;
        for (std::size_t i = from; i < to; ++i) {
            const char c = name[i];
            const bool digit = c >= '0' && c <= '9';
            if (!digit && !(letters && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))) return false;
        }
        return true;
    };
    const std::string copy = ".registry-", tmp = ".registry.ini.tmp-";
    if (name.rfind(tmp, 0) == 0) return name.size() == tmp.size() + 6;
    if (name.rfind(copy, 0) != 0) return false;
    const std::size_t dash = name.find('-', copy.size());
    if (dash == std::string::npos || !all(copy.size(), dash, false)) return false;
    std::size_t end = name.find('.', dash + 1);
    if (end == std::string::npos) end = name.size();
    if (!all(dash + 1, end, false)) return false;
    if (end == name.size()) return true;
    const std::string tail = name.substr(end + 1);
    return tail == "lock" || (tail.size() == 6 && all(end + 1, name.size(), true));
}

// Removes what killed writers left in the folder; the caller holds the lock, so no live writer's
// scratch file is among them.
void removeLeftovers(const std::string& r) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(r, ec))
        if (isScratchName(e.path().filename().string())) std::filesystem::remove(e.path(), ec);
}

// Every change removes the leftovers; the first look-up of a folder in a process does too, so that a
// program that only reads finds the folder clean. It waits for no running change: while one runs,
// the next look-up tries again.
void removeLeftoversOnce(const std::string& r) {
    static std::set<std::string> done;
    if (done.count(r) != 0) return;
    std::error_code ec;
    if (!std::filesystem::is_directory(r, ec)) return;
    platform::sys::FileLock lock;
    const int err = lock.lock(lockFile(r), true, false);
    if (err == 0) removeLeftovers(r);
    // A folder this process cannot lock in, it cannot clean either.
    if (err != EWOULDBLOCK) done.insert(r);
}

// The values as the file held them when last read. Every look-up reads the file's bytes again and
// parses them anew when they differ: a file replaced within one tick of the file system's clock (a
// write just after another of the same length, here or by the other program) keeps its size and
// time stamp, which is all QSettings would look at.
struct Snapshot {
    bool Loaded = false;
    std::string Root;
    std::string Bytes;
    QMap<QString, QVariant> Values; // "Software/Velantrix/LT-Vexa/File0" -> value
};

Snapshot& snapshot() {
    static Snapshot s;
    return s;
}

const QMap<QString, QVariant>& values() {
    Snapshot& s = snapshot();
    const std::string r = root();
    removeLeftoversOnce(r);
    std::string bytes;
    if (platform::sys::readWholeFile(registryFile(r), bytes) != 0) bytes.clear();
    if (s.Loaded && s.Root == r && s.Bytes == bytes) return s.Values;
    s.Values.clear();
    int err = 0;
    // The temporary folder first: reading needs no right to write the registry's folder.
    std::string copy;
    // Qt names no temporary folder when the one TMPDIR names is missing: that is no "" + "/...".
    const std::string temp = ui::toPath(QDir::tempPath());
    if (!bytes.empty() && !temp.empty()) copy = freshCopy(temp, bytes, err);
    // A copy in the registry's folder is no leftover while it is read: the shared lock keeps the
    // removal of leftovers away until it is gone.
    platform::sys::FileLock reading;
    if (!bytes.empty() && copy.empty()) {
        takeLock(reading, lockFile(r), false);
        copy = freshCopy(r, bytes, err);
    }
    if (!copy.empty()) {
        {
            QSettings read(QFile::decodeName(copy.c_str()), QSettings::IniFormat);
            for (const QString& k : read.allKeys())
                s.Values.insert(k, read.value(k));
        }
        std::remove(copy.c_str());
    }
    // An unreadable file reads as empty, as before; it is read again at the next look-up.
    s.Loaded = copy.empty() == bytes.empty();
    s.Root = r;
    s.Bytes = std::move(bytes);
    return s.Values;
}

// "Software/Velantrix/LT-Vexa/" for the key, "" for the root.
QString prefix(const std::string& key) {
    const QString g = group(key);
    return g.isEmpty() ? g : g + QChar('/');
}

// Keeps the bytes of a registry file that cannot be read in a new file beside it
// ("registry.ini.unreadable", "-2", ...); its path, or "" with err set.
std::string keepAside(const std::string& real, const std::string& bytes, int& err) {
    for (int n = 1; n < 1000; ++n) {
        const std::string path = real + ".unreadable" + (n > 1 ? "-" + std::to_string(n) : std::string());
        if ((err = writeNewFile(path, bytes)) != EEXIST) return err == 0 ? path : std::string();
    }
    return {};
}

// What applying a change to a file's bytes came to.
enum class Applied { Done, Unreadable, Failed };

// Applies a change to a scratch copy holding `bytes` and checks that the copy on the disk reads back
// with every value QSettings held: Done with the new file's bytes in `out`. Unreadable when `bytes`
// are no settings file: QSettings finds a format error in them (random bytes, NUL bytes, lines
// without "=") or what it writes of them does not read back as it read them. A file of any bytes is
// read without complaint until it is written, so only the write and its read-back tell. Failed (err
// set, or 0 for a file that did not read back) when even that cannot be told: a new file would fail
// the same way.
Applied applyChange(const std::string& folder, const std::string& bytes, const std::function<void(QSettings&)>& edit,
                    std::string& out, int& err) {
    namespace sys = platform::sys;
    err = 0;
    const std::string scratch = freshCopy(folder, bytes, err);
    if (scratch.empty()) return Applied::Failed;
    QMap<QString, QVariant> expected;
    bool formatError = false, written = false;
    {
        QSettings s(QFile::decodeName(scratch.c_str()), QSettings::IniFormat);
        formatError = s.status() == QSettings::FormatError;
        if (!formatError) {
            edit(s);
            s.sync();
            formatError = s.status() == QSettings::FormatError;
            written = s.status() == QSettings::NoError;
            for (const QString& k : s.allKeys())
                expected.insert(k, s.value(k));
        }
    }
    if (written && (err = sys::readWholeFile(scratch, out)) != 0) written = false;
    std::remove(scratch.c_str());
    const Applied spoiled = bytes.empty() ? Applied::Failed : Applied::Unreadable;
    if (formatError) return spoiled;
    if (!written) return Applied::Failed;
    const std::string check = freshCopy(folder, out, err);
    if (check.empty()) return Applied::Failed;
    bool same = false;
    {
        QSettings back(QFile::decodeName(check.c_str()), QSettings::IniFormat);
        const QStringList keys = back.allKeys();
        same = back.status() == QSettings::NoError && keys.size() == expected.size();
        for (const QString& k : keys)
            same = same && expected.contains(k) && back.value(k) == expected.value(k);
    }
    std::remove(check.c_str());
    return same ? Applied::Done : spoiled;
}

// Applies a change and puts the new file in place through the atomic writer; the old file stays as it
// was when anything fails. A file that is no settings file would fail every write for ever: it is
// kept beside under another name (left in setAside) and the change starts a new file. When the new
// file fails too, the fault was not the old file's: it stays in place and no copy is kept. The lock
// is held from the read to the rename and released on return.
bool changeUnderLock(const std::function<void(QSettings&)>& edit, std::string& setAside) {
    namespace sys = platform::sys;
    sys::ignoreFileSizeSignal();
    const std::string r = root();
    // A folder that cannot be made is the cause to name, not the file then missing in it.
    std::error_code ec;
    std::filesystem::create_directories(r, ec);
    if (ec) return fail("the folder " + r + " cannot be made: " + sys::errorText(ec.value()));
    sys::FileLock lock;
    const std::string lf = lockFile(r);
    if (const int e = takeLock(lock, lf, true))
        return fail(e == EWOULDBLOCK ? "another process has held this lock file for more than " +
                                           std::to_string(kLockWait.count()) + " seconds"
                                     : sys::errorText(e),
                    lf);
    removeLeftovers(r);
    const std::string real = registryFile(r);
    std::string bytes;
    int err = sys::readWholeFile(real, bytes);
    if (err != 0 && err != ENOENT) return fail(sys::errorText(err));
    std::string out;
    Applied applied = applyChange(r, bytes, edit, out, err);
    if (applied == Applied::Unreadable) {
        setAside = keepAside(real, bytes, err);
        if (setAside.empty()) return fail("it cannot be read, and no copy of it could be kept: " + sys::errorText(err));
        applied = applyChange(r, std::string(), edit, out, err);
    }
    if (applied == Applied::Done && (err = sys::writeFileAtomically(real, out)) != 0) applied = Applied::Failed;
    if (applied != Applied::Done) {
        if (!setAside.empty()) std::remove(setAside.c_str());
        setAside.clear();
        return fail(err != 0 ? sys::errorText(err) : std::string("the file could not be written whole"));
    }
    return true;
}

// A change, and the warning when the file could not be read: given once the lock is released, so that
// while the warning waits for its OK the other program's writes go on.
bool change(const std::function<void(QSettings&)>& edit) {
    std::string setAside;
    if (!changeUnderLock(edit, setAside)) return false;
    if (!setAside.empty())
        ui::warning("The registry file could not be read: " + platform::sys::pathInText(registryFile(root())) +
                    "\nIt was kept as " + platform::sys::pathInText(setAside) +
                    ", and a new registry file was written in its place.");
    return true;
}

} // namespace

void setRoot(const std::string& folder) { g_root = folder; }

std::string root() {
    if (!g_root.empty()) return g_root;
    return ui::toPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) + "/Velantrix";
}

bool keyExists(const std::string& key) {
    const QString p = prefix(key);
    const auto& v = values();
    const auto it = v.lowerBound(p);
    return it != v.end() && it.key().startsWith(p);
}

bool createKey(const std::string& key) {
    // Every level of the path exists once a key below it does.
    if (keyExists(key)) return true;
    return change([&](QSettings& s) {
        s.beginGroup(group(key));
        s.setValue(kMarker, QString());
        s.endGroup();
    });
}

bool deleteKey(const std::string& key) {
    return change([&](QSettings& s) { s.remove(group(key)); });
}

namespace {

std::optional<QVariant> readValue(const std::string& key, const std::string& name) {
    const auto& v = values();
    const auto it = v.find(prefix(key) + ui::fromAnsi(name));
    if (it == v.end()) return std::nullopt;
    return it.value();
}

bool writeValue(const std::string& key, const std::string& name, const QVariant& value) {
    return change([&](QSettings& s) {
        s.beginGroup(group(key));
        s.setValue(ui::fromAnsi(name), value);
        s.endGroup();
    });
}

} // namespace

std::optional<std::string> readString(const std::string& key, const std::string& name) {
    const auto v = readValue(key, name);
    if (!v) return std::nullopt;
    return ui::toAnsi(v->toString());
}

bool writeString(const std::string& key, const std::string& name, const std::string& value) {
    return writeValue(key, name, ui::fromAnsi(value));
}

// A path that is UTF-8 is kept as the letters it names (as earlier versions kept every path); any
// other is kept as its bytes, which the file holds as @ByteArray(...).
std::optional<std::string> readPath(const std::string& key, const std::string& name) {
    const auto v = readValue(key, name);
    if (!v) return std::nullopt;
    if (v->typeId() == QMetaType::QByteArray) return v->toByteArray().toStdString();
    return ui::toPath(v->toString());
}

bool writePath(const std::string& key, const std::string& name, const std::string& path) {
    if (sys::isUtf8(path)) return writeValue(key, name, QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
    return writeValue(key, name, QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

bool deleteValue(const std::string& key, const std::string& name) {
    return change([&](QSettings& s) {
        s.beginGroup(group(key));
        s.remove(ui::fromAnsi(name));
        s.endGroup();
    });
}

std::string filePath() {
    return registryFile(root());
}

std::string writeErrorText() {
    return "The registry file could not be written: " +
           sys::pathInText(g_writeErrorPath.empty() ? filePath() : g_writeErrorPath) + " (" + g_writeError + ")";
}

std::vector<std::string> valueNames(const std::string& key) {
    const QString p = prefix(key);
    const auto& v = values();
    std::vector<std::string> out;
    for (auto it = v.lowerBound(p); it != v.end() && it.key().startsWith(p); ++it) {
        const QString k = it.key().mid(p.size());
        if (!k.contains(QChar('/')) && k != QLatin1String(kMarker)) out.push_back(ui::toAnsi(k));
    }
    return out;
}

std::string makerKey() { return "\\Software\\Velantrix"; }
std::string editionKey(const std::string& editionName) { return makerKey() + "\\" + editionName; }

} // namespace platform::registry
