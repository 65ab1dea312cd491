// A game folder built by the data builder reads back through the persistent manager with the
// values its description gave: the scene file is loaded whole as the player loads it, and each
// object is written back to JSON along its class's type tree, and compared field by field; the
// build settings the builder fills in read back from the global managers' file.

#include "Tools/PlayerDataFolder/Builder/TestFixtures/GameFolderFixture.h"

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Serialize/Persistence/LoadProgress.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileReadObject.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"
#include "Tools/PlayerDataFolder/Builder/TypeTreeValues.h"

#include <cmath>
#include <map>
#include <thread>

namespace
{
using namespace GameBuilder;

// Hand-written: a hierarchy with every kind of engine field the scene classes store (strings,
// integers of several sizes, a boolean, floats, nested records, arrays of pairs and references).
const char* const kRoundTripScene = R"({
    "objects": [
        {"class": "GameObject", "id": 1, "m_Name": "Root", "m_Layer": 8, "m_Tag": 20001, "m_IsActive": true,
         "m_Component": [{"first": 4, "second": {"fileID": 2}}]},
        {"class": "Transform", "id": 2, "m_GameObject": {"fileID": 1},
         "m_LocalPosition": {"x": 1.25, "y": -2, "z": 1e-3},
         "m_LocalRotation": {"x": 0, "y": 0.70710677, "z": 0, "w": 0.70710677},
         "m_LocalScale": {"x": 2, "y": 2, "z": 2},
         "m_Children": [{"fileID": 5}], "m_Father": {"fileID": 0}},
        {"class": "GameObject", "id": 4, "m_Name": "Child \"quoted\" \u00e9", "m_IsActive": false,
         "m_Component": [{"first": 4, "second": {"fileID": 5}}]},
        {"class": "Transform", "id": 5, "m_GameObject": {"fileID": 4}, "m_Father": {"fileID": 2},
         "m_LocalPosition": {"x": 3.5, "y": 0, "z": -7}}
    ]
})";

// The stored local identifier of each described id: the builder stores a scene's objects as 1,
// 2, ... in the order of their ids.
const std::map<int64_t, int64_t> kStoredIdentifiers = {{1, 1}, {2, 2}, {4, 3}, {5, 4}};

// References are written back as the instance IDs the loaded objects refer to.
class InstanceReferences : public ReferenceCodec
{
public:
    explicit InstanceReferences(const std::map<int, int64_t>& described) : m_Described(described) {}
    bool Encode(const JSONValue&, const char*, int32_t&, int64_t&, std::string&) override { return false; }
    JSONValue Decode(int32_t instanceID, int64_t) override
    {
        JSONValue reference;
        reference.kind = JSONValue::kObject;
        JSONValue id;
        id.kind = JSONValue::kNumber;
        id.isInteger = true;
        const auto found = m_Described.find(instanceID);
        id.integer = instanceID == 0 ? 0 : found != m_Described.end() ? found->second : -1;
        id.number = double(id.integer);
        reference.members.emplace_back("fileID", id);
        return reference;
    }

private:
    const std::map<int, int64_t>& m_Described;
};

// Whether actual holds every value expected gives (numbers as the stored float or integer).
::testing::AssertionResult Holds(const JSONValue& expected, const JSONValue& actual, const std::string& path)
{
    if (expected.kind == JSONValue::kObject)
    {
        if (actual.kind != JSONValue::kObject)
            return ::testing::AssertionFailure() << path << " is not an object";
        for (const auto& member : expected.members)
        {
            const JSONValue* found = actual.Find(member.first);
            if (found == nullptr)
                return ::testing::AssertionFailure() << path << "." << member.first << " is missing";
            const ::testing::AssertionResult result = Holds(member.second, *found, path + "." + member.first);
            if (!result)
                return result;
        }
        return ::testing::AssertionSuccess();
    }
    if (expected.kind == JSONValue::kArray)
    {
        if (actual.kind != JSONValue::kArray || actual.elements.size() != expected.elements.size())
            return ::testing::AssertionFailure() << path << " has another length";
        for (size_t i = 0; i < expected.elements.size(); ++i)
        {
            const ::testing::AssertionResult result = Holds(expected.elements[i], actual.elements[i], path + "[" + std::to_string(i) + "]");
            if (!result)
                return result;
        }
        return ::testing::AssertionSuccess();
    }
    if (expected.kind == JSONValue::kBool || expected.kind == JSONValue::kNumber)
    {
        const double want = expected.kind == JSONValue::kBool ? (expected.boolean ? 1.0 : 0.0) : expected.number;
        const double got = actual.kind == JSONValue::kBool ? (actual.boolean ? 1.0 : 0.0) : actual.number;
        if (actual.kind != JSONValue::kBool && actual.kind != JSONValue::kNumber)
            return ::testing::AssertionFailure() << path << " is not a number";
        if (double(float(want)) != got && want != got)
            return ::testing::AssertionFailure() << path << " is " << got << ", not " << want;
        return ::testing::AssertionSuccess();
    }
    if (actual.kind != expected.kind || actual.text != expected.text)
        return ::testing::AssertionFailure() << path << " is \"" << WriteJSON(actual) << "\", not \"" << WriteJSON(expected) << "\"";
    return ::testing::AssertionSuccess();
}

