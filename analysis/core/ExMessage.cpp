#include "analysis/core/ExMessage.h"

#include <QApplication>

#include "analysis/core/Variable.h"
#include "platform/ui/Ui.h"
#include "shared/Exampel.h"

namespace tavrin {

bool IsNotePlaceholder(const std::string& path) {
    const size_t dot = path.rfind('.');
    const std::string stem = dot == std::string::npos ? path : path.substr(0, dot);
    return stem.size() >= 4 && stem.compare(stem.size() - 4, 4, "NOTE") == 0;
}

std::string EditionExample(const TExampleNames& names) {
    if (EditionLetter == 'k') return names.K;
    switch (Edition()) {
    case 0: return names.A;
    case 1: return names.F;
    case 2: return names.B;
    case 3: return names.G;
    default: return {};
    }
}

void ExMessage(bool notePlaceholder, const TNoticeArgs& args) {
    platform::ui::beep(platform::ui::BeepKind::Warning);
    const std::string name = EditionExample(args.Examples);
    const std::string path = name.empty() ? std::string() : InProgramDir("/RRIsamples/" + name);
    const bool readable = !name.empty() && FileReadable(path);
    shared::TExForm form(QApplication::activeWindow());
    form.apply(shared::BuildExLabels(notePlaceholder, args.FormatName, args.SecondLine, name, path, readable));
    platform::ui::execDialog(form);
}

} // namespace tavrin
