// Game objects read from a file: the component links resolve while the game object is read,
// whichever thread reads it, and a component that cannot be had leaves no entry behind.

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/Persistence/TestFixtures/PersistenceTestSupport.h"
#include "Tools/PlayerDataFolder/Writer/StoredObjects.h"

#include <thread>

namespace
{
using namespace PersistenceTests;
using Tolva::Component;
using Tolva::GameObject;

const char kRecursionError[] = "Recursive Serialization is not supported.";

enum class Loader
{
    kOnDemandOnThisThread,      // a dereference, as code running on the main thread makes it
    kWholeFileOnALoadingThread, // a scene's bulk read, integrated afterwards here
};

class PersistentGameObjects : public PersistenceTest
{
protected:
    void SetUp() override
    {
        PersistenceTest::SetUp();
        if (!GameObject::HasMessageHandler())
        {
            GameObject::InitializeMessageIdentifiers();
            GameObject::InitializeMessageHandlers();
        }
    }
    void TearDown() override
    {
        for (int classID : {GameObject::GetClassIDStatic(), Transform::GetClassIDStatic(), Component::GetClassIDStatic()})
        {
            dynamic_array<Object*> objects(kMemTempAlloc);
            Object::FindObjectsOfType(classID, objects);
            for (Object* object : objects)
            {
                if (object->GetClassID() == classID)
                    DestroySingleObject(object);
            }
        }
        PersistenceTest::TearDown();
    }

    // "holder": 1 the game object, 2 its transform, 3 a plain component (3 onwards with
    // plainComponents of them), then the entries of extraComponents (class ID, local identifier
    // of an object of that class stored in the file).
    void WriteHolder(const std::string& name, const std::vector<std::pair<int16_t, int64_t>>& extraComponents,
                     int plainComponents = 1)
    {
        using namespace PlayerDataFolder;
        const float rotation[4] = {0, 0, 0, 1};
        const float position[3] = {0, 0, 0};
        const float scale[3] = {1, 1, 1};
        SerializedFileWriter::File file;
        file.storeTypeTrees = false;
        auto add = [&file](int64_t localIdentifier, int16_t classID, const std::vector<uint8_t>& data) {
            SerializedFileWriter::Object object;
            object.localIdentifierInFile = localIdentifier;
            object.typeID = classID;
            object.classID = classID;
            object.data = data;
            file.objects.push_back(object);
            for (const SerializedFileWriter::Type& type : file.types)
                if (type.typeID == classID)
                    return;
            SerializedFileWriter::Type type;
            type.typeID = classID;
            file.types.push_back(type);
        };
        std::vector<std::pair<int32_t, Reference>> components = {{kTransformClassID, {0, 2}}};
        for (int i = 0; i < plainComponents; ++i)
            components.push_back({Component::GetClassIDStatic(), {0, 3 + i}});
        for (const auto& extra : extraComponents)
            components.push_back({extra.first, {0, extra.second}});
        add(1, kGameObjectClassID, GameObjectData("Holder", components, 0, 0, true).Bytes());
        add(2, kTransformClassID, TransformData({0, 1}, rotation, position, scale, {}, {}).Bytes());
        for (int i = 0; i < plainComponents; ++i)
            add(3 + i, int16_t(Component::GetClassIDStatic()), ObjectData().Ref({0, 1}).Bytes());
        for (const auto& extra : extraComponents)
            add(extra.second, extra.first, AssetData({extra.second, 0}));
        WriteBytes(name, SerializedFileWriter::Write(file));
    }

    // The holder game object, loaded as the loader does it, starting from the object stored at
    // startIdentifier.
    GameObject* Load(const std::string& name, Loader loader, int64_t startIdentifier = 1)
    {
        if (loader == Loader::kWholeFileOnALoadingThread)
        {
            std::thread reader([this, &name] {
                LoadProgress progress;
                EXPECT_EQ(0, m_Manager->LoadFileCompletelyThreaded(name.c_str(), nullptr, nullptr, -1, false, progress));
            });
            reader.join();
            m_Manager->IntegrateAllActivationEntries();
        }
        else
        {
            EXPECT_NE(nullptr, ReadObjectFromPersistentManager(IDOf(name, startIdentifier)));
        }
        return dynamic_cast<GameObject*>(Object::IDToPointer(IDOf(name, 1)));
    }

