/*
 * Joins, splits, shortens and compares paths purely as text. The joining and component-deleting
 * functions are thin wrappers that pass their separators to shared helpers. Flattening first
 * removes a Windows mount point, then rebuilds the path from the pieces that survive "." and "..".
 * ConfinePathToRoot builds on all of this: it refuses NULs, flattens the outside path, joins it to
 * the root and checks that the result still starts with that root.
 */
#include "Runtime/Utilities/PathNameUtility.h"

#include "Runtime/Utilities/StringCompare.h"
#include "Runtime/Utilities/StringEdit.h"

#include <cstring>

namespace
{
TolvaStr AppendWithSeparator(const TolvaStr& base, const TolvaStr& name, char separator)
{
    if (base.empty())
        return name;
    if (name.empty())
        return base;
    TolvaStr joined;
    joined.reserve(base.size() + name.size() + 1);
    joined = base;
    const bool baseHas = base.back() == separator;
    const bool nameHas = name.front() == separator;
    // "a/" and "/b" give "a/b": the name's separator is skipped. Only one separator is dropped, so
    // further ones at the join stay.
    if (baseHas && nameHas)
    {
        joined.append(name, 1, TolvaStr::npos);
        return joined;
    }
    if (!baseHas && !nameHas)
        joined += separator;
    joined += name;
    return joined;
}

TolvaStr DeleteLastComponent(const TolvaStr& path, const char* separators)
{
    // strchr also matches the terminating NUL of separators, so a NUL within the path has to be
    // excluded explicitly.
    auto isSeparator = [separators](char c) { return std::strchr(separators, c) != nullptr && c != '\0'; };
    size_t end = path.size();
    while (end > 0 && isSeparator(path[end - 1]))
        --end;
    if (end == 0)
        return TolvaStr();
    // For "a/b//" end is 3, the search back stops at the "/" at index 1, and "a" remains. For
    // "a//b" the loop below also drops the first of the two separators, again leaving "a".
    size_t separator = end - 1;
    while (separator > 0 && !isSeparator(path[separator]))
        --separator;
    // The search also stops at index 0 without a match, which means the path has a single
    // component and no parent.
    if (!isSeparator(path[separator]))
        return TolvaStr();
    size_t keep = separator;
    while (keep > 0 && isSeparator(path[keep - 1]))
        --keep;
    if (keep == 0)
        return "/";
    return path.substr(0, keep);
}

// Skips count "/"-separated components from start, then erases everything before the "/" that
// precedes the kept part.
void EraseMountComponents(TolvaStr& path, size_t start, int count)
{
    // start is one past the prefix, inside the first component, so that kept - 1 is the "/" before
    // the kept part and stays within the string even when nothing follows the prefix.
    // "//server/share/dir" with start 3 and count 2 moves kept to 9, then 15, and leaves "/dir".
    // If slashes run out first, the last component stays: "//server/share" leaves "/share".
    size_t kept = start;
    size_t slash = path.find('/', kept);
    while (slash != TolvaStr::npos && count > 0)
    {
        kept = slash + 1;
        --count;
        slash = path.find('/', kept);
    }
    path.erase(0, kept - 1);
}
}

TolvaStr AppendPathComponent(const TolvaStr& base, const TolvaStr& name)
{
    return AppendWithSeparator(base, name, '/');
}

TolvaStr AppendPathComponentWithBackslash(const TolvaStr& base, const TolvaStr& name)
{
    return AppendWithSeparator(base, name, '\\');
}

TolvaStr AddPathNameExtension(const TolvaStr& path, const TolvaStr& extension)
{
    if (extension.empty())
        return path;
    TolvaStr result;
    result.reserve(path.size() + 1 + extension.size());
    result = path;
    result += '.';
    result += extension;
    return result;
}

TolvaStr GetPathNameExtension(const TolvaStr& path)
{
    for (size_t i = path.size(); i > 0; --i)
    {
        // A dot in a directory name is no extension: "a.b/c" yields an empty string, while
        // "a.tar.gz" yields "gz".
        if (path[i - 1] == '/')
            break;
        if (path[i - 1] == '.')
            return path.substr(i);
    }
    return TolvaStr();
}

TolvaStr StripPathNameExtension(const TolvaStr& path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    // In "a.b/c" the last slash comes after the last dot, so the path is returned whole.
    if (dot == TolvaStr::npos || (slash != TolvaStr::npos && slash > dot))
        return path;
    return path.substr(0, dot);
}

TolvaStr DeleteLastPathNameComponent(const TolvaStr& path)
{
    return DeleteLastComponent(path, "/");
}

TolvaStr DeleteLastPathNameComponentAnySeparator(const TolvaStr& path)
{
    return DeleteLastComponent(path, "/\\");
}

TolvaStr GetPathNameLastComponent(const TolvaStr& path)
{
    return GetLastPathNameComponentPointer(path.c_str(), path.size());
}

const char* GetLastPathNameComponentPointer(const char* path, size_t length)
{
    for (size_t i = length; i > 0; --i)
        if (path[i - 1] == '/')
            return path + i;
    return path;
}

TolvaStr StripFirstPathComponent(const TolvaStr& path)
{
    const size_t slash = path.find('/');
    return slash == TolvaStr::npos ? TolvaStr() : path.substr(slash + 1);
}

TolvaStr StripLeadingSlash(const TolvaStr& path)
{
    // "/a" becomes "a", but "//a" keeps both slashes because they may begin a network share.
    if (path.size() > 1 && path[0] == '/' && path[1] != '/')
        return path.substr(1);
    return path;
}

