/*
 * Checks how VertexData lays out, resizes, converts, copies, remaps and reads back vertex
 * channels, comparing raw bytes at offsets worked out from the stride. A typical test sizes a
 * buffer with Resize, puts known values in it, runs one operation and looks at the result. The
 * tests of stored data fill StoredVertexData, stream it to bytes and read those bytes as
 * VertexData, which lets them try layouts that do not fit together. Errors are captured by the
 * fixture and compared by their exact text, so rewording a message in the engine means changing it
 * here too.
 */
#include "Runtime/Graphics/Meshes/Mesh/VertexData.h"

#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Adds nothing of its own; the tests reach Errors() and s_Callbacks through the base class.
class VertexDataTest : public LogCapture
{
};

// With the default formats this is a 28-byte vertex: position at 0, normal at 12, colour at 24.
// Many literal offsets below rest on that.
const uint32_t kPositionNormalColor = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor);

float VertexFloatAt(const uint8_t* p)
{
    // Copied rather than cast, so p needs no float alignment and no aliasing rule is broken.
    float value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

void PutVertexFloats(uint8_t* p, std::initializer_list<float> values)
{
    // The floats go down back to back with no regard for a stride. Several vertices can be written
    // in one call only when the position is the sole channel; otherwise a call must stay within
    // one channel of one vertex.
    for (float v : values)
    {
        std::memcpy(p, &v, sizeof(v));
        p += sizeof(v);
    }
}

// The stored form written field by field, so tests can store what the engine never writes.
struct StoredVertexData
{
    // May stay 0 when channel records are stored: SixRecordsWidenToEight does so and expects the
    // mask to come from the records.
    uint32_t channelMask = 0;
    uint32_t vertexCount = 0;
    dynamic_array<ChannelInfo> channels;
    dynamic_array<uint8_t> data;

    static const char* GetTypeString() { return "VertexData"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The names and the order of these calls have to match what VertexData reads, since the
        // bytes written here are read back as that type.
        transfer.Transfer(channelMask, "m_CurrentChannels");
        transfer.Transfer(vertexCount, "m_VertexCount");
        transfer.Transfer(channels, "m_Channels");
        // The byte count goes out ahead of the raw bytes and comes from data itself, so a test
        // sets a wrong size by resizing data, not by a separate field.
        uint32_t size = uint32_t(data.size());
        transfer.TransferTypeless(&size, "m_DataSize");
        transfer.TransferTypelessData(size, data.data());
    }
};

// Streams the stored form out and reads it back as a VertexData. The size comparison also runs for
// layouts that are refused, so a refusal must not end the read early and leave the rest of the
// stream unread. kSwap is passed to both sides, which keeps the byte order of writer and reader in
// step.
template<int kSwap>
void ReadStored(StoredVertexData& stored, VertexData& data)
{
    const dynamic_array<uint8_t> bytes = WriteStreamed<kSwap>(stored);
    EXPECT_EQ(bytes.size(), ReadStreamed<kSwap>(bytes, data));
}
}

TEST_F(VertexDataTest, SingleStreamPacksChannelsInOrder)
{
    VertexData data;
    // 10 vertices of 12 + 12 + 4 = 28 bytes make 280. UpdateStreams returns that total, and this
    // test never needs a buffer.
    EXPECT_EQ(280u, data.UpdateStreams(10, kPositionNormalColor, 0, kDefaultStreamsLayout, kDefaultChannelFormats));
    EXPECT_EQ(28u, data.GetStream(0).stride);
    EXPECT_EQ(0u, data.GetChannel(kShaderChannelVertex).offset);
    EXPECT_EQ(12u, data.GetChannel(kShaderChannelNormal).offset);
    EXPECT_EQ(24u, data.GetChannel(kShaderChannelColor).offset);
    EXPECT_EQ(28u, data.GetVertexSize());
    EXPECT_EQ(kPositionNormalColor, data.GetChannelMask());
    // A channel missing from the mask is told by dimension 0; its offset of 0 would look just like
    // that of the position.
    EXPECT_EQ(0u, data.GetChannel(kShaderChannelTexCoord0).dimension);
}

