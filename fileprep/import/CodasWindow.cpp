#include "fileprep/import/CodasWindow.h"

#include <cerrno>
#include <cstdio>

#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

#include "fileprep/core/Main.h"
#include "fileprep/import/InfoForm.h"
#include "fileprep/import/RecordingFormat.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Ui.h"

namespace pramo {

using platform::ui::fromAnsi;

TCodasWindow::TCodasWindow(QWidget* parent) : TReaderWindow("WDQFileForm", "CODAS Format", Wdq, true, parent) {
    LabelNC = AddInfoLabel(this, headerGrid, "Num. of channels:", 0, 0);
    LabelSR = AddInfoLabel(this, headerGrid, "Sampling rate:", 1, 0);
    LabelCU = AddInfoLabel(this, headerGrid, "Units text:", 0, 2);
    LabelCN = AddInfoLabel(this, headerGrid, "User Annotation:", 1, 2);
}

std::string TCodasWindow::parseHeader() {
    FileSource src(SourceFileName);
    if (!src.ok()) return "Cannot open " + SourceFileName + ".";
    if (std::string e = reader_.parse(src, settings()); !e.empty()) return e;
    RecordingTimeText = reader_.header().timeText();
    invbox->setChecked(Wdq.Invert);
    return {};
}

void TCodasWindow::showHeaderLabels(int channel) {
    const TCodasHeader& h = reader_.header();
    LabelNC->setText(QString::number(h.channels));
    LabelSR->setText(QString::number(h.rate()) + " Hz");
    if (channel < 1 || channel > h.channels) return;
    LabelCU->setText(fromAnsi(h.channel[static_cast<std::size_t>(channel - 1)].units));
    LabelCN->setText(fromAnsi(h.channel[static_cast<std::size_t>(channel - 1)].annotation));
}

bool TCodasWindow::checkBeforeConversion() {
    // The marker file belongs to this recording only: an older one goes first.
    if (!ReplaceMarkerFile(CodasMarkerFileText(reader_.header()))) return false;
    if (const std::string note = CodasMarkerLimitNote(reader_.header()); !note.empty()) platform::ui::info(note);
    return true;
}

void TCodasWindow::showInformation() {
    const QDateTime when = QFileInfo(platform::ui::fromPath(SourceFileName)).lastModified();
    ShowInformation(
        [&] {
            return CodasInfo(reader_.header(), channel(), SourceFileName, when.toString("d.M.yyyy").toStdString(),
                             when.toString("hh:mm:ss").toStdString());
        },
        "CODAS File Information", this);
}

void WDQFormat(TMainForm& main, TCodasWindow& form) {
    TFrameSetup setup;
    setup.code = rfWdq;
    setup.options = &Wdq;
    setup.window = &form;
    setup.markerFile = kMarkerFile;
    setup.rate = [&form] { return static_cast<double>(form.outcome().rate); };
    return RunFormatFrame(main, setup);
}

void RegisterWdqReader(TMainForm& main) {
    auto* form = new TCodasWindow(&main);
    RegisterFormatHandler(rfWdq, [form](TMainForm& m) { return WDQFormat(m, *form); });
}

} // namespace pramo
