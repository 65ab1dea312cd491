/*
 * One small package of two prototypes runs through these GoogleTest cases for the package format
 * and the linker. The first test damages its written bytes; the fixture's tests push it into a
 * fresh handle, and two of them link it and parse the result back to check inputs, outputs and
 * groups. One goes on through the generator to the pixels. The refusal mask and the push counter
 * belong to the process, so the fixture clears the mask after each test and the counter is
 * compared with an earlier reading.
 */
#include "External/Substance/SubstanceGraph.h"
#include "External/Substance/SubstanceKit.h"
#include "External/Substance/SubstanceLinker.h"
#include "External/Substance/SubstancePackage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>
#include <vector>

namespace
{
// Two prototypes: "Bricks" with a float input 11 and outputs 21 (4 x 4) and 22 (2 x 2), "Moss"
// with an integer input 12 and output 23 (8 x 8).
SubstancePackage TwoPrototypes()
{
    // No UID occurs twice in the whole package, so a first push renumbers nothing. The highest is
    // 23, which makes 24 the first number the linker gives out itself.
    SubstancePackage package;
    package.prototypes.resize(2);
    package.prototypes[0].name = "Bricks";
    package.prototypes[0].inputs = {SubstanceGraphInput{11, kSubstanceGraphFloat1}};
    package.prototypes[0].outputs = {SubstanceGraphOutput{21, 4, 4}, SubstanceGraphOutput{22, 2, 2}};
    package.prototypes[1].name = "Moss";
    package.prototypes[1].inputs = {SubstanceGraphInput{12, kSubstanceGraphInteger1}};
    package.prototypes[1].inputs[0].format = 12;
    package.prototypes[1].outputs = {SubstanceGraphOutput{23, 8, 8}};
    return package;
}

// Kind, old UID and new UID, as a tuple so that whole lists of changes compare with one EXPECT_EQ.
typedef std::tuple<unsigned, uint32_t, uint32_t> Change;

// The user pointer must be the vector of changes registered with the callback; entries are added
// in the order the linker reports them.
void OnChange(void* user, unsigned kind, uint32_t oldIdentifier, uint32_t newIdentifier)
{
    static_cast<std::vector<Change>*>(user)->emplace_back(kind, oldIdentifier, newIdentifier);
}

// Gives each test a context and handle of its own, with the callback already set, so UIDs and
// group numbers start afresh.
class SubstanceLinkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(kSubstanceKitOK, SubstanceLinkerContextInit(&context, kSubstanceLinkerVersion, kSubstanceLinkerEngine));
        ASSERT_EQ(kSubstanceKitOK, SubstanceLinkerContextSetCallback(context, kSubstanceLinkerCallbackIdentifierChange,
                                                                    reinterpret_cast<void*>(&OnChange), &changes));
        ASSERT_EQ(kSubstanceKitOK, SubstanceLinkerHandleInit(&handle, context));
    }
    void TearDown() override
    {
        // The mask outlives the handle, so one left set would make calls of the next test fail.
        SubstanceLinkerSetRefusedCalls(0);
        // The handle goes before the context it points at. If SetUp stopped early, a pointer still
        // null only yields an error code here.
        SubstanceLinkerHandleRelease(handle);
        SubstanceLinkerContextRelease(context);
    }
    // The written bytes die on return, which is fine because the linker keeps values from the
    // parsed package and no pointer into the bytes.
    int Push()
    {
        const std::vector<uint8_t> bytes = WriteSubstancePackage(TwoPrototypes());
        return SubstanceLinkerHandlePushAssemblyMemory(handle, bytes.data(), bytes.size());
    }
    // Parses the linked bytes into a graph of its own, since the bytes themselves last only until
    // the handle links again.
    SubstanceGraph Link()
    {
        const uint8_t* bytes = nullptr;
        size_t size = 0;
        SubstanceGraph graph;
        EXPECT_EQ(kSubstanceKitOK, SubstanceLinkerHandleLink(handle, &bytes, &size));
        EXPECT_TRUE(ReadSubstanceGraph(bytes, size, graph));
        return graph;
    }

    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkerHandle* handle = nullptr;
    std::vector<Change> changes;
};
}

