#include "platform/exec/Exec.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/sys/PathText.h"

namespace platform::exec {

namespace {

QStringList toList(const std::vector<std::string>& args) {
    QStringList l;
    for (const auto& a : args) l << QFile::decodeName(a.c_str());
    return l;
}

// Starts a program with its arguments as the exact bytes given (a file named in Latin-1 by an old
// archive stays that file). The child reports a failed exec through a pipe that closes on a
// successful one. Detached, a middle child exits at once so that nothing waits for the program;
// waited for, the event loop keeps running until it ends.
Result startBytes(const std::string& program, const std::vector<std::string>& args, bool wait,
                  const std::string& workingDir) {
    Result r;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return r;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return r;
    }
    if (child == 0) {
        ::close(fds[0]);
        if (!wait) {
            ::setsid();
            if (::fork() != 0) ::_exit(0);
        }
        int err = 0;
        if (!workingDir.empty() && ::chdir(workingDir.c_str()) != 0) err = errno;
        if (err == 0) {
            ::execvp(program.c_str(), argv.data());
            err = errno;
        }
        [[maybe_unused]] const ssize_t n = ::write(fds[1], &err, sizeof err);
        ::_exit(127);
    }
    ::close(fds[1]);
    int err = 0;
    ssize_t n = 0;
    while ((n = ::read(fds[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    ::close(fds[0]);
    r.started = n == 0;
    int status = 0;
    if (!wait || !r.started) {
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return r;
    }
    pid_t done = 0;
    while ((done = ::waitpid(child, &status, WNOHANG)) == 0 || (done < 0 && errno == EINTR)) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ::usleep(20000);
    }
    r.exitCode = done > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

Result realStart(const std::string& program, const std::vector<std::string>& args, bool wait,
                 const std::string& workingDir) {
    Result r;
    // Program, paths among the arguments and folder are file system bytes; QProcess encodes them back
    // as UTF-8, so what is not UTF-8 goes the other way.
    const QString prog = QFile::decodeName(program.c_str());
    const QString wd = QFile::decodeName(workingDir.c_str());
    // QProcess encodes names back as UTF-8, so any other byte would reach the program changed.
    if (!sys::isUtf8(program) || !sys::isUtf8(workingDir) ||
        std::any_of(args.begin(), args.end(), [](const std::string& a) { return !sys::isUtf8(a); }))
        return startBytes(program, args, wait, workingDir);
    if (!wait) {
        r.started = QProcess::startDetached(prog, toList(args), wd);
        return r;
    }
    QProcess p;
    if (!wd.isEmpty()) p.setWorkingDirectory(wd);
    p.start(prog, toList(args));
    if (!p.waitForStarted()) return r;
    r.started = true;
    if (QCoreApplication::instance() && p.state() != QProcess::NotRunning) {
        // Windows keep repainting and taking events while the program runs.
        QEventLoop loop;
        QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        if (p.state() != QProcess::NotRunning) loop.exec();
    } else {
        p.waitForFinished(-1);
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

Starter g_starter = nullptr;
DocumentOpener g_opener = nullptr;

bool realOpen(const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(path.c_str())));
}

} // namespace

void setStarter(Starter starter) { g_starter = starter; }

Result start(const std::string& program, const std::vector<std::string>& args, bool wait,
             const std::string& workingDir) {
    return (g_starter ? g_starter : realStart)(program, args, wait, workingDir);
}

void setDocumentOpener(DocumentOpener opener) { g_opener = opener; }

bool openDocument(const std::string& path) {
    return (g_opener ? g_opener : realOpen)(path);
}

} // namespace platform::exec
