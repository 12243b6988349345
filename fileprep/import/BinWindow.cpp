#include "fileprep/import/BinWindow.h"

#include <filesystem>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "fileprep/core/Main.h"
#include "fileprep/core/SampleFile.h"

#include "fileprep/import/RecordingFormat.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"

namespace pramo {

TBinWindow::TBinWindow(QWidget* parent)
    : TReaderWindow("BinFileForm", "One Channel Binary Source", Bin, false, parent) {
    headerGrid->addWidget(new QLabel("Smpl. rate (Hz):", this), 0, 0);
    PBNumEdit2 = NewRateEntry(this);
    headerGrid->addWidget(PBNumEdit2, 0, 1);
    headerGrid->addWidget(new QLabel("Offset (sampl.):", this), 0, 2);
    PBNumEdit1 = new platform::ui::NumEdit(this, 0, 100000, 0, "Invalid OFFSET entry!");
    PBNumEdit1->setObjectName("PBNumEdit1");
    headerGrid->addWidget(PBNumEdit1, 0, 3);
    ButtonFI->hide();
    connect(PBNumEdit1, &QLineEdit::textEdited, this, &TBinWindow::PBNumEdit1Change);
    connect(PBNumEdit2, &QLineEdit::textEdited, this, &TBinWindow::PBNumEdit2Change);
}

void TBinWindow::showEvent(QShowEvent* event) {
    PBNumEdit1->setValue(Bin.Offset);
    PBNumEdit2->setValue(Bin.SamplingRate);
    TReaderWindow::showEvent(event);
}

void TBinWindow::PBNumEdit1Change() {
    if (!ready() || !PBNumEdit1->entryValid()) return;
    Bin.Offset = PBNumEdit1->intValue();
    PodatkivBuf();
}

void TBinWindow::PBNumEdit2Change() {
    if (!PBNumEdit2->entryValid()) return;
    Bin.SamplingRate = PBNumEdit2->intValue();
    // Also a window that could not preview at a stored rate outside the range previews now.
    FormCreate();
}

bool TBinWindow::checkBeforeConversion() {
    if (!PBNumEdit2->checkEntry() || !PBNumEdit1->checkEntry()) return false;
    Bin.SamplingRate = PBNumEdit2->intValue();
    Bin.Offset = PBNumEdit1->intValue();
    // Refused before anything is written, rather than after a conversion of many minutes.
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(dataPath(), ec);
    const int64_t samples = ec ? 0 : static_cast<int64_t>(bytes / 2) - Bin.Offset;
    if (samples > MaxSampleFileWords - SampleTrailerWords) {
        platform::ui::error("The recording " + dataPath() + " is too long: it holds " + std::to_string(samples) +
                            " samples from the offset on, and at most " +
                            std::to_string(MaxSampleFileWords - SampleTrailerWords) + " can be prepared.");
        return false;
    }
    return true;
}

void BinFormat(TMainForm& main, TBinWindow& form) {
    TFrameSetup setup;
    setup.code = rfBinary;
    setup.options = &Bin;
    setup.window = &form;
    setup.channelText = false;
    setup.invertBox = true;
    setup.deleteAsksRecordName = true;
    setup.rate = [] { return static_cast<double>(Bin.SamplingRate); };
    return RunFormatFrame(main, setup);
}

void RegisterBinReader(TMainForm& main) {
    auto* form = new TBinWindow(&main);
    RegisterFormatHandler(rfBinary, [form](TMainForm& m) { return BinFormat(m, *form); });
}

} // namespace pramo