TEST(SubstancePackage, WrittenBytesReadBackAndDamagedBytesAreRefused)
{
    const std::vector<uint8_t> bytes = WriteSubstancePackage(TwoPrototypes());
    // 12 + (4 + 6 + 4 + 9 + 4 + 2 * 8) + (4 + 4 + 4 + 9 + 4 + 8) bytes.
    ASSERT_EQ(88u, bytes.size());
    SubstancePackage read;
    ASSERT_TRUE(ReadSubstancePackage(bytes.data(), bytes.size(), read));
    ASSERT_EQ(2u, read.prototypes.size());
    EXPECT_EQ("Moss", read.prototypes[1].name);
    EXPECT_EQ(12u, read.prototypes[1].inputs[0].uid);
    EXPECT_EQ(uint32_t(kSubstanceGraphInteger1), read.prototypes[1].inputs[0].type);
    EXPECT_EQ(12, read.prototypes[1].inputs[0].format);
    EXPECT_EQ(2, read.prototypes[0].outputs[1].height);

    SubstancePackage duplicate = TwoPrototypes();
    // Output 22 becomes 11, the UID of the same prototype's input: inputs and outputs may not
    // share a UID either.
    duplicate.prototypes[0].outputs[1].uid = 11;
    SubstancePackage zero = TwoPrototypes();
    zero.prototypes[1].inputs[0].uid = 0;
    SubstancePackage unnamed = TwoPrototypes();
    unnamed.prototypes[0].name.clear();
    std::vector<uint8_t> longName = bytes;
    // The first name's length sits right behind the 12 leading bytes, low byte first: 6 for
    // "Bricks" becomes 0 + 1 * 256.
    longName[12] = 0;
    longName[13] = 1;       // 256 bytes
    std::vector<uint8_t> noPrototypes(bytes.begin(), bytes.begin() + 12);
    // Byte 8 begins the prototype count, so 2 becomes 0 and the 12 bytes kept would be a complete
    // package of none.
    noPrototypes[8] = 0;
    const std::pair<const char*, std::vector<uint8_t>> damaged[] = {
        {"short", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1)},
        {"magic", std::vector<uint8_t>{'T', 'S', 'B', 'L', 1, 0, 0, 0}},
        {"UID twice in a prototype", WriteSubstancePackage(duplicate)},
        {"UID 0", WriteSubstancePackage(zero)},
        {"empty name", WriteSubstancePackage(unnamed)},
        {"name of 256 bytes", longName},
        {"no prototypes", noPrototypes},
    };
    for (const auto& damage : damaged)
    {
        // A new package for each case, so prototypes left behind by a failed read would show up as
        // that case's own.
        SubstancePackage untouched;
        EXPECT_FALSE(ReadSubstancePackage(damage.second.data(), damage.second.size(), untouched)) << damage.first;
        EXPECT_TRUE(untouched.prototypes.empty()) << damage.first;
    }
}