    // The game object holds exactly its transform and its plain component, both pointing back.
    static void ExpectTransformAndComponent(GameObject& holder)
    {
        ASSERT_EQ(2, holder.GetComponentCount());
        Component* transform = holder.GetComponentPtrAtIndex(0);
        Component* component = holder.GetComponentPtrAtIndex(1);
        ASSERT_NE(nullptr, transform);
        ASSERT_NE(nullptr, component);
        EXPECT_EQ(Transform::GetClassIDStatic(), transform->GetClassID());
        EXPECT_EQ(Component::GetClassIDStatic(), component->GetClassID());
        EXPECT_EQ(&holder, transform->GetGameObjectPtr());
        EXPECT_EQ(&holder, component->GetGameObjectPtr());
        EXPECT_EQ(transform, holder.QueryComponentTransform());
    }
};

TEST_F(PersistentGameObjects, ComponentLinksResolveWhicheverThreadReads)
{
    struct Case
    {
        const char* name;
        Loader loader;
        int64_t start;
    };
    const Case kCases[] = {
        {"the game object on demand", Loader::kOnDemandOnThisThread, 1},
        {"its transform on demand", Loader::kOnDemandOnThisThread, 2},
        {"its component on demand", Loader::kOnDemandOnThisThread, 3},
        {"the whole file on a loading thread", Loader::kWholeFileOnALoadingThread, 1},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const std::string file = std::string("holder ") + c.name;
        WriteHolder(file, {});
        GameObject* holder = Load(file, c.loader, c.start);
        ASSERT_NE(nullptr, holder);
        ExpectTransformAndComponent(*holder);
        EXPECT_EQ(0u, ErrorsContaining(kRecursionError));
        EXPECT_EQ(0u, m_Manager->GetActivationQueueSize());
    }
}

TEST_F(PersistentGameObjects, AComponentThatCannotBeHadLeavesNoEntry)
{
    struct Case
    {
        const char* name;
        int16_t classID;
        Loader loader;
        const char* error;
    };
    const Case kCases[] = {
        {"abstract class on demand", kAbstractAssetClassID, Loader::kOnDemandOnThisThread, "Failed to load component (AbstractAsset)! Removing it!"},
        {"abstract class in a bulk read", kAbstractAssetClassID, Loader::kWholeFileOnALoadingThread,
         "Failed to load component (AbstractAsset)! Removing it!"},
        {"unknown class on demand", kUnknownClassID, Loader::kOnDemandOnThisThread, "Failed to load component ()! Removing it!"},
        {"unknown class in a bulk read", kUnknownClassID, Loader::kWholeFileOnALoadingThread, "Failed to load component ()! Removing it!"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        s_Console.clear();
        const std::string file = std::string("holder ") + c.name;
        WriteHolder(file, {{c.classID, 4}});
        GameObject* holder = Load(file, c.loader);
        ASSERT_NE(nullptr, holder);
        ExpectTransformAndComponent(*holder);
        EXPECT_EQ(1u, ErrorsContaining(c.error));
        EXPECT_EQ(0u, ErrorsContaining(kRecursionError));
    }
}

TEST_F(PersistentGameObjects, ScenesReadOnALoadingThreadAndDestroyedHereLeaveTheQueueSound)
{
    // Each game object names enough components that the activation queue grows while it is read,
    // on the loading thread, with the game object's allocation root current. The objects are
    // destroyed here before the next file is read, and the queue is rebuilt and emptied again.
    const int kComponents = 40;
    for (int round = 0; round < 24; ++round)
    {
        SCOPED_TRACE(round);
        const std::string file = "destroyed holder " + std::to_string(round);
        WriteHolder(file, {}, kComponents);
        GameObject* holder = Load(file, Loader::kWholeFileOnALoadingThread);
        ASSERT_NE(nullptr, holder);
        ASSERT_EQ(1 + kComponents, holder->GetComponentCount());
        EXPECT_EQ(0u, m_Manager->GetActivationQueueSize());
        for (int i = holder->GetComponentCount() - 1; i >= 0; --i)
            DestroySingleObject(holder->GetComponentPtrAtIndex(i));
        DestroySingleObject(holder);
        EXPECT_EQ(nullptr, Object::IDToPointer(IDOf(file, 1)));
    }
}

// Integration hands each object to the awake group of its class: the game object and its
// components to group 7, a plain asset to group 2, each group in the order read.
TEST_F(PersistentGameObjects, MovedEntriesLandInTheGroupsOfTheirClasses)
{
    WriteHolder("grouped holder", {});
    WriteAssets("grouped assets", {{1, 10}, {2, 20}});
    LoadProgress progress;
    ASSERT_EQ(0, m_Manager->LoadFileCompletelyThreaded("grouped holder", nullptr, nullptr, -1, false, progress));
    ASSERT_EQ(0, m_Manager->LoadFileCompletelyThreaded("grouped assets", nullptr, nullptr, -1, false, progress));
    AwakeFromLoadQueue queue(kMemTempAlloc);
    m_Manager->MoveActivationQueueToAwakeQueue(queue);
    EXPECT_EQ(0u, m_Manager->GetActivationQueueSize());
    const std::vector<std::pair<int, int>> expectedGroup7 = {
        {IDOf("grouped holder", 1), GameObject::GetClassIDStatic()},
        {IDOf("grouped holder", 2), Transform::GetClassIDStatic()},
        {IDOf("grouped holder", 3), Component::GetClassIDStatic()},
    };
    const std::vector<std::pair<int, int>> expectedGroup2 = {
        {IDOf("grouped assets", 1), kAssetClassID},
        {IDOf("grouped assets", 2), kAssetClassID},
    };
    for (int group = 0; group < AwakeFromLoadQueue::kGroupCount; ++group)
    {
        std::vector<std::pair<int, int>> held;
        for (const AwakeFromLoadQueue::Item& item : queue.GetGroup(group))
        {
            EXPECT_EQ(item.instanceID, item.object->GetInstanceID());
            held.push_back({item.instanceID, item.classID});
        }
        const std::vector<std::pair<int, int>> none;
        EXPECT_EQ(group == 7 ? expectedGroup7 : group == 2 ? expectedGroup2 : none, held) << "group " << group;
    }
    queue.RegisterInstanceIDs();
    queue.AwakeFromLoadAfterPersistentLoad();
    EXPECT_NE(nullptr, Asset(IDOf("grouped assets", 2)));
}
}
