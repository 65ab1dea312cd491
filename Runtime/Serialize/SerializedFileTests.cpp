/*
 * Builds serialized files in memory with SerializedFileWriter, opens them through SerializedFile,
 * and compares the tables, the result codes and the reads made on the source with what was
 * written. Most tests start from SampleFile: the format tests read it back unchanged, the corrupt
 * cases patch its finished bytes at positions taken from the writer's Layout, and the malformed
 * cases change the model before it is written. OpenedFile holds the file under test and its open
 * result, and releases the file when the test's scope ends. The later tests watch how the data is
 * fetched, using counting or manual sources and real files in a temporary directory. Tests on real
 * files must create the async read manager before opening and destroy it after the file is
 * released.
 */
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TestFixtures/CountingSource.h"
#include "Runtime/Serialize/TestFixtures/ManualFileReads.h"
#include "Runtime/VirtualFileSystem/TestFixtures/TempDirectory.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>

namespace
{
namespace W = SerializedFileWriter;

// A memory source that owns its bytes, for handing to a SerializedFile.
struct BytesHolder
{
    dynamic_array<uint8_t> bytes;
};
// The order of the bases matters: BytesHolder comes first, so the array is constructed before
// ByteArrayCacheReader receives it and is destroyed after that reader. As an ordinary member it
// would be constructed after the base that uses it.
class OwnedBytesReader : private BytesHolder, public ByteArrayCacheReader
{
public:
    // The base is given the array while it is still empty, and the bytes are pushed in the body
    // afterwards. The reader therefore has to see the array itself at read time, not its contents
    // at construction.
    explicit OwnedBytesReader(const std::vector<uint8_t>& data) : BytesHolder(), ByteArrayCacheReader(BytesHolder::bytes)
    {
        for (uint8_t b : data)
            BytesHolder::bytes.push_back(b);
    }
};

// An opened file released at the end of the test.
struct OpenedFile
{
    // Each instance owns one file and gives it up once, in the destructor. A copy would release
    // the same pointer a second time, so helpers take an OpenedFile by reference.
    SerializedFile* file = new SerializedFile();
    // The starting value 0 equals kOpened, so this says nothing until the result of OpenForReading
    // has been stored in it.
    int result = 0;
    ~OpenedFile() { file->Release(); }
    SerializedFile* operator->() { return file; }
};

// With length left at -1 the caller sets no limit of its own. A readOffset other than 0 says where
// the file begins inside a larger source.
void Open(OpenedFile& opened, const std::vector<uint8_t>& bytes, uint32_t options = 0, uint32_t readOffset = 0, int64_t length = -1)
{
    opened.result = opened.file->OpenForReading(std::unique_ptr<CacheReaderBase>(new OwnedBytesReader(bytes)), options, readOffset, length);
}

// Three nodes stored in depth-first order: a root of 8 bytes at level 0 and two 4-byte children at
// level 1. The level alone expresses the parent relation, which is why the malformed cases can
// break the tree just by changing it. Only the last node has a meta flag, so the read-back test
// can tell a stored flag from a default.
std::vector<W::TreeNode> SimpleTree(const char* type)
{
    std::vector<W::TreeNode> tree(3);
    tree[0].type = type; tree[0].name = "Base"; tree[0].byteSize = 8; tree[0].level = 0;
    tree[1].type = "int"; tree[1].name = "m_A"; tree[1].byteSize = 4; tree[1].level = 1; tree[1].index = 1;
    tree[2].type = "float"; tree[2].name = "m_B"; tree[2].byteSize = 4; tree[2].level = 1; tree[2].index = 2; tree[2].metaFlag = 0x4000;
    return tree;
}

// The data is a pattern stepping by 3 from the seed and wrapping at 256: seed 50 gives 50, 53, 56
// and so on. Different seeds make a read from the wrong object or a shifted position show up as a
// mismatch.
W::Object MakeObject(int64_t id, int32_t typeID, int16_t classID, size_t size, uint8_t seed)
{
    W::Object object;
    object.localIdentifierInFile = id;
    object.typeID = typeID;
    object.classID = classID;
    for (size_t i = 0; i < size; ++i)
        object.data.push_back(uint8_t(seed + i * 3));
    return object;
}

// A file with a native type, a script type (format 13 and later), three objects, script
// references and two externals.
W::File SampleFile(uint32_t version, bool bigEndian)
{
    W::File file;
    file.version = version;
    file.bigEndian = bigEndian;
    file.buildTarget = 19;
    file.userInformation = "made by the tests";
    W::Type native;
    native.typeID = 23;
    native.typeHash[0] = 0x01020304; native.typeHash[3] = 0xA0B0C0D0;
    native.tree = SimpleTree("MeshRenderer");
    file.types.push_back(native);
    // Below format 13 the file has only the native type, and the third object then uses type 23 in
    // place of -1, so that its type is still found in the table.
    if (version >= 13)
    {
        W::Type script;
        script.typeID = -1;
        script.scriptHash[1] = 0x11223344;
        script.typeHash[2] = 0x55667788;
        script.tree = SimpleTree("MonoBehaviour");
        file.types.push_back(script);
    }
    // Identifiers that need 64 bits only where the format stores 64 bits.
    const int64_t big = version >= 14 ? (int64_t(5) << 40) : 70000;
    // A negative identifier checks that the sign survives reading. The data sizes 8, 13 and 5
    // differ, so entries that got mixed up would also show in the size comparison.
    file.objects.push_back(MakeObject(-3, 23, 23, 8, 1));
    file.objects.push_back(MakeObject(2, 23, 23, 13, 50));
    // From format 13 on, the type ID (-1) and the class ID (23) of this object differ, so a reader
    // that mixes up the two fields is noticed.
    file.objects.push_back(MakeObject(big, version >= 13 ? -1 : 23, 23, 5, 99));
    file.objects[1].flag = 1;
    if (version >= 11)
    {
        file.objects[2].scriptTypeIndex = 1;
        // The first number of a reference selects the file: 0 is this file itself, and n is
        // external n counted from 1. The second reference therefore points into externals[1].
        file.scriptReferences.push_back({0, 11});
        file.scriptReferences.push_back({2, -77});
    }
    W::External a;
    // This text has no counterpart in the checks. It is written so that the reader has to step
    // over it to reach the fields that follow.
    a.leadingText = "ignored";
    a.guid[0] = 0xDEADBEEF; a.guid[1] = 1; a.guid[2] = 2; a.guid[3] = 0x80000000;
    a.type = 3;
    a.path = "library/first.assets";
    W::External b;
    b.path = "sharedassets1.assets";
    file.externals.push_back(a);
    file.externals.push_back(b);
    return file;
}

struct FormatCase
{
    uint32_t version;
    bool bigEndian;
};

class SerializedFileFormats : public ::testing::TestWithParam<FormatCase> {};

// Reads the sample back in one format and byte order and compares each table in turn. The Layout
// filled in by Write supplies the expected data offsets, so the test does not work out the
// format's placement itself.
TEST_P(SerializedFileFormats, EveryTableReadsBackAsWritten)
{
    const FormatCase format = GetParam();
    const W::File written = SampleFile(format.version, format.bigEndian);
    W::Layout layout;
    const std::vector<uint8_t> bytes = W::Write(written, &layout);

    OpenedFile opened;
    Open(opened, bytes);
    ASSERT_EQ(SerializedFile::kOpened, opened.result);
    EXPECT_EQ(format.bigEndian, opened->IsBigEndian());
    EXPECT_TRUE(opened->HasTypeTrees());
    // Where a format does not store a field, the expected value is the reader's default, not the
    // written value: -2 for the build target before format 8, zero hashes before 13, script index
    // -1 before 11, and flags 0 before 15.
    EXPECT_EQ(format.version >= 8 ? 19 : -2, opened->GetTargetPlatform());
    EXPECT_EQ(0x100u, opened->GetOptions());

    ASSERT_EQ(written.types.size(), opened->GetTypes().size());
    for (const W::Type& type : written.types)
    {
        // The type table is looked up by type ID, not by position, so the order in which the types
        // were written does not matter here.
        const SerializedTypeEntry& entry = opened->GetTypes().at(type.typeID);
        ASSERT_TRUE(entry.typeTree != nullptr);
        EXPECT_EQ(-1, entry.layoutMatch);
        const TypeTreeIterator root = entry.typeTree->Root();
        EXPECT_STREQ(type.tree[0].type.c_str(), root.Type());
        // The first child is m_A and Next() moves to its sibling m_B. Another Next() has to give a
        // null iterator, which shows that the children end where the written tree ends.
        const TypeTreeIterator second = root.Children().Next();
        EXPECT_STREQ("m_B", second.Name());
        EXPECT_EQ(4, second.GetNode().m_ByteSize);
        EXPECT_TRUE(second.Next().IsNull());
        EXPECT_EQ(format.version != 3 ? 0x4000u : 0u, second.GetNode().m_MetaFlag);
        for (int w = 0; w < 4; ++w)
        {
            EXPECT_EQ(format.version >= 13 ? type.typeHash[w] : 0u, entry.typeHash[w]);
            EXPECT_EQ(format.version >= 13 ? type.scriptHash[w] : 0u, entry.scriptHash[w]);
        }
    }

    ASSERT_EQ(written.objects.size(), opened->GetObjects().size());
    for (size_t i = 0; i < written.objects.size(); ++i)
    {
        const W::Object& object = written.objects[i];
        const SerializedObjectEntry& entry = opened->GetObjects()[i];
        EXPECT_EQ(object.localIdentifierInFile, entry.localIdentifierInFile);
        // The file starts at offset 0 of the source here, so the layout's offsets and the entry's
        // start can be compared directly and used as positions in the source.
        EXPECT_EQ(layout.objectDataOffsets[i], entry.byteStart);
        EXPECT_EQ(object.data.size(), entry.byteSize);
        EXPECT_EQ(object.typeID, entry.typeID);
        EXPECT_EQ(object.classID, entry.classID);
        EXPECT_EQ(format.version >= 11 ? object.scriptTypeIndex : -1, entry.scriptTypeIndex);
        EXPECT_EQ(format.version >= 15 ? object.flag : 0, entry.flags);
        std::vector<uint8_t> data(entry.byteSize);
        ReadSourceRange(*opened->GetReader(), data.data(), entry.byteStart, entry.byteSize);
        EXPECT_EQ(object.data, data);
        EXPECT_TRUE(opened->HasObject(object.localIdentifierInFile));
    }
    // 1 lies between the stored identifiers -3 and 2, so a lookup that settles on the nearest
    // entry without testing for equality would fail here.
    EXPECT_FALSE(opened->HasObject(1));
    EXPECT_EQ(written.objects.back().localIdentifierInFile, opened->GetHighestLocalIdentifier());

    ASSERT_EQ(format.version >= 11 ? 2u : 0u, opened->GetScriptReferences().size());
    if (format.version >= 11)
    {
        EXPECT_EQ(2, opened->GetScriptReferences()[1].localSerializedFileIndex);
        EXPECT_EQ(-77, opened->GetScriptReferences()[1].localIdentifierInFile);
    }

    // Both externals are expected in every format, but the GUID and type only from format 5 on;
    // earlier formats leave them zero while the path is still read.
    ASSERT_EQ(2u, opened->GetExternalReferenceCount());
    const ExternalFileReference& first = opened->GetExternalReference(0);
    EXPECT_STREQ("library/first.assets", first.path.c_str());
    EXPECT_STREQ("sharedassets1.assets", opened->GetExternalReference(1).path.c_str());
    for (int w = 0; w < 4; ++w)
        EXPECT_EQ(format.version >= 5 ? written.externals[0].guid[w] : 0u, first.guid[w]);
    EXPECT_EQ(format.version >= 5 ? 3 : 0, first.type);
}

// Versions 2 to 15 in both byte orders give 14 * 2 = 28 cases. A new format version has to be
// added to this range, and its differences to the conditions in the test above.
std::vector<FormatCase> AllFormats()
{
    std::vector<FormatCase> cases;
    for (uint32_t version = 2; version <= 15; ++version)
        for (bool bigEndian : {false, true})
            cases.push_back({version, bigEndian});
    return cases;
}

// The names come out as "Version15Big" or "Version2Little". GoogleTest requires parameter names to
// be unique and made of letters, digits and underscores, so version and byte order are both
// needed.
INSTANTIATE_TEST_SUITE_P(AllVersions, SerializedFileFormats, ::testing::ValuesIn(AllFormats()),
    [](const ::testing::TestParamInfo<FormatCase>& info)
    {
        return "Version" + std::to_string(info.param.version) + (info.param.bigEndian ? "Big" : "Little");
    });

// Used for the fields at the front of the file, which are stored high byte first even when the
// rest is little-endian. The value 16 is written as 00 00 00 10.
void PutBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(value >> (24 - 8 * i));
}