// A second push of the package is a second instance of each prototype: its UIDs, all taken,
// are renumbered past the highest one and each change is reported; the linked graph keeps each
// instance a group of its own, so the instances' values do not mix.
TEST_F(SubstanceLinkerTest, ASecondPushRenumbersItsIdentifiersAndLinksAsItsOwnGroup)
{
    ASSERT_EQ(kSubstanceKitOK, Push());
    EXPECT_TRUE(changes.empty());
    ASSERT_EQ(kSubstanceKitOK, Push());
    // With 23 the highest UID so far, numbering starts at 24 and goes prototype by prototype,
    // inputs first: 11, 21 and 22 of "Bricks" become 24, 25 and 26, then 12 and 23 of "Moss"
    // become 27 and 28.
    const std::vector<Change> expected = {
        Change{kSubstanceLinkerInputIdentifier, 11, 24}, Change{kSubstanceLinkerOutputIdentifier, 21, 25},
        Change{kSubstanceLinkerOutputIdentifier, 22, 26}, Change{kSubstanceLinkerInputIdentifier, 12, 27},
        Change{kSubstanceLinkerOutputIdentifier, 23, 28}};
    EXPECT_EQ(expected, changes);

    // The same output of both "Bricks" instances: 21 belongs to group 0 and 25 to group 2.
    for (uint32_t uid : {21u, 25u})
        ASSERT_EQ(kSubstanceKitOK, SubstanceLinkerHandleSelectOutputs(handle, kSubstanceLinkerSelect, uid));
    const SubstanceGraph graph = Link();
    // All four inputs are linked although neither "Moss" instance has a selected output, because
    // selection filters outputs only.
    ASSERT_EQ(4u, graph.inputs.size());
    EXPECT_EQ((std::vector<uint32_t>{11, 12, 24, 27}), (std::vector<uint32_t>{graph.inputs[0].uid, graph.inputs[1].uid, graph.inputs[2].uid, graph.inputs[3].uid}));
    EXPECT_EQ(12, graph.inputs[1].format);
    // The first push made groups 0 and 1, the second 2 and 3.
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 3}), (std::vector<uint32_t>{graph.inputs[0].group, graph.inputs[1].group, graph.inputs[2].group, graph.inputs[3].group}));
    ASSERT_EQ(2u, graph.outputs.size());
    EXPECT_EQ(25u, graph.outputs[1].uid);
    EXPECT_EQ(2u, graph.outputs[1].group);
    EXPECT_EQ(21u, graph.outputs[1].channels[0].source);    // generated as the package's output 21
    EXPECT_EQ(4, graph.outputs[1].width);

    // Through the kit: 0.25 into the first instance, 0.5 into the second, seeds 64 and 128.
    SubstanceContext* kit = nullptr;
    ASSERT_EQ(kSubstanceKitOK, SubstanceContextInit(&kit, nullptr, kSubstanceKitVersion, 0));
    // The plus sign turns the lambda into a plain function pointer, which the cast to void* needs.
    // Its second argument is ignored.
    SubstanceContextSetCallback(kit, kSubstanceCallbackMalloc, reinterpret_cast<void*>(+[](size_t size, size_t) { return std::malloc(size); }));
    SubstanceContextSetCallback(kit, kSubstanceCallbackFree, reinterpret_cast<void*>(&std::free));
    const std::vector<uint8_t> bytes = WriteSubstanceGraph(graph);
    SubstanceHandle* generator = nullptr;
    ASSERT_EQ(kSubstanceKitOK, SubstanceHandleInit(&generator, kit, bytes.data(), bytes.size()));
    const float first[4] = {0.25f, 0, 0, 0};
    const float second[4] = {0.5f, 0, 0, 0};
    // Inputs are addressed by their place in the linked graph, not by UID: 0 is input 11 of the
    // first instance and 2 is input 24 of the second.
    ASSERT_EQ(kSubstanceKitOK, SubstanceHandlePushInputValue(generator, 0, first));
    ASSERT_EQ(kSubstanceKitOK, SubstanceHandlePushInputValue(generator, 2, second));
    ASSERT_EQ(kSubstanceKitOK, SubstanceHandleStart(generator, 0));
    // Different values expected for the two outputs show that each instance used its own input;
    // had they mixed, both would carry the same seed.
    for (const std::pair<uint32_t, int>& output : {std::make_pair(21u, 64), std::make_pair(25u, 128)})
    {
        SubstanceOutputImage image;
        ASSERT_EQ(kSubstanceKitOK, SubstanceHandleGetOutputs(generator, 2, output.first, 1, &image));
        EXPECT_EQ(output.second, image.pixels[0]) << output.first;     // red of texel (0, 0): the seed
        EXPECT_EQ(21, image.pixels[1]) << output.first;                // green: the package's UID
        // Matches the malloc and free callbacks registered above.
        std::free(image.pixels);
    }
    // Released before the kit context it was made with, and while the graph bytes are still in
    // scope.
    SubstanceHandleRelease(generator);
    SubstanceContextRelease(kit);
}

TEST_F(SubstanceLinkerTest, ShuffledOutputsConstantsAndSelectionsShapeTheLinkedGraph)
{
    ASSERT_EQ(kSubstanceKitOK, Push());
    SubstanceLinkerShuffle shuffle;
    for (int entry = 0; entry < 4; ++entry)
        shuffle.channels[entry] = SubstanceLinkerChannel{21, 0, 0.0f, 1.0f};
    // Alpha alone differs, in source, channel and reversed levels, so the checks on entry 3 below
    // show that entries are carried over separately.
    shuffle.channels[3] = SubstanceLinkerChannel{22, 3, 1.0f, 0.0f};
    shuffle.useLevels = 1;
    uint32_t shuffled = 0;
    ASSERT_EQ(kSubstanceKitOK, SubstanceLinkerHandleCreateOutputWithShuffling(handle, &shuffled, kSubstanceLinkerFormatBlocks16, 1, 2, &shuffle));
    // One past 23, the highest UID of the package.
    EXPECT_EQ(24u, shuffled);
    const int32_t size[4] = {8, 8, 0, 0};
    ASSERT_EQ(kSubstanceKitOK, SubstanceLinkerHandleSetConstantInput(handle, 11, size));
    EXPECT_EQ(kSubstanceKitOutOfRange, SubstanceLinkerHandleSetConstantInput(handle, 99, size));

    // Selected only to be cleared again: if 23 survived the next call, the link below would have
    // two outputs instead of one.
    ASSERT_EQ(kSubstanceKitOK, SubstanceLinkerHandleSelectOutputs(handle, kSubstanceLinkerSelect, 23));
    ASSERT_EQ(kSubstanceKitOK, SubstanceLinkerHandleSelectOutputs(handle, kSubstanceLinkerUnselectAll, 0));
    // The output it was made from stands for the shuffled output.
    ASSERT_EQ(kSubstanceKitOK, SubstanceLinkerHandleSelectOutputs(handle, kSubstanceLinkerSelect, 21));
    // The failed selection must leave 21 selected, which the single linked output below confirms.
    EXPECT_EQ(kSubstanceKitOutOfRange, SubstanceLinkerHandleSelectOutputs(handle, kSubstanceLinkerSelect, 99));
    const SubstanceGraph graph = Link();
    ASSERT_EQ(1u, graph.inputs.size());
    EXPECT_EQ(12u, graph.inputs[0].uid);                    // 11 is a constant now
    ASSERT_EQ(1u, graph.outputs.size());
    const SubstanceGraphOutput& output = graph.outputs[0];
    EXPECT_EQ(24u, output.uid);
    // Alpha's source 22 is 2 wide, so a width of 4 can only come from red's source 21.
    EXPECT_EQ(4, output.width);                             // the red source's size
    EXPECT_TRUE(output.mipmaps);
    EXPECT_TRUE(output.levels);
    EXPECT_EQ(kSubstanceLinkerFormatBlocks16, output.format);
    EXPECT_EQ(22u, output.channels[3].source);
    EXPECT_EQ(3, output.channels[3].channel);
    EXPECT_EQ(1.0f, output.channels[3].levelLow);

    // Nothing selected: every instance's output, 21 through the output made from it.
    ASSERT_EQ(kSubstanceKitOK, SubstanceLinkerHandleSelectOutputs(handle, kSubstanceLinkerUnselectAll, 0));
    const SubstanceGraph whole = Link();
    ASSERT_EQ(3u, whole.outputs.size());
    // Rising UIDs give 21, 22 and 23, and 21 is replaced by 24. Output 22 still links as itself
    // although 24 reads it for alpha, because only the red entry ties a shuffled output to its
    // source.
    EXPECT_EQ((std::vector<uint32_t>{24, 22, 23}), (std::vector<uint32_t>{whole.outputs[0].uid, whole.outputs[1].uid, whole.outputs[2].uid}));
}

