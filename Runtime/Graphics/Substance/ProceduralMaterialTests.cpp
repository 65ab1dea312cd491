/*
 * Checks how a procedural material takes values, links, generates and reads its stored form. Most
 * tests fill a stored description, turn it into a live material with Read, act on it and then look
 * at its getters or at the requests noted by the recording system. A rebuild queues a job and
 * leaves the material pending until Update runs the queue, which links first where needed and then
 * generates. Since the request list grows during a test, a test that acts after an earlier
 * generation compares just the requests made since.
 */
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"

#include "Runtime/Graphics/Substance/TestFixtures/ProceduralMaterialTestSupport.h"

#include <gtest/gtest.h>

namespace
{
typedef RecordingSubstanceSystem::Request Request;

TEST_F(ProceduralMaterialTest, IntegerAndFloatValuesAreRoundedAndClampedAsTheirInputSays)
{
    struct Case
    {
        int kind;
        bool clamp;
        float minimum, maximum, given, stored;
    };
    // Integers round with halves going up, so 2.5 gives 3 and -2.5 gives -2, while floats keep
    // their fraction. The limits 1 to 4 bind just with the clamp flag set: 7.6 ends at 4 with it,
    // and 9 stays 9 without it.
    const Case cases[] = {
        {kSubstanceInputInteger, true, 1, 4, 7.6f, 4},   {kSubstanceInputInteger, true, 1, 4, -3, 1},
        {kSubstanceInputInteger, true, 1, 4, 2.4f, 2},   {kSubstanceInputInteger, false, 1, 4, 2.5f, 3},
        {kSubstanceInputInteger, false, 1, 4, -2.5f, -2}, {kSubstanceInputInteger, false, 1, 4, 9, 9}, {kSubstanceInputInteger, false, 1, 4, -2, -2},
        {kSubstanceInputFloat, true, 0, 1, 1.5f, 1},     {kSubstanceInputFloat, true, 0, 1, -0.25f, 0},
        {kSubstanceInputFloat, false, 0, 1, 1.5f, 1.5f}, {kSubstanceInputFloat, true, 0, 1, 0.25f, 0.25f},
    };
    for (const Case& c : cases)
    {
        SubstanceInput input = MakeInput("value", c.kind);
        input.SetFlag(kSubstanceInputClamp, c.clamp);
        input.minimum = c.minimum;
        input.maximum = c.maximum;
        StoredProceduralMaterial stored;
        stored.inputs = {input};
        ProceduralMaterialPtr material = Read(stored);
        material->SetFloat("value", c.given);
        EXPECT_EQ(c.stored, material->GetFloat("value")) << c.kind << " " << c.clamp << " " << c.given;
    }
}

TEST_F(ProceduralMaterialTest, GettersOfMissingInputsGiveDefaultsAndSettersChangeNothing)
{
    StoredProceduralMaterial stored;
    stored.inputs = {MakeInput("size", kSubstanceInputFloat, 0.75f)};
    ProceduralMaterialPtr material = Read(stored);
    // Input names are compared with their case, so Size is a different, missing input and the 0.75
    // of size has to survive.
    material->SetFloat("Size", 3);
    material->SetVector("missing", Vector4f(1, 2, 3, 4));
    EXPECT_EQ(0.75f, material->GetFloat("size"));
    EXPECT_EQ(0.0f, material->GetFloat("Size"));
    EXPECT_FALSE(material->GetBoolean("missing"));
    EXPECT_EQ(Vector4f(0, 0, 0, 0), material->GetVector("missing"));
    EXPECT_EQ(-1, material->GetEnum("missing"));
    EXPECT_FALSE(material->IsCached("missing"));
    // An input that does not exist counts as visible, unlike the other yes or no questions here,
    // which answer false.
    EXPECT_TRUE(material->IsInputVisible("missing"));
}

TEST_F(ProceduralMaterialTest, BooleansAreTrueAboveOneHalf)
{
    StoredProceduralMaterial stored;
    // A value of exactly 0.5 sits on the border and has to read as false.
    stored.inputs = {MakeInput("above", kSubstanceInputFloat, 0.6f), MakeInput("half", kSubstanceInputFloat, 0.5f)};
    ProceduralMaterialPtr material = Read(stored);
    EXPECT_TRUE(material->GetBoolean("above"));
    EXPECT_FALSE(material->GetBoolean("half"));
    material->SetBoolean("half", true);
    EXPECT_EQ(1.0f, material->GetFloat("half"));
}

TEST_F(ProceduralMaterialTest, EnumsChooseByRankAndKeepValuesAmongTheirChoices)
{
    SubstanceInput choice = MakeInput("pattern", kSubstanceInputInteger, 20);
    choice.type = kSubstancePropertyEnum;
    // Rank and stored value differ here: the input holds 20, whose rank is 1, so mixing up the two
    // would show.
    choice.enumValues = {{10, "bricks"}, {20, "tiles"}, {30, "planks"}};
    StoredProceduralMaterial stored;
    stored.inputs = {choice, MakeInput("plain", kSubstanceInputFloat, 20)};
    ProceduralMaterialPtr material = Read(stored);
    EXPECT_EQ(1, material->GetEnum("pattern"));
    EXPECT_EQ(-1, material->GetEnum("plain"));
    // Three choices have the ranks 0 to 2, so 3 and -1 are both out of range and leave 20 in
    // place.
    material->SetEnum("pattern", 3);
    EXPECT_EQ(20.0f, material->GetFloat("pattern"));
    material->SetEnum("pattern", -1);
    EXPECT_EQ(20.0f, material->GetFloat("pattern"));
    material->SetEnum("pattern", 2);
    EXPECT_EQ(30.0f, material->GetFloat("pattern"));
    // 25 is none of the choices, and the input falls back to the first of them, 10, rather than to
    // a near one.
    material->SetFloat("pattern", 25);
    EXPECT_EQ(10.0f, material->GetFloat("pattern"));
}

TEST_F(ProceduralMaterialTest, AnUnchangedValueMarksNothingAndAChangeMarksTheCachedMaterialModified)
{
    StoredProceduralMaterial stored;
    stored.loadingBehavior = kLoadingManualCached;
    stored.inputs = {MakeInput("size", kSubstanceInputFloat, 0.5f)};
    ProceduralMaterialPtr material = Read(stored);
    // Setting the value it already has counts as no change, so neither the input nor the material
    // is marked.
    material->SetFloat("size", 0.5f);
    EXPECT_FALSE(material->FindInput("size")->HasFlag(kSubstanceInputModified));
    EXPECT_FALSE(material->HasFlag(kFlagModifiedSinceLoad));
    material->SetFloat("size", 0.25f);
    EXPECT_TRUE(material->FindInput("size")->HasFlag(kSubstanceInputModified));
    EXPECT_TRUE(material->HasFlag(kFlagModifiedSinceLoad));
}

TEST_F(ProceduralMaterialTest, ABrokenMaterialIgnoresNewValues)
{
    StoredProceduralMaterial stored;
    stored.flags = kFlagBroken;
    stored.inputs = {MakeInput("size", kSubstanceInputFloat, 0.5f)};
    ProceduralMaterialPtr material = Read(stored);
    material->SetFloat("size", 0.25f);
    EXPECT_EQ(0.5f, material->GetFloat("size"));
}

TEST_F(ProceduralMaterialTest, ReadingAnInputDropsItsCachedMarkAndAsksForAFullPush)
{
    SubstanceInput input = MakeInput("size", kSubstanceInputFloat);
    input.flags = kSubstanceInputCached | kSubstanceInputClamp;
    StoredProceduralMaterial stored;
    stored.inputs = {input};
    ProceduralMaterialPtr material = Read(stored);
    // Of the two stored marks the clamp one stays and the cached one goes, and reading adds the
    // mark that asks for the value to be pushed after the load.
    EXPECT_EQ(uint32_t(kSubstanceInputClamp | kSubstanceInputApplyAfterLoad), material->FindInput("size")->flags);
    material->SetCached("size", true);
    EXPECT_TRUE(material->IsCached("size"));
    material->ClearCache();
    EXPECT_FALSE(material->IsCached("size"));
    // One request in all: setting the cached mark sends nothing to the system, clearing the cache
    // does.
    EXPECT_EQ((std::vector<Request>{{RecordingSubstanceSystem::kRequestClearCache, material->GetInstanceID()}}), system.GetRequests());
}

TEST_F(ProceduralMaterialTest, TheCacheSizeIsKeptOnceLinkedAsItsSizeClass)
{
    ProceduralMaterialPtr material = Read(StoredProceduralMaterial());
    EXPECT_EQ(4, material->GetCacheSize());
    material->SetCacheSize(2);
    EXPECT_EQ(4, material->GetCacheSize());
    material->RebuildTexturesImmediately();
    // An assertion that stops the test, since the table below holds only for a linked material.
    ASSERT_TRUE(material->IsLinked());
    // Each pair is the size set and the size class read back: 2 and 3 share class 3, and both 4
    // and -1 give 0. The idle budget level keeps the number as it was set.
    const int expected[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 3}, {4, 0}, {-1, 0}};
    for (const auto& pair : expected)
    {
        material->SetCacheSize(pair[0]);
        EXPECT_EQ(pair[1], material->GetCacheSize()) << pair[0];
        EXPECT_EQ(pair[0], material->GetIdleBudgetLevel());
    }
}

