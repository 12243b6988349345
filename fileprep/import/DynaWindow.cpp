#include "fileprep/import/DynaWindow.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "fileprep/core/Main.h"
#include "fileprep/import/DynaInfoWindow.h"
#include "fileprep/import/RecordingFormat.h"
#include "platform/ui/Ui.h"

namespace pramo {

using platform::ui::fromAnsi;

TDynaWindow::TDynaWindow(QWidget* parent) : TReaderWindow("DynaFileForm", "DynaVision Format", Dyna, true, parent) {
    LabelNC = AddInfoLabel(this, headerGrid, "Num. of channels:", 0, 0);
    LabelSR = AddInfoLabel(this, headerGrid, "Sampling rate:", 1, 0);
    LabelCN = AddInfoLabel(this, headerGrid, "Signal Name:", 0, 2);
    LabelCU = AddInfoLabel(this, headerGrid, "Unit:", 1, 2);
    LabelCL = AddInfoLabel(this, headerGrid, "Description:", 2, 2);
}

std::string TDynaWindow::parseHeader() {
    std::string e = TReaderWindow::parseHeader();
    ButtonFI->setEnabled(e.empty());
    if (!e.empty()) {
        for (QLabel* l : {LabelNC, LabelSR, LabelCN, LabelCU, LabelCL}) l->clear();
        return e;
    }
    RecordingDateText = reader_.header().date;
    RecordingTimeText = reader_.header().time;
    return {};
}

TConversionSettings TDynaWindow::settings() const {
    TConversionSettings st = TReaderWindow::settings();
    st.baseline = opts_.Baseline;
    return st;
}

void TDynaWindow::showHeaderLabels(int channel) {
    const TDynaHeader& h = reader_.header();
    if (channel < 1 || channel > kDynaChannels) channel = 1;
    const TDynaChannel& c = h.channels[static_cast<std::size_t>(channel - 1)];
    LabelNC->setText("12");
    LabelSR->setText(fromAnsi(FloatToCfgText(h.rate)) + " Hz");
    LabelCN->setText(fromAnsi(c.id));
    LabelCL->setText(fromAnsi(c.description));
    LabelCU->setText(fromAnsi(c.unit));
}

void TDynaWindow::showInformation() {
    const QDateTime when = platform::ui::fileModified(SourceFileName);
    TDynaInfoWindow info(this);
    info.fillPage(DynaInfo(reader_.header(), channel(), SourceFileName, when.toString("d.M.yyyy").toStdString(),
                       when.toString("hh:mm:ss").toStdString()));
    platform::ui::execDialog(info);
}

void DynaFormat(TMainForm& main, TDynaWindow& form) {
    TFrameSetup setup;
    setup.code = rfDyna;
    setup.options = &Dyna;
    setup.window = &form;
    setup.rate = [&form] { return static_cast<double>(form.outcome().rate); };
    return RunFormatFrame(main, setup);
}

void RegisterDynaReader(TMainForm& main) {
    auto* form = new TDynaWindow(&main);
    RegisterFormatHandler(rfDyna, [form](TMainForm& m) { return DynaFormat(m, *form); }, WindowParseCheck(*form));
}

} // namespace pramo
