/*
 * Runs the debug-output code against the fake GL of FakeGLTest and checks what reaches the console
 * or the recorded calls. Some tests call DebugOutputCallback directly, in the driver's place, and
 * read s_Console; the others go through m_Api and compare m_Fake.calls and m_Fake.texts with exact
 * lists. A test that changes the renderer or the extensions does so before Start.
 */
#include "Runtime/GfxDevice/opengl/DebugOutputGLES.h"
#include "Runtime/GfxDevice/opengl/TestFixtures/FakeGLTest.h"

#include <string>

using DebugOutputGLESTest = FakeGLTest;

TEST_F(DebugOutputGLESTest, DriverCodesHaveTheirWords)
{
    // The function pointer in each row lets one table cover the three lookups. Rows that expect an
    // empty string pass 0 or a code from another list: GL_DEBUG_TYPE_ERROR is a type, so the
    // source lookup has no word for it.
    struct Case { const char* (*word)(GLenum); GLenum code; const char* expected; };
    const Case cases[] =
    {
        { GetGLDebugSourceWord, GL_DEBUG_SOURCE_API, "OpenGL" }, { GetGLDebugSourceWord, GL_DEBUG_SOURCE_WINDOW_SYSTEM, "Windows" },
        { GetGLDebugSourceWord, GL_DEBUG_SOURCE_SHADER_COMPILER, "Shader Compiler" },
        { GetGLDebugSourceWord, GL_DEBUG_SOURCE_THIRD_PARTY, "Third Party" },
        { GetGLDebugSourceWord, GL_DEBUG_SOURCE_APPLICATION, "Application" }, { GetGLDebugSourceWord, GL_DEBUG_SOURCE_OTHER, "Other" },
        { GetGLDebugSourceWord, GL_DEBUG_TYPE_ERROR, "" },
        { GetGLDebugTypeWord, GL_DEBUG_TYPE_ERROR, "error" }, { GetGLDebugTypeWord, GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR, "deprecated behavior" },
        { GetGLDebugTypeWord, GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR, "undefined behavior" },
        { GetGLDebugTypeWord, GL_DEBUG_TYPE_PORTABILITY, "portability" }, { GetGLDebugTypeWord, GL_DEBUG_TYPE_PERFORMANCE, "performance" },
        { GetGLDebugTypeWord, GL_DEBUG_TYPE_OTHER, "message" }, { GetGLDebugTypeWord, GL_DEBUG_TYPE_MARKER, "marker" },
        { GetGLDebugTypeWord, GL_DEBUG_TYPE_PUSH_GROUP, "push group" }, { GetGLDebugTypeWord, GL_DEBUG_TYPE_POP_GROUP, "pop group" },
        { GetGLDebugTypeWord, 0, "" },
        { GetGLDebugSeverityWord, GL_DEBUG_SEVERITY_HIGH, "high" }, { GetGLDebugSeverityWord, GL_DEBUG_SEVERITY_MEDIUM, "medium" },
        { GetGLDebugSeverityWord, GL_DEBUG_SEVERITY_LOW, "low" }, { GetGLDebugSeverityWord, GL_DEBUG_SEVERITY_NOTIFICATION, "notification" },
        { GetGLDebugSeverityWord, GL_DEBUG_SOURCE_API, "" },
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.word(c.code), c.expected) << c.code;
}

TEST_F(DebugOutputGLESTest, AMessageIsOneConsoleLineWithItsCallSite)
{
    DebugOutputGLES::CallSite site;
    site.function = "glDrawArrays";
    site.file = "Draw.cpp";
    site.line = 42;
    // The length -1 marks null-terminated text. The %s has to come out unchanged, which it would
    // not if the driver's text were used as a format string.
    DebugOutputCallback(GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_ERROR, 1281, GL_DEBUG_SEVERITY_HIGH, -1, "bad value %s", &site);
    // Type 0 and severity 0 have no words and the user data is null, so words, file and function
    // print as empty and the line number as 0, while brackets and separators stay.
    DebugOutputCallback(GL_DEBUG_SOURCE_OTHER, 0, 7, 0, -1, "odd", nullptr);
    ASSERT_EQ(s_Console.size(), 2u);
    EXPECT_EQ(s_Console[0].text, "OPENGL DEBUG: OpenGL: error(high) 1281: bad value %s (Draw.cpp:42, glDrawArrays)\n");
    EXPECT_EQ(s_Console[1].text, "OPENGL DEBUG: Other: () 7: odd (:0, )\n");
}

TEST_F(DebugOutputGLESTest, TegrasClearMessageIsDropped)
{
    DebugOutputGLES::CallSite site;
    site.function = "glClear";
    struct Case { const char* renderer; GLuint id; bool printed; };
    // A message is dropped only when renderer and id both match: the second row changes the id,
    // the third the renderer, and either change alone brings the line back.
    const Case cases[] = { { "NVIDIA Tegra 3", 131222, false }, { "NVIDIA Tegra 3", 131223, true }, { "GeForce", 131222, true } };
    for (const Case& c : cases)
    {
        m_Fake.renderer = c.renderer;
        Start(2);
        DebugOutputCallback(GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_OTHER, c.id, GL_DEBUG_SEVERITY_LOW, -1, "clear", &site);
        EXPECT_EQ(s_Console.size(), c.printed ? 1u : 0u) << c.renderer << " " << c.id;
    }
}