void ConvertSeparatorsToForwardSlash(char* path)
{
    for (; *path != '\0'; ++path)
        if (*path == '\\')
            *path = '/';
}

void ConvertSeparatorsToBackslash(TolvaStr& path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
}

const char* SkipPathPrefix(const char* path, const char* prefix, size_t prefixLength, bool atStart)
{
    const char* position = path;
    if (atStart)
    {
        // strncmp stops at the end of a shorter path, so path may be shorter than prefixLength
        // here.
        if (std::strncmp(path, prefix, prefixLength) == 0)
            position = path + prefixLength;
    }
    else
    {
        const size_t length = std::strlen(path);
        // The bound keeps memcmp inside the path; a prefix longer than the path is never compared.
        for (size_t i = 0; i + prefixLength <= length; ++i)
        {
            if (std::memcmp(path + i, prefix, prefixLength) == 0)
            {
                position = path + i + prefixLength;
                break;
            }
        }
    }
    while (*position == '/' || *position == '\\')
        ++position;
    return position;
}

bool StartsWithPath(const TolvaStr& path, const TolvaStr& prefix)
{
    if (path.size() < prefix.size())
        return false;
    if (StrNICmp(path.c_str(), prefix.c_str(), prefix.size()) != 0)
        return false;
    if (path.size() == prefix.size() || prefix.empty())
        return true;
    // A textual match must end at a component boundary: "/ab" fails against "/a" because the next
    // character is "b". A prefix that itself ends in "/" already supplies the boundary.
    return path[prefix.size()] == '/' || prefix.back() == '/';
}

std::vector<TolvaStr> Split(const char* text, size_t length, char delimiter)
{
    std::vector<TolvaStr> pieces;
    Split(TolvaStr(text, length), delimiter, pieces);
    return pieces;
}

TolvaStr RemoveMountpoint(const TolvaStr& path)
{
    TolvaStr result = path;
    for (char& c : result)
        if (c == '\\')
            c = '/';
    // The longest prefixes are tested first, since "//?/" and "//./" also begin with "//".
    // "//?/C:/dir/f" skips one component and leaves "/dir/f"; "//?/UNC/server/share/f" skips
    // server and share and leaves "/f".
    if (result.compare(0, 4, "//?/") == 0)
    {
        const bool unc = result.compare(4, 4, "UNC/") == 0;
        const bool drive = result.find(':', 4) != TolvaStr::npos;
        EraseMountComponents(result, unc ? 9 : 5, drive ? 1 : 2);
    }
    if (result.compare(0, 4, "//./") == 0)
        EraseMountComponents(result, 5, 1);
    if (result.compare(0, 2, "//") == 0)
        EraseMountComponents(result, 3, 2);
    // Everything up to the first colon goes, and a leading slash survives only if it followed the
    // colon: "C:/dir" becomes "/dir", "C:dir" becomes "dir".
    const size_t colon = result.find(':');
    if (colon != TolvaStr::npos)
        result.erase(0, colon + 1);
    return result;
}

TolvaStr FlattenRelativePathAndRemoveMountpoint(const TolvaStr& path, bool dropAbove)
{
    TolvaStr flat = RemoveMountpoint(path);
    // The search resumes at the same index after each erase, so "///" shrinks to "//" and then to
    // "/".
    for (size_t doubled = flat.find("//"); doubled != TolvaStr::npos; doubled = flat.find("//", doubled))
        flat.erase(doubled, 1);
    if (flat.empty())
        return flat;
    // Splitting discards empty pieces, so the outer slashes must be noted beforehand to be put
    // back.
    const bool rooted = flat.front() == '/';
    const bool trailing = flat.back() == '/';

    std::vector<TolvaStr> kept;
    for (TolvaStr& piece : Split(flat.data(), flat.size(), '/'))
    {
        if (piece == ".")
            continue;
        // "a/../../b" cancels "a" with the first ".."; the second finds nothing to cancel, so the
        // result is "b" with dropAbove and "../b" without.
        if (piece == "..")
        {
            // A kept ".." is not a piece it can cancel: "../../a" stays as it is.
            if (!kept.empty() && kept.back() != "..")
                kept.pop_back();
            else if (!dropAbove)
                kept.push_back(piece);
            continue;
        }
        kept.push_back(std::move(piece));
    }
    // "/" and "a/.." both end up empty here, whatever slashes they had.
    if (kept.empty())
        return TolvaStr();

    TolvaStr result;
    result.reserve(flat.size());
    if (rooted && !dropAbove)
        result += '/';
    for (size_t i = 0; i < kept.size(); ++i)
    {
        if (i > 0)
            result += '/';
        result += kept[i];
    }
    if (trailing)
        result += '/';
    return result;
}

bool HasEmbeddedNul(const TolvaStr& path)
{
    return path.find('\0') != TolvaStr::npos;
}

bool ConfinePathToRoot(const TolvaStr& root, const TolvaStr& outsidePath, TolvaStr& out)
{
    // This comes first, because the later steps compare the full string while a system call would
    // stop at the NUL.
    if (HasEmbeddedNul(root) || HasEmbeddedNul(outsidePath))
    {
        out.clear();
        return false;
    }
    const TolvaStr inside = FlattenRelativePathAndRemoveMountpoint(outsidePath, true);
    // With root "data", "../../x" flattens to "x" and gives "data/x". out must not be the same
    // string as root, since root is read again after this write.
    out = AppendPathComponent(root, inside);
    // A path such as ".." flattens to nothing and would name the root itself, so it is refused.
    if (inside.empty() || !StartsWithPath(out, root))
    {
        out.clear();
        return false;
    }
    return true;
}
