// Opens each file named on standard input (one path a line) as Recent Files opens it, with every
// question answered by its default, and writes one line a file: the path, "record" with the number
// of intervals loaded and their sum in ms, or "refused" with the first words of why.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include <QApplication>
#include <QDialog>
#include <QLabel>

#include "analysis/core/FileOpen.h"
#include "analysis/core/RriFile.h"
#include "analysis/core/Variable.h"
#include "analysis/interchange/ConvertFrame.h"
#include "platform/ui/Ui.h"

namespace {

// Answers every question by its default and keeps the first text shown.
class Recorder final : public platform::ui::Prompter {
public:
    std::string first;
    int message(platform::ui::MsgKind, const std::string&, const std::string& text, int, int def) override {
        if (first.empty()) first = text;
        return def;
    }
    void beep(platform::ui::BeepKind) override {}
    std::optional<platform::ui::FileChoice> openFile(const platform::ui::FileRequest&) override { return {}; }
    std::optional<platform::ui::FileChoice> saveFile(const platform::ui::FileRequest&) override { return {}; }
    std::optional<std::string> chooseFolder(const std::string&, const std::string&) override { return {}; }
    std::optional<std::string> inputText(const std::string&, const std::string&, const std::string&) override {
        return {};
    }
    // The notice of a file of no record: its second label says why.
    int execDialog(QDialog& dialog) override {
        if (const auto* why = dialog.findChild<QLabel*>("Label2"); why && first.empty())
            first = platform::ui::toAnsi(why->text());
        return 0;
    }
};

// One line of output: no tab or line break from the text.
std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return s.substr(0, 300);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tavrin::ApplyEditionLetter('b'); // the long-term edition, as shipped
    tavrin::RegisterConverters();
    Recorder ui;
    platform::ui::setPrompter(&ui);
    for (std::string path; std::getline(std::cin, path);) {
        if (path.empty()) continue;
        ui.first.clear();
        const tavrin::TLoadOutcome out = tavrin::OpenRecentFile(path);
        if (out.Loaded) {
            const tavrin::TBeatSeries& b = tavrin::Beats();
            double sum = 0;
            for (int32_t i = 0; i <= b.BeatCount; ++i) sum += b.BeatRR[static_cast<size_t>(i)];
            std::printf("%s\trecord\t%d\t%.3f\n", path.c_str(), b.BeatCount + 1, sum);
        } else {
            std::printf("%s\trefused\t\t\t%s\n", path.c_str(), oneLine(ui.first).c_str());
        }
    }
    platform::ui::setPrompter(nullptr);
    return 0;
}
