/*
 * Holds what the reader windows share when a file is opened: the handlers and checks registered by
 * format code, the refusal messages, the marker file and the deletion of the source.
 * RunFormatFrame ties them together: it checks the file, fills and runs the window, and after
 * Continue publishes the settings and starts the detection. Deleting the source is only noted
 * there; DeletePendingSource carries it out in a separate call that is told which files were
 * written. TFileCheckMemo lets a check made before the window opens be reused by the window, as
 * long as the file has not changed.
 */
#include "fileprep/import/HandlerFrame.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>

#include <sys/stat.h>

#include <QCheckBox>
#include <QLabel>

#include "fileprep/core/Main.h"
#include "fileprep/core/MarkerFile.h"
#include "fileprep/import/ByteSource.h"
#include "fileprep/import/InfoRows.h"
#include "fileprep/import/OpenCommand.h"
#include "fileprep/import/ReaderWindow.h"
#include "fileprep/import/RecordingFormat.h"
#include "platform/sys/FileAccess.h"
#include "platform/sys/PathText.h"
#include "platform/sys/Sys.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"
#include "shared/TextPadding.h"

namespace pramo {

using platform::ui::fromAnsi;

namespace {
// A static inside a function is built on first use, so a registration finds the map ready however
// early it runs.
std::map<int, TFormatHandler>& handlers() {
    static std::map<int, TFormatHandler> h;
    return h;
}

std::map<int, TWindowCheck>& windowChecks() {
    static std::map<int, TWindowCheck> c;
    return c;
}

std::map<int, TChoicesBeforeWindow>& choicesBeforeWindow() {
    static std::map<int, TChoicesBeforeWindow> c;
    return c;
}

std::string baseName(const std::string& path) {
    const auto p = path.find_last_of("/\\");
    return p == std::string::npos ? path : path.substr(p + 1);
}
} // namespace

// Registering a code again replaces everything it had: a check or choice that is not passed this
// time is erased, so none is left over from the earlier registration.
void RegisterFormatHandler(int code, TFormatHandler handler, TWindowCheck windowCheck, TChoicesBeforeWindow choices) {
    handlers()[code] = std::move(handler);
    if (windowCheck) windowChecks()[code] = std::move(windowCheck);
    else windowChecks().erase(code);
    if (choices) choicesBeforeWindow()[code] = std::move(choices);
    else choicesBeforeWindow().erase(code);
}

// The pointer leads into the map itself and stays valid as other codes are added; registering the
// same code again changes the handler it points to.
const TFormatHandler* FindFormatHandler(int code) {
    const auto it = handlers().find(code);
    return it == handlers().end() ? nullptr : &it->second;
}

// Empty means no objection, either because the check found none or because the format has no
// check.
std::string WindowCheckRefusal(int code, const std::string& path) {
    const auto it = windowChecks().find(code);
    return it == windowChecks().end() ? std::string() : it->second(path);
}

// The window's check runs only on a file whose header was accepted.
bool FileGetsReaderWindow(int code, const std::string& path, const std::string& folder) {
    return CheckRecordingFile(code, path, folder).accepted() && WindowCheckRefusal(code, path).empty();
}

bool HasChoicesBeforeWindow(int code) { return choicesBeforeWindow().count(code) != 0; }

// A format without such choices gives true, so the caller can go on without asking first whether
// there are any.
bool ChooseBeforeWindow(int code, TMainForm& main, const std::string& path, const std::string& folder) {
    const auto it = choicesBeforeWindow().find(code);
    return it == choicesBeforeWindow().end() || it->second(main, path, folder);
}

// Shows the reason itself, so a caller that gets true has only to return.
bool RefusedByWindowCheck(int code) {
    const std::string why = WindowCheckRefusal(code, SourceFileName);
    if (why.empty()) return false;
    platform::ui::beep(platform::ui::BeepKind::Warning);
    platform::ui::error(why);
    return true;
}

// Keeps a reference, so the window must outlive the registered check.
TWindowCheck WindowParseCheck(TReaderWindow& window) {
    return [&window](const std::string& path) { return window.checkFile(path); };
}

namespace {
struct TFileStamp {
    bool ok = false;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time;
};
TFileStamp stampOf(const std::string& path) {
    // Each call has its own error code, since a successful second call would clear the error of
    // the first.
    std::error_code sizeError, timeError;
    TFileStamp s;
    s.size = std::filesystem::file_size(path, sizeError);
    s.time = std::filesystem::last_write_time(path, timeError);
    s.ok = !sizeError && !timeError;
    return s;
}
} // namespace

// The answer holds only for the same path with the size and time it had when kept. A file that
// cannot be stamped now gives null, which makes the caller check again.
const std::string* TFileCheckMemo::find(const std::string& path) const {
    if (!known_ || path != path_) return nullptr;
    const TFileStamp now = stampOf(path);
    return now.ok && now.size == size_ && now.time == time_ ? &answer_ : nullptr;
}

void TFileCheckMemo::keep(const std::string& path, const std::string& answer) {
    const TFileStamp now = stampOf(path);
    // An answer whose file could not be stamped is marked unknown, so find() will not return it.
    known_ = now.ok;
    path_ = path;
    answer_ = answer;
    size_ = now.size;
    time_ = now.time;
}

void NotYetOpenable(int code) { platform::ui::info(NotYetOpenableText(code)); }

// Looks at the name without its last extension, and case matters: "ECGNOTE.txt" matches,
// "ecgnote.txt" does not.
bool IsNotePlaceholder(const std::string& path) {
    const std::string name = baseName(path);
    const auto dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    return stem.size() >= 4 && stem.compare(stem.size() - 4, 4, "NOTE") == 0;
}

THeaderCheck CheckSourceFile(int code) { return CheckRecordingFile(code, SourceFileName, SourceDir); }

// The context carries the path and folder besides the open file, for checks that need more than
// the bytes.
THeaderCheck CheckRecordingFile(int code, const std::string& path, const std::string& folder) {
    FileSource src(path);
    TCheckContext ctx;
    ctx.fileName = path;
    ctx.folder = folder;
    if (src.ok()) return CheckRecordingHeader(code, src, ctx);
    // A file that cannot be read (no permission, gone since it was chosen) says why, not that it is
    // of another format.
    THeaderCheck check;
    check.verdict = TCheckVerdict::CannotOpen;
    check.info = platform::sys::cannotOpenText(path, src.error());
    return check;
}

void RefuseSourceFile(TMainForm& main, int code, const THeaderCheck& check) {
    const TFormatInfo* f = FormatInfo(code);
    switch (check.verdict) {
    case TCheckVerdict::Refused:
        // The check's own phrase goes first; the format's general one fills in when it is empty. f
        // may be null for an unknown code, hence the test before each use.
        main.ExMessage(IsNotePlaceholder(SourceFileName), check.phrase.empty() && f ? f->phrase : check.phrase,
                       check.note, f ? f->examples[0] : "", f ? f->examples[1] : "", f ? f->examples[2] : "",
                       f ? f->examples[3] : "", "");
        break;
    case TCheckVerdict::TooShort:
        platform::ui::beep(platform::ui::BeepKind::Warning);
        platform::ui::info(check.info);
        break;
    case TCheckVerdict::OtherExtension:
        platform::ui::beep(platform::ui::BeepKind::Warning);
        platform::ui::info(OtherExtensionText(code, SourceFileName));
        break;
    case TCheckVerdict::CannotOpen: platform::ui::error(check.info); break;
    case TCheckVerdict::Accepted: break;
    }
}

void LoadMarkerFile(const std::string& path) {
    // Set in both cases, so a recording without a marker file does not keep the flag of the one
    // before.
    MarkersPresent = FileReadable(path);
    if (!MarkersPresent) return;
    const auto bytes = platform::sys::readWholeFile(path);
    SetProgramMarkers(ParseMarkerFile(bytes ? *bytes : std::string()));
}

// The old file goes first, so an empty text means that no marker file is left. ENOENT is no error,
// as there was simply nothing to remove.
bool ReplaceMarkerFile(const std::string& text) {
    const std::string path = WorkFile(kMarkerFile);
    if (std::remove(path.c_str()) != 0 && errno != ENOENT) platform::ui::error("File I/O error.");
    if (text.empty()) return true;
    // A reader's marker text may hold bytes no text holds (a NUL in its field); the marker list drops
    // them anyway, and a marker file that holds them is no text (a Repository entry refuses it).
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (shared::IsTextByte(static_cast<unsigned char>(c), false)) clean.push_back(c);
    // The writer returns an error number, 0 for success.
    if (int err = platform::sys::writeFileAtomically(path, clean)) {
        platform::ui::error("The marker file could not be written: " + platform::sys::errorText(err));
        return false;
    }
    return true;
}

// 500 Hz is the unit rate. At 250 Hz RateFactor is 0.5 and SamplesPerMs 0.25, that is, one sample
// every 4 ms.
void SetRateFactor(double rate) {
    RateFactor = rate / 500.0;
    SamplesPerMs = RateFactor * 0.5;
}

namespace {
// Compares device and inode, so two spellings of one file count as the same. A link in `a` is not
// followed while one in `b` is; a file that is missing gives false.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    return ::lstat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}
} // namespace

void DeletePendingSource(const std::vector<std::string>& written) {
    // All three values are read before the clearing, which happens on every path: a source is
    // considered once, and a later call does not ask about it again.
    const std::string path = PendingSourcePath();
    const int choice = PendingSourceChoice();
    const bool recordName = PendingSourceAsksRecordName();
    ClearPendingSourceDeletion();
    // The choices are the button ids of the window: 0 deletes without asking, 1 keeps the file, 2
    // asks.
    if (path.empty() || choice == 1 || FromRepository) return;
    // Saved onto the source itself: what is there now is the new RRI file.
    for (const std::string& w : written)
        if (sameFile(path, w)) return;
    if (choice == 2 && platform::ui::confirm(DeleteSourceQuestion(path, recordName)) != platform::ui::Yes) return;
    if (const std::string why = DeleteSourceFile(path); !why.empty()) platform::ui::error(why);
}

// The common course for formats described by a TFrameSetup. Options and window must be set, as
// both are used without a test; the callbacks `accepted` and `rate` may be empty.
void RunFormatFrame(TMainForm& main, const TFrameSetup& setup) {
    TFormatOptions& o = *setup.options;
    TReaderWindow& w = *setup.window;
    // Whatever the open ends in, the next one reads the file anew.
    struct Forget {
        TReaderWindow& w;
        ~Forget() { w.forgetCheck(); }
    } forget{w};
    const THeaderCheck check = CheckSourceFile(setup.code);
    if (!check.accepted()) return RefuseSourceFile(main, setup.code, check);
    if (RefusedByWindowCheck(setup.code)) return;
    // Taken before setup.accepted and the window can change the options, so that Back has the
    // earlier values to return to.
    TValuesAtOpen atOpen(o);
    if (setup.accepted) setup.accepted(check);
    SampleFileName = WorkFile(kSampleFile);
    w.setWindowTitle(platform::ui::fromShown(std::string(FormatInfo(setup.code)->captionPrefix) +
                              (setup.captionNamesFile ? platform::sys::pathInText(baseName(SourceFileName)) : std::string())));
    // Channel and polarity are exchanged with the window only where the setup says it has them;
    // otherwise the stored options stay as they are.
    if (setup.channelText) w.setChannel(o.EcgChannel);
    w.FnpNumericEdit1->setValue(o.EcgGain);
    w.setDeleteChoice(o.DeleteSource);
    if (setup.invertBox) w.invbox->setChecked(o.Invert);
    w.filtbox->setChecked(o.Filter);
    if (platform::ui::execDialog(w) != QDialog::Accepted) {
        atOpen.restore();
        return;
    }
    AcceptNewRecording(main);
    // Loaded only after Continue, so Back leaves the program's markers alone.
    if (!setup.markerFile.empty()) LoadMarkerFile(WorkFile(setup.markerFile));
    o.DeleteSource = w.deleteChoice();
    if (setup.channelText) o.EcgChannel = w.channel();
    if (setup.invertBox) o.Invert = w.invbox->isChecked();
    o.Filter = w.filtbox->isChecked();
    EcgFilterActive = o.Filter;
    ZeroLineOffset = o.ZeroAdjust;
    EcgScaleReversed = w.outcome().scaleReversed;
    AdviceControls = w.controlWords();
    // Every window that shows the box converts with it, whoever set it.
    EcgInverted = !AdviceControls.invert.empty() && o.Invert;
    // A format can supply its own rate; without one, the rate of the conversion counts.
    SetRateFactor(setup.rate ? setup.rate() : w.outcome().rate);
    WriteFormatOptions(main.Ini(), setup.code, o);
    // The file the samples came from (an MIT record's signal file, not its header).
    SetPendingSourceDeletion(w.dataPath(), o.DeleteSource, setup.deleteAsksRecordName);
    SampleFileName = WorkFile(kSampleFile);
    ConversionMode = 7;
    main.RRDClick();
}

} // namespace pramo
