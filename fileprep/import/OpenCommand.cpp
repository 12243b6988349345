#include "fileprep/import/OpenCommand.h"

#include <cerrno>
#include <cmath>
#include <filesystem>

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QToolButton>

#include "fileprep/core/BeatFile.h"
#include "fileprep/core/Main.h"
#include "fileprep/core/Variable.h"
#include "fileprep/import/AcqWindow.h"
#include "fileprep/import/BinWindow.h"
#include "fileprep/import/CodasWindow.h"
#include "fileprep/import/CsvWindow.h"
#include "fileprep/import/CustoWindow.h"
#include "fileprep/import/DquestWindow.h"
#include "fileprep/import/DsiAsciiWindow.h"
#include "fileprep/import/DsiWindow.h"
#include "fileprep/import/DynaWindow.h"
#include "fileprep/import/EcgText.h"
#include "fileprep/import/EdfWindow.h"
#include "fileprep/import/HandlerFrame.h"
#include "fileprep/import/HeaderChecks.h"
#include "fileprep/import/MedNaticWindow.h"
#include "fileprep/import/MitWindow.h"
#include "fileprep/import/MortaraWindow.h"
#include "fileprep/import/Poly5Window.h"
#include "fileprep/import/RawWindow.h"
#include "fileprep/import/RecordingFormat.h"
#include "fileprep/import/SepForm.h"
#include "fileprep/import/SonWindow.h"
#include "fileprep/import/TextWindow.h"
#include "fileprep/import/VagusWindow.h"
#include "fileprep/import/VitaportWindow.h"
#include "fileprep/import/WavWindow.h"
#include "platform/sys/FileAccess.h"
#include "platform/sys/PathText.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Ui.h"
#include "shared/SaveQuestion.h"

namespace pramo {

using platform::ui::fromAnsi;

namespace {

std::string folderOf(const std::string& path) {
    const auto p = path.find_last_of("/\\");
    return p == std::string::npos ? std::string() : path.substr(0, p);
}

// What the open command and the readers change before a new recording is converted: kept so that
// Cancel, Back, a refused file or a failed conversion leave the recording on screen as it was.
struct TKeptRecording {
    std::string workDir, sourceDir, sourceFile, rriFile, rriOutputDir, sampleFile, beatListFile, markerFile,
        filterScratch, dateText, timeText, pendingPath;
    int32_t format = 0, conversionMode = 0, zeroLineOffset = 0, adcChannelCount = 0, sourceFileSize = 0,
            sourceDuration = 0, wavRate = 0, pendingChoice = 1;
    int32_t nn = 0, r = 0, rr = 0, time2 = 0, no2 = 0;
    double scale = 1, low = 0, high = 0, rateFactor = 1, samplesPerMs = 0.5, wavDivisor = 1;
    bool startTimeFormat = false, filterActive = false, pendingRecordName = false, startTimeItem = false,
         onScreen = false;

    explicit TKeptRecording(TMainForm& main)
        : workDir(WorkDir), sourceDir(SourceDir), sourceFile(SourceFileName), rriFile(RriFileName),
          rriOutputDir(RriOutputDir), sampleFile(SampleFileName), beatListFile(BeatListFileName),
          markerFile(MarkerFileName), filterScratch(FilterScratchFile), dateText(RecordingDateText),
          timeText(RecordingTimeText), pendingPath(PendingSourcePath()), format(RecordingFormat),
          conversionMode(ConversionMode), zeroLineOffset(ZeroLineOffset), adcChannelCount(AdcChannelCount),
          sourceFileSize(SourceFileSize), sourceDuration(SourceDuration), wavRate(WavSamplingRate),
          pendingChoice(PendingSourceChoice()), nn(DetectorConstNN), r(DetectorConstR), rr(DetectorConstRR),
          time2(DetectorConstTime2), no2(DetectorConstNo2), scale(DetectorScale), low(FilterLowFreq),
          high(FilterHighFreq), rateFactor(RateFactor), samplesPerMs(SamplesPerMs), wavDivisor(WavDisplayDivisor),
          startTimeFormat(StartTimeFormat), filterActive(EcgFilterActive),
          pendingRecordName(PendingSourceAsksRecordName()), startTimeItem(main.action("ime1")->isEnabled()),
          onScreen(!RriFileName.empty() || HasBeatSeries(BeatRR.data(), BeatCount)) {}

