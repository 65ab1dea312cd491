/*
 * Finds a serialized file's companion files and reads ranges of them on demand. FindResourceImages
 * records path and length for each file present; ReadResourceImageData later checks a
 * StreamingInfo against the caller's buffer and passes it to ResourceImage::Read, which checks the
 * range against the recorded length before touching the file.
 */
#include "Runtime/Serialize/ResourceImage.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

static_assert(int(ResourceImageGroup::kCount) == int(kResourceImageCount), "one image per kind");

namespace
{
// Indexed by kind, in the same order as ResourceImageGroup::images.
const char* const kExtensions[ResourceImageGroup::kCount] = {"resG", "res", "resS"};
}

bool ResourceImage::Read(void* destination, uint64_t offset, uint64_t count) const
{
    // Subtracting after the first test avoids the wrap that offset + count could have: with 100
    // bytes, offset 90 and count 20 fail because 20 > 10.
    if (offset > m_Size || count > m_Size - offset)
    {
        ErrorString(Format("The resource file '%s' has %llu bytes: %llu bytes at %llu cannot be read.", m_Path.c_str(),
                           (unsigned long long)m_Size, (unsigned long long)count, (unsigned long long)offset).c_str());
        return false;
    }
    if (count == 0)
        return true;
    if (!ReadFromFile(m_Path, destination, offset, count))
    {
        ErrorString(Format("The resource file '%s' could not be read.", m_Path.c_str()).c_str());
        return false;
    }
    return true;
}

void ResourceImageGroup::Release()
{
    // Copies of a group share the image pointers, so just one of them may be released.
    for (ResourceImage*& image : images)
    {
        TOLVA_DELETE(image, kMemFile);
        image = nullptr;
    }
}

ResourceImageGroup FindResourceImages(const TolvaStr& location)
{
    ResourceImageGroup group;
    for (int i = 0; i < ResourceImageGroup::kCount; ++i)
    {
        const TolvaStr path = AddPathNameExtension(location, kExtensions[i]);
        if (FileExists(path))
            group.images[i] = TOLVA_NEW(ResourceImage, kMemFile)(path, GetFileLength(path));
    }
    return group;
}

bool ReadResourceImageData(const ResourceImage* image, const StreamingInfo& info, void* data, uint32_t size)
{
    if (image == nullptr)
    {
        ErrorString(Format("The resource file '%s' holding %u bytes of data is not there.", info.path.c_str(), info.size).c_str());
        return false;
    }
    // A smaller stored size is accepted: 60 bytes for a 100-byte buffer fill the first 60 and
    // leave the rest as it was.
    if (info.size > size)
    {
        ErrorString(Format("The resource file '%s' holds %u bytes where %u are expected.", image->GetPath().c_str(), info.size, size).c_str());
        return false;
    }
    return image->Read(data, info.offset, info.size);
}
