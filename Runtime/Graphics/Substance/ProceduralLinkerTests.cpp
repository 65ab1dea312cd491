/*
 * Runs PackSubstances against small packages built in memory and checks what it leaves in the
 * jobs, the package and the message list. The fixture owns one kit context, one package and a list
 * of jobs; a test adds jobs, adjusts their fields, packs them as one batch, then reads the linked
 * graph back from the shared record's bytes. The linker's push and link counters show how much
 * work a batch caused, and refused calls make a chosen step fail. Those counters and refusals
 * belong to the linker and the kit rather than to a fixture, so tests compare counter differences
 * and teardown lifts the refusals.
 */
#include "Runtime/Graphics/Substance/ProceduralLinker.h"

#include "External/Substance/SubstanceGraph.h"
#include "External/Substance/SubstanceKit.h"
#include "External/Substance/SubstanceLinker.h"
#include "External/Substance/SubstancePackage.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralMaterialData.h"
#include "Runtime/Graphics/Substance/SubstanceLinkedData.h"
#include "Runtime/Graphics/Substance/SubstancePackageData.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/TextureFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// "Bricks": float input 11, outputs 21 and 22 (4 x 4); "Moss": float input 12, output 23 (2 x 2).
std::vector<uint8_t> PackageBytes()
{
    // Identifiers are distinct across both prototypes, so an output's source UID alone tells a
    // test which package output was read.
    SubstancePackage package;
    package.prototypes.resize(2);
    package.prototypes[0].name = "Bricks";
    package.prototypes[0].inputs = {SubstanceGraphInput{11, kSubstanceGraphFloat1}};
    package.prototypes[0].outputs = {SubstanceGraphOutput{21, 4, 4}, SubstanceGraphOutput{22, 4, 4}};
    package.prototypes[1].name = "Moss";
    package.prototypes[1].inputs = {SubstanceGraphInput{12, kSubstanceGraphFloat1}};
    package.prototypes[1].outputs = {SubstanceGraphOutput{23, 2, 2}};
    return WriteSubstancePackage(package);
}

// The initialiser is positional: a field added or moved in Output shifts these values, and the
// compiler need not object.
ProceduralMaterialData::Output LinkOutput(uint32_t uid, int format = kTexFormatRGBA32)
{
    // Grey alpha sources, as a texture has by default: the output's own alpha stays its fourth channel.
    return ProceduralMaterialData::Output{uid, 0, false, uid, uid, format, kTexUsageNone, false, 0, 0, 0, true, false};
}

// A uid of 0 stands for an input stored without its identifier, and only then do the tests rely on
// storedIndex. Positional like LinkOutput, so it must follow the field order of Input.
ProceduralMaterialData::Input LinkInput(const char* name, uint32_t uid, uint32_t storedIndex = 0)
{
    return ProceduralMaterialData::Input{0, false, {}, name, uid, storedIndex, uid, -1};
}

