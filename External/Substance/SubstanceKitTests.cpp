/*
 * Checks the graph bytes, the generator's arithmetic and the calls on a handle against numbers
 * worked out by hand. The tests of the first two use plain buffers and no context. Those of the
 * handle share a fixture that registers callbacks writing to an Observer, so a test can read
 * afterwards what was reported and in which order. A graph built in memory is written to bytes
 * before a handle is made from it, which puts the writer and the reader on the path of each
 * successful handle.
 */
#include "External/Substance/SubstanceGraph.h"
#include "External/Substance/SubstanceKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Output 33 keeps its default channels, so its pixels come straight from the generator under its
// own UID. Tests rely on both the UID and input index 0.
SubstanceGraph OneFloatOneOutput(uint16_t width = 16, uint16_t height = 16, bool mipmaps = false)
{
    SubstanceGraph graph;
    graph.inputs = {SubstanceGraphInput{11, kSubstanceGraphFloat1}};
    graph.outputs = {SubstanceGraphOutput{33, width, height, mipmaps}};
    return graph;
}

struct Texel
{
    int x, y;
    uint8_t r, g, b, a;
};

void* Allocate(size_t size, size_t)
{
    return std::malloc(size);
}

void Release(void* memory)
{
    std::free(memory);
}

// Records what the kit reports through the context callbacks.
struct Observer
{
    std::vector<unsigned> completed;
    int raised = 0;
    std::vector<unsigned> textureInputs;
    std::vector<int> formats;
    // The first byte, read as 8-bit red, is 204 / 255 = 0.8. Eight bytes leave room for one RGBA
    // texel at 16 bits a channel.
    uint8_t texel[8] = {204, 0, 0, 255, 0, 0, 0, 0};
};

void OnCompleted(SubstanceHandle*, unsigned index, void* user)
{
    static_cast<Observer*>(user)->completed.push_back(index);
}

void OnRaise(SubstanceHandle*, void* user)
{
    ++static_cast<Observer*>(user)->raised;
}

// The format is noted as the kit set it and left unchanged. The pixels point into the observer
// itself, which works because the kit only reads them and does not free them.
void OnTexture(SubstanceHandle*, void* user, unsigned index, SubstanceTextureInputImage* image)
{
    Observer* observer = static_cast<Observer*>(user);
    observer->textureInputs.push_back(index);
    observer->formats.push_back(image->format);
    image->pixels = observer->texel;
    image->width = 1;
    image->height = 1;
}

class SubstanceKitTest : public ::testing::Test
{
protected:
    // The observer's address is the user data that the callbacks cast back, so it has to stay put
    // while the context lives. The allocator callbacks must be set before a handle can be made.
    void SetUp() override
    {
        ASSERT_EQ(kSubstanceKitOK, SubstanceContextInit(&context, &observer, kSubstanceKitVersion, 0));
        SubstanceContextSetCallback(context, kSubstanceCallbackMalloc, reinterpret_cast<void*>(&Allocate));
        SubstanceContextSetCallback(context, kSubstanceCallbackFree, reinterpret_cast<void*>(&Release));
        SubstanceContextSetCallback(context, kSubstanceCallbackOutputCompleted, reinterpret_cast<void*>(&OnCompleted));
        SubstanceContextSetCallback(context, kSubstanceCallbackRaiseBudget, reinterpret_cast<void*>(&OnRaise));
        SubstanceContextSetCallback(context, kSubstanceCallbackTextureInput, reinterpret_cast<void*>(&OnTexture));
    }
    void TearDown() override
    {
        // The refusal mask belongs to the process, so without this reset a test that sets it would
        // make the next ones fail.
        SubstanceKitSetRefusedCalls(0);
        // The handle goes first, since freeing its pixels calls Release through the context. It is
        // null when a test made none.
        if (handle != nullptr)
            SubstanceHandleRelease(handle);
        SubstanceContextRelease(context);
    }
    // The bytes may go out of scope on return, because the handle keeps the graph read from them
    // and not the bytes.
    void Make(const SubstanceGraph& graph)
    {
        const std::vector<uint8_t> bytes = WriteSubstanceGraph(graph);
        ASSERT_EQ(kSubstanceKitOK, SubstanceHandleInit(&handle, context, bytes.data(), bytes.size()));
    }

    Observer observer;
    SubstanceContext* context = nullptr;
    SubstanceHandle* handle = nullptr;
};
}

