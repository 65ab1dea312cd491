/*
 * Checks a game object's own state and its component list: defaults, layers and tags, adding,
 * removing and swapping components, message delivery, and copying and reading stored data. Most
 * tests build a game object, clear the shared log and then compare the lines that recorders and
 * test components wrote, so clearing at the right moment is part of the test. Several tests reach
 * into the component list directly; they must then set or clear the components' links back to the
 * game object themselves, because the raw forms leave them alone. The stored-data tests edit
 * serialized bytes or type trees to imitate damaged and older data.
 */
#include "Runtime/BaseClasses/TestFixtures/SceneTestSupport.h"

#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstring>
#include <string>

namespace SceneTests
{
namespace
{
using Tolva::Component;
using Tolva::GameObject;

class GameObjectTest : public SceneTest
{
protected:
    // Compares addresses, so another game object with the same name or tag does not count as
    // found.
    static bool InList(const List<ListNode<GameObject>>& list, const GameObject& go)
    {
        for (const ListNode<GameObject>& node : list)
        {
            if (node.GetData() == &go)
                return true;
        }
        return false;
    }
};

TEST_F(GameObjectTest, NewGameObjectHasTheStatedDefaults)
{
    // Made inactive, and never awakened, so neither active list may hold it.
    GameObject& go = MakeGameObject("Thing", false);
    EXPECT_STREQ("GameObject", go.GetClassNameA());
    EXPECT_STREQ("Thing", go.GetName());
    EXPECT_EQ(0, go.GetComponentCount());
    EXPECT_EQ(0u, go.GetTag());
    EXPECT_EQ(0, go.GetLayer());
    EXPECT_FALSE(go.IsSelfActive());
    EXPECT_FALSE(go.IsActiveGONodeLinked());
    EXPECT_EQ(0u, go.GetSupportedMessages());
    EXPECT_FALSE(Object::ClassIDToRTTI(1)->isAbstract);
    EXPECT_FALSE(Object::ClassIDToRTTI(1)->isSealed);
    EXPECT_EQ(18, Object::GetSuperClassID(1));
    EXPECT_EQ(18, Object::GetSuperClassID(2));
    EXPECT_STREQ("PPtr<GameObject>", GameObject::GetPPtrTypeString());
}

TEST_F(GameObjectTest, LayersOutsideTheRangeAreRefusedWithoutAMessage)
{
    GameObject& go = MakeGameObject("Layered");
    Add<MessageRecorder>(go);
    // Starts from layer 4, different from the default 0, so a refused call that reset the layer
    // would be noticed. The log is cleared because this valid change sends its own message.
    go.SetLayer(4);
    Log().clear();
    // The nearest values outside the range on either side, each of which must give one error and
    // leave the layer alone.
    for (int layer : {32, -1})
    {
        go.SetLayer(layer);
        EXPECT_EQ(4, go.GetLayer()) << layer;
    }
    EXPECT_EQ((std::vector<std::string>(2, "A game object can only be in one layer. The layer needs to be in the range [0...31]")), Errors());
    EXPECT_TRUE(Log().empty());
    go.SetLayer(31);
    EXPECT_EQ(31, go.GetLayer());
    // Layer 31 is the top bit, 1u << 31 = 0x80000000, so the mask has to be unsigned.
    EXPECT_EQ(0x80000000u, go.GetLayerMask());
    EXPECT_EQ(std::vector<std::string>{"Layered OnLayersChanged"}, Log());
}

TEST_F(GameObjectTest, TagMovesAnActiveObjectBetweenTheActiveLists)
{
    GameObject& go = MakeGameObject("Tagged");
    Add<Transform>(go);
    // The awake links the active game object into a list; with tag 0 that is the untagged one.
    go.AwakeFromLoad(kDefaultAwakeFromLoad);
    Tolva::ActiveGameObjectLists& lists = GameObject::GetActiveGameObjectLists();
    EXPECT_TRUE(InList(lists.untagged, go));
    Add<MessageRecorder>(go);
    Log().clear();
    go.SetTag(5);
    EXPECT_TRUE(InList(lists.tagged, go));
    EXPECT_FALSE(InList(lists.untagged, go));
    EXPECT_EQ(std::vector<std::string>{"Tagged OnLayersChanged"}, Log()); // the tag change sends the layer message
    // 0x10000 has all its low 16 bits clear, so the stored tag becomes 0 and the game object must
    // move back to the untagged list.
    go.SetTag(0x10000);   // the low 16 bits
    EXPECT_EQ(0u, go.GetTag());
    EXPECT_TRUE(InList(lists.untagged, go));

    GameObject& inactive = MakeGameObject("Sleeping", false);
    inactive.AwakeFromLoad(kDefaultAwakeFromLoad);
    // Setting a tag moves a linked game object but must not link one that is inactive.
    inactive.SetTag(5);
    EXPECT_FALSE(inactive.IsActiveGONodeLinked());
}

TEST_F(GameObjectTest, ComponentQueriesUseTheStoredClassIDs)
{
    GameObject& go = MakeGameObject("Queried");
    Transform& transform = Add<Transform>(go);
    BoxCollider& box = Add<BoxCollider>(go);
    Rigidbody& body = Add<Rigidbody>(go);
    GameObject& other = MakeGameObject("Other");
    // A component of the same class on another game object: the index lookup must compare the
    // component itself, not its class, and give -1.
    Rigidbody& foreign = Add<Rigidbody>(other);
    EXPECT_EQ(3, go.GetComponentCount());
    EXPECT_EQ(1, go.GetComponentIndex(&box));
    EXPECT_EQ(-1, go.GetComponentIndex(&foreign));
    // The box collider derives from Collider, so the derived query finds it while the exact one
    // must return null.
    EXPECT_EQ(&box, go.QueryComponentImplementation(Collider::GetClassIDStatic()));
    EXPECT_EQ(nullptr, go.QueryComponentExactTypeImplementation(Collider::GetClassIDStatic()));
    EXPECT_EQ(&body, go.QueryComponentExactTypeImplementation(Rigidbody::GetClassIDStatic()));
    EXPECT_EQ(&transform, go.QueryComponentTransform());
    // Transform, box collider and rigidbody all derive from Component, so the whole list is
    // counted.
    EXPECT_EQ(3, go.CountDerivedComponents(Component::GetClassIDStatic()));
    // The conflict is asked for a class that is not on the game object; the answer is the listed
    // component that stands in its way, here the box collider at index 1.
    EXPECT_EQ(&box, go.FindConflictingComponentPtr(Rigidbody2D::GetClassIDStatic()));
    EXPECT_FALSE(go.HasConflictingComponents(HingeJoint::GetClassIDStatic()));
    EXPECT_EQ(&go, box.GetGameObjectPtr());
    EXPECT_EQ(go.GetInstanceID(), box.GetGameObjectInstanceID());
}

TEST_F(GameObjectTest, RemovingKeepsTheOrderAndDetachesBeforeTellingTheOthers)
{
    GameObject& go = MakeGameObject("Remover");
    Add<Transform>(go);
    Add<MessageRecorder>(go);
    BoxCollider& box = Add<BoxCollider>(go);
    Rigidbody& body = Add<Rigidbody>(go);
    Log().clear();
    // The list is transform, recorder, box collider, rigidbody; removing index 2 moves the
    // rigidbody from 3 to 2 and leaves the first two in place.
    go.RemoveComponentAtIndex(2);
    EXPECT_EQ(nullptr, box.GetGameObjectPtr());
    EXPECT_EQ(3, go.GetComponentCount());
    EXPECT_EQ(&body, go.GetComponentPtrAtIndex(2));
    // The recorder writes "detached" in its line, so the removed component had already lost its
    // game object when the others were told.
    EXPECT_EQ(std::vector<std::string>{"Remover OnDidRemoveComponent detached"}, Log());

    // The raw form: no message, and nothing for a component that is not listed.
    Log().clear();
    // The rigidbody is still listed and goes, taking the count from 3 to 2. The box collider was
    // detached above, so the second call must change nothing.
    GameObject::RemoveComponentFromGameObjectInternal(body);
    GameObject::RemoveComponentFromGameObjectInternal(box);
    EXPECT_EQ(2, go.GetComponentCount());
    EXPECT_EQ(nullptr, body.GetGameObjectPtr());
    EXPECT_TRUE(Log().empty());
}

TEST_F(GameObjectTest, AddingThroughTheMemberFormAwakesWithTheActiveState)
{
    GameObject& active = MakeGameObject("On");
    // Set before any component exists, so the rigidbody can only get the flags by being added.
    active.SetHideFlags(2);
    active.AwakeFromLoad(kDefaultAwakeFromLoad);
    Rigidbody& body = Add<Rigidbody>(active);
    EXPECT_EQ(2, body.GetHideFlags());
    GameObject& inactive = MakeGameObject("Off", false);
    Rigidbody& sleeping = Add<Rigidbody>(inactive);
    // The number after the instance ID is the awake mode: 8 when added to an active game object, 0
    // when added to an inactive one.
    EXPECT_EQ((std::vector<std::string>{"awake " + std::to_string(body.GetInstanceID()) + " 8",
                                         "awake " + std::to_string(sleeping.GetInstanceID()) + " 0"}),
              Log());
    // The static form only appends and links.
    Log().clear();
    Rigidbody& quiet = Make<Rigidbody>();
    // The flags stay 0 after this, since linking alone does not copy them; a later SetHideFlags on
    // the game object reaches this component as well.
    GameObject::AddComponentInternal(active, quiet);
    EXPECT_EQ(&active, quiet.GetGameObjectPtr());
    EXPECT_EQ(0, quiet.GetHideFlags());
    EXPECT_TRUE(Log().empty());
    active.SetHideFlags(4);
    EXPECT_EQ(4, quiet.GetHideFlags());
}

TEST_F(GameObjectTest, SwappingReenablesOnlyEnabledBehaviours)
{
    GameObject& go = MakeGameObject("Swapper");
    Add<Transform>(go);
    // The game object must be awake and active before the swap, or the behaviours would have
    // nothing to be removed from and added to again.
    go.AwakeFromLoad(kDefaultAwakeFromLoad);
    TestBehaviour& a = Add<TestBehaviour>(go);
    a.label = "a";
    TestBehaviour& b = Add<TestBehaviour>(go);
    b.label = "b";
    b.SetEnabled(false);
    Log().clear();
    // The transform holds index 0, so 1 and 2 are the two behaviours. The enabled one is taken out
    // and put back around the swap, while the disabled one logs nothing and stays disabled.
    go.SwapComponents(1, 2);
    EXPECT_EQ(&b, go.GetComponentPtrAtIndex(1));
    EXPECT_EQ((std::vector<std::string>{"remove a", "add a"}), Log());
    EXPECT_FALSE(b.GetEnabled());
}

TEST_F(GameObjectTest, MessageMaskFollowsTheListenersAndStaysZeroWhileDestroying)
{
    GameObject& go = MakeGameObject("Masked");
    Transform& transform = Add<Transform>(go);
    EXPECT_EQ(0u, go.GetSupportedMessages());
    // The transform keeps its own flag for whether anyone listens to its changes, so both it and
    // the mask are checked after each change of the list.
    EXPECT_FALSE(transform.GetSendsTransformChanged());
    MessageRecorder& recorder = Add<MessageRecorder>(go);
    EXPECT_EQ(uint32_t(kSupportsTransformChanged), go.GetSupportedMessages());
    EXPECT_TRUE(transform.GetSendsTransformChanged());
    // The listener leaving and coming back: the mask and the transform follow each time.
    go.RemoveComponentAtIndex(go.GetComponentIndex(&recorder));
    EXPECT_FALSE(go.WillHandleMessage(kTransformChanged));
    EXPECT_EQ(0u, go.GetSupportedMessages());
    EXPECT_FALSE(transform.GetSendsTransformChanged());
    go.AddComponentInternal(&recorder);
    EXPECT_TRUE(go.WillHandleMessage(kTransformChanged));
    EXPECT_EQ(uint32_t(kSupportsTransformChanged), go.GetSupportedMessages());
    EXPECT_TRUE(transform.GetSendsTransformChanged());
    // From here the mask reads 0 and is no longer passed on to the components. The transform
    // therefore keeps the value it was last given, even though the recorder is gone.
    go.WillDestroyGameObject();
    EXPECT_TRUE(go.IsDestroying());
    GameObject::RemoveComponentFromGameObjectInternal(recorder);
    go.SetSupportedMessagesDirty();
    EXPECT_EQ(0u, go.GetSupportedMessages());
    EXPECT_TRUE(transform.GetSendsTransformChanged()); // no component was told
}

TEST_F(GameObjectTest, AHandlerThatRemovesALaterComponentIsNotFollowedByIt)
{
    GameObject& go = MakeGameObject("Sender");
    MessageRecorder& first = Add<MessageRecorder>(go);
    Add<MessageRecorder>(go);
    // Static so that the handler below can reach it without a capture.
    static Component* removed;
    removed = &Add<MessageRecorder>(go);
    MessageRecorder::onMessage = [](Component&, int) {
        // The handler runs for each recorder that gets the message. The first run removes the
        // third recorder; the second finds it already detached and does nothing.
        if (removed->GetGameObjectPtr() != nullptr)
            GameObject::RemoveComponentFromGameObjectInternal(*removed);
    };
    Log().clear();
    first.SendMessage(kLayerChanged);
    // Two lines for three recorders: the removed one must not be called, although it was listed
    // when the sending began.
    EXPECT_EQ((std::vector<std::string>{"Sender OnLayersChanged", "Sender OnLayersChanged"}), Log());
}

TEST_F(GameObjectTest, UnhandledMessagesReachNoComponent)
{
    GameObject& go = MakeGameObject("Quiet");
    Add<Rigidbody>(go);
    EXPECT_FALSE(go.WillHandleMessage(kLayerChanged));
    Add<MessageRecorder>(go);
    EXPECT_TRUE(go.WillHandleMessage(kLayerChanged));
    Log().clear();
    MessageData data;
    // An int fits the transform message but not the layer message, so the check depends on the
    // message and not on the data alone.
    data.SetInt(3);
    EXPECT_TRUE(Tolva::CheckMessageDataType(kTransformChanged.messageID, data));
    EXPECT_FALSE(Tolva::CheckMessageDataType(kLayerChanged.messageID, data));
    // The recorder handles other messages but not this one, so sending it must reach neither
    // component.
    go.SendMessageAny(kEnterContact, data);
    EXPECT_TRUE(Log().empty());
}

// Each game object first holds only classes that do not handle the message, so it has already
// worked out that none of its components would; the recorder then enters by one route.
TEST_F(GameObjectTest, AComponentReceivesMessagesHoweverItEntersTheList)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the routes capture nothing; what they need is
        // passed in.
        void (*enter)(GameObject& go, MessageRecorder& recorder, GameObject& stored); // stored: empty, of the same name
    };
    const Case cases[] = {
        {"added with the awake", [](GameObject& go, MessageRecorder& recorder, GameObject&) { go.AddComponentInternal(&recorder); }},
        {"linked only", [](GameObject& go, MessageRecorder& recorder, GameObject&) { GameObject::AddComponentInternal(go, recorder); }},
        {"set in the rigidbody's entry",
         [](GameObject& go, MessageRecorder& recorder, GameObject&) {
             // Fetched before its entry is overwritten, since afterwards the list no longer leads
             // to it and its link could not be cleared.
             Component* body = go.GetComponentPtrAtIndex(0);
             go.SetComponentAtIndexInternal(PPtr<Component>(&recorder), 0);
             // Replacing an entry leaves the components' links alone, so the recorder is linked
             // and the rigidbody unlinked by hand.
             recorder.SetGameObjectInternal(&go);
             body->SetGameObjectInternal(nullptr);
         }},
        {"read from stored bytes",
         [](GameObject& go, MessageRecorder& recorder, GameObject& stored) {
             GameObject::AddComponentInternal(stored, recorder);
             dynamic_array<uint8_t> bytes(kMemTempAlloc);
             WriteObjectToBytes<Object>(stored, bytes, kNoTransferInstructionFlags);
             // The recorder must not stay in two lists once the bytes are read into the other game
             // object.
             stored.GetComponentContainerInternal().clear();
             ReadObjectFromBytes<Object>(go, bytes, kNoTransferInstructionFlags);
             // Until now the recorder still points to the game object the bytes were written from.
             recorder.SetGameObjectInternal(&go);
         }},
    };
    for (const Case& c : cases)
    {
        GameObject& go = MakeGameObject("Listener");
        Add<Rigidbody>(go);
        Log().clear();
        MessageData data;
        // Sent while only the rigidbody is listed, so the game object settles that nobody handles
        // the message. A route that failed to renew this answer would lose the second send.
        go.SendMessageAny(kLayerChanged, data);
        ASSERT_TRUE(Log().empty()) << c.what;

        MessageRecorder& recorder = Make<MessageRecorder>();
        // Reading stored bytes replaces the name too; the same name on both keeps the expected log
        // line equal for every route.
        c.enter(go, recorder, MakeGameObject("Listener"));
        // Entering the list may itself log, for example through an awake, and only the send is to
        // be compared.
        Log().clear();
        go.SendMessageAny(kLayerChanged, data);
        EXPECT_EQ((std::vector<std::string>{"Listener OnLayersChanged"}), Log()) << c.what;
    }
}