// Used for fields inside the metadata. It fits only because the corrupt cases write their sample
// with bigEndian set to false; a big-endian sample would need the other helper there.
void PutLittle(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(value >> (8 * i));
}

// A damage function works on the finished bytes, so it can produce counts, sizes and cuts that the
// writer's model would not give. The Layout tells it where the fields lie.
struct CorruptCase
{
    // Also serves as the test's name suffix, so it has to be unique within the table and a valid
    // GoogleTest name.
    const char* name;
    uint32_t version;
    std::function<void(std::vector<uint8_t>&, const W::Layout&)> damage;
    int expected;
};

// Derives from LogCapture, which supplies the test fixture, and takes its parameter through
// WithParamInterface. TestWithParam would bring in a second fixture base.
class SerializedFileCorrupt : public LogCapture, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(SerializedFileCorrupt, DamagedFilesAreRefusedWithoutOverReading)
{
    const CorruptCase& corrupt = GetParam();
    W::Layout layout;
    std::vector<uint8_t> bytes = W::Write(SampleFile(corrupt.version, false), &layout);
    corrupt.damage(bytes, layout);
    OpenedFile opened;
    Open(opened, bytes);
    EXPECT_EQ(corrupt.expected, opened.result);
}

// The undamaged rows show that a -1 elsewhere comes from the damage and not from the sample.
// Version 16 gives 1, apart from the -1 used for the other refusals. In ObjectPastFileEnd the
// third object's size goes from 5 to 6, one byte beyond the file. In OldFormatObjectIntoMetadata
// the size is chosen so that the object ends at metadataStart; the byte-order byte sits just
// before that, so the object overlaps the block by one byte.
const CorruptCase kCorruptCases[] = {
    {"UndamagedOpens", 15, [](std::vector<uint8_t>&, const W::Layout&) {}, 0},
    {"UndamagedOldFormatOpens", 8, [](std::vector<uint8_t>&, const W::Layout&) {}, 0},
    {"UndamagedRecursiveFormOpens", 11, [](std::vector<uint8_t>&, const W::Layout&) {}, 0},
    {"ShortHeader", 15, [](std::vector<uint8_t>& b, const W::Layout&) { b.resize(19); }, -1},
    {"ShortHeaderOldFormat", 6, [](std::vector<uint8_t>& b, const W::Layout&) { b.resize(19); }, -1},
    {"MetadataSizeAllOnes", 15, [](std::vector<uint8_t>& b, const W::Layout&) { PutBigEndian(b, 0, 0xFFFFFFFFu); }, -1},
    {"VersionOne", 15, [](std::vector<uint8_t>& b, const W::Layout&) { PutBigEndian(b, 8, 1); }, -1},
    {"VersionNewer", 15, [](std::vector<uint8_t>& b, const W::Layout&) { PutBigEndian(b, 8, 16); }, 1},
    {"ByteOrderTwo", 15, [](std::vector<uint8_t>& b, const W::Layout&) { b[16] = 2; }, -1},
    {"FileSizePastSource", 15, [](std::vector<uint8_t>& b, const W::Layout&) { PutBigEndian(b, 4, uint32_t(b.size() + 1)); }, -1},
    {"DataOffsetPastFileSize", 15, [](std::vector<uint8_t>& b, const W::Layout&) { PutBigEndian(b, 12, uint32_t(b.size() + 1)); }, -1},
    {"MetadataPastSource", 15, [](std::vector<uint8_t>& b, const W::Layout&) { PutBigEndian(b, 0, uint32_t(b.size())); }, -1},
    {"MetadataEndsInObjectTable", 15, [](std::vector<uint8_t>& b, const W::Layout& l) { PutBigEndian(b, 0, l.objectEntryOffsets[1] - l.metadataStart); }, -1},
    {"ObjectRangeOverflows", 15, [](std::vector<uint8_t>& b, const W::Layout& l) { PutLittle(b, l.objectEntryOffsets[0] + 8, 0xFFFFFFF0u); }, -1},
    {"ObjectPastFileEnd", 15, [](std::vector<uint8_t>& b, const W::Layout& l) { PutLittle(b, l.objectEntryOffsets[2] + 12, 6); }, -1},
    {"TypeCountTooLarge", 15, [](std::vector<uint8_t>& b, const W::Layout& l) { PutLittle(b, l.typeCountOffset, 0x7FFFFFFF); }, -1},
    {"TypeCountNegative", 15, [](std::vector<uint8_t>& b, const W::Layout& l) { PutLittle(b, l.typeCountOffset, 0xFFFFFFFFu); }, -1},
    {"ObjectCountNegative", 15, [](std::vector<uint8_t>& b, const W::Layout& l) { PutLittle(b, l.objectCountOffset, 0x80000000u); }, -1},
    {"ObjectCountTooLarge", 15, [](std::vector<uint8_t>& b, const W::Layout& l) { PutLittle(b, l.objectCountOffset, 1000); }, -1},
    {"ExternalCountTooLarge", 15, [](std::vector<uint8_t>& b, const W::Layout& l) { PutLittle(b, l.externalCountOffset, 0x10000000); }, -1},
    {"FlatTreeNodeCountTooLarge", 15, [](std::vector<uint8_t>& b, const W::Layout& l) { PutLittle(b, l.typeCountOffset + 4 + 4 + 16, 0x0AAAAAAB); }, -1},
    {"RecursiveTreeCutShort", 11, [](std::vector<uint8_t>& b, const W::Layout& l) { PutBigEndian(b, 0, l.typeCountOffset + 30 - l.metadataStart); }, -1},
    {"OldFormatMetadataSizeZero", 8, [](std::vector<uint8_t>& b, const W::Layout&) { PutBigEndian(b, 0, 0); }, -1},
    {"OldFormatMetadataLargerThanFile", 8, [](std::vector<uint8_t>& b, const W::Layout&) { PutBigEndian(b, 0, uint32_t(b.size() + 1)); }, -1},
    {"OldFormatObjectIntoMetadata", 8, [](std::vector<uint8_t>& b, const W::Layout& l) { PutLittle(b, l.objectEntryOffsets[2] + 8, l.metadataStart - l.objectDataOffsets[2]); }, -1},
    {"OldFormatByteOrderTwo", 8, [](std::vector<uint8_t>& b, const W::Layout& l) { b[l.metadataStart - 1] = 2; }, -1},
};

