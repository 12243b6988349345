/*
 * Carries a finished conversion from memory to disk and supplies the ectopic-correction panel. A
 * converter reads its source with ReadSource and hands its result to CommitConversion, which tests
 * the text with CheckRriText, picks the output path through JeCD, plans the side files, asks at
 * most one question and only then writes. The order matters: the refusals that can be foreseen
 * come before the first write, so they leave the disk as it was. JeCD depends on two pieces of
 * shared state, ResultsFolder and the replaceable drive probe. TEctPanel stands apart from this
 * path and only manages its own widgets.
 */
#include "analysis/interchange/ConvertFrame.h"

#include <filesystem>

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>

#include "analysis/core/EntryTrial.h"
#include "analysis/core/RriFile.h"
#include "analysis/core/Variable.h"
#include "platform/sys/PathText.h"
#include "platform/sys/Sys.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"
#include "shared/SideFiles.h"

namespace tavrin {

namespace {
// Returns a reference to one function-local static, so SetCdRomProbe and JeCD work on the same
// object, and it is constructed on first use whatever the order of static initialisation. While it
// is empty, JeCD asks the platform instead.
std::function<bool(const std::string&)>& cdRomProbe() {
    static std::function<bool(const std::string&)> probe;
    return probe;
}

// equivalent() sees through links and different spellings, but reports an error when a file does
// not exist, as is usual for an output not written yet. The comparison then falls back to
// weakly_canonical, which resolves the part of the path that exists and normalises the rest. Both
// calls take an error code, so a missing file does not throw.
bool samePath(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec)) return true;
    return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}
} // namespace

void SetCdRomProbe(std::function<bool(const std::string&)> probe) { cdRomProbe() = std::move(probe); }

std::string JeCD(const std::string& path, bool warn) {
    // A replaced probe receives the whole path, the platform call only its folder part.
    const bool cd = cdRomProbe() ? cdRomProbe()(path) : platform::sys::isCdRom(FolderPart(path));
    if (!cd) return path;
    if (warn) {
        platform::ui::beep(platform::ui::BeepKind::Default);
        platform::ui::message(platform::ui::MsgKind::Information,
                              "A data file from the CD-ROM drive was selected!\r\nThe RRI file will be written on " +
                                  platform::sys::pathInText(ResultsFolder) +
                                  "\r\n(The Results File Path can be modified in the Options/System/Results menu)");
    }
    // Only the file name survives the move, so sources of the same name from different CD-ROM
    // folders arrive at the same output path. CommitConversion's question about existing files
    // covers that case.
    return ResultsFolder + "/" + FileNamePart(path);
}

// An empty result means the text passed, so each refusal branch has to return some text. Most
// verdicts map straight to a message; Unread leaves the switch and is explained from the parser's
// own result.
std::string CheckRriText(const std::string& rri, const std::string& sourceName) {
    const std::string source = platform::sys::pathInText(sourceName);
    const std::string tooFew = "Too few beats were found in " + source + ".";
    // Refused before anything is asked or written: File > Open would refuse the record it loads.
    const TConvertedRecord v = JudgeConvertedRri(rri);
    switch (v.Kind) {
    case TConvertedRecord::Loads: return {};
    case TConvertedRecord::FailsContentTest: return tooFew;
    case TConvertedRecord::TooLarge:
        return "The RRI text converted from " + source + " is larger than a record file holds (64 MB). No RRI file was written.";
    case TConvertedRecord::NoPositive:
        return "Most RR intervals converted from " + source +
               " lie at 0 ms or below: they are no heart's intervals. No RRI file was written.";
    case TConvertedRecord::Seconds:
        return "Most RR intervals converted from " + source + " lie " + BelowAnyHeartText() +
               ": the intervals look like seconds, not milliseconds. No RRI file was written.";
    case TConvertedRecord::AboveAnyHeart:
        return "Most RR intervals converted from " + source + " lie " + AboveAnyHeartText() +
               ": no heart's record. No RRI file was written.";
    case TConvertedRecord::BelowHumanHeart:
        return "Most RR intervals converted from " + source + " lie " + BelowHumanHeartText() +
               ": no human heart's record. No RRI file was written.";
    case TConvertedRecord::Counting:
        return "The RR intervals converted from " + source +
               " rise from beat to beat as a count or the times of beats do: no heart's record. No RRI file was written.";
    case TConvertedRecord::NotAbove0: {
        const TRriContent& c = v.Read.Content;
        // The first bad line is quoted in full, so the count here leaves it out: with
        // NonPositiveCount at 3 the text speaks of 2 more, with 1 it stays empty.
        const std::string more = c.NonPositiveCount > 1 ? " (and " + std::to_string(c.NonPositiveCount - 1) +
                                                              " more lines one at 0 ms or below)"
                                                        : std::string();
        // A count of 0 means there is no line number or field to quote, so the sentence speaks of
        // the beginning of the text instead.
        const std::string where = c.NonPositiveCount > 0
                                      ? "Line " + std::to_string(c.FirstNonPositiveLine) + " of the RRI text converted from " +
                                            source + " holds the RR interval \"" + c.FirstNonPositiveField + "\"" + more
                                      : "The RRI text converted from " + source + " begins with an RR interval";
        return where + ", at 0 ms or below: no heart's interval runs back or lasts no time. No RRI file was written.";
    }
    case TConvertedRecord::Unread: break;
    }
    const TRriReadResult& r = v.Read;
    // The fallback also covers an empty Message: returned as it is, it would read as a pass to the
    // caller.
    if (r.refused() || r.Message.empty()) return tooFew;
    // The parser's own reason (a bad start time, an interval no record can hold), as File > Open
    // gives it; its line numbers count lines of the converted text.
    if (r.Error == TRriError::BadTime) return r.Message;
    return r.Message + "\n(in the RRI text converted from " + source + ")";
}