TEST_F(VertexDataTest, StreamsStartOnSixteenByteBoundaries)
{
    VertexData data;
    const VertexStreamsLayout streams = {{1u << kShaderChannelVertex, 1u << kShaderChannelTexCoord0, 0, 0}};
    // Stream 0 takes 3 * 12 = 36 bytes, so stream 1 starts at 48, and its 3 * 8 = 24 bytes end at
    // 72. The end of the last stream is not rounded up, or the total would be 80.
    EXPECT_EQ(72u, data.UpdateStreams(3, (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0), 0, streams, kDefaultChannelFormats));
    EXPECT_EQ(48u, data.GetStream(1).offset);
    EXPECT_EQ(8u, data.GetStream(1).stride);
    EXPECT_EQ(1u, data.GetChannel(kShaderChannelTexCoord0).stream);
    // Channel offsets count from the start of a vertex in their own stream, not from the start of
    // the buffer or of the whole vertex.
    EXPECT_EQ(0u, data.GetChannel(kShaderChannelTexCoord0).offset);
    // The vertex size adds up the strides of both streams, 12 + 8, without the padding between
    // them.
    EXPECT_EQ(20u, data.GetVertexSize());
}

TEST_F(VertexDataTest, ChannelsOutsideEveryStreamAreDropped)
{
    VertexData data;
    // Normal and colour are asked for in the mask below but no stream claims them, so only the
    // position can be placed.
    const VertexStreamsLayout streams = {{1u << kShaderChannelVertex, 0, 0, 0}};
    data.UpdateStreams(4, kPositionNormalColor, 0, streams, kDefaultChannelFormats);
    EXPECT_EQ(1u << kShaderChannelVertex, data.GetChannelMask());
    const ChannelInfo normal = data.GetChannel(kShaderChannelNormal);
    // The OR is 0 only when all four fields are 0, so a dropped channel leaves no stale offset or
    // format behind.
    EXPECT_EQ(0, normal.stream | normal.offset | normal.format | normal.dimension);
}

TEST_F(VertexDataTest, BufferIsAlignedZeroedAndPadded)
{
    VertexData data;
    data.Resize(5, kPositionNormalColor, 0, kDefaultStreamsLayout, kDefaultChannelFormats);
    ASSERT_NE(nullptr, data.GetDataPtr());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(data.GetDataPtr()) % 32);
    // The loop deliberately runs 16 bytes past the data size: the allocation has to hold at least
    // that much zeroed padding after the last vertex.
    for (uint32_t i = 0; i < data.GetDataSize() + 16; ++i)
        ASSERT_EQ(0, data.GetDataPtr()[i]) << i;
}

TEST_F(VertexDataTest, ResizeKeepsValuesAndZeroesNewVertices)
{
    VertexData data;
    data.Resize(2, 1u << kShaderChannelVertex, 0, kDefaultStreamsLayout, kDefaultChannelFormats);
    PutVertexFloats(data.GetDataPtr(), {1, 2, 3, 4, 5, 6});
    // A channel mask of 0 here does not remove the position: the channels already present are kept
    // and only the vertex count grows, from 24 to 36 bytes.
    data.Resize(3, 0, 0, kDefaultStreamsLayout, kDefaultChannelFormats);
    EXPECT_EQ(36u, data.GetDataSize());
    // Byte 20 holds the sixth float, z of vertex 1, and byte 24 is x of the new vertex 2.
    EXPECT_EQ(6.0f, VertexFloatAt(data.GetDataPtr() + 20));
    EXPECT_EQ(0.0f, VertexFloatAt(data.GetDataPtr() + 24));

    // adding a channel moves the positions to the new stride
    data.Resize(3, 1u << kShaderChannelNormal, 0, kDefaultStreamsLayout, kDefaultChannelFormats);
    EXPECT_EQ(24u, data.GetStream(0).stride);
    // With the stride now 24, x of vertex 1 has moved from byte 12 to byte 24. Byte 36 is the
    // start of that vertex's new normal, which must be zero and not leftover position data.
    EXPECT_EQ(4.0f, VertexFloatAt(data.GetDataPtr() + 24));
    EXPECT_EQ(0.0f, VertexFloatAt(data.GetDataPtr() + 36));

    // Zero vertices give back the buffer altogether, so the pointer is null rather than pointing
    // to an empty block.
    data.Resize(0, 0, 0, kDefaultStreamsLayout, kDefaultChannelFormats);
    EXPECT_EQ(nullptr, data.GetDataPtr());
    EXPECT_EQ(0u, data.GetDataSize());
}