TEST_F(SubstanceLinkerTest, BadArgumentsAndRefusalsReportErrors)
{
    SubstanceLinkerContext* other = nullptr;
    // One below the accepted engine number. No context is made, so there is nothing to release.
    EXPECT_EQ(kSubstanceKitBadVersion, SubstanceLinkerContextInit(&other, kSubstanceLinkerVersion, 18));
    EXPECT_EQ(kSubstanceKitOutOfRange, SubstanceLinkerContextSetCallback(context, 3, nullptr, nullptr));
    const uint8_t junk[5] = {'T', 'S', 'B', 'P', 1};
    EXPECT_EQ(kSubstanceKitBadGraph, SubstanceLinkerHandlePushAssemblyMemory(handle, junk, sizeof(junk)));
    ASSERT_EQ(kSubstanceKitOK, Push());
    SubstanceLinkerShuffle shuffle;
    // Channel and levels keep their defaults, which are valid, so each call below fails for a
    // single reason.
    for (SubstanceLinkerChannel& channel : shuffle.channels)
        channel.output = 21;
    uint32_t made = 0;
    EXPECT_EQ(kSubstanceKitOutOfRange, SubstanceLinkerHandleCreateOutputWithShuffling(handle, &made, 5, 0, 2, &shuffle));
    shuffle.channels[2].output = 99;
    EXPECT_EQ(kSubstanceKitOutOfRange, SubstanceLinkerHandleCreateOutputWithShuffling(handle, &made, 0, 0, 2, &shuffle));
    // Puts the valid output 21 back, leaving channel 4, one past the last, as the only mistake.
    shuffle.channels[2] = SubstanceLinkerChannel{21, 4, 0.0f, 1.0f};
    EXPECT_EQ(kSubstanceKitOutOfRange, SubstanceLinkerHandleCreateOutputWithShuffling(handle, &made, 0, 0, 2, &shuffle));

    // Earlier tests in the same process have pushed too, so only the difference from this reading
    // means anything.
    const unsigned pushes = SubstanceLinkerGetPushCount();
    // Two bits at once: pushing and selecting are refused, everything else still works.
    SubstanceLinkerSetRefusedCalls(kSubstanceLinkerCallPush | kSubstanceLinkerCallSelect);
    EXPECT_EQ(kSubstanceKitRefused, Push());
    // A refused push returns before the counter goes up.
    EXPECT_EQ(pushes, SubstanceLinkerGetPushCount());
    EXPECT_EQ(kSubstanceKitRefused, SubstanceLinkerHandleSelectOutputs(handle, kSubstanceLinkerSelect, 21));
    // Clearing the selection has a bit of its own, so refusing to select does not block it.
    EXPECT_EQ(kSubstanceKitOK, SubstanceLinkerHandleSelectOutputs(handle, kSubstanceLinkerUnselectAll, 0));
}
