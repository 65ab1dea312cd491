#pragma once

// Dynamic fonts over FreeType: the process-wide library (started over the engine's allocator,
// FreeTypeMemory.h), each font's cache of opened faces, the search that picks a face for a
// character (the font's names, its fallback fonts, the system's fonts, the fixed fallback
// families) and the font metrics. Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/TolvaString.h"

#include <map>
#include <vector>

struct FT_FaceRec_;
struct FT_LibraryRec_;
typedef FT_FaceRec_* FT_Face;
typedef FT_LibraryRec_* FT_Library;

class Font;

// A family and an engine style (1 bold, 2 italic); ordered by name byte-wise, then style.
struct FontRef
{
    TolvaStr family;
    int      style = 0;

    FontRef() = default;
    FontRef(const TolvaStr& inFamily, int inStyle) : family(inFamily), style(inStyle) {}
    bool operator<(const FontRef& other) const
    {
        const int order = family.compare(other.family);
        return order != 0 ? order < 0 : style < other.style;
    }
};

// The faces one font has opened, by family and style; an entry may hold a null face (an open
// that failed), which then stays null. The destructor closes every face (unless the library has
// already stopped, which closed them).
class FaceCache
{
public:
    FaceCache() = default;
    ~FaceCache();
    FaceCache(const FaceCache&) = delete;
    FaceCache& operator=(const FaceCache&) = delete;

    bool   IsEmpty() const                      { return m_Faces.empty(); }
    void   Add(const FontRef& key, FT_Face face) { m_Faces[key] = face; }
    // The entry's face; found false when there is no entry.
    FT_Face Find(const FontRef& key, bool& found) const;
    // This cache's entry, else a fallback font's existing entry, else the system's face.
    FT_Face GetFace(const FontRef& key, const std::vector<PPtr<Font>>& fallbacks);
    // The face of the key that has the character, else the same family's regular face; glyph,
    // when given, receives the character's glyph index in the face found.
    FT_Face GetFaceForCharacter(const FontRef& key, const std::vector<PPtr<Font>>& fallbacks, unsigned code,
                                unsigned* glyph = nullptr);
    // The first face with the character among the names (each also without " Bold" and
    // " Italic", their styles added), then the fixed fallback families; null when none.
    FT_Face FindFaceForCharacter(const std::vector<TolvaStr>& names, const std::vector<PPtr<Font>>& fallbacks, int style,
                                 unsigned code, unsigned* glyph = nullptr);
    // Opens the system's face of the key into a new entry; null without an entry when the
    // system has none.
    FT_Face LoadOSFace(const FontRef& key);

private:
    std::map<FontRef, FT_Face> m_Faces;
};

// The Font class's initialisation and cleanup: the library, the lists of the system lookup and
// the conversion bitmap.
void InitializeDynamicFonts();
void CleanupDynamicFonts();
FT_Library GetFreeTypeLibrary();                // null before InitializeDynamicFonts or after a failed start

// FreeType load flags of a rendering mode: 0 unhinted, 1 default, 2 monochrome, 3 the system's
// smoothing setting ("FontSmoothing", read once); others log "Unknown font rendering mode.".
int  GetLoadFlags(int size, int renderingMode);
// Ascent and line height in pixels of the first name with a regular face, at the pixel size;
// false (outputs untouched) when none has one.
bool GetFontMetrics(FaceCache& cache, const std::vector<TolvaStr>& names, int pixelSize,
                    const std::vector<PPtr<Font>>& fallbacks, float& ascent, float& lineHeight);
