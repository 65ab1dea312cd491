#include "Runtime/Graphics/Substance/ThreadedSubstanceSystem.h"

#include "External/Substance/SubstanceKit.h"
#include "External/Substance/SubstanceLinker.h"
#include "External/Substance/SubstancePackage.h"
#include "Runtime/Graphics/Substance/ProceduralMaterialData.h"
#include "Runtime/Graphics/Substance/SubstanceArchive.h"
#include "Runtime/Graphics/Substance/SubstanceBudget.h"
#include "Runtime/Graphics/Substance/TestFixtures/GeneratedMaterialForms.h"
#include "Runtime/Graphics/Substance/TestFixtures/ProceduralMaterialTestSupport.h"
#include "Runtime/BaseClasses/BatchDeleteObjects.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameClock.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Graphics/Substance/SubstanceOutputCache.h"
#include "Runtime/Graphics/Substance/SubstancePixelBlocks.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Preload/TestFixtures/TemporaryDataHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <thread>

namespace
{
// One material with its outputs, awake.
struct GeneratedMaterial
{
    ProceduralMaterialPtr material;
    std::vector<ProceduralTexturePtr> outputs;

    ProceduralTexture& Output(size_t index) const { return *outputs[index]; }
};

// Pixels the generator's formula gives, worked here from the formula itself: seed and UID bytes
// added to the position's share of 256, the 8 x 8 checker in blue.
std::vector<uint8_t> Expected(int seed, uint32_t uid, int width, int height)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const int s = ((seed % 256) + 256) % 256;
            pixels.push_back(uint8_t((x * 256 / width + s) % 256));
            pixels.push_back(uint8_t((y * 256 / height + int(uid % 256)) % 256));
            pixels.push_back(uint8_t(((x / 8 + y / 8) % 2 == 0) ? s : 255 - s));
            pixels.push_back(255);
        }
    return pixels;
}

// A device whose render thread passes a fence only once the test lets it (a signal of passing
// per fence): it records the fences inserted and the one the system waits for.
class FencedDevice : public UploadKeepingDevice
{
public:
    uint32_t InsertCPUFence() override
    {
        inserted.push_back(uint32_t(inserted.size()) + 1);
        return inserted.back();
    }
    void WaitOnCPUFence(uint32_t fence) override
    {
        waiting.store(fence);
        passing.WaitForSignal();
        passed.store(fence);
    }

    std::vector<uint32_t> inserted;     // main thread
    std::atomic<uint32_t> waiting{0};
    std::atomic<uint32_t> passed{0};
    Semaphore passing;
};

// Steps the system on the main thread until the condition holds (or a generous guard ends).
template<class Condition>
bool StepUntil(ThreadedSubstanceSystem& system, Condition condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition() && std::chrono::steady_clock::now() < end)
    {
        system.Update(false);
        std::this_thread::yield();
    }
    return condition();
}

// A test's device: before it goes the system finishes what may still call it (the worker waits on
// the fence after a material's uploads once the test's last check has passed).
class SystemDevice : public UploadKeepingDevice
{
public:
    // The fixture's system, which a test may replace while its device lives.
    explicit SystemDevice(const std::unique_ptr<ThreadedSubstanceSystem>& system) : m_System(system) {}
    ~SystemDevice() override
    {
        if (m_System)
            StepUntil(*m_System, [this] { return !m_System->IsBusy(); });
    }

private:
    const std::unique_ptr<ThreadedSubstanceSystem>& m_System;
};

size_t CountProceduralTextures()
{
    dynamic_array<Object*> textures(kMemTempAlloc);
    Object::FindObjectsOfType(ProceduralTexture::GetClassIDStatic(), textures);
    return textures.size();
}

class ThreadedSubstanceSystemTest : public TextureLogTest
{
protected:
    ThreadedSubstanceSystemTest() : system(new ThreadedSubstanceSystem) { SetSubstanceSystem(system.get()); }
    ~ThreadedSubstanceSystemTest() override
    {
        SubstanceKitSetRefusedCalls(0);
        materials.clear();
        for (SubstanceArchive* archive : archives)
            DestroySingleObject(archive);
        system.reset();
        SetSubstanceSystem(nullptr);
    }

    // The owner's instance of the source as renderer.material makes it. The class's initialisation
    // installs the instancing of procedural materials (with a system of its own, set aside while
    // the instance is made).
    ProceduralMaterialPtr Instantiate(ProceduralMaterial& source, Object& owner)
    {
        ProceduralMaterial::PostInitializeClass();
        SubstanceSystem* classSystem = GetSubstanceSystem();
        SetSubstanceSystem(system.get());
        Tolva::Material* made = Tolva::Material::GetInstantiatedMaterial(&source, owner, true);
        SetSubstanceSystem(classSystem);
        ProceduralMaterial::CleanupClass();
        SetSubstanceSystem(system.get());
        if (made == nullptr || made->GetClassID() != ProceduralMaterial::GetClassIDStatic())
            return nullptr;
        return ProceduralMaterialPtr(static_cast<ProceduralMaterial*>(made));
    }

    SubstanceArchive* PackageOf(const StoredGeneratedMaterial& stored, const std::vector<uint32_t>& uids)
    {
        archives.push_back(NewArchiveFor(stored, uids));
        return archives.back();
    }

    // Without an archive of its own the material is bound to one made for it.
    // Outputs store the baked RGBA32 pixels given, of the material's size (none when empty).
    GeneratedMaterial& Make(StoredGeneratedMaterial stored, std::vector<uint32_t> uids = {33}, const std::vector<uint8_t>& baked = {})
    {
        if (stored.package.GetInstanceID() == 0)
            stored.package = PackageOf(stored, uids);
        return MakeBound(stored, uids, baked);
    }

    GeneratedMaterial& MakeBound(StoredGeneratedMaterial stored, std::vector<uint32_t> uids = {33}, const std::vector<uint8_t>& baked = {})
    {
        GeneratedMaterial made;
        Object* material = Object::Produce(ProceduralMaterial::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault);
        made.material.reset(static_cast<ProceduralMaterial*>(material));
        for (uint32_t uid : uids)
        {
            StoredOutput output;
            output.name = stored.name + "_" + std::to_string(uid).c_str();
            output.material = made.material.get();
            output.uid = uint64_t(uid) << 32;
            if (!baked.empty())
            {
                output.bakedData = baked;
                output.bakedParameters.width = 1 << stored.width;
                output.bakedParameters.height = 1 << stored.height;
                output.bakedParameters.mipLevels = 1;
                output.bakedParameters.textureFormat = kTexFormatRGBA32;
            }
            ProceduralTexturePtr texture(ReadStored<ProceduralTexture>(output));
            stored.textures.push_back(texture.get());
            made.outputs.push_back(std::move(texture));
        }
        ReadThroughStoredTypeTree(stored, *made.material);
        for (ProceduralTexturePtr& texture : made.outputs)
            texture->AwakeFromLoad(kDefaultAwakeFromLoad);
        material->AwakeFromLoad(kDefaultAwakeFromLoad);
        materials.push_back(std::move(made));
        return materials.back();
    }

    static StoredGeneratedMaterial Rock(float size = 0.75f)
    {
        StoredGeneratedMaterial stored;
        SubstanceInput input = MakeInput("Size", kSubstanceInputFloat, size);
        input.internalIdentifier = 11;
        stored.inputs.push_back(input);
        return stored;
    }

    // Rock whose link fixes its random seed as a constant. The seed is a float input here so that
    // its share of the generator's seed shows in the bytes (an integer adds whole multiples of 256).
    static StoredGeneratedMaterial SeededRock(int behavior)
    {
        StoredGeneratedMaterial stored = Rock();
        SubstanceInput seed = MakeInput("$randomseed", kSubstanceInputFloat, 0.5f);
        seed.internalIdentifier = 12;
        stored.inputs.push_back(seed);
        stored.flags |= kFlagSpecialInputsBaked;
        stored.loadingBehavior = behavior;
        return stored;
    }

    // Rock loading with behaviour 4 (generated at load, the output cache read and written).
    static StoredGeneratedMaterial CachedRock()
    {
        StoredGeneratedMaterial stored = Rock();
        stored.loadingBehavior = kLoadingAtLoadCached;
        const uint8_t hash[16] = {7, 1, 2};
        stored.hash = Hash128FromBytes(hash, 16);
        return stored;
    }