// Jobs hold a reference to the package, and after a pack also one to a linked record whose handle
// was made with the fixture's context. That dependency fixes the order of the teardown.
class ProceduralLinkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(kSubstanceKitOK, SubstanceContextInit(&kit, nullptr, kSubstanceKitVersion, 0));
        // The unary plus turns the captureless lambda into a plain function pointer, which can
        // then be cast to void*; the lambda object itself cannot. Because the kit allocates
        // through malloc, a test may hand output pixels straight to std::free.
        SubstanceContextSetCallback(kit, kSubstanceCallbackMalloc, reinterpret_cast<void*>(+[](size_t size, size_t) { return std::malloc(size); }));
        SubstanceContextSetCallback(kit, kSubstanceCallbackFree, reinterpret_cast<void*>(&std::free));
        package = SubstancePackageData::Create();
        package->m_PackageData = PackageBytes();
    }
    void TearDown() override
    {
        // Lifted here as well as in the failure test, because an ASSERT that leaves a test early
        // would otherwise carry its refusals into the next one.
        SubstanceLinkerSetRefusedCalls(0);
        SubstanceKitSetRefusedCalls(0);
        // Jobs go first, while the package and the context that they and their linked records
        // depend on are still alive.
        for (ProceduralMaterialData* job : jobs)
            DestroyProceduralMaterialData(job);
        package->Release();
        SubstanceContextRelease(kit);
    }
    // A job of the prototype with its outputs and one input of its prototype.
    ProceduralMaterialData& Job(const char* prototype, int owner)
    {
        // The job takes its own package reference below, apart from the one the fixture got from
        // Create and gives back in TearDown.
        ProceduralMaterialData* job = new ProceduralMaterialData;
        job->owner = owner;
        job->prototypeName = prototype;
        job->loadingBehavior = kLoadingAtLoad;
        job->package = package;
        package->Retain();
        // Any name other than "Bricks" gets the input and output of "Moss".
        const bool bricks = std::string(prototype) == "Bricks";
        job->inputs = {LinkInput("Size", bricks ? 11 : 12)};
        // Each input has four floats here, whatever its type. A test that adds inputs must grow
        // the vector to match: 8 floats for two inputs, 12 for three.
        job->values = {0.0f, 0.0f, 0.0f, 0.0f};
        job->outputs = bricks ? std::vector<ProceduralMaterialData::Output>{LinkOutput(21), LinkOutput(22)}
                              : std::vector<ProceduralMaterialData::Output>{LinkOutput(23)};
        // The list stores pointers, so references returned by earlier calls stay valid when it
        // grows.
        jobs.push_back(job);
        return *job;
    }
    void Pack()
    {
        // Old messages are dropped so that a test packing several times sees just those of its
        // latest batch.
        messages.clear();
        PackSubstances(jobs, kit, messages);
    }
    SubstanceGraph LinkedGraph(const ProceduralMaterialData& job)
    {
        // gtest's fatal assertions need a function returning void, so this one uses EXPECT and
        // hands back an empty graph when there is no record. A later FindOutput then yields null
        // instead of reading through a null pointer.
        SubstanceGraph graph;
        EXPECT_NE(nullptr, job.linked);
        if (job.linked != nullptr)
        {
            EXPECT_TRUE(ReadSubstanceGraph(job.linked->m_Bytes, job.linked->m_Size, graph));
        }
        return graph;
    }
    // The result points into the graph passed in, so the caller must keep that graph in a local
    // for as long as it uses the output.
    const SubstanceGraphOutput* FindOutput(const SubstanceGraph& graph, uint32_t uid)
    {
        for (const SubstanceGraphOutput& output : graph.outputs)
            if (output.uid == uid)
                return &output;
        return nullptr;
    }

    SubstanceContext* kit = nullptr;
    SubstancePackageData* package = nullptr;
    std::vector<ProceduralMaterialData*> jobs;
    ProceduralLinkMessages messages;
};
}

// Materials of two prototypes of one package: the package goes to the linker once, one link
// serves both, and each input finds its own index in the shared graph.
TEST_F(ProceduralLinkerTest, MaterialsOfOnePackageShareOnePushOneLinkAndOneHandle)
{
    ProceduralMaterialData& bricks = Job("Bricks", 1);
    ProceduralMaterialData& moss = Job("Moss", 2);
    // The counters carry over from earlier tests, so the difference is what counts, not the value.
    const unsigned pushes = SubstanceLinkerGetPushCount();
    const unsigned links = SubstanceLinkerGetLinkCount();
    Pack();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(pushes + 1, SubstanceLinkerGetPushCount());
    EXPECT_EQ(links + 1, SubstanceLinkerGetLinkCount());
    ASSERT_NE(nullptr, bricks.linked);
    EXPECT_EQ(bricks.linked, moss.linked);
    // One reference per job: the pack keeps none for itself, and the record goes with the last
    // job.
    EXPECT_EQ(2, bricks.linked->GetReferenceCount());
    EXPECT_NE(nullptr, bricks.linked->m_Handle);
    EXPECT_NE(0u, bricks.flags & kFlagLinkPending);
    EXPECT_EQ(0, bricks.inputs[0].index);
    // The shared graph holds input 11 at index 0 and input 12 at index 1, although each is the
    // first input of its own job.
    EXPECT_EQ(1, moss.inputs[0].index);
    // The package is ready for the next link.
    EXPECT_FALSE(package->m_Pushed);
    EXPECT_TRUE(package->m_PushedNames.empty());
    // Three shuffled outputs, each with a UID of its own past the package's.
    const SubstanceGraph graph = LinkedGraph(bricks);
    // Two from "Bricks" and one from "Moss".
    EXPECT_EQ(3u, graph.outputs.size());
    EXPECT_NE(nullptr, FindOutput(graph, moss.outputs[0].linkedUid));
    EXPECT_GT(bricks.outputs[0].linkedUid, 23u);
}