// The game object's list emptied by each route, the last one leaving its mask behind: the first
// component added then brings exactly its own class's messages, as a recount of the list gives.
TEST_F(GameObjectTest, TheFirstComponentAddedBringsExactlyItsClassesMessages)
{
    struct Case
    {
        const char* what;
        void (*empty)(GameObject& go);
    };
    const Case cases[] = {
        {"never held one", [](GameObject&) {}},
        {"removed with the message", [](GameObject& go) { go.RemoveComponentAtIndex(0); }},
        {"unlinked only", [](GameObject& go) { GameObject::RemoveComponentFromGameObjectInternal(*go.GetComponentPtrAtIndex(0)); }},
        {"list cleared in place",
         [](GameObject& go) {
             // Kept because clearing the list drops the only way to the recorder, whose link must
             // still be cleared. The mask is left as it was with the recorder listed.
             Component* left = go.GetComponentPtrAtIndex(0);
             go.GetComponentContainerInternal().clear();
             left->SetGameObjectInternal(nullptr);
         }},
    };
    for (const Case& c : cases)
    {
        // With the rigidbody first, messages left over from the departed recorder would show up as
        // wrongly handled; with the recorder first, missing ones would.
        for (bool recorderFirst : {true, false})
        {
            const std::string what = std::string(c.what) + (recorderFirst ? ", recorder first" : ", rigidbody first");
            GameObject& go = MakeGameObject("First");
            // The first case is recognised by its function and gets no recorder, so its list has
            // really never held a component.
            if (c.empty != cases[0].empty)
                Add<MessageRecorder>(go);
            c.empty(go);
            ASSERT_EQ(0, go.GetComponentCount()) << what;
            // The casts give both branches the same type, Component&, which the conditional needs
            // to yield a reference.
            Component& first = recorderFirst ? static_cast<Component&>(Make<MessageRecorder>()) : static_cast<Component&>(Make<Rigidbody>());
            go.AddComponentInternal(&first);
            Log().clear();
            MessageData data;
            go.SendMessageAny(kLayerChanged, data);
            EXPECT_EQ(recorderFirst ? std::vector<std::string>{"First OnLayersChanged"} : std::vector<std::string>{}, Log()) << what;
            EXPECT_EQ(recorderFirst, go.WillHandleMessage(kLayerChanged)) << what;
            // The full recount agrees.
            const uint32_t supported = go.GetSupportedMessages();
            // Marks both the list and the mask as out of date, so the next queries work them out
            // from the components. They must agree with what adding the first component had set
            // directly.
            go.ComponentListChanged();
            go.SetSupportedMessagesDirty();
            EXPECT_EQ(supported, go.GetSupportedMessages()) << what;
            EXPECT_EQ(recorderFirst, go.WillHandleMessage(kLayerChanged)) << what;
            EXPECT_EQ(&first, go.GetComponentPtrAtIndex(0)) << what;
        }
    }
}