    static std::vector<uint8_t> PixelsOf(const ProceduralTexture& texture)
    {
        std::vector<ColorRGBA32> colors(size_t(texture.GetDataWidth()) * size_t(texture.GetDataHeight()));
        std::vector<uint8_t> bytes;
        if (!texture.GetPixels32(colors.data(), texture.GetDataWidth(), texture.GetDataHeight()))
            return bytes;
        for (const ColorRGBA32& c : colors)
            bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
        return bytes;
    }

    std::unique_ptr<ThreadedSubstanceSystem> system;
    std::deque<GeneratedMaterial> materials;     // references stay valid as it grows
    std::vector<SubstanceArchive*> archives;
};
}

TEST_F(ThreadedSubstanceSystemTest, ARebuildUploadsTheGeneratorsPixelsIntoEachOutput)
{
    SystemDevice device(system);
    GeneratedMaterial& rock = Make(Rock(), {33, 0x1C2});
    rock.material->RebuildTexturesImmediately();
    EXPECT_FALSE(rock.material->IsProcessing());
    EXPECT_TRUE(system->IsBusy()) << "until the worker has passed the fence after the uploads";
    // Size 0.75: seed 192.
    for (size_t index = 0; index < 2; ++index)
    {
        const ProceduralTexture& output = rock.Output(index);
        EXPECT_TRUE(output.HasBeenGenerated());
        EXPECT_EQ(8, output.GetDataWidth());
        EXPECT_EQ(4, output.GetDataHeight());
        const uint32_t uid = index == 0 ? 33 : 0x1C2;
        EXPECT_EQ(Expected(192, uid, 8, 4), PixelsOf(output)) << uid;
        EXPECT_EQ(Expected(192, uid, 8, 4), device.uploaded[output.GetTextureID()]) << uid;
    }
    // The outputs of a readable material keep the blocks of 8 x 4 texels they were generated into
    // as their readable copies; the next rebuild's outputs replace them, and the replaced blocks are
    // kept for later outputs while the system is busy.
    EXPECT_EQ(0u, GetKeptSubstancePixelBytes());
    rock.material->SetFloat("Size", 0.25f);
    rock.material->RebuildTexturesImmediately();
    EXPECT_EQ(Expected(64, 33, 8, 4), PixelsOf(rock.Output(0)));
    EXPECT_EQ(Expected(64, 0x1C2, 8, 4), PixelsOf(rock.Output(1)));
    EXPECT_EQ(2u * 8u * 4u * 4u, GetKeptSubstancePixelBytes());
    system->WaitForPendingWork();
    system->Update(false);
    EXPECT_EQ(0u, GetKeptSubstancePixelBytes()) << "freed by the first step that finds the system idle";
    EXPECT_TRUE(Errors().empty());
}

// Outputs of a material that is not readable keep no copy: once uploaded, the blocks they were
// generated into are kept for the worker's later outputs while the system is busy, and the next
// rebuild generates into them whole.
TEST_F(ThreadedSubstanceSystemTest, AnUnreadableMaterialsBlocksServeLaterOutputsOnceUploaded)
{
    SystemDevice device(system);
    StoredGeneratedMaterial stored = Rock();
    stored.flags &= ~kFlagReadable;
    stored.inputs[0].alteredTexturesUID = {33, 0x1C2};
    GeneratedMaterial& rock = Make(stored, {33, 0x1C2});
    for (const int seed : {192, 64})
    {
        rock.material->SetFloat("Size", float(seed) / 256.0f);
        rock.material->RebuildTexturesImmediately();
        for (size_t index = 0; index < 2; ++index)
        {
            const uint32_t uid = index == 0 ? 33 : 0x1C2;
            EXPECT_EQ(Expected(seed, uid, 8, 4), device.uploaded[rock.Output(index).GetTextureID()]) << uid << " " << seed;
            EXPECT_EQ(0u, rock.Output(index).GetStorageMemorySize());
        }
        EXPECT_EQ(2u * 8u * 4u * 4u, GetKeptSubstancePixelBytes()) << seed;
    }
    system->WaitForPendingWork();
    system->Update(false);
    EXPECT_EQ(0u, GetKeptSubstancePixelBytes());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ThreadedSubstanceSystemTest, TwoRebuildsInOneFrameRunOneJobAndEndWithNothingPending)
{
    GeneratedMaterial& rock = Make(Rock());
    const unsigned started = SubstanceKitGetStartCount();
    rock.material->RebuildTextures();
    rock.material->RebuildTextures();
    EXPECT_EQ(1, rock.material->GetPendingGenerations());
    system->WaitForPendingWork();
    EXPECT_EQ(0, rock.material->GetPendingGenerations());
    EXPECT_EQ(started + 1, SubstanceKitGetStartCount());
}

// A value set after a generation was queued, then a rebuild that merges into it: the one job
// generates the new value (Size 0.25: seed 64), not the one copied when it was queued.
TEST_F(ThreadedSubstanceSystemTest, ARequestMergingIntoAQueuedJobGeneratesTheValuesSetSince)
{
    GeneratedMaterial& rock = Make(Rock());
    const unsigned started = SubstanceKitGetStartCount();
    rock.material->RebuildTextures();
    rock.material->SetFloat("Size", 0.25f);
    rock.material->RebuildTexturesImmediately();
    EXPECT_EQ(started + 1, SubstanceKitGetStartCount());
    EXPECT_EQ(0, rock.material->GetPendingGenerations());
    EXPECT_EQ(Expected(64, 33, 8, 4), PixelsOf(rock.Output(0)));
}

TEST_F(ThreadedSubstanceSystemTest, StoppingRebuildsDropsQueuedJobsAndLaterRebuildsStillFinish)
{
    GeneratedMaterial& first = Make(Rock());
    GeneratedMaterial& second = Make(Rock(0.5f));
    const unsigned started = SubstanceKitGetStartCount();
    first.material->RebuildTextures();
    second.material->RebuildTextures();
    system->ClearQueue();
    system->WaitForPendingWork();
    EXPECT_EQ(0, first.material->GetPendingGenerations());
    EXPECT_EQ(0, second.material->GetPendingGenerations());
    EXPECT_EQ(started, SubstanceKitGetStartCount());
    EXPECT_FALSE(first.Output(0).HasBeenGenerated());

    first.material->RebuildTexturesImmediately();
    EXPECT_EQ(started + 1, SubstanceKitGetStartCount());
    EXPECT_TRUE(first.Output(0).HasBeenGenerated());
}

// A job that ends without outputs still lowers its material's count, so waiting for the
// material ends; a graph the kit cannot link also marks the material broken.
TEST_F(ThreadedSubstanceSystemTest, AJobEndingWithoutOutputsLowersTheCountAndReportsTheKitsError)
{
    struct Case
    {
        unsigned refused;
        const char* message;
        bool broken;
    };
    const Case cases[] = {
        {kSubstanceKitCallHandleInit, "Failed to pack substances (substanceHandleInit)", true},
        {kSubstanceKitCallStart, "Failed to start substance computation Material(Rock) Error Code (6)", false},
        {kSubstanceKitCallGetOutputs, "Failed to retrieve substance texture data Material(Rock) Error Code (0)", false},
    };
    for (const Case& c : cases)
    {
        const size_t errors = Errors().size();
        GeneratedMaterial& rock = Make(Rock());
        SubstanceKitSetRefusedCalls(c.refused);
        rock.material->RebuildTexturesImmediately();
        SubstanceKitSetRefusedCalls(0);
        EXPECT_EQ(0, rock.material->GetPendingGenerations()) << c.message;
        EXPECT_EQ(c.broken, rock.material->HasFlag(kFlagBroken)) << c.message;
        EXPECT_FALSE(rock.Output(0).HasBeenGenerated()) << c.message;
        ASSERT_EQ(errors + 1, Errors().size()) << c.message;
        EXPECT_EQ(c.message, Errors().back());
    }
}