TEST(SubstanceGraph, WrittenBytesReadBackAndDamagedBytesAreRefused)
{
    SubstanceGraph graph;
    graph.inputs = {SubstanceGraphInput{7, kSubstanceGraphFloat4}, SubstanceGraphInput{9, kSubstanceGraphImage}};
    graph.outputs = {SubstanceGraphOutput{0x1234, 256, 128, true}, SubstanceGraphOutput{5, 1, 4096, false}};
    graph.inputs[1].group = 3;
    // 28 is 12 for luminance plus 16 for 16 bits a channel.
    graph.inputs[1].format = 28;
    graph.outputs[1].group = 3;
    graph.outputs[1].channels[0] = SubstanceGraphChannel{0x1234, 3, 1.0f, 0.0f};
    graph.outputs[1].levels = true;
    graph.outputs[1].format = 17;
    const std::vector<uint8_t> bytes = WriteSubstanceGraph(graph);
    // 4 + 4 + 4 + 2 * 13 + 4 + 2 * (4 + 2 + 2 + 1 + 4 + 4 * 13 + 1 + 1) bytes.
    ASSERT_EQ(176u, bytes.size());
    SubstanceGraph read;
    ASSERT_TRUE(ReadSubstanceGraph(bytes.data(), bytes.size(), read));
    ASSERT_EQ(2u, read.inputs.size());
    EXPECT_EQ(9u, read.inputs[1].uid);
    EXPECT_EQ(uint32_t(kSubstanceGraphImage), read.inputs[1].type);
    EXPECT_EQ(3u, read.inputs[1].group);
    EXPECT_EQ(28, read.inputs[1].format);
    ASSERT_EQ(2u, read.outputs.size());
    EXPECT_EQ(0x1234u, read.outputs[0].uid);
    EXPECT_EQ(128, read.outputs[0].height);
    EXPECT_TRUE(read.outputs[0].mipmaps);
    EXPECT_FALSE(read.outputs[0].levels);
    // Not set above, so this checks that the default mapping, byte 2 from channel 2, is written
    // out too.
    EXPECT_EQ(2, read.outputs[0].channels[2].channel);
    EXPECT_EQ(4096, read.outputs[1].height);
    EXPECT_EQ(3u, read.outputs[1].group);
    EXPECT_EQ(0x1234u, read.outputs[1].channels[0].source);
    EXPECT_EQ(3, read.outputs[1].channels[0].channel);
    EXPECT_EQ(1.0f, read.outputs[1].channels[0].levelLow);
    EXPECT_TRUE(read.outputs[1].levels);
    EXPECT_EQ(17, read.outputs[1].format);

    // Offsets: inputs at 12 and 25, outputs at 42 and 109 (uid, width +4, height +6, mipmaps +8,
    // group +9, channels +13 of 13 bytes each, levels +65).
    struct Damage
    {
        const char* what;
        size_t offset;      // byte changed, or the new size when value is negative
        int value;
    };
    // Offsets follow from the layout above: 16 is the first input's type at 12 + 4, 59 the first
    // output's first source channel at 42 + 13 + 4, and 107 its levels flag at 42 + 65.
    const Damage damages[] = {
        {"short", bytes.size() - 1, -1},
        {"trailing byte", bytes.size() + 1, -1},
        {"magic", 0, 'X'},
        {"version 1", 4, 1},
        {"input type past image", 16, 6},
        {"width 0", 46, 0},
        {"mipmaps flag 2", 50, 2},
        {"source channel 4", 59, 4},
        {"levels flag 2", 107, 2},
        {"height 4097", 116, 0x10},
    };
    for (const Damage& damage : damages)
    {
        std::vector<uint8_t> damaged = bytes;
        if (damage.value < 0)
            damaged.resize(damage.offset, 0);
        else
        {
            damaged[damage.offset] = uint8_t(damage.value);
            // Width 256 is stored as bytes 0 and 1, so the high byte must be cleared as well to
            // get 0.
            if (damage.offset == 46)
                damaged[47] = 0;
            // Height 4096 already has 0x10 as its high byte; the low byte 1 makes it 0x1001 =
            // 4097, one past the limit.
            if (damage.offset == 116)
                damaged[115] = 1;
        }
        // Starts empty, so outputs still empty afterwards show that a failed read hands back none
        // of them.
        SubstanceGraph untouched;
        EXPECT_FALSE(ReadSubstanceGraph(damaged.data(), damaged.size(), untouched)) << damage.what;
        EXPECT_TRUE(untouched.outputs.empty()) << damage.what;
    }
}

