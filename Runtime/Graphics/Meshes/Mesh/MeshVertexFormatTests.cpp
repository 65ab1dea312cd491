/*
 * Tests which layouts a format asks the device to declare and how often it asks. DeclaringDevice
 * stands in for the graphics device and records each request, so a test can inspect the merged
 * layout and count the misses of the format's own list. The fixture installs that device and
 * restores the graphics capabilities afterwards. The remaining tests cover the sharing of formats
 * by the cache, the stream count, the lack of a device and the engine-wide cache.
 */
#include "Runtime/Graphics/Meshes/Mesh/MeshVertexFormat.h"

#include "Runtime/GfxDevice/GfxNullDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Meshes/Mesh/VertexData.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// A null device that keeps every layout it is asked to declare and answers a new declaration
// each time, as a device without a cache of its own would.
class DeclaringDevice : public NullGfxDevice
{
public:
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override
    {
        requests.push_back(layout);
        // Each declaration stays alive in the list, so no two requests can return the same address
        // and comparing pointers tells whether a request reached the device.
        declarations.emplace_back(new VertexDeclaration());
        return declarations.back().get();
    }
    std::vector<VertexChannelsLayout> requests;
    std::vector<std::unique_ptr<VertexDeclaration>> declarations;
};

class MeshVertexFormatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The capabilities are global and one test changes the required channels; without the copy
        // that change would leak into later tests.
        m_SavedCaps = GetGraphicsCaps();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // The device is a member of the fixture, so the global pointer is cleared before it is
        // destroyed.
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    DeclaringDevice m_Device;
    GraphicsCaps m_SavedCaps;
};

VertexChannelsLayout Layout(std::initializer_list<std::pair<int, ChannelInfo>> channels)
{
    // Value initialisation leaves each unnamed channel at dimension 0, which the format treats as
    // absent.
    VertexChannelsLayout layout = VertexChannelsLayout();
    for (const auto& channel : channels)
        layout.channels[channel.first] = channel.second;
    return layout;
}

bool SameChannel(const ChannelInfo& a, const ChannelInfo& b)
{
    return std::memcmp(&a, &b, sizeof(ChannelInfo)) == 0;
}

// The fields are stream, offset, format and dimension. The texture coordinate starts at byte 12,
// behind the position's three floats.
const ChannelInfo kPosition = {0, 0, kChannelFormatFloat, 3};
const ChannelInfo kUV0 = {0, 12, kChannelFormatFloat, 2};
}

TEST_F(MeshVertexFormatTest, IdenticalLayoutsShareOneFormat)
{
    MeshVertexFormatCache cache;
    const VertexChannelsLayout layout = Layout({{kShaderChannelVertex, kPosition}, {kShaderChannelTexCoord0, kUV0}});
    MeshVertexFormat* first = cache.GetMeshVertexFormat(layout);
    EXPECT_EQ(1u, first->GetSerial());
    EXPECT_EQ(first, cache.GetMeshVertexFormat(layout));
    VertexChannelsLayout moved = layout;
    // A different offset alone is enough to make a separate format.
    moved.channels[kShaderChannelTexCoord0].offset = 16;
    MeshVertexFormat* second = cache.GetMeshVertexFormat(moved);
    EXPECT_NE(first, second);
    EXPECT_EQ(2u, second->GetSerial());
    // Bit 0 is the position and bit 3 the first texture coordinate: 1 + 8 = 9.
    EXPECT_EQ(0x9u, first->GetAvailableChannels());
}

TEST_F(MeshVertexFormatTest, StreamCount)
{
    EXPECT_EQ(1, MeshVertexFormat(1, VertexChannelsLayout()).GetStreamCount());
    // Stream 1 is used by no channel but still counts, since the result is the highest stream, 2,
    // plus one.
    EXPECT_EQ(3, MeshVertexFormat(1, Layout({{kShaderChannelVertex, kPosition}, {kShaderChannelColor, {2, 0, kChannelFormatColor, 4}}})).GetStreamCount());
}

TEST_F(MeshVertexFormatTest, MissingTexCoordsRepeatTheLastOne)
{
    MeshVertexFormat format(1, Layout({{kShaderChannelVertex, kPosition}, {kShaderChannelTexCoord0, kUV0}}));
    // 0x79 sets bits 0, 3, 4, 5 and 6: the position and four texture coordinates, of which the
    // layout has just the first.
    ASSERT_NE(nullptr, format.GetVertexDeclaration(0x79, nullptr));
    ASSERT_EQ(1u, m_Device.requests.size());
    const VertexChannelsLayout& asked = m_Device.requests[0];
    EXPECT_TRUE(SameChannel(kPosition, asked.channels[kShaderChannelVertex]));
    for (int c = kShaderChannelTexCoord0; c <= kShaderChannelTexCoord3; ++c)
        EXPECT_TRUE(SameChannel(kUV0, asked.channels[c])) << c;
    EXPECT_EQ(0, asked.channels[kShaderChannelNormal].dimension);
}