TEST_F(ThreadedSubstanceSystemTest, MoreThanFortyMaterialsFinishingTogetherTakeTwoSteps)
{
    FencedDevice device;
    device.passing.Signal();
    for (int index = 0; index < 41; ++index)
        Make(Rock());
    for (GeneratedMaterial& made : materials)
        made.material->RebuildTextures();
    system->Update(false);                                  // the batch goes to the worker
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!system->IsWorkerIdle() && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    ASSERT_TRUE(system->IsWorkerIdle());
    auto finished = [this] {
        size_t done = 0;
        for (const GeneratedMaterial& made : materials)
            done += made.material->IsProcessing() ? 0 : 1;
        return done;
    };
    EXPECT_EQ(0u, finished());
    system->Update(false);
    EXPECT_EQ(40u, finished());
    EXPECT_EQ(1u, system->GetPendingOutputMaterialCount());
    EXPECT_TRUE(device.inserted.empty()) << "an output is still outstanding";
    system->Update(false);
    EXPECT_EQ(41u, finished());
    EXPECT_EQ(std::vector<uint32_t>({1}), device.inserted);
    system->WaitForPendingWork();
    EXPECT_EQ(1u, device.passed.load());
    for (const GeneratedMaterial& made : materials)
        EXPECT_TRUE(made.Output(0).HasBeenGenerated());
}

// Once a step has uploaded the last outstanding outputs, a fence goes into the device's stream;
// the system stays busy (and a wait for it goes on) until the worker has passed that fence, and
// the steps meanwhile insert no other. A later rebuild then inserts the next fence.
TEST_F(ThreadedSubstanceSystemTest, TheSystemStaysBusyAfterItsUploadsUntilTheWorkerHasPassedTheirFence)
{
    FencedDevice device;
    GeneratedMaterial& rock = Make(Rock());
    rock.material->RebuildTextures();
    ASSERT_TRUE(StepUntil(*system, [&] { return !rock.material->IsProcessing(); }));
    EXPECT_TRUE(rock.Output(0).HasBeenGenerated());
    EXPECT_EQ(Expected(192, 33, 8, 4), device.uploaded[rock.Output(0).GetTextureID()]);
    EXPECT_EQ(std::vector<uint32_t>({1}), device.inserted);
    EXPECT_TRUE(system->IsBusy());
    ASSERT_TRUE(StepUntil(*system, [&] { return device.waiting.load() == 1; }));
    for (int step = 0; step < 5; ++step)
    {
        system->Update(false);
        EXPECT_TRUE(system->IsBusy());
    }
    EXPECT_EQ(0u, device.passed.load());
    EXPECT_EQ(std::vector<uint32_t>({1}), device.inserted);
    device.passing.Signal();
    ASSERT_TRUE(StepUntil(*system, [&] { return !system->IsBusy(); }));
    EXPECT_EQ(1u, device.passed.load());
    EXPECT_EQ(std::vector<uint32_t>({1}), device.inserted);

    device.passing.Signal();
    rock.material->SetFloat("Size", 0.25f);
    rock.material->RebuildTexturesImmediately();
    system->WaitForPendingWork();
    EXPECT_EQ(std::vector<uint32_t>({1, 2}), device.inserted);
    EXPECT_EQ(2u, device.passed.load());
    EXPECT_EQ(Expected(64, 33, 8, 4), device.uploaded[rock.Output(0).GetTextureID()]);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ThreadedSubstanceSystemTest, TheKitComputesUnderTheMaterialsActiveBudgetAndTheCoreUsage)
{
    GeneratedMaterial& rock = Make(Rock());
    system->SetProcessorUsage(1);
    rock.material->RebuildTexturesImmediately();
    system->WaitForPendingWork();
    uint8_t record[kSubstanceHardwareRecordSize];
    ASSERT_TRUE(system->GetHardwareRecord(rock.material->GetInstanceID(), record));
    EXPECT_EQ(9, record[4]);
    for (int core = 1; core < 32; ++core)
        EXPECT_EQ(1, record[4 + core]) << core;
    uint32_t budget = 0;
    std::memcpy(&budget, record + 68, 4);
    EXPECT_EQ(134217728u, budget);                          // active level 0
    EXPECT_EQ(0, system->GetWorkerPriority());
}

namespace
{
// A 1 x 2 texture whose rows have the red bytes 51 and 102, as the image input "Grain".
SubstanceInput GrainOf(Texture2D& texture)
{
    const ColorRGBA32 rows[2] = {ColorRGBA32(51, 0, 0, 255), ColorRGBA32(102, 0, 0, 255)};
    texture.InitTexture(1, 2, kTexFormatRGBA32, 0);
    texture.SetPixels32(0, rows, 2);
    SubstanceInput grain = MakeInput("Grain", kSubstanceInputImage);
    grain.type = kSubstancePropertyTexture;
    grain.internalIdentifier = 15;
    grain.value.texture = &texture;
    return grain;
}
}

// The worker asks the main thread for the pixels of an image input; they come flipped top to
// bottom, so the generator's first texel is the top row's (red 102: 0.4, seed 102).
TEST_F(ThreadedSubstanceSystemTest, ImageInputsAreReadOnTheMainThreadFlippedTopToBottom)
{
    Texture2DPtr texture = NewTexture2D("grain");
    StoredGeneratedMaterial stored = Rock(0.0f);
    stored.inputs.push_back(GrainOf(*texture));
    GeneratedMaterial& rock = Make(stored);
    rock.material->RebuildTexturesImmediately();
    EXPECT_EQ(Expected(102, 33, 8, 4), PixelsOf(rock.Output(0)));
    EXPECT_TRUE(Errors().empty());
}

// A worker blocked on a texture input that no main-thread step will serve does not hold up the
// system's destruction, and what it still held is freed (the leak checker sees the rest).
TEST_F(ThreadedSubstanceSystemTest, DestructionEndsAWorkerWaitingForTheMainThread)
{
    Texture2DPtr texture = NewTexture2D("grain");
    StoredGeneratedMaterial stored = Rock(0.0f);
    stored.inputs.push_back(GrainOf(*texture));
    // Two such materials: the step that hands the batch over may serve the first request, never
    // the second.
    GeneratedMaterial& rock = Make(stored);
    GeneratedMaterial& moss = Make(stored);
    rock.material->RebuildTextures();
    moss.material->RebuildTextures();
    system->Update(false);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!system->IsWorkerWaitingForTextureInput() && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    ASSERT_TRUE(system->IsWorkerWaitingForTextureInput());
    SetSubstanceSystem(nullptr);
    system.reset();
    EXPECT_FALSE(moss.Output(0).HasBeenGenerated());
}

TEST(SubstanceBudget, CoreUsageBytesAndBudgetLevels)
{
    struct Case
    {
        int usage, processors;
        int allowedCores;                   // the first n cores get 9, the others 1
    };
    const Case cases[] = {{1, 8, 1}, {2, 8, 4}, {2, 1, 1}, {2, 7, 3}, {0, 8, 32}, {3, 8, 32}};
    for (const Case& c : cases)
    {
        uint8_t record[kSubstanceHardwareRecordSize];
        BuildSubstanceHardwareRecord(c.usage, c.processors, 0x01020304u, record);
        for (int core = 0; core < 32; ++core)
            EXPECT_EQ(core < c.allowedCores ? 9 : 1, record[4 + core]) << c.usage << " on " << c.processors << " core " << core;
        EXPECT_EQ(0, record[0]);
        EXPECT_EQ(0, record[36]);
        EXPECT_EQ(4, record[68]);
        EXPECT_EQ(1, record[71]);
    }
    const uint32_t levels[] = {134217728u, 268435456u, 536870912u, 0u, 1u};
    for (int level = 0; level < 5; ++level)
        EXPECT_EQ(levels[level], SubstanceBudgetBytes(level)) << level;
    EXPECT_EQ(134217728u, SubstanceActiveBudgetBytes(4));
    EXPECT_EQ(0u, SubstanceActiveBudgetBytes(3));
}

