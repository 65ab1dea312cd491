/*
 * Checks the bookkeeping around stored files: paths and stream indices, instance IDs and stored
 * references, and the opening of files with their companion images. The tests write files into a
 * temporary data folder, query m_Manager and look at the logged errors, whose count grows until
 * s_Console is cleared. Calls that take no lock themselves, such as GetSerializedFile, are placed
 * between Lock and Unlock. The last suite works without the fixture because it creates and
 * destroys the global manager itself.
 */
#include "Runtime/Serialize/Persistence/StoredPathPolicy.h"
#include "Runtime/Serialize/Persistence/TestFixtures/PersistenceTestSupport.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Tools/PlayerDataFolder/Writer/StoredObjects.h"

#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace
{
using namespace PersistenceTests;

// The fixture is shared and the name is new, so path tests and opening tests are reported as
// separate suites.
typedef PersistenceTest PersistentManagerPaths;

TEST_F(PersistentManagerPaths, PathsDifferingInLetterCaseShareOneDenseIndex)
{
    EXPECT_EQ(&GetPersistentManager(), m_Manager);
    // With false the call is a pure lookup and gives -1 for an unknown path; with true it hands
    // out the next free index, starting at 0.
    EXPECT_EQ(-1, m_Manager->PathToStreamIndex("level0", false));
    EXPECT_EQ(0, m_Manager->PathToStreamIndex("Level0", true));
    EXPECT_EQ(1, m_Manager->PathToStreamIndex("sharedassets0.assets", true));
    EXPECT_EQ(0, m_Manager->PathToStreamIndex("LEVEL0", true));
    EXPECT_EQ(0, m_Manager->PathToStreamIndex("level0", false));
    // The spelling that was registered first is kept, whatever case later lookups use.
    EXPECT_EQ("Level0", m_Manager->StreamIndexToPath(0));
    EXPECT_EQ("", m_Manager->StreamIndexToPath(7));
    ExternalFileReference reference;
    reference.path = "SharedAssets0.assets";
    reference.type = 3;
    EXPECT_EQ(1, m_Manager->FileIdentifierToStreamIndex(reference, false));
    const ExternalFileReference back = m_Manager->StreamIndexToFileIdentifier(1);
    EXPECT_EQ("sharedassets0.assets", back.path);
    // The stream table keeps the path but not the type: 3 went in and 0 comes back.
    EXPECT_EQ(0, back.type);
}

TEST_F(PersistentManagerPaths, RemapsKeepTheFirstLocationAndRelativePathsResolveInTheDataFolder)
{
    // The first remap of a path wins, also against a later one in different letter case. An empty
    // location, used further down, removes the remap, and the path then resolves in the data
    // folder again.
    m_Manager->SetPathRemap("library/tolva default resources", "/first");
    m_Manager->SetPathRemap("Library/Tolva Default Resources", "/second");
    EXPECT_EQ("/first", m_Manager->RemapToAbsolutePath("LIBRARY/tolva default resources"));
    m_Manager->SetPathRemap("library/tolva default resources", "");
    EXPECT_EQ(m_Folder.Path("library/tolva default resources"), m_Manager->RemapToAbsolutePath("library/tolva default resources"));
    EXPECT_EQ("/abs/level0", m_Manager->RemapToAbsolutePath("/abs/level0"));
}

TEST_F(PersistentManagerPaths, InstanceIDsCountUpByTwoAndConvertBack)
{
    EXPECT_EQ(2, IDOf("globalgamemanagers", 1));
    EXPECT_EQ(4, IDOf("globalgamemanagers", 2));
    EXPECT_EQ(2, IDOf("GlobalGameManagers", 1));
    SerializedObjectIdentifier identifier;
    ASSERT_TRUE(m_Manager->InstanceIDToSerializedObjectIdentifier(4, identifier));
    // Stream 0 and local identifier 2, the pair that ID 4 was handed out for.
    EXPECT_EQ(SerializedObjectIdentifier(0, 2), identifier);
    EXPECT_FALSE(m_Manager->InstanceIDToSerializedObjectIdentifier(6, identifier));
    // A failed lookup overwrites the output with (-1, 0), so the values of the previous lookup
    // cannot be mistaken for an answer.
    EXPECT_EQ(SerializedObjectIdentifier(-1, 0), identifier);
    EXPECT_EQ("globalgamemanagers", m_Manager->GetPathNameOfInstanceID(4));
    EXPECT_EQ("", m_Manager->GetPathNameOfInstanceID(6));
    EXPECT_FALSE(m_Manager->ForgetFileMappings("unknown"));
    EXPECT_TRUE(m_Manager->ForgetFileMappings("globalgamemanagers"));
    EXPECT_EQ("", m_Manager->GetPathNameOfInstanceID(4));
}

TEST_F(PersistentManagerPaths, DoneLoadingManagersMovesLaterIDsAboveTenThousand)
{
    // Pairs of the last ID handed out and the one expected next. After 40 the counter jumps to
    // 10002; after 12000 it is already past ten thousand and simply goes on to 12002.
    const std::pair<int, int> cases[] = {{40, 10002}, {12000, 12002}};
    for (const std::pair<int, int>& c : cases)
    {
        // The counter has to start over for each case, so the manager is replaced by a new one.
        delete m_Manager;
        m_Manager = new PathNamePersistentManager(m_Folder.Root());
        for (int i = 0; i < c.first / 2; ++i)
            IDOf("globalgamemanagers", i + 1);
        m_Manager->DoneLoadingManagers();
        EXPECT_EQ(c.second, IDOf("level0", 1)) << c.first;
    }
}

TEST_F(PersistentManagerPaths, NoFileBeingWrittenGivesTheNullStoredReference)
{
    const int instanceID = IDOf("level0", 5);
    // A stored reference is relative to the file being written. Without such a file there is
    // nothing to count from, and the result is the null reference of index 0 and identifier 0,
    // although the ID itself is mapped.
    const LocalSerializedObjectIdentifier local = m_Manager->InstanceIDToLocalSerializedObjectIdentifier(instanceID);
    EXPECT_EQ(0, local.localSerializedFileIndex);
    EXPECT_EQ(0, local.localIdentifierInFile);
    const LocalSerializedObjectIdentifier global = m_Manager->GlobalToLocalIdentifier(SerializedObjectIdentifier(0, 5));
    EXPECT_EQ(0, global.localSerializedFileIndex);
    EXPECT_EQ(0, global.localIdentifierInFile);
}

TEST_F(PersistentManagerPaths, StoredReferencesResolveThroughTheFilesExternalTable)
{
    // The file lists itself as its second external. In its references 0 means the file itself, 1
    // the shared assets and 2 itself once more.
    WriteAssets("level0", {{1, 10}}, {"sharedassets0.assets", "level0"});
    m_Manager->Lock();
    ASSERT_NE(nullptr, m_Manager->GetSerializedFile("level0"));
    const int level = m_Manager->PathToStreamIndex("level0", false);
    const int shared = m_Manager->PathToStreamIndex("sharedassets0.assets", false);
    ASSERT_NE(-1, shared);
    // Starts with a value that no case expects, so a call that left the output alone would show.
    int instanceID = -7;
    // Columns are the stored file index, the local identifier and the expected instance ID.
    // Identifier 0 is null even with a valid file index, and an index past the two externals also
    // gives 0.
    const std::tuple<int32_t, int64_t, int> cases[] = {
        {0, 0, 0},                                               // null whatever the file
        {2, 0, 0},
        {3, 9, 0},                                               // the file has two externals
        {1, 9, IDOf("sharedassets0.assets", 9)},
        {0, 9, IDOf("level0", 9)},
        {2, 9, IDOf("level0", 9)},                               // a reference to itself
    };
    for (const std::tuple<int32_t, int64_t, int>& c : cases)
    {
        LocalSerializedObjectIdentifier local;
        local.localSerializedFileIndex = std::get<0>(c);
        local.localIdentifierInFile = std::get<1>(c);
        m_Manager->LocalToInstanceIDInFile(level, local, instanceID);
        EXPECT_EQ(std::get<2>(c), instanceID) << std::get<0>(c) << " " << std::get<1>(c);
        // Outside a read there is no file to resolve against.
        EXPECT_EQ(0, m_Manager->LocalSerializedObjectIdentifierToInstanceID(local));
    }
    m_Manager->Unlock();
}

TEST_F(PersistentManagerPaths, StoredPathsOutsideTheDataFolderStayUnresolved)
{
    const std::vector<std::string> externals = {"/etc/passwd", "../outside.assets", "C:/x.assets", "archive:/CAB-1/CAB-1"};
    WriteAssets("level0", {{1, 10}}, externals);
    m_Manager->Lock();
    ASSERT_NE(nullptr, m_Manager->GetSerializedFile("level0"));
    // Covers the first three externals, which are refused. The fourth is an archive path and is
    // checked after the loop.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(-1, m_Manager->PathToStreamIndex(externals[i].c_str(), false)) << externals[i];
        LocalSerializedObjectIdentifier local;
        // Externals count from 1, because 0 is the file itself.
        local.localSerializedFileIndex = i + 1;
        local.localIdentifierInFile = 1;
        int instanceID = -7;
        m_Manager->LocalToInstanceIDInFile(0, local, instanceID);
        EXPECT_EQ(0, instanceID);
    }
    // An archive path lies outside the data folder too, but it gets a stream index, as external
    // streams are opened under such names.
    EXPECT_NE(-1, m_Manager->PathToStreamIndex("archive:/CAB-1/CAB-1", false));
    m_Manager->Unlock();
    // One message for each refused path. Resolving references to them afterwards adds none.
    EXPECT_EQ(3u, ErrorsContaining("outside the data folder"));
}

