// The terrain data asset in its transfer kinds: the streamed bytes of every record worked out by
// hand (defaults, alignment after an odd sample count), the byte-swapped read, the type-tree
// guided reader on older layouts (no colour space, detail prototypes of version 1), reference
// remapping, damaged heightmaps, and the sorted users.

#include "Runtime/Terrain/TerrainData.h"

#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"
#include "Runtime/Serialize/TestFixtures/TypeTreeReadHelpers.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// A little-endian image built field by field.
struct Image
{
    std::vector<uint8_t> bytes;
    Image& U8(uint8_t value)    { bytes.push_back(value); return *this; }
    Image& I16(int16_t value)   { U8(uint8_t(uint16_t(value))); return U8(uint8_t(uint16_t(value) >> 8)); }
    Image& I32(int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(uint32_t(value) >> (8 * i)));
        return *this;
    }
    Image& F32(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return I32(int32_t(bits));
    }
    Image& Floats(const dynamic_array<float>& values)
    {
        I32(int32_t(values.size()));
        for (float value : values)
            F32(value);
        return *this;
    }
    // The defaults of the splat and detail records, with no trees.
    Image& DefaultDatabases()
    {
        I32(0).I32(0).I32(512).I32(512).I32(-1).U8(1).U8(1).U8(0).U8(0);
        I32(0).I32(0).I32(0).I32(8).I32(0);
        F32(0.7f).F32(0.6f).F32(0.5f).F32(0.0f).F32(0.5f).F32(0.5f).F32(0.5f);
        return I32(0).I32(0).I32(0);
    }
};

dynamic_array<uint8_t> ToArray(const std::vector<uint8_t>& bytes)
{
    dynamic_array<uint8_t> array;
    for (uint8_t b : bytes)
        array.push_back(b);
    return array;
}

std::vector<uint8_t> ToVector(const dynamic_array<uint8_t>& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The splat database as stored before the colour space and the material flags.
struct OldSplatDatabase
{
    std::vector<SplatPrototype> m_Splats;
    std::vector<PPtr<Texture2D>> m_AlphaTextures;
    int m_AlphamapResolution = 256;
    int m_BaseMapResolution = 128;

    static const char* GetTypeString() { return "SplatDatabase"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Splats, "m_Splats");
        transfer.Transfer(m_AlphaTextures, "m_AlphaTextures");
        transfer.Transfer(m_AlphamapResolution, "m_AlphamapResolution");
        transfer.Transfer(m_BaseMapResolution, "m_BaseMapResolution");
    }
};

// A detail prototype of version 1: no "usePrototypeMesh".
struct OldDetailPrototype
{
    PPtr<Tolva::GameObject> prototype;
    PPtr<Texture2D> prototypeTexture;
    float minWidth = 3.0f;

    static const char* GetTypeString() { return "DetailPrototype"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(prototype, "prototype");
        transfer.Transfer(prototypeTexture, "prototypeTexture");
        transfer.Transfer(minWidth, "minWidth");
    }
};

class TerrainDataTest : public ObjectTests::ObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        if (Object::ClassIDToRTTI(TerrainData::GetClassIDStatic()) == nullptr)
        {
            TerrainData::RegisterClassA();
            Object::InitializeAllClasses();
        }
    }
    void SetUp() override
    {
        ObjectTest::SetUp();
        data = Produce<TerrainData>();
        other = Produce<TerrainData>();
    }
    void TearDown() override
    {
        for (Object* object : made)
            DestroySingleObject(object);
        DestroySingleObject(other);
        DestroySingleObject(data);
        ObjectTest::TearDown();
    }
    Tolva::GameObject& NewGameObject(int instanceID = 0)
    {
        Tolva::GameObject* object = Produce<Tolva::GameObject>(instanceID);
        made.push_back(object);
        return *object;
    }
    static std::vector<uint8_t> Written(TerrainData& object)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToBytes(object, bytes, kNoTransferInstructionFlags);
        return ToVector(bytes);
    }
    // Every record with values that tell the fields apart.
    void Fill(TerrainData& into)
    {
        into.SetName("Hills");
        SplatPrototype splat;
        splat.texture.SetInstanceID(41);
        splat.normalMap.SetInstanceID(42);
        splat.tileSize = Vector2f(3, 4);
        splat.smoothness = 0.25f;
        into.GetSplatDatabase().GetSplatPrototypes().push_back(splat);
        into.GetSplatDatabase().GetAlphaTextures().push_back(PPtr<Texture2D>(43));
        DetailPatch patch;
        patch.bounds = AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
        patch.layerIndices = {7};
        patch.numberOfObjects = {1, 2, 3, 4, 5};
        into.GetDetailDatabase().GetPatches().push_back(patch);
        DetailPrototype detail;
        detail.prototype.SetInstanceID(44);
        detail.prototypeTexture.SetInstanceID(45);
        detail.renderMode = 1;
        into.GetDetailDatabase().GetDetailPrototypes().push_back(detail);
        into.GetDetailDatabase().GetPreloadTextureAtlasData().push_back(PPtr<Texture2D>(48));
        TreePrototype tree;
        tree.prefab.SetInstanceID(46);
        tree.bendFactor = 0.5f;
        into.GetTreeDatabase().GetTreePrototypes().push_back(tree);
        TreeInstance instance;
        instance.position = Vector3f(0.25f, 0.5f, 0.75f);
        instance.color = ColorRGBA32(1, 2, 3, 4);
        instance.index = 0;
        into.GetTreeDatabase().GetTreeInstances().push_back(instance);
        into.GetHeightmap().SetResolution(33);
        into.GetHeightmap().SetSize(Vector3f(64.0f, 20.0f, 32.0f));
        const float values[2] = {0.5f, 0.25f};
        into.GetHeightmap().SetHeights(3, 4, 1, 2, values, 2, false);
    }

    TerrainData* data = nullptr;
    TerrainData* other = nullptr;
    std::vector<Object*> made;
};

