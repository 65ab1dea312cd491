// The navigation data asset in every transfer kind: its stored bytes worked out by hand, the
// byte-order conversion of its tile blocks, the type-tree guided reader and reference remapping.

#include "Runtime/AI/NavMeshData.h"

#include "Runtime/AI/Internal/NavMesh.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"
#include "Runtime/Serialize/TestFixtures/TypeTreeReadHelpers.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tools/NavMeshBake/NavMeshBake.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// A little-endian image built field by field.
struct Image
{
    std::vector<uint8_t> bytes;
    Image& U8(uint8_t value)    { bytes.push_back(value); return *this; }
    Image& I32(int32_t value)
    {
        // Lowest byte first, whatever the machine: 0x0102 becomes 02 01 00 00. The shift is done
        // on the unsigned value, so negative numbers give their two's complement bytes.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(uint32_t(value) >> (8 * i)));
        return *this;
    }
    Image& F32(float value)
    {
        uint32_t bits;
        // Copies the bit pattern instead of converting the number: 1.0f is 0x3F800000 and is
        // stored as 00 00 80 3F.
        std::memcpy(&bits, &value, 4);
        return I32(int32_t(bits));
    }
};

template<class Bytes>
std::vector<uint8_t> ToVector(const Bytes& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

dynamic_array<uint8_t> ToArray(const std::vector<uint8_t>& bytes)
{
    dynamic_array<uint8_t> array;
    for (uint8_t b : bytes)
        array.push_back(b);
    return array;
}

class NavMeshDataTest : public ObjectTests::ObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        // The class may already be registered by another suite in the same process, and
        // registration must not run a second time.
        if (Object::ClassIDToRTTI(NavMeshData::GetClassIDStatic()) == nullptr)
        {
            NavMeshData::RegisterClassA();
            Object::InitializeAllClasses();
        }
    }
    void SetUp() override
    {
        ObjectTest::SetUp();
        data = Produce<NavMeshData>();
        // The second asset is the target of the reads, so nothing of the first can show up in it
        // except through the bytes.
        other = Produce<NavMeshData>();
    }
    void TearDown() override
    {
        DestroySingleObject(other);
        DestroySingleObject(data);
        ObjectTest::TearDown();
    }
    // Appends one tile holding exactly these bytes. They needn't form a valid tile, which the
    // padding and failure tests rely on.
    static void AddTile(NavMeshData& into, const std::vector<uint8_t>& blob)
    {
        NavMeshTileData tile;
        for (uint8_t b : blob)
            tile.m_MeshData.push_back(b);
        into.GetNavMeshTiles().push_back(std::move(tile));
    }
    // Every kind of record once, with values that tell the fields apart.
    void Fill(NavMeshData& into)
    {
        into.SetName("Level");
        // A properly baked tile, so that the block can also be loaded into a mesh after it has
        // been read back.
        AddTile(into, BakeNavMeshTile(MakeGridTile(0, 0, 10.0f, 2)));
        into.SetNavMeshParams(NavMeshParams{10.0f, 2.0f, 0.5f, 0.4f, 0.1f});
        HeightmapData heightmap;
        heightmap.position = Vector3f(1, 2, 3);
        // Only the number matters: no object with this ID is created, and the remapping test looks
        // for 77 again.
        heightmap.terrainData.SetInstanceID(77);
        into.GetHeightmaps().push_back(heightmap);
        HeightMeshData mesh;
        mesh.m_Vertices.push_back(Vector3f(0, 1, 0));
        mesh.m_Vertices.push_back(Vector3f(1, 1, 0));
        mesh.m_Vertices.push_back(Vector3f(0, 1, 1));
        for (int32_t index : {0, 2, 1})
            mesh.m_Indices.push_back(index);
        // Bounds are given as centre and extent. The three vertices span 0 to 1 in x and z at
        // height 1, hence centre (0.5, 1, 0.5) and extent (0.5, 0, 0.5), the same box as the
        // node's min and max below.
        mesh.m_Bounds = AABB(Vector3f(0.5f, 1, 0.5f), Vector3f(0.5f, 0, 0.5f));
        HeightMeshBVNode node;
        node.min = Vector3f(0, 1, 0);
        node.max = Vector3f(1, 1, 1);
        // i = 0 with n = 1 marks a leaf holding triangle 0, the mesh's only one.
        node.i = 0;
        node.n = 1;
        mesh.m_Nodes.push_back(node);
        into.GetHeightMeshes().push_back(mesh);
        AutoOffMeshLinkData link;
        link.m_Start = Vector3f(1, 0, 1);
        link.m_End = Vector3f(1, -2, 4);
        link.m_Radius = 0.25f;
        link.m_LinkType = 1;
        link.m_Area = 2;
        link.m_LinkDirection = 1;
        into.GetOffMeshLinks().push_back(link);
    }
    std::vector<uint8_t> Written(NavMeshData& object)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToBytes(object, bytes, kNoTransferInstructionFlags);
        return ToVector(bytes);
    }
    // The stored form as a file of the other byte order holds it: counts and values swapped, the
    // tile blocks written in that order by the baker.
    std::vector<uint8_t> WrittenSwapped(NavMeshData& object)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        ByteArrayCacheWriter sink(bytes);
        // The parameter 1 selects the byte-swapping writer. It swaps counts, integers and floats,
        // but a tile block is an array of single bytes and passes through unchanged, so a foreign
        // block has to be baked as one.
        StreamedBinaryWrite<1> writer;
        writer.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
        object.Transfer(writer);
        // The writer goes through a cache, so the bytes are taken only after writing is completed.
        writer.GetCachedWriter().CompleteWriting();
        return ToVector(bytes);
    }
    void ReadSwapped(const std::vector<uint8_t>& bytes, NavMeshData& into)
    {
        // The reader draws from this array through the source, so both are declared before it and
        // outlive it.
        const dynamic_array<uint8_t> array = ToArray(bytes);
        ByteArrayCacheReader source(array);
        // The swapping reader reports that it converts byte order, and that is what makes each
        // tile's Transfer call SwapTileBlobOnRead.
        StreamedBinaryRead<1> reader;
        reader.SetMemoryLabel(into.GetMemoryLabel());
        reader.GetCachedReader().InitRead(source, 0, array.size());
        into.VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
    }

    NavMeshData* data = nullptr;
    NavMeshData* other = nullptr;
};

