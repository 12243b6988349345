#include "fileprep/import/VagusWindow.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

#include "fileprep/core/Main.h"
#include "fileprep/import/InfoForm.h"
#include "fileprep/import/RecordingFormat.h"
#include "platform/sys/PathText.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Ui.h"

namespace pramo {

using platform::ui::fromAnsi;

TVagusWindow::TVagusWindow(QWidget* parent) : TReaderWindow("CVAFileForm", "CVA Vagus Format", Cva, true, parent) {
    LabelNC = AddInfoLabel(this, headerGrid, "Patient:", 0, 0);
    LabelECG = AddInfoLabel(this, headerGrid, "Channel ID:", 1, 0);
    Label3 = AddInfoLabel(this, headerGrid, "Num. of channels:", 0, 2);
    LabelSR = AddInfoLabel(this, headerGrid, "Sampling rate:", 1, 2);
}

std::string TVagusWindow::parseHeader() {
    eventFile_.clear();
    counts_.clear();
    FileSource src(SourceFileName);
    if (!src.ok()) return "Cannot open " + platform::sys::pathInText(SourceFileName) + ".";
    if (std::string e = reader_.parse(src, settings()); !e.empty()) return e;
    const std::filesystem::path named(VagusEventFileName(SourceFileName));
    const auto found = FindFileNoCase(named.parent_path().string(), named.filename().string());
    const std::size_t tests = reader_.header().tests.size();
    if (found) {
        FileSource events(*found);
        if (events.ok()) {
            eventFile_ = std::filesystem::path(*found).filename().string();
            counts_ = VagusEventCounts(events, tests);
        }
    }
    if (eventFile_.empty()) counts_.assign(tests, 0);
    LabelNC->setText(fromAnsi(reader_.header().patient));
    return {};
}

void TVagusWindow::showHeaderLabels(int channel) {
    const TVagusHeader& h = reader_.header();
    Label3->setText(QString::number(h.channels));
    LabelSR->setText("256 Hz");
    if (channel >= 1 && channel <= h.channels)
        LabelECG->setText(fromAnsi(VagusChannelLabel(h.channelNames[static_cast<std::size_t>(channel - 1)])));
}

bool TVagusWindow::checkBeforeConversion() {
    // Both marker files are this recording's only: older ones go first.
    const std::string text = VagusMarkerFileText(reader_.header());
    for (const std::string& name : {kVagusMarkerFile, kVagusMarkerFile2}) {
        const std::string path = WorkFile(name);
        if (std::remove(path.c_str()) != 0 && errno != ENOENT) platform::ui::error("File I/O error.");
        if (int err = platform::sys::writeFileAtomically(path, text)) {
            platform::ui::error("The marker file could not be written: " + platform::sys::errorText(err));
            return false;
        }
    }
    return true;
}

void TVagusWindow::showInformation() {
    const QDateTime when = platform::ui::fileModified(SourceFileName);
    const std::string name = platform::sys::pathInText(SourceFileName.substr(SourceFileName.rfind('/') + 1));
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(SourceFileName, ec);
    ShowInformation(
        [&] {
            const TVagusInfo info = VagusInfo(reader_.header(), static_cast<std::uint64_t>(ec ? 0 : size),
                                              when.toString("d.M.yyyy").toStdString(),
                                              when.toString("hh:mm:ss").toStdString(), eventFile_, counts_);
            TInfoPage page;
            page.name = name;
            page.file = info.rows;
            page.selected = info.heading;
            page.memo = info.lines;
            return page;
        },
        ("CVA File Information - " + name).c_str(), this);
}

void CVAFormat(TMainForm& main, TVagusWindow& form) {
    TFrameSetup setup;
    setup.code = rfCva;
    setup.options = &Cva;
    setup.window = &form;
    setup.markerFile = kVagusMarkerFile;
    setup.rate = [&form] { return static_cast<double>(form.outcome().rate); };
    return RunFormatFrame(main, setup);
}

void RegisterCvaReader(TMainForm& main) {
    auto* form = new TVagusWindow(&main);
    RegisterFormatHandler(rfCva, [form](TMainForm& m) { return CVAFormat(m, *form); });
}

} // namespace pramo