TEST_F(MeshVertexFormatTest, ChannelsTheLayoutLacksAreNotRequested)
{
    MeshVertexFormat format(1, Layout({{kShaderChannelVertex, kPosition}}));
    format.GetVertexDeclaration((1u << kShaderChannelVertex) | (1u << kShaderChannelNormal), nullptr);
    // the normal is cut from the key: asking for the position alone finds the same entry
    format.GetVertexDeclaration(1u << kShaderChannelVertex, nullptr);
    EXPECT_EQ(1u, m_Device.requests.size());
    EXPECT_EQ(1u, format.GetDeclarationCount());
    EXPECT_EQ(0, m_Device.requests[0].channels[kShaderChannelNormal].dimension);
}

// The requests form three keys of mask and additional serial: (9, 0), (9, 2) and (1, 0). Asking
// again for each finds its entry and does not reach the device.
TEST_F(MeshVertexFormatTest, RepeatedRequestsMakeOneDeclaration)
{
    MeshVertexFormat format(1, Layout({{kShaderChannelVertex, kPosition}, {kShaderChannelTexCoord0, kUV0}}));
    MeshVertexFormat extra(2, Layout({{kShaderChannelColor, {0, 0, kChannelFormatColor, 4}}}));
    VertexDeclaration* a = format.GetVertexDeclaration(0x9, nullptr);
    VertexDeclaration* b = format.GetVertexDeclaration(0x9, &extra);
    VertexDeclaration* c = format.GetVertexDeclaration(0x1, nullptr);
    EXPECT_EQ(a, format.GetVertexDeclaration(0x9, nullptr));
    EXPECT_EQ(b, format.GetVertexDeclaration(0x9, &extra));
    EXPECT_EQ(c, format.GetVertexDeclaration(0x1, nullptr));
    EXPECT_EQ(3u, m_Device.requests.size());
    EXPECT_NE(a, b);
}

// The base uses streams 0 and 1, so the extra stream 0 becomes 2 and the defaults start at 3. The
// normal takes 3, the colour opens 4, and the tangent joins the normal's stream at byte 4.
TEST_F(MeshVertexFormatTest, AdditionalStreamsAndDefaultStreamsFollowTheBase)
{
    GetGraphicsCaps().requiredShaderChannels = (1u << kShaderChannelNormal) | (1u << kShaderChannelColor) | (1u << kShaderChannelTangent);
    MeshVertexFormat format(1, Layout({{kShaderChannelVertex, kPosition}, {kShaderChannelTexCoord0, {1, 0, kChannelFormatFloat, 2}}}));
    MeshVertexFormat extra(2, Layout({{kShaderChannelTexCoord1, {0, 0, kChannelFormatFloat, 2}}}));
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor) |
                          (1u << kShaderChannelTexCoord1) | (1u << kShaderChannelTangent);
    format.GetVertexDeclaration(mask, &extra);
    ASSERT_EQ(1u, m_Device.requests.size());
    const VertexChannelsLayout& asked = m_Device.requests[0];
    EXPECT_TRUE(SameChannel({2, 0, kChannelFormatFloat, 2}, asked.channels[kShaderChannelTexCoord1]));
    EXPECT_TRUE(SameChannel({3, 0, kChannelFormatColor, 4}, asked.channels[kShaderChannelNormal]));
    EXPECT_TRUE(SameChannel({4, 0, kChannelFormatColor, 4}, asked.channels[kShaderChannelColor]));
    EXPECT_TRUE(SameChannel({3, 4, kChannelFormatColor, 4}, asked.channels[kShaderChannelTangent]));
    // The base has this channel, but the mask does not ask for it, so it is left out.
    EXPECT_EQ(0, asked.channels[kShaderChannelTexCoord0].dimension);
}

TEST_F(MeshVertexFormatTest, NoDeviceNoDeclaration)
{
    SetGfxDevice(nullptr);
    MeshVertexFormat format(1, Layout({{kShaderChannelVertex, kPosition}}));
    EXPECT_EQ(nullptr, format.GetVertexDeclaration(1, nullptr));
    // The failed request left no entry behind.
    EXPECT_EQ(0u, format.GetDeclarationCount());
}

TEST_F(MeshVertexFormatTest, EngineCacheExistsAfterInitialisation)
{
    // Has to run first: the initialisations create the engine-wide cache that the next call goes
    // through.
    ExecuteInitializations();
    MeshVertexFormat* format = GetDefaultMeshVertexFormat((1u << kShaderChannelVertex) | (1u << kShaderChannelColor));
    EXPECT_EQ(format, GetMeshVertexFormatCache().GetMeshVertexFormat(format->GetLayout()));
    // The colour follows the position's 12 bytes in the single stream.
    EXPECT_EQ(12, format->GetLayout().channels[kShaderChannelColor].offset);
    EXPECT_EQ(kChannelFormatColor, format->GetLayout().channels[kShaderChannelColor].format);
}
