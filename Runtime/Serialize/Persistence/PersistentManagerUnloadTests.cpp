/*
 * Tests closing streams, detaching objects and reloading them. The tests write small asset files,
 * load objects through PPtr and check separately whether the file is open, whether an ID still
 * maps to it and whether the object is in memory. Unloading a stream changes the first of these,
 * unpersisting the second. The order of checks matters, because asking for an object can open its
 * file again.
 */
#include "Runtime/Serialize/Persistence/TestFixtures/PersistenceTestSupport.h"

namespace
{
using namespace PersistenceTests;

typedef PersistenceTest PersistentManagerUnloading;

TEST_F(PersistentManagerUnloading, DestroyedObjectsStayAbsentAndKeepTheirFileOpen)
{
    // Object 2 refers to file 0, object 1: file 0 is the file itself.
    WriteAssets("level0", {{1, 10}, {2, 20, 0, 1}});
    const int first = IDOf("level0", 1);
    PersistAsset* asset = PPtr<PersistAsset>(first);
    ASSERT_NE(nullptr, asset);
    DestroySingleObject(asset);
    EXPECT_FALSE(m_Manager->IsObjectAvailable(first));
    SerializedObjectIdentifier identifier;
    EXPECT_FALSE(m_Manager->InstanceIDToSerializedObjectIdentifier(first, identifier));
    // Another object's reference to it gets a fresh ID that cannot be loaded.
    PersistAsset* second = PPtr<PersistAsset>(IDOf("level0", 2));
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second->m_Other.GetInstanceID());
    EXPECT_EQ(nullptr, static_cast<Object*>(second->m_Other));
    // Nothing else would keep level0 open; closing it would forget that object 1 was destroyed.
    m_Manager->UnloadUnusedStreams();
    EXPECT_TRUE(m_Manager->HasLoadedFile("level0"));
}

TEST_F(PersistentManagerUnloading, UnpersistingOnlyLetsTheFileOfferTheObjectAgain)
{
    WriteAssets("level0", {{1, 10}});
    const int first = IDOf("level0", 1);
    PersistAsset* asset = PPtr<PersistAsset>(first);
    ASSERT_NE(nullptr, asset);
    m_Manager->MakeObjectUnpersistent(first, kUnpersistOnly);
    EXPECT_FALSE(asset->IsPersistent());
    EXPECT_EQ("", m_Manager->GetPathNameOfInstanceID(first));
    // The mapping is gone, so the same identifier gets a new ID. The remapper's counter moves up
    // by 2 for a new mapping and does not return to removed IDs.
    const int again = IDOf("level0", 1);
    EXPECT_NE(first, again);
    PersistAsset* reloaded = PPtr<PersistAsset>(again);
    ASSERT_NE(nullptr, reloaded);
    // The detached asset is still in memory, so two copies now exist.
    EXPECT_NE(asset, reloaded);
    EXPECT_EQ(10, reloaded->m_Value);
}

TEST_F(PersistentManagerUnloading, RunTimeObjectsHaveNothingToDetach)
{
    WriteAssets("level0", {{1, 10}});
    const int mapped = IDOf("level0", 1);
    Object* made = Object::Produce(kAssetClassID, 0, kMemBaseObject, kObjectCreateDefault);
    // The object is not persistent, so the call returns before it opens or marks anything, even in
    // the mode that marks.
    m_Manager->MakeObjectUnpersistent(made->GetInstanceID(), kUnpersistAndMarkDestroyed);
    EXPECT_FALSE(m_Manager->HasLoadedFile("level0"));
    EXPECT_EQ(0u, s_Console.size());
    EXPECT_FALSE(m_Manager->ReloadFromDisk(made));
    EXPECT_EQ(1u, ErrorsContaining("Trying to reload asset from disk that is not stored on disk"));
    // The mapping of an unrelated object is untouched.
    EXPECT_TRUE(m_Manager->IsObjectAvailable(mapped));
}

