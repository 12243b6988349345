#include "shared/SideFiles.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <system_error>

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

// The path without its file name's extension: a side file's path is this, a dot and its extension.
std::string basePath(const std::string& path) {
    // Only the file name's extension goes: "/data/7" must not become "/data".
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    return dot != std::string::npos && dot >= nameStart ? path.substr(0, dot) : path;
}

// The entries of a folder that may be files of one record: "<stem>.<ext>", the stem's letters in any
// case. One listing serves every side file of a save, and only these few are looked at further.
struct TBeside {
    std::string Prefix;             // the folder as the path gives it, with its separator
    std::string Stem;               // the path's file name without its extension
    std::vector<std::string> Names; // in name order
};

TBeside besideOf(const std::string& path) {
    TBeside b;
    const std::string base = basePath(path);
    b.Stem = nameOf(base);
    b.Prefix = base.substr(0, base.size() - b.Stem.size());
    const size_t k = b.Stem.size();
    std::error_code ec;
    for (fs::directory_iterator it(folderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
        std::string_view n = it->path().native();
        n.remove_prefix(n.rfind('/') + 1);
        if (n.size() > k && n[k] == '.' && n.find('.', k + 1) == std::string_view::npos &&
            EqualsNoCase(n.substr(0, k), b.Stem))
            b.Names.emplace_back(n);
    }
    std::sort(b.Names.begin(), b.Names.end());
    return b;
}

std::string_view stemPart(const std::string& name) {
    return std::string_view(name).substr(0, name.rfind('.'));
}
std::string_view extPart(const std::string& name) {
    return std::string_view(name).substr(name.rfind('.') + 1);
}

// The readable RRI files among the entries; other: only those whose stem differs from the path's.
std::vector<std::string> recordsBeside(const TBeside& b, bool other) {
    std::vector<std::string> out;
    for (const std::string& n : b.Names)
        if (EqualsNoCase(extPart(n), "rri") && !(other && stemPart(n) == b.Stem) &&
            FileReadable(b.Prefix + n))
            out.push_back(n);
    return out;
}

struct TLike {
    std::vector<std::string> Owned;   // paths, the reader's order
    std::vector<std::string> Folders; // paths of folders so named: nothing of the record may lie there
    std::string Target;               // where the record's own goes
};

bool isFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(path, ec));
}

// The entries named as the side file `ext` but for case that belong to the record. One named
// exactly as another RRI file there (its letters, the extension in any case) belongs to that record.
// Owned lists the readable ones, the record's exact name first; Target is the first entry of the
// record's exact name that is not a folder (its extension's case stays), else the exact name.
TLike likeNamed(const TBeside& b, const std::string& ext) {
    TLike out;
    const std::string name = b.Stem + "." + ext;
    std::vector<std::string> others;
    for (const std::string& r : recordsBeside(b, true))
        others.emplace_back(stemPart(r));
    std::vector<std::string> exact, rest;
    for (const std::string& n : b.Names) {
        if (!EqualsNoCase(n, name)) continue;
        if (stemPart(n) == b.Stem)
            exact.insert(n == name ? exact.begin() : exact.end(), n);
        else if (std::find(others.begin(), others.end(), stemPart(n)) == others.end())
            rest.push_back(n);
    }
    for (const std::string& n : exact)
        if (out.Target.empty() && !isFolder(b.Prefix + n)) out.Target = b.Prefix + n;
    if (out.Target.empty()) out.Target = b.Prefix + name;
    exact.insert(exact.end(), rest.begin(), rest.end());
    for (const std::string& n : exact) {
        if (FileReadable(b.Prefix + n)) out.Owned.push_back(b.Prefix + n);
        else if (isFolder(b.Prefix + n)) out.Folders.push_back(b.Prefix + n);
    }
    return out;
}

// What lies beside the path a save names and beside the file it writes (a link's target).
struct TListings {
    std::string Real; // the RRI file written
    TBeside Named, Written;
    bool Link = false;
};

TListings listingsOf(const std::string& rriPath) {
    TListings l;
    l.Real = writtenRri(rriPath);
    l.Named = besideOf(rriPath);
    l.Link = l.Real != rriPath;
    if (l.Link) l.Written = besideOf(l.Real);
    return l;
}

