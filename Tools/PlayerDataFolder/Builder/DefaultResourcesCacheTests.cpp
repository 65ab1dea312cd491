// The built-in resources file the data builder keeps in the user's cache folder: a later build
// copies the kept file, byte for byte what a build makes anew; a kept file of other sources, of
// another form or damaged is made anew and replaced; the key changes with each thing the file is
// made from.

#include "Tools/PlayerDataFolder/Builder/DefaultResourcesCache.h"
#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"
#include "Tools/PlayerDataFolder/Builder/TestFixtures/GameFolderFixture.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace
{
using namespace GameBuilder;
namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so callers that need content check for
// it.
std::string ReadKeptBytes(const std::string& path)
{
    std::ifstream input(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
}

void WriteKeptBytes(const std::string& path, const std::string& bytes)
{
    // The stream is a temporary and closes at the end of the statement, so the bytes are in the
    // file before the next line runs.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The inode number, or 0 when there is no file. Storing renames a new file into place while the
// old one still exists, so a replaced file shows another number even when its bytes are the same.
ino_t KeptFileNumber(const std::string& path)
{
    struct stat status = {};
    return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

class DefaultResourcesCacheTest : public GameFolderTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the game's files are written through it. The game is
        // as small as it can be: one scene without objects.
        GameFolderTest::SetUp();
        WriteGameFile("game.json", R"({"scenes": ["Main"]})");
        WriteGameFile("Scenes/Main.json", R"({"objects": []})");
    }

    std::string BuiltFile() const { return ReadKeptBytes(DataFolder() + "/Resources/tolva default resources"); }
    std::string KeptPath() const
    {
        // The path is made canonical because the builder names itself by what /proc/self/exe
        // points to, with links resolved. A path through a link would be summed to another file
        // name.
        return DefaultResourcesCachePath(UserCacheFolder() + "/tolva/data builder", fs::canonical(TOLVA_DATA_BUILDER).string());
    }
};

TEST_F(DefaultResourcesCacheTest, TheNextBuildCopiesTheKeptFileByteForByte)
{
    const BuildResult first = RunBuilder();
    ASSERT_EQ(0, first.exitCode) << first.output;
    const std::string fresh = BuiltFile();
    // A floor on the size, so that the comparisons below cannot pass on two empty or stunted
    // files.
    ASSERT_GT(fresh.size(), 1000000u);
    const std::string kept = ReadKeptBytes(KeptPath());
    // The header is 8 + 16 + 8 + 16 = 48 bytes, and the file's own bytes follow it unchanged.
    ASSERT_EQ(fresh.size() + 48, kept.size()) << "the header and the file";
    EXPECT_EQ(fresh, kept.substr(48));
    const ino_t keptNumber = KeptFileNumber(KeptPath());

    const BuildResult second = RunBuilder();
    ASSERT_EQ(0, second.exitCode) << second.output;
    EXPECT_EQ(fresh, BuiltFile());
    // Equal bytes alone would not tell a reused file from one rewritten with the same content; the
    // inode number does.
    EXPECT_EQ(keptNumber, KeptFileNumber(KeptPath())) << "the kept file was used, not replaced";
    EXPECT_EQ(kept, ReadKeptBytes(KeptPath()));
    EXPECT_TRUE(NothingElseBesideTheDataFolder());
}

struct CacheDamage
{
    const char* name;
    // Takes the whole kept file, header included, and returns what is to lie in its place.
    std::function<std::string(const std::string& kept)> damaged;
};

// The cases stop at different checks of the load. Cut short, lengthened or reduced to its header,
// the file disagrees with its stored length; empty, it is below the 48-byte minimum. The other
// program's text is exactly 48 characters, so it passes the size test and fails at the magic.
const CacheDamage kCacheDamages[] = {
    {"AByteOfTheFileChanged",
     [](std::string kept) {
         // The middle of a file of over a million bytes lies far behind the header, so magic, key
         // and length still match and only the digest can tell.
         kept[kept.size() / 2] ^= 0x20;
         return kept;
     }},
    {"CutShort", [](const std::string& kept) { return kept.substr(0, kept.size() - 100); }},
    {"LongerThanItsLength", [](const std::string& kept) { return kept + "x"; }},
    {"OnlyAHeader", [](const std::string& kept) { return kept.substr(0, 48); }},
    {"Empty", [](const std::string&) { return std::string(); }},
    {"AnotherFile", [](const std::string&) { return std::string("not a kept file at all, but some other program's"); }},
    // What a builder of other sources kept: another key before whole bytes.
    {"AnotherKey",
     [](std::string kept) {
         // Byte 8 is the first byte of the key, right after the 8 bytes of magic. Length and
         // digest stay right, so only the key comparison can refuse the file.
         kept[8] ^= 1;
         return kept;
     }},
};

// The game's built file and the file the build kept, from one first build for the whole suite:
// each case puts its damaged copy of the kept file where its own build looks for it.
class DamagedCacheTest : public DefaultResourcesCacheTest, public testing::WithParamInterface<CacheDamage>
{
protected:
    static void SetUpTestSuite()
    {
        // One build serves every damage case, which then each need just one build of their own.
        FirstBuild build;
        build.Run();
    }
    static void TearDownTestSuite()
    {
        s_Fresh.clear();
        s_Kept.clear();
    }

    static std::string s_Fresh;
    static std::string s_Kept;

private:
    // A fixture object made by hand, so that its protected setup and paths can be used before any
    // test of the suite exists. TestBody is pure virtual in testing::Test and has to be given a
    // body.
    class FirstBuild : public DefaultResourcesCacheTest
    {
    public:
        void Run()
        {
            SetUp();
            const BuildResult first = RunBuilder();
            // EXPECT and not ASSERT, which would return from here and leave TearDown uncalled. The
            // tests themselves check that both strings were filled.
            EXPECT_EQ(0, first.exitCode) << first.output;
            s_Fresh = BuiltFile();
            s_Kept = ReadKeptBytes(KeptPath());
            TearDown();
        }

    private:
        void TestBody() override {}
    };
};

std::string DamagedCacheTest::s_Fresh;
std::string DamagedCacheTest::s_Kept;

TEST_P(DamagedCacheTest, IsMadeAnewAndReplaced)
{
    ASSERT_FALSE(s_Fresh.empty()) << "the first build made no file";
    ASSERT_FALSE(s_Kept.empty()) << "the first build kept no file";
    const std::string& fresh = s_Fresh;
    const std::string& kept = s_Kept;
    // No build has run yet in this case's cache folder, so the folder for the damaged file is made
    // first.
    fs::create_directories(fs::path(KeptPath()).parent_path());
    WriteKeptBytes(KeptPath(), GetParam().damaged(kept));
    // Makes sure that the damage really is in place; otherwise the case would pass on a file that
    // was never damaged.
    ASSERT_NE(kept, ReadKeptBytes(KeptPath()));

    const BuildResult second = RunBuilder();
    ASSERT_EQ(0, second.exitCode) << second.output;
    EXPECT_EQ(fresh, BuiltFile());
    // The whole file is compared, header too. That works across game folders because the key takes
    // in nothing of the game, only the builder and what the resources are made from.
    EXPECT_EQ(kept, ReadKeptBytes(KeptPath())) << "the damaged file is replaced by a whole one";
}

// The case names become part of the test names, which may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Damages, DamagedCacheTest, testing::ValuesIn(kCacheDamages),
                         [](const testing::TestParamInfo<CacheDamage>& info) { return std::string(info.param.name); });

TEST_F(DefaultResourcesCacheTest, ACacheFolderThatCannotBeWrittenOnlyCostsTheTime)
{
    // A file where the cache folder would be: nothing can be kept.
    fs::create_directories(UserCacheFolder() + "/tolva");
    // With a plain file at this path, neither the folder can be made nor a part file opened below
    // it, so each build falls back to making the resources.
    WriteKeptBytes(UserCacheFolder() + "/tolva/data builder", "in the way");
    const BuildResult first = RunBuilder();
    ASSERT_EQ(0, first.exitCode) << first.output;
    const std::string fresh = BuiltFile();
    const BuildResult second = RunBuilder();
    ASSERT_EQ(0, second.exitCode) << second.output;
    EXPECT_EQ(fresh, BuiltFile());
    // The obstacle must survive both builds: the builder may not delete or overwrite what it finds
    // there.
    EXPECT_EQ("in the way", ReadKeptBytes(UserCacheFolder() + "/tolva/data builder"));
}

// The key of sources in a folder of their own, each change of one thing the file is made from
// checked against the key before it.
class DefaultResourcesKeyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tolva-key-XXXXXX";
        // mkdtemp replaces the X's in the array itself, so the pattern has to be writable and is
        // read back afterwards.
        ASSERT_NE(nullptr, mkdtemp(pattern));
        m_Root = pattern;
        // The real shaders are copied, so that the tests can alter, rename and add files without
        // touching the sources.
        fs::copy(TOLVA_BUILTIN_SHADERS_FOLDER, m_Root + "/Shaders", fs::copy_options::recursive);
        fs::create_directories(m_Root + "/Mono");
        // Short texts are enough for the libraries, because the key uses their path, size and time
        // and not their contents.
        WriteKeptBytes(m_Root + "/Mono/mscorlib.dll", "class library");
        WriteKeptBytes(m_Root + "/runtime.so", "runtime");
        WriteKeptBytes(m_Root + "/additions.so", "additions");
        WriteKeptBytes(m_Root + "/Engine.dll", "engine assembly");
        m_Sources.builtinResourceFolder = m_Root + "/Shaders";
        m_Sources.classLibraryFolder = m_Root + "/Mono";
        m_Sources.runtimeLibrary = m_Root + "/runtime.so";
        m_Sources.additionsLibrary = m_Root + "/additions.so";
        m_Sources.engineAssembly = m_Root + "/Engine.dll";
    }
    void TearDown() override
    {
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code code;
        fs::remove_all(m_Root, code);
    }

    DefaultResourcesKey Key(const std::string& builder = "build id 1") const
    {
        DefaultResourcesKey key;
        std::string error;
        // ASSERT cannot be used in a function that returns a value, so a failure is recorded and
        // the key is returned as it is.
        EXPECT_TRUE(MakeDefaultResourcesKey(m_Sources, builder, key, error)) << error;
        EXPECT_EQ(size_t(kDefaultResourcesKeyBytes), key.size());
        return key;
    }

    std::string m_Root;
    BuildSources m_Sources;
};