INSTANTIATE_TEST_SUITE_P(Table, SerializedFileCorrupt, ::testing::ValuesIn(kCorruptCases),
    [](const ::testing::TestParamInfo<CorruptCase>& info) { return std::string(info.param.name); });

// Files whose tables are well-formed bytes but describe no sound file: refused as unreadable,
// so that no object of them is ever read.
struct MalformedCase
{
    const char* name;
    uint32_t version;
    // The change is made to the model before writing, so sizes and offsets in the resulting file
    // agree with each other and only the meaning is wrong.
    std::function<void(W::File&)> change;
    int expected;
};

class SerializedFileMalformed : public LogCapture, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(SerializedFileMalformed, IsRefusedAtOpen)
{
    const MalformedCase& malformed = GetParam();
    W::File file = SampleFile(malformed.version, false);
    malformed.change(file);
    OpenedFile opened;
    Open(opened, W::Write(file));
    EXPECT_EQ(malformed.expected, opened.result);
}

// UnchangedOpens is the control. TreeRootBelowLevelZero raises all levels by one, so the first
// node is at level 1. DuplicateIdentifiersApart swaps the first two objects and copies the first
// identifier to the third, giving 2, -3, 2: the equal ones are not neighbours, so comparing each
// entry only with the one before it in the file would miss them.
const MalformedCase kMalformedCases[] = {
    {"UnchangedOpens", 15, [](W::File&) {}, 0},
    {"TreeWithoutNodes", 15, [](W::File& f) { f.types[0].tree.clear(); }, -1},
    {"TreeWithoutNodesFlatFormTen", 10, [](W::File& f) { f.types[0].tree.clear(); }, -1},
    {"TreeWithoutNodesFlatFormTwelve", 12, [](W::File& f) { f.types[0].tree.clear(); }, -1},
    {"ScriptTreeWithoutNodes", 15, [](W::File& f) { f.types[1].tree.clear(); }, -1},
    {"TreeRootBelowLevelZero", 15, [](W::File& f) { for (W::TreeNode& n : f.types[0].tree) ++n.level; }, -1},
    {"TreeWithASecondRoot", 15, [](W::File& f) { f.types[0].tree[2].level = 0; }, -1},
    {"DuplicateIdentifiers", 15, [](W::File& f) { f.objects[1].localIdentifierInFile = f.objects[0].localIdentifierInFile; }, -1},
    {"DuplicateIdentifiersShortForm", 11, [](W::File& f) { f.objects[2].localIdentifierInFile = f.objects[1].localIdentifierInFile; }, -1},
    {"DuplicateIdentifiersApart", 15, [](W::File& f) { std::swap(f.objects[0], f.objects[1]); f.objects[2].localIdentifierInFile = f.objects[0].localIdentifierInFile; }, -1},
    {"DuplicateIdentifiersOldFormat", 8, [](W::File& f) { f.objects[1].localIdentifierInFile = -3; }, -1},
};