// Through a link, those beside the file it points to follow.
std::vector<std::string> sideFilesOf(const TListings& l, const std::string& ext) {
    std::vector<std::string> found = likeNamed(l.Named, ext).Owned;
    if (l.Link)
        for (const std::string& f : likeNamed(l.Written, ext).Owned)
            if (std::none_of(found.begin(), found.end(),
                             [&f](const std::string& g) { return sameFile(f, g); }))
                found.push_back(f);
    return found;
}

// One side file of a save: where the record's own goes and what else of its name goes.
struct TSidePlan {
    std::string Target; // Write only
    std::vector<std::string> Remove;
};

// The side files follow the RRI file written: through a link, those beside the file it points to;
// those of the link's name go too, as its reader takes them first.
// A folder of that name would stay and look like the record's: it is named, and refuses the save.
TSidePlan planSide(const TListings& l, const TSideFile& s) {
    TSidePlan p;
    const TLike written = likeNamed(l.Link ? l.Written : l.Named, s.Ext);
    if (s.Action == TSideAction::Write) p.Target = written.Target;
    for (const std::string& f : sideFilesOf(l, s.Ext))
        if (p.Target.empty() || (f != p.Target && !sameFile(f, p.Target))) p.Remove.push_back(f);
    for (const std::string& f : written.Folders)
        if (f != p.Target) p.Remove.push_back(f);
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

std::string line(const std::string& path, const std::string& rriPath, const std::string& what,
                 const std::string& fate) {
    return shown(path, rriPath) + " (" + what + "): " + fate + linkNote(path) + "\n";
}

std::string refusalText(const std::string& rriPath, const std::string& why) {
    return "The record cannot be saved as\n" + platform::sys::pathInText(rriPath) + "\n" + why +
           "\nNothing was saved.";
}

// "" or why the file written is named as a side file (any letter case): a record there would be
// one file with its own markers or patient record, and read as another record's. `saved` says what
// becomes of the file saved there, after "and "; `advice` the name to choose instead.
std::string sideNameRefusal(const std::string& rriPath, const TListings& l,
                            const std::function<std::string(const TSideFile&)>& saved, const std::string& advice) {
    const std::string path = l.Link ? l.Real : rriPath;
    const TBeside& beside = l.Link ? l.Written : l.Named;
    for (const TSideFile& s : {MarkerSideFile(), PatientSideFile()}) {
        if (!EqualsNoCase(nameOf(SideFileName(path, s.Ext)), nameOf(path))) continue;
        std::string named = shown(path, rriPath);
        if (l.Link) named += ", where " + shown(rriPath, rriPath) + " points,";
        std::string owners;
        int count = 0;
        for (const std::string& r : recordsBeside(beside, false)) {
            owners += (owners.empty() ? "" : " and ") + platform::sys::pathInText(r);
            ++count;
        }
        if (!owners.empty())
            owners += count == 1 ? " beside it takes a file of that name for its " + s.What + ", and "
                                 : " beside it take a file of that name for their " + s.What + ", and ";
        // Through a link the name chosen may well be right: what is wrong is where it points.
        return named + " is the name of a record's " + s.What + ": " + owners + saved(s) + ".\n" +
               (l.Link ? "Choose a name that is no link to a record's " + s.What + "." : advice) + "\n";
    }
    return {};
}

// "" or what the guard keeps the file as. A link is not: replacing or removing it leaves the file.
std::string keptAs(const std::string& path, const TSaveGuard& guard) {
    if (isLink(path)) return {};
    for (const TKeptFile& k : guard.Kept)
        if (!k.Path.empty() && sameFile(path, k.Path)) return k.What;
    return {};
}

// "" or, for each file the save changes and cannot, which and why.
struct TRefusals {
    const std::string& rriPath;
    std::string text;
    void cannot(const std::string& path, const std::string& what, const std::string& doing, int err) {
        text += shown(path, rriPath) + " (" + what + ") cannot be " + doing + ": " +
                platform::sys::errorText(err) + ".\n";
    }
    // A folder that lets nothing be made, renamed or removed in it, or that is not there.
    void cannotInFolder(const std::string& path, const std::string& what, const std::string& doing, int err) {
        const bool missing = err == ENOENT || err == ENOTDIR;
        text += shown(path, rriPath) + " (" + what + ") cannot be " + doing +
                (missing ? ": its folder does not exist"
                         : (doing == "removed" ? " from its folder: " : " in its folder: ") +
                               platform::sys::errorText(err)) +
                ".\n";
    }
    // Replacing or removing a file asks as much of it as of its folder: a read-only file stays.
    void check(const std::string& path, const std::string& what, const std::string& doing) {
        if (const int err = platform::sys::folderChangeError(folderOf(path)))
            cannotInFolder(path, what, doing, err);
        else if (const int e = platform::sys::replaceError(path))
            cannot(path, what, doing, e);
    }
    // The same, and a file the program works from stays, whatever name reaches it.
    void check(const std::string& path, const std::string& what, const std::string& doing, const TSaveGuard& guard) {
        if (const std::string kept = keptAs(path, guard); !kept.empty())
            text += shown(path, rriPath) + " cannot be " + doing + ": it is " + kept + ".\n";
        else
            check(path, what, doing);
    }
};

bool namedRri(const std::string& path) {
    const std::string name = nameOf(path);
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && EqualsNoCase(std::string_view(name).substr(dot + 1), "rri");
}

// "" or what an existing file is, as the guard knows it.
std::string kindOf(const std::string& path, const TSaveGuard& guard) {
    return guard.KindOf ? guard.KindOf(path) : std::string();
}

} // namespace

