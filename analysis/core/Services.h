#pragma once
// Where the main window meets the windows and dialogs of the other analysis folders. Those folders
// come later in the build order, so the program's main registers them here at start-up and the
// main window reaches them by kind or class name.
#include <functional>
#include <string>
#include <vector>

class QDialog;
class QWidget;

namespace tavrin {

class TMainForm;

enum class AnalysisKind {
    Statistics,
    SegmentedStatistics,
    Trend,
    Histogram,
    Poincare,
    CZF,
    Lomb,
    Autoregressive,
    FFT,
    FFTSequence,
    FFTResults,
    DataEditor,
};

// Creates an analysis window as a child of the main window; its creation runs the analysis.
using WindowFactory = std::function<QWidget*(TMainForm& owner)>;
void RegisterAnalysisWindow(AnalysisKind kind, WindowFactory factory);
bool HasAnalysisWindow(AnalysisKind kind);
QWidget* CreateAnalysisWindow(AnalysisKind kind, TMainForm& owner);

// The dialogs that live for the whole run, in the order the program creates them.
const std::vector<std::string>& StartupDialogClasses();
using DialogFactory = std::function<QDialog*(QWidget* owner)>;
void RegisterStartupDialog(const std::string& className, DialogFactory factory);
// Creates every registered dialog once, hidden, in the table's order.
void CreateStartupDialogs(QWidget* owner);
// The instance created at start-up, or nullptr when that dialog is not part of this build.
QDialog* StartupDialog(const std::string& className);
// Forgets the instances (their owner deletes them); tests use it between cases.
void ForgetStartupDialogs();

// The results export, run at close when it is switched on.
using ResultsExport = std::function<void()>;
void RegisterResultsExport(ResultsExport fn);
bool RunResultsExport();
// File > "Export Settings": the export settings dialog.
using ExportSettingsCommand = std::function<void()>;
void RegisterExportSettings(ExportSettingsCommand fn);
bool HasExportSettings();
bool RunExportSettings();

} // namespace tavrin