class RoundTripTest : public GameFolderTest
{
protected:
    static void SetUpTestSuite() { InitializeBuilderEngine(); }

    // Builds the scene as the game's one scene, loads it whole and compares every object with
    // its description; storedIdentifiers maps each described id to its stored identifier.
    void ExpectSceneReadsBack(const char* scene, const std::map<int64_t, int64_t>& storedIdentifiers);
};

void RoundTripTest::ExpectSceneReadsBack(const char* scene, const std::map<int64_t, int64_t>& storedIdentifiers)
{
    WriteGameFile("game.json", R"({"scenes": ["Main"]})");
    WriteGameFile("Scenes/Main.json", scene);
    const BuildResult result = RunBuilder();
    ASSERT_EQ(0, result.exitCode) << result.output;

    DescriptionFile description;
    std::string error;
    ASSERT_TRUE(ReadDescriptionFile(GameFolder() + "/Scenes/Main.json", "Scenes/Main.json", description, error)) << error;

    CreateAsyncReadManager();
    {
        PathNamePersistentManager manager(DataFolder().c_str());
        const TolvaStr scenePath = (DataFolder() + "/level0").c_str();
        // As a scene loads: every object read on a loading thread with its references to the
        // others preallocated, then taken from the activation queue and registered.
        std::vector<int64_t> describedIDs, storedIDs;
        for (const auto& entry : storedIdentifiers)
        {
            describedIDs.push_back(entry.first);
            storedIDs.push_back(entry.second);
        }
        std::vector<int> instanceIDs(storedIDs.size(), 0);
        int opened = -1;
        AwakeFromLoadQueue queue(kMemTempAlloc);
        std::thread loader([&] {
            LoadProgress progress;
            manager.Lock();
            opened = manager.LoadFileCompletelyThreaded(scenePath, storedIDs.data(), instanceIDs.data(), int(storedIDs.size()), true, progress);
            manager.TakeActivationEntries(instanceIDs.data(), int(instanceIDs.size()), queue);
            manager.Unlock();
        });
        loader.join();
        ASSERT_EQ(0, opened);
        queue.RegisterInstanceIDs();
        std::map<int, int64_t> described;      // instance ID -> described id
        std::map<int64_t, int> instanceOf;     // described id -> instance ID
        for (size_t i = 0; i < instanceIDs.size(); ++i)
        {
            described[instanceIDs[i]] = describedIDs[i];
            instanceOf[describedIDs[i]] = instanceIDs[i];
        }
        InstanceReferences references(described);

        size_t compared = 0;
        for (const JSONValue& object : description.root.Find("objects")->elements)
        {
            const int64_t id = object.Find("id")->integer;
            Object* loaded = Object::IDToPointer(instanceOf.at(id));
            ASSERT_NE(nullptr, loaded) << "object " << id;
            EXPECT_STREQ(object.Find("class")->text.c_str(), loaded->GetClassNameA());

            TypeTree tree;
            BuildTypeTreeForObject(*loaded, tree, kNoTransferInstructionFlags, size_t(Object::ClassIDToRTTI(loaded->GetClassID())->size));
            dynamic_array<uint8_t> bytes(kMemTempAlloc);
            WriteObjectToBytes(*loaded, bytes, kNoTransferInstructionFlags);
            JSONValue written;
            const uint8_t* cursor = bytes.data();
            ASSERT_TRUE(DecodeValue(tree.Root(), bytes.data(), cursor, bytes.data() + bytes.size(), references, written));
            EXPECT_EQ(bytes.data() + bytes.size(), cursor);

            JSONValue fields = object;
            fields.members.erase(std::remove_if(fields.members.begin(), fields.members.end(),
                                                [](const auto& member) { return member.first == "class" || member.first == "id"; }),
                                 fields.members.end());
            EXPECT_TRUE(Holds(fields, written, "object " + std::to_string(id))) << WriteJSON(written);
            ++compared;
        }
        EXPECT_EQ(storedIdentifiers.size(), compared);
        for (const auto& entry : described)
        {
            if (Object* object = Object::IDToPointer(entry.first))
                DestroySingleObject(object);
        }
    }
    DestroyAsyncReadManager();
}

TEST_F(RoundTripTest, EveryObjectOfTheSceneReadsBackWithItsDescribedValues)
{
    ExpectSceneReadsBack(kRoundTripScene, kStoredIdentifiers);
}

