#include "analysis/timedomain/DesktopHook.h"

#include "analysis/core/DataEditor.h"
#include "analysis/core/Desktop.h"
#include "analysis/frame/AnalysisFrame.h"

namespace tavrin {

void RegisterDesktopHook() {
    SetPreferencesHook([](int page) { return ShowPreferencesPage(page); });
    SetDataEditorPreferencesHook([](int page) { return ShowPreferencesPage(page); });
}

} // namespace tavrin
