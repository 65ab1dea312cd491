/*
 * Runs the shader, program, framebuffer and sparse storage checks of m_Api against a fake driver,
 * comparing results, reported text and exact driver calls. A test sets what m_Fake will answer,
 * calls Start with a context level and then makes the call under test. The level matters because
 * the expected calls differ: at 13 the storage calls name the object, while at 9 and 11 the work
 * goes through a bind point. Recorded calls are cleared where an earlier bind would spoil the
 * comparison.
 */
#include "Runtime/GfxDevice/opengl/TestFixtures/FakeGLTest.h"

#include <string>

using ApiGLESChecksTest = FakeGLTest;

namespace
{
// Copies the captured texts in logging order into standard strings, so that one expectation can
// compare a whole sequence.
std::vector<std::string> ConsoleTextsOfChecks()
{
    std::vector<std::string> texts;
    for (const LogCapture::Line& line : LogCapture::s_Console)
        texts.push_back(line.text.c_str());
    return texts;
}
}

TEST_F(ApiGLESChecksTest, ACompiledShaderPasses)
{
    Start(13);
    GLuint shader = 5;
    EXPECT_TRUE(m_Api.CheckShader(shader));
    // A passing check leaves the caller's name alone; a failing one overwrites it, as the next
    // test shows.
    EXPECT_EQ(shader, 5u);
    EXPECT_TRUE(m_Fake.CallsOf("glDeleteShader").empty());
}

TEST_F(ApiGLESChecksTest, AFailedShaderWithoutLogReportsOnlyThatAndIsDeleted)
{
    Start(13);
    m_Fake.compileStatus = 0;
    m_Fake.shaderSource = "void main() {}";
    GLuint shader = 5;
    EXPECT_FALSE(m_Api.CheckShader(shader));
    // The name is passed by reference and ends up as the largest GLuint, yet the delete call
    // expected below still carries 5. The deletion therefore has to happen before the name is
    // overwritten.
    EXPECT_EQ(shader, static_cast<GLuint>(-1));
    EXPECT_EQ(Errors(), std::vector<std::string>{ "GLSL compilation failed, no infolog provided" });
    // Without a log neither the source nor a dashed heading reaches the console, so the single
    // error is the whole report.
    EXPECT_EQ(ConsoleLinesContaining("void main"), 0u);
    EXPECT_EQ(ConsoleLinesContaining("--------"), 0u);
    EXPECT_EQ(m_Fake.CallsOf("glDeleteShader"), std::vector<std::string>{ FakeGL::Call("glDeleteShader", 5) });
}

TEST_F(ApiGLESChecksTest, AFailedShaderPrintsItsSourceStageAndTheCompilersLog)
{
    Start(13);
    m_Fake.compileStatus = 0;
    m_Fake.shaderType = GL_FRAGMENT_SHADER;
    // The percent signs here and in the log would be garbled if either text were used as a printf
    // format. The newline makes this source two separate console lines in the expected output.
    m_Fake.shaderSource = "float f = mod(a, 100%);\nvoid main() {}";
    m_Fake.infoLog = "0:1(20): error: syntax error, unexpected '%s'";
    GLuint shader = 9;
    EXPECT_FALSE(m_Api.CheckShader(shader));
    EXPECT_EQ(shader, static_cast<GLuint>(-1));
    const std::vector<std::string> expected =
    {
        "-------- Shader compilation failed\n",
        "float f = mod(a, 100%);\n",
        "void main() {}\n",
        "-------- failed compiling:\n",
        "fragment evaluation shader\n",
        "0:1(20): error: syntax error, unexpected '%s'\n",
    };
    EXPECT_EQ(ConsoleTextsOfChecks(), expected);
    // Driver and shader text never serve as a format.
    for (const LogCapture::Line& line : s_Console)
        EXPECT_EQ(line.text.find("%s") == TolvaStr::npos || line.format == "%s\n", true) << line.text.c_str();
}

