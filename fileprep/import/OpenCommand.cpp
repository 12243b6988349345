#include "fileprep/import/OpenCommand.h"

#include <cerrno>
#include <cmath>
#include <filesystem>

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QToolButton>

#include "fileprep/core/Main.h"
#include "fileprep/core/Variable.h"
#include "fileprep/import/AcqWindow.h"
#include "fileprep/import/BinWindow.h"
#include "fileprep/import/CustoWindow.h"
#include "fileprep/import/VagusWindow.h"
#include "fileprep/import/DsiWindow.h"
#include "fileprep/import/DsiAsciiWindow.h"
#include "fileprep/import/EdfWindow.h"
#include "fileprep/import/EcgText.h"
#include "fileprep/import/HandlerFrame.h"
#include "fileprep/import/MitWindow.h"
#include "fileprep/import/MortaraWindow.h"
#include "fileprep/import/Poly5Window.h"
#include "fileprep/import/CodasWindow.h"
#include "fileprep/import/SonWindow.h"
#include "fileprep/import/DquestWindow.h"
#include "fileprep/import/DynaWindow.h"
#include "fileprep/import/MedNaticWindow.h"
#include "fileprep/import/RawWindow.h"
#include "fileprep/import/CsvWindow.h"
#include "fileprep/import/RecordingFormat.h"
#include "fileprep/import/SepForm.h"
#include "fileprep/import/TextWindow.h"
#include "fileprep/import/VitaportWindow.h"
#include "fileprep/import/WavWindow.h"
#include "platform/sys/FileAccess.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Ui.h"

namespace pramo {

using platform::ui::fromAnsi;

namespace {

std::string folderOf(const std::string& path) {
    const auto p = path.find_last_of("/\\");
    return p == std::string::npos ? std::string() : path.substr(0, p);
}

// Step by step as a new recording replaces the one on screen.
void resetPreviousRecording(TMainForm& main) {
    FromRepository = false;
    BeatCount = 0;
    LoadedBeatCount = 0;
    MarkerCount = 0;
    MarkersPresent = false;
    ZeroLineOffset = 0;
    main.Velikost();
    // Nothing of the recording before stays to be shown, paged, exported or saved.
    main.forgetBeatSeries();
    for (const char* n : {"Label22", "Label24", "Label26"}) main.label(n)->clear();
    const std::string markers = WorkFile(kMarkerFile);
    if (FileReadable(markers)) {
        std::error_code ec;
        if (!std::filesystem::remove(markers, ec)) platform::ui::error("File I/O error.");
    }
}

} // namespace

void OpenRecording(TMainForm& main) {
    main.panel("Uvod")->hide();
    main.panel("Uvod1")->hide();
    main.action("ime1")->setEnabled(false);
    for (;;) {
        std::string path;
        const TFormatInfo* chosen = nullptr;
        if (const TFormatInfo* pre = FormatInfo(RecordingFormat)) SourceDir = *SourceFolderOf(pre->code);
        if (OpenFromCommandLine) {
            path = CommandLinePath;
            chosen = FormatInfo(RecordingFormat);
        } else {
            platform::ui::FileRequest req;
            req.title = "Open";
            req.filters = OpenDialogFilters(BinaryFileExt, TxtExtension);
            req.hideFilterDetails = true;
            const TFormatInfo* pre = FormatInfo(RecordingFormat);
            req.filterIndex = pre ? pre->filterIndex : 0;
            req.initialDir = pre ? SourceDir : std::string();
            const auto choice = platform::ui::openFile(req);
            if (!choice) return;
            path = choice->path;
            chosen = FormatOfFilterIndex(choice->filterIndex);
        }
        // A FIFO, device or folder is refused before anything of the open recording is reset.
        if (const int err = platform::sys::regularFileError(path);
            platform::sys::isNotRegularFile(err)) {
            platform::ui::error(platform::sys::cannotOpenText(path, err));
            OpenFromCommandLine = false;
            continue;
        }
        SourceDir = folderOf(path);
        if (chosen) {
            RecordingFormat = chosen->code;
            *SourceFolderOf(chosen->code) = SourceDir;
        }
        RriFileName.clear();
        main.Vrstavhoda();
        WriteSourceFolders(main.Ini(), CurrentSourceFolders());
        resetPreviousRecording(main);
        ClearPendingSourceDeletion();
        ApplyDetectorSettingsFor(RecordingFormat);
        StartTimeFormat = FormatHasStartTime(RecordingFormat);
        main.action("ime1")->setEnabled(StartTimeFormat);
        RriOutputDir = RriPathIsSourcePath ? SourceDir : RriDir;
        if (!FormatInfo(RecordingFormat)) {
            OpenFromCommandLine = false;
            return;
        }
        SourceFileName = path;
        if (RecordingFormat == rfAdcMultichannel) ConversionMode = 0;
        const TFormatHandler* handler = FindFormatHandler(RecordingFormat);
        const THandlerOutcome outcome = handler ? (*handler)(main) : NotYetOpenable(RecordingFormat);
        // A recording named on the command line is taken once.
        OpenFromCommandLine = false;
        if (outcome == THandlerOutcome::Done) {
            OpenedFilePath = path;
            return;
        }
    }
}

void FileSaveECGItemClick(TMainForm& main) {
    platform::ui::FileRequest req;
    req.title = "Save As";
    req.filters = {"ECG files (*.TXT)"};
    req.initialDir = EcgWorkDir;
    req.defaultExt = "TXT";
    req.mustExist = false;
    req.confirmOverwrite = true;
    const auto choice = platform::ui::saveFile(req);
    if (!choice) return;
    platform::ui::BusyCursor busy;
    FileSource src(SampleFileName);
    if (!src.ok()) {
        platform::ui::error("There is no prepared ECG to save.");
        return;
    }
    // A sample file without trailer (multichannel files) takes the format's rate.
    const auto fallback = static_cast<std::int32_t>(RecordingFormat == rfAdcMultichannel ? AdcSamplingRate
                                                                                        : std::lround(RateFactor * 500));
    const TEcgTextResult r = SaveEcgAsText(src, fallback, choice->path);
    if (!r.ok) platform::ui::error(r.error);
}

void RegisterRecordingReaders(TMainForm& main) {
    SetOpenCommand(&OpenRecording);
    SetAfterRriSaved(&DeletePendingSource);
    // The captions of the Default Input Format items; the binary and text items carry their
    // extensions, which the option set's pass writes.
    for (int code = 1; code <= kFormatCount; ++code) {
        const TFormatInfo* f = FormatInfo(code);
        QAction* item = main.action(f->menuItem);
        if (item->text().isEmpty()) item->setText(fromAnsi(f->menuCaption));
    }
    main.Vrstavhoda();
    QObject::connect(main.action("SaveECGAsTXT1"), &QAction::triggered, &main, [&main] { FileSaveECGItemClick(main); });

    RegisterEdfReader(main);
    RegisterBinReader(main);
    RegisterMitReader(main);
    RegisterTextReader(main);
    RegisterAdcSeparator(main);
    RegisterPoly5Reader(main);
    RegisterWdqReader(main);
    RegisterDquestReader(main);
    RegisterCustoReader(main);
    RegisterDsiReader(main);
    RegisterMedNaticReader(main);
    RegisterDsiAsciiReader(main);
    RegisterWavReader(main);
    RegisterRawReader(main);
    RegisterCsvReader(main);
    RegisterDynaReader(main);
    RegisterMortaraReader(main);
    RegisterAcqReader(main);
    RegisterCvaReader(main);
    RegisterConversionDialog(main);
    RegisterSonReader(main);
}

} // namespace pramo