// A second material of one prototype pushes the package again; its identifiers come back
// renumbered, and through the shared handle each material's outputs follow its own values.
TEST_F(ProceduralLinkerTest, TwoMaterialsOfOnePrototypePushTwiceAndKeepTheirValuesApart)
{
    ProceduralMaterialData& first = Job("Bricks", 1);
    ProceduralMaterialData& second = Job("Bricks", 2);
    const unsigned pushes = SubstanceLinkerGetPushCount();
    Pack();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(pushes + 2, SubstanceLinkerGetPushCount());
    ASSERT_EQ(first.linked, second.linked);
    // The first push keeps the package's identifier 11. The second brings the same 11 again, so
    // the linker has to give it another one.
    EXPECT_EQ(11u, first.inputs[0].linkedIdentifier);
    EXPECT_NE(11u, second.inputs[0].linkedIdentifier);
    EXPECT_NE(first.inputs[0].index, second.inputs[0].index);
    EXPECT_NE(first.outputs[0].linkedUid, second.outputs[0].linkedUid);

    // Both jobs share this handle, so a single start computes the outputs of both, each from the
    // value pushed at its own index.
    SubstanceHandle* handle = first.linked->m_Handle;
    const float quarter[4] = {0.25f, 0, 0, 0};
    const float half[4] = {0.5f, 0, 0, 0};
    ASSERT_EQ(kSubstanceKitOK, SubstanceHandlePushInputValue(handle, unsigned(first.inputs[0].index), quarter));
    ASSERT_EQ(kSubstanceKitOK, SubstanceHandlePushInputValue(handle, unsigned(second.inputs[0].index), half));
    ASSERT_EQ(kSubstanceKitOK, SubstanceHandleStart(handle, 0));
    // Red of texel (0, 0) is the seed: 0.25 * 256 and 0.5 * 256; green is the package's UID 21.
    for (const std::pair<uint32_t, int>& expected : {std::make_pair(first.outputs[0].linkedUid, 64), std::make_pair(second.outputs[0].linkedUid, 128)})
    {
        SubstanceOutputImage image;
        // Outputs are fetched by linked UID. The authored UID is 21 for both materials and could
        // not tell them apart.
        ASSERT_EQ(kSubstanceKitOK, SubstanceHandleGetOutputs(handle, 2, expected.first, 1, &image));
        EXPECT_EQ(expected.second, image.pixels[0]);
        EXPECT_EQ(21, image.pixels[1]);
        // The caller owns the pixels, which came from the malloc callback set in SetUp.
        std::free(image.pixels);
    }
}