// The image up to the tiles: the empty name is its count 0.
Image EmptyAssetImage()
{
    Image image;
    image.I32(0);                       // m_Name
    return image;
}

TEST_F(NavMeshDataTest, ABlobIsItsCountItsBytesAndPaddingToFour)
{
    // The padding fills the block up to the next multiple of 4: 5 bytes take 3 to reach 8, while 8
    // and 0 take none.
    struct Case { size_t size; size_t padding; } cases[] = {{5, 3}, {8, 0}, {0, 0}, {1, 3}, {7, 1}};
    for (const Case& c : cases)
    {
        NavMeshData* asset = Produce<NavMeshData>();
        std::vector<uint8_t> blob;
        // Values from 0xA0 upwards can't be mistaken for the zero padding that follows them.
        for (size_t i = 0; i < c.size; ++i)
            blob.push_back(uint8_t(0xA0 + i));
        AddTile(*asset, blob);
        Image expected = EmptyAssetImage();
        // The first count is the number of tiles, the second the number of bytes in the only one.
        // The second doesn't include the padding.
        expected.I32(1).I32(int32_t(c.size));
        for (uint8_t b : blob)
            expected.U8(b);
        for (size_t i = 0; i < c.padding; ++i)
            expected.U8(0);
        // After the tiles come the five parameters and the empty counts of heightmaps, height
        // meshes and links.
        expected.F32(0).F32(0).F32(0).F32(0).F32(0).I32(0).I32(0).I32(0);
        EXPECT_EQ(expected.bytes, Written(*asset)) << c.size;
        DestroySingleObject(asset);
    }
}

