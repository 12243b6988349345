/*
 * Ties the DSI ASCII reader to the shared reader window. The labels are filled from what the
 * reader parsed, the full scale is handed over just before a conversion, and the registered
 * handler runs the common format frame on a single window, created at registration with the main
 * form as its parent.
 */
#include "fileprep/import/DsiAsciiWindow.h"

#include <QLabel>

#include "fileprep/core/Main.h"

#include "fileprep/import/DsiRecord.h"
#include "fileprep/import/RecordingFormat.h"

namespace pramo {

TDsiAsciiWindow::TDsiAsciiWindow(QWidget* parent)
    : TReaderWindow("DSIAFileForm", "DSI Ponemah ASCII Format", Dsia, true, parent) {
    LabelNC = AddInfoLabel(this, headerGrid, "Num. of channels:", 0, 0);
    LabelSR = AddInfoLabel(this, headerGrid, "Sampling Rate:", 0, 2);
    LabelDur = AddInfoLabel(this, headerGrid, "Duration:", 1, 2);
}

void TDsiAsciiWindow::showHeaderLabels(int) {
    LabelNC->setText(QString::number(reader_.channelCount()));
    LabelSR->setText(QString::number(reader_.channelRate(1), 'g', 7) + " Hz");
    LabelDur->setText(QString::number(reader_.duration()) + " s");
}

bool TDsiAsciiWindow::checkBeforeConversion() {
    // The reader keeps this value for convert(); a shown peak of 50 gives a full scale of 4 x 50 =
    // 200.
    reader_.setPreviewFullScale(TDsiReader::FullScaleOf(shown()));
    return true;
}

void DSIAFormat(TMainForm& main, TDsiAsciiWindow& form) {
    TFrameSetup setup;
    setup.code = rfDsiAscii;
    setup.options = &Dsia;
    setup.window = &form;
    setup.rate = [&form] { return static_cast<double>(form.outcome().rate); };
    return RunFormatFrame(main, setup);
}

void RegisterDsiAsciiReader(TMainForm& main) {
    auto* form = new TDsiAsciiWindow(&main);
    RegisterFormatHandler(rfDsiAscii, [form](TMainForm& m) { return DSIAFormat(m, *form); }, WindowParseCheck(*form));
}

} // namespace pramo