TEST_F(ProceduralMaterialTest, LoadTimeGenerationFollowsTheBehaviourAndTheAnimatedFlag)
{
    struct Case
    {
        int behavior;
        uint32_t flags;
        bool generated;
    };
    // Behaviour 5 depends on the animated flag: without it nothing is generated at load, with it
    // the material is.
    const Case cases[] = {{0, 0, false}, {1, 0, true}, {2, 0, true}, {3, 0, true}, {4, 0, true}, {5, 0, false}, {5, kFlagAnimated, true}};
    for (const Case& c : cases)
    {
        StoredProceduralMaterial stored;
        stored.loadingBehavior = c.behavior;
        stored.flags = c.flags;
        EXPECT_EQ(c.generated, Read(stored)->IsLoadTimeGenerated()) << c.behavior;
    }
    ProceduralMaterialPtr material = Read(StoredProceduralMaterial());
    material->SetLoadTimeGenerated(true);
    EXPECT_EQ(kLoadingAtLoad, material->GetLoadingBehavior());
    material->SetLoadTimeGenerated(false);
    EXPECT_EQ(kLoadingManual, material->GetLoadingBehavior());
}

TEST_F(ProceduralMaterialTest, TwoRebuildsBeforeTheStepLeaveOneJobAndEndWithNothingPending)
{
    ProceduralMaterialPtr material = Read(StoredProceduralMaterial());
    EXPECT_FALSE(material->IsProcessing());
    material->RebuildTextures();
    material->RebuildTextures();
    EXPECT_TRUE(material->IsProcessing());
    // The second call finds the material already waiting, so the count stays at 1 and one job
    // stands for both calls.
    EXPECT_EQ(1, material->GetPendingGenerations());
    EXPECT_EQ(1u, system.GetQueuedJobCount());
    system.Update(false);
    EXPECT_FALSE(material->IsProcessing());
    const int id = material->GetInstanceID();
    EXPECT_EQ((std::vector<Request>{{RecordingSubstanceSystem::kRequestLink, id}, {RecordingSubstanceSystem::kRequestGeneration, id}}),
              system.GetRequests());
}

