/*
 * Exercises the recency order of the cache by itself, then the recording and replay of passes by
 * whole materials. The second part mostly works by comparison: the calls that reach a device when
 * passes are applied afresh are the reference, and the same steps with caching must give the same
 * calls. The programs of the test device read material, global and built-in values, so a replay
 * that kept an old value would show in those calls. Recordings are told apart by address, which
 * works because the tests hold a reference to the older ones.
 */
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/Material.h"

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/threaded/TestFixtures/ClientDeviceTestSupport.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/MaterialPassCache.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Runtime/Shaders/TestFixtures/ShaderObjectTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{
using Tolva::Material;

// A display list that counts its calls and tells when it is destroyed.
class CountedList : public GfxDisplayList
{
public:
    // The counter is held by reference and written on destruction, so it has to outlive the
    // cache's last release of the list.
    explicit CountedList(int& destroyed) : m_Destroyed(destroyed) {}
    void Call(const DisplayListValueSource*) override { ++calls; }
    int calls = 0;

private:
    // Private, so that a test can neither put a list on the stack nor delete it by this type; it
    // ends when its references are released.
    ~CountedList() override { ++m_Destroyed; }
    int& m_Destroyed;
};

// The number is used as a bit pattern but serves as a plain label: 3 is a set of its own, not a
// match for 1 or 2, because the cache compares whole words.
ShaderKeywordSet KeywordsOf(uint32_t word)
{
    ShaderKeywordSet set;
    set.words[0] = word;
    return set;
}

// The slots of a cache, most recent first, as the first keyword word of each.
std::vector<uint32_t> Recency(const MaterialPassCache& cache)
{
    std::vector<uint32_t> words;
    // GetEntryAt leaves the order as it is, whereas Find would move what it reads to the front and
    // spoil the check.
    for (int position = 0; position < MaterialPassCache::kSlotCount; position++)
        if (const PassCacheEntry* entry = cache.GetEntryAt(position))
            words.push_back(entry->keywords.words[0]);
    return words;
}

// Keyword sets stored (S) or looked up (F) in turn, with the recency list each step leaves and
// whether the look-up hit.
struct CacheStep
{
    char operation;
    uint32_t keywords;
    // Read for look-ups only; the rows that store leave it false.
    bool hit;
    std::vector<uint32_t> recency;
};

// All rows run on one cache, so each starts from the order the row above it left.
TEST(MaterialPassCache, KeepsTheFourMostRecentlyUsedRecordings)
{
    // The look-up of 4 hits at position 2: 5 and 1 move back by one and 3 keeps its place at the
    // end. The last store therefore drops 3, giving 2, 4, 5, 1. A look-up that misses changes
    // nothing.
    const CacheStep steps[] = {
        {'F', 1, false, {}},
        {'S', 1, false, {1}},
        {'S', 2, false, {2, 1}},
        {'S', 3, false, {3, 2, 1}},
        {'S', 4, false, {4, 3, 2, 1}},
        {'F', 1, true, {1, 4, 3, 2}},       // a hit moves to the front
        {'S', 5, false, {5, 1, 4, 3}},      // the least recently used (2) goes, not the replayed 1
        {'F', 2, false, {5, 1, 4, 3}},
        {'F', 4, true, {4, 5, 1, 3}},
        {'S', 2, false, {2, 4, 5, 1}},
    };
    int destroyed = 0;
    MaterialPassCache cache;
    int stored = 0;
    for (const CacheStep& step : steps)
    {
        const std::string label = std::string(1, step.operation) + std::to_string(step.keywords);
        if (step.operation == 'S')
        {
            // The list's first reference goes to the cache, so the test has none to release.
            cache.Store(new CountedList(destroyed), nullptr, KeywordsOf(step.keywords));
            ++stored;
        }
        else
        {
            const PassCacheEntry* found = cache.Find(KeywordsOf(step.keywords));
            EXPECT_EQ(step.hit, found != nullptr) << label;
            if (found != nullptr)
            {
                EXPECT_EQ(step.keywords, found->keywords.words[0]) << label;
            }
        }
        EXPECT_EQ(step.recency, Recency(cache)) << label;
    }
    // Six stores into four slots replace two recordings, those of 2 and then 3, so two lists are
    // destroyed by now.
    EXPECT_EQ(stored - 4, destroyed) << "each replaced recording is let go";
    cache.Clear();
    EXPECT_EQ(stored, destroyed);
    EXPECT_EQ(0, cache.GetUsedCount());
    EXPECT_EQ(nullptr, cache.Find(KeywordsOf(4))) << "cleared slots find nothing";
}

TEST(MaterialPassCache, ComparesEveryWordOfTheKeywordSet)
{
    int destroyed = 0;
    MaterialPassCache cache;
    ShaderKeywordSet high;
    // Keyword 127 lies beyond the first word, so a comparison of that word alone would take this
    // set for the empty one.
    high.Enable(127);
    cache.Store(new CountedList(destroyed), nullptr, high);
    EXPECT_EQ(nullptr, cache.Find(ShaderKeywordSet()));
    EXPECT_NE(nullptr, cache.Find(high));
    // The cache has no destructor that releases its lists, so it must be emptied before it goes
    // out of scope.
    cache.Clear();
}

// A recording device whose programs read the material's colour "_Tint" and texture "_MainTex",
// the global vector "_GlobalTint" and texture "_GlobalTex", and the built-in light position.
class ParameterDevice : public RecordingGfxDevice
{
public:
    ParameterDevice() { RecordGpuPrograms(); }
    // Declares the same parameters whatever the type and code, so vertex and fragment programs
    // alike read material, global and built-in values.
    GpuProgram* CreateGpuProgram(int type, const uint8_t* code, size_t codeSize, CreateGpuProgramOutput& output) override
    {
        GpuProgramParameters& params = output.CreateParams();
        params.AddVectorParam(0, 0, 4, "_Tint", -1, nullptr);
        params.AddVectorParam(1, 0, 4, "_GlobalTint", -1, nullptr);
        params.AddVectorParam(2, 0, 4, "tolva_LightPosition0", -1, nullptr);
        params.AddTextureParam(0, 0, "_MainTex", 2, nullptr);
        params.AddTextureParam(1, 1, "_GlobalTex", 2, nullptr);
        output.CreateChannelAssigns().Bind(0, 0);
        return RecordingGfxDevice::CreateGpuProgram(type, code, codeSize, output);
    }
};

// The two global names are left out of Properties on purpose: their values then have to come from
// the context, not from the material's own sheet.
const char* const kCachedShader =
    "Shader \"Tests/Cached\" {\n"
    " Properties { _Tint (\"T\", Color) = (1, 0.5, 0.25, 1) _MainTex (\"M\", 2D) = \"white\" {} }\n"
    " SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } }\n"
    "}\n";

// One SetPass of a run: the global values and context keyword it is made with, a material
// colour set before it (alpha below 0: none), and whether the cached run records or replays.
struct PassStep
{
    float globalTint;
    // Also decides the built-in white texture of the step: 41 gives 30 + 41 % 10 = 31, and 42
    // gives 32, so both textures change together.
    int globalTexture;
    float lightX;
    bool contextKeyword;
    float materialRed;
    char cached;    // 'R' recorded, 'P' replayed
};

// Counting from 0, step 3 returns to the set without the keyword and finds step 0's recording
// behind that of step 2. Step 4 drops both, which is why step 6 records the keyword set again. No
// set-up comes three times in a row, so each replay here goes through the cache's Find and not
// through m_LastReplay.
const PassStep kPassSteps[] = {
    {1, 41, 5, false, -1, 'R'},
    {2, 42, 6, false, -1, 'P'},     // new global and built-in values reach the replay
    {2, 42, 6, true, -1, 'R'},      // another keyword set
    {3, 43, 7, false, -1, 'P'},
    {3, 43, 7, false, 0.25f, 'R'},  // the material changed: its recordings are dropped
    {4, 44, 8, false, -1, 'P'},
    {4, 44, 8, true, -1, 'R'},
};

class MaterialPassCacheTest : public ShaderObjectTest
{
protected:
    void SetUp() override
    {
        ShaderObjectTest::SetUp();
        InitializeShaderTags();
        TextureIdMap::Initialize();
    }
    void TearDown() override
    {
        TextureIdMap::Uninitialize();
        // Client devices may have run in another mode; the next test is to start from the direct
        // one.
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        ShaderObjectTest::TearDown();
    }
    static void DestroyAll()
    {
        dynamic_array<int> left(kMemTempAlloc);
        Object::FindInstanceIDsOfType(Material::GetClassIDStatic(), left);
        Object::FindInstanceIDsOfType(Shader::GetClassIDStatic(), left);
        // IDs are collected instead of pointers, so an object that went together with an earlier
        // one comes back as null here and is skipped.
        for (int instanceID : left)
            if (Object* object = Object::IDToPointer(instanceID))
                DestroySingleObject(object);
    }
    // The shader lives until DestroyAll. Parsing it drops the recordings of every material, so a
    // test that counts recordings calls this before it sets the passes concerned.
    static Shader& ShaderOf(const char* text)
    {
        Shader& shader = *static_cast<Shader*>(Object::Produce(Shader::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        EXPECT_TRUE(shader.SetScriptText(TolvaStr(text)));
        return shader;
    }
    // Follows the shader the material has now. After a new shader or another parse this can be a
    // different pass, and the cache is looked up by the pass's address.
    static Tintforge::Pass* FirstPass(Material& material)
    {
        return material.GetShader()->GetShaderImpl()->GetSubShader(0).GetPass(0);
    }

    GraphicsCapsRestorer m_Caps;     // the devices below set the capabilities of their profile

    struct Run
    {
        std::vector<std::string> calls;
        std::string kinds;      // per step: R recorded, P replayed, - neither
        std::string sameChannelsAs; // per step: the first step that returned the same channels
        int setPassCalls = 0;
        // Addresses mean nothing across runs, so they are compared within one run and turned into
        // the indices above: "002" would say that step 1 returned the channels of step 0 and step
        // 2 returned others.
        std::vector<const ChannelAssigns*> channels;
    };

    // The steps on a fresh client of the mode over a fresh parameter device, or (mode null) on
    // the parameter device itself, which records no display lists.
    static Run RunSteps(const ClientMode* mode, bool useCache)
    {
        ParameterDevice* device = TOLVA_NEW(ParameterDevice, kMemGfxDevice)();
        GfxClientDevice* client = mode != nullptr ? CreateGfxClientDeviceWithRealDevice(device, mode->flags, mode->queueSize) : nullptr;
        // Passes are set on this device, but the calls are read from the one beneath, where a
        // client's commands arrive only once they have been carried out.
        GfxDevice& drawing = client != nullptr ? static_cast<GfxDevice&>(*client) : *device;
        SetGfxDevice(&drawing);
        Run run;
        {
            Material& material = *Material::CreateMaterial(ShaderOf(kCachedShader), 0);
            const int globalTint = GetFastPropertyNameID("_GlobalTint");
            const int globalTex = GetFastPropertyNameID("_GlobalTex");
            ShaderPassContext context;
            // Each list seen is held, so that a new one cannot take a dropped one's address.
            std::set<GfxDisplayList*> seen;
            for (const PassStep& step : kPassSteps)
            {
                // The values come from the table at every step, so a replay that used those of its
                // recording would differ from the uncached run.
                context.properties.SetVector(globalTint, Vector4f(step.globalTint, 0, 0, 1), false);
                context.properties.SetTextureValue(globalTex, step.globalTexture, 2);
                // These must be the values of the device the material draws with: SetPassFast
                // hands this block to the display list at each replay.
                BuiltinShaderParamValues& builtins = drawing.GetBuiltinParamValues();
                builtins.SetVectorParam(kShaderVecLightPosition0, Vector4f(step.lightX, 1, 2, 3));
                // The engine's white texture, which "_MainTex" falls back to.
                builtins.SetTexEnvParam(0, BuiltinTexEnv{static_cast<TextureID>(30 + step.globalTexture % 10), 2, kDeclaredTexDimAny, -1});
                context.keywords = ShaderKeywordSet();
                if (step.contextKeyword)
                    context.keywords.Enable(ShaderKeywords::Create("CACHE_CONTEXT_KEY"));
                if (step.materialRed >= 0)
                    material.SetColor(Tintforge::FastPropertyName("_Tint"), ColorRGBAf(step.materialRed, 0, 0, 1));
                const ShaderKeywordSet before = context.keywords;
                const ChannelAssigns* channels = material.SetPassSlow(0, context, 0, useCache);
                EXPECT_NE(nullptr, channels);
                EXPECT_TRUE(before == context.keywords) << "the context's keywords are left as found";
                run.channels.push_back(channels);
                // The pointer has just been added, so the search always succeeds. Its index is
                // written as a single digit, which serves up to ten steps; there are seven.
                const size_t first = std::find(run.channels.begin(), run.channels.end(), channels) - run.channels.begin();
                run.sameChannelsAs += static_cast<char>('0' + first);
                // An ordinary call between passes, made in both runs, so that the comparison also
                // covers the order of a replay and the calls around it.
                drawing.SetViewport(RectInt(0, 0, 1, 1));
                const MaterialPassCache* cache = material.GetCachedPass(FirstPass(material));
                // A store and a hit both bring their slot to the front, so position 0 holds the
                // list this step used. Without caching the pass has no record and the step counts
                // as '-'.
                const PassCacheEntry* newest = cache != nullptr ? cache->GetEntryAt(0) : nullptr;
                if (newest == nullptr)
                    run.kinds += '-';
                else if (seen.insert(newest->displayList).second)
                {
                    newest->displayList->AddRef();
                    run.kinds += 'R';
                }
                else
                    run.kinds += 'P';
            }
            // Gives back the references taken above, so that the lists can go with their material,
            // before the device does.
            for (GfxDisplayList* list : seen)
                list->Release();
            run.calls = WithoutAddresses(client != nullptr ? CallsWhenFinished(*client, *device) : device->calls);
            // The counts are the drawing device's; a render thread's arrive one synchronisation later.
            drawing.SynchronizeStats();
            drawing.FinishRendering();
            drawing.SynchronizeStats();
            run.setPassCalls = drawing.GetFrameStats().setPassCalls;
            // Comes before the device is unset and deleted, since shaders and materials still hold
            // things that were made with it.
            DestroyAll();
        }
        SetGfxDevice(nullptr);
        if (client != nullptr)
            TOLVA_DELETE(client, kMemGfxDevice);
        else
            TOLVA_DELETE(device, kMemGfxDevice);
        return run;
    }
};

// The device sees the same calls whether a pass is set up afresh or replayed from a recording,
// with the global and built-in values of the moment; recordings are made once per keyword set
// and dropped when the material changes.
TEST_F(MaterialPassCacheTest, ReplayedPassesDrawWhatPassesSetUpAfreshDraw)
{
    std::string expectedKinds;
    for (const PassStep& step : kPassSteps)
        expectedKinds += step.cached;
    // With a null mode the passes go straight to the parameter device. Nothing is recorded there,
    // so ApplyAndRecordPass stores a PassSetupList instead, and the same pattern of recordings and
    // replays is expected of it.
    std::vector<const ClientMode*> modes = {nullptr};
    for (const ClientMode& mode : kClientModes)
        modes.push_back(&mode);
    for (const ClientMode* mode : modes)
    {
        const char* name = mode != nullptr ? mode->name : "a device that records no display lists";
        const Run uncached = RunSteps(mode, false);
        const Run cached = RunSteps(mode, true);
        // Without caching SetPassFast never adds a record for the pass, so all seven steps read
        // '-'.
        EXPECT_EQ(std::string(std::size(kPassSteps), '-'), uncached.kinds) << name;
        EXPECT_EQ(expectedKinds, cached.kinds) << name;
        EXPECT_EQ(uncached.calls, cached.calls) << name;
        EXPECT_EQ(uncached.sameChannelsAs, cached.sameChannelsAs) << name << ": a replay returns the recorded channels";
        // Guards the comparison above, which two empty lists of calls would pass as well.
        EXPECT_FALSE(uncached.calls.empty());
        const int steps = static_cast<int>(std::size(kPassSteps));
        EXPECT_EQ(steps, uncached.setPassCalls) << name;
        EXPECT_EQ(steps, cached.setPassCalls) << name << ": replays count as pass set-ups too";
    }
    EXPECT_EQ(std::vector<std::string>{}, Errors());
}
}

namespace
{
// Gives a test one client device and one context for its whole length, with the textures the
// shader needs already set, so that what a pass keeps depends only on what the test does.
class MaterialPassCacheListTest : public MaterialPassCacheTest
{
protected:
    void SetUp() override
    {
        MaterialPassCacheTest::SetUp();
        m_Device = TOLVA_NEW(ParameterDevice, kMemGfxDevice)();
        m_Client = CreateGfxClientDeviceWithRealDevice(m_Device, 0, kGfxCommandQueueSize);
        SetGfxDevice(m_Client);
        // The fallback of "_MainTex" and the global texture must both be there: a pass with a
        // texture that is found nowhere is applied but not kept.
        m_Client->GetBuiltinParamValues().SetTexEnvParam(0, BuiltinTexEnv{31, 2, kDeclaredTexDimAny, -1});
        m_Context.properties.SetTextureValue(GetFastPropertyNameID("_GlobalTex"), 41, 2);
    }
    void TearDown() override
    {
        DestroyAll();
        SetGfxDevice(nullptr);
        TOLVA_DELETE(m_Client, kMemGfxDevice);
        MaterialPassCacheTest::TearDown();
    }
    // Tells two kinds of empty apart: -1 when the pass never got a record, 0 when it has one whose
    // slots are unused.
    int UsedSlots(Material& material) const
    {
        const MaterialPassCache* cache = material.GetCachedPass(FirstPass(material));
        return cache != nullptr ? cache->GetUsedCount() : -1;
    }

    ParameterDevice* m_Device = nullptr;
    GfxClientDevice* m_Client = nullptr;
    ShaderPassContext m_Context;
};

// The three materials share a shader, and only two of them set a pass, so joining the list can be
// seen to depend on storing a recording and not on the shader.
TEST_F(MaterialPassCacheListTest, ParsingAnyShaderAgainDropsEveryMaterialsRecordings)
{
    Material& first = *Material::CreateMaterial(ShaderOf(kCachedShader), 0);
    Material& second = *Material::CreateMaterial(*first.GetShader(), 0);
    Material& idle = *Material::CreateMaterial(*first.GetShader(), 0);
    for (Material* material : {&first, &second})
        material->SetPassSlow(0, m_Context, 0, true);
    EXPECT_EQ(1, UsedSlots(first));
    EXPECT_TRUE(first.IsInAllCachedMaterials());
    EXPECT_TRUE(second.IsInAllCachedMaterials());
    EXPECT_FALSE(idle.IsInAllCachedMaterials()) << "only materials that stored a recording join";

    first.InvalidateDisplayLists();
    // Clearing empties the slots but keeps the pass's record, hence 0 and not -1.
    EXPECT_EQ(0, UsedSlots(first));
    EXPECT_TRUE(first.IsInAllCachedMaterials()) << "dropping recordings alone leaves the list";

    // Has the effect of ResetAllMaterialsCachedPasses, although no material uses this shader:
    // second loses its recording, while first, emptied before but still linked, loses only its
    // place in the list.
    ShaderOf(kCachedShader);    // another shader parsed
    EXPECT_EQ(0, UsedSlots(second));
    EXPECT_FALSE(first.IsInAllCachedMaterials());
    EXPECT_FALSE(second.IsInAllCachedMaterials());

    second.SetPassSlow(0, m_Context, 0, true);
    EXPECT_EQ(1, UsedSlots(second));
    // Destroyed while it is linked again. If its node stayed behind, the walk in the next call
    // would follow owner into freed memory.
    DestroySingleObject(&second);
    Material::ResetAllMaterialsCachedPasses();  // the destroyed material left the list
    EXPECT_EQ(std::vector<std::string>{}, Errors());
}

// What each case does before SetPass, and what the material's first pass then holds.
struct UncachedCase
{
    const char* name;
    bool useCache;
    bool passSetsStencil;
    bool globalTextureSet;
    int usedSlots;  // -1: no record of the pass at all
};

TEST_F(MaterialPassCacheListTest, SetUpsThatAReplayCouldNotRepeatAreNotKept)
{
    // The first two cases fail the replayable test in SetPassFast, so no record is added and -1 is
    // expected. The third gets its record, but the set-up is dropped once ApplyPass has reported
    // that it cannot be replayed, which leaves 0.
    const UncachedCase cases[] = {
        {"caching not asked for", false, true, true, -1},
        {"stencil left to the caller", true, false, true, -1},
        {"a texture found nowhere", true, true, false, 0},
        {"a replayable set-up", true, true, true, 1},
    };
    const int globalTex = GetFastPropertyNameID("_GlobalTex");
    for (const UncachedCase& test : cases)
    {
        Material& material = *Material::CreateMaterial(ShaderOf(kCachedShader), 0);
        ShaderPassContext context;
        context.m_ApplyPassStencil = test.passSetsStencil;
        if (test.globalTextureSet)
            context.properties.SetTextureValue(globalTex, 41, 2);
        // The second call shows that a refused set-up is refused again, and that in the last case
        // a replay takes no further slot: the count stays 1.
        for (int call = 0; call < 2; call++)
            EXPECT_NE(nullptr, material.SetPassSlow(0, context, 0, test.useCache)) << test.name;
        EXPECT_EQ(test.usedSlots, UsedSlots(material)) << test.name;
        // A material joins the list only when it stores something, so 0 and -1 both mean that it
        // is not linked.
        EXPECT_EQ(test.usedSlots > 0, material.IsInAllCachedMaterials()) << test.name;
    }
}

TEST_F(MaterialPassCacheListTest, AChangedPropertyDropsTheRecordingsButNotAHoldersSnapshot)
{
    Material& material = *Material::CreateMaterial(ShaderOf(kCachedShader), 0);
    material.SetPassSlow(0, m_Context, 0, true);
    // The pointer is kept across the next SetPassSlow, which works because the same pass is set
    // again; a record added for another pass could move this one.
    const MaterialPassCache* cache = material.GetCachedPass(FirstPass(material));
    ASSERT_NE(nullptr, cache);
    GfxDisplayList* recorded = cache->GetEntryAt(0)->displayList;
    recorded->AddRef();     // held, so that the new recording cannot take its address
    // The block now has two holders, the material and this test, so a change made through the
    // material must not be written into it.
    SharedMaterialData* held = material.AcquireSharedMaterialData();

    // The shader declares no such property, yet the change marks the recordings as stale all the
    // same.
    material.SetFloat(Tintforge::FastPropertyName("_Undeclared"), 2);
    EXPECT_TRUE(material.GetSharedMaterialData().passCacheDirty);
    EXPECT_EQ(1, cache->GetUsedCount()) << "dropped at the next use, not at the change";
    material.SetPassSlow(0, m_Context, 0, true);
    // The stale recording was dropped and a new one stored within that call, so the count is 1 as
    // before; only the address checked next shows the difference.
    EXPECT_EQ(1, cache->GetUsedCount());
    EXPECT_NE(recorded, cache->GetEntryAt(0)->displayList) << "recorded anew";
    recorded->Release();
    EXPECT_FALSE(material.GetSharedMaterialData().passCacheDirty);
    float value = 0;
    EXPECT_FALSE(held->properties.GetFloat(GetFastPropertyNameID("_Undeclared"), value)) << "the holder's block is untouched";
    // The material has moved on to a block of its own and given up its reference, which leaves the
    // test's.
    EXPECT_EQ(1, held->GetRefCount());
    held->Release();
}
}

namespace
{
TEST_F(MaterialPassCacheListTest, AGrabPassIsNeverRecorded)
{
    GetGraphicsCaps().hasRenderToTexture = true;
    GetGraphicsCaps().npotRT = 2;
    // The grab pass is written first, so index 0 names it; the ordinary pass after it is never set
    // in this test.
    Material& material = *Material::CreateMaterial(ShaderOf(
        "Shader \"Tests/Grab\" { SubShader { GrabPass { }"
        " Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }"), 0);
    for (int call = 0; call < 2; call++)
        EXPECT_EQ(nullptr, material.SetPassSlow(0, m_Context, 0, true));
    // The call itself allows caching, so the pass gets a record, but ApplyAndRecordPass records
    // normal passes only and the record stays empty.
    EXPECT_EQ(0, UsedSlots(material));
    EXPECT_FALSE(material.IsInAllCachedMaterials());
}
}

namespace
{
const char* const kOtherTintShader =
    "Shader \"Tests/OtherTint\" {\n"
    " Properties { _Tint (\"T\", Color) = (0.5, 1, 0.75, 1) _MainTex (\"M\", 2D) = \"white\" {} }\n"
    " SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } }\n"
    "}\n";
// Name and properties are those of the shader above and only the program texts differ, so what
// changes after the parse comes from the programs.
const char* const kReparsedShader =
    "Shader \"Tests/OtherTint\" {\n"
    " Properties { _Tint (\"T\", Color) = (0.5, 1, 0.75, 1) _MainTex (\"M\", 2D) = \"white\" {} }\n"
    " SubShader { Pass { Program \"vp\" { SubProgram { \"v2\" } } Program \"fp\" { SubProgram { \"f2\" } } } }\n"
    "}\n";

// What changes before a frame: nothing, the material's colour, a keyword of the material, the
// material's shader, or the text of the material's shader.
enum FrameChange { kSameFrame, kNewColor, kNewKeyword, kNewShader, kShaderParsedAgain };

// After a change the first call of the frame records and the second finds that recording, which
// sets m_LastReplay. Each change is followed by an unchanged frame so that both calls of that one
// can take the shortcut, and the next change then has to get past it.
const FrameChange kFrameChanges[] = {kSameFrame, kSameFrame, kNewColor, kSameFrame, kNewKeyword, kSameFrame,
                                     kNewShader, kSameFrame, kShaderParsedAgain, kSameFrame};

// The calls with the device's program serials numbered in the order the run first used them.
struct ProgramRenumbering
{
    // One object serves a whole run: a program created in a later frame gets a new number and
    // shows as a difference, while serials that merely differ between the two runs do not.
    std::map<std::string, int> numbers;

    std::vector<std::string> Renumber(const std::vector<std::string>& calls)
    {
        static const std::regex serial("#[0-9]+");
        std::vector<std::string> lines;
        for (const std::string& call : calls)
        {
            std::string line;
            std::sregex_iterator end;
            size_t copied = 0;
            for (std::sregex_iterator match(call.begin(), call.end(), serial); match != end; ++match)
            {
                // An entry already there is kept, and the size is read before the insertion: if
                // "#17" comes first it becomes 0, "#23" then 1, and a later "#17" is 0 again.
                const int number = numbers.emplace(match->str(), static_cast<int>(numbers.size())).first->second;
                line += call.substr(copied, match->position() - copied) + "program " + std::to_string(number);
                copied = match->position() + match->length();
            }
            // Adds what follows the last serial; a call without any is copied whole, as copied is
            // still 0.
            lines.push_back(line + call.substr(copied));
        }
        return lines;
    }
};

// A pass set up twice in each frame, the second time replayed without a look-up: each change
// reaches the device in the frame after it, as it does when every pass is set up afresh.
TEST_F(MaterialPassCacheListTest, AChangedMaterialShaderOrKeywordIsSeenOnTheNextFrame)
{
    const ShaderKeywordSet materialKeyword = [] {
        ShaderKeywordSet set;
        set.Enable(ShaderKeywords::Create("CACHE_MATERIAL_KEY"));
        return set;
    }();
    // Indexed by useCache: 0 holds the frames applied afresh, 1 the cached ones.
    std::vector<std::vector<std::string>> framesByCaching[2];
    for (const bool useCache : {false, true})
    {
        ProgramRenumbering programs;
        Material& material = *Material::CreateMaterial(ShaderOf(kCachedShader), 0);
        // Parsed before the first frame, because a parse drops all recordings and would otherwise
        // hide whether the change of shader does so.
        Shader& other = ShaderOf(kOtherTintShader);
        for (size_t frame = 0; frame < std::size(kFrameChanges); frame++)
        {
            const std::string label = (useCache ? "cached, frame " : "afresh, frame ") + std::to_string(frame);
            switch (kFrameChanges[frame])
            {
            case kSameFrame: break;
            case kNewColor: material.SetColor(Tintforge::FastPropertyName("_Tint"), ColorRGBAf(0.125f, 0.25f, 0, 1)); break;
            case kNewKeyword: material.SetShaderKeywords(materialKeyword); break;
            case kNewShader: material.SetShader(&other); break;
            case kShaderParsedAgain: EXPECT_TRUE(other.SetScriptText(TolvaStr(kReparsedShader))); break;
            }
            // Lets the client finish what is pending, including work the change itself caused, and
            // discards it, so the frame holds only the calls of the two set-ups below.
            CallsWhenFinished(*m_Client, *m_Device);
            m_Device->calls.clear();
            for (int call = 0; call < 2; call++)
                EXPECT_NE(nullptr, material.SetPassSlow(0, m_Context, 0, useCache)) << label;
            framesByCaching[useCache].push_back(programs.Renumber(WithoutAddresses(CallsWhenFinished(*m_Client, *m_Device))));
            if (!useCache)
                continue;
            const MaterialPassCache* cache = material.GetCachedPass(FirstPass(material));
            // Both conditions are asserted, not just expected, because the check after them
            // dereferences the cache and its front entry.
            ASSERT_NE(nullptr, cache) << label;
            ASSERT_LE(1, cache->GetUsedCount()) << label;
            // A recording is stored under the context's keywords combined with the material's, so
            // from frame 4 on the front entry has this keyword although m_Context never does.
            EXPECT_EQ(frame >= 4, cache->GetEntryAt(0)->keywords.IsEnabled(ShaderKeywords::Create("CACHE_MATERIAL_KEY"))) << label;
        }
        // The second run starts with no material or shader of the first, whose shaders bear the
        // same names.
        DestroyAll();
    }
    for (size_t frame = 0; frame < std::size(kFrameChanges); frame++)
    {
        EXPECT_EQ(framesByCaching[0][frame], framesByCaching[1][frame]) << "frame " << frame;
        // Makes sure that the changes can be seen at all, as the equality above would also hold if
        // they had no effect. A new keyword is left out: the shaders have no variants for it, so
        // it calls for a new recording but need not alter the calls.
        if (frame > 0 && kFrameChanges[frame] != kSameFrame && kFrameChanges[frame] != kNewKeyword)
        {
            EXPECT_NE(framesByCaching[0][frame - 1], framesByCaching[0][frame]) << "frame " << frame << " changes what is drawn";
        }
    }
    EXPECT_EQ(std::vector<std::string>{}, Errors());
}
}
