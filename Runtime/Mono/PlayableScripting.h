#pragma once

// The playables' script side over the Mono runtime: a visit runs the script object's
// ProcessGraphVisit (TolvaEngine.Playable's, or its override) and a playable's handle is freed
// with the playable. Installed by the runtime's start, removed by its shutdown.
void    InstallPlayableScripting();
void    RemovePlayableScripting();
