#pragma once

// What runs once a loaded scene replaced the others: the after-scene-load callbacks (through
// which rendering and quality settings refresh themselves), a full managed collection, and the
// delayed calls that wait for a level load. Main thread.
void RefreshAfterSceneLoad();
