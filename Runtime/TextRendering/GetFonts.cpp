/*
 * Finds the system's font files through fontconfig, reads their faces with FreeType and keeps a
 * map from family and style to file and face. The first lookup makes GetOSFontMap list the paths
 * and pass each to ReadFontFile, which enters the faces through AddOSFontFace. The folders, the
 * fallbacks and the map live in globals made on demand and freed by CleanupOSFontLookup, with no
 * locking around them.
 */
#include "Runtime/TextRendering/GetFonts.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/TextRendering/DynamicFontFreeType.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <set>
#include <string>

namespace
{
struct OSFontPath
{
    TolvaStr path;
    int      faceIndex = 0;
};

typedef std::map<FontRef, OSFontPath> OSFontMap;

std::vector<TolvaStr>* gFontFolders = nullptr;
std::vector<TolvaStr>* gOSFallbacks = nullptr;
OSFontMap* gOSFontMap = nullptr;

const char* const kOSFallbackFamilies[] = {"Arial",   "Arial Unicode MS", "Microsoft Sans Serif", "Microsoft YaHei",
                                           "Gulim",   "Malgun Gothic",    "MS Gothic",            "LastResort"};

// Makes the list when it is missing, so GetFontPaths also works before InitializeOSFontLookup or
// after a cleanup.
std::vector<TolvaStr>& FontFolders()
{
    if (gFontFolders == nullptr)
        gFontFolders = TOLVA_NEW(std::vector<TolvaStr>, kMemFont)();
    return *gFontFolders;
}

bool HasFontExtension(const TolvaStr& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // In "/fonts.d/readme" the last dot belongs to a folder, so the file has no extension.
    // "x.ttf.bak" passes this test but yields "bak", which is refused below.
    if (dot == TolvaStr::npos || (slash != TolvaStr::npos && dot < slash))
        return false;
    std::string extension(path.c_str() + dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return extension == "ttf" || extension == "ttc" || extension == "otf" || extension == "dfont";
}

// Bold adds 1 and italic 2, so bold italic is 3. IsCanonicalStyleName and the suffix table in
// GetOSInstalledFontNames depend on this numbering.
int EngineStyle(long styleFlags)
{
    return ((styleFlags & FT_STYLE_FLAG_BOLD) != 0 ? 1 : 0) | ((styleFlags & FT_STYLE_FLAG_ITALIC) != 0 ? 2 : 0);
}

OSFontMap& GetOSFontMap()
{
    if (gOSFontMap != nullptr)
        return *gOSFontMap;
    // The pointer has to be set before the files are read. AddOSFontFace calls this function again
    // for each face, and with a null pointer the build would restart without end.
    gOSFontMap = TOLVA_NEW(OSFontMap, kMemFont)();
    std::vector<TolvaStr> paths;
    GetFontPaths(paths);
    for (const TolvaStr& path : paths)
        ReadFontFile(path);
    return *gOSFontMap;
}
}

const std::vector<TolvaStr>& GetFontFolders()
{
    return FontFolders();
}

const std::vector<TolvaStr>& GetOSFallbacks()
{
    if (gOSFallbacks == nullptr)
        gOSFallbacks = TOLVA_NEW(std::vector<TolvaStr>, kMemFont)();
    // InitializeOSFontLookup leaves the list empty, so it is filled at the first request and not
    // appended to afterwards.
    if (gOSFallbacks->empty())
        for (const char* family : kOSFallbackFamilies)
            gOSFallbacks->push_back(family);
    return *gOSFallbacks;
}

void GetFontPaths(std::vector<TolvaStr>& paths)
{
    paths.clear();
    std::vector<TolvaStr>& folders = FontFolders();
    folders.clear();
    // Each call loads a configuration of its own, which has to be destroyed below. If loading
    // fails, both the paths and the folders stay empty.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr)
        return;
    FcStrList* dirs = FcConfigGetFontDirs(config);
    if (dirs != nullptr)
    {
        while (FcChar8* dir = FcStrListNext(dirs))
            folders.push_back(reinterpret_cast<const char*>(dir));
        FcStrListDone(dirs);
    }
    // The set keeps one of each path and sorts them by bytes. That order matters to the map, where
    // the first file to claim a key keeps it unless a later one has the canonical style name.
    std::set<std::string> files;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    if (pattern != nullptr && objects != nullptr)
    {
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        if (FcFontSet* set = FcFontList(config, pattern, objects))
        {
            for (int i = 0; i < set->nfont; ++i)
            {
                FcChar8* file = nullptr;
                // The string belongs to the pattern, so it is copied into the set before the font
                // set is destroyed.
                if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch && file != nullptr)
                    files.insert(reinterpret_cast<const char*>(file));
            }
            FcFontSetDestroy(set);
        }
    }
    if (objects != nullptr)
        FcObjectSetDestroy(objects);
    if (pattern != nullptr)
        FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    for (const std::string& file : files)
    {
        const TolvaStr path(file.c_str());
        if (HasFontExtension(path))
            paths.push_back(path);
    }
}

