/*
 * Runs the cache against real folders under /tmp: keys, a round trip, damaged files, leftovers of
 * ended writers, links, permissions and the choice of the default folder. ProgramBinaryCacheTest
 * gives each test its own base folder and a cache whose folder does not exist yet, so the first
 * Init, Read or Write has to make it. The file helpers go around the cache, which lets a test
 * damage or plant entries and then see what the cache makes of them. The last test links a program
 * through a GL context and checks that a bad entry leads to a rebuild.
 */
#include "Runtime/GfxDevice/opengl/ProgramBinaryCacheGLES.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/opengl/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengl/TestFixtures/GlslProgramMesaTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The three strings take 6 + 8 + 11 = 25 bytes, so in a file written for this driver the binary
// starts at 96 + 25 = 121.
const ProgramBinaryDriverGLES kCacheTestDriver = { "Vendor", "Renderer", "1.0 Build 7" };

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> ReadCacheTestFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteCacheTestFile(const std::string& path, const std::vector<uint8_t>& data)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

class ProgramBinaryCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this must be a writable array.
        char folder[] = "/tmp/tolva-cache-test-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_Base = folder;
        // Two levels are missing, "user" and the cache folder, so the parents have to be made as
        // well.
        m_Cache = std::make_unique<ProgramBinaryCacheGLES>(TolvaStr(folder) + "/user/TolvaShaderCache/");
    }
    void TearDown() override
    {
        std::error_code ignored;
        // The overload with an error code does not throw, so a failed cleanup does not fail the
        // test.
        std::filesystem::remove_all(m_Base, ignored);
    }
    // Fills the vertex and fragment texts and leaves the other three stages empty.
    ProgramBinaryCacheGLES::Key KeyOf(const char* vertex, const char* fragment, const ProgramBinaryDriverGLES& driver = kCacheTestDriver)
    {
        const TolvaStr stages[kProgramBinaryStageCount] = { vertex, fragment, "", "", "" };
        return ProgramBinaryCacheGLES::ComputeKey(driver, stages);
    }
    std::string m_Base;
    std::unique_ptr<ProgramBinaryCacheGLES> m_Cache;
};

bool SameCacheKey(const ProgramBinaryCacheGLES::Key& a, const ProgramBinaryCacheGLES::Key& b)
{
    return std::memcmp(a.bytes, b.bytes, sizeof(a.bytes)) == 0;
}
}

TEST_F(ProgramBinaryCacheTest, TheKeyTellsEveryStageAndDriverApart)
{
    const ProgramBinaryCacheGLES::Key key = KeyOf("ab", "c");
    EXPECT_TRUE(SameCacheKey(key, KeyOf("ab", "c")));
    // Joined, both pairs read "abc"; the length hashed before each text tells them apart.
    EXPECT_FALSE(SameCacheKey(key, KeyOf("a", "bc")));
    EXPECT_FALSE(SameCacheKey(key, KeyOf("ab", "d")));
    EXPECT_FALSE(SameCacheKey(key, KeyOf("ab", "c", { "Vendor", "Renderer", "1.0 Build 8" })));
    // The same two texts in the same order, with "c" moved from fragment to geometry. The stage
    // lengths are hashed as 2, 0, 1, 0, 0 instead of 2, 1, 0, 0, 0.
    const TolvaStr moved[kProgramBinaryStageCount] = { "ab", "", "c", "", "" };
    EXPECT_FALSE(SameCacheKey(key, ProgramBinaryCacheGLES::ComputeKey(kCacheTestDriver, moved)));
    const std::string path = m_Cache->GetEntryPath(key).c_str();
    // 32 key bytes at two digits each make 64 characters after the folder.
    EXPECT_EQ(path.size(), std::string(m_Cache->GetFolder().c_str()).size() + 64);
    EXPECT_EQ(path.find_first_not_of("0123456789abcdef", m_Cache->GetFolder().size()), std::string::npos);
}

