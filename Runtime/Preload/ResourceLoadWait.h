#pragma once

// Work that a resource loaded by Resources.Load waits for before the script gets it: the
// procedural-texture system installs its wait for queued generations, so that procedural
// textures of the loaded asset are complete. Main thread.

typedef void (*ResourceLoadWait)();

void SetResourceLoadWait(ResourceLoadWait wait);    // null: nothing to wait for
void RunResourceLoadWait();                         // the installed wait, if any