TEST_F(VertexDataTest, CopyIntoWiderChannelFillsMissingComponents)
{
    VertexData source;
    ChannelFormatDimension formats[kShaderChannelCount];
    std::memcpy(formats, kDefaultChannelFormats, sizeof(formats));
    // Colour as three floats makes the copy both convert the format and add a fourth component,
    // while the position below only gains a component.
    formats[kShaderChannelColor] = {kChannelFormatFloat, 3};
    source.Resize(1, (1u << kShaderChannelVertex) | (1u << kShaderChannelColor), 0, kDefaultStreamsLayout, formats);
    PutVertexFloats(source.GetChannelDataPtr(kShaderChannelVertex), {1, 2, 3});
    PutVertexFloats(source.GetChannelDataPtr(kShaderChannelColor), {1.0f, 0.5f, 0.0f});

    ChannelFormatDimension wide[kShaderChannelCount];
    std::memcpy(wide, kDefaultChannelFormats, sizeof(wide));
    wide[kShaderChannelVertex] = {kChannelFormatFloat, 4};
    VertexData destination;
    destination.Resize(1, (1u << kShaderChannelVertex) | (1u << kShaderChannelColor), 0, kDefaultStreamsLayout, wide);
    // Resize leaves zeros, which would hide a component that was never written. Filling with
    // another value first proves that the zero in color[3] comes from the copy.
    std::memset(destination.GetDataPtr(), 0xAB, destination.GetDataSize());
    CopyChannels(1, kShaderChannelsAll, source, destination);

    const uint8_t* position = destination.GetChannelDataPtr(kShaderChannelVertex);
    EXPECT_EQ(3.0f, VertexFloatAt(position + 8));
    // The missing w of a position becomes 1, while the missing fourth component of the colour
    // becomes 0.
    EXPECT_EQ(1.0f, VertexFloatAt(position + 12));
    const uint8_t* color = destination.GetChannelDataPtr(kShaderChannelColor);
    EXPECT_EQ(255, color[0]);
    // 0.5 * 255 + 0.5 = 128, so the value is rounded to nearest here, not cut down to 127.
    EXPECT_EQ(128, color[1]);
    EXPECT_EQ(0, color[2]);
    EXPECT_EQ(0, color[3]);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(VertexDataTest, ComponentConversionsFollowTheTable)
{
    // One conversion of a single component, given as raw bytes on both sides so that the
    // comparison is exact to the bit. Multi-byte inputs are in little-endian order.
    struct Case
    {
        uint8_t from, to;
        std::vector<uint8_t> input;     // one component's bytes
        std::vector<uint8_t> expected;
    };
    auto floatBytes = [](float f) { std::vector<uint8_t> b(4); std::memcpy(b.data(), &f, 4); return b; };
    // Values beyond the range are clamped before scaling: 1.5 gives 255 and -2 gives 0. The signed
    // byte to float result is spelled as the product the code computes, so that rounding cannot
    // make the bytes differ from a plain -1. The half cases cover a normal value, the smallest
    // subnormal and an infinity.
    const Case cases[] = {
        {kChannelFormatFloat, kChannelFormatColor, floatBytes(1.5f), {255}},
        {kChannelFormatFloat, kChannelFormatColor, floatBytes(-2.0f), {0}},
        {kChannelFormatFloat, kChannelFormatColor, floatBytes(0.2f), {51}},         // 51.5 truncated
        {kChannelFormatFloat, kChannelFormatByte, floatBytes(-1.0f), {0x81}},       // -127
        {kChannelFormatFloat, kChannelFormatByte, floatBytes(0.5f), {64}},          // floor(64.0)
        {kChannelFormatFloat, kChannelFormatByte, floatBytes(-0.5f), {0xC1}},       // floor(-63.0) = -63
        {kChannelFormatColor, kChannelFormatFloat, {51}, floatBytes(0.2f)},
        {kChannelFormatByte, kChannelFormatFloat, {0x81}, floatBytes(-127.0f * (1.0f / 127.0f))},
        {kChannelFormatFloat16, kChannelFormatFloat, {0x00, 0x3C}, floatBytes(1.0f)},
        {kChannelFormatFloat16, kChannelFormatFloat, {0x01, 0x00}, floatBytes(5.9604644775390625e-08f)},
        {kChannelFormatFloat16, kChannelFormatFloat, {0x00, 0xFC}, floatBytes(-std::numeric_limits<float>::infinity())},
    };
    for (const Case& c : cases)
    {
        ChannelFormatDimension from[kShaderChannelCount], to[kShaderChannelCount];
        std::memcpy(from, kDefaultChannelFormats, sizeof(from));
        std::memcpy(to, kDefaultChannelFormats, sizeof(to));
        // One component of one channel in one vertex puts the value at byte 0 of each buffer, so
        // the data pointer can be used directly.
        from[kShaderChannelTexCoord0] = {c.from, 1};
        to[kShaderChannelTexCoord0] = {c.to, 1};
        VertexData source, destination;
        source.Resize(1, 1u << kShaderChannelTexCoord0, 0, kDefaultStreamsLayout, from);
        destination.Resize(1, 1u << kShaderChannelTexCoord0, 0, kDefaultStreamsLayout, to);
        std::memcpy(source.GetDataPtr(), c.input.data(), c.input.size());
        CopyChannels(1, 1u << kShaderChannelTexCoord0, source, destination);
        // Only as many bytes as the expected value has are compared; any padding of the vertex is
        // left out.
        EXPECT_EQ(0, std::memcmp(c.expected.data(), destination.GetDataPtr(), c.expected.size()))
            << int(c.from) << " to " << int(c.to) << " first byte " << int(destination.GetDataPtr()[0]);
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(VertexDataTest, UnsupportedConversionLogsAndWritesNothing)
{
    ChannelFormatDimension from[kShaderChannelCount], to[kShaderChannelCount];
    std::memcpy(from, kDefaultChannelFormats, sizeof(from));
    std::memcpy(to, kDefaultChannelFormats, sizeof(to));
    // Half to float is supported but float to half is not, so the direction matters in this test.
    to[kShaderChannelVertex] = {kChannelFormatFloat16, 3};
    VertexData source, destination;
    source.Resize(2, 1u << kShaderChannelVertex, 0, kDefaultStreamsLayout, from);
    destination.Resize(2, 1u << kShaderChannelVertex, 0, kDefaultStreamsLayout, to);
    PutVertexFloats(source.GetDataPtr(), {1, 2, 3, 4, 5, 6});
    CopyChannels(2, 1u << kShaderChannelVertex, source, destination);
    // Two vertices with three components each still give one message, because the pair of formats
    // is checked once before the loop over the vertices.
    ASSERT_EQ(1u, Errors().size());
    EXPECT_EQ("Unsupported conversion of vertex formats", Errors()[0]);
    // The destination was zeroed by Resize, so any byte other than 0 would mean that part of a
    // vertex had been written.
    for (uint32_t i = 0; i < destination.GetDataSize(); ++i)
        EXPECT_EQ(0, destination.GetDataPtr()[i]);
}

TEST_F(VertexDataTest, CopyWithChannelSubset)
{
    VertexData data;
    data.Resize(2, kPositionNormalColor, 0, kDefaultStreamsLayout, kDefaultChannelFormats);
    // The 56 bytes all get different values, so a copy taken from a wrong offset cannot match by
    // chance.
    for (uint32_t i = 0; i < data.GetDataSize(); ++i)
        data.GetDataPtr()[i] = uint8_t(i);
    const VertexData whole(data);
    EXPECT_EQ(0, std::memcmp(data.GetDataPtr(), whole.GetDataPtr(), data.GetDataSize()));
    // The subset is packed anew: the colours at bytes 24 and 52 of the 28-byte vertices end up at
    // 0 and 4 of a 4-byte vertex.
    const VertexData colors(data, 1u << kShaderChannelColor);
    EXPECT_EQ(1u << kShaderChannelColor, colors.GetChannelMask());
    EXPECT_EQ(8u, colors.GetDataSize());
    EXPECT_EQ(0, std::memcmp(data.GetDataPtr() + 24, colors.GetDataPtr(), 4));
    EXPECT_EQ(0, std::memcmp(data.GetDataPtr() + 52, colors.GetDataPtr() + 4, 4));
}

TEST_F(VertexDataTest, RemapReordersAndZeroesOutOfRangeIndices)
{
    VertexData data;
    data.Resize(3, 1u << kShaderChannelVertex, 0, kDefaultStreamsLayout, kDefaultChannelFormats);
    PutVertexFloats(data.GetDataPtr(), {0, 0, 0, 1, 1, 1, 2, 2, 2});
    // The list is longer than the vertex buffer, repeats vertex 2 and has one index out of range.
    // Output vertex i takes input vertex indices[i], so the count grows from 3 to 4 and vertex 2
    // must still be readable for the last entry after the first has been placed.
    const uint32_t indices[] = {2, 0, 7, 2};
    RemapVertexDataChannels(indices, 4, data);
    EXPECT_EQ(4u, data.GetVertexCount());
    // The zero at position 1 is the copied vertex 0, and the one at position 2 stands for the
    // invalid index 7.
    const float expected[] = {2, 0, 0, 2};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], VertexFloatAt(data.GetDataPtr() + 12 * i + 4)) << i;
    ASSERT_EQ(1u, Errors().size());
    EXPECT_EQ("Index out of range in RemapVertexDataChannels()", Errors()[0]);
}

TEST_F(VertexDataTest, SwapEndiannessReversesWideComponentsOnly)
{
    ChannelFormatDimension formats[kShaderChannelCount];
    std::memcpy(formats, kDefaultChannelFormats, sizeof(formats));
    formats[kShaderChannelTexCoord0] = {kChannelFormatFloat16, 2};
    formats[kShaderChannelTexCoord1] = {kChannelFormatInt32, 1};
    VertexData data;
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1);
    data.Resize(1, mask, 0, kDefaultStreamsLayout, formats);
    // 12 bytes of position, 4 of colour, 4 for two halves and 4 for one int32. The expected table
    // relies on this order and on there being no gaps.
    ASSERT_EQ(24u, data.GetVertexSize());
    for (uint32_t i = 0; i < 24; ++i)
        data.GetDataPtr()[i] = uint8_t(i);
    data.SwapEndianness();
    const uint8_t expected[24] = {3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8,   // position floats
                                  12, 13, 14, 15,                          // colour bytes
                                  17, 16, 19, 18,                          // halves
                                  23, 22, 21, 20};                         // int32
    EXPECT_EQ(0, std::memcmp(expected, data.GetDataPtr(), 24));
}

