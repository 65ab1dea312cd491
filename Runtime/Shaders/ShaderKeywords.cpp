/*
 * Gives each shader keyword name a small index and converts between texts of names and the bit
 * sets built on those indices. One table, guarded by one mutex, is made on first use with the
 * built-in names first; later names are numbered in order of arrival. The set's methods reach the
 * table only through the ShaderKeywords functions, which lock once per call, so a conversion of
 * several names is not one atomic step.
 */
#include "Runtime/Shaders/ShaderKeywords.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/ShaderImpl/ShaderMemoryRoot.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Threads/Mutex.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace
{
// The position is the index: SPOT is 0, POINT is 3 and LOD_FADE_CROSSFADE is 30. A repeated name
// would shift those after it, and the count must match the list, as a null entry cannot become a
// std::string.
const char* const kBuiltinKeywords[kBuiltinShaderKeywordCount] = {
    "SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE", "SHADOWS_OFF", "SHADOWS_DEPTH",
    "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE",
    "SHADOWS_SINGLE_CASCADE", "LIGHTMAP_OFF", "LIGHTMAP_ON", "DIRLIGHTMAP_OFF", "DIRLIGHTMAP_COMBINED",
    "DIRLIGHTMAP_SEPARATE", "DYNAMICLIGHTMAP_OFF", "DYNAMICLIGHTMAP_ON", "FOG_LINEAR", "FOG_EXP", "FOG_EXP2",
    "_EMISSION", "VERTEXLIGHT_ON", "SOFTPARTICLES_ON", "HDR_LIGHT_PREPASS_ON", "ENABLE_LOD_FADE", "TOLVA_HDR_ON",
    "LOD_FADE_PERCENTAGE", "LOD_FADE_CROSSFADE",
};

// Names in byte order (std::string compares as unsigned bytes) to their index.
typedef std::map<std::string, int> KeywordMap;

// Shaders may be parsed on the loading thread while the main thread reads keyword names.
Mutex& KeywordMutex()
{
    static Mutex mutex;
    return mutex;
}

// Null before first use and after Cleanup; touched only with KeywordMutex held.
std::unique_ptr<KeywordMap> gKeywords;

// The caller holds the mutex and has made the table.
int CreateLocked(const std::string& name)
{
    const KeywordMap::const_iterator found = gKeywords->find(name);
    if (found != gKeywords->end())
        return found->second;
    if (gKeywords->size() >= kMaxShaderKeywords)
    {
        char head[512];
        std::snprintf(head, sizeof(head),
                      "Maximum number (%i) of shader keywords exceeded, keyword %s will be ignored.\n"
                      "You will have to delete some shaders or make them use less keywords.\n"
                      "Keywords used in project now:",
                      static_cast<int>(kMaxShaderKeywords), name.c_str());
        // Only the head is bound to the fixed buffer; the list of names grows in the string and is
        // not cut off.
        TolvaStr message(head);
        for (const auto& entry : *gKeywords)
        {
            message += ' ';
            message += entry.first.c_str();
        }
        LogStringOnce(message, kLogModeError);
        // The name is not stored, so asking for it again comes back through here; logging once
        // keeps that from flooding the log.
        return kMaxShaderKeywords - 1;
    }
    // Entries are never erased singly, so the size is the next free index.
    const int index = static_cast<int>(gKeywords->size());
    ShaderMemoryRootScope root;
    gKeywords->emplace(name, index);
    return index;
}

void EnsureTableLocked()
{
    if (gKeywords)
        return;
    // The map must exist before the loop, because CreateLocked uses it unchecked.
    gKeywords.reset(new KeywordMap());
    for (const char* name : kBuiltinKeywords)
        CreateLocked(name);
}
}

namespace ShaderKeywords
{
int Create(const char* name)
{
    Mutex::AutoLock lock(KeywordMutex());
    EnsureTableLocked();
    return CreateLocked(name);
}

TolvaStr GetKeywordName(int index)
{
    Mutex::AutoLock lock(KeywordMutex());
    EnsureTableLocked();
    // The map is ordered by name, so finding an index takes a walk through the entries. An
    // unregistered index gives an empty string.
    for (const auto& entry : *gKeywords)
        if (entry.second == index)
            return TolvaStr(entry.first.c_str());
    return TolvaStr();
}

void Initialize()
{
    Mutex::AutoLock lock(KeywordMutex());
    EnsureTableLocked();
}

void Cleanup()
{
    Mutex::AutoLock lock(KeywordMutex());
    // The next use restores the built-in indices, but other names are numbered afresh, so a set
    // kept across this call may stand for different keywords.
    gKeywords.reset();
}
}

void ShaderKeywordSet::SetFromString(const char* text, size_t length)
{
    *this = ShaderKeywordSet();
    size_t start = 0;
    while (start < length)
    {
        const char* space = static_cast<const char*>(std::memchr(text + start, ' ', length - start));
        const size_t end = space != nullptr ? static_cast<size_t>(space - text) : length;
        // Skips the empty pieces that repeated spaces leave. "SPOT  POINT" with two spaces gives
        // pieces 0-4, 5-5 and 6-11, enabling bits 0 and 3, so words[0] is 9. The copy supplies the
        // terminator that text may lack.
        if (end > start)
            Enable(ShaderKeywords::Create(std::string(text + start, end - start).c_str()));
        start = end + 1;
    }
}

void ShaderKeywordSet::GetNames(std::vector<TolvaStr>& names) const
{
    names.clear();
    for (int index = 0; index < kMaxShaderKeywords; index++)
        if (IsEnabled(index))
            names.push_back(ShaderKeywords::GetKeywordName(index));
    // Bits come out in index order, which depends on registration; sorting makes the result
    // independent of it, so SPOT (0) and POINT (3) give POINT, SPOT.
    std::sort(names.begin(), names.end());
}

void ShaderKeywordSet::ToString(TolvaStr& text) const
{
    std::vector<TolvaStr> names;
    GetNames(names);
    // GetNames has sorted the names already, so they are joined as they are.
    JoinKeywordNames(names, text);
}

void KeywordNamesToString(const std::vector<TolvaStr>& names, TolvaStr& text)
{
    std::vector<TolvaStr> sorted(names);
    std::sort(sorted.begin(), sorted.end());
    JoinKeywordNames(sorted, text);
}

void JoinKeywordNames(const std::vector<TolvaStr>& names, TolvaStr& text)
{
    // Cleared before the names are read, so text must not be an element of names.
    text.clear();
    size_t total = 0;
    for (const TolvaStr& name : names)
        total += name.size() + 1;
    text.reserve(total);
    for (const TolvaStr& name : names)
    {
        // Tests the text, not the position: empty names at the front add no space, while one
        // between two others leaves two spaces.
        if (!text.empty())
            text += ' ';
        text += name;
    }
}
