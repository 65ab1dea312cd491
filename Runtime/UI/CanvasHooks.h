#pragma once

// The canvas manager's places in the frame: player-loop hooks 11 to 16 and the callback of a
// camera rendered on its own. Installed with the manager, removed with it.

void InstallCanvasHooks();
void RemoveCanvasHooks();

// Forgets the managed methods looked up for the canvases (the assemblies were loaded again).
void ResetCanvasScriptingLookups();
