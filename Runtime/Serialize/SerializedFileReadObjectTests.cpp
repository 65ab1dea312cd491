/*
 * Builds small serialized files in memory with the writer, opens them and checks what reading
 * their objects yields: field values, reset count, persistence, hide flags, stored tree, read kind
 * and mismatch reports. The helpers produce a two-object file whose stored tree can match the
 * running class, differ from it or be left out, which decides whether ReadObject streams the bytes
 * or goes through the tree. The later tests hold SerializedFileObjectReads to ReadObject's results
 * and to one lock for a shared block. The fixture captures the log, so reports are checked through
 * s_Console. An opened file must be released by the test that opened it.
 */
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializedFileReadObject.h"
#include "Runtime/Serialize/TestFixtures/CountingSource.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

namespace
{
namespace W = SerializedFileWriter;

// The least object a serialized file reads into.
class FileObject
{
public:
    int32_t m_A = 0;
    float   m_B = 0;
    // Counts Reset calls. ReadObject resets an object only before a read through the stored tree,
    // so this shows which path ran independently of usedSafeRead.
    int     m_Resets = 0;
    bool    m_Persistent = false;
    int     m_HideFlags = 0;

    static const char* GetTypeString()          { return "FileObject"; }
    // Answers the same name for every ID, so the report's text can be matched in full.
    static const char* ClassIDToString(int)     { return "MeshRenderer"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The order and widths here are the streamed layout: m_A takes bytes 0 to 3 and m_B bytes
        // 4 to 7. Fields must write the same order, and the 8 bytes consumed are what the mismatch
        // test expects.
        transfer.Transfer(m_A, "m_A");
        transfer.Transfer(m_B, "m_B");
    }
    template<class TransferFunction>
    void VirtualRedirectTransfer(TransferFunction& transfer) { transfer.Transfer(*this, "Base"); }
    void Reset()                                { ++m_Resets; }
    void SetIsPersistent(bool persistent)       { m_Persistent = persistent; }
    MemLabelId GetMemoryLabel() const           { return kMemBaseObject; }
    int  GetHideFlags() const                   { return m_HideFlags; }
    // Keeps the low six bits, the range of kAllHideFlags (63).
    void SetHideFlagsObjectOnly(int flags)      { m_HideFlags = flags & 63; }
};

// Held in a base class so that the array exists before the reader that is given it: bases are
// constructed in declaration order and destroyed in reverse, so the array also outlives the
// reader.
struct BytesHolder
{
    dynamic_array<uint8_t> bytes;
};
class OwnedBytesReader : private BytesHolder, public ByteArrayCacheReader
{
public:
    explicit OwnedBytesReader(const std::vector<uint8_t>& data) : BytesHolder(), ByteArrayCacheReader(BytesHolder::bytes)
    {
        // The array is filled after the reader base was constructed on it, still empty. This works
        // only while that base refers to the array and takes neither its contents nor its size at
        // construction.
        for (uint8_t b : data)
            BytesHolder::bytes.push_back(b);
    }
};

// The running class's tree as the writer's nodes.
std::vector<W::TreeNode> RunningTree()
{
    FileObject object;
    TypeTree tree;
    BuildTypeTreeForObject(object, tree, kNoTransferInstructionFlags, 0);
    std::vector<W::TreeNode> nodes;
    for (size_t i = 0; i < tree.NodeCount(); ++i)
    {
        const TypeTreeNode& node = tree.GetNode(i);
        W::TreeNode out;
        // A node's type and name are resolved through the tree that holds the node, so they are
        // fetched while the local tree is alive.
        out.type = tree.GetString(node.m_Type);
        out.name = tree.GetString(node.m_Name);
        out.byteSize = node.m_ByteSize;
        out.index = node.m_Index;
        out.isArray = node.m_IsArray;
        out.version = node.m_Version;
        out.metaFlag = node.m_MetaFlag;
        out.level = node.m_Level;
        nodes.push_back(out);
    }
    return nodes;
}

// The two fields as stored bytes, followed by extra zero bytes the class does not read. Shifting
// values makes the result independent of the host's byte order: a = 10 gives 0A 00 00 00
// little-endian and 00 00 00 0A big-endian.
std::vector<uint8_t> Fields(int32_t a, float b, bool bigEndian, size_t extra = 0)
{
    std::vector<uint8_t> data(8 + extra, 0);
    uint32_t words[2];
    std::memcpy(&words[0], &a, 4);
    std::memcpy(&words[1], &b, 4);
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < 4; ++i)
            data[w * 4 + i] = uint8_t(bigEndian ? words[w] >> (24 - 8 * i) : words[w] >> (8 * i));
    return data;
}

