#pragma once
// The time-frequency window's commands on its spectrum views and their panels: Axis Scales and
// Frequency Bands (both edit a working copy and store it only when every entry passes), the
// animation timers behind the panels' "Animate " and "Orthogonal" boxes, and the view of a panel
// drawn again whenever one of its settings changes. FFTSeqControls.cpp also holds the window's
// building of its panels and the handlers of their controls (members of TFFTseqForm, FFTSeq.h).
#include <QObject>

#include "analysis/timefreq/TfCommands.h"

namespace tavrin {

class TFFTseqForm;

class TFFTSeqControls : public QObject {
    Q_OBJECT
public:
    explicit TFFTSeqControls(TFFTseqForm& form);

    TfAnimator Animator;

public slots:
    void sbScaleAxisClick();
    void AreaLimitsClick();
    // "Orthogonal" of the waterfall (CheckBox5) and surface (CheckBox47) panels.
    void CheckBox5Click();
    void CheckBox47Click();
    // Draws the view of presentation `graph` (1..4) again with its panel's settings.
    void RedrawView(int graph);

private:
    void orthogonal(int graph, bool redraw);
    void bindAnimator();
    void bindPanel(int graph, const char* panel);

    TFFTseqForm& f_;
};

} // namespace tavrin
