/*
 * Exercises the collector against a loaded scene. The tests build small graphs of run-time assets,
 * file assets and scene components, run a collection, then look up which instance IDs still
 * resolve. AssetUser is the link from the scene into a graph: its single reference turns an asset
 * into something the scene uses. Extra roots come in through manager slots, a scene's level
 * managers, the callback array and a fake scripting interface whose handles are freed by hand.
 * Callbacks, the scripting interface and one manager slot are process-wide state, which the tests
 * using them set back after the collection. The last test reads the snapshot lists instead of
 * collecting.
 */
#include "Runtime/Preload/GarbageCollectSharedAssets.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/BaseClasses/GarbageCollectorState.h"
#include "Runtime/BaseClasses/ObjectScriptingInterface.h"
#include "Runtime/Preload/GarbageCollectAssetsOperation.h"
#include "Runtime/Preload/PreloadManager.h"
#include "Runtime/SceneManager/TestFixtures/SceneManagerTestSupport.h"
#include "Runtime/Serialize/Persistence/TestFixtures/PersistenceTestSupport.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Tools/PlayerDataFolder/Writer/StoredObjects.h"

#include <algorithm>
#include <map>
#include <thread>

namespace
{
using namespace SceneManagerTests;
using PersistenceTests::PersistAsset;
using PersistenceTests::StoredAsset;
using Tolva::GameObject;

// The prefab test writes this ID into its file as both type and class, so the stored component is
// read back as an AssetUser. The int16_t type matches the parameter of that test's add lambda.
enum : int16_t { kAssetUserClassID = 322 };

// A scene component holding one reference in its serialized fields.
class AssetUser : public Tolva::Component
{
    TOLVA_DECLARE_OBJECT_CLASS(AssetUser, Tolva::Component, kAssetUserClassID, kObjectClassNoFlags)
    AssetUser(MemLabelId label, ObjectCreationMode mode) : Tolva::Component(label, mode) {}

    // A member template cannot be virtual, so each transfer type needs its own override. They all
    // pass the object on to the transfer, and the Transfer template below names the fields once
    // for reading, writing and remapping alike.
    void VirtualRedirectTransfer(StreamedBinaryWrite<1>& transfer) override { transfer.Transfer(*this, "Base"); }
    void VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) override { transfer.Transfer(*this, "Base"); }
    void VirtualRedirectTransfer(SafeBinaryRead& transfer) override         { transfer.Transfer(*this, "Base"); }
    void VirtualRedirectTransfer(ProxyTransfer& transfer) override          { transfer.Transfer(*this, "Base"); }
    void VirtualRedirectTransfer(RemapPPtrTransfer& transfer) override      { transfer.Transfer(*this, "Base"); }
    void VirtualRedirectTransfer(StreamedBinaryRead<1>& transfer) override  { transfer.Transfer(*this, "Base"); }
    void VirtualRedirectTransfer(StreamedBinaryRead<0>& transfer) override  { transfer.Transfer(*this, "Base"); }

    // Holds an instance ID rather than a pointer, so it can name an asset that is not in memory.
    // ID 0 is the null reference.
    PPtr<Object> m_Asset;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The base fields come first, and this order is the stored layout. The prefab test writes
        // its component by hand as the game object reference followed by the asset reference, so
        // swapping these calls or adding a field means changing that data too.
        Super::Transfer(transfer);
        transfer.Transfer(m_Asset, "m_Asset");
    }

protected:
    // Protected, so a test cannot delete a component directly or put one on the stack; objects go
    // away through the engine's own destruction.
    ~AssetUser() override {}
};

void AddAssetUserRegistration(void*)
{
    AddCoreClassRegistration(AssetUser::RegisterClassCallbacks);
}
// A namespace-scope object, so its constructor hands over the callback during static
// initialization, before any test body can ask Object::Produce for the class.
InitCleanupRegistration gAssetUserRegistration(AddAssetUserRegistration, nullptr);

// Builds a reference from the ID alone, without looking the object up. Passing 0 gives a null
// reference, which is what the helpers' default arguments rely on.
PPtr<Object> Reference(int instanceID)
{
    PPtr<Object> reference;
    reference.SetInstanceID(instanceID);
    return reference;
}