// Each byte of a linked output's texels is the source channel its entry names, through levels
// when they are used; worked from the generator's formula.
TEST(SubstanceGraph, LinkedOutputsTakeTheirChannelsFromTheirSources)
{
    SubstanceGraphOutput rotated;
    rotated.uid = 40;
    rotated.width = 16;
    rotated.height = 16;
    // Alpha first: entries 1, 2, 3 take red, green, blue of UID 7, entry 0 the alpha.
    rotated.channels[0] = SubstanceGraphChannel{7, 3, 0.0f, 1.0f};
    rotated.channels[1] = SubstanceGraphChannel{7, 0, 0.0f, 1.0f};
    rotated.channels[2] = SubstanceGraphChannel{7, 1, 0.0f, 1.0f};
    rotated.channels[3] = SubstanceGraphChannel{7, 2, 0.0f, 1.0f};
    SubstanceGraphOutput inverted = rotated;
    // Low 1 and high 0 turn red 64 into 255 - 64 = 191.
    inverted.channels[0] = SubstanceGraphChannel{7, 0, 1.0f, 0.0f};     // 255 - red
    inverted.channels[1] = SubstanceGraphChannel{0, 1, 0.0f, 0.5f};     // own green halved
    inverted.levels = true;
    std::vector<uint8_t> pixels(16 * 16 * 4);
    // Texel (8, 0), seed 192: UID 7 gives r = 128 + 192 - 256 = 64, g = 7, b = 255 - 192 = 63, a = 255.
    GenerateLinkedSubstanceOutput(192, rotated, 1, pixels.data());
    // Texel 8 of row 0. The pointer stays good for the second call too, which overwrites the same
    // buffer without resizing it. Blue is the inverted value because 8 / 8 + 0 / 8 = 1 is odd.
    const uint8_t* texel = &pixels[8 * 4];
    EXPECT_EQ((std::vector<int>{255, 64, 7, 63}), (std::vector<int>{texel[0], texel[1], texel[2], texel[3]}));
    // Own UID 40 gives green 40 at row 0: halved 20.
    GenerateLinkedSubstanceOutput(192, inverted, 1, pixels.data());
    EXPECT_EQ((std::vector<int>{191, 20, 7, 63}), (std::vector<int>{texel[0], texel[1], texel[2], texel[3]}));
}

TEST(SubstanceGraph, MipChainsAndByteCounts)
{
    struct Case
    {
        int width, height;
        bool mipmaps;
        int levels;
        size_t bytes;
    };
    // Each side halves with truncation and stops at 1, so 5 x 3 goes on to 2 x 1 and 1 x 1, and 1
    // x 8 shrinks in height alone. Without mipmaps only the full size counts.
    const Case cases[] = {
        {256, 128, true, 9, 4u * (256 * 128 + 128 * 64 + 64 * 32 + 32 * 16 + 16 * 8 + 8 * 4 + 4 * 2 + 2 * 1 + 1 * 1)},
        {256, 128, false, 1, 4u * 256 * 128},
        {1, 1, true, 1, 4},
        {1, 8, true, 4, 4u * (8 + 4 + 2 + 1)},
        {5, 3, true, 3, 4u * (15 + 2 + 1)},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.levels, SubstanceMipCount(c.width, c.height, c.mipmaps)) << c.width << "x" << c.height;
        EXPECT_EQ(c.bytes, SubstanceOutputByteCount(c.width, c.height, c.levels)) << c.width << "x" << c.height;
    }
}

TEST(SubstanceGraph, SeedRoundsHalfUpAndWrapsNegativeSums)
{
    // 0.75 * 256 = 192 exactly; the next two sums land at 0.5 and 0.49, on either side of the
    // rounding limit.
    EXPECT_EQ(192, SubstanceGeneratorSeed(0.75));
    EXPECT_EQ(1, SubstanceGeneratorSeed(0.5 / 256.0));
    EXPECT_EQ(0, SubstanceGeneratorSeed(0.49 / 256.0));
    EXPECT_EQ(-128, SubstanceGeneratorSeed(-0.5));
    uint8_t texel[4];
    // A seed below 0 has to wrap, not clamp: -128 mod 256 = 128. At texel (0, 0) the checker
    // square is even, so blue is the seed as well.
    GenerateSubstanceLevel(-128, 0, 1, 1, texel);
    EXPECT_EQ(128, texel[0]);
    EXPECT_EQ(128, texel[2]);
}

