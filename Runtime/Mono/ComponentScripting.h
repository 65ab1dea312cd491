#pragma once

// The object model's table of script-component services (adding and removing components, rect
// transform layout), met by the scripting runtime: script assets and their classes, the managed
// attribute helpers and the set-up of a new script component.

// Installs it into the object model; called by the runtime's start.
void InstallComponentScriptingInterface();
// Removes it; called at the runtime's shutdown.
void RemoveComponentScriptingInterface();