std::string SideFileName(const std::string& rriPath, const std::string& ext) {
    return rriPath.empty() ? std::string() : basePath(rriPath) + "." + ext;
}

std::vector<std::string> SideFilesOf(const std::string& rriPath, const std::string& ext) {
    return rriPath.empty() ? std::vector<std::string>() : sideFilesOf(listingsOf(rriPath), ext);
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
                               const std::string& rriNote, const TSaveGuard& guard) {
    TRecordSavePlan plan;
    const TListings l = listingsOf(rriPath);
    const auto inOneFile = [](const TSideFile& s) {
        return "the record saved under it would have its RR intervals and its " + s.What + " in one file";
    };
    if (const std::string why = sideNameRefusal(rriPath, l, inOneFile, "Choose a name with the extension RRI.");
        !why.empty()) {
        plan.Refusal = refusalText(rriPath, why);
        return plan;
    }
    std::string lines;
    TRefusals refusals{rriPath, {}};
    std::error_code ec;
    const std::string& real = l.Real;
    const bool rriExists = fs::exists(fs::symlink_status(real, ec));
    // A file of another kind is called what it is, and is replaced by the record's RR intervals.
    const bool otherKind = rriExists && !namedRri(real);
    const std::string kind = otherKind ? kindOf(real, guard) : std::string();
    const std::string label = !otherKind ? "RR intervals" : kind.empty() ? "not an RRI file" : kind;
    const std::string fate = (rriNote.empty() ? "replaced" : "replaced (it is " + rriNote + ")") +
                             (otherKind ? " by the RR intervals" : "");
    if (l.Link) {
        // Written through: the file it points to is the record that is replaced.
        plan.Touched.push_back(rriPath);
        lines += shown(rriPath, rriPath) + " (RR intervals): a link to " + shown(real, rriPath) +
                 (otherKind ? " (" + label + ")" : "") + ", which is " + (rriExists ? fate : "made") + "\n";
    } else if (rriExists) {
        plan.Touched.push_back(rriPath);
        lines += line(rriPath, rriPath, label, fate);
    }
    // The writer makes a file beside the RRI file and renames it over it.
    refusals.check(real, "RR intervals", rriExists ? "replaced" : "made", guard);
    for (const TSideFile& s : sides) {
        if (s.Action == TSideAction::Keep) continue;
        const TSidePlan p = planSide(l, s);
        std::error_code e;
        if (!p.Target.empty() && fs::exists(fs::symlink_status(p.Target, e))) {
            plan.Touched.push_back(p.Target);
            lines += line(p.Target, rriPath, s.What, "replaced by this record's" + s.Reason);
            refusals.check(p.Target, s.What, "replaced", guard);
        }
        for (const std::string& f : p.Remove) {
            plan.Touched.push_back(f);
            lines += line(f, rriPath, s.What,
                          p.Target.empty() ? "removed, as " + (s.Reason.empty() ? "this record has none" : s.Reason)
                                           : "removed, as this record's go into " + shown(p.Target, rriPath));
            refusals.check(f, s.What, "removed", guard);
        }
    }
    // With nothing of that name there, nothing is asked, and the writer's first file says what fails.
    if (plan.Touched.empty()) return plan;
    if (!refusals.text.empty()) {
        plan.Refusal = refusalText(rriPath, refusals.text);
        return plan;
    }
    if (plan.Touched.size() == 1 && plan.Touched.front() == rriPath && !l.Link) {
        plan.Question = (otherKind ? "The file " : "RRI file ") + platform::sys::pathInText(rriPath) +
                        " already exists!" + (kind.empty() ? std::string() : "\nIt is " + kind + ", not an RRI file.") +
                        (rriNote.empty() ? std::string() : "\nIt is " + rriNote + ".") +
                        "\n\nDo you want to replace it?";
        return plan;
    }
    // The path on a line of its own: a long folder would otherwise break the sentence around it.
    plan.Question = "Saving the record as\n" + platform::sys::pathInText(rriPath) +
                    "\nchanges these files of that name:\n\n" + lines + "\nDo you want to replace them?";
    return plan;
}

