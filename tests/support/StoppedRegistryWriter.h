#pragma once
// A registry writer stopped in the middle of its change (registry_writer's "hold"): it holds the
// lock of the registry in `folder` and is stopped (SIGSTOP) once the constructor returns; the
// destructor kills it. Needs VX_REGISTRY_WRITER, the helper program's path.
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <QProcess>

namespace testing_support {

class StoppedRegistryWriter {
public:
    explicit StoppedRegistryWriter(const std::string& folder) {
        process_.start(VX_REGISTRY_WRITER, {QString::fromStdString(folder), "hold"});
        if (!process_.waitForReadyRead(60000) || !process_.readAllStandardOutput().startsWith("held")) return;
        // It says "held" just before it stops itself: wait until the system shows it stopped.
        const std::string stat = "/proc/" + std::to_string(process_.processId()) + "/stat";
        for (int i = 0; i < 6000 && !stopped_; ++i) {
            std::ifstream in(stat);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const auto close = text.rfind(')');
            stopped_ = close != std::string::npos && text.compare(close, 3, ") T") == 0;
            if (!stopped_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~StoppedRegistryWriter() {
        process_.kill();
        process_.waitForFinished(60000);
    }
    StoppedRegistryWriter(const StoppedRegistryWriter&) = delete;
    StoppedRegistryWriter& operator=(const StoppedRegistryWriter&) = delete;
    bool stopped() const { return stopped_; }

private:
    QProcess process_;
    bool stopped_ = false;
};

} // namespace testing_support