TEST_F(GameObjectTest, CopyTransferCopiesPropertiesButNotComponents)
{
    GameObject& source = MakeGameObject("Source");
    source.SetLayer(7);
    source.SetTag(3);
    Add<Rigidbody>(source);
    // Inactive and with default layer and tag, so each copied property differs beforehand.
    GameObject& target = MakeGameObject("Target", false);
    Rigidbody& kept = Add<Rigidbody>(target);
    EXPECT_TRUE(CopySerializedData<Object>(source, target));
    EXPECT_STREQ("Source", target.GetName());
    EXPECT_EQ(7, target.GetLayer());
    EXPECT_EQ(3u, target.GetTag());
    EXPECT_TRUE(target.IsSelfActive());
    // The source also has a rigidbody; a count of 1 and the same pointer show that the target's
    // list was neither extended nor replaced.
    ASSERT_EQ(1, target.GetComponentCount());
    EXPECT_EQ(&kept, target.GetComponentPtrAtIndex(0));
}

TEST_F(GameObjectTest, StoredFormRoundTripsTheComponentReferences)
{
    GameObject& source = MakeGameObject("Stored");
    Transform& transform = Add<Transform>(source);
    Rigidbody& body = Add<Rigidbody>(source);
    TypeTree tree;
    BuildTypeTreeForObject<Object>(source, tree, kNoTransferInstructionFlags, sizeof(GameObject));
    const TypeTreeIterator root = tree.Root();
    EXPECT_STREQ("GameObject", root.Type());
    // The version belongs to the stored form; data marked with a lower one is read differently, as
    // the test of old game objects shows.
    EXPECT_EQ(4, root.GetNode().m_Version);
    std::vector<std::string> fields;
    // Names, types and their order together describe the layout, so a reordered field fails here
    // as well as a missing one.
    for (TypeTreeIterator child = root.Children(); !child.IsNull(); child = child.Next())
        fields.push_back(std::string(child.Name()) + ":" + child.Type());
    EXPECT_EQ((std::vector<std::string>{"m_Component:vector", "m_Layer:unsigned int", "m_Name:string", "m_Tag:UInt16", "m_IsActive:bool"}),
              fields);

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    // The total is 4 + 32 + 4 + 12 + 2 + 1 = 55 bytes. "Stored" takes a 4-byte length and its 6
    // characters padded to 8; the tag and the flag at the end are not padded.
    WriteObjectToBytes<Object>(source, bytes, kNoTransferInstructionFlags);
    // count, two (class ID, file ID, path ID) pairs, layer, name, tag, flag
    EXPECT_EQ(4u + 2 * (4 + 4 + 8) + 4 + (4 + 8) + 2 + 1, bytes.size());
    // Nameless and inactive, so the name and the active flag checked below can only come from the
    // bytes.
    GameObject& copy = MakeGameObject("", false);
    ReadObjectFromBytes<Object>(copy, bytes, kNoTransferInstructionFlags);
    ASSERT_EQ(2, copy.GetComponentCount());
    EXPECT_EQ(&transform, copy.GetComponentPtrAtIndex(0));
    EXPECT_EQ(4, copy.GetComponentClassIDAtIndex(0));
    EXPECT_EQ(&body, copy.GetComponentPtrAtIndex(1));
    EXPECT_STREQ("Stored", copy.GetName());
    EXPECT_TRUE(copy.IsSelfActive());
    // Both lists name the same two components, which still belong to the source. They are unlinked
    // there and the copy's list is emptied, so that neither game object holds them at the end.
    GameObject::RemoveComponentFromGameObjectInternal(transform);
    GameObject::RemoveComponentFromGameObjectInternal(body);
    copy.GetComponentContainerInternal().clear();
}