// 33 × 33 = 1089 samples take 2178 bytes, which two bytes of padding bring to a multiple of 4.
TEST_F(TerrainDataTest, TheStreamedFormIsEveryRecordInOrder)
{
    Heightmap& heightmap = data->GetHeightmap();
    heightmap.SetResolution(33);
    heightmap.SetSize(Vector3f(64.0f, 20.0f, 32.0f));
    const float value = 0.5f;
    heightmap.SetHeights(2, 1, 1, 1, &value, 1, false);
    Image expected;
    expected.I32(0).DefaultDatabases();
    expected.I32(1089);
    for (int i = 0; i < 1089; ++i)
        expected.I16(i == 2 * 33 + 1 ? 16383 : 0);
    expected.U8(0).U8(0);
    expected.Floats(heightmap.GetPrecomputedErrors()).Floats(heightmap.GetMinMaxPatchHeights());
    expected.I32(33).I32(33).F32(1.0f).I32(1).F32(2.0f).F32(20.0f).F32(1.0f);
    EXPECT_EQ(expected.bytes, Written(*data));
    ASSERT_EQ(5u, heightmap.GetPrecomputedErrors().size());
    EXPECT_FLOAT_EQ(0.5f, heightmap.GetMinMaxPatchHeights()[1]);
}

TEST_F(TerrainDataTest, TreesAndDetailsAreStoredInsideTheDetailRecord)
{
    TreeInstance instance;
    instance.position = Vector3f(0.25f, 0.5f, 0.75f);
    instance.widthScale = 2.0f;
    instance.heightScale = 3.0f;
    instance.rotation = 0.5f;
    instance.color = ColorRGBA32(1, 2, 3, 4);
    instance.lightmapColor = ColorRGBA32(5, 6, 7, 8);
    instance.index = 9;
    data->GetTreeDatabase().GetTreeInstances().push_back(instance);
    TreePrototype tree;
    tree.prefab.SetInstanceID(0);
    tree.bendFactor = 0.75f;
    data->GetTreeDatabase().GetTreePrototypes().push_back(tree);
    DetailPatch patch;
    patch.bounds = AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    patch.layerIndices = {7};
    patch.numberOfObjects = {1, 2, 3, 4, 5};
    data->GetDetailDatabase().GetPatches().push_back(patch);
    data->GetDetailDatabase().GetDetailPrototypes().push_back(DetailPrototype());
    Image expected;
    expected.I32(0);
    expected.I32(0).I32(0).I32(512).I32(512).I32(-1).U8(1).U8(1).U8(0).U8(0);
    // one patch: bounds, 1 layer index and 3 bytes of padding, 5 counts and 3 bytes of padding
    expected.I32(1).F32(1).F32(2).F32(3).F32(4).F32(5).F32(6).I32(1).U8(7).U8(0).U8(0).U8(0);
    expected.I32(5).U8(1).U8(2).U8(3).U8(4).U8(5).U8(0).U8(0).U8(0);
    // one detail prototype of the defaults
    expected.I32(1).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0);
    expected.F32(1).F32(2).F32(1).F32(2).F32(10).F32(1);
    expected.F32(67.0f / 255.0f).F32(249.0f / 255.0f).F32(42.0f / 255.0f).F32(1.0f);
    expected.F32(205.0f / 255.0f).F32(188.0f / 255.0f).F32(26.0f / 255.0f).F32(1.0f);
    expected.F32(1).I32(2).I32(0);
    expected.I32(0).I32(8).I32(0).F32(0.7f).F32(0.6f).F32(0.5f).F32(0.0f).F32(0.5f).F32(0.5f).F32(0.5f);
    // the trees: instances, then prototypes; the colours are their bytes in order
    expected.I32(1).F32(0.25f).F32(0.5f).F32(0.75f).F32(2).F32(3).F32(0.5f).U8(1).U8(2).U8(3).U8(4).U8(5).U8(6).U8(7).U8(8).I32(9);
    expected.I32(1).I32(0).I32(0).I32(0).F32(0.75f);
    expected.I32(0);
    // the empty heightmap
    expected.I32(0).I32(0).I32(0).I32(0).I32(0).F32(1.0f).I32(0).F32(1).F32(1).F32(1);
    EXPECT_EQ(expected.bytes, Written(*data));
}

