/*
 * Scans GLSL text for preprocessor markers by plain substring search, without parsing comments or
 * strings. ExtractDefineBlock walks the source once, copying block contents to the result and the
 * text between blocks to the remainder, and relies on FindGLSLBlockEnd to match nested
 * conditionals. The array test looks only at a uniform's size and the end of its name.
 */
#include "Runtime/GfxDevice/GLSLUtilities.h"

#include <cstring>

namespace
{
const char kGLSLEndifMarker[] = "#endif";
const size_t kGLSLEndifLength = sizeof(kGLSLEndifMarker) - 1;

bool IsGLSLBlank(char c)
{
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
}

// The position of the #endif closing the block whose contents start at begin; npos when the
// block is not terminated.
size_t FindGLSLBlockEnd(const TolvaStr& source, size_t begin)
{
    int depth = 1;
    size_t scan = begin;
    for (;;)
    {
        const size_t endif = source.find(kGLSLEndifMarker, scan);
        if (endif == TolvaStr::npos)
            return TolvaStr::npos;
        // Also matches #ifdef and #ifndef, which open a level too; #endif does not contain this
        // text.
        const size_t nested = source.find("#if", scan);
        if (nested != TolvaStr::npos && nested < endif)
        {
            ++depth;
            scan = nested + 1;
            continue;
        }
        if (--depth == 0)
            return endif;
        scan = endif + 1;
    }
}
}

TolvaStr ExtractDefineBlock(const TolvaStr& name, const TolvaStr& source, TolvaStr* remainder)
{
    const TolvaStr key = "#ifdef " + name;
    // Cleared before source is read, so remainder must not be the same string as source.
    if (remainder != nullptr)
        remainder->clear();
    TolvaStr result;
    size_t previous = 0;        // where the text after the previous block starts
    size_t search = 0;
    bool found = false;
    for (;;)
    {
        const size_t hit = source.find(key, search);
        if (hit == TolvaStr::npos)
            break;
        const size_t contents = hit + key.size();
        // Rejects a longer name such as VERTEXLIGHT when VERTEX is wanted, and a key that ends the
        // source.
        if (contents >= source.size() || !IsGLSLBlank(source[contents]))
        {
            search = hit + 1;
            continue;
        }
        const size_t end = FindGLSLBlockEnd(source, contents);
        // Leaving previous unchanged keeps the open block in the remainder.
        if (end == TolvaStr::npos)
            break;
        result.append(source, contents, end - contents);
        // When two blocks touch, previous is one past hit, and the unsigned difference would wrap
        // around.
        if (remainder != nullptr && hit > previous)
            remainder->append(source, previous, hit - previous);
        // May land one past the end when the source stops at #endif, hence the size check after
        // the loop.
        previous = end + kGLSLEndifLength + 1;
        search = end + 1;
        found = true;
    }
    if (remainder != nullptr)
    {
        if (!found)
            *remainder = source;
        else if (previous < source.size())
            remainder->append(source, previous, TolvaStr::npos);
    }
    return result;
}

bool IsUniformArrayName(const char* name, uint32_t length, int size, bool* endsWithIndex)
{
    // The length check comes first, so the pointer never moves before the name.
    const bool indexed = name != nullptr && length >= 4 && std::strncmp(name + length - 3, "[0]", 3) == 0;
    if (endsWithIndex != nullptr)
        *endsWithIndex = indexed;
    return size > 1 || indexed;
}
