#include "shared/SideFiles.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "platform/sys/AtomicFile.h"
#include "platform/sys/FileAccess.h"
#include "platform/sys/PathText.h"
#include "platform/sys/Sys.h"
#include "shared/FileTexts.h"
#include "shared/StrCon.h"

namespace shared {

namespace fs = std::filesystem;

namespace {

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

bool isLink(const std::string& path) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(path, ec));
}

// The file written when rriPath is written: a link's target.
std::string writtenRri(const std::string& rriPath) {
    std::string real;
    return platform::sys::resolveLinks(rriPath, real) == 0 ? real : rriPath;
}

// The name stem of a file named like "stem.ext".
std::string stemOf(const std::string& name, const std::string& ext) { return name.substr(0, name.size() - ext.size() - 1); }

struct TLike {
    std::vector<std::string> Owned; // paths, the reader's order
    std::string Target;             // where the record's own goes
};

// The entries beside rriPath named as its side file `ext` but for case that belong to its record.
// One named exactly as another RRI file there (its letters, the extension in any case) belongs to
// that record. Owned lists the readable ones, the record's exact name first; Target is the first
// entry of the record's exact name that is not a folder (its extension's case stays), else the
// exact name.
TLike likeNamed(const std::string& rriPath, const std::string& ext) {
    TLike out;
    const std::string want = SideFileName(rriPath, ext);
    if (want.empty()) return out;
    const std::string name = nameOf(want), folder = folderOf(want), stem = stemOf(name, ext);
    const std::string prefix = want.substr(0, want.size() - name.size());
    std::vector<std::string> like, otherRecords;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        if (EqualsNoCase(n, name)) like.push_back(n);
        const size_t dot = n.rfind('.');
        if (dot != std::string::npos && EqualsNoCase(std::string_view(n).substr(dot + 1), "rri") && n.substr(0, dot) != stem &&
            FileReadable(it->path().string()))
            otherRecords.push_back(n.substr(0, dot));
    }
    std::sort(like.begin(), like.end());
    std::vector<std::string> exact, rest;
    for (const std::string& n : like) {
        const std::string s = stemOf(n, ext);
        if (s == stem)
            exact.insert(n == name ? exact.begin() : exact.end(), n);
        else if (std::find(otherRecords.begin(), otherRecords.end(), s) == otherRecords.end()) rest.push_back(n);
    }
    for (const std::string& n : exact) {
        std::error_code e;
        if (out.Target.empty() && !fs::is_directory(fs::symlink_status(prefix + n, e))) out.Target = prefix + n;
    }
    if (out.Target.empty()) out.Target = want;
    exact.insert(exact.end(), rest.begin(), rest.end());
    for (const std::string& n : exact)
        if (FileReadable(prefix + n)) out.Owned.push_back(prefix + n);
    return out;
}

// One side file of a save: where the record's own goes and what else of its name goes.
struct TSidePlan {
    std::string Target; // Write only
    std::vector<std::string> Remove;
};

// The side files follow the RRI file written: through a link, those beside the file it points to;
// those of the link's name go too, as its reader takes them first.
TSidePlan planSide(const std::string& rriPath, const TSideFile& s) {
    TSidePlan p;
    if (s.Action == TSideAction::Write) p.Target = likeNamed(writtenRri(rriPath), s.Ext).Target;
    for (const std::string& f : SideFilesOf(rriPath, s.Ext))
        if (p.Target.empty() || (f != p.Target && !sameFile(f, p.Target))) p.Remove.push_back(f);
    return p;
}

// A name as the question shows it: beside the RRI file by its name, elsewhere by its path.
std::string shown(const std::string& path, const std::string& rriPath) {
    return platform::sys::pathInText(folderOf(path) == folderOf(rriPath) ? nameOf(path) : path);
}

// What goes with a link that is replaced or removed: only the link.
std::string linkNote(const std::string& path) {
    if (!isLink(path)) return {};
    std::error_code ec;
    const std::string to = platform::sys::pathInText(fs::read_symlink(path, ec).string());
    return fs::exists(path, ec) ? "; it is a link, and " + to + ", where it points, stays as it is"
                                : "; it is a link to " + to + ", where nothing is made";
}

std::string line(const std::string& path, const std::string& rriPath, const std::string& what, const std::string& fate) {
    return shown(path, rriPath) + " (" + what + "): " + fate + linkNote(path) + "\n";
}

// 0 or why no file can be made or removed in the folder.
int folderError(const std::string& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno; }

} // namespace

std::string SideFileName(const std::string& rriPath, const std::string& ext) {
    if (rriPath.empty()) return {};
    // Only the file name's extension changes: "/data/7" must not become "/datrec".
    const size_t slash = rriPath.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = rriPath.rfind('.');
    return (dot != std::string::npos && dot >= nameStart ? rriPath.substr(0, dot) : rriPath) + "." + ext;
}

std::vector<std::string> SideFilesOf(const std::string& rriPath, const std::string& ext) {
    std::vector<std::string> found = likeNamed(rriPath, ext).Owned;
    const std::string real = writtenRri(rriPath);
    if (real != rriPath)
        for (const std::string& f : likeNamed(real, ext).Owned)
            if (std::none_of(found.begin(), found.end(), [&f](const std::string& g) { return sameFile(f, g); }))
                found.push_back(f);
    return found;
}

