#pragma once

// Paths as plain text, "/" separated whatever the platform writes. Nothing here touches the
// file system; results are new strings.

#include "Runtime/Utilities/TolvaString.h"

#include <cstddef>
#include <vector>

// base and name joined by one "/" (none doubled, none added when either is empty).
TolvaStr AppendPathComponent(const TolvaStr& base, const TolvaStr& name);
// AppendPathComponent with "\\" as the separator.
TolvaStr AppendPathComponentWithBackslash(const TolvaStr& base, const TolvaStr& name);
// path, or path + "." + extension when the extension is not empty.
TolvaStr AddPathNameExtension(const TolvaStr& path, const TolvaStr& extension);
// The text after the last "." of the last component; empty when there is none.
TolvaStr GetPathNameExtension(const TolvaStr& path);
// path up to its last "."; the whole path when that "." is not in the last component.
TolvaStr StripPathNameExtension(const TolvaStr& path);
// path without its last component and the separators before it; "/" for a rooted path of one
// component; empty for a path of one component, "/" or "".
TolvaStr DeleteLastPathNameComponent(const TolvaStr& path);
// DeleteLastPathNameComponent with both "\\" and "/" as separators.
TolvaStr DeleteLastPathNameComponentAnySeparator(const TolvaStr& path);
// The text after the last "/"; the whole path when it has none.
TolvaStr GetPathNameLastComponent(const TolvaStr& path);
// The character after the last "/" among the first length characters; path when there is none.
const char* GetLastPathNameComponentPointer(const char* path, size_t length);
// The text after the first "/"; empty when there is none.
TolvaStr StripFirstPathComponent(const TolvaStr& path);
// path without a single leading "/" (not "//"); "/" itself is kept.
TolvaStr StripLeadingSlash(const TolvaStr& path);
// Turns every "\\" into "/" in place.
void ConvertSeparatorsToForwardSlash(char* path);
// Turns every "/" into "\\" in place.
void ConvertSeparatorsToBackslash(TolvaStr& path);
// Past the prefix (at the start only when atStart, else its first occurrence; path itself when
// not found), then past any run of "/" and "\\".
const char* SkipPathPrefix(const char* path, const char* prefix, size_t prefixLength, bool atStart);
// Whether path lies at or under prefix, ASCII case folded ("/ab" is not under "/a").
bool StartsWithPath(const TolvaStr& path, const TolvaStr& prefix);
// The non-empty pieces between delimiters.
std::vector<TolvaStr> Split(const char* text, size_t length, char delimiter);
// path with "\\" turned into "/" and its Windows mount point (drive, share, device or long-path
// prefix) removed.
TolvaStr RemoveMountpoint(const TolvaStr& path);
// RemoveMountpoint, then "." and ".." resolved. With dropAbove, what climbs above the start
// (and a leading "/") is dropped, so the result never leaves its base; otherwise leading ".."
// pieces stay.
TolvaStr FlattenRelativePathAndRemoveMountpoint(const TolvaStr& path, bool dropAbove);
// Whether path holds a NUL character: the operating system would read a shorter path than the
// one checked, so the file layer refuses such paths.
bool HasEmbeddedNul(const TolvaStr& path);
// Confines an outside path (an archive entry name, a cache name) to root: the path flattened with
// dropAbove and joined to root. False, with out emptied, when either holds a NUL, nothing is left
// of the path or the result does not lie under root.
bool ConfinePathToRoot(const TolvaStr& root, const TolvaStr& outsidePath, TolvaStr& out);
