/*
 * Checks the tag manager through its public lookups after resets, direct registrations and reads
 * of stored data. The stored data comes from plain structs that describe the same fields as the
 * manager, so a test can fill in lists the manager itself would not write. ReadStreamedForm feeds
 * them to the manager as plain bytes and ReadWithTypeTree through a type tree, where fields may be
 * absent or of version 1. WrittenForm goes the other way and reads the manager's bytes back into
 * such a struct. The fixture resets a fresh manager before each test, so the built-in names are
 * present from the start.
 */
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/TestFixtures/ManagerTestSupport.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstdio>

namespace ObjectTests
{
namespace
{
// The stored form of the manager, version 2 (hasLayers false leaves "layers" out).
struct StoredTags
{
    std::vector<TolvaStr> tags;
    std::vector<TolvaStr> layers;
    std::vector<SortingLayerEntry> sortingLayers;
    // Clear these flags only for ReadWithTypeTree. The streamed bytes carry no field names, so
    // leaving a field out there would shift all that follows.
    bool hasTags = true;
    bool hasLayers = true;

    static const char* GetTypeString() { return "TagManager"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version and the field order must match TagManager::Transfer, because the streamed
        // reader goes by position.
        transfer.SetVersion(2);
        if (hasTags)
            transfer.Transfer(tags, "tags");
        if (hasLayers)
            transfer.Transfer(layers, "layers");
        transfer.Transfer(sortingLayers, "m_SortingLayers");
    }
};

// The version-1 form: one field per layer.
struct StoredTagsVersion1
{
    std::vector<TolvaStr> tags;
    TolvaStr layers[32];

    static const char* GetTypeString() { return "TagManager"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // No version is set and no sorting layers are stored, which is what sends the manager down
        // its version 1 path.
        transfer.Transfer(tags, "tags");
        for (int i = 0; i < 32; ++i)
        {
            char name[64];
            // These names must equal the ones the manager builds, since the guided reader finds
            // fields by name.
            std::snprintf(name, sizeof(name), i < 8 ? "Builtin Layer %d" : "User Layer %d", i);
            transfer.Transfer(layers[i], name);
        }
    }
};

std::vector<TolvaStr> Names(std::initializer_list<const char*> names)
{
    std::vector<TolvaStr> result;
    for (const char* name : names)
        result.push_back(TolvaStr(name));
    return result;
}

// Gives a full list of 32 names, empty except for the given indices, which must lie below 32.
std::vector<TolvaStr> LayerList(std::initializer_list<std::pair<int, const char*>> named)
{
    std::vector<TolvaStr> layers(32);
    for (const auto& entry : named)
        layers[size_t(entry.first)] = entry.second;
    return layers;
}

class TagManagerTest : public ManagerTest
{
protected:
    TagManager* manager = nullptr;

    void SetUp() override
    {
        ManagerTest::SetUp();
        manager = Produce<TagManager>();
        // The constructor leaves the tables empty; without the reset no built-in name would be
        // found before the first read.
        manager->Reset();
    }
    void TearDown() override
    {
        // The manager goes before the base fixture is torn down, in the reverse of the order in
        // SetUp.
        DestroySingleObject(manager);
        ManagerTest::TearDown();
    }

    void ReadStreamedForm(StoredTags stored)
    {
        ReadObjectFromBytes(*manager, WriteStreamed<0>(stored), kNoTransferInstructionFlags);
    }
    StoredTags WrittenForm()
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToBytes(*manager, bytes, kNoTransferInstructionFlags);
        StoredTags written;
        // Equal sizes show that the struct consumed all the manager wrote; a field too many or too
        // few on either side fails here.
        EXPECT_EQ(bytes.size(), ReadStreamed<0>(bytes, written));
        return written;
    }
    // Reads the stored value through its own type tree, as the type-tree guided reader does.
    template<class Stored>
    void ReadWithTypeTree(Stored& stored)
    {
        // The tree is built from the struct itself, so a field left out by a flag is missing from
        // the tree as well as from the bytes. The reader then follows this tree and not the
        // manager's own layout.
        TypeTree tree;
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
        proxy.Transfer(stored, "Base");
        const dynamic_array<uint8_t> bytes = WriteStreamed<0>(stored);
        ByteArrayCacheReader source(bytes);
        SafeBinaryRead reader;
        reader.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemDefault).InitRead(source, 0, bytes.size());
        manager->VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
    }
    static std::vector<std::string> Logs()
    {
        std::vector<std::string> logs;
        // Duplicate registrations are logged as plain messages, so errors such as the layer bounds
        // message are left out here.
        for (const Callback& callback : s_Callbacks)
            if (callback.type == LogType_Log)
                logs.push_back(callback.message.c_str());
        return logs;
    }
};

