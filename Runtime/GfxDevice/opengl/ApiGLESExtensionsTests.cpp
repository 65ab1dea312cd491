/*
 * Tests how extensions, strings and integers are read from a fake driver through m_Api. Every test
 * fills m_Fake before Load, because Load itself queries extensions to choose entry points. Low
 * levels and level 13 are both covered, as the extension text they yield differs in form.
 */
#include "Runtime/GfxDevice/opengl/TestFixtures/FakeGLTest.h"

using ApiGLESExtensionsTest = FakeGLTest;

TEST_F(ApiGLESExtensionsTest, ExtensionQueriesMatchWholeNames)
{
    struct Case { int level; std::vector<std::string> extensions; const char* name; bool expected; };
    // A name must match from its start to its end. In the second row the longer GL_EXT_texture_rg
    // comes first, so the search has to go on after rejecting that partial match. An empty name
    // matches nothing.
    const Case cases[] =
    {
        { 1, { "GL_EXT_texture_rg" }, "GL_EXT_texture", false },
        { 1, { "GL_EXT_texture_rg", "GL_EXT_texture" }, "GL_EXT_texture", true },
        { 1, { "GL_EXT_texture", "GL_EXT_texture_rg" }, "GL_EXT_texture", true },
        { 1, { "GL_OES_texture_3D" }, "GL_OES_texture_3D", true },
        { 1, { "XGL_OES_texture_3D" }, "GL_OES_texture_3D", false },
        { 1, {}, "GL_OES_texture_3D", false },
        { 1, { "GL_OES_texture_3D" }, "", false },
        { 13, { "GL_ARB_debug_output", "GL_KHR_debug" }, "GL_KHR_debug", true },
        { 13, { "GL_KHR_debug_extra" }, "GL_KHR_debug", false },
        { 2, { "GL_EXT_texture_rg" }, "GL_EXT_texture", false },
        { 13, {}, "GL_KHR_debug", false },
    };
    for (const Case& c : cases)
    {
        m_Fake.extensions = c.extensions;
        m_Api.Load(c.level, FakeGL::Resolve);
        EXPECT_EQ(m_Api.QueryExtension(c.name), c.expected) << c.level << " " << c.name;
    }
}

TEST_F(ApiGLESExtensionsTest, NoExtensionsAnswersFalseForEveryName)
{
    // The driver does offer both names, so the false answers can come only from the switch, which
    // is set before Load.
    m_Fake.extensions = { "GL_KHR_debug", "GL_OES_texture_3D" };
    SetSwitches({ "-no-extensions" });
    for (int level : { 1, 13 })
    {
        m_Api.Load(level, FakeGL::Resolve);
        EXPECT_FALSE(m_Api.QueryExtension("GL_KHR_debug")) << level;
        EXPECT_FALSE(m_Api.QueryExtension("GL_OES_texture_3D")) << level;
    }
}

TEST_F(ApiGLESExtensionsTest, TheExtensionTextIsTheDriversListOrSpaceLedNames)
{
    m_Fake.extensions = { "GL_A", "GL_B" };
    m_Api.Load(1, FakeGL::Resolve);
    EXPECT_EQ(m_Api.GetExtensionString(), "GL_A GL_B");
    m_Api.Load(13, FakeGL::Resolve);
    // At level 13 each name is preceded by a space, so the text starts with one; at level 1 the
    // driver's own string is passed through.
    EXPECT_EQ(m_Api.GetExtensionString(), " GL_A GL_B");
}

TEST_F(ApiGLESExtensionsTest, StringsAndIntegersComeFromTheDriver)
{
    m_Fake.vendor = "V";
    m_Fake.renderer = "R";
    m_Fake.version = "3.3 X";
    m_Fake.integers[GL_MAX_TEXTURE_SIZE] = 8192;
    m_Api.Load(13, FakeGL::Resolve);
    EXPECT_STREQ(m_Api.GetString(0), "V");
    EXPECT_STREQ(m_Api.GetString(1), "R");
    EXPECT_STREQ(m_Api.GetString(2), "3.3 X");
    // An index without a string gives an empty text and not null, so callers can use the result
    // directly.
    EXPECT_STREQ(m_Api.GetString(7), "");
    EXPECT_EQ(m_Api.GetInteger(GL_MAX_TEXTURE_SIZE), 8192);
    // The fake was given no value for this one, and the query then yields 0.
    EXPECT_EQ(m_Api.GetInteger(GL_MAX_SAMPLES), 0);
}