    // Where no recording was on screen there is nothing to keep: the format, folder and settings of
    // the entry chosen last stay, for the next open.
    void restore(TMainForm& main) const {
        WorkDir = workDir;
        if (!onScreen) return;
        RecordingFormat = format, SourceDir = sourceDir;
        SourceFileName = sourceFile, RriFileName = rriFile, RriOutputDir = rriOutputDir;
        SampleFileName = sampleFile, BeatListFileName = beatListFile, MarkerFileName = markerFile;
        FilterScratchFile = filterScratch, RecordingDateText = dateText, RecordingTimeText = timeText;
        ConversionMode = conversionMode, ZeroLineOffset = zeroLineOffset;
        AdcChannelCount = adcChannelCount, SourceFileSize = sourceFileSize, SourceDuration = sourceDuration;
        WavSamplingRate = wavRate, WavDisplayDivisor = wavDivisor, RateFactor = rateFactor, SamplesPerMs = samplesPerMs;
        DetectorConstNN = nn, DetectorConstR = r, DetectorConstRR = rr, DetectorConstTime2 = time2;
        DetectorConstNo2 = no2, DetectorScale = scale, FilterLowFreq = low, FilterHighFreq = high;
        StartTimeFormat = startTimeFormat, EcgFilterActive = filterActive;
        if (pendingPath.empty()) ClearPendingSourceDeletion();
        else SetPendingSourceDeletion(pendingPath, pendingChoice, pendingRecordName);
        main.action("ime1")->setEnabled(startTimeItem);
        main.Vrstavhoda();
    }
};

// The recording kept while a reader works on a new one (none outside the open command).
const TKeptRecording* keptRecording = nullptr;
bool newRecordingAccepted = false;

// Marks the handler's run; whatever way it ends, nothing stays kept outside it.
class TReaderRun {
public:
    explicit TReaderRun(const TKeptRecording& kept) {
        keptRecording = &kept;
        newRecordingAccepted = false;
    }
    ~TReaderRun() { keptRecording = nullptr; }
    TReaderRun(const TReaderRun&) = delete;
    TReaderRun& operator=(const TReaderRun&) = delete;
};

// The command line opens EDF recordings. A file named as one goes to the EDF reader, whose check
// names its faults as from File > Open; any other opens when its header is an EDF header, and is
// otherwise named with the reason and left to File > Open.
bool commandLineFileIsEdf(const std::string& path) {
    if (EdfRefusalPhrase(path)) return true;
    FileSource src(path);
    if (!src.ok()) {
        platform::ui::error(platform::sys::cannotOpenText(path, src.error()));
        return false;
    }
    const TEdfHeaderFault fault = EdfHeaderFault(src);
    if (fault.part == TEdfHeaderFault::Part::None) return true;
    platform::ui::warning(CommandLineRefusalText(path, fault.text));
    return false;
}

} // namespace

void AcceptNewRecording(TMainForm& main) {
    if (keptRecording && !newRecordingAccepted) {
        // The new recording's work files are in a folder of their own; the old folder goes.
        if (!RemoveWorkFolder(keptRecording->workDir).empty()) platform::ui::error("File I/O error.");
    }
    newRecordingAccepted = true;
    FromRepository = false;
    SavedRris.clear();
    RepositoryEntry.clear();
    BeatCount = 0;
    LoadedBeatCount = 0;
    MarkerCount = 0;
    MarkersPresent = false;
    ZeroLineOffset = 0;
    EcgScaleReversed = EcgInverted = false;
    AdviceControls = FrameAdviceControls();
    RriFileName.clear();
    ClearPendingSourceDeletion();
    main.Velikost();
    // Nothing of the recording before stays to be shown, paged, exported or saved.
    main.forgetBeatSeries();
    for (const char* n : {"Label22", "Label24", "Label26"}) main.label(n)->clear();
}

void OpenRecording(TMainForm& main) {
    if (OpenFromCommandLine && !commandLineFileIsEdf(CommandLinePath)) {
        OpenFromCommandLine = false;
        return;
    }
    const TKeptRecording kept(main);
    // The entry the dialog offers first: the one chosen last, also when the reader sent the user back.
    int32_t entry = RecordingFormat;
    bool replacing = false; // the user agreed to replace the recording on screen
    std::string folder;     // of the file chosen last
    main.panel("Uvod")->hide();
    main.panel("Uvod1")->hide();
    main.action("ime1")->setEnabled(false);
    for (;;) {
        std::string path;
        const TFormatInfo* chosen = nullptr;
        if (OpenFromCommandLine) {
            path = CommandLinePath;
            chosen = FormatInfo(rfEdf);
        } else {
            platform::ui::FileRequest req;
            req.title = "Open";
            req.filters = OpenDialogFilters(BinaryFileExt, TxtExtension);
            req.hideFilterDetails = true;
            const TFormatInfo* pre = FormatInfo(entry);
            req.filterIndex = pre ? pre->filterIndex : 0;
            req.initialDir = pre ? *SourceFolderOf(pre->code) : std::string();
            const auto choice = platform::ui::openFile(req);
            if (!choice) {
                kept.restore(main);
                return;
            }
            path = choice->path;
            chosen = FormatOfFilterIndex(choice->filterIndex);
        }
        // A file that cannot be read (no permission, gone, a FIFO, device or folder) is refused with
        // the reason before anything of the open recording is touched.
        if (const int err = platform::sys::regularFileError(path); err != 0) {
            platform::ui::error(platform::sys::cannotOpenText(path, err));
            OpenFromCommandLine = false;
            continue;
        }
        folder = folderOf(path);
        if (chosen) {
            entry = chosen->code;
            *SourceFolderOf(chosen->code) = folder;
            WriteSourceFolders(main.Ini(), CurrentSourceFolders());
        }
        if (!FormatInfo(entry)) {
            OpenFromCommandLine = false;
            kept.restore(main);
            return;
        }
        // A file the handler refuses is refused before anything is asked; the handler says why. The
        // question about the beats on screen waits for a file that passes, so that a refused file
        // never follows an answer that gave the beats up. A window that needs the user's choices
        // first has them made, and the file checked with them, before that question too; going back
        // from them leads to the open dialog again.
        const bool choices = HasChoicesBeforeWindow(entry);
        if ((!replacing || choices) && FileGetsReaderWindow(entry, path, folder)) {
            if (!ChooseBeforeWindow(entry, main, path, folder)) {
                OpenFromCommandLine = false;
                continue;
            }
            if (!replacing && !main.mayReplaceBeats()) {
                OpenFromCommandLine = false;
                kept.restore(main);
                return;
            }
            replacing = true;
        }
        // The reader converts into a work folder of its own: the recording on screen keeps its files
        // until the new one is accepted.
        if (!MakeWorkDir()) {
            platform::ui::error("No work folder could be made for the recording in " +
                                platform::sys::pathInText(std::filesystem::temp_directory_path().string()) + ".");
            OpenFromCommandLine = false;
            kept.restore(main);
            return;
        }
        RecordingFormat = entry;
        SourceDir = folder;
        main.Vrstavhoda();
        ApplyDetectorSettingsFor(RecordingFormat);
        StartTimeFormat = FormatHasStartTime(RecordingFormat);
        main.action("ime1")->setEnabled(StartTimeFormat);
        RriOutputDir = RriPathIsSourcePath ? SourceDir : RriDir;
        SourceFileName = path;
        if (RecordingFormat == rfAdcMultichannel) ConversionMode = 0;
        const TFormatHandler* handler = FindFormatHandler(RecordingFormat);
        {
            // Whatever the handler answers, only an accepted recording ends the command.
            const TReaderRun run(kept);
            if (handler)
                (*handler)(main);
            else
                NotYetOpenable(RecordingFormat);
        }
        // A recording named on the command line is taken once.
        OpenFromCommandLine = false;
        if (newRecordingAccepted) {
            OpenedFilePath = path;
            return;
        }
        // Nothing was accepted: the new work folder goes, the recording on screen stays.
        if (!RemoveWorkDir().empty()) platform::ui::error("File I/O error.");
        kept.restore(main);
    }
}

void FileSaveECGItemClick(TMainForm& main) {
    platform::ui::FileRequest req;
    req.title = "Save As";
    req.filters = {"ECG files (*.TXT)"};
    req.initialDir = EcgWorkDir;
    req.defaultExt = "TXT";
    req.mustExist = false;
    // The save's own question also says where a link points and what a file of that name is.
    req.confirmOverwrite = false;
    const auto choice = platform::ui::saveFile(req);
    if (!choice) return;
    FileSource src(SampleFileName);
    if (!src.ok()) {
        platform::ui::error("There is no prepared ECG to save.");
        return;
    }
    if (!shared::MaySaveFile(choice->path, "ECG", RecordingSaveGuard())) return;
    platform::ui::BusyCursor busy;
    // A sample file without trailer (multichannel files) takes the format's rate.
    const auto fallback = static_cast<std::int32_t>(RecordingFormat == rfAdcMultichannel ? AdcSamplingRate
                                                                                        : std::lround(RateFactor * 500));
    const TEcgTextResult r = SaveEcgAsText(src, fallback, choice->path);
    if (!r.ok) platform::ui::error(r.error);
}

void RegisterRecordingReaders(TMainForm& main) {
    SetOpenCommand(&OpenRecording);
    SetAfterRriSaved(&DeletePendingSource);
    SetRecordingKindOf(&RecordingKindOf);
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