TEST_F(VertexDataTest, InitChannelsToDefault)
{
    VertexData data;
    data.Resize(3, kPositionNormalColor, 0, kDefaultStreamsLayout, kDefaultChannelFormats);
    std::memset(data.GetDataPtr(), 0x11, data.GetDataSize());
    // Starting at vertex 1, the range of 5 reaches beyond the 3 vertices and has to be cut at the
    // end of the buffer. The mask leaves the normal out.
    data.InitChannelsToDefault(1, 5, (1u << kShaderChannelColor) | (1u << kShaderChannelVertex));
    const uint8_t* vertex0 = data.GetDataPtr();
    // Vertex 0 lies before the range, so both its position and its colour keep the fill value.
    EXPECT_EQ(0x11, vertex0[0]);
    EXPECT_EQ(0x11, vertex0[24]);
    for (int v = 1; v < 3; ++v)
    {
        const uint8_t* vertex = data.GetDataPtr() + 28 * v;
        // Positions default to 0 and colours to 0xFF in all four bytes; the normal between them,
        // at bytes 12 to 23, has to keep 0x11.
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(0, vertex[i]);
        for (int i = 12; i < 24; ++i)
            EXPECT_EQ(0x11, vertex[i]);
        for (int i = 24; i < 28; ++i)
            EXPECT_EQ(0xFF, vertex[i]);
    }
}