// The scripting runtime as far as wrappers go: handles that name the wrapper they were made for.
class FakeWrapperScripting : public ObjectScriptingInterface
{
public:
    // Strong and weak handles are stored alike, so a weak handle here never loses its target by
    // itself. A test imitates a collected wrapper by freeing the handle.
    uint32_t GCHandleNew(MonoObject* object) override       { return Store(object); }
    uint32_t GCHandleWeakNew(MonoObject* object) override   { return Store(object); }
    // The count check comes first because operator[] would insert an empty entry for an unknown
    // handle. A freed or never issued handle therefore yields null and leaves the map unchanged.
    MonoObject* GCHandleGetTarget(uint32_t handle) override { return m_Targets.count(handle) != 0 ? m_Targets[handle] : nullptr; }
    void GCHandleFree(uint32_t handle) override             { m_Targets.erase(handle); }
    void SetCachedPtrOnScriptingWrapper(MonoObject*, Object*) override {}
    void SetInstanceIDOnScriptingWrapper(MonoObject*, int) override {}

private:
    uint32_t Store(MonoObject* object)
    {
        // The increment comes before the use, so the first handle is 1 and the initial 0 is not
        // given out as a handle. Freed numbers are not reused: after freeing 1, the next handle is
        // still 2 or higher.
        m_Targets[++m_Next] = object;
        return m_Next;
    }
    std::map<uint32_t, MonoObject*> m_Targets;
    uint32_t m_Next = 0;
};

// Fixture with one loaded scene and helpers that make the two kinds of candidates, run-time
// objects and objects read from a file, plus the scene components that keep them in use.
class GarbageCollectSharedAssetsTest : public SceneManagerTest
{
protected:
    // Borrowed from the scene support code, set anew in SetUp and not deleted here.
    TolvaScene* m_Scene = nullptr;

    void SetUp() override
    {
        SceneManagerTest::SetUp();
        m_Scene = &LoadedScene("Assets/Main.tolva");
    }