TEST_F(ApiGLESChecksTest, AFailedLinkReportsTheLogAndLeavesNoProgramCurrent)
{
    struct Case { std::string log; std::string error; };
    // A log is wrapped in a prefix and two newlines, and its %d must come through untouched. An
    // empty log gives a fixed sentence without a newline.
    const Case cases[] =
    {
        { "error: vertex output 'v' not read %d", "-------- GLSL link error: error: vertex output 'v' not read %d\n\n" },
        { "", "-------- GLSL link failed, no info log provided." },
    };
    for (const Case& c : cases)
    {
        s_Callbacks.clear();
        Start(13);
        // Makes program 12 current, so that the check has something to unbind. Clearing the calls
        // afterwards keeps this bind out of the comparison.
        m_Api.BindProgram(12, false);
        m_Fake.calls.clear();
        m_Fake.linkStatus = 0;
        m_Fake.infoLog = c.log;
        GLuint program = 12;
        EXPECT_FALSE(m_Api.CheckProgram(program));
        EXPECT_EQ(program, static_cast<GLuint>(-1));
        EXPECT_EQ(Errors(), std::vector<std::string>{ c.error });
        // The order counts: GL only marks a program for deletion while it is current, so program 0
        // is bound before 12 is deleted.
        const std::vector<std::string> calls = { FakeGL::Call("glUseProgram", 0), FakeGL::Call("glDeleteProgram", 12) };
        EXPECT_EQ(m_Fake.calls, calls);
        EXPECT_EQ(m_Api.GetCurrentProgram(), 0u);
    }
}

TEST_F(ApiGLESChecksTest, FramebufferStatusNames)
{
    struct Case { GLenum status; const char* name; };
    // The strings are compared exactly, and the multisample one alone carries the GL_FRAMEBUFFER_
    // prefix. The last two rows show that a value without a name of its own gives a text and not
    // null.
    const Case cases[] =
    {
        { 0x8CD6, "INCOMPLETE_ATTACHMENT" }, { 0x8CD7, "INCOMPLETE_MISSING_ATTACHMENT" },
        { 0x8CD9, "INCOMPLETE_DIMENSIONS" }, { 0x8CDA, "INCOMPLETE_FORMATS" },
        { 0x8CDB, "INCOMPLETE_DRAW_BUFFER" }, { 0x8CDC, "INCOMPLETE_READ_BUFFER" },
        { 0x8CDD, "UNSUPPORTED" }, { 0x8D56, "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE" },
        { 0x8CD5, "unknown error" }, { 0, "unknown error" },
    };
    for (const Case& c : cases)
        EXPECT_STREQ(GetFramebufferStatusName(c.status), c.name) << c.status;
}

TEST_F(ApiGLESChecksTest, AnIncompleteFramebufferIsReportedWithItsAttachments)
{
    // Both levels must produce the same report, whichever way they query the framebuffer.
    for (int level : { 9, 13 })
    {
        s_Callbacks.clear();
        Start(level);
        GetGraphicsCaps().maxMRTs = 4;
        m_Fake.framebufferStatus = 0x8CD6;
        // Attaches colour 2 and depth only. The report has to turn GL_COLOR_ATTACHMENT0 + 2 into
        // GL_COLOR_ATTACHMENT2 and print nothing for colours 0, 1 and 3, although maxMRTs is 4.
        m_Fake.attachmentTypes = { { GL_COLOR_ATTACHMENT0 + 2, GL_TEXTURE }, { GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER } };
        m_Fake.attachmentNames = { { GL_COLOR_ATTACHMENT0 + 2, 31 }, { GL_DEPTH_ATTACHMENT, 7 } };
        // The second argument decides whether a failure is reported; the result is false either
        // way.
        EXPECT_FALSE(m_Api.CheckFramebufferStatus(3, false)) << level;
        EXPECT_TRUE(Errors().empty()) << level;
        EXPECT_FALSE(m_Api.CheckFramebufferStatus(3, true)) << level;
        const std::vector<std::string> report =
        {
            "OPENGL ERROR, framebuffer fail: INCOMPLETE_ATTACHMENT\nDetailed description:\n"
            "GL_COLOR_ATTACHMENT2 Type:GL_TEXTURE Value:31\n"
            "GL_DEPTH_ATTACHMENT Type:GL_RENDERBUFFER Value:7\n",
        };
        EXPECT_EQ(Errors(), report) << level;
        m_Fake.framebufferStatus = GL_FRAMEBUFFER_COMPLETE;
        EXPECT_TRUE(m_Api.CheckFramebufferStatus(3, true)) << level;
    }
}

TEST_F(ApiGLESChecksTest, TheBindPathRestoresTheDrawFramebuffer)
{
    Start(9);
    m_Api.BindFramebuffer(kGLFramebufferDraw, 4);
    m_Fake.calls.clear();
    // Framebuffer 4 is bound for drawing while 8 is checked, so 8 is bound, queried and replaced
    // by 4 again. The tracked binding must agree with the driver afterwards.
    EXPECT_TRUE(m_Api.CheckFramebufferStatus(8, false));
    const std::vector<std::string> calls =
    {
        FakeGL::Call("glBindFramebuffer", GL_DRAW_FRAMEBUFFER, 8),
        FakeGL::Call("glCheckFramebufferStatus", GL_FRAMEBUFFER),
        FakeGL::Call("glBindFramebuffer", GL_DRAW_FRAMEBUFFER, 4),
    };
    EXPECT_EQ(m_Fake.calls, calls);
    EXPECT_EQ(m_Api.GetFramebufferBinding(kGLFramebufferDraw), 4u);
}

