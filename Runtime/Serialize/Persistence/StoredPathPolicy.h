#pragma once

#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>

// Which paths a serialized file may name among its external references. A file can come from a
// downloaded bundle, so what it names must stay inside the player's own data: a relative path
// inside the data folder, a path inside a mounted archive ("archive:/..."), or one of the
// built-in resource names. Absolute paths, ".." pieces, backslashes, drive letters, other
// schemes and embedded NULs are refused.

// "library/tolva default resources" or "library/tolva editor resources", ASCII case folded.
bool IsBuiltinResourcesPath(const TolvaStr& path);
// Whether a path stored inside a serialized file may become a stream of the persistent manager.
// The empty path (a reference without a file) is allowed; it never opens.
bool IsAllowedStoredPath(const TolvaStr& path);
