#pragma once
// The About box and the help command, shared by the main window and every analysis window.
#include <string>

#include <QDialog>

#include "shared/FileTexts.h"

class QLabel;

namespace tavrin {

using shared::FormatMemoryLoad;
using shared::FormatPhysicalMemory;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    QLabel* ProgramNameLabel = nullptr;
    QLabel* VersionLabel = nullptr;
    QLabel* DescriptionLabel = nullptr;
    QLabel* PhysMemLabel = nullptr;
    QLabel* MemLoadLabel = nullptr;
};

void ShowAboutBox();
// Starts the edition's help program from the program folder, or says that it is not installed.
void HelpContents();

} // namespace tavrin