INSTANTIATE_TEST_SUITE_P(Table, SerializedFileMalformed, ::testing::ValuesIn(kMalformedCases),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

class SerializedFileChecks : public LogCapture {};

// Only the metadata size in the header is lowered; the bytes after the cut remain in the source. A
// reader that looked for the terminator there would return the whole path instead of the part
// inside the block.
TEST_F(SerializedFileChecks, AnExternalPathWithoutTerminatorEndsAtTheBlock)
{
    W::File file = SampleFile(15, false);
    file.userInformation.clear();
    W::Layout layout;
    std::vector<uint8_t> bytes = W::Write(file, &layout);
    // Cut the block in the middle of the last path: the text stops at the block's end.
    const uint32_t cut = layout.externalPathOffsets[1] + 6;
    // The size field counts from metadataStart, so the start is subtracted from the absolute cut
    // position.
    PutBigEndian(bytes, 0, cut - layout.metadataStart);
    OpenedFile opened;
    Open(opened, bytes);
    ASSERT_EQ(SerializedFile::kOpened, opened.result);
    EXPECT_STREQ("shared", opened->GetExternalReference(1).path.c_str());
}

// The file is placed 1 to 4 bytes into a container. If padding were measured from the container's
// start, an offset of 1 would move the place where 64-bit identifiers are read, and the highest
// identifier would come out wrong.
TEST_F(SerializedFileChecks, PaddingCountsFromTheMetadataNotFromTheContainer)
{
    const std::vector<uint8_t> file = W::Write(SampleFile(15, true));
    for (uint32_t offset : {1u, 2u, 3u, 4u})
    {
        std::vector<uint8_t> container(offset, 0xEE);
        container.insert(container.end(), file.begin(), file.end());
        // The extra byte makes the source longer than the file, so the end of the file cannot be
        // taken from the end of the source.
        container.push_back(0xEE);
        OpenedFile opened;
        Open(opened, container, 0, offset);
        ASSERT_EQ(SerializedFile::kOpened, opened.result) << offset;
        EXPECT_EQ(int64_t(5) << 40, opened->GetHighestLocalIdentifier());
        EXPECT_EQ(offset, opened->GetReadOffset());
    }
    // A length that cuts the file inside the container makes it unreadable.
    OpenedFile cut;
    // One byte less than the size recorded in the header is enough for a refusal.
    Open(cut, file, 0, 0, int64_t(file.size()) - 1);
    EXPECT_EQ(SerializedFile::kUnreadable, cut.result);
}

TEST_F(SerializedFileChecks, IncompatibleBuildTargetIsRefusedWithItsValue)
{
    W::File file = SampleFile(15, false);
    file.buildTarget = 9;
    OpenedFile opened;
    Open(opened, W::Write(file));
    EXPECT_EQ(SerializedFile::kUnreadable, opened.result);
    ASSERT_FALSE(s_Console.empty());
    // The line break is part of the searched text, so a longer number starting with 9 would not
    // match.
    EXPECT_NE(TolvaStr::npos, s_Console.back().text.find("File's Build target is: 9\n"));
    for (int32_t target : {2, 3, 4, 5, 6, 7, 14, 17, 19, 21, 24, 25, 27})
        EXPECT_TRUE(IsCompatibleBuildTarget(target)) << target;
    // -2 counts as incompatible here, yet formats before 8 report it and still open. The check
    // must therefore not refuse files whose format has no build target.
    for (int32_t target : {-2, 0, 1, 8, 9, 13, 26, 28})
        EXPECT_FALSE(IsCompatibleBuildTarget(target)) << target;
}

// Without type trees the objects can be read only by the engine version that wrote them. The
// checks at the end show two exceptions: the built-in resources option, and a file without
// objects.
TEST_F(SerializedFileChecks, EngineVersionIsCheckedOnlyForFilesWithoutTypeTrees)
{
    struct Case { const char* text; bool opens; };
    // Without a line break the whole text has to equal "5.3.2p1", so even a trailing space is
    // refused. With one, the part after it decides and has to be exactly "2": "anything\n2" opens,
    // while "5.3.2p1\n3" does not, although its first part matches.
    const Case cases[] = {
        {"5.3.2p1", true}, {"5.3.2p1 ", false}, {"5.3.2", false}, {"anything\n2", true}, {"5.3.2p1\n3", false}, {"\n2\n", false},
    };
    for (const Case& c : cases)
    {
        W::File file = SampleFile(15, false);
        file.storeTypeTrees = false;
        file.engineVersion = c.text;
        OpenedFile opened;
        Open(opened, W::Write(file));
        EXPECT_EQ(c.opens ? 0 : -1, opened.result) << c.text;
        EXPECT_FALSE(opened->HasTypeTrees());
        if (!c.opens)
        {
            ASSERT_FALSE(s_Console.empty());
            EXPECT_NE(TolvaStr::npos, s_Console.back().text.find("Expected version: 5.3.2p1. Actual version: "));
        }
    }
    W::File builtin = SampleFile(15, false);
    builtin.storeTypeTrees = false;
    builtin.engineVersion = "4.0.0";
    OpenedFile asBuiltin;
    Open(asBuiltin, W::Write(builtin), SerializedFile::kBuiltinResourcesFileOption);
    EXPECT_EQ(SerializedFile::kOpened, asBuiltin.result);
    // With no objects there is nothing the version could make unreadable, so the same old version
    // opens without the option, and the highest identifier is 0.
    builtin.objects.clear();
    OpenedFile empty;
    Open(empty, W::Write(builtin));
    EXPECT_EQ(SerializedFile::kOpened, empty.result);
    EXPECT_EQ(0, empty->GetHighestLocalIdentifier());
}

// A behaviour type of format 10: a game-object reference, a flag, then the script reference.
W::Type BehaviourType(bool variableBeforeScript)
{
    W::Type type;
    type.typeID = 114;
    type.tree.resize(4);
    type.tree[0] = {"MonoBehaviour", "Base", -1, -1, 0, 1, 0, 0};
    type.tree[1] = {"PPtr<GameObject>", "m_GameObject", variableBeforeScript ? -1 : 8, 0, 0, 1, 0, 1};
    type.tree[2] = {"UInt8", "m_Enabled", 1, 1, 0, 1, 0x4000, 1};
    type.tree[3] = {"PPtr<MonoScript>", "m_Script", 8, 2, 0, 1, 0, 1};
    return type;
}

// Builds 20 bytes of data to match BehaviourType: the reference's file index at 12 and its
// identifier at 16, ending exactly at 20. Object data follows the file's byte order, so bigEndian
// has to be the value set in the W::File.
W::Object Behaviour(int64_t id, int32_t scriptFile, int32_t scriptID, bool bigEndian)
{
    W::Object object = MakeObject(id, 114, 114, 20, 0);
    auto put = [&](size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            object.data[at + i] = uint8_t(bigEndian ? value >> (24 - 8 * i) : value >> (8 * i));
    };
    put(12, uint32_t(scriptFile));
    put(16, uint32_t(scriptID));
    return object;
}

// Format 10 has no table of script references, so the open collects them from the behaviours'
// data. Equal references share one entry, in order of first appearance: objects 1 and 4 both get
// index 0 for {1, 500}, and object 3 gets index 1 for {0, 9}.
TEST_F(SerializedFileChecks, OldFormatsFindScriptReferencesInObjectData)
{
    for (bool bigEndian : {false, true})
    {
        W::File file;
        file.version = 10;
        file.bigEndian = bigEndian;
        file.types.push_back(BehaviourType(false));
        file.objects.push_back(Behaviour(1, 1, 500, bigEndian));
        // The type ID is 114 but the class ID is 23, and the class decides. Its 4 bytes are too
        // short to hold a reference at 12, so inspecting it would refuse the whole file.
        file.objects.push_back(MakeObject(2, 114, 23, 4, 0));   // not a behaviour: not inspected
        file.objects.push_back(Behaviour(3, 0, 9, bigEndian));
        file.objects.push_back(Behaviour(4, 1, 500, bigEndian));
        file.externals.push_back({});
        OpenedFile opened;
        Open(opened, W::Write(file));
        ASSERT_EQ(SerializedFile::kOpened, opened.result);
        ASSERT_EQ(2u, opened->GetScriptReferences().size());
        EXPECT_EQ(1, opened->GetScriptReferences()[0].localSerializedFileIndex);
        EXPECT_EQ(500, opened->GetScriptReferences()[0].localIdentifierInFile);
        EXPECT_EQ(9, opened->GetScriptReferences()[1].localIdentifierInFile);
        EXPECT_EQ(0, opened->GetObjects()[0].scriptTypeIndex);
        EXPECT_EQ(-1, opened->GetObjects()[1].scriptTypeIndex);
        EXPECT_EQ(1, opened->GetObjects()[2].scriptTypeIndex);
        EXPECT_EQ(0, opened->GetObjects()[3].scriptTypeIndex);
        int32_t classID = 0, label = 0;
        LocalSerializedObjectIdentifier script;
        ASSERT_TRUE(opened->GetObjectCreationInfo(3, classID, script, label));
        EXPECT_EQ(114, classID);
        EXPECT_EQ(9, script.localIdentifierInFile);
        EXPECT_EQ(49, label);
        ASSERT_TRUE(opened->GetObjectCreationInfo(2, classID, script, label));
        // The same script variable still held object 3's reference, so -1 shows that the call
        // overwrites it for an object without a script.
        EXPECT_EQ(-1, script.localSerializedFileIndex);
        EXPECT_FALSE(opened->GetObjectCreationInfo(5, classID, script, label));
    }
}

// A reference that cannot be located makes the open fail, not just the one object.
TEST_F(SerializedFileChecks, ScriptExtractionFailuresRefuseTheFile)
{
    struct Case { const char* name; bool variable; size_t dataSize; bool withType; };
    // The reference occupies bytes 12 to 19, so 20 bytes are just enough and 19 are one short. In
    // the last case the table holds only type 23, while the object asks for type 114.
    const Case cases[] = {
        {"VariableSizeBeforeScript", true, 20, true},
        {"ReferencePastObjectEnd", false, 19, true},
        {"NoTypeEntry", false, 20, false},
    };
    for (const Case& c : cases)
    {
        W::File file;
        file.version = 10;
        if (c.withType)
            file.types.push_back(BehaviourType(c.variable));
        else
            file.types.push_back(SampleFile(10, false).types[0]);
        file.objects.push_back(Behaviour(1, 0, 5, false));
        file.objects[0].data.resize(c.dataSize);
        OpenedFile opened;
        Open(opened, W::Write(file));
        EXPECT_EQ(SerializedFile::kUnreadable, opened.result) << c.name;
        ASSERT_FALSE(s_Console.empty());
        EXPECT_NE(TolvaStr::npos, s_Console.back().text.find("Script extraction failure")) << c.name;
    }
}

// Each case becomes one object with identifier index + 1. Replacing class 114 by 218 takes both a
// script identifier of 12000 and an external recognised by its GUID or path; the script index is
// then cleared to -1. The other classes are replaced by number alone, and 242 shows that
// neighbouring numbers stay as they are.
TEST_F(SerializedFileChecks, ObsoleteClassIDsAreReplaced)
{
    W::File file = SampleFile(15, false);
    file.objects.clear();
    struct Case { int16_t classID; int16_t scriptIndex; int16_t expectedClass; int16_t expectedIndex; };
    const Case cases[] = {
        {114, 0, 218, -1},    // built-in script by GUID in external 1
        {114, 1, 114, 1},     // same identifier in the file itself
        {114, 2, 218, -1},    // by the default-resources path in external 2
        {114, 3, 114, 3},     // another identifier
        {241, -1, 240, -1}, {243, -1, 273, -1}, {245, -1, 272, -1}, {1012, -1, 1011, -1}, {242, -1, 242, -1},
    };
    int64_t id = 1;
    for (const Case& c : cases)
    {
        W::Object object = MakeObject(id++, 23, c.classID, 4, 0);
        object.scriptTypeIndex = c.scriptIndex;
        file.objects.push_back(object);
    }
    // The cases' scriptIndex selects an entry here, counted from 0, while the first number inside
    // an entry counts externals from 1. Index 2 gives {2, 12000}, which points to externals[1].
    file.scriptReferences = {{1, 12000}, {0, 12000}, {2, 12000}, {1, 12001}};
    file.externals.assign(2, W::External());
    file.externals[0].guid[2] = 14;
    file.externals[1].path = "library/tolva default resources";
    OpenedFile opened;
    Open(opened, W::Write(file));
    ASSERT_EQ(SerializedFile::kOpened, opened.result);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(cases[i].expectedClass, opened->GetObjects()[i].classID) << i;
        EXPECT_EQ(cases[i].expectedIndex, opened->GetObjects()[i].scriptTypeIndex) << i;
        EXPECT_EQ(cases[i].expectedClass, opened->GetObjectClassID(int64_t(i) + 1));
    }
    dynamic_array<int64_t> producible;
    // The predicate receives the class after replacement: objects 1 and 3 are accepted as 218, and
    // object 5 as 240 although it was written as 241.
    opened->CollectProducibleObjectIDs(producible, [](int32_t classID) { return classID == 218 || classID == 240; });
    ASSERT_EQ(3u, producible.size());
    EXPECT_EQ(1, producible[0]);
    EXPECT_EQ(3, producible[1]);
    EXPECT_EQ(5, producible[2]);
}

