// The analysis program: edition, main window, the dialogs that live for the whole run, message loop.
#include <clocale>

#include "platform/ui/Command.h"

#include "analysis/ProgramWindows.h"
#include "analysis/core/Services.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"

int main(int argc, char** argv) {
    tavrin::EditionLetter = 'b';
    platform::ui::Application app(argc, argv);
    // Numbers in windows and exports are written with a point, whatever the user's locale; the
    // few texts in the user's notation ask for the locale's separator themselves.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Veda-vida VIR Avazidur"));
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    tavrin::RegisterProgramWindows();
    // Windows and dialogs are registered before the main window, whose start-up may load a record.
    tavrin::TMainForm mainForm(args);
    tavrin::CreateStartupDialogs(&mainForm);
    mainForm.show();
    return app.exec();
}