TEST_F(DefaultResourcesKeyTest, ChangesWithEveryThingTheFileIsMadeFrom)
{
    const DefaultResourcesKey original = Key();
    EXPECT_EQ(original, Key()) << "the same sources give the same key";
    EXPECT_NE(original, Key("build id 2")) << "another builder";

    const std::string shader = m_Root + "/Shaders/Internal-ErrorShader.shader";
    const std::string text = ReadKeptBytes(shader);
    std::string changed = text;
    changed[changed.size() / 2] ^= 1;
    WriteKeptBytes(shader, changed);
    EXPECT_NE(original, Key()) << "a byte of a shader";
    WriteKeptBytes(shader, text);
    // Rewriting the shader gave it a new modification time, yet the key returns: files in this
    // folder count by name and content only.
    EXPECT_EQ(original, Key()) << "the shader as it was";

    // Whichever image the directory lists first will do.
    const std::string image = m_Root + "/Shaders/GameSkin/" + fs::directory_iterator(m_Root + "/Shaders/GameSkin")->path().filename().string();
    const std::string imageBytes = ReadKeptBytes(image);
    WriteKeptBytes(image, imageBytes + '\0');
    EXPECT_NE(original, Key()) << "a skin image one byte longer";
    WriteKeptBytes(image, imageBytes);

    fs::rename(shader, m_Root + "/Shaders/Renamed.shader");
    EXPECT_NE(original, Key()) << "a shader under another name";
    fs::rename(m_Root + "/Shaders/Renamed.shader", shader);
    EXPECT_EQ(original, Key());

    // An empty file adds only its name and a length of zero, and that alone must change the key.
    WriteKeptBytes(m_Root + "/Shaders/Added.shader", "");
    EXPECT_NE(original, Key()) << "a file more";
    fs::remove(m_Root + "/Shaders/Added.shader");

    const fs::file_time_type assemblyTime = fs::last_write_time(m_Sources.engineAssembly);
    WriteKeptBytes(m_Sources.engineAssembly, "engine assembly, rebuilt");
    // The old time is put back so that only the size differs, 24 bytes against 15.
    fs::last_write_time(m_Sources.engineAssembly, assemblyTime);
    EXPECT_NE(original, Key()) << "the engine assembly at another size";
    WriteKeptBytes(m_Sources.engineAssembly, "engine assembly");
    fs::last_write_time(m_Sources.engineAssembly, assemblyTime);
    EXPECT_EQ(original, Key());

    for (const std::string& file : {m_Sources.engineAssembly, m_Sources.runtimeLibrary, m_Sources.additionsLibrary,
                                    m_Sources.classLibraryFolder + "/mscorlib.dll"})
    {
        const fs::file_time_type time = fs::last_write_time(file);
        // A single nanosecond is enough, since the identity includes the nanoseconds of the
        // modification time.
        fs::last_write_time(file, time + std::chrono::nanoseconds(1));
        EXPECT_NE(original, Key()) << file << " made anew";
        // Each file gets its time back before the next one is changed, so every comparison is
        // about one file alone.
        fs::last_write_time(file, time);
        EXPECT_EQ(original, Key());
    }
}