TEST_F(TerrainDataTest, EveryFieldRoundTripsThroughTheStreamedForms)
{
    Fill(*data);
    const std::vector<uint8_t> bytes = Written(*data);
    ReadObjectFromBytes(*other, ToArray(bytes), kNoTransferInstructionFlags);
    EXPECT_EQ(bytes, Written(*other));
    EXPECT_STREQ("Hills", other->GetName());
    EXPECT_EQ(16383, other->GetHeightmap().GetSample(3, 4));
    EXPECT_EQ(8192, other->GetHeightmap().GetSample(3, 5));
    EXPECT_FLOAT_EQ(20.0f * 16383.0f / 32766.0f, other->GetHeightmap().GetHeight(3, 4)) << "the height factor follows the scale";
    EXPECT_EQ(46, other->GetTreeDatabase().GetTreePrototypes()[0].prefab.GetInstanceID());
    EXPECT_EQ(ColorRGBA32(1, 2, 3, 4), other->GetTreeDatabase().GetTreeInstances()[0].color);
    EXPECT_TRUE(other->GetHeightmap().CheckConsistency());

    // The other byte order: every value wider than a byte swapped. (A colour's bytes keep their
    // order in files of either byte order, which a swapping writer does not make; the colour here
    // reads the same either way.)
    data->GetTreeDatabase().GetTreeInstances()[0].color = ColorRGBA32(9, 8, 8, 9);
    const std::vector<uint8_t> native = Written(*data);
    TerrainData* swapped = Produce<TerrainData>();
    made.push_back(swapped);
    const dynamic_array<uint8_t> foreign = WriteStreamed<1>(*data);
    ReadStreamed<1>(foreign, *swapped);
    EXPECT_EQ(native, Written(*swapped));
    EXPECT_FALSE(ToVector(foreign) == native);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(TerrainDataTest, TheTypeTreeNamesTheStoredFieldsAndTheirTypes)
{
    TypeTree tree;
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
    data->VirtualRedirectTransfer(proxy);
    EXPECT_STREQ("TerrainData", tree.Root().Type());
    std::vector<std::string> fields;
    for (TypeTreeIterator it = tree.Root().Children(); !it.IsNull(); it = it.Next())
        fields.push_back(std::string(it.Name()) + ":" + it.Type());
    EXPECT_EQ((std::vector<std::string>{"m_Name:string", "m_SplatDatabase:SplatDatabase", "m_DetailDatabase:DetailDatabase",
                                        "m_Heightmap:Heightmap"}),
              fields);
    std::vector<std::string> heightmap, detail;
    for (TypeTreeIterator it = tree.Root().Children(); !it.IsNull(); it = it.Next())
    {
        std::vector<std::string>* into = std::string(it.Name()) == "m_Heightmap" ? &heightmap
                                        : std::string(it.Name()) == "m_DetailDatabase" ? &detail : nullptr;
        if (into == nullptr)
            continue;
        for (TypeTreeIterator field = it.Children(); !field.IsNull(); field = field.Next())
            into->push_back(std::string(field.Name()) + ":" + field.Type());
        EXPECT_EQ(std::string(it.Name()) == "m_DetailDatabase" ? 2 : 1, int(it.GetNode().m_Version)) << it.Name();
    }
    EXPECT_EQ((std::vector<std::string>{"m_Heights:vector", "m_PrecomputedError:vector", "m_MinMaxPatchHeights:vector", "m_Width:int",
                                        "m_Height:int", "m_Thickness:float", "m_Levels:int", "m_Scale:Vector3f"}),
              heightmap);
    EXPECT_EQ((std::vector<std::string>{"m_Patches:vector", "m_DetailPrototypes:vector", "m_PatchCount:int", "m_PatchSamples:int",
                                        "m_RandomRotations:vector", "WavingGrassTint:ColorRGBA", "m_WavingGrassStrength:float",
                                        "m_WavingGrassAmount:float", "m_WavingGrassSpeed:float", "m_TreeInstances:vector",
                                        "m_TreePrototypes:vector", "m_PreloadTextureAtlasData:vector"}),
              detail);
}

TEST_F(TerrainDataTest, TheSafeReaderReadsWhatTheStreamedWriterWrote)
{
    Fill(*data);
    ReadThroughStoredTypeTree(*data, *other);
    EXPECT_EQ(Written(*data), Written(*other));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(TerrainDataTest, OlderSplatDataKeepsNoColourSpace)
{
    OldSplatDatabase old;
    SplatDatabase read(nullptr);
    ReadThroughStoredTypeTree(old, read);
    EXPECT_EQ(256, read.GetAlphamapResolution());
    EXPECT_EQ(128, read.GetBaseMapResolution());
    EXPECT_EQ(-1, read.GetColorSpace());
    EXPECT_TRUE(read.GetMaterialRequiresMetallic());
    EXPECT_TRUE(read.GetMaterialRequiresSmoothness());
}

// Version 1 had no "usePrototypeMesh": a prototype that resolves makes it 1, an empty or dangling
// one 0; the fields the old record lacks keep their defaults.
TEST_F(TerrainDataTest, DetailPrototypesOfVersionOneUseAMeshWhenTheyHaveOne)
{
    Tolva::GameObject& grass = NewGameObject();
    struct Case { int prototype, usePrototypeMesh; };
    const Case cases[] = {{grass.GetInstanceID(), 1}, {0, 0}, {987654, 0}};
    for (const Case& c : cases)
    {
        OldDetailPrototype old;
        old.prototype.SetInstanceID(c.prototype);
        DetailPrototype read;
        read.usePrototypeMesh = 7;
        ReadThroughStoredTypeTree(old, read);
        EXPECT_EQ(c.usePrototypeMesh, read.usePrototypeMesh) << c.prototype;
        EXPECT_EQ(3.0f, read.minWidth);
        EXPECT_EQ(2.0f, read.maxWidth);
        EXPECT_EQ(2, read.renderMode);
    }
    // version 2 reads the stored value as it is
    DetailPrototype current;
    current.prototype.SetInstanceID(grass.GetInstanceID());
    current.usePrototypeMesh = 0;
    DetailPrototype read;
    ReadThroughStoredTypeTree(current, read);
    EXPECT_EQ(0, read.usePrototypeMesh);
}

class RecordingIDs : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t oldInstanceID, TransferMetaFlags) override
    {
        seen.push_back(oldInstanceID);
        return oldInstanceID + 1000;
    }
    std::vector<int32_t> seen;
};