// The channel entries and the linker's format of each output, by its texture format and usage.
TEST_F(ProceduralLinkerTest, OutputsAreShuffledByTheirFormatAndUsage)
{
    struct Case
    {
        const char* what;
        int textureFormat;
        int usageMode;
        bool invertedAlpha;
        unsigned linkerFormat;
        uint8_t channels[4];        // source channel of each entry
        // Compared only when levels is true; the expected high end is then 1 minus the low one.
        float lows[4];
        bool levels;
    };
    // In the last row entries 0 to 2 read channel 1 with a low of 1 and a high of 0, so they carry
    // inverted green, while entry 3 reads channel 0 over the normal range 0 to 1 and puts red in
    // the alpha.
    const Case cases[] = {
        {"RGBA32", kTexFormatRGBA32, kTexUsageNone, false, 0, {0, 1, 2, 3}, {0, 0, 0, 0}, false},
        {"ARGB32 rotated", kTexFormatARGB32, kTexUsageNone, false, 0, {3, 0, 1, 2}, {0, 0, 0, 0}, false},
        {"DXT1", kTexFormatDXT1, kTexUsageNone, false, 1, {0, 1, 2, 3}, {0, 0, 0, 0}, false},
        {"DXT5", kTexFormatDXT5, kTexUsageNone, false, 17, {0, 1, 2, 3}, {0, 0, 0, 0}, false},
        {"PVRTC", kTexFormatPVRTC_RGB4, kTexUsageNone, false, 7, {0, 1, 2, 3}, {0, 0, 0, 0}, false},
        {"ETC", kTexFormatETC_RGB4, kTexUsageNone, false, 11, {0, 1, 2, 3}, {0, 0, 0, 0}, false},
        {"inverted alpha", kTexFormatRGBA32, kTexUsageNone, true, 0, {0, 1, 2, 3}, {0, 0, 0, 1}, true},
        {"plain normal map", kTexFormatDXT5, kTexUsageNormalmapPlain, false, 17, {0, 1, 2, 3}, {0, 1, 0, 0}, true},
        {"DXT5nm normal map", kTexFormatDXT5, kTexUsageNormalmapDXT5nm, false, 17, {1, 1, 1, 0}, {1, 1, 1, 0}, true},
    };
    for (const Case& c : cases)
    {
        // Each case links a fresh job alone against the same package, so the graph holds the
        // output of that case and nothing from the one before.
        for (ProceduralMaterialData* job : jobs)
            DestroyProceduralMaterialData(job);
        jobs.clear();
        ProceduralMaterialData& job = Job("Moss", 1);
        job.outputs[0].textureFormat = c.textureFormat;
        job.outputs[0].usageMode = c.usageMode;
        job.outputs[0].alphaSourceIsInverted = c.invertedAlpha;
        Pack();
        ASSERT_TRUE(messages.empty()) << c.what;
        const SubstanceGraph graph = LinkedGraph(job);
        const SubstanceGraphOutput* output = FindOutput(graph, job.outputs[0].linkedUid);
        ASSERT_NE(nullptr, output) << c.what;
        EXPECT_EQ(c.linkerFormat, output->format) << c.what;
        EXPECT_EQ(c.levels, output->levels) << c.what;
        for (int entry = 0; entry < 4; ++entry)
        {
            EXPECT_EQ(c.channels[entry], output->channels[entry].channel) << c.what << " entry " << entry;
            // No case names an alpha source, so the fourth entry reads output 23 like the other
            // three.
            EXPECT_EQ(23u, output->channels[entry].source) << c.what << " entry " << entry;
            if (c.levels)
            {
                EXPECT_EQ(c.lows[entry], output->channels[entry].levelLow) << c.what << " entry " << entry;
                // A low of 0 expects a high of 1, the channel unchanged; a low of 1 expects a high
                // of 0, the channel inverted.
                EXPECT_EQ(1.0f - c.lows[entry], output->channels[entry].levelHigh) << c.what << " entry " << entry;
            }
        }
    }
}

// An output whose alpha comes from another output reads that output's grey channel, and the
// inputs that alter the source alter the output too.
TEST_F(ProceduralLinkerTest, AnAlphaSourceGivesTheAlphaAndItsAlteringInputs)
{
    ProceduralMaterialData& job = Job("Bricks", 1);
    // At first the input is known to alter output 22 and not 21.
    job.inputs[0].alteredOutputs = {22};
    job.outputs[0].alphaSource = 1;
    job.outputs[0].alphaSourceUid = 22;
    job.outputs[0].alphaSourceIsGrayscale = true;
    Pack();
    ASSERT_TRUE(messages.empty());
    const SubstanceGraph graph = LinkedGraph(job);
    const SubstanceGraphOutput* output = FindOutput(graph, job.outputs[0].linkedUid);
    ASSERT_NE(nullptr, output);
    EXPECT_EQ(21u, output->channels[0].source);
    EXPECT_EQ(22u, output->channels[3].source);
    // A grey source has its value in channel 0, so the alpha entry reads that channel rather than
    // the source's own alpha.
    EXPECT_EQ(0, output->channels[3].channel);
    // Output 21 now shows part of 22, so it is appended behind it. The list holds the package's
    // UIDs, not the linked ones.
    EXPECT_EQ((std::vector<uint32_t>{22, 21}), job.inputs[0].alteredOutputs);
}

