#pragma once

// The director's nine places in the frame: the player's start fills them in gPlayerLoopCallbacks
// (the time updates and the seven phases of the director manager) and its cleanup clears them.
void    InstallDirectorHooks();
void    RemoveDirectorHooks();