TSideFile MarkerSideFile() {
    TSideFile f;
    f.Ext = "ema";
    f.What = "event markers";
    return f;
}

TSideFile PatientSideFile() {
    TSideFile f;
    f.Ext = "rec";
    f.What = "patient record";
    return f;
}

TRecordSavePlan PlanRecordSave(const std::string& rriPath, const std::vector<TSideFile>& sides,
                               const std::string& rriNote) {
    TRecordSavePlan plan;
    std::string lines, refusal;
    std::error_code ec;
    const std::string real = writtenRri(rriPath);
    const bool link = real != rriPath;
    const std::string fate = rriNote.empty() ? "replaced" : "replaced (it is " + rriNote + ")";
    if (link) {
        // Written through: the file it points to is the record that is replaced.
        plan.Touched.push_back(rriPath);
        lines += shown(rriPath, rriPath) + " (RR intervals): a link to " + shown(real, rriPath) + ", which is " +
                 (fs::exists(real, ec) ? fate : "made") + "\n";
    } else if (fs::exists(rriPath, ec)) {
        plan.Touched.push_back(rriPath);
        lines += line(rriPath, rriPath, "RR intervals", fate);
    }
    auto cannot = [&](const std::string& path, const std::string& what, const std::string& doing, int err) {
        refusal += shown(path, rriPath) + " (" + what + ") cannot be " + doing + ": " + platform::sys::errorText(err) + ".\n";
    };
    for (const TSideFile& s : sides) {
        if (s.Action == TSideAction::Keep) continue;
        const TSidePlan p = planSide(rriPath, s);
        std::error_code e;
        if (!p.Target.empty() && fs::exists(fs::symlink_status(p.Target, e))) {
            plan.Touched.push_back(p.Target);
            lines += line(p.Target, rriPath, s.What, "replaced by this record's" + s.Reason);
            if (const int err = platform::sys::replaceError(p.Target)) cannot(p.Target, s.What, "replaced", err);
        }
        for (const std::string& f : p.Remove) {
            plan.Touched.push_back(f);
            lines += line(f, rriPath, s.What,
                          p.Target.empty() ? "removed, as " + (s.Reason.empty() ? "this record has none" : s.Reason)
                                           : "removed, as this record's go into " + shown(p.Target, rriPath));
            // Beside the RRI file written its own write finds a folder that cannot be changed.
            if (folderOf(f) != folderOf(real))
                if (const int err = folderError(folderOf(f))) cannot(f, s.What, "removed", err);
        }
    }
    if (!refusal.empty()) {
        plan.Refusal = "The record cannot be saved as\n" + platform::sys::pathInText(rriPath) + "\n" + refusal +
                       "\nNothing was saved.";
        return plan;
    }
    if (plan.Touched.empty()) return plan;
    if (plan.Touched.size() == 1 && plan.Touched.front() == rriPath && !link) {
        plan.Question = "RRI file " + platform::sys::pathInText(rriPath) + " already exists!" +
                        (rriNote.empty() ? std::string() : "\nIt is " + rriNote + ".") +
                        "\n\nDo you want to replace it?";
        return plan;
    }
    // The path on a line of its own: a long folder would otherwise break the sentence around it.
    plan.Question = "Saving the record as\n" + platform::sys::pathInText(rriPath) + "\nchanges these files of that name:\n\n" +
                    lines + "\nDo you want to replace them?";
    return plan;
}

TSideFilesResult SaveSideFiles(const std::string& rriPath, const std::vector<TSideFile>& sides) {
    TSideFilesResult r;
    auto problem = [&r](const std::string& text) { r.Problem += (r.Problem.empty() ? "" : "\n\n") + text; };
    const std::string saved = platform::sys::pathInText(nameOf(rriPath));
    for (const TSideFile& s : sides) {
        if (s.Action == TSideAction::Keep) continue;
        const TSidePlan p = planSide(rriPath, s);
        bool written = false;
        if (!p.Target.empty()) {
            // A link of that name is replaced, not the file it points to.
            const int err = s.CopyFrom.empty() ? platform::sys::writeFileAtomically(p.Target, s.Bytes, false)
                                               : platform::sys::copyFileReason(s.CopyFrom, p.Target, false);
            if (err) {
                const bool stays = FileReadable(p.Target);
                problem("The " + s.What + " of " + saved + " could not be written to " + platform::sys::pathInText(p.Target) +
                        ": " + platform::sys::errorText(err) + ".\nThe saved record lacks its " + s.What +
                        (stays ? "; the file of that name beside it is not this record's." : "."));
            } else {
                r.Written.push_back(p.Target);
                written = true;
            }
        }
        // The rest of that name goes: the reader could take it for this record's.
        for (const std::string& f : p.Remove) {
            std::error_code ec;
            if (!fs::remove(f, ec) && ec)
                problem("The old " + s.What + " " + platform::sys::pathInText(f) + " could not be removed: " +
                        platform::sys::errorText(ec.value()) + ".\nIt is not the " + s.What + " of " + saved + ", which has " +
                        (written ? "its own in " + platform::sys::pathInText(nameOf(p.Target)) + "." : "none."));
        }
    }
    return r;
}

} // namespace shared
