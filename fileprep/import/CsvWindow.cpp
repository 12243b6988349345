#include "fileprep/import/CsvWindow.h"

#include <QLabel>
#include <QPushButton>

#include "fileprep/core/Main.h"
#include "fileprep/import/RecordingFormat.h"
#include "platform/chart/Chart.h"

namespace pramo {

TCsvWindow::TCsvWindow(QWidget* parent) : TReaderWindow("CSVFileForm", "Cardiax\xAE CSV Format", Csv, true, parent) {
    resize(615, 391);
    Label1 = AddInfoLabel(this, headerGrid, "Sampling rate:", 0, 0);
    Label2 = AddInfoLabel(this, headerGrid, "Num. of channels:", 1, 0);
    Label1->setObjectName("Label1");
    Label2->setObjectName("Label2");
    ButtonFI->hide();
    Chart1->leftAxis().setAutomatic(true);
    Chart1->leftAxis().setIncrement(0);
}

void TCsvWindow::showHeaderLabels(int) {
    Label1->setText(QString::number(reader_.channelRate(1)) + " Hz");
    Label2->setText(QString::number(reader_.channelCount()));
}

void CSVFormat(TMainForm& main, TCsvWindow& form) {
    TFrameSetup setup;
    setup.code = rfCsv;
    setup.options = &Csv;
    setup.window = &form;
    setup.invertBox = true;
    setup.rate = [&form] { return static_cast<double>(form.outcome().rate); };
    return RunFormatFrame(main, setup);
}

void RegisterCsvReader(TMainForm& main) {
    auto* form = new TCsvWindow(&main);
    RegisterFormatHandler(rfCsv, [form](TMainForm& m) { return CSVFormat(m, *form); }, WindowParseCheck(*form));
}

} // namespace pramo