TEST_F(DebugOutputGLESTest, EnablingInstallsTheCallbackAndQuietsTheNoise)
{
    m_Fake.extensions = { "GL_KHR_debug" };
    Start(13);
    ASSERT_TRUE(GetGraphicsCapsGLES().hasDebugKHR);
    m_Api.debugOutput.Enable(m_Api);
    // The order is part of the check. Synchronous output makes the driver call back inside the GL
    // call that caused the message, so the recorded call site still belongs to it. The first
    // control call switches every message on (last argument 1) and the four after it switch single
    // type and severity pairs off; put last, it would undo them.
    const std::vector<std::string> expected =
    {
        FakeGL::Call("glEnable", GL_DEBUG_OUTPUT), FakeGL::Call("glEnable", GL_DEBUG_OUTPUT_SYNCHRONOUS),
        FakeGL::Call("glDebugMessageCallback"),
        FakeGL::Call("glDebugMessageControl", GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, 1),
        FakeGL::Call("glDebugMessageControl", GL_DONT_CARE, GL_DEBUG_TYPE_OTHER, GL_DEBUG_SEVERITY_LOW, 0, 0),
        FakeGL::Call("glDebugMessageControl", GL_DONT_CARE, GL_DEBUG_TYPE_OTHER, GL_DEBUG_SEVERITY_NOTIFICATION, 0, 0),
        FakeGL::Call("glDebugMessageControl", GL_DONT_CARE, GL_DEBUG_TYPE_PUSH_GROUP, GL_DEBUG_SEVERITY_NOTIFICATION, 0, 0),
        FakeGL::Call("glDebugMessageControl", GL_DONT_CARE, GL_DEBUG_TYPE_POP_GROUP, GL_DEBUG_SEVERITY_NOTIFICATION, 0, 0),
    };
    EXPECT_EQ(m_Fake.calls, expected);
    EXPECT_EQ(m_Fake.debugCallback, &DebugOutputCallback);
    EXPECT_EQ(m_Fake.debugUserParam, &m_Api.debugOutput.callSite);

    // Enable alone does not open InsertMessage: that is gated by hasDebugOutput, which the test
    // sets by hand before the second try.
    m_Fake.calls.clear();
    m_Api.debugOutput.InsertMessage(m_Api, "hello");
    EXPECT_TRUE(m_Fake.calls.empty());
    GetGraphicsCapsGLES().hasDebugOutput = true;
    m_Api.debugOutput.InsertMessage(m_Api, "hello");
    EXPECT_EQ(m_Fake.calls, std::vector<std::string>{ FakeGL::Call("glDebugMessageInsert", GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_OTHER, 0, GL_DEBUG_SEVERITY_NOTIFICATION, -1) });
    EXPECT_EQ(m_Fake.texts, std::vector<std::string>{ "hello" });
}

TEST_F(DebugOutputGLESTest, GroupsAndLabelsUseKHRDebugOrTheMarkerAndLabelExtensions)
{
    struct Case { std::vector<std::string> extensions; std::vector<std::string> calls; };
    // The first argument of ObjectLabel picks the GL kind: 8 gives GL_TEXTURE in both rows, 0
    // gives GL_BUFFER with KHR_debug but GL_BUFFER_OBJECT_EXT with the label extension. For a
    // group name, -1 and 0 are the two APIs' ways of saying null-terminated. Without extensions no
    // GL call is made.
    const Case cases[] =
    {
        { { "GL_KHR_debug" }, { FakeGL::Call("glPushDebugGroup", GL_DEBUG_SOURCE_APPLICATION, 0, -1), FakeGL::Call("glPopDebugGroup"),
                                FakeGL::Call("glObjectLabel", GL_TEXTURE, 5, -1), FakeGL::Call("glObjectLabel", GL_BUFFER, 6, 3) } },
        { { "GL_EXT_debug_marker", "GL_EXT_debug_label" },
          { FakeGL::Call("glPushGroupMarkerEXT", 0), FakeGL::Call("glPopGroupMarkerEXT"),
            FakeGL::Call("glLabelObjectEXT", GL_TEXTURE, 5, -1), FakeGL::Call("glLabelObjectEXT", GL_BUFFER_OBJECT_EXT, 6, 3) } },
        { {}, {} },
    };
    for (const Case& c : cases)
    {
        m_Fake.extensions = c.extensions;
        m_Fake.texts.clear();
        Start(13);
        m_Api.PushDebugGroup("Frame");
        m_Api.PopDebugGroup();
        m_Api.ObjectLabel(8, 5, -1, "Sky");
        m_Api.ObjectLabel(0, 6, 3, "VBO");
        EXPECT_EQ(m_Fake.calls, c.calls) << c.extensions.size();
        if (!c.calls.empty())
        {
            EXPECT_EQ(m_Fake.texts, (std::vector<std::string>{ "Frame", "Sky", "VBO" }));
        }
    }
}