TEST_F(TagManagerTest, AfterAResetOnlyTheBuiltInTagsAndLayersExist)
{
    EXPECT_EQ(0, manager->NameToTag(TolvaStr("Untagged")));
    EXPECT_EQ(5, manager->NameToTag(TolvaStr("MainCamera")));
    EXPECT_EQ(6, manager->NameToTag(TolvaStr("Player")));
    EXPECT_EQ(7, manager->NameToTag(TolvaStr("GameController")));
    EXPECT_EQ(-1, manager->NameToTag(TolvaStr("Enemy")));
    EXPECT_EQ("Respawn", manager->TagToName(1));
    // No built-in tag has number 4; the unknown number gives an empty name and no message.
    EXPECT_EQ("", manager->TagToName(4));
    EXPECT_EQ(0, manager->NameToLayer(TolvaStr("Default")));
    EXPECT_EQ(2, manager->NameToLayer(TolvaStr("Ignore Raycast")));
    EXPECT_EQ(5, manager->NameToLayer(TolvaStr("UI")));
    EXPECT_EQ(-1, manager->NameToLayer(TolvaStr("")));
    EXPECT_EQ("Water", manager->LayerToName(4));
    EXPECT_EQ("", manager->LayerToName(3));
    EXPECT_EQ("", manager->LayerToName(31));
    // Looked at before the next call, to show that the unnamed layers 3 and 31 log nothing while
    // 32, the first index out of range, does.
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ("", manager->LayerToName(32));
    EXPECT_EQ(std::vector<std::string>{"Layer index out of bounds"}, Errors());
    EXPECT_EQ(1, manager->GetSortingLayerCount());
    EXPECT_EQ("Default", manager->GetSortingLayerNameFromUniqueID(0));
    EXPECT_TRUE(Logs().empty());
}

TEST_F(TagManagerTest, StoredTagsTakeNumbersFrom20000AndEmptyNamesTakeNone)
{
    StoredTags stored;
    stored.tags = Names({"Enemy", "", "Pickup"});
    stored.layers = LayerList({});
    ReadStreamedForm(stored);
    EXPECT_EQ(20000, manager->NameToTag(TolvaStr("Enemy")));
    EXPECT_EQ(20001, manager->NameToTag(TolvaStr("Pickup")));
    EXPECT_EQ("Pickup", manager->TagToName(20001));
    // The empty entry is not written back. The next read still gives "Pickup" 20001, because empty
    // entries take no number.
    EXPECT_EQ(Names({"Enemy", "Pickup"}), WrittenForm().tags);
}

TEST_F(TagManagerTest, AUserTagNamedLikeABuiltInOneKeepsTheBuiltInNumber)
{
    StoredTags stored;
    stored.tags = Names({"Player"});
    ReadStreamedForm(stored);
    EXPECT_EQ(std::vector<std::string>{"Default GameObject Tag: Player already registered"}, Logs());
    EXPECT_EQ(6, manager->NameToTag(TolvaStr("Player")));
    // The number is recorded although the name was refused, so number to name and name to number
    // disagree for this tag.
    EXPECT_EQ("Player", manager->TagToName(20000));
}

