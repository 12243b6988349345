#pragma once
// The dialogs of the analysis core that live for the whole run, and the report preview in force.
namespace tavrin {
void RegisterCoreDialogs();
} // namespace tavrin