TEST_F(ProceduralMaterialTest, ABakedMaterialIgnoresRebuildsWhileTheWorldPlays)
{
    StoredProceduralMaterial stored;
    stored.loadingBehavior = kLoadingBaked;
    ProceduralMaterialPtr material = Read(stored);
    material->RebuildTextures();
    EXPECT_EQ(0, material->GetPendingGenerations());
    EXPECT_TRUE(system.GetRequests().empty());
}

// Dropping waiting work must not leave its materials processing for ever (a wait for them would
// never end).
TEST_F(ProceduralMaterialTest, StoppingRebuildsDropsWaitingJobsAndTheirPendingCounts)
{
    ProceduralMaterialPtr first = Read(StoredProceduralMaterial());
    ProceduralMaterialPtr second = Read(StoredProceduralMaterial());
    first->RebuildTextures();
    second->RebuildTextures();
    system.ClearQueue();
    EXPECT_FALSE(first->IsProcessing());
    EXPECT_FALSE(second->IsProcessing());
    EXPECT_FALSE(system.IsBusy());
    // A cleared queue must not block later work: the immediate rebuild still runs to its end.
    first->RebuildTexturesImmediately();
    EXPECT_FALSE(first->IsProcessing());
}

TEST_F(ProceduralMaterialTest, ProcessorUsageSetsTheWorkerPriority)
{
    // Usage 2 and 3 give the priority 2, and the remaining levels share 0, so the priority does
    // not simply rise with the usage.
    const int priorities[][2] = {{0, 0}, {1, 0}, {2, 2}, {3, 2}, {4, 0}};
    for (const auto& pair : priorities)
    {
        system.SetProcessorUsage(pair[0]);
        EXPECT_EQ(pair[0], system.GetProcessorUsage());
        EXPECT_EQ(pair[1], system.GetWorkerPriority()) << pair[0];
    }
}