TEST_F(ApiGLESChecksTest, SparseStorageNeedsWholePages)
{
    m_Fake.integers = { { GL_VIRTUAL_PAGE_SIZE_X_ARB, 128 }, { GL_VIRTUAL_PAGE_SIZE_Y_ARB, 128 }, { GL_NUM_SPARSE_LEVELS_ARB, 3 } };
    m_Fake.extensions = { "GL_ARB_sparse_texture" };
    Start(13);
    int pageX = 0, pageY = 0;
    // 100 is not a multiple of 128, so the call fails before any storage is allocated. The page
    // sizes are written all the same, which lets the caller see what was required.
    EXPECT_FALSE(m_Api.CreateSparseTextureStorage(7, GL_TEXTURE_2D, 3, 5, 100, 100, pageX, pageY));
    EXPECT_EQ(pageX, 128);
    EXPECT_EQ(pageY, 128);
    EXPECT_EQ(Errors(), std::vector<std::string>{ "Sparse textures on OpenGL must be multiple of tile size. Tile size for this format is 128x128; trying to create texture of size 100x100" });
    EXPECT_TRUE(m_Fake.CallsOf("glTextureStorage2D").empty());
}

TEST_F(ApiGLESChecksTest, SparseStorageCommitsTheMipTail)
{
    struct Case { int level; std::vector<std::string> calls; };
    // Levels 0 to 2 are sparse, so the mip tail starts at level 3, where 512x256 has shrunk to 512
    // >> 3 = 64 by 256 >> 3 = 32. Committing that level commits the whole tail, level 4 included.
    // The sparse parameter comes before the storage call because it cannot change once the storage
    // is immutable.
    const Case cases[] =
    {
        { 13, { FakeGL::Call("glTextureParameteri", 7, GL_TEXTURE_SPARSE_ARB, 1),
                FakeGL::Call("glTextureStorage2D", 7, 5, GL_RGBA8, 512, 256),
                FakeGL::Call("glGetTextureParameteriv", 7, GL_NUM_SPARSE_LEVELS_ARB),
                FakeGL::Call("glTexturePageCommitment", 7, 3, 0, 0, 0, 64, 32, 1, 1) } },
        { 11, { FakeGL::Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_SPARSE_ARB, 1),
                FakeGL::Call("glTexStorage2D", GL_TEXTURE_2D, 5, GL_RGBA8, 512, 256),
                FakeGL::Call("glGetTexParameteriv", GL_TEXTURE_2D, GL_NUM_SPARSE_LEVELS_ARB),
                FakeGL::Call("glTexPageCommitment", GL_TEXTURE_2D, 3, 0, 0, 0, 64, 32, 1, 1) } },
    };
    for (const Case& c : cases)
    {
        // The page is wider than high, 128 by 64, so swapped axes would show. 512 and 256 are
        // whole multiples of them.
        m_Fake.integers = { { GL_VIRTUAL_PAGE_SIZE_X_ARB, 128 }, { GL_VIRTUAL_PAGE_SIZE_Y_ARB, 64 }, { GL_NUM_SPARSE_LEVELS_ARB, 3 },
                            { GL_MAJOR_VERSION, 4 }, { GL_MINOR_VERSION, 5 } };
        m_Fake.extensions = { "GL_ARB_sparse_texture" };
        Start(c.level);
        int pageX = 0, pageY = 0;
        EXPECT_TRUE(m_Api.CreateSparseTextureStorage(7, GL_TEXTURE_2D, 3, 5, 512, 256, pageX, pageY)) << c.level;
        EXPECT_EQ(pageY, 64);
        std::vector<std::string> calls;
        for (const std::string& call : m_Fake.calls)
        {
            // Leaves out the format queries, whose name is 21 characters long, so that the
            // comparison covers just the calls on the texture itself.
            if (call.compare(0, 21, "glGetInternalformativ") != 0)
                calls.push_back(call);
        }
        EXPECT_EQ(calls, c.calls) << c.level;
        EXPECT_TRUE(Errors().empty());
    }
}
