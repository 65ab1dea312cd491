#pragma once

// The GL driver's own disk cache of compiled shaders. It keeps its files mapped in the user's
// cache folder, so a full disk there ends the process inside the driver; the program-binary cache
// already keeps the player's programs, so the driver's cache can go when there is no room for it.

#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>

// Free bytes below which the driver's cache is turned off.
const uint64_t kDriverShaderCacheMinimumFreeBytes = 8u * 1024u * 1024u;

// The folder the driver keeps its cache in: MESA_SHADER_CACHE_DIR, else XDG_CACHE_HOME, else
// ~/.cache (relative names are not used); empty when none is known.
TolvaStr GetDriverShaderCacheFolder();
// Bytes free to an unprivileged writer on the file system of folder, or of its nearest existing
// parent; -1 when none can be asked.
int64_t  GetFreeBytesForFolder(const TolvaStr& folder);
// Before the first GL context: when the cache folder has less than the minimum free, sets
// MESA_SHADER_CACHE_DISABLE=true for this process (unless the user set it) and logs so once.
// True when it turned the cache off.
bool     DisableDriverShaderCacheWithoutRoom();