// Special inputs baked into the graph have no index and need none; an input stored without its
// identifier takes it from a link of the whole package by its stored index.
TEST_F(ProceduralLinkerTest, BakedSpecialInputsAndInputsStoredWithoutIdentifiersLink)
{
    SubstancePackage withSpecials;
    ASSERT_TRUE(ReadSubstancePackage(package->m_PackageData.data(), package->m_PackageData.size(), withSpecials));
    // Both specials go to "Moss", the second prototype, so they follow 12 in the package's input
    // order and leave the indices of 11 and 12 as they were.
    withSpecials.prototypes[1].inputs.push_back(SubstanceGraphInput{13, kSubstanceGraphFloat2});
    withSpecials.prototypes[1].inputs.push_back(SubstanceGraphInput{14, kSubstanceGraphInteger1});
    package->m_PackageData = WriteSubstancePackage(withSpecials);

    ProceduralMaterialData& baked = Job("Moss", 1);
    baked.flags |= kFlagSpecialInputsBaked;
    baked.inputs.push_back(LinkInput("$outputsize", 13));
    baked.inputs.push_back(LinkInput("$randomseed", 14));
    // resize keeps the four zeros of "Size" and fills the eight floats of the two special inputs
    // with 3.9.
    baked.values.resize(12, 3.9f);
    // The whole package's inputs in order: 11, 12, 13, 14; "Size" of Moss was stored at index 1.
    ProceduralMaterialData& unnamed = Job("Moss", 2);
    unnamed.inputs[0] = LinkInput("Size", 0, 1);
    Pack();
    EXPECT_TRUE(messages.empty());
    ASSERT_NE(nullptr, baked.linked);
    EXPECT_GE(baked.inputs[0].index, 0);
    // Baked as constants, the special inputs are no longer inputs of the graph, so the lookup
    // finds nothing and -1 is the expected result, not an error.
    EXPECT_EQ(-1, baked.inputs[1].index);
    EXPECT_EQ(-1, baked.inputs[2].index);
    // Stored index 1 in the order 11, 12, 13, 14 gives identifier 12.
    EXPECT_EQ(12u, unnamed.inputs[0].internalIdentifier);
    EXPECT_GE(unnamed.inputs[0].index, 0);

    // Without the flag the same inputs must be found, and the link of the job fails.
    for (ProceduralMaterialData* job : jobs)
        DestroyProceduralMaterialData(job);
    jobs.clear();
    ProceduralMaterialData& unbaked = Job("Moss", 3);
    // No prototype has an input 99, so without the baked flag the lookup must fail.
    unbaked.inputs.push_back(LinkInput("$outputsize", 99));
    unbaked.values.resize(8, 0.0f);
    Pack();
    EXPECT_NE(0u, unbaked.flags & kFlagBroken);
    EXPECT_EQ(nullptr, unbaked.linked);
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("Failed to pack substances (SubstanceInputDesc)", messages[0].text);
    EXPECT_EQ(3, messages[0].owner);
}

// A material sharing its package's link links once and stores the result in the package; alone
// again it takes the stored bytes without linking.
TEST_F(ProceduralLinkerTest, ASharedLinkIsStoredInThePackageAndReused)
{
    Job("Bricks", 1).flags |= kFlagSharePackageLink;
    const unsigned links = SubstanceLinkerGetLinkCount();
    Pack();
    ASSERT_TRUE(messages.empty());
    EXPECT_EQ(links + 1, SubstanceLinkerGetLinkCount());
    ASSERT_TRUE(package->HasLinkedData("Bricks"));
    // The record borrows the package's copy of the bytes instead of owning one, so the package
    // must outlive it.
    EXPECT_EQ(package->GetLinkedData("Bricks").bytes, jobs[0]->linked->m_Bytes);
    EXPECT_FALSE(jobs[0]->linked->m_OwnsBytes);

    Job("Bricks", 2).flags |= kFlagSharePackageLink;
    DestroyProceduralMaterialData(jobs[0]);
    jobs.erase(jobs.begin());
    ProceduralMaterialData* kept = jobs[0];
    Pack();
    // The count has not moved since the first pack, although the job is a new one: its bytes came
    // from the package.
    EXPECT_EQ(links + 1, SubstanceLinkerGetLinkCount());
    ASSERT_NE(nullptr, kept->linked);
    EXPECT_EQ(package->GetLinkedData("Bricks").bytes, kept->linked->m_Bytes);
    // Only the linked bytes are reused; the kit handle is still made for the new record.
    EXPECT_NE(nullptr, kept->linked->m_Handle);
}

