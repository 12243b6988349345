#pragma once
// The files that lie beside an RRI file under its name and belong to the record in it: its event
// markers (.ema) and its patient record (.rec), found as the analysis program's reader finds them
// (the extension in any case). A writer of a record leaves beside it the record's own side files and
// nothing of another record: it writes them or removes what lies there, after one question that
// names every file of that name it replaces or removes.
#include <functional>
#include <string>
#include <vector>

namespace shared {

// The path with the file name's extension replaced by ext ("ema", "rec"), or ext added when the
// name has none.
std::string SideFileName(const std::string& rriPath, const std::string& ext);
// The readable files beside rriPath named as SideFileName but for the case of its letters, save those
// named exactly as another RRI file there (that record's): the one named exactly so first, then the
// others of its name in another case, then the rest in name order. Through a link, those beside the
// file it points to follow. The reader takes the first.
std::vector<std::string> SideFilesOf(const std::string& rriPath, const std::string& ext);

enum class TSideAction {
    Keep,   // the file beside the target is the record's own: it stays as it is
    Write,  // the record's own goes there
    Remove, // the record has none: whatever lies there goes
};

struct TSideFile {
    std::string Ext;  // "ema", "rec"
    std::string What; // "event markers", "patient record"
    TSideAction Action = TSideAction::Remove;
    std::string CopyFrom; // Write: the file whose bytes it takes, or else
    std::string Bytes;    // these bytes
    // Why, as the question gives it: Write, after "replaced by this record's" ("" adds nothing);
    // Remove, after "removed, as " ("" says "this record has none").
    std::string Reason;
};

// A record's event markers and patient record, none of its own until the writer gives them.
TSideFile MarkerSideFile();
TSideFile PatientSideFile();

struct TRecordSavePlan {
    // Files of the target's name that the save replaces or removes, the RRI file first.
    std::vector<std::string> Touched;
    // The one question asked before any of them changes; "" when there is none.
    std::string Question;
    // "" or why the save cannot go ahead: the name is that of a side file (any letter case); a file
    // it replaces or removes is read-only or a folder; a folder where it makes, replaces or removes a
    // file lets it not. The save is refused with it, before the question and before anything is
    // written. With nothing of that name there (no question), only the name is checked: the writer's
    // first file then says what fails.
    std::string Refusal;
};
// A file no save may write, replace or remove, and what it is ("the recording on screen").
struct TKeptFile {
    std::string Path;
    std::string What;
};

// What the saving program knows beyond the names of the files.
struct TSaveGuard {
    // Files it works from: a save that would change one, under any name that reaches it (a link, a
    // hard link, another letter case the file system takes for it), is refused naming it.
    std::vector<TKeptFile> Kept;
    // "" or what an existing file is, as the question says it ("an EDF recording").
    std::function<std::string(const std::string& path)> KindOf;
};

// What saving the record as rriPath with these side files replaces or removes. rriNote says what an
// existing RRI file is, when it is more than a file. An existing file not named as an RRI file is
// called what the guard says it is, never an RRI file. Through a link the RRI file it points to is
// written and its side files go beside it; a side file that is a link is replaced as a link.
TRecordSavePlan PlanRecordSave(const std::string& rriPath, const std::vector<TSideFile>& sides,
                               const std::string& rriNote = {}, const TSaveGuard& guard = {});

struct TFileSavePlan {
    std::string Question; // "" when nothing of that name is there
    std::string Refusal;  // as TRecordSavePlan's
};
// What saving a file that holds no record (the ECG as text; `what` "ECG") as path replaces: the
// name of a side file, a file the guard keeps and a file or folder that cannot be replaced refuse it
// before the question; the question says what an existing file is when it is more than a file, and
// where a link of that name points.
TFileSavePlan PlanFileSave(const std::string& path, const std::string& what, const TSaveGuard& guard);

struct TSideFilesResult {
    std::vector<std::string> Written;
    // "" or, for each side file that could not be written or removed, which and why, and what the
    // saved record lacks; the files written stay.
    std::string Problem;
};
// Writes or removes the side files of the record just written as rriPath; the other files of each
// side file's name go, so that the reader finds the record's own or none.
TSideFilesResult SaveSideFiles(const std::string& rriPath, const std::vector<TSideFile>& sides);

// A file a save makes, replaces or removes ("made", "replaced", "removed").
struct TFileChange {
    std::string Path;
    std::string What; // "event markers"
    std::string Doing;
};
// "" or a line for each change that cannot be done, naming the file and why, as the refusal of
// PlanRecordSave does: a file in the folder of `beside` by its name, any other by its path.
std::string ChangeRefusals(const std::string& beside, const std::vector<TFileChange>& changes);

} // namespace shared