TEST_F(TagManagerTest, StoredLayerNamesCountFromLayerEight)
{
    StoredTags stored;
    // Index 4 lies in the built-in range and is skipped. The extra entry has index 32 and falls
    // past the last layer.
    stored.layers = LayerList({{4, "Ignored"}, {8, "Water"}, {9, "Ground"}, {31, "Last"}});
    stored.layers.push_back(TolvaStr("Past the end"));
    ReadStreamedForm(stored);
    EXPECT_EQ("Water", manager->LayerToName(4));
    // Both layers carry the name "Water", but the name leads to the first one registered, layer 4.
    EXPECT_EQ("Water", manager->LayerToName(8));
    EXPECT_EQ(4, manager->NameToLayer(TolvaStr("Water")));
    EXPECT_EQ(9, manager->NameToLayer(TolvaStr("Ground")));
    EXPECT_EQ(31, manager->NameToLayer(TolvaStr("Last")));
    EXPECT_EQ(-1, manager->NameToLayer(TolvaStr("Ignored")));
    EXPECT_EQ(-1, manager->NameToLayer(TolvaStr("Past the end")));
    // One message for "Water" and none for the many empty names, whose repeats are not logged.
    EXPECT_EQ(std::vector<std::string>{"Default GameObject BitMask: Water already registered"}, Logs());
    // Written back: all 32 names.
    const StoredTags written = WrittenForm();
    ASSERT_EQ(32u, written.layers.size());
    EXPECT_EQ("Water", written.layers[8]);
    EXPECT_EQ("UI", written.layers[5]);
}

TEST_F(TagManagerTest, AnEmptyStoredLayerNameNamesTheFirstSuchLayer)
{
    StoredTags stored;
    stored.layers = LayerList({{8, "Ground"}, {9, ""}, {10, "Air"}});
    // Cuts the list after layer 10, leaving layer 9 as the one empty entry that gets registered.
    stored.layers.resize(11);
    ReadStreamedForm(stored);
    EXPECT_EQ(9, manager->NameToLayer(TolvaStr("")));
    EXPECT_TRUE(Logs().empty());

    // The eight empty names cover layers 0 to 7, which are not registered, so no layer answers to
    // an empty name this time. It also shows that the entry for layer 9 went with the reset.
    stored.layers = Names({"", "", "", "", "", "", "", "", "Ground"});
    ReadStreamedForm(stored);
    EXPECT_EQ(-1, manager->NameToLayer(TolvaStr("")));
    EXPECT_EQ(8, manager->NameToLayer(TolvaStr("Ground")));
}

TEST_F(TagManagerTest, UserTagsPast30000AreNotWritten)
{
    // Registers 10002 tags directly, since both ends of the written range count: 20000 to 30000
    // makes 10001, and 30001 is the first one left out.
    for (int tag = 20000; tag <= 30001; ++tag)
        manager->RegisterDefaultTag(tag, TolvaStr(("Tag" + std::to_string(tag)).c_str()));
    const StoredTags written = WrittenForm();
    ASSERT_EQ(10001u, written.tags.size());
    EXPECT_EQ("Tag20000", written.tags.front());
    EXPECT_EQ("Tag30000", written.tags.back());
}