typedef PersistenceTest PersistentManagerOpening;

TEST_F(PersistentManagerOpening, MissingAndUnnamedFilesAnswerAsAbsent)
{
    for (const char* path : {"missing", ""})
    {
        // Handing out an ID does not touch the disk, so even a missing or empty path gets one. The
        // queries that follow are what look for the file.
        const int instanceID = IDOf(path, 1);
        EXPECT_FALSE(m_Manager->IsObjectAvailable(instanceID));
        EXPECT_EQ(-1, m_Manager->GetSerializedClassID(instanceID));
        EXPECT_EQ(-1, m_Manager->GetSerializedClassIDFromPath(path, 1));
        EXPECT_FALSE(m_Manager->HasLoadedFile(path));
        dynamic_array<int64_t> ids;
        m_Manager->ListLiveLocalIDs(path, ids);
        EXPECT_TRUE(ids.empty());
        m_Manager->Lock();
        EXPECT_EQ("", m_Manager->GetLoadErrorMessage(path));
        m_Manager->Unlock();
    }
}

TEST_F(PersistentManagerOpening, BuiltinResourcesPathsGetTheBuiltinOption)
{
    WriteAssets("builtin", {{1, 10}});
    WriteAssets("plain", {{1, 10}});
    // Two names lead to the same file on disk, which shows that the option follows the name and
    // not the contents.
    m_Manager->SetPathRemap("library/tolva default resources", m_Folder.Path("builtin"));
    m_Manager->SetPathRemap("other name", m_Folder.Path("builtin"));
    m_Manager->Lock();
    for (const char* path : {"library/tolva default resources", "Library/Tolva Default Resources", "other name", "plain"})
    {
        SerializedFile* file = m_Manager->GetSerializedFile(path);
        ASSERT_NE(nullptr, file) << path;
        const bool builtin = (file->GetOptions() & SerializedFile::kBuiltinResourcesFileOption) != 0;
        // The search text leaves out the first letter, whose case differs between the two
        // spellings. Just the two default resources paths contain it.
        EXPECT_EQ(std::string(path).find("olva") != std::string::npos, builtin) << path;
    }
    m_Manager->Unlock();
}

