#include "Runtime/Serialize/Persistence/StoredPathPolicy.h"

#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringCompare.h"

#include <cstring>

namespace
{
const char kArchivePrefix[] = "archive:/";

// No piece between "/" is "..", and none is empty except the text after a trailing "/".
bool HasOnlyDownwardPieces(const TolvaStr& path, size_t start)
{
    size_t pieceStart = start;
    for (size_t i = start; i <= path.size(); ++i)
    {
        if (i < path.size() && path[i] != '/')
            continue;
        const size_t length = i - pieceStart;
        if (length == 2 && path[pieceStart] == '.' && path[pieceStart + 1] == '.')
            return false;
        if (length == 0 && i < path.size())
            return false;
        pieceStart = i + 1;
    }
    return true;
}
}

bool IsBuiltinResourcesPath(const TolvaStr& path)
{
    return StrICmp(path.c_str(), "library/tolva default resources") == 0 ||
           StrICmp(path.c_str(), "library/tolva editor resources") == 0;
}

bool IsAllowedStoredPath(const TolvaStr& path)
{
    if (path.empty() || IsBuiltinResourcesPath(path))
        return true;
    if (HasEmbeddedNul(path) || path.find('\\') != TolvaStr::npos)
        return false;
    size_t start = 0;
    if (path.compare(0, sizeof(kArchivePrefix) - 1, kArchivePrefix) == 0)
        start = sizeof(kArchivePrefix) - 1;
    if (path.find(':', start) != TolvaStr::npos || start == path.size() || path[start] == '/')
        return false;
    return HasOnlyDownwardPieces(path, start);
}