TFileSavePlan PlanFileSave(const std::string& path, const std::string& what, const TSaveGuard& guard) {
    TFileSavePlan plan;
    const TListings l = listingsOf(path);
    const auto refusal = [&](const std::string& why) {
        return "The " + what + " cannot be saved as\n" + platform::sys::pathInText(path) + "\n" + why +
               "\nNothing was saved.";
    };
    const auto readAsSide = [&what](const TSideFile& s) {
        return "the " + what + " saved under it would be read as a record's " + s.What;
    };
    if (const std::string why = sideNameRefusal(path, l, readAsSide, "Choose another name."); !why.empty()) {
        plan.Refusal = refusal(why);
        return plan;
    }
    std::error_code ec;
    const bool exists = fs::exists(fs::symlink_status(l.Real, ec));
    // With nothing of that name there, nothing is asked, and the writer says what fails.
    if (!fs::exists(fs::symlink_status(path, ec))) return plan;
    TRefusals refusals{path, {}};
    refusals.check(l.Real, what, exists ? "replaced" : "made", guard);
    if (!refusals.text.empty()) {
        plan.Refusal = refusal(refusals.text);
        return plan;
    }
    // The file dialog's own question, and what it does not see: where a link points, what a file is.
    plan.Question = platform::sys::pathInText(nameOf(path)) + " already exists.\n";
    if (l.Link)
        plan.Question += "It is a link to " + platform::sys::pathInText(l.Real) + ", which is " +
                         (exists ? "replaced" : "made") + ".\n";
    const std::string kind = !exists ? std::string() : namedRri(l.Real) ? "an RRI file" : kindOf(l.Real, guard);
    if (!kind.empty()) plan.Question += "It is " + kind + ".\n";
    plan.Question += "Do you want to replace it?";
    return plan;
}

TSideFilesResult SaveSideFiles(const std::string& rriPath, const std::vector<TSideFile>& sides) {
    TSideFilesResult r;
    auto problem = [&r](const std::string& text) { r.Problem += (r.Problem.empty() ? "" : "\n\n") + text; };
    const std::string saved = platform::sys::pathInText(nameOf(rriPath));
    const TListings l = listingsOf(rriPath);
    for (const TSideFile& s : sides) {
        if (s.Action == TSideAction::Keep) continue;
        const TSidePlan p = planSide(l, s);
        bool written = false;
        if (!p.Target.empty()) {
            // A link of that name is replaced, not the file it points to.
            const int err = s.CopyFrom.empty() ? platform::sys::writeFileAtomically(p.Target, s.Bytes, false)
                                               : platform::sys::copyFileReason(s.CopyFrom, p.Target, false);
            if (err) {
                const bool stays = FileReadable(p.Target);
                problem("The " + s.What + " of " + saved + " could not be written to " +
                        platform::sys::pathInText(p.Target) + ": " + platform::sys::errorText(err) +
                        ".\nThe saved record lacks its " + s.What +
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
                problem(
                    "The old " + s.What + " " + platform::sys::pathInText(f) +
                    " could not be removed: " + platform::sys::errorText(ec.value()) + ".\nIt is not the " +
                    s.What + " of " + saved + ", which has " +
                    (written ? "its own in " + platform::sys::pathInText(nameOf(p.Target)) + "." : "none."));
        }
    }
    return r;
}

std::string ChangeRefusals(const std::string& beside, const std::vector<TFileChange>& changes) {
    TRefusals refusals{beside, {}};
    for (const TFileChange& c : changes) refusals.check(c.Path, c.What, c.Doing);
    return refusals.text;
}

} // namespace shared