// Objects 1 and 2 hold (10, 1.5) and (11, 2.5); identifier 3 is left free for the tests of an
// absent object.
W::File TwoObjectFile(bool bigEndian, const std::vector<W::TreeNode>& tree)
{
    W::File file;
    file.bigEndian = bigEndian;
    W::Type type;
    type.typeID = 23;
    type.tree = tree;
    file.types.push_back(type);
    for (int i = 0; i < 2; ++i)
    {
        W::Object object;
        object.localIdentifierInFile = i + 1;
        // Must equal the class ID: ReadObject compares layouts only when the two are the same.
        // Otherwise layoutMatch would stay -1 and a file with a stored tree would be read through
        // it every time.
        object.typeID = 23;
        object.classID = 23;
        object.data = Fields(10 + i, 1.5f + float(i), bigEndian);
        file.objects.push_back(object);
    }
    return file;
}

class SerializedFileReadObject : public LogCapture
{
protected:
    // The caller owns the returned file and ends with Release, which also destroys the reader. A
    // failed open is recorded with EXPECT because ASSERT cannot be used in a function that returns
    // a value.
    SerializedFile* Open(const std::vector<uint8_t>& bytes, uint32_t options = 0, uint32_t readOffset = 0)
    {
        SerializedFile* file = new SerializedFile();
        EXPECT_EQ(SerializedFile::kOpened, file->OpenForReading(std::unique_ptr<CacheReaderBase>(new OwnedBytesReader(bytes)), options, readOffset, -1));
        return file;
    }
};

TEST_F(SerializedFileReadObject, MatchingLayoutsStreamAndDifferentOnesReadThroughTheStoredTree)
{
    for (bool bigEndian : {false, true})
    {
        std::vector<W::TreeNode> changed = RunningTree();
        // Only the root's size changes. The field nodes stay as they were, so the read through the
        // stored tree still finds both values although the layouts count as different.
        changed[0].byteSize += 4;
        for (const std::vector<W::TreeNode>& tree : {RunningTree(), changed})
        {
            const bool same = tree[0].byteSize == RunningTree()[0].byteSize;
            // Inside a container at an offset that keeps the data's absolute alignment.
            std::vector<uint8_t> bytes(8, 0xEE);
            const std::vector<uint8_t> file = W::Write(TwoObjectFile(bigEndian, tree));
            bytes.insert(bytes.end(), file.begin(), file.end());
            // The read offset must equal the 8 bytes put in front, because an object's byteStart
            // counts from the start of the serialized file, not of the container.
            SerializedFile* opened = Open(bytes, 0, 8);
            for (int i = 0; i < 2; ++i)
            {
                FileObject object;
                const TypeTree* stored = nullptr;
                // Starts as true so that a streamed read has to clear it.
                bool usedSafeRead = true;
                // The first pass compares the layouts and stores the answer in the type's entry;
                // the second reuses it.
                opened->ReadObject(i + 1, 0, true, &stored, &usedSafeRead, object);
                EXPECT_EQ(!same, usedSafeRead);
                EXPECT_EQ(same ? 0 : 1, object.m_Resets);
                EXPECT_EQ(10 + i, object.m_A);
                EXPECT_EQ(1.5f + float(i), object.m_B);
                EXPECT_TRUE(object.m_Persistent);
                // The answered tree is the file's own, so the pointer must not be used after
                // Release.
                EXPECT_EQ(opened->GetTypes().at(23).typeTree.get(), stored);
                EXPECT_EQ(same ? 0 : 1, opened->GetTypes().at(23).layoutMatch);
                EXPECT_EQ(0, object.m_HideFlags);
            }
            EXPECT_TRUE(s_Console.empty());
            opened->Release();
        }
    }
}

