#pragma once

// The playables' script side over the Mono runtime: the callbacks of a script playable's class
// ("PrepareFrame", "ProcessFrame", "OnSetTime", "OnSetPlayState", found below the managed
// Playable class), their calls, and the strong handles that hold script objects for the director.
// Installed by the runtime's start, removed by its shutdown.
void    InstallPlayableScripting();
void    RemovePlayableScripting();
