/*
 * Turns vertex layouts into device vertex declarations and remembers them. The cache maps each
 * distinct layout to one format with its own serial; a format keeps a sorted list of declarations
 * keyed by the reduced channel mask and the additional format's serial. On a miss
 * CreateDeclaration merges both layouts, fills gaps with repeated texture coordinates or default
 * streams, and asks the device. The lists are changed without any locking here.
 */
#include "Runtime/Graphics/Meshes/Mesh/MeshVertexFormat.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Meshes/Mesh/VertexData.h"
#include "Runtime/Utilities/RuntimeStatic.h"

#include <algorithm>

namespace
{
RuntimeStatic<MeshVertexFormatCache> gMeshVertexFormatCache(kMemVertexData, "Managers", "MeshVertexFormatManager");

// Missing required channels are fed from up to two default streams: one for these two channels,
// one for the rest.
const uint32_t kDefaultStreamNormalTangent = (1u << kShaderChannelNormal) | (1u << kShaderChannelTangent);

bool IsTexCoord(int channel)
{
    return channel >= kShaderChannelTexCoord0 && channel <= kShaderChannelTexCoord3;
}

int StreamCountOf(const VertexChannelsLayout& layout)
{
    int count = 1;
    for (const ChannelInfo& channel : layout.channels)
    {
        if (channel.dimension != 0)
            count = std::max(count, channel.stream + 1);
    }
    return count;
}
}

MeshVertexFormat::MeshVertexFormat(uint32_t serial, const VertexChannelsLayout& layout, bool useRealDevice)
    : m_Serial(serial), m_AvailableChannels(0), m_Layout(layout), m_UseRealDevice(useRealDevice)
{
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (layout.channels[c].dimension != 0)
            m_AvailableChannels |= 1u << c;
    }
}

int MeshVertexFormat::GetStreamCount() const
{
    return StreamCountOf(m_Layout);
}

// The order behind both the binary search and the insertion, so the two must keep using it alike.
// The declaration takes no part, which lets a key with a null one be searched for.
bool MeshVertexFormat::EntryLess(const Entry& a, const Entry& b)
{
    if (a.additionalSerial != b.additionalSerial)
        return a.additionalSerial < b.additionalSerial;
    return a.channelMask < b.channelMask;
}

VertexDeclaration* MeshVertexFormat::GetVertexDeclaration(uint32_t channelMask, const MeshVertexFormat* additional)
{
    // Dropping channels that cannot be fed lets different masks share an entry. Texture
    // coordinates and required channels stay in even if this layout lacks them, because
    // CreateDeclaration may still fill them.
    const uint32_t reduced = channelMask & (m_AvailableChannels | kShaderChannelsTexCoords | GetGraphicsCaps().requiredShaderChannels);
    // Serial 0 stands for no additional format; the cache numbers its formats from 1.
    const Entry key = {reduced, additional != nullptr ? additional->m_Serial : 0, nullptr};
    auto found = std::lower_bound(m_Declarations.begin(), m_Declarations.end(), key, EntryLess);
    if (found != m_Declarations.end() && !EntryLess(key, *found))
        return found->declaration;
    Entry entry = key;
    entry.declaration = CreateDeclaration(reduced, additional);
    // A failure is not stored, so the same request can succeed once there is a device.
    if (entry.declaration == nullptr)
        return nullptr;
    // found is still valid because CreateDeclaration is const and leaves the list alone; inserting
    // there keeps it sorted.
    m_Declarations.insert(found, entry);
    return entry.declaration;
}

VertexDeclaration* MeshVertexFormat::CreateDeclaration(uint32_t channelMask, const MeshVertexFormat* additional) const
{
    int freeStream = GetStreamCount();
    VertexChannelsLayout extra = VertexChannelsLayout();
    if (additional != nullptr)
    {
        extra = additional->m_Layout;
        int highest = -1;
        for (ChannelInfo& channel : extra.channels)
        {
            if (channel.dimension == 0)
                continue;
            // Moves the additional streams behind this format's own: with 2 streams here, its
            // stream 0 becomes 2 and the next free one is 3.
            channel.stream = uint8_t(channel.stream + freeStream);
            highest = std::max(highest, int(channel.stream));
        }
        if (highest >= 0)
            freeStream = highest + 1;
    }

    VertexChannelsLayout layout = VertexChannelsLayout();
    const ChannelInfo* lastTexCoord = nullptr;
    int defaultStreams[2] = {-1, -1};      // normal and tangent; every other channel
    const uint32_t required = GetGraphicsCaps().requiredShaderChannels;
    // Stops once no requested channel is left at c or above.
    for (int c = 0; c < kShaderChannelCount && (channelMask >> c) != 0; ++c)
    {
        const ChannelInfo& candidate = extra.channels[c].dimension != 0 ? extra.channels[c] : m_Layout.channels[c];
        // Noted before the mask test, so a texture coordinate that was not requested can still
        // stand in for a later one that was.
        if (IsTexCoord(c) && candidate.dimension != 0)
            lastTexCoord = &candidate;
        if ((channelMask & (1u << c)) == 0)
            continue;
        if (candidate.dimension != 0)
            layout.channels[c] = candidate;
        else if (IsTexCoord(c) && lastTexCoord != nullptr)
            layout.channels[c] = *lastTexCoord;
        else if (required & (1u << c))
        {
            int& stream = defaultStreams[(kDefaultStreamNormalTangent & (1u << c)) ? 0 : 1];
            // A default stream gets its number only on first use, so unused ones leave no gap.
            if (stream < 0)
                stream = freeStream++;
            // Normal and colour start their stream; the others go to byte 4, which puts a tangent
            // right behind the normal.
            const bool atStart = c == kShaderChannelNormal || c == kShaderChannelColor;
            layout.channels[c] = {uint8_t(stream), uint8_t(atStart ? 0 : 4), kChannelFormatColor, 4};
        }
    }
    if (!IsGfxDevice())
        return nullptr;
    GfxDevice& device = m_UseRealDevice ? GetRealGfxDevice() : GetGfxDevice();
    return device.GetVertexDeclaration(layout);
}

MeshVertexFormatCache::~MeshVertexFormatCache()
{
    // The cache owns its formats, so pointers it handed out end with it.
    for (auto& entry : m_Formats)
        TOLVA_DELETE(entry.second, kMemVertexData);
}

MeshVertexFormat* MeshVertexFormatCache::GetMeshVertexFormat(const VertexChannelsLayout& layout)
{
    auto found = m_Formats.find(layout);
    if (found != m_Formats.end())
        return found->second;
    MeshVertexFormat* format = TOLVA_NEW(MeshVertexFormat, kMemVertexData)(++m_FormatCount, layout);
    m_Formats.emplace(layout, format);
    return format;
}

MeshVertexFormatCache& GetMeshVertexFormatCache()
{
    return *gMeshVertexFormatCache;
}

MeshVertexFormat* GetDefaultMeshVertexFormat(uint32_t channelMask)
{
    VertexChannelsLayout layout;
    BuildSingleStreamChannelsLayout(channelMask, kDefaultChannelFormats, layout);
    return GetMeshVertexFormatCache().GetMeshVertexFormat(layout);
}