TEST_F(SubstanceKitTest, StartComputesEveryOutputBeforeReturningAndHandsThePixelsOver)
{
    Make(OneFloatOneOutput());
    const float size[4] = {0.75f, 0.0f, 0.0f, 0.0f};
    ASSERT_EQ(kSubstanceKitOK, SubstanceHandlePushInputValue(handle, 0, size));
    ASSERT_EQ(kSubstanceKitOK, SubstanceHandleStart(handle, 0));
    EXPECT_EQ(std::vector<unsigned>{0}, observer.completed);
    SubstanceOutputDescription description;
    ASSERT_EQ(kSubstanceKitOK, SubstanceHandleGetOutputDescription(handle, 0, &description));
    EXPECT_EQ(33u, description.outputId);
    SubstanceOutputImage image;
    ASSERT_EQ(kSubstanceKitOK, SubstanceHandleGetOutputs(handle, 2, 33, 1, &image));
    ASSERT_NE(nullptr, image.pixels);
    EXPECT_EQ(16, image.width);
    EXPECT_EQ(1, image.mipCount);
    // Seed 192 (0.75 * 256), UID 33, worked by hand from the generator's formula.
    const Texel texels[] = {{0, 0, 192, 33, 192, 255}, {8, 0, 64, 33, 63, 255}, {15, 15, 176, 17, 192, 255}, {3, 9, 240, 177, 63, 255}};
    // For (3, 9): r = 48 + 192 = 240, g = 144 + 33 = 177, and 3 / 8 + 9 / 8 = 1 is odd, so b = 255
    // - 192 = 63. At (15, 15) red and green pass 255 and wrap: 432 - 256 = 176 and 273 - 256 = 17.
    for (const Texel& t : texels)
    {
        const uint8_t* p = image.pixels + (size_t(t.y) * 16 + size_t(t.x)) * 4;
        EXPECT_EQ((std::vector<int>{t.r, t.g, t.b, t.a}), (std::vector<int>{p[0], p[1], p[2], p[3]})) << t.x << "," << t.y;
    }
    Release(image.pixels);
    // Moved out: asked again it is gone.
    EXPECT_EQ(kSubstanceKitOutOfRange, SubstanceHandleGetOutputs(handle, 2, 33, 1, &image));
}

TEST_F(SubstanceKitTest, TextureInputsAreAskedAndABudgetBelowTheOutputsIsRaised)
{
    SubstanceGraph graph = OneFloatOneOutput(8, 8);
    graph.inputs.push_back(SubstanceGraphInput{12, kSubstanceGraphImage});
    Make(graph);
    uint8_t record[kSubstanceHardwareRecordSize] = {};
    const uint32_t budget = 100;    // below the 256 bytes of one 8 x 8 output
    std::memcpy(record + kSubstanceHardwareBudgetOffset, &budget, 4);
    ASSERT_EQ(kSubstanceKitOK, SubstanceHandleSetHardwareResources(handle, 0, record, sizeof(record)));
    ASSERT_EQ(kSubstanceKitOK, SubstanceHandleStart(handle, 0));
    // Raised once for the whole start, which still succeeds although the observer leaves the
    // budget at 100.
    EXPECT_EQ(1, observer.raised);
    EXPECT_EQ(std::vector<unsigned>{1}, observer.textureInputs);
    SubstanceOutputImage image;
    ASSERT_EQ(kSubstanceKitOK, SubstanceHandleGetOutputs(handle, 2, 33, 1, &image));
    // The image's red byte 204 counts 0.8: seed round(0.8 * 256) = 205.
    EXPECT_EQ(205, image.pixels[0]);
    Release(image.pixels);
}

// The kit asks for an image in its input's format and reads 16-bit channels as such.
TEST_F(SubstanceKitTest, TextureInputsAreAskedInTheirFormat)
{
    SubstanceGraph graph = OneFloatOneOutput(1, 1);
    // Takes the float's place, so the seed comes from the texel alone.
    graph.inputs[0] = SubstanceGraphInput{12, kSubstanceGraphImage, 0, 28};
    Make(graph);
    // Low byte first: 0xC000 = 49152. Read as 8 bits, the first byte alone would give seed 0, so
    // the two readings cannot be confused.
    observer.texel[0] = 0x00;
    observer.texel[1] = 0xC0;       // 49152 of 65535
    ASSERT_EQ(kSubstanceKitOK, SubstanceHandleStart(handle, 0));
    EXPECT_EQ(std::vector<int>{28}, observer.formats);
    SubstanceOutputImage image;
    ASSERT_EQ(kSubstanceKitOK, SubstanceHandleGetOutputs(handle, 2, 33, 1, &image));
    // Seed round(49152 / 65535 * 256) = round(192.003) = 192.
    EXPECT_EQ(192, image.pixels[0]);
    Release(image.pixels);
}