TEST_F(GameObjectTest, ReadEntriesWhoseStoredClassIsNotTheirComponentsAreDropped)
{
    // The stored list: count, then (class ID, file ID, path ID) per entry; a damaged file gives the
    // Transform the mesh renderer's class ID 23, or the rigidbody the Transform's 4.
    struct Case
    {
        const char* what;
        // The count takes 4 bytes, so the first class ID is at offset 4; an entry is 4 + 4 + 8 =
        // 16 bytes, which puts the second at 20.
        size_t classOffset;
        int32_t storedClass;
        const char* kept;   // the class left in the list
    };
    const Case cases[] = {
        {"the transform stored as a mesh renderer", 4, 23, "Rigidbody"},
        {"the rigidbody stored as a transform", 4 + 16, 4, "Transform"},
    };
    for (const Case& c : cases)
    {
        GameObject& source = MakeGameObject("Crate");
        Transform& transform = Add<Transform>(source);
        Rigidbody& body = Add<Rigidbody>(source);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToBytes<Object>(source, bytes, kNoTransferInstructionFlags);
        // Only the class ID is overwritten; the reference beside it still leads to the real
        // component, so the two disagree.
        std::memcpy(&bytes[c.classOffset], &c.storedClass, 4);
        // The console is counted per case, so lines from making the objects or from the previous
        // case must go first.
        s_Console.clear();

        GameObject& read = MakeGameObject("", false);
        ReadObjectFromBytes<Object>(read, bytes, kNoTransferInstructionFlags);
        // Only the entry that disagrees is dropped; the intact one stays, with a stored class ID
        // that matches its component.
        ASSERT_EQ(1, read.GetComponentCount()) << c.what;
        EXPECT_STREQ(c.kept, read.GetComponentPtrAtIndex(0)->GetClassNameA()) << c.what;
        EXPECT_EQ(read.GetComponentPtrAtIndex(0)->GetClassID(), read.GetComponentClassIDAtIndex(0)) << c.what;
        const std::string dropped = c.storedClass == 23 ? "Transform as class 23" : "Rigidbody as class 4";
        // The reading game object was made without a name, so 'Crate' comes from the bytes. The
        // name is stored after the components, so the entries are judged once it has been read.
        EXPECT_EQ(1u, ConsoleLinesContaining(("The components of game object 'Crate' name its " + dropped + ". Removing it!").c_str()))
            << c.what;
        GameObject::RemoveComponentFromGameObjectInternal(transform);
        GameObject::RemoveComponentFromGameObjectInternal(body);
        read.GetComponentContainerInternal().clear();
    }
}