// A file opened with a lead of other bytes in front of it: the header and everything after it,
// up to the opening read's size, come with one direct read; metadata past that size with one
// more, for both the metadata after the header and the old formats' metadata at the end.
struct OpeningReadCase
{
    uint32_t version;
    int extraObjects;
    // States what the case is meant to exercise. The test asserts it against the actual layout, so
    // a change of the opening size cannot silently turn the case into a different one.
    bool pastTheOpeningRead;
};

class SerializedFileOpeningTest : public ::testing::TestWithParam<OpeningReadCase> {};

TEST_P(SerializedFileOpeningTest, HeaderAndMetadataComeWithTheFewestDirectReads)
{
    const OpeningReadCase& c = GetParam();
    W::File file = SampleFile(c.version, false);
    // Continuing above the highest identifier keeps the added ones unique; a duplicate would make
    // the file unreadable.
    const int64_t after = file.objects.back().localIdentifierInFile + 1;
    for (int i = 0; i < c.extraObjects; ++i)
        file.objects.push_back(MakeObject(after + i, 23, 23, 8, uint8_t(i)));
    W::Layout layout;
    const std::vector<uint8_t> written = W::Write(file, &layout);
    const size_t lead = 100;
    std::vector<uint8_t> bytes(lead, 0xEE);
    bytes.insert(bytes.end(), written.begin(), written.end());
    const size_t opening = SerializedFile::kOpeningReadSize;
    // The metadata block as the layout places it: after the header, or at the end with its
    // byte-order byte in front.
    const size_t blockStart = lead + (c.version >= 9 ? layout.metadataStart : layout.metadataStart - 1);
    // In formats before 9 the metadata size includes the byte-order byte in front of
    // metadataStart, hence the minus 1. With metadataStart 1001 and size 200 the block runs from
    // 1000 up to 1200, lead aside.
    const size_t blockEnd = lead + layout.metadataStart + (c.version >= 9 ? layout.metadataSize : layout.metadataSize - 1);
    ASSERT_EQ(c.pastTheOpeningRead, blockEnd > lead + opening) << "the case's file size";

    // The file takes ownership of the source, so the raw pointer may be used only while opened is
    // alive.
    CountingSource* source = new CountingSource(bytes, 64);
    OpenedFile opened;
    opened.result = opened->OpenForReading(std::unique_ptr<CacheReaderBase>(source), 0, lead, -1);
    ASSERT_EQ(SerializedFile::kOpened, opened.result);
    ASSERT_EQ(file.objects.size(), opened->GetObjects().size());
    EXPECT_EQ(file.objects.back().localIdentifierInFile, opened->GetHighestLocalIdentifier());
    // No block was locked during the open, so the ranges compared below account for its reading.
    EXPECT_TRUE(source->locks.empty());
    std::vector<std::pair<size_t, size_t>> expected = {{lead, std::min(written.size(), opening)}};
    if (c.pastTheOpeningRead)
    {
        // Metadata that began inside the opening read is continued where that read stopped. A
        // block that lies wholly behind it is read from its own start, without the object data in
        // between.
        const size_t from = std::max(blockStart, lead + opening);
        expected.push_back({from, blockEnd - from});
    }
    EXPECT_EQ(expected, source->ranges);
}

