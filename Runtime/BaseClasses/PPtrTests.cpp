#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"

namespace ObjectTests
{
namespace
{
class PPtrTest : public ObjectTest
{
};

TEST_F(PPtrTest, ResolvesObjectsInMemory)
{
    Texture2D* texture = Produce<Texture2D>();
    PPtr<Texture2D> reference(texture);
    EXPECT_EQ(texture->GetInstanceID(), reference.GetInstanceID());
    EXPECT_EQ(texture, static_cast<Texture2D*>(reference));
    EXPECT_EQ(texture->GetInstanceID(), reference->GetInstanceID());
    PPtr<Object> untyped(reference.GetInstanceID());
    EXPECT_EQ(texture, static_cast<Object*>(untyped));
    PPtr<NamedObject> base(reference.GetInstanceID());
    EXPECT_EQ(texture, static_cast<NamedObject*>(base));
    EXPECT_TRUE(persistent.reads.empty());
    DestroySingleObject(texture);
    EXPECT_EQ(nullptr, static_cast<Texture2D*>(reference)); // a dead reference is null
}

TEST_F(PPtrTest, OnlyPositiveUnknownIDsAskThePersistentManager)
{
    PPtr<Texture2D> none;
    EXPECT_TRUE(none.IsNull());
    EXPECT_EQ(nullptr, static_cast<Texture2D*>(none));
    EXPECT_EQ(nullptr, static_cast<Texture2D*>(PPtr<Texture2D>(-500)));
    EXPECT_TRUE(persistent.reads.empty());

    Texture2D* stored = Produce<Texture2D>(70, kObjectCreateFromLoadingThread);
    persistent.files[70] = stored;
    EXPECT_EQ(stored, static_cast<Texture2D*>(PPtr<Texture2D>(70)));
    EXPECT_EQ(nullptr, static_cast<Texture2D*>(PPtr<Texture2D>(72)));
    EXPECT_EQ((std::vector<int>{70, 72}), persistent.reads);
    DeleteObjectMemory(stored);
}

TEST_F(PPtrTest, ATypedReferenceRefusesObjectsOfAnotherClass)
{
    RenderTexture* render = Produce<RenderTexture>();
    PPtr<Texture2D> wrongType(render->GetInstanceID());
    EXPECT_EQ(nullptr, static_cast<Texture2D*>(wrongType));
    EXPECT_EQ(render, static_cast<Texture*>(PPtr<Texture>(render->GetInstanceID())));
    DestroySingleObject(render);
}

// A reader that stores the IDs it is given and hands out the queued ones.
struct ReferenceTransfer
{
    std::vector<int> seen;
    int replacement = 0;
    void TransferPPtr(int32_t& instanceID)
    {
        seen.push_back(instanceID);
        instanceID = replacement;
    }
};

TEST_F(PPtrTest, TransfersVisitTheInstanceID)
{
    PPtr<Texture2D> reference(88);
    ReferenceTransfer transfer;
    transfer.replacement = 90;
    reference.Transfer(transfer);
    EXPECT_EQ(std::vector<int>{88}, transfer.seen);
    EXPECT_EQ(90, reference.GetInstanceID());
    EXPECT_TRUE(PPtr<Texture2D>::MightContainPPtr());
}

TEST_F(PPtrTest, ComparesByInstanceID)
{
    PPtr<Object> a(4), b(4), c(6);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a != c);
    EXPECT_TRUE(a < c);
    a = static_cast<const Object*>(nullptr);
    EXPECT_EQ(0, a.GetInstanceID());
    EXPECT_STREQ("PPtr<Texture2D>", PPtr<Texture2D>::GetTypeString());
}
}
}