TEST_F(SerializedFileReadObject, AStreamThatReadsFewerBytesThanStoredIsReported)
{
    W::File file = TwoObjectFile(false, {});
    file.storeTypeTrees = false;
    // Object 1 now has 12 stored bytes, while the class reads 8. Without a stored tree the read
    // streams, and there any difference between the two counts is reported.
    file.objects[0].data = Fields(7, 2.0f, false, 4);
    SerializedFile* opened = Open(W::Write(file));
    FileObject object;
    // A non-null address that is only compared, never followed: the read has to replace it with
    // null, as the file stores no tree.
    const TypeTree* stored = reinterpret_cast<const TypeTree*>(&file);
    bool usedSafeRead = true;
    opened->ReadObject(1, 0, false, &stored, &usedSafeRead, object);
    EXPECT_FALSE(usedSafeRead);
    EXPECT_EQ(nullptr, stored);
    EXPECT_EQ(7, object.m_A);
    ASSERT_EQ(1u, s_Console.size());
    EXPECT_NE(TolvaStr::npos, s_Console[0].text.find("Mismatched serialization in the builtin class 'MeshRenderer'. (Read 8 bytes but expected 12 bytes)"));

    // Class 114 is named by its script instead of its class. An empty name selects the wording for
    // an unknown script; the second call has a name and covers reading past the expected size.
    SerializedFile::ReportLayoutMismatch(114, "", 4, 8);
    SerializedFile::ReportLayoutMismatch(114, "Game.Player", 12, 8);
    ASSERT_EQ(3u, s_Console.size());
    EXPECT_NE(TolvaStr::npos, s_Console[1].text.find("A script behaviour (script unknown or not yet loaded) has a different serialization layout when loading. (Read 4 bytes but expected 8 bytes)"));
    EXPECT_NE(TolvaStr::npos, s_Console[2].text.find("(probably Game.Player?)"));
    opened->Release();
}

TEST_F(SerializedFileReadObject, BuiltinResourcesObjectsGetEveryHideFlag)
{
    W::File file = TwoObjectFile(false, {});
    file.storeTypeTrees = false;
    file.engineVersion = "4.0.0";
    SerializedFile* opened = Open(W::Write(file), SerializedFile::kBuiltinResourcesFileOption);
    FileObject object;
    // One flag is set beforehand; the read adds the others, 4 | 63 = 63.
    object.m_HideFlags = 4;
    const TypeTree* stored = nullptr;
    bool usedSafeRead = true;
    opened->ReadObject(2, 1, true, &stored, &usedSafeRead, object);
    EXPECT_EQ(63, object.m_HideFlags);
    EXPECT_EQ(11, object.m_A);
    opened->Release();
}

TEST_F(SerializedFileReadObject, AnAbsentIdentifierLeavesTheObjectAlone)
{
    SerializedFile* opened = Open(W::Write(TwoObjectFile(false, RunningTree())));
    FileObject object;
    object.m_A = 99;
    // ReadObject clears usedSafeRead before it looks the identifier up, but returns without
    // writing storedTree. The marker address must therefore survive, and a caller has to
    // initialize its own pointer.
    const TypeTree* stored = reinterpret_cast<const TypeTree*>(opened);
    bool usedSafeRead = true;
    opened->ReadObject(3, 0, true, &stored, &usedSafeRead, object);
    EXPECT_FALSE(usedSafeRead);
    EXPECT_EQ(reinterpret_cast<const TypeTree*>(opened), stored);
    EXPECT_EQ(99, object.m_A);
    EXPECT_FALSE(object.m_Persistent);
    opened->Release();
}