INSTANTIATE_TEST_SUITE_P(Versions, SerializedFileOpeningTest,
                         ::testing::Values(OpeningReadCase{15, 300, false}, OpeningReadCase{8, 300, false},
                                           OpeningReadCase{15, 14000, true}, OpeningReadCase{8, 14000, true}));

// Through the file block cache a small file is opened with one trip to the read thread, which
// brings the whole file; its objects then read as they were written, from the bytes of that read.
TEST(SerializedFile, ASmallFileOpensWithOneRead)
{
    W::File file = SampleFile(15, false);
    const std::vector<uint8_t> bytes = W::Write(file);
    // Declared before opened so that it is destroyed after it: the file's reader holds on to this
    // object for its requests.
    ManualFileReads reads(bytes);
    OpenedFile opened;
    opened.result = opened->OpenForReading(
        std::unique_ptr<CacheReaderBase>(new FileCacherRead("level0", FileCacherRead::kSerializedFileBlockSize, reads)), 0, 0, -1);
    ASSERT_EQ(SerializedFile::kOpened, opened.result);
    ASSERT_EQ(1u, reads.requests.size());
    EXPECT_EQ(0u, reads.requests[0].offset);
    EXPECT_EQ(bytes.size(), reads.requests[0].size);
    ASSERT_EQ(file.objects.size(), opened->GetObjects().size());
    for (const W::Object& object : file.objects)
        EXPECT_EQ(object.classID, opened->GetObjectClassID(object.localIdentifierInFile)) << object.localIdentifierInFile;
    opened->BeginReadingObjectsInOrder();
    for (const W::Object& object : file.objects)
    {
        const SerializedObjectEntry* entry = opened->FindObject(object.localIdentifierInFile);
        ASSERT_NE(nullptr, entry);
        std::vector<uint8_t> data(entry->byteSize);
        ReadSourceRange(*opened->GetReader(), data.data(), entry->byteStart, entry->byteSize);
        EXPECT_EQ(object.data, data) << object.localIdentifierInFile;
    }
    opened->EndReadingObjectsInOrder();
    // Still the one request from the open: neither announcing the objects nor reading them caused
    // another.
    EXPECT_EQ(1u, reads.requests.size());
}

