/*
 * Decides where a texture's stream data may be read from. The stored path is only checked and
 * compared; the path handed back is the resource image's own. The checks run from the path's form
 * through the image's presence and name to the byte range, and the first that fails logs one error
 * and ends the call.
 */
#include "Runtime/Graphics/AsyncUpload/AsyncUploadStreamPath.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// A path without a separator comes back whole; one that ends in a separator gives an empty name.
TolvaStr LastComponent(const TolvaStr& path)
{
    size_t cut = path.size();
    while (cut > 0 && !IsSeparator(path[cut - 1]))
        --cut;
    return path.substr(cut);
}
}

bool IsConfinedResourcePath(const TolvaStr& path)
{
    // The drive test looks only at the second character, so a longer prefix such as archive:/
    // passes.
    if (path.empty() || HasEmbeddedNul(path) || IsSeparator(path[0]) || (path.size() >= 2 && path[1] == ':'))
        return false;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        // Only a component of exactly two dots is refused; names such as a..b pass.
        if (end - start == 2 && path[start] == '.' && path[start + 1] == '.')
            return false;
        start = end + 1;
    }
    return true;
}

bool ResolveTextureStreamPath(const ResourceImage* image, const StreamingInfo& stream, const char* textureName, TolvaStr& path)
{
    path.clear();
    if (!IsConfinedResourcePath(stream.path))
    {
        ErrorString(Format("Texture '%s' names its stream data outside its own file: '%s'", textureName, stream.path.c_str()).c_str());
        return false;
    }
    if (image == nullptr)
    {
        ErrorString(Format("Texture '%s': the resource file '%s' holding its stream data is not there", textureName, stream.path.c_str()).c_str());
        return false;
    }
    if (LastComponent(stream.path) != GetPathNameLastComponent(image->GetPath()))
    {
        ErrorString(Format("Texture '%s' names stream data in '%s', which is not its own file's resource file", textureName,
                           stream.path.c_str()).c_str());
        return false;
    }
    // Added in 64 bits: 0xFFFFFFF0 + 0x20 is 0x100000010, where 32 bits would wrap to 0x10 and
    // pass.
    if (uint64_t(stream.offset) + uint64_t(stream.size) > image->GetSize())
    {
        ErrorString(Format("Texture '%s': %u bytes of stream data at %u lie beyond the end of '%s' (%llu bytes)", textureName, stream.size,
                           stream.offset, stream.path.c_str(), (unsigned long long)image->GetSize()).c_str());
        return false;
    }
    path = image->GetPath();
    return true;
}