TEST_F(PersistentManagerOpening, CompanionImagesAreFoundAtOpenAndReadWhenAsked)
{
    struct Case
    {
        const char* extension;
        int kind;
    };
    // Pairs an extension with the kind under which the opened file offers that image.
    const Case kCases[] = {{"resG", 0}, {"res", 1}, {"resS", 2}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.extension);
        const std::string name = std::string("level_") + c.extension;
        const std::string image = m_Folder.Path((name + "." + c.extension).c_str()).c_str();
        WriteAssets(name, {{1, 10}});
        TempDirectory::WriteFile(image.c_str(), "0123456789");
        const int instanceID = IDOf(name, 1);
        // This query opens the file. It has to come before GetResourceImage, which gives null for
        // a stream that is not open.
        EXPECT_TRUE(m_Manager->IsObjectAvailable(instanceID));
        SerializedObjectIdentifier identifier;
        ASSERT_TRUE(m_Manager->InstanceIDToSerializedObjectIdentifier(instanceID, identifier));
        for (int kind = 0; kind < ResourceImageGroup::kCount; ++kind)
            EXPECT_EQ(kind == c.kind, m_Manager->GetResourceImage(identifier.serializedFileIndex, kind) != nullptr) << kind;
        const ResourceImage* opened = m_Manager->GetResourceImage(identifier.serializedFileIndex, c.kind);
        ASSERT_NE(nullptr, opened);
        EXPECT_EQ(10u, opened->GetSize());
        // Nothing was read at open: what the file holds when asked is what a read gives.
        TempDirectory::WriteFile(image.c_str(), "abcdefghij");
        // One byte more than is read; the zero left at the end terminates the string.
        char bytes[5] = {};
        // Four bytes from offset 3 of "abcdefghij" are "defg".
        ASSERT_TRUE(opened->Read(bytes, 3, 4));
        EXPECT_EQ("defg", std::string(bytes));
        EXPECT_EQ(0u, ErrorsContaining("cannot be read"));
        // The image has 10 bytes: 7 + 4 = 11 runs past the end, and offset 11 lies beyond it even
        // for a read of no bytes. Both are refused and logged.
        EXPECT_FALSE(opened->Read(bytes, 7, 4));
        EXPECT_FALSE(opened->Read(bytes, 11, 0));
        EXPECT_EQ(2u, ErrorsContaining("cannot be read"));
        // Errors are counted from the last clear, so the two expected ones must not reach the next
        // case.
        s_Console.clear();
    }
}