TEST_F(ProgramBinaryCacheTest, ABinaryComesBackAsWrittenFromAPrivateFolder)
{
    const std::vector<uint8_t> binary = { 1, 2, 3, 4, 5, 250 };
    const ProgramBinaryCacheGLES::Key key = KeyOf("v", "f");
    // The format needs two bytes, so a header that kept just the low one would fail the comparison
    // below.
    ASSERT_TRUE(m_Cache->Write(key, kCacheTestDriver, 0x1234, binary.data(), binary.size()));
    uint32_t format = 0;
    std::vector<uint8_t> read;
    ASSERT_TRUE(m_Cache->Read(key, kCacheTestDriver, format, read));
    EXPECT_EQ(format, 0x1234u);
    EXPECT_EQ(read, binary);

    struct stat status;
    ASSERT_EQ(stat((m_Base + "/user/TolvaShaderCache").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    // The parent was missing too and must have been made with the same private mode.
    ASSERT_EQ(stat((m_Base + "/user").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(m_Cache->GetEntryPath(key).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // Only the entry is left: no temporary file.
    int files = 0;
    // A temporary file left beside the entry would raise the count to 2.
    for (const auto& entry : std::filesystem::directory_iterator(m_Base + "/user/TolvaShaderCache"))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST_F(ProgramBinaryCacheTest, ShortForeignTornAndTamperedFilesAreRefused)
{
    // The good file is 96 + 25 + 100 = 221 bytes long; the cases below are variations of it.
    const std::vector<uint8_t> binary(100, 0x5A);
    const ProgramBinaryCacheGLES::Key key = KeyOf("v", "f");
    ASSERT_TRUE(m_Cache->Write(key, kCacheTestDriver, 7, binary.data(), binary.size()));
    const std::string path = m_Cache->GetEntryPath(key).c_str();
    const std::vector<uint8_t> good = ReadCacheTestFile(path);

    struct Case { const char* what; std::vector<uint8_t> file; };
    std::vector<Case> cases;
    cases.push_back({ "empty", {} });
    cases.push_back({ "three bytes", { 1, 0, 0 } });
    // 96 bytes is less than the 121 this driver needs, so the size test already refuses it, as it
    // does the two cases above.
    cases.push_back({ "the header only", std::vector<uint8_t>(good.begin(), good.begin() + 96) });
    // 220 bytes pass the size test, but the header promises 100 bytes of binary and 99 are left.
    // The grown file fails the same comparison with 101.
    cases.push_back({ "torn", std::vector<uint8_t>(good.begin(), good.end() - 1) });
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    cases.push_back({ "grown", longer });
    std::vector<uint8_t> tampered = good;
    // The last byte belongs to the binary and all lengths still agree, so it is the digest that
    // refuses this one.
    tampered.back() ^= 1;
    cases.push_back({ "a changed binary byte", tampered });
    std::vector<uint8_t> magic = good;
    magic[0] = 'X';
    cases.push_back({ "another magic", magic });
    std::vector<uint8_t> keyed = good;
    // Offset 20 is the first byte of the key in the header, which no longer matches the key asked
    // for.
    keyed[20] ^= 0xFF;
    cases.push_back({ "another key", keyed });
    // The size is right, so this gets past the size test and fails at the magic.
    cases.push_back({ "garbage", std::vector<uint8_t>(good.size(), 0xEE) });
    for (const Case& c : cases)
    {
        WriteCacheTestFile(path, c.file);
        uint32_t format = 0;
        std::vector<uint8_t> read;
        EXPECT_FALSE(m_Cache->Read(key, kCacheTestDriver, format, read)) << c.what;
        // The output vector must stay untouched when a file is refused.
        EXPECT_TRUE(read.empty()) << c.what;
    }

    // With the good file back, the two refusals below come from the driver strings alone: the key
    // is unchanged, but "2.0" has length 3 where 11 is stored, and "Other" has 5 where 6 is
    // stored. The last Read shows that the file itself was fine.
    WriteCacheTestFile(path, good);
    uint32_t format = 0;
    std::vector<uint8_t> read;
    EXPECT_FALSE(m_Cache->Read(key, { "Vendor", "Renderer", "2.0" }, format, read));
    EXPECT_FALSE(m_Cache->Read(key, { "Other", "Renderer", "1.0 Build 7" }, format, read));
    EXPECT_TRUE(m_Cache->Read(key, kCacheTestDriver, format, read));
}

TEST_F(ProgramBinaryCacheTest, TemporaryEntriesOfEndedWritersAreRemovedWhenTheCacheOpens)
{
    // A child that exits at once supplies the id of a process that has ended.
    const pid_t ended = fork();
    // _exit skips the exit handlers and stream buffers the child inherited from the test process.
    if (ended == 0)
        _exit(0);
    // Until the parent has waited for it, the ended child remains as a zombie and its id still
    // exists.
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    const std::string folder = m_Base + "/user/TolvaShaderCache";
    // The folder is made by hand because the leftovers must be there before the first Init, the
    // one call that removes them.
    std::filesystem::create_directories(folder);
    chmod((m_Base + "/user").c_str(), 0700);
    chmod(folder.c_str(), 0700);
    const std::string key(64, 'a');
    const std::string gone = std::to_string(ended), alive = std::to_string(getpid());
    // The names that must stay each break one part of the pattern: no count, a count that is no
    // number, 63 digits, upper-case digits, a prefix that is no key. The bare key is the name of a
    // finished entry.
    const struct { std::string name; bool removed; } cases[] = {
        {key + "." + gone + ".1.tmp", true},
        {key + "." + gone + ".17.tmp", true},
        {key + "." + alive + ".1.tmp", false},          // a running writer may be in mid-write
        {key + "." + gone + ".tmp", false},             // not a name the cache makes
        {key + "." + gone + ".x.tmp", false},
        {std::string(63, 'a') + "." + gone + ".1.tmp", false},
        {std::string(64, 'A') + "." + gone + ".1.tmp", false},
        {"notes." + gone + ".1.tmp", false},
        {key, false},
    };
    for (const auto& c : cases)
        WriteCacheTestFile(folder + "/" + c.name, { 1, 2, 3 });
    ASSERT_TRUE(m_Cache->Init());
    // access fails once the file is gone, so a nonzero result means removed.
    for (const auto& c : cases)
        EXPECT_EQ(c.removed, access((folder + "/" + c.name).c_str(), F_OK) != 0) << c.name;
}

TEST_F(ProgramBinaryCacheTest, LinksAreNeitherReadNorWrittenThrough)
{
    const std::vector<uint8_t> binary = { 9, 8, 7 };
    const ProgramBinaryCacheGLES::Key key = KeyOf("v", "f");
    ASSERT_TRUE(m_Cache->Write(key, kCacheTestDriver, 3, binary.data(), binary.size()));
    const std::string path = m_Cache->GetEntryPath(key).c_str();
    const std::string real = m_Base + "/elsewhere";
    // The valid entry moves away and a link to it takes its place. The bytes behind the link are
    // still good, so a refusal can only come from the link.
    ASSERT_EQ(rename(path.c_str(), real.c_str()), 0);
    ASSERT_EQ(symlink(real.c_str(), path.c_str()), 0);
    uint32_t format = 0;
    std::vector<uint8_t> read;
    EXPECT_FALSE(m_Cache->Read(key, kCacheTestDriver, format, read));

    // A new binary replaces the link, not the file it points at.
    const std::vector<uint8_t> fresh = { 1, 1 };
    const std::vector<uint8_t> before = ReadCacheTestFile(real);
    // The new file is renamed over the link, and rename replaces the link itself.
    ASSERT_TRUE(m_Cache->Write(key, kCacheTestDriver, 3, fresh.data(), fresh.size()));
    EXPECT_EQ(ReadCacheTestFile(real), before);
    struct stat status;
    // lstat describes the name itself; stat would report a regular file for a link to one as well.
    ASSERT_EQ(lstat(path.c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    ASSERT_TRUE(m_Cache->Read(key, kCacheTestDriver, format, read));
    EXPECT_EQ(read, fresh);
}

TEST_F(ProgramBinaryCacheTest, AFolderThatIsALinkOrOpenToOthersIsNotUsedAsItIs)
{
    // A link in place of the folder: the cache is off.
    const std::string target = m_Base + "/target";
    ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
    ASSERT_EQ(symlink(target.c_str(), (m_Base + "/linked").c_str()), 0);
    // The folder is passed with its trailing slash, which Init has to strip before it can see the
    // link.
    ProgramBinaryCacheGLES linked(TolvaStr(m_Base.c_str()) + "/linked/");
    EXPECT_FALSE(linked.Init());
    const std::vector<uint8_t> binary = { 1 };
    // Write meets the refusal Init remembered; the empty target shows that nothing went through
    // the link.
    EXPECT_FALSE(linked.Write(KeyOf("v", "f"), kCacheTestDriver, 1, binary.data(), binary.size()));
    EXPECT_TRUE(std::filesystem::is_empty(target));

    // A folder of this user open to others is made private.
    const std::string open = m_Base + "/open";
    ASSERT_EQ(mkdir(open.c_str(), 0777), 0);
    // mkdir's mode is reduced by the umask, for example to 0755 with 022; chmod sets the full
    // 0777.
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    ProgramBinaryCacheGLES opened(TolvaStr(open.c_str()) + "/");
    EXPECT_TRUE(opened.Init());
    struct stat status;
    ASSERT_EQ(stat(open.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    // A relative folder would depend on the working directory, and Init refuses it before making
    // anything.
    EXPECT_FALSE(ProgramBinaryCacheGLES("relative/folder/").Init());
}

TEST(ProgramBinaryCacheFolder, ThePlayersFolderIsUnderTheUsersCache)
{
    const char* savedCache = std::getenv("XDG_CACHE_HOME");
    // Copied because setenv below may invalidate the pointer that getenv returned.
    const std::string saved = savedCache != nullptr ? savedCache : "";
    setenv("XDG_CACHE_HOME", "/somewhere/cache", 1);
    EXPECT_EQ(ProgramBinaryCacheGLES::GetDefaultFolder(), "/somewhere/cache/TolvaShaderCache/");
    // A relative value is ignored and the choice falls to HOME, which is checked when it is an
    // absolute path itself.
    setenv("XDG_CACHE_HOME", "relative", 1);
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
    {
        EXPECT_EQ(ProgramBinaryCacheGLES::GetDefaultFolder(), TolvaStr(home) + "/.cache/TolvaShaderCache/");
    }
    // A variable that was not set is removed again instead of being left with an empty value.
    if (savedCache != nullptr)
        setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
}

using ProgramBinaryCacheMesaTest = GlslProgramMesaTest;

TEST_F(ProgramBinaryCacheMesaTest, ALinkedProgramLoadsFromTheCacheAndABadFileIsRebuilt)
{
    Start();
    ASSERT_TRUE(GetGraphicsCapsGLES().hasProgramBinary);
    const char* source =
        "#version 330\nuniform vec4 _Tint;\n#ifdef VERTEX\nin vec4 in_POSITION0;\nin vec4 in_COLOR0;\nout vec4 c;\n"
        "void main() { c = in_COLOR0 * _Tint; gl_Position = in_POSITION0; }\n#endif\n"
        "#ifdef FRAGMENT\nin vec4 c;\nout vec4 o;\nvoid main() { o = c; }\n#endif\n";
    GlslProgramContextGLES context;
    context.api = &m_Api;
    context.cache = m_Cache.get();
    // Each call builds a program that is destroyed when the call ends, so the next one has to link
    // or load again. A failed ASSERT leaves just this lambda, not the test.
    auto make = [&](bool fromCache, const char* what) {
        GpuProgramParameters params;
        ChannelAssigns channels;
        GlslGpuProgramGLES program(context, source, params, channels, nullptr);
        ASSERT_TRUE(program.IsSupported()) << what;
        EXPECT_EQ(program.WasLoadedFromCache(), fromCache) << what;
        // Attribute locations, channels and uniform parameters must come out the same whether the
        // program was compiled or loaded from a binary.
        EXPECT_EQ(m_Api.gl.glGetAttribLocation(program.GetProgram(), "in_COLOR0"), 1) << what;
        EXPECT_EQ(channels.GetSourceForTarget(1), 2) << what;
        ASSERT_NE(FindValue(params, "_Tint"), nullptr) << what;
        EXPECT_EQ(FindValue(params, "_Tint")->m_Index, m_Api.gl.glGetUniformLocation(program.GetProgram(), "_Tint")) << what;
    };
    make(false, "first");
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(m_Folder + "/TolvaShaderCache"))
        entries.push_back(entry.path().string());
    // One linked program makes one file, whose path is taken from the folder so that the test need
    // not compute the key.
    ASSERT_EQ(entries.size(), 1u);
    const std::vector<uint8_t> good = ReadCacheTestFile(entries[0]);
    make(true, "second");

    // Three bytes are fewer than a header, so Read refuses the file, the program is built from
    // source and the entry is written anew.
    WriteCacheTestFile(entries[0], std::vector<uint8_t>(good.begin(), good.begin() + 3));
    make(false, "after a short file");
    // Compares the size and not the bytes, so the rebuilt binary need not be identical to the
    // first.
    EXPECT_EQ(ReadCacheTestFile(entries[0]).size(), good.size());
    make(true, "after the rewrite");
    // No GL error may be left over from the steps above, the refused file included.
    EXPECT_EQ(m_Api.gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
