#pragma once
// A prompter for tests: answers come from queues, everything shown is recorded, nothing blocks.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Ui.h"

namespace testing_support {

// A message as the program gave it: title and text as bytes (a path in them as the file system
// names it, without the marks that set it apart), and the text as the real box shows it.
struct ShownMessage {
    platform::ui::MsgKind kind;
    std::string title;
    std::string text;
    int buttons;
    QString shown = {};
};

class ScriptedUi : public platform::ui::Prompter {
public:
    ScriptedUi();
    ~ScriptedUi() override;

    // Queued answers; an empty queue answers a box with its default answer.
    std::deque<int> answers;
    std::deque<std::optional<platform::ui::FileChoice>> openChoices;
    std::deque<std::optional<platform::ui::FileChoice>> saveChoices;
    std::deque<std::optional<std::string>> folderChoices;
    std::deque<std::optional<std::string>> inputs;
    // Each modal dialog shown is handed to the next of these, which plays the user and returns the
    // modal result. An unexpected dialog is rejected and recorded.
    std::deque<std::function<int(QDialog&)>> dialogHandlers;
    // Set: the next dialog runs modally in its real form instead, for a play of RealDialogs.h;
    // realExecAlways: every dialog does, while it is set.
    bool realExec = false, realExecAlways = false;

    // Set: runs while each message box is up, before it is answered (what another program does then).
    std::function<void(const ShownMessage&)> whileShown;

    std::vector<ShownMessage> messages;
    std::vector<platform::ui::BeepKind> beeps;
    std::vector<platform::ui::FileRequest> fileRequests;
    std::vector<std::string> unexpectedDialogs;
    int busyOn = 0, busyOff = 0;

    int message(platform::ui::MsgKind kind, const std::string& title, const std::string& text, int buttons,
                int defaultAnswer) override;
    void beep(platform::ui::BeepKind kind) override { beeps.push_back(kind); }
    std::optional<platform::ui::FileChoice> openFile(const platform::ui::FileRequest& req) override;
    std::optional<platform::ui::FileChoice> saveFile(const platform::ui::FileRequest& req) override;
    std::optional<std::string> chooseFolder(const std::string& title, const std::string& initial) override;
    std::optional<std::string> inputText(const std::string& title, const std::string& prompt,
                                         const std::string& initial) override;
    int execDialog(QDialog& dialog) override;
    void busyChanged(bool busy) override { (busy ? busyOn : busyOff)++; }

    // Texts of all messages shown so far, in order.
    std::vector<std::string> texts() const;
    std::string lastText() const { return messages.empty() ? std::string() : messages.back().text; }
};

} // namespace testing_support