bool GetFontInfo(const TolvaStr& path, TolvaStr& family, TolvaStr& styleName, long& styleFlags, long& faceFlags, int faceIndex,
                 int& faceCount)
{
    FT_Library library = GetFreeTypeLibrary();
    FT_Face face = nullptr;
    if (library == nullptr || FT_New_Face(library, path.c_str(), faceIndex, &face) != 0)
        return false;
    faceCount = int(face->num_faces);
    const bool named = face->family_name != nullptr;
    if (named)
    {
        // The names belong to the face and have to be copied before FT_Done_Face frees them.
        family = face->family_name;
        styleName = face->style_name != nullptr ? face->style_name : "";
        styleFlags = face->style_flags;
        faceFlags = face->face_flags;
    }
    FT_Done_Face(face);
    return named;
}

void ReadFontFile(const TolvaStr& path)
{
    // One lets face 0 be tried, after which GetFontInfo supplies the real count. A collection of
    // three runs through 0, 1 and 2, while a file that cannot be opened leaves the count at one
    // and ends the loop.
    int faceCount = 1;
    for (int i = 0; i < faceCount; ++i)
    {
        TolvaStr family, styleName;
        long styleFlags = 0, faceFlags = 0;
        if (GetFontInfo(path, family, styleName, styleFlags, faceFlags, i, faceCount) && (faceFlags & FT_FACE_FLAG_SCALABLE) != 0)
            AddOSFontFace(path, i, FontRef(family, EngineStyle(styleFlags)), styleName);
    }
}

void AddOSFontFace(const TolvaStr& path, int faceIndex, const FontRef& key, const TolvaStr& styleName)
{
    OSFontMap& map = GetOSFontMap();
    const OSFontMap::iterator found = map.find(key);
    if (found != map.end())
    {
        if (found->second.faceIndex == faceIndex && found->second.path == path)
            return;
        // For style 1, "Bold" replaces the entry and "Semibold" does not. Among several canonical
        // claims the last one entered wins.
        if (!IsCanonicalStyleName(styleName, key.style))
            return;
    }
    OSFontPath& entry = map[key];
    entry.path = path;
    entry.faceIndex = faceIndex;
}

bool IsCanonicalStyleName(const TolvaStr& name, int style)
{
    switch (style)
    {
        case 0: return name == "Regular";
        case 1: return name == "Bold";
        case 2: return name == "Italic";
        case 3: return name == "Bold Italic";
        default: return false;
    }
}

void GetOSFontPath(const FontRef& key, TolvaStr& path, int& faceIndex)
{
    const OSFontMap& map = GetOSFontMap();
    const OSFontMap::const_iterator found = map.find(key);
    if (found == map.end())
    {
        // Both outputs are written on a miss too, so callers can test the path without presetting
        // it.
        path.clear();
        faceIndex = 0;
        return;
    }
    path = found->second.path;
    faceIndex = found->second.faceIndex;
}

void GetOSInstalledFontNames(std::vector<TolvaStr>& names)
{
    static const char* const kStyleSuffixes[] = {"", " Bold", " Italic", " Bold Italic"};
    for (const auto& entry : GetOSFontMap())
    {
        TolvaStr name = entry.first.family;
        // Keeps the index inside the table; a face of another style is listed by its family alone.
        if (entry.first.style >= 0 && entry.first.style <= 3)
            name += kStyleSuffixes[entry.first.style];
        names.push_back(name);
    }
}

// Leaves the map unbuilt, since building it opens every listed font file.
void InitializeOSFontLookup()
{
    FontFolders();
    if (gOSFallbacks == nullptr)
        gOSFallbacks = TOLVA_NEW(std::vector<TolvaStr>, kMemFont)();
}

// Null pointers let the accessors start afresh after a cleanup. References returned earlier by
// GetFontFolders and GetOSFallbacks are invalid from here on.
void CleanupOSFontLookup()
{
    if (gOSFontMap != nullptr)
        TOLVA_DELETE(gOSFontMap, kMemFont);
    gOSFontMap = nullptr;
    if (gFontFolders != nullptr)
        TOLVA_DELETE(gFontFolders, kMemFont);
    gFontFolders = nullptr;
    if (gOSFallbacks != nullptr)
        TOLVA_DELETE(gOSFallbacks, kMemFont);
    gOSFallbacks = nullptr;
}