TEST_F(ProceduralMaterialTest, ACacheUsingMaterialWithoutOutputsHasNoCachedData)
{
    StoredProceduralMaterial stored;
    stored.loadingBehavior = kLoadingAtLoadCached;
    ProceduralMaterialPtr material = Read(stored);
    material->RebuildTexturesImmediately();
    EXPECT_FALSE(material->IsCachedDataAvailable());
}
}

TEST_F(ProceduralMaterialTest, OnlyAnimatedMaterialsAreListedOnceEachAndADestroyedOneLeavesTheList)
{
    StoredProceduralMaterial animated;
    animated.flags = kFlagAnimated;
    ProceduralMaterialPtr first = Read(animated);
    ProceduralMaterialPtr still = Read(StoredProceduralMaterial());
    ProceduralMaterialPtr second = Read(animated);
    // first is offered twice and still is not animated, so of four calls two entries remain, in
    // the order of their adding.
    for (ProceduralMaterial* material : {first.get(), still.get(), second.get(), first.get()})
        system.AddAnimatedMaterial(*material);
    EXPECT_EQ(std::vector<int>({first->GetInstanceID(), second->GetInstanceID()}), system.GetAnimatedMaterials());
    second.reset();
    // The list holds instance IDs, so an entry left behind would name a destroyed material.
    EXPECT_EQ(std::vector<int>({first->GetInstanceID()}), system.GetAnimatedMaterials());
}

// Setting a special input while the link fixes the special inputs lets the link go; a material
// that generates at load is then linked and generated again at once. The same value counts too.
TEST_F(ProceduralMaterialTest, SettingASpecialInputOfABakedLinkLetsTheLinkGoAndRelinksMaterialsGeneratedAtLoad)
{
    typedef RecordingSubstanceSystem R;
    struct Case
    {
        const char* input;
        int behavior;
        bool baked;
        float value;
        bool released;
        bool relinked;
    };
    // The fifth row sets the 1 the input already has and still loses the link. Size is not a
    // special input, and in the last row the special inputs are not fixed by the link, so both
    // keep it.
    const Case cases[] = {
        {"$randomseed", kLoadingManual, true, 3, true, false},      {"$randomseed", kLoadingAtLoad, true, 3, true, true},
        {"$outputsize", kLoadingManualCached, true, 3, true, false}, {"$outputsize", kLoadingAtLoadCached, true, 3, true, true},
        {"$randomseed", kLoadingManual, true, 1, true, false},      {"Size", kLoadingAtLoad, true, 3, false, false},
        {"$randomseed", kLoadingAtLoad, false, 3, false, false},
    };
    for (const Case& c : cases)
    {
        StoredProceduralMaterial stored;
        stored.flags = c.baked ? uint32_t(kFlagSpecialInputsBaked) : 0u;
        stored.loadingBehavior = c.behavior;
        stored.inputs = {MakeInput("Size", kSubstanceInputFloat, 0.5f), MakeInput("$randomseed", kSubstanceInputInteger, 1),
                         MakeInput("$outputsize", kSubstanceInputInteger2, 9, 9)};
        ProceduralMaterialPtr material = Read(stored);
        // The link has to exist before the value is set, so a first rebuild is run to its end.
        material->RebuildTextures();
        system.Update(false);
        const int id = material->GetInstanceID();
        // Leaves out the link and generation requests of that first rebuild.
        const size_t before = system.GetRequests().size();

        material->SetFloat(c.input, c.value);
        std::vector<Request> expected;
        if (c.released)
            expected.push_back({R::kRequestReleaseLink, id});
        if (c.relinked)
            expected.insert(expected.end(), {{R::kRequestLink, id}, {R::kRequestGeneration, id}});
        const std::vector<Request> made(system.GetRequests().begin() + std::ptrdiff_t(before), system.GetRequests().end());
        EXPECT_EQ(expected, made) << c.input << " " << c.behavior;
        // The mark describes the link, so it must vanish together with it and survive where the
        // link is kept.
        EXPECT_EQ(c.baked && !c.released, material->HasFlag(kFlagSpecialInputsBaked)) << c.input << " " << c.behavior;
        EXPECT_EQ(c.relinked ? 1 : 0, material->GetPendingGenerations()) << c.input << " " << c.behavior;
        EXPECT_EQ(!c.released || c.relinked, material->IsLinked()) << c.input << " " << c.behavior;
        // After a release each input is marked for pushing, not just the one that was set, because
        // a new link needs all the values again.
        for (const SubstanceInput& input : material->GetInputs())
            EXPECT_EQ(c.released, input.HasFlag(kSubstanceInputApplyAfterLoad)) << c.input << " " << c.behavior << " " << input.name.c_str();
        // Runs the job a relinked case has queued, so the next case starts with an empty queue.
        system.Update(false);
    }
}

