/*
 * Drives the version table and the level walk through a scripted driver, so requests and refusals
 * can be checked without a GL implementation. The driver logs its creation requests as text and
 * refuses attributed ones above a set version. The fixture resets the command line and the cached
 * desktop profile around each of its tests, since both would otherwise carry over into the next.
 * The pixel-format choice is tested apart, on plain vectors.
 */
#include "PlatformDependent/Win/GLContextLevels.h"

#include "Runtime/Utilities/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A driver that records every request and refuses the versions it is told to.
class ScriptedDriver : public GLContextDriver
{
public:
    bool    HasProfileExtension() const override    { return m_Profile; }
    bool    HasESProfileExtension() const override  { return m_ES; }
    void*   CreateLegacyContext(void* share) override
    {
        m_Log.push_back(share != nullptr ? "legacy shared" : "legacy");
        return m_LegacyFails ? nullptr : NewContext();
    }
    void*   CreateAttributedContext(const GLContextAttributes& a, void*) override
    {
        // A request reads like "4.5 p1 f2": the version, the profile mask and the flags.
        const std::string request = std::to_string(a.major) + "." + std::to_string(a.minor) + " p" + std::to_string(a.profileMask)
            + " f" + std::to_string(a.flags);
        m_Log.push_back(request);
        // Version 3.3 counts as 33, so an m_Highest of 33 refuses 4.0 and gives 3.3, while 0
        // refuses every version in the level table.
        return a.major * 10 + a.minor > m_Highest ? nullptr : NewContext();
    }
    bool    MakeCurrent(void* context) override     { m_Current = context; return true; }
    void    DeleteContext(void* context) override   { ++m_Deleted; EXPECT_NE(context, nullptr); }
    void    SetSwapInterval(int interval) override  { m_SwapInterval = interval; }

    // Handles are just numbers counted from 1, so none is null and none may be dereferenced.
    void*   NewContext() { return reinterpret_cast<void*>(++m_Made); }

    bool    m_Profile = true, m_ES = true, m_LegacyFails = false;
    int     m_Highest = 99;         // the highest major * 10 + minor given
    uintptr_t m_Made = 0;
    // An interval of -1 shows that SetSwapInterval was not called.
    int     m_Deleted = 0, m_SwapInterval = -1;
    void*   m_Current = nullptr;
    std::vector<std::string> m_Log;
};

class GLContextLevelsTest : public ::testing::Test
{
protected:
    void SetUp() override { Arguments({}); }
    void TearDown() override { Arguments({}); }
    // Installs a command line and forgets the cached profile, so that the next version query
    // decides it from the new arguments. The first entry takes the place of the program name.
    void Arguments(std::vector<const char*> arguments)
    {
        m_Arguments = { "player" };
        m_Arguments.insert(m_Arguments.end(), arguments.begin(), arguments.end());
        SetupArgv(static_cast<int>(m_Arguments.size()), m_Arguments.data());
        ResetGLContextProfileForTests();
    }
    std::vector<const char*> m_Arguments;
};
}

TEST_F(GLContextLevelsTest, LevelsAskForTheirVersions)
{
    struct Case { int level, major, minor, profile; };
    const Case cases[] = {
        { 1, 2, 0, kGLProfileES }, { 2, 3, 0, kGLProfileES }, { 3, 3, 1, kGLProfileES }, { 4, 3, 1, kGLProfileES },
        { 5, 2, 1, kGLProfileCompatibility }, { 6, 3, 2, kGLProfileCore }, { 7, 3, 3, kGLProfileCore },
        { 8, 4, 0, kGLProfileCore }, { 11, 4, 3, kGLProfileCore }, { 13, 4, 5, kGLProfileCore },
    };
    for (const Case& c : cases)
    {
        // The ES extension is reported as present; without it levels 1 to 4 would fall under the
        // override and ask for 4.5.
        const GLContextAttributes version = GetGLContextVersion(c.level, true);
        EXPECT_EQ(version.major, c.major) << c.level;
        EXPECT_EQ(version.minor, c.minor) << c.level;
        EXPECT_EQ(version.profileMask, c.profile) << c.level;
    }
}

TEST_F(GLContextLevelsTest, TheDesktopOverrideAsksForCompatibility45Everywhere)
{
    Arguments({ "-force-desktop-glcontext" });
    ScriptedDriver driver;
    int level = -1;
    void* context = CreateGLContextOfLevel(driver, nullptr, 8, level, 1);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(level, 8);        // the first level tried: every request asks the same
    // The override's compatibility profile gets no forward-compatible flag, so the flags are 0
    // here and 2 in the core requests below.
    const std::vector<std::string> expected = { "legacy", "4.5 p2 f0" };
    EXPECT_EQ(driver.m_Log, expected);
    EXPECT_TRUE(IsGLCoreLevel(level, 6));
}

