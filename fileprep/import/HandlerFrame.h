#pragma once
// The format handlers of the open command. A handler checks the chosen file against its format,
// shows the format's reader window and, after Continue, stores the format's options and starts the
// beat detection (AcceptNewRecording); after a refusal or Back the open command shows the open dialog
// again.
//
// Adding a reader: write its logic behind TRecordingReader (ReaderCore.h), its window on
// TReaderWindow (ReaderWindow.h), and register its handler in RegisterRecordingReaders
// (OpenCommand.cpp) with RegisterFormatHandler(code, ...). Most readers only fill a TFrameSetup and
// call RunFormatFrame; a format registered with nothing says it cannot be opened yet. A handler that
// checks more than the header before its window registers that check with it and runs it through
// WindowCheckRefusal: the open command asks the same before its question about the beats on screen.
// A handler whose window needs the user's choices first registers them too (TChoicesBeforeWindow):
// the open command runs them before that question, and the handler takes what they chose.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "fileprep/core/Main.h"
#include "fileprep/core/Variable.h"
#include "fileprep/import/HeaderChecks.h"

namespace pramo {

class TMainForm;
class TReaderWindow;

using TFormatHandler = std::function<void(TMainForm&)>;
// A format's check of a file before its reader window, beyond the header check: "" when the window
// opens, otherwise why not (the handler says it; the open command only asks).
using TWindowCheck = std::function<std::string(const std::string& path)>;
// A format whose reader window needs the user's choices about the file first (the text format's
// header lines and column) asks for them, and checks the file with them, before the open command's
// question about the beats on screen: true when the file goes on to the reader window with those
// choices, false when the user went back from them. Nothing of the recording on screen is touched.
using TChoicesBeforeWindow = std::function<bool(TMainForm&, const std::string& path, const std::string& folder)>;
void RegisterFormatHandler(int code, TFormatHandler handler, TWindowCheck windowCheck = {},
                           TChoicesBeforeWindow choices = {});
// The registered handler of a code, or nothing.
const TFormatHandler* FindFormatHandler(int code);
// The registered window check of a code on a file: "" when there is none or the file passes.
std::string WindowCheckRefusal(int code, const std::string& path);
// Whether the handler of a code takes a file as far as its reader window: the header check and the
// window check, the ones the handler runs.
bool FileGetsReaderWindow(int code, const std::string& path, const std::string& folder);
// Whether a code's reader window needs choices first; runs them (true where there are none).
bool HasChoicesBeforeWindow(int code);
bool ChooseBeforeWindow(int code, TMainForm& main, const std::string& path, const std::string& folder);

// Refuses SourceFileName by the window check of `code`, with the alert sound and the check's text; true
// when it was refused.
bool RefusedByWindowCheck(int code);
// The window check of a format whose reader window reads what it shows when it opens (its header and
// the lines of its preview): the window's own read, run before the window (TReaderWindow::checkFile),
// so that a file the window would refuse gets no empty window and no question before it.
TWindowCheck WindowParseCheck(TReaderWindow& window);

// What the check of a file before its reader window answered, kept while the file stays as it was (its
// size and last-write time): the open command's check, the handler's and the window's own read share
// one read of the file.
class TFileCheckMemo {
public:
    // The answer kept for `path`; nullptr when there is none or the file has changed since.
    const std::string* find(const std::string& path) const;
    void keep(const std::string& path, const std::string& answer);
    void forget() { known_ = false; }

private:
    bool known_ = false;
    std::string path_, answer_;
    std::uintmax_t size_ = 0;
    std::filesystem::file_time_type time_;
};

// What the handler of an unregistered format does: says so and lets the user choose again.
void NotYetOpenable(int code);

// True when the file name up to its last "." ends in "NOTE": a stand-in for an example not shipped.
bool IsNotePlaceholder(const std::string& path);

// The header check of SourceFileName for a format (a file that cannot be opened is refused).
THeaderCheck CheckSourceFile(int code);
// The same check of any file; folder: where it lies.
THeaderCheck CheckRecordingFile(int code, const std::string& path, const std::string& folder);
// Acts on a failed check: the wrong-format notice (Refused), the information box with the alert
// sound (TooShort) or, with the alert sound, the box naming the file and the extensions its entry
// takes (OtherExtension).
void RefuseSourceFile(TMainForm& main, int code, const THeaderCheck& check);

// Reads a marker file into the program's markers; MarkersPresent tells whether it was there.
void LoadMarkerFile(const std::string& path);
// Puts a recording's marker lines into the marker file of the work folder: an older file goes first
// ("File I/O error." when it cannot), a new one is written whole only when there are lines. False
// (after saying why) when it could not be written.
bool ReplaceMarkerFile(const std::string& text);

// Sets RateFactor and SamplesPerMs from a rate in Hz.
void SetRateFactor(double rate);

// The delete-source choice (SetPendingSourceDeletion, Main.h) is carried out only after the RRI
// file and its markers were written whole, and only on that one regular file.
// Carries out the pending choice (after the RRI file was saved); clears it. A source that is one of
// the files just written (same device and inode, whatever the name) is not deleted.
void DeletePendingSource(const std::vector<std::string>& written = {});

// Values a reader window may change (its format's options, the separator's switches), as they stood
// when it opened. Back puts them back: what the window changed is undone and nothing else is touched,
// so a preference set since the configuration file was last written stays as the user chose it.
template <class... T>
class TValuesAtOpen {
public:
    explicit TValuesAtOpen(T&... values) : where_(values...), kept_(values...) {}
    void restore() { where_ = kept_; }

private:
    std::tuple<T&...> where_;
    std::tuple<T...> kept_;
};

// One format of the common frame: its window, its options and what the handler sets and takes back.
struct TFrameSetup {
    int code = 0;
    TFormatOptions* options = nullptr;
    TReaderWindow* window = nullptr;
    bool channelText = true; // the window's channel label shows EcgChannel
    bool invertBox = false;  // the handler sets the invert box
    // Rate of the converted channel (Hz), read after Continue.
    std::function<double()> rate;
    // Work-file name of the recording's markers ("" for none).
    std::string markerFile;
    // Told what the accepted check found, before the window is shown.
    std::function<void(const THeaderCheck&)> accepted;
    // The delete question names the recording without its extension.
    bool deleteAsksRecordName = false;
    // The caption names the file after its prefix; a window that parses behind a wait panel shows
    // the prefix alone until the record is read.
    bool captionNamesFile = true;
};

// The common frame: check, caption, controls from the options, the window; Back puts the options back
// as they were when the window opened; Continue takes them back, stores them and starts the detection.
void RunFormatFrame(TMainForm& main, const TFrameSetup& setup);

} // namespace pramo
