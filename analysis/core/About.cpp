/*
 * Builds the About dialog and runs the help command. The constructor puts every label together
 * once, from the program's name, version and title texts and a reading of the machine's memory,
 * and OK is the only button. HelpContents works on its own: it picks a program by edition, starts
 * it when the file can be read and otherwise tells the user.
 */
#include "analysis/core/About.h"

#include <filesystem>
#include <unistd.h>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "analysis/core/Notation.h"
#include "analysis/core/Variable.h"
#include "platform/exec/Exec.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Ui.h"

namespace tavrin {

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    using platform::ui::fromAnsi;
    setObjectName("AboutBox");
    setWindowTitle(QStringLiteral("About %1").arg(QApplication::applicationName()));
    auto* lay = new QVBoxLayout(this);
    auto* logo = new QLabel(QStringLiteral("velantrix"), this);
    QFont lf = logo->font();
    lf.setPointSize(lf.pointSize() + 8);
    lf.setItalic(true);
    logo->setFont(lf);
    lay->addWidget(logo);
    ProgramNameLabel = new QLabel(fromAnsi(ProgramName), this);
    QFont bf = ProgramNameLabel->font();
    bf.setBold(true);
    ProgramNameLabel->setFont(bf);
    ProgramNameLabel->setStyleSheet(QStringLiteral("color: red"));
    lay->addWidget(ProgramNameLabel);
    VersionLabel = new QLabel(fromAnsi(VersionText), this);
    lay->addWidget(VersionLabel);
    DescriptionLabel = new QLabel(fromAnsi(ProgramTitle), this);
    lay->addWidget(DescriptionLabel);
    auto* link = new QLabel(QStringLiteral("<a href=\"https://velantrix.example\">velantrix.example</a>"), this);
    link->setOpenExternalLinks(true);
    lay->addWidget(link);
    // Memory is read once, here. ShowAboutBox builds a new box for each call, so the figures are
    // those of the moment it opens.
    const auto mem = platform::sys::memoryStatus();
    PhysMemLabel = new QLabel(fromAnsi("Physical memory available: " + FormatPhysicalMemory(mem.totalPhysBytes, SystemThousandsSeparator())), this);
    MemLoadLabel = new QLabel(fromAnsi("Memory in Use: " + FormatMemoryLoad(mem.memoryLoadPercent)), this);
    lay->addWidget(PhysMemLabel);
    lay->addWidget(MemLoadLabel);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    lay->addWidget(buttons);
}

void ShowAboutBox() {
    // Without an active window the parent is null and the box stands alone.
    TAboutBox box(QApplication::activeWindow());
    platform::ui::execDialog(box);
}

void HelpContents() {
    // Edition() indexes this table and EditionKeyNames below, so both need an entry for each
    // edition.
    const std::string path = ProgramDir + "/" + HelpProgramNames[Edition()];
    std::error_code ec;
    // The error_code overload turns a missing folder into false instead of an exception, and
    // access() also refuses a file that exists but can't be read.
    if (std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), R_OK) == 0) {
        platform::exec::start(path, {}, false, ProgramDir);
        return;
    }
    platform::ui::beep(platform::ui::BeepKind::Warning);
    platform::ui::info("Velantrix " + EditionKeyNames[Edition()] + " Help file is NOT installed on this computer!");
}

} // namespace tavrin