TEST_F(TagManagerTest, SortingLayerValuesArePositionsRelativeToTheDefaultLayer)
{
    StoredTags stored;
    // The default layer stands in the middle, at position 1, so a layer before it must get a
    // negative value.
    stored.sortingLayers = {{TolvaStr("Back"), 5}, {TolvaStr("Base"), 0}, {TolvaStr("Front"), 9}};
    ReadStreamedForm(stored);
    EXPECT_EQ(3, manager->GetSortingLayerCount());
    EXPECT_EQ(-1, manager->GetSortingLayerValueFromUniqueID(5));
    EXPECT_EQ(0, manager->GetSortingLayerValueFromUniqueID(0));
    EXPECT_EQ(1, manager->GetSortingLayerValueFromUniqueID(9));
    EXPECT_EQ(0, manager->GetSortingLayerValueFromUniqueID(77));
    EXPECT_EQ("<unknown layer>", manager->GetSortingLayerNameFromUniqueID(77));
    EXPECT_FALSE(manager->IsSortingLayerUniqueIDValid(77));
    EXPECT_TRUE(manager->IsSortingLayerUniqueIDValid(9));
    EXPECT_TRUE(manager->IsSortingLayerUniqueIDValid(0));
    EXPECT_EQ("Default", manager->GetSortingLayerNameFromUniqueID(0)); // whatever the default entry is called
    EXPECT_EQ("Front", manager->GetSortingLayerNameFromUniqueID(9));
    EXPECT_EQ(-1, manager->GetSortingLayerValueFromName(TolvaStr("Back")));
    EXPECT_EQ(0, manager->GetSortingLayerValueFromName(TolvaStr("")));
    // Names are compared whole: "Fron" does not match "Front" and counts as unknown, which gives
    // 0.
    EXPECT_EQ(0, manager->GetSortingLayerValueFromName(TolvaStr("Fron")));
    EXPECT_EQ(9u, manager->GetSortingLayerUniqueIDFromName(TolvaStr("Front")));
    // An unknown name gives the default layer's ID, so the result alone cannot tell the two apart.
    EXPECT_EQ(0u, manager->GetSortingLayerUniqueIDFromName(TolvaStr("Nowhere")));
    EXPECT_EQ(5u, manager->GetSortingLayerUniqueIDFromIndex(0));
}

TEST_F(TagManagerTest, WithoutAStoredDefaultLayerOneIsPutInFront)
{
    StoredTags stored;
    // No entry has ID 0, so the read puts one at position 0 and the stored layers move to
    // positions 1 and 2.
    stored.sortingLayers = {{TolvaStr("Back"), 5}, {TolvaStr("Front"), 9}};
    ReadStreamedForm(stored);
    ASSERT_EQ(3, manager->GetSortingLayerCount());
    EXPECT_EQ(0u, manager->GetSortingLayerUniqueIDFromIndex(0));
    EXPECT_EQ(1, manager->GetSortingLayerValueFromUniqueID(5));
    EXPECT_EQ(2, manager->GetSortingLayerValueFromName(TolvaStr("Front")));
    // The added default is part of the list from then on and is written out with it.
    const StoredTags written = WrittenForm();
    ASSERT_EQ(3u, written.sortingLayers.size());
    EXPECT_EQ("Default", written.sortingLayers[0].name);
    EXPECT_EQ(9u, written.sortingLayers[2].uniqueID);
}

TEST_F(TagManagerTest, EveryReadStartsFromTheBuiltInTables)
{
    StoredTags stored;
    stored.tags = Names({"Enemy"});
    stored.layers = LayerList({{8, "Ground"}});
    ReadStreamedForm(stored);
    // The second read must not build on the first: "Pickup" takes 20000 again instead of 20001,
    // and "Ground" is gone.
    stored.tags = Names({"Pickup"});
    stored.layers = LayerList({});
    ReadStreamedForm(stored);
    EXPECT_EQ(-1, manager->NameToTag(TolvaStr("Enemy")));
    EXPECT_EQ(20000, manager->NameToTag(TolvaStr("Pickup")));
    EXPECT_EQ(-1, manager->NameToLayer(TolvaStr("Ground")));
    EXPECT_EQ(6, manager->NameToTag(TolvaStr("Player")));
}