bool ReadSource(const std::string& path, std::string& bytes) {
    // Zero means success; any other value is an error code that errorText turns into words.
    if (const int err = platform::sys::readWholeFile(path, bytes, kMaxConverterSourceBytes)) {
        platform::ui::error("The file " + platform::sys::pathInText(path) + " cannot be read:\n" + platform::sys::errorText(err) + "\n" + platform::sys::pathInText(path));
        return false;
    }
    return true;
}

// Every early exit returns a default TConvertResult, and only the last line fills in a path. Keep
// new checks above the first write, so that a refusal leaves existing files untouched.
TConvertResult CommitConversion(const std::string& sourcePath, const TConversion& c) {
    if (c.Status == TConversion::Notice) {
        ExMessage(sourcePath, c.NoticeArgs);
        return {};
    }
    if (c.Status == TConversion::Failed) {
        platform::ui::refuse(c.Message);
        return {};
    }
    // Warnings appear before the text is tested, so the user sees them even when the conversion is
    // then refused.
    for (const std::string& w : c.Warnings) {
        platform::ui::beep(platform::ui::BeepKind::Warning);
        platform::ui::warning(w);
    }
    const std::string problem = CheckRriText(c.Rri, FileNamePart(sourcePath));
    if (!problem.empty()) {
        platform::ui::error(problem);
        return {};
    }
    // An OutputName replaces the source's own base name but keeps its folder: "b" for /d/a.x gives
    // /d/b.RRI. JeCD comes last and may still move that into the results folder.
    const std::string rriPath = JeCD(c.OutputName.empty() ? RriOutputPath(sourcePath)
                                                          : FolderPart(sourcePath) + "/" + c.OutputName + ".RRI",
                                     true);
    // Compared after JeCD, because the redirection decides which file would really be overwritten.
    if (samePath(rriPath, sourcePath)) {
        std::error_code ec;
        // is_symlink looks at the link itself without following it. The case has its own message
        // because the remedy differs: the link has to go, not the source's name.
        if (std::filesystem::is_symlink(rriPath, ec))
            platform::ui::error("The RRI file " + platform::sys::pathInText(rriPath) + " is a link that points at the file being converted, " +
                                platform::sys::pathInText(sourcePath) + ":\nwriting it would replace that file. Remove or rename the link.");
        else
            platform::ui::error("The converted file would replace the file being converted:\n" + platform::sys::pathInText(sourcePath) +
                                "\nRename the file so that its extension is not RRI.");
        return {};
    }
    // Another source of the same name (Marquette's QRS and MIB) or a record the user corrected and
    // saved under this name would be lost without a word; markers or a patient record of that name
    // that are not this source's would show with the converted record. One question names them all.
    shared::TSideFile markers = shared::MarkerSideFile(), patient = shared::PatientSideFile();
    // Without markers from the source, the entry still goes into the plan with the action
    // MarkerSideFile gave it.
    if (c.HasEma) {
        markers.Action = shared::TSideAction::Write;
        markers.Bytes = c.Ema;
    }
    if (c.HasRec) {
        // A patient record of that name holds what the user wrote for this record (a name corrected,
        // the record of a source that names no one): it stays. Only one that names another patient
        // is replaced by the source's, and the question names both.
        patient.Action = shared::TSideAction::Write;
        patient.Bytes = c.Rec;
        const std::vector<std::string> found = shared::SideFilesOf(rriPath, patient.Ext);
        std::string old;
        // A true result from ReadWholeFile means failure. If no patient record is found, or it
        // cannot be read, the action stays Write and no reason is added.
        if (!found.empty() && !ReadWholeFile(found.front(), old)) {
            const TPatientRecord there = ParsePatientRecord(old), source = ParsePatientRecord(c.Rec);
            if (NamesAnotherPatient(there, source))
                patient.Reason = "; it names " + PatientNamed(there) + ", not " + PatientNamed(source);
            else
                patient.Action = shared::TSideAction::Keep;
        }
    }
    // The vector holds copies, so later changes to markers or patient would have no effect.
    // Planning and saving use this same list, which keeps what is done in step with what the user
    // was asked.
    const std::vector<shared::TSideFile> sides{markers, patient};
    const shared::TRecordSavePlan plan = shared::PlanRecordSave(rriPath, sides);
    if (!plan.Refusal.empty()) {
        platform::ui::error(plan.Refusal);
        return {};
    }
    // An empty Question means there is nothing to confirm. Any answer other than Yes ends here,
    // with nothing written.
    if (!plan.Question.empty() &&
        platform::ui::message(platform::ui::MsgKind::Warning, plan.Question, platform::ui::BtnYes | platform::ui::BtnNo,
                              platform::ui::No) != platform::ui::Yes)
        return {};
    // The RRI file first, then what belongs to it: a failure (a full disk) hits the largest file
    // before anything of the old set was replaced.
    if (const auto err = WriteFileAtomically(rriPath, c.Rri)) {
        platform::ui::error("The RRI file " + platform::sys::pathInText(rriPath) + " cannot be written:\n" + *err);
        return {};
    }
    // A side file that failed leaves another record's of that name in place: the record is not opened
    // with it.
    if (const shared::TSideFilesResult saved = shared::SaveSideFiles(rriPath, sides); !saved.Problem.empty()) {
        // The new RRI file is already on disk here and is not rolled back.
        platform::ui::error(saved.Problem);
        return {};
    }
    // Notes wait until everything is written, so they never accompany a conversion that failed.
    for (const std::string& note : c.Notes) platform::ui::info(note);
    return TConvertResult{false, rriPath, c.DateOrder};
}