TEST_F(PersistentManagerUnloading, UnusedStreamsCloseUnlessExternalOrHoldingDestroyedObjects)
{
    WriteAssets("level0", {{1, 10}});
    WriteAssets("level1", {{1, 10}});
    WriteAssets("bundle", {{1, 10}});
    ASSERT_TRUE(m_Manager->OpenExternalStream("archive:/CAB-2/CAB-2", m_Folder.Path("bundle"), 0, 0, -1));
    // Opens level0. level1 has been written but not opened, so the first unload closes level0 and
    // keeps the external bundle: 1 and 1.
    EXPECT_TRUE(m_Manager->IsObjectAvailable(IDOf("level0", 1)));
    m_Manager->UnloadUnusedStreams();
    ASSERT_EQ(1u, s_Console.size());
    EXPECT_EQ("Unloading 1 Unused Serialized files (Serialized files now loaded: 1)\n", s_Console[0].text);
    EXPECT_FALSE(m_Manager->HasLoadedFile("level0"));
    EXPECT_TRUE(m_Manager->HasLoadedFile("archive:/CAB-2/CAB-2"));
    // No object of level1 is loaded; marking its object destroyed is what opens the file. The next
    // unload closes 0 and keeps 2, the bundle and level1.
    m_Manager->MakeObjectUnpersistent(IDOf("level1", 1), kUnpersistAndMarkDestroyed);
    m_Manager->UnloadUnusedStreams();
    EXPECT_EQ("Unloading 0 Unused Serialized files (Serialized files now loaded: 2)\n", s_Console[1].text);
    // Unloading by path drops the destroyed list with the file.
    m_Manager->UnloadStream("level1");
    EXPECT_FALSE(m_Manager->HasLoadedFile("level1"));
    // IDOf maps a new ID here, since unpersisting removed the old one, and the reopened file
    // offers the object again.
    EXPECT_TRUE(m_Manager->IsObjectAvailable(IDOf("level1", 1)));
}

TEST_F(PersistentManagerUnloading, AnUnloadedStreamKeepsItsMappingsAndReopensOnDemand)
{
    WriteAssets("level0", {{1, 10}, {2, 20}});
    const int first = IDOf("level0", 1), second = IDOf("level0", 2);
    PersistAsset* asset = PPtr<PersistAsset>(first);
    ASSERT_NE(nullptr, asset);
    m_Manager->UnloadStream("level0");
    // A path the manager does not know is ignored.
    m_Manager->UnloadStream("never heard of");
    EXPECT_FALSE(m_Manager->HasLoadedFile("level0"));
    EXPECT_EQ("level0", m_Manager->GetPathNameOfInstanceID(first));
    EXPECT_EQ(asset, Object::IDToPointer(first));
    // `second` was mapped before the unload but not loaded; dereferencing it reopens level0
    // through the kept mapping.
    EXPECT_NE(nullptr, static_cast<Object*>(PPtr<PersistAsset>(second)));
    EXPECT_TRUE(m_Manager->HasLoadedFile("level0"));
    std::set<int> loaded;
    m_Manager->CollectLoadedObjectsOfFile("level0", loaded);
    // `first` counts as loaded although its stream was closed in between: the object never left
    // memory.
    EXPECT_EQ((std::set<int>{first, second}), loaded);
}

TEST_F(PersistentManagerUnloading, ReloadFromDiskReadsTheSameObjectAgain)
{
    WriteAssets("level0", {{1, 10}});
    PersistAsset* asset = PPtr<PersistAsset>(IDOf("level0", 1));
    ASSERT_NE(nullptr, asset);
    asset->m_Value = 99;
    // Drops the events of the first load, so that the list below holds those of the reload alone.
    TakeEvents();
    EXPECT_TRUE(m_Manager->ReloadFromDisk(asset));
    EXPECT_EQ(10, asset->m_Value);
    EXPECT_EQ((std::vector<std::string>{"threaded 10", "awake 10 mode 3"}), TakeEvents());
    // The object stays alive but loses its mapping, so the second reload has no file to read from.
    m_Manager->MakeObjectUnpersistent(asset->GetInstanceID(), kUnpersistOnly);
    EXPECT_FALSE(m_Manager->ReloadFromDisk(asset));
    EXPECT_EQ(1u, ErrorsContaining("Trying to reload asset from disk that is not stored on disk"));
}

TEST_F(PersistentManagerUnloading, ReloadOfAnObjectTheFileNoLongerHoldsFails)
{
    WriteAssets("level0", {{1, 10}});
    PersistAsset* asset = PPtr<PersistAsset>(IDOf("level0", 1));
    ASSERT_NE(nullptr, asset);
    // Closed before the file is rewritten, so that the reload opens the new contents. The ID still
    // maps to object 1, which the new file lacks.
    m_Manager->UnloadStream("level0");
    WriteAssets("level0", {{2, 20}});
    EXPECT_FALSE(m_Manager->ReloadFromDisk(asset));
    EXPECT_EQ(1u, ErrorsContaining("Trying to reload asset but can't find object on disk"));
    // The object is looked up in the file before anything is read, so a failed reload leaves the
    // value alone.
    EXPECT_EQ(10, asset->m_Value);
}
}
