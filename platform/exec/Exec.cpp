#include "platform/exec/Exec.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStringList>

namespace platform::exec {

namespace {

QStringList toList(const std::vector<std::string>& args) {
    QStringList l;
    for (const auto& a : args) l << QFile::decodeName(a.c_str());
    return l;
}

Result realStart(const std::string& program, const std::vector<std::string>& args, bool wait,
                 const std::string& workingDir) {
    Result r;
    // Program, paths among the arguments and folder are file system bytes; QProcess encodes them back
    // the same way.
    const QString prog = QFile::decodeName(program.c_str());
    const QString wd = QFile::decodeName(workingDir.c_str());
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