TEST_F(VertexDataTest, ExternalSingleChannelFeedsCopyChannels)
{
    float positions[6] = {1, 2, 3, 4, 5, 6};
    VertexData external;
    // Takes the array as a tightly packed position channel, 2 * 12 = 24 bytes, so it can serve as
    // a copy source like any other VertexData.
    external.InitExternalSingleChannel(positions, 2, kShaderChannelVertex, {kChannelFormatFloat, 3});
    EXPECT_EQ(24u, external.GetDataSize());
    VertexData data;
    data.Resize(2, kPositionNormalColor, 0, kDefaultStreamsLayout, kDefaultChannelFormats);
    CopyChannels(2, 1u << kShaderChannelVertex, external, data);
    // The source stride is 12 and the destination stride 28, so vertex 1 is read at byte 12 and
    // lands at byte 28, with its z at 36.
    EXPECT_EQ(4.0f, VertexFloatAt(data.GetDataPtr() + 28));
    EXPECT_EQ(6.0f, VertexFloatAt(data.GetDataPtr() + 36));
}

TEST_F(VertexDataTest, SingleStreamLayouts)
{
    VertexChannelsLayout layout;
    ChannelFormatDimension halves[kShaderChannelCount];
    std::memcpy(halves, kDefaultChannelFormats, sizeof(halves));
    halves[kShaderChannelTexCoord0] = {kChannelFormatFloat16, 2};
    // Two masks with their own formats merge into one vertex, placed in channel order and not mask
    // by mask: the colour of the second mask sits at 12, between the position and the texture
    // coordinate of the first. Two halves take 4 bytes, which gives 12 + 4 + 4 = 20.
    EXPECT_EQ(20u, BuildSingleStreamChannelsLayout((1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0), halves,
                                                   1u << kShaderChannelColor, kDefaultChannelFormats, layout));
    EXPECT_EQ(12, layout.channels[kShaderChannelColor].offset);
    EXPECT_EQ(16, layout.channels[kShaderChannelTexCoord0].offset);
    EXPECT_EQ(kChannelFormatFloat16, layout.channels[kShaderChannelTexCoord0].format);
    uint32_t offsets[kShaderChannelCount];
    // Position and normal take 24 bytes, so the tangent starts there and its four floats end at
    // 40. Offsets of absent channels come back as 0, so a caller needs the mask to tell them from
    // the first channel.
    EXPECT_EQ(40u, GetSingleStreamVertexSize((1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelTangent),
                                             kDefaultChannelFormats, offsets));
    EXPECT_EQ(24u, offsets[kShaderChannelTangent]);
    EXPECT_EQ(0u, offsets[kShaderChannelColor]);
}