// Hand-written: a procedural material with inputs of each kind of value (numbers, components,
// options, changed outputs) and its raw output with baked pixels. Reading an input marks it for a
// full push (flags 16 + 8); an empty prototype name is stored as the material's name.
const char* const kProceduralScene = R"({
    "objects": [
        {"class": "ProceduralMaterial", "id": 1, "m_Name": "Rock", "m_Textures": [{"fileID": 2}], "m_Flags": 4096,
         "m_LoadingBehavior": 5, "m_Width": 10, "m_Height": 11, "m_GenerateMipmaps": false, "m_PrototypeName": "Rock",
         "m_AnimationUpdateRate": 30, "m_Hash": {"bytes[0]": 1, "bytes[15]": 255},
         "m_Inputs": [
            {"name": "Size", "label": "Brick size", "group": "Shape", "visibleIf": "input.Wet", "type": 1, "internalType": 1,
             "internalIndex": 3, "internalIdentifier": 4000000000, "value": {"scalar[0]": 0.5, "scalar[1]": -2},
             "componentLabels": ["X", "Y"], "minimum": -4, "maximum": 4, "step": 0.5, "flags": 24, "alteredTexturesUID": [7, 9]},
            {"name": "Pattern", "type": 7, "internalType": 4, "value": {"scalar[0]": 2}, "flags": 8,
             "enumValues": [{"value": 0, "text": "Stripes"}, {"value": 2, "text": "Dots"}]}
         ]},
        {"class": "ProceduralTexture", "id": 2, "m_Name": "Rock_Diffuse", "m_SubstanceMaterial": {"fileID": 1},
         "m_SubstanceTextureUID": 4294967297, "Type": 1, "AlphaSource": 6, "m_AlphaSourceUID": 25769803776,
         "AlphaSourceIsGrayscale": false, "m_AlphaSourceIsInverted": true, "m_Mipmaps": 1, "Format": 1,
         "m_TextureSettings": {"m_FilterMode": 2, "m_Aniso": 3, "m_MipBias": 0.5, "m_WrapMode": 1},
         "m_BakedData": [255, 0, 0, 255, 0, 255, 0, 128],
         "m_BakedParameters": {"width": 2, "height": 1, "mipLevels": 1, "textureFormat": 4}, "m_LightmapFormat": 0, "m_ColorSpace": 1}
    ]
})";

TEST_F(RoundTripTest, AProceduralMaterialAndItsOutputReadBackWithTheirDescribedValues)
{
    ExpectSceneReadsBack(kProceduralScene, {{1, 1}, {2, 2}});
}

// The build settings the builder writes itself: the scenes in the order game.json lists them, and
// the null renderer, the one device this player has.
TEST_F(RoundTripTest, TheBuildSettingsListTheScenesInOrderAndTheNullRenderer)
{
    WriteGameFile("game.json", R"({"scenes": ["Title", "Level", "Credits"]})");
    for (const char* name : {"Title", "Level", "Credits"})
        WriteGameFile(std::string("Scenes/") + name + ".json", R"({"objects": []})");
    const BuildResult result = RunBuilder();
    ASSERT_EQ(0, result.exitCode) << result.output;

    SerializedFile* file = new SerializedFile();
    ASSERT_EQ(SerializedFile::kOpened, file->OpenForReading((DataFolder() + "/globalgamemanagers").c_str(), 4096, 0, 0, -1));
    const int classID = Object::StringToClassID("BuildSettings");
    int64_t stored = 0;
    for (const SerializedObjectEntry& entry : file->GetObjects())
    {
        if (entry.classID == classID)
            stored = entry.localIdentifierInFile;
    }
    ASSERT_NE(0, stored);
    Object* object = Object::Produce(classID, 0, kMemBaseObject, kObjectCreateDefault);
    ASSERT_NE(nullptr, object);
    object->Reset();
    const TypeTree* storedTree = nullptr;
    bool usedSafeRead = true;
    file->ReadObject(stored, 0, false, &storedTree, &usedSafeRead, *object);
    const BuildSettings& settings = static_cast<const BuildSettings&>(*object);
    EXPECT_FALSE(usedSafeRead);
    ASSERT_EQ(3u, settings.scenes.size());
    EXPECT_STREQ("Assets/Scenes/Title.tolva", settings.scenes[0].c_str());
    EXPECT_STREQ("Assets/Scenes/Level.tolva", settings.scenes[1].c_str());
    EXPECT_STREQ("Assets/Scenes/Credits.tolva", settings.scenes[2].c_str());
    ASSERT_EQ(1u, settings.m_GraphicsAPIs.size());
    EXPECT_EQ(4, settings.m_GraphicsAPIs[0]);    // the null device's renderer kind
    DestroySingleObject(object);
    file->Release();
}
}

