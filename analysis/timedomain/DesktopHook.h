#pragma once
// Every analysis window's Preferences opens its page of the preferences dialog.

namespace tavrin {

void RegisterDesktopHook();

} // namespace tavrin