TEST_F(GLContextLevelsTest, TheWalkGoesDownToTheBestLevelTheDriverGives)
{
    ScriptedDriver driver;
    driver.m_Highest = 33;
    int level = -1;
    void* context = CreateGLContextOfLevel(driver, nullptr, 13, level, 2);
    EXPECT_EQ(level, 7);
    // Levels 13 down to 7 make seven requests after the legacy one, and the last is the first that
    // m_Highest lets through.
    const std::vector<std::string> expected = { "legacy", "4.5 p1 f2", "4.4 p1 f2", "4.3 p1 f2", "4.2 p1 f2",
                                                "4.1 p1 f2", "4.0 p1 f2", "3.3 p1 f2" };
    EXPECT_EQ(driver.m_Log, expected);
    EXPECT_EQ(driver.m_Current, context);
    EXPECT_EQ(driver.m_Deleted, 1);         // the legacy context
    EXPECT_EQ(driver.m_SwapInterval, 2);
}

TEST_F(GLContextLevelsTest, MissingExtensionsAndRefusals)
{
    {
        // Without the ES extension an ES level becomes 13.
        ScriptedDriver driver;
        driver.m_ES = false;
        int level = -1;
        ASSERT_NE(CreateGLContextOfLevel(driver, nullptr, 2, level, 0), nullptr);
        EXPECT_EQ(level, 13);
        // The level is raised to 13 before the version is queried, so the request is for the core
        // profile and not for the override's compatibility profile.
        EXPECT_EQ(driver.m_Log.back(), "4.5 p1 f2");
    }
    {
        ScriptedDriver driver;
        driver.m_Profile = false;
        int level = -1;
        EXPECT_EQ(CreateGLContextOfLevel(driver, nullptr, 8, level, 0), nullptr);
        EXPECT_EQ(level, 0);
        // The legacy context already exists when the missing extension is noticed, so it has to be
        // deleted on the way out.
        EXPECT_EQ(driver.m_Deleted, 1);
    }
    {
        ScriptedDriver driver;
        driver.m_LegacyFails = true;
        int level = -1;
        EXPECT_EQ(CreateGLContextOfLevel(driver, nullptr, 13, level, 0), nullptr);
        EXPECT_EQ(level, 0);
    }
    {
        // Every attributed request refused: the legacy context, reported as the legacy level.
        ScriptedDriver driver;
        driver.m_Highest = 0;
        int level = -1;
        void* context = CreateGLContextOfLevel(driver, nullptr, 3, level, 0);
        EXPECT_NE(context, nullptr);
        EXPECT_EQ(level, 5);
        EXPECT_EQ(driver.m_Log.size(), 4u);     // legacy, 3.1, 3.1, 2.0 ... down to level 1
        // The legacy context is itself the result here, so nothing may be deleted.
        EXPECT_EQ(driver.m_Deleted, 0);
    }
}

TEST_F(GLContextLevelsTest, TheLegacyLevelMakesNoAttributedRequestAndShares)
{
    ScriptedDriver driver;
    int level = -1;
    // Only the address is used: the scripted driver does no more than compare share with null.
    int master = 0;
    ASSERT_NE(CreateGLContextOfLevel(driver, &master, 5, level, 0), nullptr);
    EXPECT_EQ(level, 5);
    // Level 5 skips the walk, so the share target has to reach the legacy request itself.
    const std::vector<std::string> expected = { "legacy shared" };
    EXPECT_EQ(driver.m_Log, expected);
}

TEST(PixelFormatChoiceTest, TheFirstFormatClosestToTheTargetWins)
{
    struct Case { std::vector<int> samples; int target, expected; };
    // In the second case the counts 0, 4 and 2 are 8, 4 and 6 away from the target 8, so index 1
    // wins.
    const Case cases[] = {
        { { 0, 4, 8 }, 8, 2 },
        { { 0, 4, 2 }, 8, 1 },
        { { 0, 1, 2 }, 0, 1 },          // the target is at least 1
        { { 2, 0, 2 }, 1, 0 },          // 2 and 0 tie with 1: the first
        { {}, 4, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChoosePixelFormatBySamples(c.samples, c.target), c.expected) << c.target;
}