// ---- Ectopic-correction panel ---------------------------------------------------------------------

TEctPanel::TEctPanel(QWidget* parent, const std::string& fixedText) : QWidget(parent), fixedText_(fixedText) {
    auto* g = new QGridLayout(this);
    CheckEct = new QCheckBox(this);
    CheckEct->setObjectName("CheckEct");
    MemoEct = new QPlainTextEdit(this);
    MemoEct->setObjectName("MemoEct");
    MemoEct->setReadOnly(true);
    MemoEct->setFrameShape(QFrame::NoFrame);
    MemoEct->setPlainText(QStringLiteral("Correction of the \nHRV signal \nfor ectopics and \nmissing beats."));
    MemoEct->setFixedHeight(70);
    Label3 = new QLabel(QStringLiteral("max. dRRI:"), this);
    Label3->setObjectName("Label3");
    EditEct = new platform::ui::NumEdit(this);
    // These limits are also the numbers refusalText quotes.
    EditEct->setLimits(1, 100);
    EditEct->setDecimals(0);
    EditEct->setObjectName("EditEct");
    Label4 = new QLabel(QStringLiteral("%"), this);
    Label4->setObjectName("Label4");
    g->addWidget(CheckEct, 0, 0);
    // Spans columns 1 to 3, above the label, the edit and the percent sign of the next row.
    g->addWidget(MemoEct, 0, 1, 1, 3);
    g->addWidget(Label3, 1, 1);
    g->addWidget(EditEct, 1, 2);
    g->addWidget(Label4, 1, 3);
    // clicked fires for the user's clicks but not for setChecked, so code that sets the box itself
    // must call CheckEctClick afterwards.
    connect(CheckEct, &QCheckBox::clicked, this, &TEctPanel::CheckEctClick);
    connect(EditEct, &platform::ui::NumEdit::invalidEntry, this, &TEctPanel::OffsetEditInvalidEntry);
    // A new check box is unchecked, so this first call starts the panel with the edit and its
    // labels disabled.
    CheckEctClick();
}

void TEctPanel::CheckEctClick() {
    const bool on = CheckEct->isChecked();
    Label3->setEnabled(on);
    Label4->setEnabled(on);
    EditEct->setEnabled(on);
}

std::string TEctPanel::refusalText() const {
    if (!fixedText_.empty()) return fixedText_;
    // The range is read from the edit at each call, so a dialog that changes EditEct's limits gets
    // matching text. The casts drop decimals: limits of 1 and 100 read "1 to 100".
    return "Invalid MAX dRRI entry!\r\n(MAX dRRI must be in the range of " +
           std::to_string(static_cast<long long>(EditEct->minimum())) + " to " +
           std::to_string(static_cast<long long>(EditEct->maximum()));
}

void TEctPanel::OffsetEditInvalidEntry() { EditEct->refuse(EditEct->refusal(refusalText(), "MAX dRRI")); }

} // namespace tavrin