    // The reference is given as an ID, so the referenced asset has to exist first and chains are
    // built from their far end. With the defaults the asset has no hide flags and refers to
    // nothing, which makes it plain garbage.
    PersistAsset& RuntimeAsset(int hideFlags = 0, int referenceID = 0)
    {
        PersistAsset& asset = *static_cast<PersistAsset*>(Object::Produce(PersistenceTests::kAssetClassID, 0, kMemBaseObject, kObjectCreateDefault));
        asset.SetHideFlags(hideFlags);
        asset.m_Other = Reference(referenceID);
        return asset;
    }
    // A scene game object whose component references the asset.
    AssetUser& SceneUserOf(int assetID)
    {
        // The game object is placed in m_Scene, and it is this membership that makes the component
        // a root. An assetID of 0 gives a scene component that keeps no asset alive.
        GameObject& go = MakeGameObject("User", m_Scene);
        AssetUser& user = *static_cast<AssetUser*>(Object::Produce(kAssetUserClassID, 0, kMemBaseObject, kObjectCreateDefault));
        user.Reset();
        go.AddComponentInternal(&user);
        user.m_Asset = Reference(assetID);
        return user;
    }
    void WriteFile(const char* name, const SerializedFileWriter::File& file)
    {
        const std::vector<uint8_t> bytes = SerializedFileWriter::Write(file);
        TempDirectory::WriteFile(m_Folder.Path(name), TolvaStr(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    int LoadFromFile(const char* name, int64_t localIdentifier)
    {
        // The ID is assigned from path and local identifier before anything is read, so it exists
        // even if the read fails. Returning 0 for a failed read lets a caller check for failure
        // with a plain comparison.
        const int instanceID = m_Persistent->GetInstanceIDFromPathAndFileID(name, localIdentifier);
        return ReadObjectFromPersistentManager(instanceID) != nullptr ? instanceID : 0;
    }
    // As a scene load reads: game objects resolve their components while being read.
    void LoadFileOnALoadingThread(const char* name)
    {
        // The lock is taken and released on the reader thread itself, around the whole load. The
        // join must come before the integration, which runs on the calling thread and needs the
        // finished results of the load.
        std::thread reader([this, name] {
            m_Persistent->Lock();
            LoadProgress progress;
            m_Persistent->LoadFileCompletelyThreaded(name, nullptr, nullptr, -1, false, progress);
            m_Persistent->Unlock();
        });
        reader.join();
        m_Persistent->IntegrateAllActivationEntries();
    }
    // Looks only at objects in memory and does not load a missing one; otherwise the checks on
    // unloaded file assets would bring them back. Tests copy IDs before collecting because a C++
    // reference to a destroyed object dangles.
    static bool Alive(int instanceID) { return Object::IDToPointer(instanceID) != nullptr; }
    size_t ConsoleLinesContaining(const char* text) const
    {
        // Counts lines, not occurrences: a line that holds the text twice still counts once.
        return std::count_if(s_Console.begin(), s_Console.end(), [text](const Line& line) { return line.text.find(text) != TolvaStr::npos; });
    }
};

TEST_F(GarbageCollectSharedAssetsTest, RunTimeObjectsOutsideTheSceneLiveOnlyWhileReachedOrFlaggedToStay)
{
    PersistAsset& unreferenced = RuntimeAsset();
    PersistAsset& flagged = RuntimeAsset(32);
    // These bits add up to 31, every flag below 32, which shows that only the bit 32 makes an
    // object a root and not just any nonzero value.
    PersistAsset& otherFlags = RuntimeAsset(1 | 2 | 4 | 8 | 16);
    // Forms the chain user, used, middle, end, created backwards so that each ID is known when it
    // is needed. Marking has to follow two further steps after the asset the component names.
    PersistAsset& end = RuntimeAsset();
    PersistAsset& middle = RuntimeAsset(0, end.GetInstanceID());
    PersistAsset& used = RuntimeAsset(0, middle.GetInstanceID());
    PersistAsset& onlyReachedByGarbage = RuntimeAsset();
    // A reference held by garbage must not count. Both this asset and the one it names have to go
    // in the same collection.
    PersistAsset& garbage = RuntimeAsset(0, onlyReachedByGarbage.GetInstanceID());
    PersistAsset& keptByFlagged = RuntimeAsset();
    // Set afterwards because the flagged asset was created before the one it refers to.
    flagged.m_Other = Reference(keptByFlagged.GetInstanceID());
    AssetUser& user = SceneUserOf(used.GetInstanceID());

    struct Case
    {
        const char* what;
        int instanceID;
        bool survives;
    };
    const Case cases[] = {
        {"unreferenced", unreferenced.GetInstanceID(), false},
        {"hide flag 32", flagged.GetInstanceID(), true},
        {"the other hide flags", otherFlags.GetInstanceID(), false},
        {"used by a scene component", used.GetInstanceID(), true},
        {"reached through one asset", middle.GetInstanceID(), true},
        {"reached through two assets", end.GetInstanceID(), true},
        {"unreferenced but referencing", garbage.GetInstanceID(), false},
        {"reached only from garbage", onlyReachedByGarbage.GetInstanceID(), false},
        {"reached from a flagged asset", keptByFlagged.GetInstanceID(), true},
        {"the scene component", user.GetInstanceID(), true},
        {"the scene game object", user.GetGameObjectInstanceID(), true},
    };
    // Taken after all the objects are made, so the difference to the later count is exactly what
    // the collection removed.
    const int before = Object::GetLoadedObjectCount();
    GarbageCollectSharedAssets(false);
    for (const Case& c : cases)
        EXPECT_EQ(c.survives, Alive(c.instanceID)) << c.what;
    const int after = Object::GetLoadedObjectCount();
    // Four of the listed cases must go: unreferenced, otherFlags, garbage and
    // onlyReachedByGarbage. The bound is not an equality because objects from outside this test
    // may be collected as well.
    EXPECT_LE(after, before - 4);
    // The reported number has to match the drop in loaded objects. With 20 before and 16 after,
    // the line reads "Unloading 4 unused Assets" and ends with "Loaded Objects now: 16."
    EXPECT_EQ(1u, ConsoleLinesContaining(
                      Format("Unloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.", before - after, after).c_str()));
    EXPECT_EQ(1u, ConsoleLinesContaining("System memory in use before: "));
    EXPECT_EQ(1u, ConsoleLinesContaining("System memory in use after: "));
    EXPECT_EQ(1u, ConsoleLinesContaining("Total: "));
}

TEST_F(GarbageCollectSharedAssetsTest, UnusedFileAssetsAreUnloadedAndCanBeLoadedAgain)
{
    // Each entry is a local identifier and a value, optionally followed by the reference it holds.
    // So 1 refers to 2, 3 also refers to 2, and 4 refers to itself.
    WriteFile("assets", PersistenceTests::AssetFile({{1, 10, 0, 2}, {2, 20}, {3, 30, 0, 2}, {4, 40, 0, 4}, {5, 50}}));
    const int used = LoadFromFile("assets", 1);
    const int second = LoadFromFile("assets", 2);
    const int unusedReferrer = LoadFromFile("assets", 3);
    // A self-reference is the shortest cycle. It must not keep its object alive, as it would under
    // reference counting.
    const int selfReferring = LoadFromFile("assets", 4);
    const int unused = LoadFromFile("assets", 5);
    ASSERT_TRUE(used != 0 && second != 0 && unusedReferrer != 0 && selfReferring != 0 && unused != 0);
    SceneUserOf(used);

    GarbageCollectSharedAssets(false);
    EXPECT_TRUE(Alive(used));
    EXPECT_TRUE(Alive(second)) << "referenced by a used asset";
    EXPECT_FALSE(Alive(unusedReferrer));
    EXPECT_FALSE(Alive(selfReferring));
    EXPECT_FALSE(Alive(unused));

    // Collecting removes the object from memory but leaves its instance ID tied to the file, so
    // the same ID reads it again. The value 50 shows that the data came from the entry with
    // identifier 5.
    PersistAsset* reloaded = static_cast<PersistAsset*>(ReadObjectFromPersistentManager(unused));
    ASSERT_NE(nullptr, reloaded) << "an unloaded asset stays in its file";
    EXPECT_EQ(50, reloaded->m_Value);
}

TEST_F(GarbageCollectSharedAssetsTest, APrefabInAFileLivesOnlyWhileTheSceneReferencesIt)
{
    using namespace PlayerDataFolder;
    const float rotation[4] = {0, 0, 0, 1};
    const float position[3] = {0, 0, 0};
    const float scale[3] = {1, 1, 1};
    SerializedFileWriter::File file = PersistenceTests::AssetFile({{4, 7}, {5, 8}});
    // Appends one object and a type entry for its class. The lambda captures file by reference, so
    // every call extends the file that is written below.
    auto add = [&file](int64_t localIdentifier, int16_t classID, const ObjectData& data) {
        SerializedFileWriter::Object object;
        object.localIdentifierInFile = localIdentifier;
        object.typeID = classID;
        object.classID = classID;
        object.data = data.Bytes();
        file.objects.push_back(object);
        SerializedFileWriter::Type type;
        type.typeID = classID;
        file.types.push_back(type);
    };
    // Object 1 lists its transform as 2 and its AssetUser as 3, and both point back to 1. Object 3
    // also refers to asset 4, while nothing refers to asset 5.
    add(1, kGameObjectClassID, GameObjectData("Prefab", {{kTransformClassID, {0, 2}}, {kAssetUserClassID, {0, 3}}}, 0, 0, true));
    add(2, kTransformClassID, TransformData({0, 1}, rotation, position, scale, {}, {}));
    add(3, kAssetUserClassID, ObjectData().Ref({0, 1}).Ref({0, 4}));
    // The prefab's objects were appended behind the two assets, giving the order 4, 5, 1, 2, 3.
    // Sorting puts the identifiers in ascending order before the file is written.
    std::sort(file.objects.begin(), file.objects.end(), [](const SerializedFileWriter::Object& a, const SerializedFileWriter::Object& b) {
        return a.localIdentifierInFile < b.localIdentifierInFile;
    });
    WriteFile("prefabs", file);

    // The unreferenced pass has to run first. The scene user made in the second pass is not
    // removed and would keep the prefab alive in any pass after it. Each pass loads the file
    // again, since the first collection empties it from memory.
    for (bool referencedByScene : {false, true})
    {
        SCOPED_TRACE(referencedByScene ? "referenced by the scene" : "referenced by nothing");
        LoadFileOnALoadingThread("prefabs");
        const int prefab = m_Persistent->GetInstanceIDFromPathAndFileID("prefabs", 1);
        const int transform = m_Persistent->GetInstanceIDFromPathAndFileID("prefabs", 2);
        const int component = m_Persistent->GetInstanceIDFromPathAndFileID("prefabs", 3);
        const int material = m_Persistent->GetInstanceIDFromPathAndFileID("prefabs", 4);
        const int unrelated = m_Persistent->GetInstanceIDFromPathAndFileID("prefabs", 5);
        // Without this check a failed load would pass the first round unnoticed, because objects
        // that were never loaded also count as not alive.
        ASSERT_TRUE(Alive(prefab) && Alive(transform) && Alive(component) && Alive(material) && Alive(unrelated));
        if (referencedByScene)
            SceneUserOf(prefab);

        GarbageCollectSharedAssets(false);
        EXPECT_EQ(referencedByScene, Alive(prefab));
        EXPECT_EQ(referencedByScene, Alive(transform)) << "a stored game object keeps its components";
        EXPECT_EQ(referencedByScene, Alive(component));
        EXPECT_EQ(referencedByScene, Alive(material)) << "a kept component keeps what it references";
        // Being stored in the same file as a kept prefab is no reason to survive; only references
        // count.
        EXPECT_FALSE(Alive(unrelated));
    }
}

TEST_F(GarbageCollectSharedAssetsTest, ManagersAndWhatTheyReferenceSurvive)
{
    PersistAsset& referencedByGlobal = RuntimeAsset();
    PersistAsset& global = RuntimeAsset(0, referencedByGlobal.GetInstanceID());
    PersistAsset& referencedByLevel = RuntimeAsset();
    PersistAsset& level = RuntimeAsset(0, referencedByLevel.GetInstanceID());
    PersistAsset& inSceneSlotOnly = RuntimeAsset();
    PersistAsset& inNoSceneSlot = RuntimeAsset();
    // The last index of the global range and the first index behind it, so an off-by-one in the
    // collector's loop over the slots would show up in one of the two assets.
    SetManagerPtrInContext(ManagerContext::kGlobalManagerCount - 1, &global);
    SetManagerPtrInContext(ManagerContext::kGlobalManagerCount, &inSceneSlotOnly);
    // Level managers are held as instance IDs, unlike the pointers in the context slots.
    m_Scene->m_LevelGameManagers[2] = level.GetInstanceID();
    const int ids[] = {global.GetInstanceID(), referencedByGlobal.GetInstanceID(), level.GetInstanceID(),
                       referencedByLevel.GetInstanceID(), inSceneSlotOnly.GetInstanceID(), inNoSceneSlot.GetInstanceID()};

    GarbageCollectSharedAssets(false);
    EXPECT_TRUE(Alive(ids[0])) << "a global manager";
    EXPECT_TRUE(Alive(ids[1])) << "referenced by a global manager";
    EXPECT_TRUE(Alive(ids[2])) << "a scene's level manager";
    EXPECT_TRUE(Alive(ids[3])) << "referenced by a level manager";
    EXPECT_FALSE(Alive(ids[4])) << "the per-scene slots are marked through the scenes only";
    EXPECT_FALSE(Alive(ids[5]));
    m_Scene->m_LevelGameManagers[2] = 0;
}

// Reports what a test asks for to the collector's callback array.
std::vector<int>& ReportedIDs()
{
    // The callback is a plain function that receives only the collector's state, so it cannot
    // capture a test's locals. The list therefore lives in a static that the test fills and
    // clears.
    static std::vector<int> ids;
    return ids;
}
void ReportIDs(GarbageCollectorThreadState& state)
{
    for (int instanceID : ReportedIDs())
        MarkInstanceIDAsRoot(instanceID, state);
}

TEST_F(GarbageCollectSharedAssetsTest, CallbacksAddRootsAndReportsOfMarkedRemovedOrNoObjectsChangeNothing)
{
    PersistAsset& reported = RuntimeAsset();
    PersistAsset& reportedTwice = RuntimeAsset();
    PersistAsset& unreported = RuntimeAsset();
    PersistAsset& flagged = RuntimeAsset(32);
    AssetUser& user = SceneUserOf(0);
    // Covers in turn the null ID, a normal report, a duplicate, objects that are already roots,
    // and an ID meant to match no object. Only the two unreferenced assets should gain anything
    // from being reported.
    ReportedIDs() = {0, reported.GetInstanceID(), reportedTwice.GetInstanceID(), reportedTwice.GetInstanceID(),
                     flagged.GetInstanceID(), user.GetGameObjectInstanceID(), user.GetInstanceID(), -123456};
    GlobalCallbacks::Get().unloadUnusedAssets.Register(ReportIDs);
    const int ids[] = {reported.GetInstanceID(), reportedTwice.GetInstanceID(), unreported.GetInstanceID(), flagged.GetInstanceID(),
                       user.GetGameObjectInstanceID(), user.GetInstanceID()};

    GarbageCollectSharedAssets(false);
    // Done before the expectations, since the registration is global and would otherwise report
    // IDs into the collections of later tests.
    GlobalCallbacks::Get().unloadUnusedAssets.Unregister(ReportIDs);
    ReportedIDs().clear();
    EXPECT_TRUE(Alive(ids[0]));
    EXPECT_TRUE(Alive(ids[1]));
    EXPECT_FALSE(Alive(ids[2]));
    for (int i = 3; i < 6; ++i)
        EXPECT_TRUE(Alive(ids[i])) << "reported objects that are no candidates are untouched";
    // Reporting an ID without a loaded object must be ignored, not answered by trying to load it.
    EXPECT_EQ(0u, ConsoleLinesContaining("incorrect caused some assets to load"));
}

TEST_F(GarbageCollectSharedAssetsTest, LeafClassesAreKeptButNotScanned)
{
    // A mesh is a leaf: what its fields reference is not kept through it.
    const int meshClassID = 43;
    // The static_cast to PersistAsset below is valid only if the class registered under this ID
    // derives from the asset class. Whether it does depends on which registrations are linked in,
    // so the test skips rather than cast a foreign object.
    if (Object::ClassIDToRTTI(meshClassID) == nullptr || !Object::IsDerivedFromClassID(meshClassID, PersistenceTests::kAssetClassID))
        GTEST_SKIP() << "the stand-in mesh class of the loading tests is not registered";
    PersistAsset& behindMesh = RuntimeAsset();
    PersistAsset& mesh = *static_cast<PersistAsset*>(Object::Produce(meshClassID, 0, kMemBaseObject, kObjectCreateDefault));
    mesh.m_Other = Reference(behindMesh.GetInstanceID());
    SceneUserOf(mesh.GetInstanceID());
    const int ids[] = {mesh.GetInstanceID(), behindMesh.GetInstanceID()};

    GarbageCollectSharedAssets(false);
    EXPECT_TRUE(Alive(ids[0]));
    EXPECT_FALSE(Alive(ids[1]));
}

TEST_F(GarbageCollectSharedAssetsTest, AnUnreferencedAssetBundleSurvives)
{
    Object* bundle = Object::Produce(AssetBundle::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault);
    ASSERT_NE(nullptr, bundle);
    const int bundleID = bundle->GetInstanceID();
    GarbageCollectSharedAssets(true);
    EXPECT_TRUE(Alive(bundleID));
}

// Each pass makes the same five assets. With scripts followed, the wrapped asset, the one behind
// it and the weakly wrapped one survive; without, all five go.
TEST_F(GarbageCollectSharedAssetsTest, WithoutAManagedHeapWalkObjectsWithWrappersAreKeptOnlyWhenScriptsAreFollowed)
{
    FakeWrapperScripting scripting;
    SetObjectScriptingInterface(&scripting);
    static int wrapperStorage[2];
    // Only the address matters: the fake stores and returns it without reading through it, so
    // plain static memory can stand for a wrapper.
    MonoObject* strongWrapper = reinterpret_cast<MonoObject*>(&wrapperStorage[0]);

    for (bool follow : {true, false})
    {
        SCOPED_TRACE(follow ? "script references followed" : "script references not followed");
        PersistAsset& behindWrapped = RuntimeAsset();
        PersistAsset& wrapped = RuntimeAsset(0, behindWrapped.GetInstanceID());
        wrapped.SetCachedScriptingObject(strongWrapper);
        PersistAsset& weaklyWrapped = RuntimeAsset();
        weaklyWrapped.SetCachedScriptingObject(strongWrapper);
        // Called after the wrapper is cached, because it is that wrapper which the weak handle is
        // to name.
        weaklyWrapped.SetupWeakHandle();
        PersistAsset& weakGone = RuntimeAsset();
        weakGone.SetCachedScriptingObject(strongWrapper);
        weakGone.SetupWeakHandle();
        // Erases the handle in the fake, so asking for its target now gives null, just as if the
        // wrapper had been collected. The asset itself still holds the handle number.
        scripting.GCHandleFree(weakGone.GetGCHandle());
        PersistAsset& plain = RuntimeAsset();
        const int ids[] = {wrapped.GetInstanceID(), behindWrapped.GetInstanceID(), weaklyWrapped.GetInstanceID(), weakGone.GetInstanceID(),
                           plain.GetInstanceID()};

        GarbageCollectSharedAssets(follow);
        EXPECT_EQ(follow, Alive(ids[0])) << "a cached wrapper";
        EXPECT_EQ(follow, Alive(ids[1])) << "referenced by a wrapped asset";
        EXPECT_EQ(follow, Alive(ids[2])) << "a weak handle whose wrapper lives";
        EXPECT_FALSE(Alive(ids[3])) << "a weak handle whose wrapper was collected";
        EXPECT_FALSE(Alive(ids[4]));
        // Destroys the survivors so that the next pass starts without them. The lookup by ID skips
        // those the collection already removed.
        for (int instanceID : ids)
        {
            if (Object* object = Object::IDToPointer(instanceID))
                DestroySingleObject(object);
        }
    }
    // The fake is a local variable, so the global pointer to it has to be cleared before the
    // function returns.
    SetObjectScriptingInterface(nullptr);
}

TEST_F(GarbageCollectSharedAssetsTest, ScriptObjectsWithoutAGameObjectAreCandidates)
{
    // Neither object is attached to a game object, so the scene does not hold them and the rules
    // for run-time assets apply: one goes, and the one flagged with 32 stays.
    Object* unreferenced = Object::Produce(114, 0, kMemBaseObject, kObjectCreateDefault);
    Object* flagged = Object::Produce(114, 0, kMemBaseObject, kObjectCreateDefault);
    ASSERT_TRUE(unreferenced != nullptr && flagged != nullptr);
    flagged->SetHideFlags(32);
    const int ids[] = {unreferenced->GetInstanceID(), flagged->GetInstanceID()};

    GarbageCollectSharedAssets(false);
    EXPECT_FALSE(Alive(ids[0]));
    EXPECT_TRUE(Alive(ids[1]));
}

// Loads an asset while the collector marks: a fault the collector reports.
int& AssetToLoadWhileMarking()
{
    static int instanceID = 0;
    return instanceID;
}
void LoadWhileMarking(GarbageCollectorThreadState&)
{
    ReadObjectFromPersistentManager(AssetToLoadWhileMarking());
}

TEST_F(GarbageCollectSharedAssetsTest, LoadingWhileMarkingIsReportedAndTheCollectionGoesOn)
{
    WriteFile("assets", PersistenceTests::AssetFile({{1, 10}}));
    // Only assigns the ID and reads nothing, so the object first enters memory inside the
    // callback, while marking is under way.
    AssetToLoadWhileMarking() = m_Persistent->GetInstanceIDFromPathAndFileID("assets", 1);
    const int unused = RuntimeAsset().GetInstanceID();
    GlobalCallbacks::Get().unloadUnusedAssets.Register(LoadWhileMarking);
    GarbageCollectSharedAssets(false);
    GlobalCallbacks::Get().unloadUnusedAssets.Unregister(LoadWhileMarking);

    EXPECT_EQ(1u, ConsoleLinesContaining("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes."));
    EXPECT_FALSE(Alive(unused));
    // Nothing references the loaded asset, so it would be garbage had it been among the listed
    // objects. It survives because the sweep covers only what was listed before the callbacks ran.
    EXPECT_TRUE(Alive(AssetToLoadWhileMarking())) << "an object loaded after the listing is no candidate";
}

TEST_F(GarbageCollectSharedAssetsTest, TheQueuedOperationClosesUnusedFilesThenCollects)
{
    WriteFile("assets", PersistenceTests::AssetFile({{1, 10}}));
    const int fileAsset = LoadFromFile("assets", 1);
    ASSERT_NE(0, fileAsset);
    const int runtimeAsset = RuntimeAsset().GetInstanceID();

    GarbageCollectAssetsOperation* operation = QueueGarbageCollectAssetsOperation(false);
    // Queuing alone does not finish the work. The expectations hold only once the preload manager
    // has run the operation to its end.
    ASSERT_TRUE(GetPreloadManager().WaitForAllAsyncOperationsToComplete());
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(1.0f, operation->GetProgress());
    // Gives up the reference that the queuing call returned, so the operation must not be used
    // after this line.
    operation->Release();

    EXPECT_FALSE(Alive(fileAsset));
    EXPECT_FALSE(Alive(runtimeAsset));
    EXPECT_EQ(1u, ConsoleLinesContaining("Unloading 1 Unused Serialized files"));
    EXPECT_EQ(1u, ConsoleLinesContaining("unused Assets to reduce memory usage."));
}

TEST_F(GarbageCollectSharedAssetsTest, ASnapshotListsEveryObjectsDirectReferencesAndTheRootGroups)
{
    PersistAsset& end = RuntimeAsset();
    PersistAsset& start = RuntimeAsset(0, end.GetInstanceID());
    PersistAsset& flagged = RuntimeAsset(32, end.GetInstanceID());
    AssetUser& user = SceneUserOf(start.GetInstanceID());
    // Puts the flagged asset into a manager slot as well, so it is expected in two root groups,
    // since groups may overlap.
    SetManagerPtrInContext(0, &flagged);

    dynamic_array<Object*> objects(kMemTempAlloc);
    std::vector<TolvaStr> names;
    dynamic_array<uint32_t> counts(kMemTempAlloc);
    dynamic_array<uint32_t> references(kMemTempAlloc);
    CollectObjectReferencesForSnapshot(objects, names, counts, references);
    // Reset before the first ASSERT, which could leave the function early and let the global slot
    // keep the test's asset.
    SetManagerPtrInContext(0, nullptr);

    // There is one count per object and then one per named group. This equality is what allows the
    // indexing from objects.size() onwards below.
    ASSERT_EQ(objects.size() + names.size(), counts.size());
    // The order matters as much as the names: the checks below address the groups by position,
    // with 0 for the first name and 5 for the last.
    const std::vector<TolvaStr> expectedNames = {"ManagedStaticReferences", "Managers", "Selection", "Scene Object",
                                                 "HideAndDontSave, Manager or AssetBundle", "Asset has been edited and not yet saved to disk"};
    EXPECT_EQ(expectedNames, names);
    // Each object's list, then each group's, in order.
    std::vector<std::vector<Object*>> lists;
    // The lists have no separators, so the start of each is the sum of the counts before it. For
    // counts 1, 0, 2 the lists start at 0, 1 and 1, and at ends as 3.
    size_t at = 0;
    for (uint32_t count : counts)
    {
        ASSERT_LE(at + count, references.size());
        std::vector<Object*> list;
        for (uint32_t i = 0; i < count; ++i)
            list.push_back(objects[references[at + i]]);
        // Sorted by address so that lists compare equal whatever order the references were
        // recorded in.
        std::sort(list.begin(), list.end());
        lists.push_back(list);
        at += count;
    }
    // Every recorded reference must belong to some list; a longer array would mean that counts and
    // references disagree.
    EXPECT_EQ(references.size(), at);
    auto listOf = [&](const Object* object) {
        const size_t index = std::find(objects.begin(), objects.end(), object) - objects.begin();
        // An object that was not listed yields a list holding one null, which differs from every
        // expected list, the empty one included. A missing object thus fails the check instead of
        // looking like one without references.
        return index < objects.size() ? lists[index] : std::vector<Object*>{nullptr};
    };
    auto sorted = [](std::vector<Object*> list) {
        std::sort(list.begin(), list.end());
        return list;
    };
    // Only direct references are listed. The user's list below therefore holds start but not end,
    // although end can be reached through start.
    EXPECT_EQ(sorted({&end}), listOf(&start));
    EXPECT_EQ(sorted({&end}), listOf(&flagged));
    EXPECT_EQ(std::vector<Object*>{}, listOf(&end));
    // The component's base fields hold its game object, so that reference is listed next to the
    // asset.
    EXPECT_EQ(sorted({&start, &user.GetGameObject()}), listOf(&user));
    // Index of the first root group, as the groups' lists follow those of all the objects.
    const size_t groups = objects.size();
    EXPECT_EQ(std::vector<Object*>{}, lists[groups + 0]) << "no managed heap walk";
    auto contains = [](const std::vector<Object*>& list, const Object* object) { return std::find(list.begin(), list.end(), object) != list.end(); };
    EXPECT_TRUE(contains(lists[groups + 1], &flagged)) << "the managers";
    EXPECT_FALSE(contains(lists[groups + 1], &start));
    EXPECT_EQ(std::vector<Object*>{}, lists[groups + 2]);
    const std::vector<Object*>& sceneObjects = lists[groups + 3];
    EXPECT_TRUE(contains(sceneObjects, &user));
    EXPECT_TRUE(contains(sceneObjects, &user.GetGameObject()));
    EXPECT_FALSE(contains(sceneObjects, &start));
    EXPECT_TRUE(contains(lists[groups + 4], &flagged));
    EXPECT_FALSE(contains(lists[groups + 4], &start));
    EXPECT_FALSE(contains(lists[groups + 4], &user));
    EXPECT_EQ(std::vector<Object*>{}, lists[groups + 5]);
}
}
