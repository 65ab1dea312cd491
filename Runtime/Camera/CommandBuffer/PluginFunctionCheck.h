#pragma once

// Whether a native function address a script hands the engine belongs to a loaded native
// plug-in: a shared object other than the player itself that exports one of the plug-in entry
// points. Any other address (null, the player's own code, a system library, unmapped memory) is
// refused, so that scripts cannot make the engine call arbitrary code.
bool IsNativePluginFunction(void* function);