// Reading the objects in order announces the span from the first object's data to the end of
// the last one's, counted in the source (past the read offset of a file inside a larger source).
TEST(SerializedFile, ReadingObjectsInOrderAnnouncesTheirDataToTheSource)
{
    W::File file = SampleFile(15, false);
    const int64_t after = file.objects.back().localIdentifierInFile + 1;
    for (int i = 0; i < 40; ++i)
        file.objects.push_back(MakeObject(after + i, 23, 23, 8 + size_t(i % 5), uint8_t(i)));
    W::Layout layout;
    const std::vector<uint8_t> written = W::Write(file, &layout);
    const size_t lead = 100;
    std::vector<uint8_t> bytes(lead, 0xEE);
    bytes.insert(bytes.end(), written.begin(), written.end());
    CountingSource* source = new CountingSource(bytes, 64);
    OpenedFile opened;
    opened.result = opened->OpenForReading(std::unique_ptr<CacheReaderBase>(source), 0, lead, -1);
    ASSERT_EQ(SerializedFile::kOpened, opened.result);
    // No object is read between the two calls, so the recorded span comes from the announcement
    // alone.
    opened->BeginReadingObjectsInOrder();
    opened->EndReadingObjectsInOrder();
    // Minimum and maximum are taken over all objects, so the expected span does not depend on the
    // order in which their data lies in the file.
    size_t first = SIZE_MAX, end = 0;
    for (size_t i = 0; i < file.objects.size(); ++i)
    {
        first = std::min<size_t>(first, layout.objectDataOffsets[i]);
        end = std::max<size_t>(end, layout.objectDataOffsets[i] + file.objects[i].data.size());
    }
    ASSERT_EQ(1u, source->sequential.size());
    // Layout offsets count from the file's start and the source counts from its own, so the lead
    // of 100 is added to the start. The length is a difference and needs no correction.
    EXPECT_EQ(lead + first, source->sequential[0].first);
    EXPECT_EQ(end - first, source->sequential[0].second);
    EXPECT_EQ(1, source->sequentialEnds);
}

