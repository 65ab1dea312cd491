#pragma once

class LoadSceneOperation;

// The player's first scene, once the bootstrap scene is active: the objects kept across loads
// are forgotten, the time manager's clocks start again for play, and "level0" with
// "sharedassets0.assets" loads at build index 0 under the build settings' first scene path,
// through the preload thread as every later scene does, to the end of its integration. False,
// with the reason logged as an error, when "level0" is missing or cannot be read (nothing is
// loaded then) or when the load is refused.
bool LoadFirstScene();
// The same load left running behind whatever shows while it loads: the operation, queued with
// its scene activation held back (the caller allows it and holds the operation's reference), or
// null with the same errors when "level0" cannot be read.
LoadSceneOperation* LoadFirstSceneAsync();