TEST_F(TagManagerTest, TheTypeTreeIsVersionTwoWithTagsLayersAndSortingLayers)
{
    TypeTree tree;
    BuildTypeTreeForObject(*manager, tree, kNoTransferInstructionFlags, sizeof(TagManager));
    const TypeTreeIterator root = tree.Root();
    EXPECT_STREQ("Base", root.Name());
    EXPECT_STREQ("TagManager", root.Type());
    EXPECT_EQ(2, root.GetNode().m_Version);
    const TypeTreeIterator tags = root.Children();
    ASSERT_FALSE(tags.IsNull());
    EXPECT_STREQ("tags", tags.Name());
    EXPECT_STREQ("vector", tags.Type());
    // Masked because the node may carry other flags as well; the test is about this one bit.
    EXPECT_EQ(0x800u, tags.GetNode().m_MetaFlag & 0x800u);
    // Steps from the vector to its array and past the array's first child, the size, to reach the
    // element type.
    EXPECT_STREQ("string", tags.Children().Children().Next().Type());
    const TypeTreeIterator layers = tags.Next();
    EXPECT_STREQ("layers", layers.Name());
    EXPECT_EQ(0x800u, layers.GetNode().m_MetaFlag & 0x800u);
    const TypeTreeIterator sorting = layers.Next();
    EXPECT_STREQ("m_SortingLayers", sorting.Name());
    const TypeTreeIterator entry = sorting.Children().Children().Next();
    EXPECT_STREQ("SortingLayerEntry", entry.Type());
    EXPECT_STREQ("name", entry.Children().Name());
    const TypeTreeIterator uniqueID = entry.Children().Next();
    EXPECT_STREQ("uniqueID", uniqueID.Name());
    EXPECT_STREQ("unsigned int", uniqueID.Type());
    EXPECT_EQ(4, uniqueID.GetNode().m_ByteSize);
    // The flag comes from the Align call after uniqueID in SortingLayerEntry, which marks the
    // field just transferred.
    EXPECT_EQ(static_cast<uint32_t>(kAlignBytesFlag), uniqueID.GetNode().m_MetaFlag & kAlignBytesFlag);
    // Nothing follows the sorting layers, so these three lists are all the fields the manager
    // stores.
    EXPECT_TRUE(sorting.Next().IsNull());
}

TEST_F(TagManagerTest, TheTypeTreeGuidedReaderAppliesOnlyTheListsThatWereStored)
{
    StoredTags stored;
    stored.hasTags = false;
    stored.hasLayers = false;
    stored.sortingLayers = {{TolvaStr("Front"), 9}};
    ReadWithTypeTree(stored);
    // Had the missing layer list been applied, the empty names from layer 8 on would be registered.
    EXPECT_EQ(-1, manager->NameToLayer(TolvaStr("")));
    // The stored list lacks ID 0, so "Default" goes in front and "Front" ends up at position 1.
    EXPECT_EQ(1, manager->GetSortingLayerValueFromUniqueID(9));

    StoredTags full;
    full.tags = Names({"Enemy"});
    full.layers = LayerList({{8, "Ground"}});
    // The same manager now gets data with all lists, showing that the lists are applied when the
    // tree has them.
    ReadWithTypeTree(full);
    EXPECT_EQ(20000, manager->NameToTag(TolvaStr("Enemy")));
    EXPECT_EQ(8, manager->NameToLayer(TolvaStr("Ground")));
}

TEST_F(TagManagerTest, VersionOneDataNamesUserLayersByField)
{
    StoredTagsVersion1 stored;
    stored.tags = Names({"Enemy"});
    stored.layers[4] = "Ignored";
    stored.layers[8] = "Ground";
    stored.layers[31] = "Last";
    ReadWithTypeTree(stored);
    EXPECT_EQ(20000, manager->NameToTag(TolvaStr("Enemy")));
    // The field for layer 4 is present and read, but the built-in name stays.
    EXPECT_EQ("Water", manager->LayerToName(4));
    EXPECT_EQ(8, manager->NameToLayer(TolvaStr("Ground")));
    EXPECT_EQ(31, manager->NameToLayer(TolvaStr("Last")));
    EXPECT_EQ(9, manager->NameToLayer(TolvaStr(""))); // the stored empty name of layer 9
    // Version 1 data has no sorting layer field, so the single "Default" from the reset is left.
    EXPECT_EQ(1, manager->GetSortingLayerCount());
}

TEST_F(TagManagerTest, TheManagerIsFoundInItsSlotAndLeftOutOfDependencyTracking)
{
    // Producing the manager does not enter it in the context; the slot stays null until it is set
    // below.
    EXPECT_EQ(nullptr, GetTagManager());
    SetManagerPtrInContext(ManagerContext::kTagManager, manager);
    EXPECT_EQ(manager, GetTagManager());
    EXPECT_TRUE(manager->ShouldIgnoreInGarbageDependencyTracking());
    EXPECT_STREQ("TagManager", manager->GetName());
}
}
}