TEST_F(NavMeshDataTest, AnEmptyAssetIsFiveEmptyArraysAroundTheParameters)
{
    // Powers of two are exact as floats, and five different values would expose two swapped
    // parameters.
    data->SetNavMeshParams(NavMeshParams{16.0f, 2.0f, 0.5f, 0.25f, 0.125f});
    Image expected = EmptyAssetImage();
    // The tile count stands before the parameters and the other three counts after them; with the
    // name's count that makes the five empty arrays.
    expected.I32(0).F32(16.0f).F32(2.0f).F32(0.5f).F32(0.25f).F32(0.125f).I32(0).I32(0).I32(0);
    const std::vector<uint8_t> bytes = Written(*data);
    EXPECT_EQ(expected.bytes, bytes);
    ReadObjectFromBytes(*other, ToArray(bytes), kNoTransferInstructionFlags);
    EXPECT_EQ(0.125f, other->GetNavMeshParams().cellSize);
    EXPECT_TRUE(other->GetNavMeshTiles().empty());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(NavMeshDataTest, RecordsAreStoredFieldByFieldInTheirOrder)
{
    HeightmapData heightmap;
    heightmap.position = Vector3f(1, 2, 3);
    data->GetHeightmaps().push_back(heightmap);
    AutoOffMeshLinkData link;
    link.m_Start = Vector3f(4, 5, 6);
    link.m_End = Vector3f(7, 8, 9);
    link.m_Radius = 0.5f;
    // Two different bytes show the order within the field: the expected image has 02 before 01.
    link.m_LinkType = 0x0102;
    link.m_Area = 3;
    link.m_LinkDirection = 1;
    data->GetOffMeshLinks().push_back(link);
    Image expected = EmptyAssetImage();
    // No tiles, then five parameters still at the zeros the constructor gives them.
    expected.I32(0).F32(0).F32(0).F32(0).F32(0).F32(0);
    // The heightmap: position, then the reference as file index and local identifier (64 bits).
    expected.I32(1).F32(1).F32(2).F32(3).I32(0).I32(0).I32(0);
    // No height meshes: their count sits between the heightmaps and the links.
    expected.I32(0);
    // A link takes 32 bytes: seven floats, two bytes of type, then area and direction. The small
    // fields follow each other without padding.
    expected.I32(1).F32(4).F32(5).F32(6).F32(7).F32(8).F32(9).F32(0.5f).U8(0x02).U8(0x01).U8(3).U8(1);
    EXPECT_EQ(expected.bytes, Written(*data));
}

TEST_F(NavMeshDataTest, EveryFieldRoundTripsThroughTheStreamedForm)
{
    Fill(*data);
    const std::vector<uint8_t> bytes = Written(*data);
    ReadObjectFromBytes(*other, ToArray(bytes), kNoTransferInstructionFlags);
    // Writing the copy again and comparing the bytes covers all the stored fields at once; the
    // checks further down pin single values to those set in Fill.
    EXPECT_EQ(bytes, Written(*other));
    ASSERT_EQ(1u, other->GetNavMeshTiles().size());
    NavMeshTileBlob& blob = other->GetNavMeshTiles()[0].m_MeshData;
    // Baking the same description again must give the same bytes, so the expected block needn't be
    // kept.
    EXPECT_EQ(BakeNavMeshTile(MakeGridTile(0, 0, 10.0f, 2)), ToVector(blob));
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(blob.data()) % 16) << "the tile store reads the block in place";
    NavMesh mesh;
    ASSERT_EQ(kNavMeshSuccess, mesh.Init(other->GetNavMeshParams()));
    NavMeshTileRef ref = 0;
    // The mesh is given the asset's own bytes, not a copy of its own making here. The asset is
    // destroyed in TearDown, after this local mesh is gone.
    EXPECT_EQ(kNavMeshSuccess, mesh.AddTile(blob.data(), int(blob.size()), 0, 1, &ref));
    EXPECT_EQ(0.4f, other->GetNavMeshParams().walkableClimb);
    EXPECT_EQ(77, other->GetHeightmaps()[0].terrainData.GetInstanceID());
    EXPECT_EQ(2, other->GetHeightMeshes()[0].m_Indices[1]);
    EXPECT_EQ(1, other->GetHeightMeshes()[0].m_Nodes[0].n);
    EXPECT_EQ(2, other->GetOffMeshLinks()[0].m_Area);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(NavMeshDataTest, ACountPastTheBytesLeftReadsNothingOfIt)
{
    Image image = EmptyAssetImage();
    // One tile claims 0x7FFFFFF0 bytes, but just two follow.
    image.I32(1).I32(0x7FFFFFF0).U8(1).U8(2);
    ReadObjectFromBytes(*other, ToArray(image.bytes), kNoTransferInstructionFlags);
    // Either outcome is accepted, no tile or a tile without bytes; what matters is that the
    // claimed size is never believed.
    EXPECT_TRUE(other->GetNavMeshTiles().empty() || other->GetNavMeshTiles()[0].m_MeshData.empty());
}

TEST_F(NavMeshDataTest, TheByteSwappedReadConvertsForeignBlocksToNative)
{
    NavMeshBakeTile foreign = MakeGridTile(1, 2, 10.0f, 3, {4});
    // With the tree built as well, the comparison below also covers the conversion of the tree's
    // nodes.
    foreign.buildTree = true;
    foreign.foreignByteOrder = true;
    AddTile(*data, BakeNavMeshTile(foreign));
    data->SetNavMeshParams(NavMeshParams{10.0f, 2.0f, 0.5f, 0.4f, 0.1f});
    ReadSwapped(WrittenSwapped(*data), *other);
    // The same tile baked in native order is the expected result; all other settings stay as they
    // were.
    foreign.foreignByteOrder = false;
    ASSERT_EQ(1u, other->GetNavMeshTiles().size());
    EXPECT_EQ(BakeNavMeshTile(foreign), ToVector(other->GetNavMeshTiles()[0].m_MeshData));
    EXPECT_EQ(0.4f, other->GetNavMeshParams().walkableClimb);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(NavMeshDataTest, TheNativeReadLeavesAForeignBlockAsItIs)
{
    NavMeshBakeTile foreign = MakeGridTile(0, 0, 10.0f, 2);
    foreign.foreignByteOrder = true;
    const std::vector<uint8_t> blob = BakeNavMeshTile(foreign);
    AddTile(*data, blob);
    // The plain reader doesn't convert byte order, so the swap is never called and the block comes
    // back byte for byte.
    ReadObjectFromBytes(*other, ToArray(Written(*data)), kNoTransferInstructionFlags);
    EXPECT_EQ(blob, ToVector(other->GetNavMeshTiles()[0].m_MeshData));
}

// A block whose header is already native is turned into the other order by the header swap; the
// data swap then refuses the foreign header, and the half-converted block is emptied.
TEST_F(NavMeshDataTest, ABlockThatCannotBeConvertedIsLoggedAndEmptied)
{
    AddTile(*data, BakeNavMeshTile(MakeGridTile(0, 0, 10.0f, 2)));
    // Bytes that are all 0x11 read the same in either order, so they can't pass for a header and
    // the first swap already refuses them.
    AddTile(*data, std::vector<uint8_t>(80, 0x11));
    // An empty block is left alone before any conversion, so it adds no message.
    AddTile(*data, std::vector<uint8_t>());
    NavMeshBakeTile foreign = MakeGridTile(1, 0, 10.0f, 2);
    foreign.foreignByteOrder = true;
    AddTile(*data, BakeNavMeshTile(foreign));
    ReadSwapped(WrittenSwapped(*data), *other);
    ASSERT_EQ(4u, other->GetNavMeshTiles().size());
    EXPECT_TRUE(other->GetNavMeshTiles()[0].m_MeshData.empty());
    EXPECT_TRUE(other->GetNavMeshTiles()[1].m_MeshData.empty());
    EXPECT_TRUE(other->GetNavMeshTiles()[2].m_MeshData.empty());
    foreign.foreignByteOrder = false;
    EXPECT_EQ(BakeNavMeshTile(foreign), ToVector(other->GetNavMeshTiles()[3].m_MeshData)) << "the read goes on with the next block";
    // In tile order: the native block fails at the data step, the 0x11 block at the header step.
    EXPECT_EQ((std::vector<std::string>{"!dtNavMeshDataSwapEndian (&data[0], data.size ())", "!dtNavMeshHeaderSwapEndian (&data[0])"}),
              Errors());
}

TEST_F(NavMeshDataTest, TheTypeTreeNamesEveryStoredField)
{
    TypeTree tree;
    // This transfer records names and types in the tree instead of storing values, so an empty
    // asset is enough.
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
    data->VirtualRedirectTransfer(proxy);
    std::vector<std::string> fields;
    // Goes through the direct children only; the fields inside the tiles, heightmaps and links are
    // not listed.
    for (TypeTreeIterator it = tree.Root().Children(); !it.IsNull(); it = it.Next())
        fields.push_back(std::string(it.Name()) + ":" + it.Type());
    EXPECT_EQ((std::vector<std::string>{"m_Name:string", "m_NavMeshTiles:vector", "m_NavMeshParams:NavMeshParams",
                                        "m_Heightmaps:vector", "m_HeightMeshes:vector", "m_OffMeshLinks:vector"}),
              fields);
}

TEST_F(NavMeshDataTest, TheSafeReaderReadsWhatTheStreamedWriterWrote)
{
    Fill(*data);
    // Writes the first asset together with its type tree and reads it into the second by matching
    // fields, so agreement of the bytes afterwards means no field was lost.
    ReadThroughStoredTypeTree(*data, *other);
    EXPECT_EQ(Written(*data), Written(*other));
    EXPECT_TRUE(Errors().empty());
}

class RecordingIDs : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t oldInstanceID, TransferMetaFlags) override
    {
        seen.push_back(oldInstanceID);
        // The offset makes a replaced reference easy to tell from an untouched one: 78 comes back
        // as 1078.
        return oldInstanceID + 1000;
    }
    std::vector<int32_t> seen;
};

