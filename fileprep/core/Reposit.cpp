#include "fileprep/core/Reposit.h"

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <utility>

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "fileprep/core/BeatFile.h"
#include "fileprep/core/Main.h"
#include "fileprep/core/MarkerFile.h"
#include "fileprep/core/Repository.h"
#include "fileprep/core/SampleFile.h"
#include "fileprep/core/Variable.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/FileAccess.h"
#include "platform/sys/PathText.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Ui.h"
#include "shared/SideFiles.h"
#include "shared/StrCon.h"

namespace pramo {

namespace fs = std::filesystem;

TRepositForm::TRepositForm(QWidget* parent) : QDialog(parent) {
    setObjectName("RepositForm");
    setWindowTitle(QStringLiteral("Repository"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* lay = new QGridLayout(this);
    FileListBox1 = new QListWidget(this);
    FileListBox1->setObjectName("FileListBox1");
    FileListBox1->setMinimumSize(260, 220);
    lay->addWidget(FileListBox1, 0, 0, 5, 1);
    lay->addWidget(new QLabel(QStringLiteral("Selected File"), this), 5, 0);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setReadOnly(true);
    lay->addWidget(Edit1, 6, 0);
    Open = new QPushButton(QStringLiteral("Open"), this);
    Delete = new QPushButton(QStringLiteral("Delete"), this);
    DeleteAll = new QPushButton(QStringLiteral("Delete All"), this);
    Cancel = new QPushButton(QStringLiteral("Close"), this);
    Open->setObjectName("Open");
    Delete->setObjectName("Delete");
    DeleteAll->setObjectName("DeleteAll");
    Cancel->setObjectName("Cancel");
    lay->addWidget(Open, 0, 1);
    lay->addWidget(Delete, 1, 1);
    lay->addWidget(DeleteAll, 2, 1);
    lay->addWidget(Cancel, 3, 1);
    connect(FileListBox1, &QListWidget::currentRowChanged, this, &TRepositForm::Spremeni);
    connect(FileListBox1, &QListWidget::itemDoubleClicked, this, [this] {
        if (Open->isVisible()) accept();
    });
    connect(Open, &QPushButton::clicked, this, &QDialog::accept);
    connect(Delete, &QPushButton::clicked, this, &TRepositForm::DeleteClick);
    connect(DeleteAll, &QPushButton::clicked, this, &TRepositForm::DeleteAllClick);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TRepositForm::Prepare(bool openMode) {
    Open->setVisible(openMode);
    Delete->setVisible(!openMode);
    DeleteAll->setVisible(!openMode);
    Refresh();
}

void TRepositForm::Refresh() {
    FileListBox1->blockSignals(true);
    FileListBox1->clear();
    for (const std::string& p : RepositoryEntries(RepositoryDir())) {
        auto* item = new QListWidgetItem(platform::ui::fromPath(fs::path(p).filename().string()), FileListBox1);
        // The bytes themselves: a name the file system holds need not be valid UTF-8.
        item->setData(Qt::UserRole, QByteArray::fromStdString(p));
    }
    FileListBox1->blockSignals(false);
    Edit1->clear();
    RepositSelection.clear();
}

void TRepositForm::Spremeni() {
    QListWidgetItem* item = FileListBox1->currentItem();
    RepositSelection = item ? item->data(Qt::UserRole).toByteArray().toStdString() : std::string();
    Edit1->setText(item ? item->text() : QString());
}

void TRepositForm::DeleteClick() {
    if (FileReadable(RepositSelection)) {
        const std::string name = fs::path(RepositSelection).filename().string();
        if (platform::ui::confirm("Are you sure you want to delete " + platform::sys::pathInText(name) + " in the Repository?") ==
            platform::ui::Yes) {
            std::string problem;
            DeleteRepositoryEntry(RepositoryDir(), RepositSelection, &problem);
            if (!problem.empty()) platform::ui::error(problem);
        }
    }
    Refresh();
}

void TRepositForm::DeleteAllClick() {
    if (platform::ui::confirm("Are you sure you want to delete all files in the Repository?") == platform::ui::Yes)
        DeleteAllRepositoryFiles(RepositoryDir());
    Refresh();
}

// ---- Commands of the main window --------------------------------------------------------------

void TMainForm::Clear1Click() {
    reposit_->Prepare(false);
    platform::ui::execDialog(*reposit_);
}

void TMainForm::Save1Click() {
    if (OpenedFilePath.empty()) {
        platform::ui::info("There is no recording to save to the Repository.");
        return;
    }
    // The menu item is off without beats, but an edit may leave fewer than an entry can be opened with.
    if (!HasBeatSeries(BeatRR.data(), BeatCount)) {
        platform::ui::info("Fewer than two beats are left; a Repository entry needs at least two.\n"
                           "Nothing was saved to the Repository.");
        return;
    }
    // The lines are made before anything is asked: a beat that cannot be written refuses the save.
    const TRriText beatLines = FormatRri(BeatTime.data(), BeatRR.data(), BeatCount, nullptr);
    if (!beatLines.Problem.empty()) {
        platform::ui::error(beatLines.Problem + "\nNothing was saved to the Repository.");
        return;
    }
    std::error_code ec;
    // The folder is made only once the save goes ahead.
    const bool folderThere = fs::is_directory(RepositoryDir(), ec);
    auto entry = [](const char* ext) { return RepositoryDir() + "/" + RepositoryEntryFile(OpenedFilePath, ext); };
    const std::string rpr = entry("rpr"), rpd = entry("rpd"), rpe = entry("rpe"), rps = entry("rps");
    const std::string sampleFile = WorkFile(kSampleFile), markers = WorkFile(kMarkerFile);
    const int sampleErr = platform::sys::regularFileError(sampleFile);
    if (sampleErr != 0 && sampleErr != ENOENT) {
        platform::ui::error("The sample file " + platform::sys::pathInText(sampleFile) + " cannot be read: " +
                            platform::sys::errorText(sampleErr) + ". Nothing was saved to the Repository.");
        return;
    }
    bool hasTrailer = false;
    // The entry is checked as Repository > Open reads it, before anything is asked: a save that would
    // not open again is refused. A sample file without trailer gets one with the rate in force.
    TEntrySamples held;
    if (sampleErr == 0) {
        TSampleFileReader reader;
        if (auto problem = reader.Open(sampleFile)) {
            platform::ui::error(*problem + ". Nothing was saved to the Repository.");
            return;
        }
        hasTrailer = reader.Trailer().Present;
        const double rate = hasTrailer ? reader.Trailer().Rate : std::nearbyint(RateFactor * 500.0);
        if (const std::string why = SampleRateAndCountProblem("The sample file " + platform::sys::pathInText(sampleFile),
                                                              reader.SampleCount(), rate, hasTrailer);
            !why.empty()) {
            platform::ui::error(why + "\nNothing was saved to the Repository.");
            return;
        }
        held = {true, reader.SampleCount(), static_cast<int32_t>(rate)};
    }
    const TRecordRules rules = EntryBeatRules(held);
    const TBeatListRead asOpened = ParseBeatList(beatLines.Text, false, nullptr, nullptr, 0, &rules);
    if (const std::string why = EntryBeatsProblem(asOpened); !why.empty()) {
        platform::ui::error("The Repository entry would not open again: " + why + "\nNothing was saved to the Repository.");
        return;
    }
    // The markers within the recording are kept; those outside it are left out and named.
    const bool withMarkers = FileReadable(markers);
    TMarkersWithin keptMarkers;
    if (withMarkers) {
        std::string bytes;
        if (const int err = platform::sys::readWholeFile(markers, bytes)) {
            platform::ui::error("The marker file " + platform::sys::pathInText(markers) + " cannot be read: " +
                                platform::sys::errorText(err) + ". Nothing was saved to the Repository.");
            return;
        }
        keptMarkers = MarkersWithin(bytes, "the marker file " + platform::sys::pathInText(markers),
                                    EntryMarkerSpan(held, asOpened.lastTime));
        if (!keptMarkers.problem.empty()) {
            platform::ui::error("The Repository entry would not open again: " + keptMarkers.problem +
                                "\nNothing was saved to the Repository.");
            return;
        }
    }
    // Every file of the entry the save writes or removes is checked before anything is asked: a save
    // that cannot be done is refused, naming the files and why, and nothing of the entry changes.
    std::vector<shared::TFileChange> changes;
    auto plan = [&changes](const std::string& path, const char* what, bool written) {
        std::error_code e;
        const auto st = fs::symlink_status(path, e);
        if (written) changes.push_back({path, what, fs::exists(st) ? "replaced" : "made"});
        else if (fs::is_regular_file(st)) changes.push_back({path, what, "removed"});
    };
    if (!folderThere) {
        // Without the folder there is no entry yet: what counts is that the folder can be made.
        plan(RepositoryDir(), "Repository folder", true);
    } else {
        plan(rpr, "beat list", true);
        plan(rpd, "sample file", sampleErr == 0);
        plan(rpe, "event markers", !keptMarkers.kept.empty());
        plan(rps, "saved RRI files", !SavedRris.empty());
    }
    if (const std::string why = shared::ChangeRefusals(rpr, changes); !why.empty()) {
        platform::ui::error("The recording cannot be saved to the Repository as\n" + platform::sys::pathInText(rpr) +
                            "\n" + why + "\nNothing was saved to the Repository.");
        return;
    }
    if (fs::exists(rpr, ec)) {
        // The entry shown was cut on opening: replacing it loses the beats that did not fit.
        std::string cut;
        if (FromRepository && LoadedBeatsLeftOut > 0 && !RepositoryEntry.empty() && fs::equivalent(rpr, RepositoryEntry, ec))
            cut = "\r\nIt is the entry shown, which was opened without the " + std::to_string(LoadedBeatsLeftOut) +
                  " beats more than the " + std::to_string(kMaxBeats) + " that fit: the entry will lose them.";
        const int a = platform::ui::message(platform::ui::MsgKind::Warning,
                                            "Repository file " + rpr + " already exists!" + cut +
                                                "\r\n\r\nDo you want to replace it?",
                                            platform::ui::BtnYes | platform::ui::BtnNo, platform::ui::No);
        if (a != platform::ui::Yes) return;
    }
    if (!folderThere && !fs::create_directories(RepositoryDir(), ec) && ec) {
        platform::ui::error("The Repository folder " + platform::sys::pathInText(RepositoryDir()) + " could not be made: " +
                            platform::sys::errorText(ec.value()) + ". Nothing was saved to the Repository.");
        return;
    }
    platform::ui::BusyCursor busy;
    // The samples go to a temporary file first, streamed in pieces (a day's ECG does not fit one
    // read); it replaces the old .rpd only once the beat list is written too.
    platform::sys::AtomicFileWriter rpdOut;
    if (sampleErr == 0) {
        int err = rpdOut.open(rpd);
        if (err == 0) err = platform::sys::appendFileTo(sampleFile, rpdOut);
        // A sample file without trailer gets one with the rate in force, so reopening finds it.
        if (err == 0 && !hasTrailer)
            err = rpdOut.write(SampleTrailer(static_cast<int16_t>(held.rate)));
        if (err != 0) {
            rpdOut.abandon();
            platform::ui::error("The Repository file " + platform::sys::pathInText(rpd) + " could not be written: " +
                                platform::sys::errorText(err) + ". Nothing was saved to the Repository.");
            return;
        }
    }
    if (const int err = platform::sys::writeFileAtomically(rpr, beatLines.Text)) {
        platform::ui::error("The Repository file " + platform::sys::pathInText(rpr) + " could not be written: " + platform::sys::errorText(err) +
                            ". Nothing was saved to the Repository.");
        return;
    }
    // The beats are kept in the repository.
    beatsUnsaved_ = false;
    RepositoryEntry = rpr;
    if (rpdOut.isOpen()) {
        if (const int err = rpdOut.commit()) {
            platform::ui::error("The Repository file " + platform::sys::pathInText(rpd) + " could not be written: " +
                                platform::sys::errorText(err) + ".");
            return;
        }
    } else if (fs::is_regular_file(fs::symlink_status(rpd, ec))) {
        // Nor do the samples of an earlier entry of that name.
        fs::remove(rpd, ec);
    }
    if (!keptMarkers.kept.empty()) {
        if (const int err = platform::sys::writeFileAtomically(rpe, keptMarkers.kept)) {
            platform::ui::error("The Repository file " + platform::sys::pathInText(rpe) + " could not be written: " +
                                platform::sys::errorText(err) + ".");
            return;
        }
    } else if (fs::is_regular_file(fs::symlink_status(rpe, ec))) {
        // The markers of an earlier entry of that name do not belong to this recording.
        fs::remove(rpe, ec);
    }
    // The RRI files saved from the recording, so that a save over one after Repository > Open keeps
    // the patient record beside it; every later save of the recording updates them.
    if (const std::string problem = KeepSavedRrisInEntry(); !problem.empty()) {
        platform::ui::error(problem);
        return;
    }
    reposit_->Refresh();
    const int32_t outside = keptMarkers.leftOut;
    platform::ui::info("Data successfully saved to the Repository." +
                       (outside == 0 ? std::string()
                                     : "\n" + std::to_string(outside) + (outside == 1 ? " event marker lies" : " event markers lie") +
                                           " outside the recording (the first at " + keptMarkers.firstLeftOut +
                                           " ms): the entry leaves " + (outside == 1 ? "it" : "them") + " out."));
}

void TMainForm::Open2Click() {
    const bool intro = !uvod_->isHidden(), intro1 = !uvod1_->isHidden();
    uvod_->hide();
    uvod1_->hide();
    const bool timeFormat = action("ime1")->isEnabled();
    action("ime1")->setEnabled(false);
    do {
        reposit_->Prepare(true);
        if (platform::ui::execDialog(*reposit_) == QDialog::Rejected) return;
    } while (!FileReadable(RepositSelection));
    const std::string selected = RepositSelection;
    // The entry is checked where it lies, then restored into a work folder of its own: until it has
    // proved whole, the recording on screen keeps its work files, its beats and its name.
    const std::string restored = MakeWorkFolder();
    std::error_code ec;
    const std::string problem =
        restored.empty() ? "No work folder could be made for the entry in " +
                               platform::sys::pathInText(fs::temp_directory_path(ec).string()) + "."
                         : RestoreRepositoryEntry(selected, restored);
    if (!problem.empty() || !mayReplaceBeats()) {
        if (!RemoveWorkFolder(restored).empty()) platform::ui::error("File I/O error.");
        if (!problem.empty())
            platform::ui::error(problem + "\nThe Repository entry " +
                                platform::sys::pathInText(fs::path(selected).filename().string()) + " was not opened.");
        uvod_->setVisible(intro);
        uvod1_->setVisible(intro1);
        action("ime1")->setEnabled(timeFormat);
        return;
    }
    // The recording before goes with its work folder.
    if (!RemoveWorkFolder(std::exchange(WorkDir, restored)).empty()) platform::ui::error("File I/O error.");
    RriFileName = OpenedFilePath = BeatListFileName = selected;
    speedBarMar_->hide();
    // The bar reads the entry's markers once the mouse points at one, none of the recording before.
    for (const char* n : {"Label22", "Label24", "Label26"}) label(n)->clear();
    button("sbShowMar")->setEnabled(false);
    action("ShowMarkers1")->setEnabled(false);
    RriOutputDir = RriPathIsSourcePath ? SourceDir : RriDir;
    // An entry stored before it kept them has none: every patient record beside an RRI file is then
    // taken for another record's. Read now: a save of the recording before may just have written it.
    {
        const std::string rps = fs::path(selected).replace_extension("rps").string();
        std::string text;
        SavedRris = fs::is_regular_file(rps, ec) && platform::sys::readWholeFile(rps, text) == 0
                        ? ParseSavedRriText(text)
                        : std::vector<TSavedRri>{};
        RepositoryEntry = selected;
    }

    MarkerFileName = WorkFile(kMarkerFile);
    MarkersPresent = FileReadable(MarkerFileName);
    if (MarkersPresent) {
        const TMarkerList list = ParseMarkerFile(platform::sys::readWholeFile(MarkerFileName).value_or(""));
        SetProgramMarkers(list);
        if (list.leftOut > 0)
            platform::ui::warning("The marker file holds " + std::to_string(list.count + list.leftOut) +
                                  " markers; the first " + std::to_string(list.count) + " were loaded and " +
                                  std::to_string(list.leftOut) + " were left out.");
        button("sbShowMar")->setEnabled(true);
        action("ShowMarkers1")->setEnabled(true);
    }
    BeatListFileName = WorkFile(kBeatListFile);
    SampleFileName = WorkFile(kSampleFile);
    // An entry saved without samples has no ECG: the editor shows its beats alone.
    if (!FileReadable(SampleFileName)) SampleFileName.clear();
    FromRepository = true;
    // The count from the file's size and the rate from its last four words: the samples themselves
    // are read by the views, a piece at a time.
    TSampleFileReader samples;
    if (!SampleFileName.empty() && samples.Open(SampleFileName)) SampleFileName.clear();
    if (samples.WordCount() > MaxSampleFileWords) {
        // The views count sample positions in 32 bits.
        platform::ui::warning("The Repository file " + platform::sys::pathInText(fs::path(selected).replace_extension("rpd").string()) +
                              " holds more samples than the ECG view can show; the beats are shown without the ECG.");
        samples.Close();
        SampleFileName.clear();
    }
    SampleWordCount = static_cast<int32_t>(samples.WordCount());
    RateFactor = samples.Trailer().Present ? samples.Trailer().Rate / 500.0 : 1.0;
    samples.Close();
    SamplesPerMs = RateFactor * 0.5;
    PripraviGrafe();
    FileNalozi();
    // The beats are the repository's, as stored there.
    beatsUnsaved_ = false;
    // The restored entry opens in the editor, as after a detection: beats over the ECG.
    EDIClick();
    ComputeTimeOrigin();
    DrawMarkerLine();
    button("SbEDI")->setEnabled(true);
    const bool beats = BeatListEndTime != 0;
    for (const char* n : {"sbDedi", "sbPVC", "sbHRT"}) button(n)->setEnabled(beats);
    action("HRTCompute1")->setEnabled(beats);
    setLaunchersEnabled(beats);
    Velikost();
}

void TMainForm::prepareRepositForm(bool openMode) { reposit_->Prepare(openMode); }

std::string KeepSavedRrisInEntry() {
    std::error_code ec;
    // An entry deleted since is not made again by a save.
    if (RepositoryEntry.empty() || !fs::is_regular_file(fs::symlink_status(RepositoryEntry, ec))) return {};
    const std::string rps = fs::path(RepositoryEntry).replace_extension("rps").string();
    if (const int err = StoreSavedRris(rps, SavedRris))
        return "The Repository file " + platform::sys::pathInText(rps) + " could not be written: " +
               platform::sys::errorText(err) + ".";
    return {};
}

} // namespace pramo