// A material bound to its archive shares the package bytes, and so does each job queued for it:
// the bytes stay while any of them holds them, after the archive is destroyed (the leak checker
// catches a reference nobody gives back).
TEST_F(ThreadedSubstanceSystemTest, AMaterialAndItsJobKeepThePackageOfADestroyedArchive)
{
    SubstanceArchive* archive = static_cast<SubstanceArchive*>(
        Object::Produce(SubstanceArchive::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    SubstancePackageData& package = archive->GetPackageData();
    package.m_PackageData = {1, 2, 3, 4, 5};
    StoredGeneratedMaterial stored = Rock();
    stored.package = archive;
    GeneratedMaterial& rock = Make(stored);
    ASSERT_EQ(&package, rock.material->GetPackageData());
    EXPECT_EQ(2, package.GetReferenceCount());

    ProceduralMaterialData* job = CreateProceduralMaterialData(*rock.material);
    EXPECT_EQ(&package, job->package);
    EXPECT_EQ(3, package.GetReferenceCount());
    DestroySingleObject(archive);
    EXPECT_EQ(2, package.GetReferenceCount());
    EXPECT_EQ(std::vector<uint8_t>({1, 2, 3, 4, 5}), job->package->m_PackageData);
    DestroyProceduralMaterialData(job);
    EXPECT_EQ(1, package.GetReferenceCount());
    EXPECT_EQ(std::vector<uint8_t>({1, 2, 3, 4, 5}), rock.material->GetPackageData()->m_PackageData);

}

// Two materials of one prototype queued in one frame are linked together by the worker: the
// package goes to the linker twice, one link serves both, and each material's outputs follow its
// own values (Size 0.75 and 0.25: seeds 192 and 64), also after one of them changes. The sizes are
// the package's.
TEST_F(ThreadedSubstanceSystemTest, MaterialsOfOnePackageQueuedTogetherShareOneLinkAndKeepTheirValues)
{
    SubstanceArchive* archive = static_cast<SubstanceArchive*>(
        Object::Produce(SubstanceArchive::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    SubstancePackage package;
    package.prototypes.resize(1);
    package.prototypes[0].name = "Rock";
    package.prototypes[0].inputs = {SubstanceGraphInput{11, kSubstanceGraphFloat1}};
    package.prototypes[0].outputs = {SubstanceGraphOutput{33, 4, 2}};
    archive->GetPackageData().m_PackageData = WriteSubstancePackage(package);
    StoredGeneratedMaterial first = Rock();
    first.package = archive;
    StoredGeneratedMaterial second = Rock(0.25f);
    second.package = archive;
    GeneratedMaterial& one = Make(first);
    GeneratedMaterial& other = Make(second);

    const unsigned pushes = SubstanceLinkerGetPushCount();
    const unsigned links = SubstanceLinkerGetLinkCount();
    one.material->RebuildTextures();
    other.material->RebuildTextures();
    system->WaitForPendingWork();
    EXPECT_EQ(pushes + 2, SubstanceLinkerGetPushCount());
    EXPECT_EQ(links + 1, SubstanceLinkerGetLinkCount());
    EXPECT_EQ(Expected(192, 33, 4, 2), PixelsOf(one.Output(0)));
    EXPECT_EQ(Expected(64, 33, 4, 2), PixelsOf(other.Output(0)));

    one.material->SetFloat("Size", 0.5f);
    one.material->RebuildTexturesImmediately();
    other.material->RebuildTexturesImmediately();
    EXPECT_EQ(links + 1, SubstanceLinkerGetLinkCount());
    EXPECT_EQ(Expected(128, 33, 4, 2), PixelsOf(one.Output(0)));
    EXPECT_EQ(Expected(64, 33, 4, 2), PixelsOf(other.Output(0)));
    EXPECT_TRUE(Errors().empty());
    materials.clear();
    DestroySingleObject(archive);
}

// A material whose link fails is broken and nothing stays pending for it.
TEST_F(ThreadedSubstanceSystemTest, AFailedLinkBreaksTheMaterialAndLeavesNothingPending)
{
    SubstanceArchive* archive = static_cast<SubstanceArchive*>(
        Object::Produce(SubstanceArchive::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    SubstancePackage package;
    package.prototypes.resize(1);
    package.prototypes[0].name = "Rock";
    package.prototypes[0].outputs = {SubstanceGraphOutput{34, 4, 2}};    // not the material's 33
    archive->GetPackageData().m_PackageData = WriteSubstancePackage(package);
    StoredGeneratedMaterial stored = Rock();
    stored.package = archive;
    GeneratedMaterial& rock = Make(stored);
    rock.material->RebuildTexturesImmediately();
    EXPECT_EQ(0, rock.material->GetPendingGenerations());
    EXPECT_TRUE(rock.material->HasFlag(kFlagBroken));
    EXPECT_FALSE(rock.Output(0).HasBeenGenerated());
    ASSERT_FALSE(Errors().empty());
    EXPECT_NE(std::string::npos, Errors()[0].find("Failed to pack substance (ShuffleOutputs, 4)")) << Errors()[0];
    // Rebuilt once broken, it has nothing to wait for.
    rock.material->RebuildTexturesImmediately();
    EXPECT_EQ(0, rock.material->GetPendingGenerations());
    EXPECT_FALSE(rock.material->IsProcessing());
    materials.clear();
    DestroySingleObject(archive);
}

// A renderer's instance of a procedural material is a procedural material that shows the source's
// textures until its first rebuild gives it textures of its own: a value set on the instance then
// changes the instance's pixels only (Size 0.25: seed 64; the source keeps 0.75: seed 192).
TEST_F(ThreadedSubstanceSystemTest, AnInstanceRebuildsIntoTexturesOfItsOwnAndLeavesTheSourcesAlone)
{
    SystemDevice device(system);
    StoredGeneratedMaterial stored = Rock();
    stored.flags |= kFlagReadable | kFlagSpecialInputsBaked;
    GeneratedMaterial& rock = Make(stored, {33, 0x1C2});
    rock.material->RebuildTexturesImmediately();
    ProceduralMaterialPtr owner(static_cast<ProceduralMaterial*>(
        Object::Produce(ProceduralMaterial::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault)));
    ProceduralMaterialPtr instance = Instantiate(*rock.material, *owner);
    ASSERT_NE(nullptr, instance);
    EXPECT_STREQ("Rock (Instance)", instance->GetName());
    EXPECT_EQ(owner->GetInstanceID(), instance->GetOwner().GetInstanceID());
    EXPECT_FALSE(instance->IsLinked());
    EXPECT_FALSE(instance->HasFlag(kFlagBroken));
    EXPECT_FALSE(instance->HasFlag(kFlagSpecialInputsBaked));
    EXPECT_TRUE(instance->HasFlag(kFlagCloneTextures));
    EXPECT_TRUE(instance->HasFlag(kFlagSharePackageLink));
    EXPECT_TRUE(instance->IsReadable());
    EXPECT_EQ(rock.material->GetPrototypeName(), instance->GetPrototypeName());
    EXPECT_FLOAT_EQ(0.75f, instance->GetFloat("Size"));
    ASSERT_EQ(2u, instance->GetTextureReferences().size());
    for (size_t index = 0; index < 2; ++index)
        EXPECT_EQ(rock.Output(index).GetInstanceID(), instance->GetTextureReferences()[index].GetInstanceID());

    instance->SetFloat("Size", 0.25f);
    instance->RebuildTexturesImmediately();
    EXPECT_EQ(0, instance->GetPendingGenerations());
    EXPECT_FALSE(instance->HasFlag(kFlagCloneTextures));
    EXPECT_FALSE(instance->HasFlag(kFlagBroken));
    std::vector<ProceduralTexture*> own;     // the instance's: destroyed with it
    for (size_t index = 0; index < 2; ++index)
    {
        const uint32_t uid = index == 0 ? 33 : 0x1C2;
        ProceduralTexture* texture = instance->GetTextureReferences()[index];
        ASSERT_NE(nullptr, texture);
        own.push_back(texture);
        EXPECT_NE(rock.Output(index).GetInstanceID(), texture->GetInstanceID());
        EXPECT_EQ(instance.get(), texture->GetSubstanceMaterial());
        EXPECT_STREQ(rock.Output(index).GetName(), texture->GetName());
        EXPECT_EQ(uid, texture->GetAuthoredUID());
        EXPECT_EQ(Expected(64, uid, 8, 4), PixelsOf(*texture)) << uid;
        EXPECT_EQ(Expected(192, uid, 8, 4), PixelsOf(rock.Output(index))) << uid;
    }
    // The instance's later rebuilds keep its textures.
    const int first = instance->GetTextureReferences()[0].GetInstanceID();
    instance->SetFloat("Size", 0.5f);
    instance->RebuildTexturesImmediately();
    EXPECT_EQ(first, instance->GetTextureReferences()[0].GetInstanceID());
    EXPECT_EQ(Expected(128, 33, 8, 4), PixelsOf(*own[0]));
    EXPECT_EQ(Expected(192, 33, 8, 4), PixelsOf(rock.Output(0)));

    // Without delayed calls (no game running) the instance's textures go with it at once, its
    // source's stay.
    const std::vector<int> ownIDs = {own[0]->GetInstanceID(), own[1]->GetInstanceID()};
    const size_t before = CountProceduralTextures();
    instance.reset();
    EXPECT_EQ(before - 2, CountProceduralTextures());
    for (int id : ownIDs)
        EXPECT_EQ(nullptr, Object::IDToPointer(id));
    for (size_t index = 0; index < 2; ++index)
        EXPECT_EQ(&rock.Output(index), Object::IDToPointer(rock.Output(index).GetInstanceID()));
    EXPECT_EQ(Expected(192, 33, 8, 4), PixelsOf(rock.Output(0)));
    EXPECT_TRUE(Errors().empty());
}

// While a game runs, the textures a rebuilt instance made for itself go in the next pass of
// delayed calls after it, so that a batch that destroys the instance with them (unused assets
// collected together) destroys each once; an instance never rebuilt destroys no texture.
TEST_F(ThreadedSubstanceSystemTest, DestroyingAnInstanceDestroysTheTexturesItMadeInTheNextDelayedPass)
{
    SystemDevice device(system);
    StoredGeneratedMaterial stored = Rock();
    stored.flags |= kFlagReadable | kFlagSpecialInputsBaked;
    GeneratedMaterial& rock = Make(stored, {33, 0x1C2});
    rock.material->RebuildTexturesImmediately();
    DelayedCallManager* delayed =
        static_cast<DelayedCallManager*>(Object::Produce(DelayedCallManager::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    SetManagerPtrInContext(ManagerContext::kDelayedCallManager, delayed);
    GetGameClock().BeginFrame(0.0, 1);
    ProceduralMaterialPtr owner(static_cast<ProceduralMaterial*>(
        Object::Produce(ProceduralMaterial::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault)));
    const auto rebuiltInstance = [&] {
        ProceduralMaterialPtr instance = Instantiate(*rock.material, *owner);
        if (instance != nullptr)
            instance->RebuildTexturesImmediately();
        return instance;
    };
    const size_t sources = CountProceduralTextures();

    ProceduralMaterialPtr first = rebuiltInstance();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(sources + 2, CountProceduralTextures());
    const int firstTexture = first->GetTextureReferences()[0].GetInstanceID();
    first.reset();
    EXPECT_NE(nullptr, Object::IDToPointer(firstTexture)) << "until the delayed pass";
    delayed->Update(kDelayedCallPerFrame);
    EXPECT_EQ(nullptr, Object::IDToPointer(firstTexture));
    EXPECT_EQ(sources, CountProceduralTextures());

    ProceduralMaterial* second = rebuiltInstance().release();
    ASSERT_NE(nullptr, second);
    const std::vector<int> batch = {second->GetInstanceID(), second->GetTextureReferences()[0].GetInstanceID(),
                                    second->GetTextureReferences()[1].GetInstanceID()};
    BatchDeleteObjects(batch.data(), uint32_t(batch.size()));
    delayed->Update(kDelayedCallPerFrame);
    EXPECT_EQ(sources, CountProceduralTextures());

    ProceduralMaterialPtr unrebuilt = Instantiate(*rock.material, *owner);
    ASSERT_NE(nullptr, unrebuilt);
    unrebuilt.reset();
    delayed->Update(kDelayedCallPerFrame);
    EXPECT_EQ(sources, CountProceduralTextures());
    for (size_t index = 0; index < 2; ++index)
        EXPECT_EQ(&rock.Output(index), Object::IDToPointer(rock.Output(index).GetInstanceID()));
    SetManagerPtrInContext(ManagerContext::kDelayedCallManager, nullptr);
    DestroySingleObject(delayed);
    EXPECT_TRUE(Errors().empty());
}

// A copy made of a rebuilt copy shows the textures that copy made until its own first rebuild; they
// live while any material holds them, whichever goes first, and the holder left is their material,
// so they stay readable. The first copy is seeded 64 (Size 0.25), the second 128 (Size 0.5).
TEST_F(ThreadedSubstanceSystemTest, ACopyOfARebuiltCopyKeepsTheTexturesItShowsUntilItsOwnFirstRebuild)
{
    SystemDevice device(system);
    StoredGeneratedMaterial stored = Rock();
    stored.flags |= kFlagReadable | kFlagSpecialInputsBaked;
    GeneratedMaterial& rock = Make(stored, {33, 0x1C2});
    rock.material->RebuildTexturesImmediately();
    DelayedCallManager* delayed =
        static_cast<DelayedCallManager*>(Object::Produce(DelayedCallManager::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    SetManagerPtrInContext(ManagerContext::kDelayedCallManager, delayed);
    GetGameClock().BeginFrame(0.0, 1);
    std::vector<ProceduralMaterialPtr> owners;      // a copy per owner, as renderers have
    for (int index = 0; index < 3; ++index)
        owners.emplace_back(static_cast<ProceduralMaterial*>(
            Object::Produce(ProceduralMaterial::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault)));
    const size_t sources = CountProceduralTextures();
    const auto texturesOf = [](const ProceduralMaterial& material) {
        std::vector<int> ids;
        for (const PPtr<ProceduralTexture>& reference : material.GetTextureReferences())
            ids.push_back(reference.GetInstanceID());
        return ids;
    };
    const auto texture = [](int id) { return dynamic_cast<ProceduralTexture*>(Object::IDToPointer(id)); };

    ProceduralMaterialPtr first = Instantiate(*rock.material, *owners[0]);
    ASSERT_NE(nullptr, first);
    first->SetFloat("Size", 0.25f);
    first->RebuildTexturesImmediately();
    const std::vector<int> made = texturesOf(*first);
    ProceduralMaterialPtr second = Instantiate(*first, *owners[1]);
    ProceduralMaterialPtr third = Instantiate(*second, *owners[2]);     // of a copy that shows them
    ASSERT_NE(nullptr, second);
    ASSERT_NE(nullptr, third);
    EXPECT_EQ(made, texturesOf(*second));
    EXPECT_EQ(made, texturesOf(*third));
    EXPECT_EQ(sources + 2, CountProceduralTextures());

    first.reset();
    delayed->Update(kDelayedCallPerFrame);
    EXPECT_EQ(sources + 2, CountProceduralTextures());
    for (size_t index = 0; index < 2; ++index)
    {
        const uint32_t uid = index == 0 ? 33 : 0x1C2;
        ProceduralTexture* shown = texture(made[index]);
        ASSERT_NE(nullptr, shown);
        EXPECT_EQ(second.get(), shown->GetSubstanceMaterial());
        EXPECT_EQ(Expected(64, uid, 8, 4), PixelsOf(*shown)) << uid;
    }

    second->SetFloat("Size", 0.5f);
    second->RebuildTexturesImmediately();
    const std::vector<int> own = texturesOf(*second);
    ASSERT_EQ(2u, own.size());
    EXPECT_NE(made, own);
    delayed->Update(kDelayedCallPerFrame);
    EXPECT_EQ(sources + 4, CountProceduralTextures()) << "the third still shows the first's";
    EXPECT_EQ(third.get(), texture(made[0])->GetSubstanceMaterial());
    EXPECT_EQ(Expected(64, 33, 8, 4), PixelsOf(*texture(made[0])));
    EXPECT_EQ(Expected(128, 33, 8, 4), PixelsOf(*texture(own[0])));

    third.reset();
    delayed->Update(kDelayedCallPerFrame);
    EXPECT_EQ(sources + 2, CountProceduralTextures());
    for (int id : made)
        EXPECT_EQ(nullptr, Object::IDToPointer(id));
    second.reset();
    delayed->Update(kDelayedCallPerFrame);
    EXPECT_EQ(sources, CountProceduralTextures());
    EXPECT_EQ(Expected(192, 33, 8, 4), PixelsOf(rock.Output(0)));
    SetManagerPtrInContext(ManagerContext::kDelayedCallManager, nullptr);
    DestroySingleObject(delayed);
    EXPECT_TRUE(Errors().empty());
}

// A material whose graph fails to link is broken even when the output cache holds every output it
// would generate: it takes none of the cached pixels and nothing stays pending for it.
TEST_F(ThreadedSubstanceSystemTest, AFailedLinkBreaksTheMaterialWhateverTheCacheHolds)
{
    TemporaryDataHome home;
    SystemDevice device(system);
    GeneratedMaterial& first = Make(CachedRock());
    first.material->RebuildTexturesImmediately();
    ASSERT_TRUE(first.material->IsCachedDataAvailable());
    materials.clear();
    SetSubstanceSystem(nullptr);
    system.reset(new ThreadedSubstanceSystem);
    SetSubstanceSystem(system.get());

    StoredGeneratedMaterial moss = CachedRock();
    moss.name = "Moss";
    StoredGeneratedMaterial stored = CachedRock();
    stored.package = PackageOf(moss, {33});     // no prototype "Rock" to link
    GeneratedMaterial& rock = MakeBound(stored);
    ASSERT_TRUE(rock.material->IsCachedDataAvailable());
    const unsigned started = SubstanceKitGetStartCount();
    rock.material->RebuildTexturesImmediately();
    EXPECT_TRUE(rock.material->HasFlag(kFlagBroken));
    EXPECT_EQ(0, rock.material->GetPendingGenerations());
    // The wait ends with the material's results; the worker then finishes the job's command.
    EXPECT_TRUE(StepUntil(*system, [&] { return !system->IsBusy(); }));
    EXPECT_EQ(started, SubstanceKitGetStartCount());
    EXPECT_FALSE(rock.Output(0).HasBeenGenerated());
    ASSERT_EQ(1u, Errors().size());
    EXPECT_EQ("Failed to pack substance: the package holds no prototype 'Rock'", Errors()[0]);
}

// A material links only from the prototype of its name in its archive's package: without an
// archive, with bytes that are no package, or with a package that lacks the prototype, it is
// broken with the error and generates nothing.
TEST_F(ThreadedSubstanceSystemTest, AMaterialWithoutItsPrototypeInItsPackageIsBroken)
{
    struct Case
    {
        const char* what;
        std::function<SubstanceArchive*()> archive;
        const char* message;
    };
    auto bytes = [this](std::vector<uint8_t> data) {
        SubstanceArchive* archive = PackageOf(Rock(), {33});
        archive->GetPackageData().m_PackageData = std::move(data);
        return archive;
    };
    const Case cases[] = {
        {"no archive", [] { return nullptr; }, "Failed to pack substance: the material has no procedural archive"},
        {"raw bytes", [&] { return bytes({1, 2, 3, 4, 5}); }, "Failed to pack substance: the package cannot be read"},
        {"another prototype", [this] {
             StoredGeneratedMaterial moss = Rock();
             moss.name = "Moss";
             return PackageOf(moss, {33});
         }, "Failed to pack substance: the package holds no prototype 'Rock'"},
    };
    for (const Case& c : cases)
    {
        const size_t errors = Errors().size();
        const unsigned started = SubstanceKitGetStartCount();
        StoredGeneratedMaterial stored = Rock();
        stored.package = c.archive();
        GeneratedMaterial& rock = MakeBound(stored);
        rock.material->RebuildTexturesImmediately();
        EXPECT_TRUE(rock.material->HasFlag(kFlagBroken)) << c.what;
        EXPECT_EQ(0, rock.material->GetPendingGenerations()) << c.what;
        EXPECT_EQ(started, SubstanceKitGetStartCount()) << c.what;
        EXPECT_FALSE(rock.Output(0).HasBeenGenerated()) << c.what;
        ASSERT_EQ(errors + 1, Errors().size()) << c.what;
        EXPECT_EQ(c.message, Errors().back()) << c.what;
    }
}

// Materials linked together carry the link until the main thread takes in their first outputs:
// the forty-first of one batch waits a step more with kFlagLinkPending, and the shared link
// counts it as pending until then.
TEST_F(ThreadedSubstanceSystemTest, ALinkStaysPendingOnItsMaterialUntilItsOutputsAreIntegrated)
{
    SubstanceArchive* archive = PackageOf(Rock(), {33});
    for (int index = 0; index < 41; ++index)
    {
        StoredGeneratedMaterial stored = Rock();
        stored.package = archive;
        Make(stored);
    }
    const unsigned links = SubstanceLinkerGetLinkCount();
    for (GeneratedMaterial& made : materials)
        made.material->RebuildTextures();
    system->Update(false);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!system->IsWorkerIdle() && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    ASSERT_TRUE(system->IsWorkerIdle());
    EXPECT_EQ(links + 1, SubstanceLinkerGetLinkCount());
    system->Update(false);
    std::vector<const GeneratedMaterial*> pending;
    for (const GeneratedMaterial& made : materials)
        if (made.material->HasFlag(kFlagLinkPending))
            pending.push_back(&made);
    ASSERT_EQ(1u, pending.size());
    EXPECT_TRUE(pending[0]->material->IsProcessing());
    EXPECT_EQ(1, system->GetPendingLinkIntegrations(pending[0]->material->GetInstanceID()));
    system->Update(false);
    EXPECT_FALSE(pending[0]->material->HasFlag(kFlagLinkPending));
    EXPECT_EQ(-1, system->GetPendingLinkIntegrations(pending[0]->material->GetInstanceID()));
    EXPECT_TRUE(pending[0]->Output(0).HasBeenGenerated());
    EXPECT_TRUE(Errors().empty());
}

// With rate 42 ms: a step more than 42 ms after the last update gives "$time" the time and
// generates again, one within 42 ms does nothing, and a time that went back generates at once.
TEST_F(ThreadedSubstanceSystemTest, AnAnimatedMaterialGeneratesAtMostOnceInItsUpdateRateAndAtOnceWhenTimeGoesBack)
{
    StoredGeneratedMaterial stored = Rock();
    stored.flags |= kFlagAnimated;
    SubstanceInput time = MakeInput("$time", kSubstanceInputFloat);
    time.internalIdentifier = 12;
    stored.inputs.push_back(time);
    GeneratedMaterial& rock = Make(stored);
    ASSERT_EQ(std::vector<int>({rock.material->GetInstanceID()}), system->GetAnimatedMaterials());
    const unsigned started = SubstanceKitGetStartCount();
    struct Step
    {
        float time;
        unsigned generations;   // run so far
        float input;            // "$time" after the step
    };
    const Step steps[] = {{0.01f, 0, 0}, {0.042f, 0, 0}, {0.05f, 1, 0.05f}, {0.09f, 1, 0.05f},
                          {0.093f, 2, 0.093f}, {0.02f, 3, 0.02f}, {0.06f, 3, 0.02f}, {0.07f, 4, 0.07f}};
    for (const Step& step : steps)
    {
        system->UpdateAnimatedMaterials(step.time);
        system->WaitForPendingWork();
        EXPECT_EQ(step.generations, SubstanceKitGetStartCount() - started) << step.time;
        EXPECT_FLOAT_EQ(step.input, rock.material->FindInput("$time")->value.scalar[0]) << step.time;
    }
    EXPECT_TRUE(rock.Output(0).HasBeenGenerated());

    rock.material->SetAnimationUpdateRate(0);
    system->UpdateAnimatedMaterials(5.0f);
    system->WaitForPendingWork();
    EXPECT_EQ(4u, SubstanceKitGetStartCount() - started);

    rock.material->MainThreadCleanup();
    EXPECT_TRUE(system->GetAnimatedMaterials().empty());
    EXPECT_TRUE(Errors().empty());
}

// A material of behaviour 4 writes its outputs at its first load; a later run (a new system and
// a new material of the same hash) reads every output and computes nothing; with one file gone
// the next load computes that output alone and writes it back. The files are read one after the
// other without job workers, and by the workers where the engine has them.
TEST_F(ThreadedSubstanceSystemTest, TheOutputCacheServesLaterLoadsAndOnlyAMissingOutputIsComputed)
{
    for (unsigned workers : {0u, 3u})
    {
        SCOPED_TRACE(workers);
        if (workers != 0)
            CreateJobQueue("Tolva Job System", "Worker Thread", workers);
        materials.clear();
        SetSubstanceSystem(nullptr);
        system.reset(new ThreadedSubstanceSystem);
        SetSubstanceSystem(system.get());
        TemporaryDataHome home;
        SystemDevice device(system);
        const std::vector<uint32_t> uids = {33, 0x1C2};
        const unsigned computed = SubstanceKitGetComputedOutputCount();
        GeneratedMaterial& first = Make(CachedRock(), uids);
        EXPECT_FALSE(first.material->IsCachedDataAvailable());
        first.material->RebuildTexturesImmediately();
        EXPECT_EQ(computed + 2, SubstanceKitGetComputedOutputCount());
        EXPECT_TRUE(first.material->HasFlag(kFlagCacheWritten));
        EXPECT_TRUE(first.material->IsCachedDataAvailable());
        const TolvaStr folder = GetSubstanceCacheFolder(CachedRock().hash);
        std::vector<TolvaStr> listed;
        ASSERT_TRUE(CachingManager::ReadInfoFile(folder, nullptr, &listed));
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(std::vector<TolvaStr>({folder + "/33.cache", folder + "/450.cache"}), listed);

        struct Load
        {
            bool removeOne;
            unsigned computedOutputs;
        };
        for (const Load& load : {Load{false, 0}, Load{true, 1}, Load{false, 0}})
        {
            materials.clear();
            SetSubstanceSystem(nullptr);
            system.reset(new ThreadedSubstanceSystem);
            SetSubstanceSystem(system.get());
            if (load.removeOne)
            {
                ASSERT_EQ(0, std::remove((folder + "/450.cache").c_str()));
            }
            const unsigned before = SubstanceKitGetComputedOutputCount();
            GeneratedMaterial& later = Make(CachedRock(), uids);
            EXPECT_EQ(!load.removeOne, later.material->IsCachedDataAvailable());
            later.material->RebuildTexturesImmediately();
            EXPECT_EQ(before + load.computedOutputs, SubstanceKitGetComputedOutputCount()) << load.removeOne;
            for (size_t index = 0; index < uids.size(); ++index)
            {
                EXPECT_TRUE(later.Output(index).HasBeenGenerated());
                EXPECT_EQ(Expected(192, uids[index], 8, 4), PixelsOf(later.Output(index))) << uids[index] << " " << load.removeOne;
            }
            EXPECT_TRUE(later.material->IsCachedDataAvailable());
        }
        EXPECT_TRUE(Errors().empty());
        materials.clear();
        if (workers != 0)
            DestroyJobSystem();
    }
}

// Once an input changed since load the cache is neither read nor written: the changed value is
// computed, and the files keep what the load wrote.
TEST_F(ThreadedSubstanceSystemTest, AMaterialChangedSinceLoadNeitherReadsNorWritesTheCache)
{
    TemporaryDataHome home;
    GeneratedMaterial& rock = Make(CachedRock());
    rock.material->RebuildTexturesImmediately();
    const TolvaStr file = GetSubstanceCacheFolder(CachedRock().hash) + "/33.cache";
    SubstanceOutputImage stored;
    auto readStored = [&] {
        if (stored.pixels != nullptr)
            std::free(stored.pixels);
        stored = SubstanceOutputImage();
        return ReadSubstanceCacheFile(file, &stored, [](size_t size, size_t) { return std::malloc(size); }, &std::free);
    };
    ASSERT_TRUE(readStored());
    const std::vector<uint8_t> written(stored.pixels, stored.pixels + 8 * 4 * 4);
    EXPECT_EQ(Expected(192, 33, 8, 4), written);

    rock.material->SetFlag(kFlagCacheWritten, false);
    rock.material->SetFloat("Size", 0.25f);
    EXPECT_TRUE(rock.material->HasFlag(kFlagModifiedSinceLoad));
    const unsigned before = SubstanceKitGetComputedOutputCount();
    rock.material->RebuildTexturesImmediately();
    EXPECT_EQ(before + 1, SubstanceKitGetComputedOutputCount());
    EXPECT_EQ(Expected(64, 33, 8, 4), PixelsOf(rock.Output(0)));
    ASSERT_TRUE(readStored());
    EXPECT_EQ(written, std::vector<uint8_t>(stored.pixels, stored.pixels + 8 * 4 * 4));
    std::free(stored.pixels);
}

// An unreadable material computes at each pass only the outputs that the inputs whose values
// changed alter, and those whose textures lack pixels; a pass where nothing changed computes
// nothing and still ends the request. Modified and cached inputs are pushed as hints unless they
// refuse hints.
TEST_F(ThreadedSubstanceSystemTest, APassComputesOnlyWhatChangedInputsAlterOrTexturesLack)
{
    SystemDevice device(system);
    StoredGeneratedMaterial stored;
    stored.flags = 0;
    SubstanceInput size = MakeInput("Size", kSubstanceInputFloat, 0.75f);
    size.internalIdentifier = 11;
    size.alteredTexturesUID = {33};
    SubstanceInput gloss = MakeInput("Gloss", kSubstanceInputFloat, 0.25f);
    gloss.internalIdentifier = 12;
    gloss.alteredTexturesUID = {0x1C2};
    SubstanceInput loose = MakeInput("Loose", kSubstanceInputFloat, 0.0f);
    loose.internalIdentifier = 13;
    loose.flags |= kSubstanceInputNoHint;
    stored.inputs = {size, gloss, loose};
    GeneratedMaterial& rock = Make(stored, {33, 0x1C2});
    auto uploaded = [&](size_t output) { return device.uploaded[rock.Output(output).GetTextureID()]; };

    struct Step
    {
        const char* what;
        std::function<void()> change;
        unsigned computed, hints;
        int seed33, seed450;                    // the seeds the uploaded pixels show afterwards
    };
    const Step steps[] = {
        {"first pass: no texture has pixels", [] {}, 2, 0, 256, 256},
        {"nothing changed", [] {}, 0, 0, 256, 256},
        {"Size alters 33", [&] { rock.material->SetFloat("Size", 0.5f); }, 1, 1, 192, 256},
        {"Loose alters nothing and refuses hints", [&] { rock.material->SetFloat("Loose", 0.25f); }, 0, 0, 192, 256},
        {"a cached Gloss is hinted, its unchanged value alters nothing", [&] { rock.material->SetCached("Gloss", true); }, 0, 1, 192, 256},
        {"Gloss alters 450", [&] { rock.material->SetFloat("Gloss", 0.5f); }, 1, 1, 192, 320},
    };
    for (const Step& step : steps)
    {
        step.change();
        const unsigned computed = SubstanceKitGetComputedOutputCount();
        const unsigned hints = SubstanceKitGetHintPushCount();
        rock.material->RebuildTexturesImmediately();
        EXPECT_EQ(0, rock.material->GetPendingGenerations()) << step.what;
        EXPECT_EQ(step.computed, SubstanceKitGetComputedOutputCount() - computed) << step.what;
        EXPECT_EQ(step.hints, SubstanceKitGetHintPushCount() - hints) << step.what;
        EXPECT_EQ(Expected(step.seed33, 33, 8, 4), uploaded(0)) << step.what;
        EXPECT_EQ(Expected(step.seed450, 0x1C2, 8, 4), uploaded(1)) << step.what;
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ThreadedSubstanceSystemTest, AMaterialWithoutInputsComputesEveryOutputAtEveryPass)
{
    StoredGeneratedMaterial stored;
    stored.flags = 0;
    GeneratedMaterial& plain = Make(stored, {33, 0x1C2});
    for (int pass = 0; pass < 2; ++pass)
    {
        const unsigned computed = SubstanceKitGetComputedOutputCount();
        plain.material->RebuildTexturesImmediately();
        EXPECT_EQ(2u, SubstanceKitGetComputedOutputCount() - computed) << pass;
    }
}

// While the link fixes "$randomseed" its value takes no part in the generator's seed (Size 0.75
// alone: 192). Setting it unlinks the material; the next rebuild links it anew with the seed as an
// ordinary input: (0.75 + 0.125) x 256 = 224. Later values need no new link: (0.75 + 0.25) x 256
// = 256, byte 0.
TEST_F(ThreadedSubstanceSystemTest, SettingTheSeedThatALinkFixesLinksTheMaterialAnewAndTheSeedReachesTheGenerator)
{
    SystemDevice device(system);
    GeneratedMaterial& rock = Make(SeededRock(kLoadingManual));
    rock.material->RebuildTexturesImmediately();
    EXPECT_EQ(Expected(192, 33, 8, 4), PixelsOf(rock.Output(0)));
    rock.material->SetFloat("Size", 0.75f);
    EXPECT_TRUE(rock.material->HasFlag(kFlagSpecialInputsBaked)) << "another input leaves the link as it is";

    const unsigned links = SubstanceLinkerGetLinkCount();
    rock.material->SetFloat("$randomseed", 0.125f);
    EXPECT_FALSE(rock.material->HasFlag(kFlagSpecialInputsBaked));
    EXPECT_FALSE(rock.material->IsLinked());
    EXPECT_FALSE(rock.material->IsProcessing()) << "behaviour 0 waits for a rebuild";
    for (const SubstanceInput& input : rock.material->GetInputs())
        EXPECT_TRUE(input.HasFlag(kSubstanceInputApplyAfterLoad)) << input.name.c_str();
    rock.material->RebuildTexturesImmediately();
    EXPECT_EQ(0, rock.material->GetPendingGenerations());
    EXPECT_EQ(links + 1, SubstanceLinkerGetLinkCount());
    EXPECT_EQ(Expected(224, 33, 8, 4), PixelsOf(rock.Output(0)));

    rock.material->SetFloat("$randomseed", 0.25f);
    rock.material->RebuildTexturesImmediately();
    EXPECT_EQ(links + 1, SubstanceLinkerGetLinkCount());
    EXPECT_EQ(Expected(256, 33, 8, 4), PixelsOf(rock.Output(0)));
    EXPECT_TRUE(Errors().empty());
}

// A material generated at load is linked and generated again as soon as its seed is set. A
// generation queued before runs on the old link; the one after it takes the new value on the new
// link and is not merged into the first.
TEST_F(ThreadedSubstanceSystemTest, ASeedSetAfterAQueuedGenerationIsGeneratedOnTheNewLinkByALaterJob)
{
    SystemDevice device(system);
    GeneratedMaterial& rock = Make(SeededRock(kLoadingAtLoad));
    ASSERT_TRUE(StepUntil(*system, [&] { return !rock.material->IsProcessing(); }));
    EXPECT_EQ(Expected(192, 33, 8, 4), PixelsOf(rock.Output(0)));
    rock.material->RebuildTextures();
    rock.material->SetFloat("$randomseed", 0.125f);
    EXPECT_EQ(2, rock.material->GetPendingGenerations());
    ASSERT_TRUE(StepUntil(*system, [&] { return !rock.material->IsProcessing(); }));
    EXPECT_EQ(Expected(224, 33, 8, 4), PixelsOf(rock.Output(0)));
    EXPECT_FALSE(rock.material->HasFlag(kFlagBroken));
    EXPECT_TRUE(Errors().empty());
}

// After the ordinary textures are reloaded, procedural materials make theirs again: with unload a
// baked or generated output loses its pixels, and a material with an output in any other state
// (the placeholder of one never generated) is left as it is; with reload a material that may be
// made again is generated anew (behaviour 0 here) or, with behaviour 3, uploads its baked pixels again.
TEST_F(ThreadedSubstanceSystemTest, ReloadingAllUnloadsBakedAndGeneratedOutputsAndMakesTheirMaterialsAgain)
{
    struct Case
    {
        const char* what;
        int behavior;
        bool generatedFirst;
        bool unload, reload;
        int stateBefore, stateAfter;
        bool computed;
        int uploads;                    // device uploads of the output during the reload
        int deletions;                  // device deletions of the output (an upload replaces the texture there was)
    };
    const Case cases[] = {
        {"generated, unload and reload", kLoadingManual, true, true, true, kProceduralTextureGenerated, kProceduralTextureGenerated, true, 1, 1},
        {"generated, unload", kLoadingManual, true, true, false, kProceduralTextureGenerated, kProceduralTextureEmpty, false, 0, 1},
        {"generated, reload", kLoadingManual, true, false, true, kProceduralTextureGenerated, kProceduralTextureGenerated, true, 1, 1},
        {"placeholder, unload and reload", kLoadingManual, false, true, true, kProceduralTexturePlaceholder, kProceduralTexturePlaceholder, false, 0, 0},
        {"placeholder, reload", kLoadingManual, false, false, true, kProceduralTexturePlaceholder, kProceduralTextureGenerated, true, 1, 1},
        {"baked, unload and reload", kLoadingBaked, false, true, true, kProceduralTextureBaked, kProceduralTextureBaked, false, 1, 1},
    };
    // Baked pixels unlike the generator's: every byte 9.
    const std::vector<uint8_t> baked(8 * 4 * 4, 9);
    for (const Case& c : cases)
    {
        SystemDevice device(system);
        StoredGeneratedMaterial stored = Rock();
        stored.loadingBehavior = c.behavior;
        GeneratedMaterial& rock = Make(stored, {33}, c.behavior == kLoadingBaked ? baked : std::vector<uint8_t>());
        if (c.generatedFirst)
            rock.material->RebuildTexturesImmediately();
        system->WaitForPendingWork();
        ProceduralTexture& output = rock.Output(0);
        ASSERT_EQ(c.stateBefore, output.GetContentState()) << c.what;
        const TextureID id = output.GetTextureID();
        const size_t uploads = device.CallsFor("UploadTexture2D", id).size();
        const size_t deletions = device.CallsFor("DeleteTexture", id).size();
        const unsigned computed = SubstanceKitGetComputedOutputCount();

        ProceduralMaterial::ReloadAll(c.unload, c.reload);
        EXPECT_FALSE(system->IsBusy()) << c.what;
        EXPECT_FALSE(rock.material->IsProcessing()) << c.what;
        EXPECT_EQ(c.stateAfter, output.GetContentState()) << c.what;
        EXPECT_EQ(c.computed, SubstanceKitGetComputedOutputCount() != computed) << c.what;
        EXPECT_EQ(size_t(c.uploads), device.CallsFor("UploadTexture2D", id).size() - uploads) << c.what;
        EXPECT_EQ(size_t(c.deletions), device.CallsFor("DeleteTexture", id).size() - deletions) << c.what;
        if (c.stateAfter == kProceduralTextureEmpty)
        {
            EXPECT_EQ(0, output.GetDataWidth()) << c.what;
        }
        else if (c.stateAfter == kProceduralTextureGenerated)
        {
            EXPECT_EQ(Expected(192, 33, 8, 4), device.uploaded[id]) << c.what;
        }
        else if (c.stateAfter == kProceduralTextureBaked)
        {
            EXPECT_EQ(baked, device.uploaded[id]) << c.what;
        }
        materials.clear();
    }
    EXPECT_TRUE(Errors().empty());
}

// The texture subsystem's reload of every texture ends with the procedural materials' own.
TEST_F(ThreadedSubstanceSystemTest, TheTextureReloadRegeneratesProceduralOutputsOnceTheClassIsInitialised)
{
    SystemDevice device(system);
    GeneratedMaterial& rock = Make(Rock());
    rock.material->RebuildTexturesImmediately();
    system->WaitForPendingWork();
    const unsigned computed = SubstanceKitGetComputedOutputCount();
    Texture::ReloadAll(true, true, false);
    EXPECT_EQ(computed, SubstanceKitGetComputedOutputCount()) << "not before the class installs its reload";

    ProceduralMaterial::PostInitializeClass();
    SubstanceSystem* classSystem = GetSubstanceSystem();
    SetSubstanceSystem(system.get());
    Texture::ReloadAll(true, true, false);
    SetSubstanceSystem(classSystem);
    ProceduralMaterial::CleanupClass();
    SetSubstanceSystem(system.get());
    EXPECT_EQ(computed + 1, SubstanceKitGetComputedOutputCount());
    EXPECT_TRUE(rock.Output(0).HasBeenGenerated());
    EXPECT_EQ(Expected(192, 33, 8, 4), device.uploaded[rock.Output(0).GetTextureID()]);
}
