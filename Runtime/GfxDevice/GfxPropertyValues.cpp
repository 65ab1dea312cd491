/*
 * Validates property values and converts them to and from one flat block of bytes. A writer asks
 * GetSerializedSize for the room and then calls WriteTo; ReadFrom checks such a block and points
 * into it without copying. Both directions rely on the same header and the same padding to 4
 * bytes, so a layout change must be made in all three methods.
 */
#include "Runtime/GfxDevice/GfxPropertyValues.h"

#include "Runtime/Logging/LogAssert.h"

#include <cstring>

namespace
{
// Six kind bounds and the value size: 5 + 2 = 7 words, or 28 bytes.
const uint32_t kHeaderWords = GfxPropertyValues::kKindCount + 2;
}

uint32_t GetGfxPropertyValueSize(int kind)
{
    // Indexed by Kind, so the order must follow the enum.
    static const uint32_t kSizes[GfxPropertyValues::kKindCount] = {4, 16, 64, 4, 4};
    return kind >= 0 && kind < GfxPropertyValues::kKindCount ? kSizes[kind] : 0;
}

bool GfxPropertyValues::IsValid() const
{
    // Starting at 0 and never decreasing, the bounds also prove that the count is not negative and
    // that each index below lies within it.
    if (kindBegin[0] != 0)
        return false;
    for (int kind = 0; kind < kKindCount; ++kind)
    {
        if (kindBegin[kind + 1] < kindBegin[kind])
            return false;
    }
    if (GetCount() > 0 && (names == nullptr || offsets == nullptr || values == nullptr))
        return false;
    for (int kind = 0; kind < kKindCount; ++kind)
    {
        const uint32_t size = GetGfxPropertyValueSize(kind);
        for (int i = kindBegin[kind]; i < kindBegin[kind + 1]; ++i)
        {
            // The sum is taken in 64 bits so that it cannot wrap. A matrix at offset 16 needs
            // valueSize to be at least 80.
            if (offsets[i] < 0 || static_cast<uint64_t>(offsets[i]) + size > valueSize)
                return false;
        }
    }
    return true;
}

uint32_t GfxPropertyValues::GetSerializedSize() const
{
    // Rounds up to a multiple of 4: 5 bytes take 8, and 20 stay 20. A float and a vector (20 value
    // bytes) serialize to (7 + 4) * 4 + 20 = 64 bytes.
    const uint32_t paddedValues = (valueSize + 3u) & ~3u;
    return (kHeaderWords + 2u * static_cast<uint32_t>(GetCount())) * 4u + paddedValues;
}

void GfxPropertyValues::WriteTo(void* destination) const
{
    uint8_t* at = static_cast<uint8_t*>(destination);
    const uint32_t count = static_cast<uint32_t>(GetCount());
    std::memcpy(at, kindBegin, sizeof(kindBegin));
    at += sizeof(kindBegin);
    std::memcpy(at, &valueSize, 4);
    at += 4;
    // An empty set may have null arrays, which must not be passed to memcpy even for zero bytes.
    if (count != 0)
    {
        std::memcpy(at, names, count * 4u);
        at += count * 4u;
        std::memcpy(at, offsets, count * 4u);
        at += count * 4u;
    }
    if (valueSize != 0)
        std::memcpy(at, values, valueSize);
    // Zeroed so that equal values give equal bytes.
    const uint32_t padding = ((valueSize + 3u) & ~3u) - valueSize;
    std::memset(at + valueSize, 0, padding);
}

// Clears the view first, so a failed read leaves it empty rather than showing old data.
bool GfxPropertyValues::ReadFrom(const void* bytes, uint32_t size)
{
    *this = GfxPropertyValues();
    const uint8_t* at = static_cast<const uint8_t*>(bytes);
    GfxPropertyValues view;
    if (bytes == nullptr || size < kHeaderWords * 4u)
    {
        ErrorString("GfxDevice: per-renderer property values are cut short");
        return false;
    }
    std::memcpy(view.kindBegin, at, sizeof(view.kindBegin));
    std::memcpy(&view.valueSize, at + sizeof(view.kindBegin), 4);
    const int32_t count = view.GetCount();
    // Computed in 64 bits, so a huge count cannot wrap round to a matching size. Extra trailing
    // bytes are refused too.
    const uint64_t expected = (kHeaderWords + 2ull * static_cast<uint64_t>(count < 0 ? 0 : count)) * 4ull +
                              ((static_cast<uint64_t>(view.valueSize) + 3u) & ~3ull);
    if (count < 0 || expected != size)
    {
        ErrorString("GfxDevice: per-renderer property values do not match their size");
        return false;
    }
    at += kHeaderWords * 4u;
    view.names = reinterpret_cast<const int32_t*>(at);
    view.offsets = view.names + count;
    view.values = reinterpret_cast<const uint8_t*>(view.offsets + count);
    // IsValid reads the offsets array, so it may run only after the size check has shown that the
    // array lies inside the block.
    if (!view.IsValid())
    {
        ErrorString("GfxDevice: per-renderer property values lie outside their bytes");
        return false;
    }
    *this = view;
    return true;
}
