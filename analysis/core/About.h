#pragma once
// The About box and the help command, shared by the main window and every analysis window.
#include <string>

#include <QDialog>

class QLabel;

namespace tavrin {

// "1,234,567 kB" and "42 %" as the About box and the intro panel show them; the memory groups its
// digits with the user's thousands separator.
std::string FormatPhysicalMemory(unsigned long long totalBytes, char thousandsSeparator = ',');
std::string FormatMemoryLoad(int percent);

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