TEST_F(NavMeshDataTest, RemappingVisitsTheTerrainReferencesOnly)
{
    Fill(*data);
    HeightmapData second;
    second.terrainData.SetInstanceID(78);
    // Fill has already added the heightmap with 77, so this one is at index 1.
    data->GetHeightmaps().push_back(second);
    RecordingIDs ids;
    RemapPPtrTransfer remap(kNoTransferInstructionFlags, true);
    remap.SetGenerateIDFunctor(&ids);
    data->VirtualRedirectTransfer(remap);
    // Indices, link types and areas are integers too, yet none of them may be offered for
    // remapping.
    EXPECT_EQ((std::vector<int32_t>{77, 78}), ids.seen);
    EXPECT_EQ(1078, data->GetHeightmaps()[1].terrainData.GetInstanceID());
}

TEST(NavMeshParamsTest, ParametersMatchWithinATolerance)
{
    // Differences are taken from 0, where the float of each bound is the difference itself.
    struct Case { float delta; bool equal; } cases[] = {{0.0f, true}, {0.00001f, true}, {0.0000101f, false}, {-0.00001f, true}, {-0.0000101f, false}};
    for (const Case& c : cases)
    {
        // Pointers to members let one loop try each compared field by itself; the cell size is
        // deliberately absent.
        float NavMeshParams::*const compared[] = {&NavMeshParams::tileSize, &NavMeshParams::walkableHeight,
                                                  &NavMeshParams::walkableRadius, &NavMeshParams::walkableClimb};
        for (int field = 0; field < 4; ++field)
        {
            NavMeshParams a{0, 0, 0, 0, 0};
            NavMeshParams b = a;
            // Only this field differs between the two, so an unequal result can come from no
            // other.
            b.*compared[field] = c.delta;
            EXPECT_EQ(c.equal, ParamsApproximatelyEqual(a, b)) << c.delta << " in field " << field;
            // The arguments are tried in both orders, since the comparison must not depend on
            // which set comes first.
            EXPECT_EQ(c.equal, ParamsApproximatelyEqual(b, a)) << c.delta << " in field " << field;
        }
    }
    // The first four values are equal, and 5 against 50 for the cell size changes nothing.
    EXPECT_TRUE(ParamsApproximatelyEqual(NavMeshParams{1, 2, 3, 4, 5}, NavMeshParams{1, 2, 3, 4, 50})) << "the cell size is not compared";
}
}