TEST_F(DefaultResourcesKeyTest, AMissingResourceFolderHasNoKey)
{
    m_Sources.builtinResourceFolder = m_Root + "/Nowhere";
    DefaultResourcesKey key;
    std::string error;
    EXPECT_FALSE(MakeDefaultResourcesKey(m_Sources, "build id 1", key, error));
    EXPECT_NE(std::string::npos, error.find("Nowhere")) << error;
}

TEST_F(DefaultResourcesKeyTest, AKeptFileIsFoundOnlyUnderItsKey)
{
    // The Cache folder does not exist yet; storing has to make it.
    const std::string path = m_Root + "/Cache/kept";
    const std::vector<uint8_t> bytes = {1, 2, 3, 250, 0, 7};
    DefaultResourcesKey key = Key(), other = Key("build id 2");
    ASSERT_TRUE(StoreCachedDefaultResources(path, key, bytes));
    std::vector<uint8_t> loaded;
    ASSERT_TRUE(LoadCachedDefaultResources(path, key, loaded));
    EXPECT_EQ(bytes, loaded);
    EXPECT_FALSE(LoadCachedDefaultResources(path, other, loaded));
    EXPECT_FALSE(LoadCachedDefaultResources(m_Root + "/Cache/missing", key, loaded));
    // The kept file is the only entry: the part file it was written to was renamed, not copied.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(m_Root + "/Cache"), fs::directory_iterator())) << "no part file is left";
}
}
