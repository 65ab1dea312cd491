#pragma once

// The system's fonts: the font files the system's font list (fontconfig, FONTCONFIG_FILE when
// set) names, each face's family and style as FreeType reads them, and the map from family and
// style to file and face that dynamic fonts open installed faces through. The map is built once,
// at the first lookup; fonts installed later are not seen. Main thread only.

#include "Runtime/Utilities/TolvaString.h"

#include <vector>

struct FontRef;

// The folders of the last GetFontPaths call, as the font list names them.
const std::vector<TolvaStr>& GetFontFolders();
// The fixed fallback families, in order ("Arial" first, "LastResort" last).
const std::vector<TolvaStr>& GetOSFallbacks();
// Empties paths, then lists the font list's scalable files whose extension, lowered, is "ttf",
// "ttc", "otf" or "dfont", in ascending byte order of their paths.
void GetFontPaths(std::vector<TolvaStr>& paths);
// One face of a file: its face count, and, when it has a family name, the family, its style name
// (empty when none), FreeType's style and face flags. False (nothing but the count written) when
// the face cannot be opened or has no family name.
bool GetFontInfo(const TolvaStr& path, TolvaStr& family, TolvaStr& styleName, long& styleFlags, long& faceFlags, int faceIndex,
                 int& faceCount);
// Enters every scalable face of the file with a family name into the map.
void ReadFontFile(const TolvaStr& path);
// Sets the key's entry, unless the map holds another file for it and the style name is not the
// style's canonical one.
void AddOSFontFace(const TolvaStr& path, int faceIndex, const FontRef& key, const TolvaStr& styleName);
// "Regular", "Bold", "Italic" or "Bold Italic" for styles 0 to 3.
bool IsCanonicalStyleName(const TolvaStr& name, int style);
// The file and face of the key (the map built first when needed); an empty path and 0 when the
// system has none.
void GetOSFontPath(const FontRef& key, TolvaStr& path, int& faceIndex);
// Appends, in map order, each family followed by its style (" Bold", " Italic", " Bold Italic").
void GetOSInstalledFontNames(std::vector<TolvaStr>& names);

// The Font class's initialisation makes the lists; its cleanup frees them and the map.
void InitializeOSFontLookup();
void CleanupOSFontLookup();
