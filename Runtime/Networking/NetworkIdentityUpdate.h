#pragma once

// The high-level networking scripts' per-frame call: while the scripts' transport runs, each frame
// calls the static, parameterless "QNetStaticUpdate" of TolvaEngine.Networking.NetworkIdentity in
// the game's "TolvaEngine.Networking.dll", when the game has that assembly and the method. The
// method is found again after every load of the assemblies and forgotten before the next.
// Main thread only.

// Adds the look-up to the scripting classes' fill and clear callbacks; the module does it once.
void RegisterNetworkIdentityUpdateLookup();
// The frame's call (the player loop's transport slot); nothing while no transport runs.
void NetworkIdentityFrameUpdate();