// The same objects read through a file source, one block at a time and with the objects'
// data announced: the same values either way.
TEST(SerializedFile, ObjectsReadInOrderFromAFileMatchTheBlockByBlockRead)
{
    TempDirectory folder;
    W::File file = SampleFile(15, false);
    const int64_t after = file.objects.back().localIdentifierInFile + 1;
    // The added objects have 8 to 14 bytes each, which brings the object data to about 33,000
    // bytes, several times the 7168 given to OpenForReading.
    for (int i = 0; i < 3000; ++i)
        file.objects.push_back(MakeObject(after + i, 23, 23, 8 + size_t(i % 7), uint8_t(i * 3)));
    const std::vector<uint8_t> bytes = W::Write(file);
    const TolvaStr path = folder.Path("level0");
    // The length is passed explicitly because the file contains zero bytes, which would end a
    // plain C string early.
    TempDirectory::WriteFile(path, TolvaStr(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    CreateAsyncReadManager();
    std::vector<std::vector<uint8_t>> read[2];
    // The first pass reads without an announcement and the second with one. Each pass opens the
    // file anew, so the second cannot profit from data cached by the first file object.
    for (int announced = 0; announced < 2; ++announced)
    {
        OpenedFile opened;
        opened.result = opened->OpenForReading(path, 7168, 0, 0, -1);
        ASSERT_EQ(SerializedFile::kOpened, opened.result);
        if (announced)
            opened->BeginReadingObjectsInOrder();
        for (const SerializedObjectEntry& entry : opened->GetObjects())
        {
            std::vector<uint8_t> data(entry.byteSize);
            ReadSourceRange(*opened->GetReader(), data.data(), entry.byteStart, entry.byteSize);
            read[announced].push_back(data);
        }
        if (announced)
            opened->EndReadingObjectsInOrder();
    }
    // Both files were released at the end of their loop pass, so no reader is left that could
    // still need the manager.
    DestroyAsyncReadManager();
    ASSERT_EQ(file.objects.size(), read[1].size());
    for (size_t i = 0; i < file.objects.size(); ++i)
    {
        ASSERT_EQ(file.objects[i].data, read[0][i]) << i;
        ASSERT_EQ(file.objects[i].data, read[1][i]) << i;
    }
}

TEST(SerializedFile, OpensAFileThroughTheReadManager)
{
    TempDirectory folder;
    const std::vector<uint8_t> bytes = W::Write(SampleFile(15, false));
    const TolvaStr path = folder.Path("level0");
    TempDirectory::WriteFile(path, TolvaStr(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // The inner block makes the file's destructor run before DestroyAsyncReadManager; without it
    // the file would be released only at the end of the test, after the manager was gone.
    CreateAsyncReadManager();
    {
        OpenedFile opened;
        opened.result = opened->OpenForReading(path, 7168, 0, 0, -1);
        EXPECT_EQ(SerializedFile::kOpened, opened.result);
        EXPECT_EQ(3u, opened->GetObjects().size());
    }
    DestroyAsyncReadManager();
}

// A path is split at the dots and each part has to equal a child's full name, starting below the
// root. The beginning of a name finds nothing at either level, and a path that goes on below a
// node without children gives a null iterator, not the last node that matched.
TEST(SerializedFile, FindTypeTreeChildByPathMatchesWholeNames)
{
    TypeTree tree;
    const size_t materials = tree.AddChildNode(0);
    tree.GetNode(materials).m_Name = tree.InternString("m_Materials");
    const size_t array = tree.AddChildNode(materials);
    tree.GetNode(array).m_Name = tree.InternString("Array");
    const size_t other = tree.AddChildNode(0);
    tree.GetNode(other).m_Name = tree.InternString("m_Enabled");

    EXPECT_EQ(array, FindTypeTreeChildByPath(tree.Root(), "m_Materials.Array").GetPosition());
    EXPECT_EQ(other, FindTypeTreeChildByPath(tree.Root(), "m_Enabled").GetPosition());
    EXPECT_TRUE(FindTypeTreeChildByPath(tree.Root(), "m_Mat").IsNull());
    EXPECT_TRUE(FindTypeTreeChildByPath(tree.Root(), "m_Materials.Arr").IsNull());
    EXPECT_TRUE(FindTypeTreeChildByPath(tree.Root(), "m_Enabled.x").IsNull());
}
}
