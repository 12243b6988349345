#pragma once
// The dialogs of the time-frequency analysis that live for the whole run.
namespace tavrin {
// Registers them with the start-up sequence, before it creates the dialogs.
void RegisterTimeFreqDialogs();
} // namespace tavrin