// Each refusal breaks the jobs it concerns with its message; others link on.
TEST_F(ProceduralLinkerTest, FailuresBreakTheJobsTheyConcern)
{
    // linkerCalls and kitCalls name the calls to refuse, with 0 refusing none, so each case fails
    // at a single step.
    struct Case
    {
        const char* what;
        unsigned linkerCalls;
        unsigned kitCalls;
        const char* message;
        bool bricksBroken;
        bool mossBroken;
    };
    // The rows follow the order of a link, from the linker's context to the kit handle. Both jobs
    // break in each row because they share the package and the one link.
    const Case cases[] = {
        {"context", kSubstanceLinkerCallContextInit, 0, "Failed to initialize substance linker", true, true},
        {"push", kSubstanceLinkerCallPush, 0, "Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)", true, true},
        {"shuffle", kSubstanceLinkerCallShuffle, 0, "Failed to pack substance (ShuffleOutputs, 6)", true, true},
        {"select", kSubstanceLinkerCallSelect, 0, "Failed to pack substance (Substance_Linker_Select_Select, 6)", true, true},
        {"unselect", kSubstanceLinkerCallUnselect, 0, "Failed to pack substances (substanceLinkerHandleSelectOutputs)", true, true},
        {"link", kSubstanceLinkerCallLink, 0, "Failed to pack substances (substanceLinkerHandleLink)", true, true},
        {"handle", 0, kSubstanceKitCallHandleInit, "Failed to pack substances (substanceHandleInit)", true, true},
    };
    for (const Case& c : cases)
    {
        for (ProceduralMaterialData* job : jobs)
            DestroyProceduralMaterialData(job);
        jobs.clear();
        ProceduralMaterialData& bricks = Job("Bricks", 1);
        ProceduralMaterialData& moss = Job("Moss", 2);
        SubstanceLinkerSetRefusedCalls(c.linkerCalls);
        SubstanceKitSetRefusedCalls(c.kitCalls);
        Pack();
        SubstanceLinkerSetRefusedCalls(0);
        SubstanceKitSetRefusedCalls(0);
        ASSERT_FALSE(messages.empty()) << c.what;
        // Only the first message is compared, since a failure may report more than one.
        EXPECT_EQ(c.message, messages[0].text) << c.what;
        EXPECT_FALSE(messages[0].warning) << c.what;
        EXPECT_EQ(c.bricksBroken, (bricks.flags & kFlagBroken) != 0) << c.what;
        EXPECT_EQ(c.mossBroken, (moss.flags & kFlagBroken) != 0) << c.what;
        EXPECT_EQ(nullptr, bricks.linked) << c.what;
        EXPECT_EQ(0u, bricks.flags & kFlagLinkPending) << c.what;
        // The next case links this same package, so even a failed link must leave it marked as not
        // pushed.
        EXPECT_FALSE(package->m_Pushed) << c.what;
    }

    // A broken job and one of behaviour 3 are left as they are; the other links alone.
    for (ProceduralMaterialData* job : jobs)
        DestroyProceduralMaterialData(job);
    jobs.clear();
    ProceduralMaterialData& broken = Job("Bricks", 1);
    broken.flags |= kFlagBroken;
    ProceduralMaterialData& baked = Job("Bricks", 2);
    baked.loadingBehavior = kLoadingBaked;
    ProceduralMaterialData& moss = Job("Moss", 3);
    Pack();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(nullptr, broken.linked);
    EXPECT_EQ(0u, baked.flags & (kFlagBroken | kFlagLinkPending));
    EXPECT_NE(nullptr, moss.linked);
    // Three jobs were in the batch, but the record is referenced by the one that linked.
    EXPECT_EQ(1, moss.linked->GetReferenceCount());
}
