/*
 * Plays the user for the program's prompts: a test fills queues of answers beforehand, and each
 * prompt takes the front entry of its own queue. Messages, file requests and dialogs nobody
 * expected are recorded, so the test can check afterwards what was shown. The object is the
 * program's prompter from its constructor to its destructor.
 */
#include "support/ScriptedUi.h"

#include <utility>

#include <QDialog>

#include "platform/sys/PathText.h"

namespace testing_support {

ScriptedUi::ScriptedUi() { platform::ui::setPrompter(this); }
ScriptedUi::~ScriptedUi() { platform::ui::setPrompter(nullptr); }

int ScriptedUi::message(platform::ui::MsgKind kind, const std::string& title, const std::string& text,
                        int buttons, int defaultAnswer) {
    messages.push_back({kind, platform::sys::plainText(title), platform::sys::plainText(text), buttons,
                        platform::ui::fromShown(text)});
    if (whileShown) {
        // A reference would dangle, as a nested message can make the vector reallocate.
        const ShownMessage shown = messages.back(); // the hook may show messages of its own
        whileShown(shown);
    }
    // Looked at only after the hook, which may therefore still queue the answer to this very box.
    if (answers.empty()) return defaultAnswer;
    const int a = answers.front();
    answers.pop_front();
    return a;
}

// An empty queue gives an empty optional, just as a queued std::nullopt does.
template <class Q> static auto take(Q& q) {
    typename Q::value_type v{};
    if (!q.empty()) {
        v = q.front();
        q.pop_front();
    }
    return v;
}

std::optional<platform::ui::FileChoice> ScriptedUi::openFile(const platform::ui::FileRequest& req) {
    fileRequests.push_back(req);
    return take(openChoices);
}
std::optional<platform::ui::FileChoice> ScriptedUi::saveFile(const platform::ui::FileRequest& req) {
    fileRequests.push_back(req);
    return take(saveChoices);
}
std::optional<std::string> ScriptedUi::chooseFolder(const std::string&, const std::string&) {
    return take(folderChoices);
}
std::optional<std::string> ScriptedUi::inputText(const std::string&, const std::string&, const std::string&) {
    return take(inputs);
}

int ScriptedUi::execDialog(QDialog& dialog) {
    // Cleared before the dialog runs, so a dialog opened from within it goes to the handlers
    // again.
    if (std::exchange(realExec, false) || realExecAlways)
        return platform::ui::defaultPrompter().execDialog(dialog);
    if (dialogHandlers.empty()) {
        unexpectedDialogs.push_back(platform::ui::toAnsi(dialog.windowTitle()));
        return QDialog::Rejected;
    }
    auto h = dialogHandlers.front();
    // Removed before the call, so that a dialog nested in this one gets the next handler.
    dialogHandlers.pop_front();
    return h(dialog);
}

std::vector<std::string> ScriptedUi::texts() const {
    std::vector<std::string> out;
    for (const auto& m : messages) out.push_back(m.text);
    return out;
}

} // namespace testing_support
