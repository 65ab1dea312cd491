#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"

#include "Runtime/BaseClasses/EditorExtension.h"

#include <cstring>

namespace ObjectTests
{
namespace
{
class BaseObjectTest : public ObjectTest
{
};

// Records the fields a Transfer function visits, as the type-tree builder would see them.
class FieldRecorder
{
public:
    struct Field
    {
        std::string name;
        std::string value;
        int flags;
    };
    std::vector<Field> fields;

    void Transfer(ConstantString& data, const char* name, int flags) { fields.push_back({name, data.c_str(), flags}); }
};

void CountEvent(void* userData, void*, int eventCode)
{
    static_cast<std::vector<int>*>(userData)->push_back(eventCode);
}

std::vector<std::string>* gEventOrder = nullptr;
void EventA(void* userData, void*, int) { gEventOrder->push_back("A"); static_cast<void>(userData); }
void EventB(void*, void*, int)          { gEventOrder->push_back("B"); }
void RemovesItself(void*, void* sender, int)
{
    gEventOrder->push_back("self");
    static_cast<Object*>(sender)->RemoveEvent(RemovesItself, nullptr);
}

TEST_F(BaseObjectTest, NewObjectHasNoIdentityFlagsOrStatistics)
{
    Texture2D* texture = static_cast<Texture2D*>(Texture2D::PRODUCE(kMemBaseObject, kObjectCreateDefault));
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(0, texture->GetInstanceID());
    EXPECT_FALSE(texture->IsInstanceIDCreated());
    EXPECT_EQ(0, texture->GetHideFlags());
    EXPECT_FALSE(texture->IsPersistent());
    EXPECT_EQ(0, texture->GetTemporaryFlags());
    EXPECT_EQ(-1, texture->GetMemoryStatisticsIndex());
    EXPECT_EQ(kMemBaseObject.identifier, texture->GetMemoryLabelIdentifier());
    EXPECT_EQ(0, texture->GetClassID()); // until CalculateCachedClassID
    Object::CalculateCachedClassID(texture);
    EXPECT_EQ(28, texture->GetClassID());
    EXPECT_STREQ("Texture2D", texture->GetClassNameA());
    DeleteObjectMemory(texture);
}

TEST_F(BaseObjectTest, HideFlagTestsFollowTheirMasks)
{
    struct Case
    {
        int flags;
        int mask;
        bool all;
        bool any;
    };
    const Case cases[] = {
        {0, 0, true, false},  {5, 0, true, false},   {5, 4, true, true},  {5, 6, false, true},
        {63, 64, false, false}, {63, 64 | 1, false, true}, {1, 2, false, false},
    };
    Texture2D* texture = Produce<Texture2D>();
    for (const Case& c : cases)
    {
        texture->SetHideFlags(c.flags);
        EXPECT_EQ(c.all, texture->TestHideFlag(c.mask)) << c.flags << " " << c.mask;
        EXPECT_EQ(c.any, texture->TestHideFlagAny(c.mask)) << c.flags << " " << c.mask;
    }
    texture->SetHideFlagsObjectOnly(64 + 3);
    EXPECT_EQ(3, texture->GetHideFlags());
    DestroySingleObject(texture);
}

TEST_F(BaseObjectTest, TemporaryFlagKeepsOnlyBitZero)
{
    Texture2D* texture = Produce<Texture2D>();
    texture->SetTemporaryFlags(2);
    EXPECT_EQ(0, texture->GetTemporaryFlags());
    texture->SetTemporaryFlags(3);
    EXPECT_EQ(1, texture->GetTemporaryFlags());
    EXPECT_EQ(0, texture->GetHideFlags()); // neighbouring bits untouched
    DestroySingleObject(texture);
}

TEST_F(BaseObjectTest, PersistenceTellsTheStatisticsBeforeTheBitChanges)
{
    Texture2D* texture = Produce<Texture2D>();
    statistics.calls.clear();
    PersistentManager::SetPersistent(*texture, true);
    EXPECT_TRUE(texture->IsPersistent());
    PersistentManager::SetPersistent(*texture, false);
    ASSERT_EQ(2u, statistics.calls.size());
    EXPECT_EQ("persistence 0->1 bit=0", statistics.calls[0]);
    EXPECT_EQ("persistence 1->0 bit=1", statistics.calls[1]);
    DestroySingleObject(texture);
}

TEST_F(BaseObjectTest, LaterEventsRunFirstAndACallbackMayRemoveItself)
{
    std::vector<std::string> order;
    gEventOrder = &order;
    Texture2D* texture = Produce<Texture2D>();
    texture->AddEvent(EventA, nullptr);
    texture->AddEvent(RemovesItself, nullptr);
    texture->AddEvent(EventB, nullptr);
    texture->InvokeEvent(0);
    EXPECT_EQ((std::vector<std::string>{"B", "self", "A"}), order);
    EXPECT_FALSE(texture->HasEvent(RemovesItself, nullptr));
    EXPECT_TRUE(texture->HasEvent(EventA, nullptr));

    order.clear();
    texture->RemoveEvent(EventB, &order); // other user data: not a match
    texture->RemoveEvent(RemovesItself, nullptr);
    texture->InvokeEvent(1);
    EXPECT_EQ((std::vector<std::string>{"B", "A"}), order);
    DestroySingleObject(texture);
    gEventOrder = nullptr;
}

TEST_F(BaseObjectTest, DuplicateEventsAreRemovedOneAtATime)
{
    std::vector<int> codes;
    Texture2D* texture = Produce<Texture2D>();
    texture->AddEvent(CountEvent, &codes);
    texture->AddEvent(CountEvent, &codes);
    texture->RemoveEvent(CountEvent, &codes);
    EXPECT_TRUE(texture->HasEvent(CountEvent, &codes));
    texture->InvokeEvent(3);
    EXPECT_EQ(std::vector<int>{3}, codes);
    DestroySingleObject(texture);
}

TEST_F(BaseObjectTest, NamesOfNamedObjectsOnly)
{
    EditorExtension* extension = Produce<EditorExtension>();
    extension->SetName("ignored");
    EXPECT_STREQ("", extension->GetName());
    EXPECT_FALSE(extension->IsPrefabParent());

    Texture2D* texture = Produce<Texture2D>();
    EXPECT_STREQ("", texture->GetName());
    texture->SetNameCpp(TolvaStr("Bricks"));
    const char* stored = texture->GetName();
    EXPECT_STREQ("Bricks", stored);
    char copy[] = "Bricks";
    texture->SetName(copy);
    EXPECT_EQ(stored, texture->GetName()); // the same text keeps the same storage
    texture->SetName("AABB");              // a common string is shared, not copied
    ConstantString common("AABB", kMemBaseObject.identifier);
    EXPECT_EQ(common.c_str(), texture->GetName());
    DestroySingleObject(texture);
    DestroySingleObject(extension);
}

TEST_F(BaseObjectTest, NamedObjectStoresItsNameHiddenInEditors)
{
    Texture2D* texture = Produce<Texture2D>();
    texture->SetName("Grass");
    FieldRecorder recorder;
    texture->Transfer(recorder);
    ASSERT_EQ(1u, recorder.fields.size());
    EXPECT_EQ("m_Name", recorder.fields[0].name);
    EXPECT_EQ("Grass", recorder.fields[0].value);
    EXPECT_EQ(1, recorder.fields[0].flags);
    DestroySingleObject(texture);
}

TEST_F(BaseObjectTest, ClassStaticsOfTheBaseClasses)
{
    EXPECT_EQ(0, Object::GetClassIDStatic());
    EXPECT_EQ(18, EditorExtension::GetClassIDStatic());
    EXPECT_EQ(130, NamedObject::GetClassIDStatic());
    EXPECT_STREQ("PPtr<Object>", Object::GetPPtrTypeString());
    EXPECT_STREQ("PPtr<EditorExtension>", EditorExtension::GetPPtrTypeString());
    EXPECT_STREQ("PPtr<NamedObject>", NamedObject::GetPPtrTypeString());
    EXPECT_STREQ("NamedObject", NamedObject::GetTypeString());
    EXPECT_TRUE(Object::IsAbstract());
    EXPECT_FALSE(EditorExtension::IsAbstract());
    EXPECT_TRUE(NamedObject::IsAbstract());
    EXPECT_FALSE(NamedObject::IsSealedClass());
    EXPECT_EQ(nullptr, NamedObject::PRODUCE(kMemBaseObject, kObjectCreateDefault));
    EXPECT_TRUE(NamedObject::MightContainPPtr());
    EXPECT_FALSE(NamedObject::AllowTransferOptimization());
    EXPECT_EQ(nullptr, Object::ClassIDToRTTI(0)->factory);
}

TEST_F(BaseObjectTest, ProducedObjectIsItsOwnAllocationRoot)
{
    Texture2D* texture = Produce<Texture2D>();
    const MemLabelId label = texture->GetMemoryLabel();
    const int64_t size = texture->GetRuntimeMemorySize();
    DestroySingleObject(texture);
    EXPECT_EQ(kMemBaseObject.identifier, label.identifier);
    ASSERT_NE(nullptr, label.rootReference);
    EXPECT_GE(size, static_cast<int64_t>(sizeof(Texture2D)));
}

// Only the object constructed in a produced block takes the block's root: one built right after it
// elsewhere (here inside a frame of the stack, as an object embedded in another would be) has none,
// and the next produced object has its own.
// A texture built where its owner puts it, as a member or on the stack.
class EmbeddedTexture : public Texture2D
{
public:
    EmbeddedTexture() : Texture2D(kMemBaseObject, kObjectCreateDefault) {}
    ~EmbeddedTexture() override {}
};

TEST_F(BaseObjectTest, OnlyTheObjectBuiltInAProducedBlockTakesItsRoot)
{
    Texture2D* first = Produce<Texture2D>();
    const MemLabelId firstLabel = first->GetMemoryLabel();
    {
        EmbeddedTexture embedded;
        EXPECT_EQ(nullptr, embedded.GetMemoryLabel().rootReference);
    }
    Texture2D* second = Produce<Texture2D>();
    const MemLabelId secondLabel = second->GetMemoryLabel();
    {
        EmbeddedTexture embedded;
        EXPECT_EQ(nullptr, embedded.GetMemoryLabel().rootReference);
    }
    DestroySingleObject(first);
    DestroySingleObject(second);
    ASSERT_NE(nullptr, firstLabel.rootReference);
    ASSERT_NE(nullptr, secondLabel.rootReference);
    EXPECT_NE(firstLabel.rootReference, secondLabel.rootReference);
}

TEST_F(BaseObjectTest, WrapperHoldsAStrongHandleUntilDetached)
{
    Texture2D* texture = Produce<Texture2D>();
    MonoObject* wrapper = FakeScripting::Wrapper(1);
    texture->SetCachedScriptingObject(wrapper);
    EXPECT_EQ(wrapper, texture->GetCachedScriptingObject());
    ASSERT_NE(0u, texture->GetGCHandle());
    EXPECT_FALSE(scripting.handles[texture->GetGCHandle()].weak);

    texture->SetCachedScriptingObject(nullptr);
    EXPECT_EQ(nullptr, texture->GetCachedScriptingObject());
    EXPECT_EQ(0u, texture->GetGCHandle());
    EXPECT_TRUE(scripting.handles.empty());
    ASSERT_EQ(1u, scripting.cachedPointers.count(wrapper));
    EXPECT_EQ(nullptr, scripting.cachedPointers[wrapper]);
    DestroySingleObject(texture);
}

TEST_F(BaseObjectTest, WeakHandleRevertsWhileTheWrapperLives)
{
    Texture2D* texture = Produce<Texture2D>();
    MonoObject* wrapper = FakeScripting::Wrapper(2);
    texture->SetCachedScriptingObject(wrapper);
    texture->SetupWeakHandle();
    EXPECT_EQ(nullptr, texture->GetCachedScriptingObject());
    ASSERT_EQ(1u, scripting.handles.size());
    EXPECT_TRUE(scripting.handles.begin()->second.weak);
    EXPECT_EQ(texture->GetGCHandle(), scripting.handles.begin()->first);

    EXPECT_TRUE(texture->RevertWeakHandle());
    EXPECT_EQ(wrapper, texture->GetCachedScriptingObject());
    ASSERT_EQ(1u, scripting.handles.size());
    EXPECT_FALSE(scripting.handles.begin()->second.weak);
    DestroySingleObject(texture);
    EXPECT_TRUE(scripting.handles.empty());
}

TEST_F(BaseObjectTest, WeakHandleOfACollectedWrapperRevertsToNothing)
{
    Texture2D* texture = Produce<Texture2D>();
    EXPECT_FALSE(texture->RevertWeakHandle()); // no handle: nothing changes
    EXPECT_EQ(0u, texture->GetGCHandle());

    texture->SetCachedScriptingObject(FakeScripting::Wrapper(3));
    texture->SetupWeakHandle();
    texture->SetupWeakHandle(); // a second weak set-up replaces the handle without leaking it
    EXPECT_EQ(1u, scripting.handles.size());
    scripting.Collect();
    EXPECT_FALSE(texture->RevertWeakHandle());
    EXPECT_EQ(0u, texture->GetGCHandle());
    EXPECT_EQ(nullptr, texture->GetCachedScriptingObject());
    EXPECT_TRUE(scripting.handles.empty());
    DestroySingleObject(texture);
}

TEST_F(BaseObjectTest, DestroyingAnObjectWithOnlyAWeakHandleFreesIt)
{
    Texture2D* texture = Produce<Texture2D>();
    texture->SetCachedScriptingObject(FakeScripting::Wrapper(4));
    texture->SetupWeakHandle();
    DestroySingleObject(texture);
    EXPECT_TRUE(scripting.handles.empty());
}
}
}
