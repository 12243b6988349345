#pragma once
// "Data Editor": corrects artefacts and ectopic beats of the loaded beat series, by dragging single
// beats (manual mode) or by comparing every beat with the mean of the beats before it (automatic
// mode). Nothing reaches the program-wide series before "Use changes".
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QPoint>

#include "analysis/core/DataEditorCalc.h"

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPainter;
class QRadioButton;
class QToolButton;
class QWidget;

namespace platform::chart {
class Chart;
class Series;
struct OverlayContext;
} // namespace platform::chart
namespace platform::ui {
class NumEdit;
}

namespace tavrin {

class TMainForm;

// The preferences dialog's page for the editor: shows page `page` filled from the active option set
// and copies it back on OK; returns the modal result (2 = Cancel). Without one, Preferences is greyed.
using DataEditorPreferencesHook = std::function<int(int page)>;
void SetDataEditorPreferencesHook(DataEditorPreferencesHook hook);

// Registers the editor as the main window's Data Editor window.
void RegisterDataEditorWindow();

class TDataEditorForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TDataEditorForm(TMainForm* owner, QWidget* parent = nullptr);
    ~TDataEditorForm() override;

    QAction* action(const QString& name) const;
    QToolButton* button(const QString& name) const;
    QString readout(const QString& name) const;
    // The editor has handed back to the main window and is about to go.
    bool released() const { return released_; }

    // Window state.
    bool EditorApplyPending = true;
    bool EditorUndoAvailable = false;
    bool EditorNothingAccepted = true;
    int32_t EditorCorrectedCount = 0;
    bool EditorPointsVisible = false;
    bool EditorMarksVisible = false;
    bool EditorGridVisible = false;

    platform::chart::Chart* Chart1 = nullptr;
    platform::chart::Chart* Chart2 = nullptr;
    // Chart1: original and modified RR (Series4, Series1) and heart rate (Series5, Series3), and the
    // hidden undo copy Series2. Chart2: the corrected RR (Series7) and heart rate (Series9).
    platform::chart::Series* Series1 = nullptr;
    platform::chart::Series* Series2 = nullptr;
    platform::chart::Series* Series3 = nullptr;
    platform::chart::Series* Series4 = nullptr;
    platform::chart::Series* Series5 = nullptr;
    platform::chart::Series* Series7 = nullptr;
    platform::chart::Series* Series9 = nullptr;

    QWidget* Panel1 = nullptr; // automatic mode
    QWidget* Panel3 = nullptr; // manual mode
    QFrame* SpeedBarMar = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QRadioButton* RadioButton1 = nullptr; // "% mean"
    QRadioButton* RadioButton2 = nullptr; // "x SD"
    QGroupBox* RadioGroup1 = nullptr;     // "Correction"
    QRadioButton* Deleting = nullptr;
    QRadioButton* Interpolating = nullptr;
    platform::ui::NumEdit* NEdit3 = nullptr; // preceding beats
    platform::ui::NumEdit* Nedit1 = nullptr; // percent of the mean
    platform::ui::NumEdit* NEdit2 = nullptr; // multiples of the SD

    // The modified series of the current mode, and the series the automatic accept takes over.
    platform::chart::Series* Modified() const;
    platform::chart::Series* Corrected() const;

public slots:
    void FormCreate();
    void Velikost();
    void DefinirajSerije();
    void ManAuto();
    void NarisiGraf();
    void Opcija();
    void sbManualClick();
    void sbAutomaticClick();
    void sbAcceptClick();
    void sbUndoLastClick();
    void sbUndoAllClick();
    void SpeedButton4Click();
    void SpeedButton2Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioGroup1Click();
    void NEdit3Click();
    bool NEdit3Change();
    bool NEdit1Change();
    bool NEdit2Change();
    void btCloseClick();
    void btCancelClick();
    void SbExitClick();
    void SbUnzoomClick();
    void sbShowMarClick();
    void Chart1MouseMove(const QPoint& pixel);
    void SpeedButton1Click();
    void Grid1Click();
    void Standard1Click();
    void Presentation2Click();
    void Custom2Click();
    void Preferences1Click();
    void HelpContents1Click();
    void About1Click();
    void DragPointMoved(int index, double y);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildTools();
    void buildContent();
    QAction* addAction(QMenu* menu, const QString& name, const QString& caption);
    QToolButton* addTool(QWidget* parent, const QString& name, const QString& caption, const QString& hint);
    bool heartRate() const;
    double chartTime(double seconds) const;
    // Both pairs of Chart1 from an edited series (intervals and times).
    void fillChart1(const TEditedBeats& beats);
    // The four beat series of the upper chart from RR intervals and beat times.
    void fillSeries(const float* beatRR, const float* beatTime, std::size_t n);
    // Accept: the given series becomes the undo copy and the content of Chart1.
    void acceptFrom(const platform::chart::Series& source);
    void setCorrectedValid(bool valid);
    void setApplyPending(bool pending);
    bool checkField(platform::ui::NumEdit* edit, const std::string& text);
    void storeSettings();
    void applyMarkerBar();
    void drawEventMarkers(QPainter& painter, const platform::chart::OverlayContext& context) const;
    void showNearestMarker(double seconds);
    void clearMarkerReadouts();
    // Hands the main window back: the editor closes once the current event is done.
    void Release();

    TMainForm* owner_ = nullptr;
    std::map<QString, QAction*> actions_;
    std::map<QString, QToolButton*> buttons_;
    std::map<QString, QLabel*> readouts_;
    QAction* unzoomAction_ = nullptr; // the Unzoom button's place on the tool bar
    // The accepted state in program form, for the write-back; Series2 shows it.
    TEditedBeats undo_;
    // Time of the first beat (s): every rebuilt series starts there.
    float firstTime_ = 0;
    // Chart2 holds the result of an Apply on the current modified series.
    bool correctedValid_ = false;
    bool released_ = false;
};

} // namespace tavrin
