// The file-preparation program: edition, main window with the dialogs that live for the whole run,
// message loop.
#include <clocale>

#include "platform/ui/Command.h"

#include "fileprep/core/Main.h"
#include "fileprep/core/Variable.h"
#include "fileprep/import/EdfWindow.h"
#include "platform/ui/Ui.h"

int main(int argc, char** argv) {
    pramo::EditionLetter = 'b';
    platform::ui::Application app(argc, argv);
    // Numbers in files and windows are written with a point, whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    pramo::ResetProgramData();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    pramo::TMainForm mainForm(args);
    pramo::RegisterRecordingReaders(mainForm);
    mainForm.show();
    return app.exec();
}