TEST_F(VertexDataTest, WrittenDataReadsBack)
{
    VertexData data;
    // A second stream makes the 12 bytes of padding between the streams part of what is written
    // and read back.
    const VertexStreamsLayout streams = {{kPositionNormalColor, 1u << kShaderChannelTexCoord0, 0, 0}};
    data.Resize(3, kPositionNormalColor | (1u << kShaderChannelTexCoord0), 0, streams, kDefaultChannelFormats);
    // The 120 bytes get 120 different values, since multiples of 7 do not repeat modulo 256 that
    // early; shifted data would show up.
    for (uint32_t i = 0; i < data.GetDataSize(); ++i)
        data.GetDataPtr()[i] = uint8_t(i * 7);
    const dynamic_array<uint8_t> bytes = WriteStreamed<0>(data);
    VertexData read;
    EXPECT_EQ(bytes.size(), ReadStreamed<0>(bytes, read));
    EXPECT_EQ(data.GetChannelMask(), read.GetChannelMask());
    EXPECT_EQ(0, std::memcmp(data.GetChannels(), read.GetChannels(), sizeof(ChannelInfo) * kShaderChannelCount));
    EXPECT_EQ(96u, read.GetStream(1).offset);       // 3 vertices of 28 bytes, rounded up to 16
    ASSERT_EQ(data.GetDataSize(), read.GetDataSize());
    EXPECT_EQ(0, std::memcmp(data.GetDataPtr(), read.GetDataPtr(), data.GetDataSize()));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(VertexDataTest, SixRecordsWidenToEight)
{
    StoredVertexData stored;
    stored.vertexCount = 2;
    // Six records are an older arrangement in which the tangent comes last, at index 5. Reading
    // has to move it to the tangent's present channel, and the colour record with dimension 1 has
    // to become dimension 4.
    stored.channels.push_back({0, 0, kChannelFormatFloat, 3});
    stored.channels.push_back({0, 0, 0, 0});
    stored.channels.push_back({0, 12, kChannelFormatColor, 1});
    stored.channels.push_back({0, 0, 0, 0});
    stored.channels.push_back({0, 0, 0, 0});
    stored.channels.push_back({0, 16, kChannelFormatFloat, 4});
    // 12 bytes of position, 4 of colour and 16 of tangent make the 32-byte stride; any other size
    // would be refused as inconsistent.
    stored.data.resize_initialized(2 * 32, 0x5A);
    VertexData data;
    ReadStored<0>(stored, data);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ((1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTangent), data.GetChannelMask());
    EXPECT_EQ(4, data.GetChannel(kShaderChannelColor).dimension);
    EXPECT_EQ(4, data.GetChannel(kShaderChannelTangent).dimension);
    EXPECT_EQ(16, data.GetChannel(kShaderChannelTangent).offset);
    // The sixth record must end up as the tangent alone and leave nothing in this channel.
    EXPECT_EQ(0, data.GetChannel(kShaderChannelTexCoord2).dimension);
    EXPECT_EQ(0x5A, data.GetDataPtr()[63]);
}

TEST_F(VertexDataTest, NoRecordsMoveTheOldTangentBit)
{
    StoredVertexData stored;
    stored.channelMask = 0x23;      // position, normal and the old tangent bit
    stored.vertexCount = 1;
    // Without records the layout is built from the mask and the default formats: 12 + 12 + 16 = 40
    // bytes, which the stored size has to match.
    stored.data.resize_initialized(40, 1);
    VertexData data;
    ReadStored<0>(stored, data);
    EXPECT_TRUE(Errors().empty());
    // 0x23 has bits 0, 1 and 5 set and 0x83 has bits 0, 1 and 7: the tangent moved from bit 5 to
    // bit 7 and the other two stayed.
    EXPECT_EQ(0x83u, data.GetChannelMask());
    EXPECT_EQ(24, data.GetChannel(kShaderChannelTangent).offset);
    EXPECT_EQ(40u, data.GetDataSize());
}

TEST_F(VertexDataTest, SwappedFilesReadTheirCounts)
{
    StoredVertexData stored;
    stored.channelMask = 1u << kShaderChannelVertex;
    stored.vertexCount = 3;
    stored.channels.resize_initialized(kShaderChannelCount, ChannelInfo());
    stored.channels[0] = {0, 0, kChannelFormatFloat, 3};
    stored.data.resize_initialized(36, 0);
    stored.data[0] = 0x3F;
    stored.data[1] = 0x80;       // 1.0 stored big-endian
    VertexData data;
    ReadStored<1>(stored, data);
    EXPECT_TRUE(Errors().empty());
    // The vertex count is swapped while reading, but the vertex bytes are raw to the stream and
    // stay in stored order. SwapEndianness has to follow as a second step, once the channel
    // formats are known, before the floats can be used.
    ASSERT_EQ(3u, data.GetVertexCount());
    data.SwapEndianness();
    EXPECT_EQ(1.0f, VertexFloatAt(data.GetDataPtr()));
}

TEST_F(VertexDataTest, InconsistentStoredLayoutsAreRefused)
{
    // Describes only the position channel; the other records stay empty, so the error can come
    // from nothing else.
    struct Case
    {
        const char* name;
        uint32_t vertexCount;
        ChannelInfo position;
        uint32_t dataSize;
        const char* error;
    };
    // Too many bytes are refused as well as too few. The bad dimension case stores the 20 bytes
    // that five floats would take, so the size alone would not give it away. In the last case
    // 2147483648 * 8 is 2^34, whose low 32 bits are 0: a 32-bit product would match the 0 stored
    // bytes, so the size has to be computed in 64 bits.
    const Case cases[] = {
        {"short data", 10, {0, 0, kChannelFormatFloat, 3}, 100, "Corrupt vertex data: 100 bytes stored where 10 vertices of this layout take 120"},
        {"long data", 1, {0, 0, kChannelFormatFloat, 3}, 24, "Corrupt vertex data: 24 bytes stored where 1 vertices of this layout take 12"},
        {"bad stream", 1, {4, 0, kChannelFormatFloat, 3}, 12, "Corrupt vertex data: channel 0 has stream 4, format 0 and dimension 3"},
        {"bad format", 1, {0, 0, 5, 3}, 12, "Corrupt vertex data: channel 0 has stream 0, format 5 and dimension 3"},
        {"bad dimension", 1, {0, 0, kChannelFormatFloat, 5}, 20, "Corrupt vertex data: channel 0 has stream 0, format 0 and dimension 5"},
        {"offset past stride", 1, {0, 4, kChannelFormatFloat, 3}, 12, "Corrupt vertex data: channel 0 at offset 4 lies outside its stream's 12-byte vertex"},
        {"wrapping count", 0x80000000u, {0, 0, kChannelFormatFloat, 2}, 0, "Corrupt vertex data: 0 bytes stored where 2147483648 vertices of this layout take 17179869184"},
    };
    for (const Case& c : cases)
    {
        // The cases share one fixture, so earlier messages are dropped; otherwise the check for
        // exactly one error would fail from the second case on.
        s_Callbacks.clear();
        StoredVertexData stored;
        stored.channelMask = 1;
        stored.vertexCount = c.vertexCount;
        stored.channels.resize_initialized(kShaderChannelCount, ChannelInfo());
        stored.channels[0] = c.position;
        stored.data.resize_initialized(c.dataSize, 0x77);
        VertexData data;
        // The target starts out with two vertices, so the checks below show that a refused read
        // clears old contents too, leaving no channels, size or buffer.
        data.Resize(2, 1, 0, kDefaultStreamsLayout, kDefaultChannelFormats);
        ReadStored<0>(stored, data);
        ASSERT_EQ(1u, Errors().size()) << c.name;
        EXPECT_EQ(c.error, Errors()[0]) << c.name;
        EXPECT_EQ(0u, data.GetChannelMask()) << c.name;
        EXPECT_EQ(0u, data.GetDataSize()) << c.name;
        EXPECT_EQ(nullptr, data.GetDataPtr()) << c.name;
    }
}

TEST_F(VertexDataTest, UnknownRecordCountIsRefused)
{
    StoredVertexData stored;
    stored.channelMask = 1;
    stored.vertexCount = 1;
    // The tests above read 0, 6 and 8 records; 7 fits none of these. The mask, the position record
    // and the 12 bytes agree with each other, so the count alone causes the refusal.
    stored.channels.resize_initialized(7, ChannelInfo());
    stored.channels[0] = {0, 0, kChannelFormatFloat, 3};
    stored.data.resize_initialized(12, 0);
    VertexData data;
    ReadStored<0>(stored, data);
    ASSERT_EQ(1u, Errors().size());
    EXPECT_EQ("Unknown shader channel count", Errors()[0]);
    EXPECT_EQ(0u, data.GetChannelMask());
    EXPECT_EQ(nullptr, data.GetDataPtr());
}