TEST_F(GameObjectTest, OldPersistentGameObjectsReadAsActive)
{
    // The reader used here works from the type tree of the stored data, which lets the test
    // present bytes under an older version.
    RegisterBuiltinSafeBinaryReadConverters();
    GameObject& stored = MakeGameObject("Old", false);
    TypeTree tree;
    BuildTypeTreeForObject<Object>(stored, tree, kNoTransferInstructionFlags, sizeof(GameObject));
    // Only the version number changes; the bytes keep the current layout, so a difference in the
    // result comes from the version alone.
    tree.GetNode(0).m_Version = 3;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes<Object>(stored, bytes, kNoTransferInstructionFlags);
    for (bool persistent : {true, false})
    {
        GameObject& read = MakeGameObject("", false);
        // Set before the read, because the old-version handling depends on it: the stored flag is
        // false, and only the persistent game object is to come out active.
        PersistentManager::SetPersistent(read, persistent);
        ByteArrayCacheReader source(bytes);
        SafeBinaryRead reader;
        reader.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemDefault).InitRead(source, 0, bytes.size());
        read.VirtualRedirectTransfer(reader);
        EXPECT_EQ(persistent, read.IsSelfActive()) << persistent;
        // The mark is taken back so the game object does not stay persistent after the test.
        PersistentManager::SetPersistent(read, false);
    }
    SafeBinaryRead::CleanupConverterTable();
}

