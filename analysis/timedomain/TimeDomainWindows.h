#pragma once
// Registers the windows and start-up dialogs of the time-domain analyses with the main window.

namespace tavrin {

void RegisterTimeDomainWindows();

} // namespace tavrin