// A material as older writers stored it: before version 3 one "m_MaximumSize" for both sides, and
// the generation at load as flag 0x1 where no "m_LoadingBehavior" is stored.
struct LegacyStoredProceduralMaterial
{
    TolvaStr name = "Old";
    int version = 2;
    // The size fields hold exponents: 8 stands for a side of 256, 5 and 3 for 32 and 8.
    int maximumSize = 8;
    int width = 5, height = 3;
    uint32_t flags = kFlagLegacyGenerateAtLoad;
    bool storesBehavior = false;
    int loadingBehavior = kLoadingManual;

    static const char* GetTypeString()      { return "ProceduralMaterial"; }
    static bool MightContainPPtr()          { return true; }
    // The version is set ahead of the fields and decides which size fields are written, so a case
    // changes the stored layout through the members alone.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        if (version <= 2)
            transfer.Transfer(maximumSize, "m_MaximumSize");
        else
        {
            transfer.Transfer(width, "m_Width");
            transfer.Transfer(height, "m_Height");
        }
        transfer.Transfer(flags, "m_Flags");
        // Leaving the field out, rather than storing a default, is what lets a reader tell old
        // data from data with a behaviour of its own.
        if (storesBehavior)
            transfer.Transfer(loadingBehavior, "m_LoadingBehavior");
    }
};

TEST_F(ProceduralMaterialTest, OldDataGivesBothSidesItsMaximumSizeAndItsGenerationFlagBecomesTheBehaviour)
{
    struct Case
    {
        int version;
        uint32_t flags;
        bool storesBehavior;
        int storedBehavior;
        int width, height;              // generated sides: 1 << the stored size
        int behavior;
    };
    // A stored behaviour wins over the old flag, as in the third and fourth rows. The flag counts
    // where no behaviour is stored, in version 6 as well as in version 2, so the missing field
    // decides and not the version.
    const Case cases[] = {
        {2, kFlagLegacyGenerateAtLoad | kFlagReadable, false, 0, 256, 256, kLoadingAtLoad},
        {1, kFlagReadable, false, 0, 256, 256, kLoadingManual},
        {2, kFlagLegacyGenerateAtLoad, true, kLoadingManualCached, 256, 256, kLoadingManualCached},
        {6, kFlagLegacyGenerateAtLoad, true, kLoadingManual, 32, 8, kLoadingManual},
        {6, kFlagLegacyGenerateAtLoad | kFlagReadable, false, 0, 32, 8, kLoadingAtLoad},
    };
    for (const Case& c : cases)
    {
        LegacyStoredProceduralMaterial stored;
        stored.version = c.version;
        stored.flags = c.flags;
        stored.storesBehavior = c.storesBehavior;
        stored.loadingBehavior = c.storedBehavior;
        ProceduralMaterialPtr material(ReadStored<ProceduralMaterial>(stored));
        EXPECT_EQ(c.width, material->GetGeneratedWidth()) << c.version << " " << c.flags;
        EXPECT_EQ(c.height, material->GetGeneratedHeight()) << c.version << " " << c.flags;
        EXPECT_EQ(c.behavior, material->GetLoadingBehavior()) << c.version << " " << c.flags;
        // The old flag is gone after reading in each case, also where a stored behaviour made it
        // irrelevant, while the readable flag comes through.
        EXPECT_FALSE(material->HasFlag(kFlagLegacyGenerateAtLoad)) << c.version << " " << c.flags;
        EXPECT_EQ((c.flags & kFlagReadable) != 0, material->IsReadable()) << c.version << " " << c.flags;
    }
}

// A material notes how many loading operations the system had counted when it was made.
TEST_F(ProceduralMaterialTest, AMaterialNotesTheLoadingOperationsCountedWhenItWasMade)
{
    const uint32_t start = system.GetLoadingOperationCount();
    ProceduralMaterialPtr before = Read(StoredProceduralMaterial());
    system.CountLoadingOperation();
    system.CountLoadingOperation();
    ProceduralMaterialPtr after = Read(StoredProceduralMaterial());
    EXPECT_EQ(start + 2, system.GetLoadingOperationCount());
    EXPECT_EQ(start, before->GetLoadingOperation());
    EXPECT_EQ(start + 2, after->GetLoadingOperation());
}