TEST_F(TerrainDataTest, RemappingVisitsTexturesThenDetailAndTreeReferences)
{
    Fill(*data);
    RecordingIDs ids;
    RemapPPtrTransfer remap(kNoTransferInstructionFlags, true);
    remap.SetGenerateIDFunctor(&ids);
    data->VirtualRedirectTransfer(remap);
    EXPECT_EQ((std::vector<int32_t>{41, 42, 43, 44, 45, 46, 48}), ids.seen);
    EXPECT_EQ(1046, data->GetTreeDatabase().GetTreePrototypes()[0].prefab.GetInstanceID());
    EXPECT_EQ(1043, data->GetSplatDatabase().GetAlphaTextures()[0].GetInstanceID());
}

// Damaged heightmaps: sample counts that miss the size, sizes no patch tree has, patch arrays of
// the wrong length, widths beyond the largest grid; each is logged and left empty. A grid of
// heights alone (no patch arrays) is whole.
TEST_F(TerrainDataTest, ADamagedHeightmapIsLoggedAndLeftEmpty)
{
    struct Case
    {
        int samples, errors, minMax, width, height, levels;
    };
    const Case cases[] = {{3, 0, 0, 2, 2, 0},      {289, 1, 2, 17, 16, 0},  {289, 1, 2, 17, 17, 1},
                          {289, 2, 2, 17, 17, 0},  {0, 0, 0, 100000, 0, 0}, {0, 0, 0, -4, 0, 0},
                          {289, 1, 2, 17, 17, -1}, {1089, 5, 10, 33, 33, 40}, {4, 0, 0, 2, 2, 40}};
    for (const Case& c : cases)
    {
        Image image;
        image.I32(0).DefaultDatabases();
        image.I32(c.samples);
        for (int i = 0; i < c.samples; ++i)
            image.I16(int16_t(i));
        if (c.samples % 2 != 0)
            image.U8(0).U8(0);
        image.I32(c.errors);
        for (int i = 0; i < c.errors; ++i)
            image.F32(0.0f);
        image.I32(c.minMax);
        for (int i = 0; i < c.minMax; ++i)
            image.F32(0.0f);
        image.I32(c.width).I32(c.height).F32(1.0f).I32(c.levels).F32(1).F32(1).F32(1);
        TerrainData* read = Produce<TerrainData>();
        made.push_back(read);
        ReadObjectFromBytes(*read, ToArray(image.bytes), kNoTransferInstructionFlags);
        const size_t before = ConsoleLinesContaining("is damaged");
        read->CheckConsistency();
        EXPECT_EQ(before + 1, ConsoleLinesContaining("is damaged")) << c.width << " x " << c.height;
        const Heightmap& heightmap = read->GetHeightmap();
        EXPECT_EQ(0, heightmap.GetWidth());
        EXPECT_EQ(0, heightmap.GetLevels());
        EXPECT_EQ(0.0f, heightmap.GetInterpolatedHeight(0.5f, 0.5f));
        EXPECT_EQ(0.0f, heightmap.GetPrecomputedError(0, 0, 0));
        read->CheckConsistency();
        EXPECT_EQ(before + 1, ConsoleLinesContaining("is damaged")) << "an empty heightmap is whole";
    }
    // a whole 17 × 17 grid of no levels passes, and so does a grid of heights alone
    ReadObjectFromBytes(*other, ToArray(Image().I32(0).DefaultDatabases().I32(4).I16(1).I16(2).I16(3).I16(4).I32(0).I32(0)
                                           .I32(2).I32(2).F32(1.0f).I32(0).F32(1).F32(1).F32(1).bytes),
                        kNoTransferInstructionFlags);
    EXPECT_TRUE(other->GetHeightmap().CheckConsistency());
    EXPECT_FALSE(other->GetHeightmap().HasPatches());
    EXPECT_EQ(3, other->GetHeightmap().GetSample(1, 0));
    Image whole;
    whole.I32(0).DefaultDatabases().I32(289);
    for (int i = 0; i < 289; ++i)
        whole.I16(5);
    whole.U8(0).U8(0).I32(1).F32(0.0f).I32(2).F32(0.0f).F32(0.0f).I32(17).I32(17).F32(1.0f).I32(0).F32(1).F32(1).F32(1);
    ReadObjectFromBytes(*other, ToArray(whole.bytes), kNoTransferInstructionFlags);
    EXPECT_TRUE(other->GetHeightmap().CheckConsistency());
    EXPECT_TRUE(other->GetHeightmap().HasPatches());
    EXPECT_EQ(5, other->GetHeightmap().GetSample(16, 16));
}

TEST_F(TerrainDataTest, UsersStaySortedWithoutDuplicates)
{
    Tolva::GameObject& ten = NewGameObject(1000010);
    Tolva::GameObject& twenty = NewGameObject(1000020);
    Tolva::GameObject& thirty = NewGameObject(1000030);
    for (Tolva::GameObject* user : {&thirty, &ten, &twenty, &ten})
        data->AddUser(user);
    EXPECT_EQ((std::vector<int>{1000010, 1000020, 1000030}), std::vector<int>(data->GetUsers().begin(), data->GetUsers().end()));
    data->RemoveUser(&twenty);
    data->RemoveUser(&twenty);
    EXPECT_EQ((std::vector<int>{1000010, 1000030}), std::vector<int>(data->GetUsers().begin(), data->GetUsers().end()));
    EXPECT_FALSE(data->HasUser(&twenty));
    EXPECT_TRUE(data->HasUser(&thirty));
    data->AddUser(nullptr);
    EXPECT_EQ(0, data->GetUsers()[0]) << "null is kept as 0";
}
}
