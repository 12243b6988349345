/*
 * Keeps the registries through which the main window reaches analysis windows, start-up dialogs
 * and two export commands without knowing their classes. Registration has to come first:
 * CreateStartupDialogs builds just what is registered by then, and StartupDialog later looks up
 * those instances. A lookup or run with nothing registered gives nullptr or false instead of
 * failing.
 */
#include "analysis/core/Services.h"

#include <map>

#include <QDialog>

namespace tavrin {

namespace {
// This registry and the ones below are function-local statics, so they exist from their first use,
// whatever order other static objects are initialised in.
std::map<AnalysisKind, WindowFactory>& windows() {
    static std::map<AnalysisKind, WindowFactory> m;
    return m;
}
std::map<std::string, DialogFactory>& dialogFactories() {
    static std::map<std::string, DialogFactory> m;
    return m;
}
std::map<std::string, QDialog*>& dialogs() {
    static std::map<std::string, QDialog*> m;
    return m;
}
ExportSettingsCommand& exportSettings() {
    static ExportSettingsCommand fn;
    return fn;
}
ResultsExport& resultsExport() {
    static ResultsExport fn;
    return fn;
}
} // namespace

// Registering a kind again replaces its earlier factory.
void RegisterAnalysisWindow(AnalysisKind kind, WindowFactory factory) { windows()[kind] = std::move(factory); }
bool HasAnalysisWindow(AnalysisKind kind) { return windows().count(kind) != 0; }
QWidget* CreateAnalysisWindow(AnalysisKind kind, TMainForm& owner) {
    auto it = windows().find(kind);
    return it == windows().end() ? nullptr : it->second(owner);
}

const std::vector<std::string>& StartupDialogClasses() {
    static const std::vector<std::string> classes = {
        "TEdZoomDlgForm",  "TMLFileDlgForm", "TtSegFFTDlgForm", "TYScale3dForm",   "TYScale2dForm",
        "TReportForm",     "TMarkerDlgForm", "TTXTFileDlgForm", "TTXTSDlgForm",    "TPolarSDlgForm",
        "TYscDlgForm",     "TtSegDlgForm",   "TXYscDlgForm",    "TXscDlgForm",     "TSmDlgForm",
        "TStatDlgForm",    "TBarDlgForm",    "TYScARForm",      "TYscSpectForm",   "TDesktopForm",
        "TPatientDlgForm", "TBurFileDlgForm", "TMorFileDlgForm", "TBEAFileDlgForm", "TRayDlgForm",
        "TAreaDlgForm",    "TOUTFileDlgForm", "TCHTFileDlgForm", "TExForm",         "TCSVFileDlgForm"};
    return classes;
}

void RegisterStartupDialog(const std::string& className, DialogFactory factory) {
    dialogFactories()[className] = std::move(factory);
}

void CreateStartupDialogs(QWidget* owner) {
    for (const auto& name : StartupDialogClasses()) {
        auto it = dialogFactories().find(name);
        // Unregistered names are skipped, and so are dialogs that already exist, so a second call
        // adds just those registered in between.
        if (it == dialogFactories().end() || dialogs().count(name)) continue;
        // The factory must return a real dialog, because the pointer is used at once.
        QDialog* d = it->second(owner);
        d->hide();
        dialogs()[name] = d;
    }
}

QDialog* StartupDialog(const std::string& className) {
    auto it = dialogs().find(className);
    return it == dialogs().end() ? nullptr : it->second;
}

// The map holds plain pointers: once the owner has deleted the dialogs, they dangle until this
// call.
void ForgetStartupDialogs() { dialogs().clear(); }

void RegisterExportSettings(ExportSettingsCommand fn) { exportSettings() = std::move(fn); }
bool HasExportSettings() { return static_cast<bool>(exportSettings()); }
bool RunExportSettings() {
    if (!exportSettings()) return false;
    // The first pair of parentheses fetches the stored function, the second runs it.
    exportSettings()();
    return true;
}

void RegisterResultsExport(ResultsExport fn) { resultsExport() = std::move(fn); }
bool RunResultsExport() {
    if (!resultsExport()) return false;
    resultsExport()();
    return true;
}

} // namespace tavrin