TEST_F(GameObjectTest, DestroyedAndNameCallbacksAreCalledWhenRegistered)
{
    // Static because the callbacks are captureless and can reach only such a variable; it is
    // cleared first in case the test runs more than once in a process.
    static std::vector<std::string> calls;
    calls.clear();
    GameObject::RegisterSetGONameCallback([](GameObject& go) { calls.push_back(std::string("name ") + go.GetName()); });
    GameObject::RegisterDestroyedCallback([](GameObject& go) { calls.push_back(std::string("destroyed ") + go.GetName()); });
    GameObject& go = MakeGameObject("Named");
    go.AwakeFromLoad(kDefaultAwakeFromLoad);
    GameObject::InvokeDestroyedCallback(&go);
    // A null game object must be accepted without calling the callback, which would read its name.
    GameObject::InvokeDestroyedCallback(nullptr);
    // Callbacks are global, so they are removed here, both to test that and to keep later tests
    // from calling into this one.
    GameObject::RegisterSetGONameCallback(nullptr);
    GameObject::RegisterDestroyedCallback(nullptr);
    go.SetName("Quiet");
    GameObject::InvokeDestroyedCallback(&go);
    // Making and waking the game object account for the two name calls. Neither the rename to
    // "Quiet" nor the last destroyed call may appear, as nothing was registered by then.
    EXPECT_EQ((std::vector<std::string>{"name Named", "name Named", "destroyed Named"}), calls);
}
}
}