// Reading a file's objects one after another gives what ReadObject gives for each: values,
// persistence, stored tree, the read kind and the reports.
TEST_F(SerializedFileReadObject, ObjectReadsInARowMatchReadObject)
{
    struct Case
    {
        bool bigEndian;
        bool storeTrees;
        bool changedTree;
        uint32_t options;
        size_t extraBytes;      // stored beyond what the class reads, in object 2
    };
    // With a matching little-endian tree, the first Read goes through ReadObject to compare the
    // layouts and the second streams. A changed tree or big-endian data sends every object found
    // through ReadObject. The other cases stream from the first object on.
    const Case cases[] = {
        {false, false, false, 0, 0}, {false, true, false, 0, 0}, {false, true, true, 0, 0}, {true, true, false, 0, 0},
        {true, false, false, 0, 0}, {false, false, false, SerializedFile::kBuiltinResourcesFileOption, 0},
        {false, false, false, 0, 4},
    };
    for (const Case& c : cases)
    {
        std::vector<W::TreeNode> tree = RunningTree();
        if (c.changedTree)
            tree[0].byteSize += 4;
        W::File written = TwoObjectFile(c.bigEndian, tree);
        written.storeTypeTrees = c.storeTrees;
        if (c.options != 0)
            written.engineVersion = "4.0.0";
        written.objects[1].data = Fields(11, 2.5f, c.bigEndian, c.extraBytes);
        const std::vector<uint8_t> bytes = W::Write(written);
        // Two separate files, because the layout comparison is remembered per file: on a shared
        // one the second pass would find it already done and skip that path.
        SerializedFile* alone = Open(bytes, c.options);
        SerializedFile* inARow = Open(bytes, c.options);
        // Three results for two stored objects: the last read asks for the absent identifier 3,
        // which must leave the defaults in both passes.
        std::vector<FileObject> expected(3), got(3);
        const TypeTree* expectedTrees[3] = {};
        const TypeTree* gotTrees[3] = {};
        bool expectedSafe[3] = {}, gotSafe[3] = {};
        // Object 2 is read as not persistent between two persistent requests, so a value carried
        // over from the previous read would show.
        for (int i = 0; i < 3; ++i)
            alone->ReadObject(i + 1, 1, i != 1, &expectedTrees[i], &expectedSafe[i], expected[i]);
        const size_t reportsAlone = s_Console.size();
        {
            // The scope ends the reads before the file is released, since their destructor still
            // lets go of a block of the file's reader.
            SerializedFileObjectReads<FileObject> reads(*inARow);
            for (int i = 0; i < 3; ++i)
                reads.Read(i + 1, 1, i != 1, &gotTrees[i], &gotSafe[i], got[i]);
        }
        // The console accumulates over both passes, so equal reporting doubles the count: one
        // report alone makes two in all. It is an ASSERT because the loop below indexes the second
        // half.
        ASSERT_EQ(2 * reportsAlone, s_Console.size()) << c.bigEndian << c.storeTrees << c.changedTree << c.extraBytes;
        for (size_t r = 0; r < reportsAlone; ++r)
            EXPECT_EQ(s_Console[r].text, s_Console[reportsAlone + r].text);
        EXPECT_EQ(c.extraBytes != 0 ? 1u : 0u, reportsAlone);
        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(expected[i].m_A, got[i].m_A);
            EXPECT_EQ(expected[i].m_B, got[i].m_B);
            EXPECT_EQ(expected[i].m_Resets, got[i].m_Resets);
            EXPECT_EQ(expected[i].m_Persistent, got[i].m_Persistent);
            EXPECT_EQ(expected[i].m_HideFlags, got[i].m_HideFlags);
            EXPECT_EQ(expectedSafe[i], gotSafe[i]);
            // Each file owns its own tree, so only presence can be compared, not the addresses.
            EXPECT_EQ(expectedTrees[i] != nullptr, gotTrees[i] != nullptr);
        }
        // Fixed values as well, so that both ways of reading cannot agree on a wrong result.
        EXPECT_EQ(11, got[1].m_A);
        EXPECT_EQ(2.5f, got[1].m_B);
        EXPECT_EQ(c.storeTrees && c.changedTree ? 1 : 0, got[0].m_Resets);
        EXPECT_EQ(c.storeTrees && c.changedTree, gotSafe[0]);
        alone->Release();
        inARow->Release();
    }
}

// Objects in one block are read through one lock of it; the held block is let go at the end.
TEST_F(SerializedFileReadObject, ObjectReadsInARowLockASharedBlockOnce)
{
    W::File written = TwoObjectFile(false, {});
    // Without stored trees both objects stream through the shared reader; an uncompared layout
    // would go to ReadObject, which uses a reader of its own.
    written.storeTypeTrees = false;
    const std::vector<uint8_t> bytes = W::Write(written);
    // The file takes ownership; this pointer is kept for the counters and is valid until Release.
    CountingSource* source = new CountingSource(bytes, 4096);
    SerializedFile* file = new SerializedFile();
    ASSERT_EQ(SerializedFile::kOpened, file->OpenForReading(std::unique_ptr<CacheReaderBase>(source), 0, 0, -1));
    // The test's precondition: objects in different blocks would need a lock each. The read offset
    // is 0, so byteStart is also the position in the source.
    ASSERT_EQ(file->GetObjects()[0].byteStart / 4096, file->GetObjects()[1].byteStart / 4096);
    // Forgets the locks recorded while opening, so that only those of the object reads count.
    source->locks.clear();
    {
        SerializedFileObjectReads<FileObject> reads(*file);
        for (int i = 0; i < 2; ++i)
        {
            FileObject object;
            const TypeTree* stored = nullptr;
            bool usedSafeRead = true;
            reads.Read(i + 1, 0, true, &stored, &usedSafeRead, object);
            EXPECT_EQ(10 + i, object.m_A);
            EXPECT_FALSE(usedSafeRead);
        }
        // The second read rebinds within the block the first one kept, so one lock is recorded,
        // and it is still held while the reads exist.
        EXPECT_EQ(1u, source->locks.size());
        EXPECT_EQ(1, source->locked);
    }
    // Checked before Release, which destroys the source along with the file.
    EXPECT_EQ(0, source->locked);
    EXPECT_TRUE(s_Console.empty());
    file->Release();
}
}