TEST_F(SubstanceKitTest, BadCallsAndRefusalsReportErrors)
{
    SubstanceContext* other = nullptr;
    EXPECT_EQ(kSubstanceKitBadVersion, SubstanceContextInit(&other, nullptr, 0x10003, 0));
    const uint8_t junk[3] = {1, 2, 3};
    // A failed init must leave the handle null, or TearDown would release something that was not
    // made.
    EXPECT_EQ(kSubstanceKitBadGraph, SubstanceHandleInit(&handle, context, junk, sizeof(junk)));
    EXPECT_EQ(nullptr, handle);
    Make(OneFloatOneOutput());
    const float value[4] = {};
    EXPECT_EQ(kSubstanceKitOutOfRange, SubstanceHandlePushInputValue(handle, 1, value));
    SubstanceInputDescription input;
    EXPECT_EQ(kSubstanceKitOutOfRange, SubstanceHandleGetInputDescription(handle, 1, &input));
    uint8_t shortRecord[40] = {};
    EXPECT_EQ(kSubstanceKitInvalidArgument, SubstanceHandleSetHardwareResources(handle, 0, shortRecord, sizeof(shortRecord)));
    // The arguments are valid here, so the refusal mask is what stops the start, before any output
    // is computed.
    SubstanceKitSetRefusedCalls(kSubstanceKitCallStart);
    EXPECT_EQ(kSubstanceKitRefused, SubstanceHandleStart(handle, 0));
    EXPECT_TRUE(observer.completed.empty());
}

// A selection limits the next start to its outputs and is used up by it; a hint leaves the value
// the handle holds as it was.
TEST_F(SubstanceKitTest, ASelectionLimitsOneStartAndAHintChangesNoValue)
{
    SubstanceGraph graph = OneFloatOneOutput(2, 2);
    graph.outputs.push_back(SubstanceGraphOutput{34, 2, 2, false});
    Make(graph);
    const float size[4] = {0.75f, 0.0f, 0.0f, 0.0f};
    ASSERT_EQ(kSubstanceKitOK, SubstanceHandlePushInputValue(handle, 0, size));
    EXPECT_EQ(kSubstanceKitOK, SubstanceHandlePushInputValue(handle, 0, nullptr, kSubstanceInputHint));
    EXPECT_EQ(kSubstanceKitInvalidArgument, SubstanceHandlePushInputValue(handle, 0, size, 1));
    // 34 exists and 99 does not: one unknown UID fails the whole call.
    const uint32_t unknown[2] = {34, 99};
    EXPECT_EQ(kSubstanceKitOutOfRange, SubstanceHandleSelectOutputs(handle, 2, unknown, 2));
    const uint32_t second = 34;
    ASSERT_EQ(kSubstanceKitOK, SubstanceHandleSelectOutputs(handle, 2, &second, 1));
    ASSERT_EQ(kSubstanceKitOK, SubstanceHandleStart(handle, 0));
    // 1 is the place of output 34 in the graph; within the selection it would be 0.
    EXPECT_EQ(std::vector<unsigned>{1}, observer.completed);
    SubstanceOutputImage image;
    ASSERT_EQ(kSubstanceKitOK, SubstanceHandleGetOutputs(handle, 2, 34, 1, &image));
    EXPECT_EQ(192, image.pixels[0]);            // seed 192 from the pushed 0.75, not the hint
    Release(image.pixels);
    EXPECT_EQ(kSubstanceKitOutOfRange, SubstanceHandleGetOutputs(handle, 2, 33, 1, &image));

    // Cleared so that the list below shows the second start alone, which computes both outputs
    // because the selection is used up.
    observer.completed.clear();
    ASSERT_EQ(kSubstanceKitOK, SubstanceHandleStart(handle, 0));
    EXPECT_EQ((std::vector<unsigned>{0, 1}), observer.completed);
}