// An object's bulk data comes from the companion image its stored location names, read while
// the object is read.
TEST_F(PersistentManagerOpening, BulkDataIsReadFromTheCompanionImageWhileItsObjectIsRead)
{
    struct Case
    {
        const char* name;
        uint32_t offset;
        uint32_t size;
        bool withImage;
        const char* expected;   // the object's eight bytes afterwards
        const char* error;      // logged, or null
    };
    // The image holds 16 bytes and the object has room for 8. Offset 12 with size 8 would end at
    // 20, past the image; size 9 exceeds the room even though the image has enough.
    const Case kCases[] = {
        {"first bytes", 0, 8, true, "01234567", nullptr},
        {"inside", 5, 8, true, "56789abc", nullptr},
        {"fewer than the room", 14, 2, true, "ef", nullptr},
        {"past the end", 12, 8, true, "", "cannot be read"},
        {"more than the room", 0, 9, true, "", "are expected"},
        {"no image", 0, 8, false, "", "is not there"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        s_Console.clear();
        const std::string name = std::string("images ") + c.name;
        PlayerDataFolder::ObjectData data;
        // Writes offset, size and image name, in the order in which the object reads its fields.
        data.UInt32(c.offset).UInt32(c.size).String(name + ".resS");
        // Starts from a file without assets, then adds one object by hand together with a type
        // entry for its class.
        SerializedFileWriter::File file = AssetFile({});
        SerializedFileWriter::Object object;
        object.localIdentifierInFile = 1;
        object.typeID = object.classID = kImageAssetClassID;
        object.data = data.Bytes();
        file.objects.push_back(object);
        SerializedFileWriter::Type type;
        type.typeID = kImageAssetClassID;
        file.types.push_back(type);
        WriteBytes(name, SerializedFileWriter::Write(file));
        if (c.withImage)
            TempDirectory::WriteFile(m_Folder.Path((name + ".resS").c_str()), "0123456789abcdef");

        ImageAsset* asset = dynamic_cast<ImageAsset*>(ReadObjectFromPersistentManager(IDOf(name, 1)));
        // The object is produced in every case. A failed bulk read leaves its data empty and logs
        // an error, but does not stop the load.
        ASSERT_NE(nullptr, asset);
        EXPECT_EQ(c.offset, asset->m_StreamData.offset);
        EXPECT_EQ(c.size, asset->m_StreamData.size);
        // Eight bytes can fill m_Data completely and leave no terminator, so the length is bounded
        // by the array.
        EXPECT_EQ(c.expected, std::string(asset->m_Data, strnlen(asset->m_Data, sizeof(asset->m_Data))));
        if (c.error != nullptr)
            EXPECT_EQ(1u, ErrorsContaining(c.error));
        else
            EXPECT_TRUE(s_Console.empty()) << s_Console[0].text.c_str();
        DestroySingleObject(asset);
    }
}

TEST_F(PersistentManagerOpening, AHugeCompanionImageOpensWithoutBeingRead)
{
    WriteAssets("level0", {{1, 10}});
    // A sparse file: large on paper, no disk used; a whole read would need 4 GiB of memory.
    const uint64_t size = (uint64_t(1) << 32) + 8;
    const int fd = open(m_Folder.Path("level0.resS").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // Sets the length without writing data. The part that was skipped reads as zeros.
    ASSERT_EQ(0, ftruncate(fd, off_t(size)));
    ASSERT_EQ(4, pwrite(fd, "tail", 4, off_t(size - 4)));
    close(fd);
    EXPECT_TRUE(m_Manager->IsObjectAvailable(IDOf("level0", 1)));
    const ResourceImage* image = m_Manager->GetResourceImage(0, 2);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(size, image->GetSize());
    char bytes[9] = {};
    // The offset is 2^32, which does not fit into 32 bits. Cut short it would become 0 and read
    // eight zeros, and the comparison with "tail" would fail.
    ASSERT_TRUE(image->Read(bytes, size - 8, 8));
    // Compared as raw bytes, because a string comparison would stop at the first zero.
    EXPECT_EQ(0, std::memcmp(bytes, "\0\0\0\0tail", 8));
    EXPECT_TRUE(s_Console.empty());
}

TEST_F(PersistentManagerOpening, ExternalStreamsOpenOnceAndAreRememberedWithoutCase)
{
    WriteAssets("bundle.data", {{1, 10}});
    // Nothing exists at this location, so the open fails. The path stays usable, and the next call
    // opens it from the right place.
    EXPECT_FALSE(m_Manager->OpenExternalStream("archive:/CAB-1/CAB-1", m_Folder.Path("nothing"), 0, 0, -1));
    EXPECT_TRUE(m_Manager->OpenExternalStream("archive:/CAB-1/CAB-1", m_Folder.Path("bundle.data"), 0, 0, -1));
    EXPECT_TRUE(m_Manager->WasOpenedExternally("archive:/CAB-1/CAB-1"));
    EXPECT_TRUE(m_Manager->WasOpenedExternally("ARCHIVE:/cab-1/cab-1"));
    EXPECT_TRUE(m_Manager->HasLoadedFile("archive:/CAB-1/CAB-1"));
    EXPECT_FALSE(m_Manager->OpenExternalStream("archive:/CAB-1/CAB-1", m_Folder.Path("bundle.data"), 0, 0, -1));
    EXPECT_EQ(1u, ErrorsContaining("Tryng to load a stream which is already loaded."));
    EXPECT_EQ(kAssetClassID, m_Manager->GetSerializedClassIDFromPath("archive:/CAB-1/CAB-1", 1));
    // Unloading through another letter case forgets the mark too, as stream identity does.
    m_Manager->UnloadStream("Archive:/cab-1/CAB-1");
    EXPECT_FALSE(m_Manager->WasOpenedExternally("archive:/CAB-1/CAB-1"));
}

TEST_F(PersistentManagerOpening, FailedOpensExplainThemselves)
{
    SerializedFileWriter::File newer = AssetFile({{1, 10}});
    std::vector<uint8_t> bytes = SerializedFileWriter::Write(newer);
    // The lowest byte of that word is the one at offset 11, so the file now claims version 16,
    // which the reader turns down as too new.
    bytes[11] = 16;   // the header's format version (big-endian word at 8)
    WriteBytes("newer", bytes);
    WriteBytes("corrupt", std::vector<uint8_t>(64, 0xFF));
    m_Manager->Lock();
    EXPECT_EQ("Failed to load 'newer' because its serialized file version is higher than what this version of Tolva supports.",
              m_Manager->GetLoadErrorMessage("newer"));
    EXPECT_EQ("Unknown error occurred while loading 'corrupt'.", m_Manager->GetLoadErrorMessage("corrupt"));
    m_Manager->Unlock();
    // A failed open leaves the slot without a file, so the stream does not count as loaded.
    EXPECT_FALSE(m_Manager->HasLoadedFile("newer"));
    LoadProgress progress;
    EXPECT_EQ(1, m_Manager->LoadFileCompletelyThreaded("corrupt", nullptr, nullptr, -1, false, progress));
}

TEST_F(PersistentManagerOpening, ObjectQueriesFollowTheObjectTableAndTheDestroyedList)
{
    // Objects 4 and 5 have an abstract and an unknown class, and 6 is not stored at all; the
    // queries below turn down all three.
    WriteAssets("level0", {{1, 10}, {2, 20}, {3, 30}, {4, 40, 0, 0, kAbstractAssetClassID}, {5, 50, 0, 0, kUnknownClassID}});
    EXPECT_TRUE(m_Manager->IsObjectAvailable(IDOf("level0", 2)));
    EXPECT_FALSE(m_Manager->IsObjectAvailable(IDOf("level0", 4)));
    EXPECT_FALSE(m_Manager->IsObjectAvailable(IDOf("level0", 5)));
    EXPECT_FALSE(m_Manager->IsObjectAvailable(IDOf("level0", 6)));
    // The class query reports what is stored, abstract or not. Availability is the stricter
    // question.
    EXPECT_EQ(kAbstractAssetClassID, m_Manager->GetSerializedClassID(IDOf("level0", 4)));
    // The file on disk keeps object 2. The mark in the manager is what hides it from the queries
    // and lists that follow.
    m_Manager->MakeObjectUnpersistent(IDOf("level0", 2), kUnpersistAndMarkDestroyed);
    EXPECT_FALSE(m_Manager->IsObjectAvailable(IDOf("level0", 2)));
    EXPECT_EQ(-1, m_Manager->GetSerializedClassIDFromPath("level0", 2));
    dynamic_array<int64_t> ids;
    m_Manager->ListLiveLocalIDs("level0", ids);
    // Of five stored objects 1 and 3 remain: 2 is marked destroyed, and 4 and 5 cannot be
    // produced.
    ASSERT_EQ(2u, ids.size());
    EXPECT_EQ(1, ids[0]);
    EXPECT_EQ(3, ids[1]);
    dynamic_array<int64_t> listed;
    dynamic_array<int32_t> classes;
    m_Manager->ListObjectsOfFile("level0", listed, classes);
    ASSERT_EQ(2u, classes.size());
    EXPECT_EQ(3, listed[1]);
    EXPECT_EQ(kAssetClassID, classes[1]);
}
}

namespace
{
// Uses no fixture, since that would already have made a manager and the first check expects none.
TEST(PathNamePersistentManagerLifetime, ThePlayersEntryPointsMakeAndDestroyTheOneManager)
{
    // Made before the manager, while the cleanup below removes both.
    CreateAsyncReadManager();
    EXPECT_EQ(nullptr, GetPersistentManagerPtr());
    InitPathNamePersistentManager("/data");
    PersistentManager* manager = GetPersistentManagerPtr();
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ("/data", manager->GetDataFolder());
    EXPECT_EQ(manager, GetPersistentObjectSource());
    // A second call changes nothing: the manager made for "/data" stays, and the other folder is
    // ignored.
    InitPathNamePersistentManager("/other");
    EXPECT_EQ(manager, GetPersistentManagerPtr());
    CleanupPersistentManager();
    EXPECT_EQ(nullptr, GetPersistentManagerPtr());
    EXPECT_EQ(nullptr, GetPersistentObjectSource());
    EXPECT_EQ(nullptr, GetSerializedReferenceResolver());
    EXPECT_EQ(nullptr, GetAsyncReadManager());
    // Cleaning up again when nothing is left is allowed.
    CleanupPersistentManager();
}
}
