/*
 * Loads the GL entry table from a fake driver and checks which exported name an entry ends up
 * holding. A test first describes the driver through missing names, extension strings and
 * command-line switches, then calls Load with a level and FakeGL::Resolve, and finally turns a
 * loaded pointer back into a name with FakeGL::NameOf. The description has to be complete before
 * Load, because that is where the entries are filled. The first two tests use the fixture's fake
 * and table, while the fallback test builds a new pair for each row of its case list.
 */
#include "Runtime/GfxDevice/opengl/TestFixtures/FakeGLTest.h"

#include <functional>
#include <string>

using ApiGLESLoadTest = FakeGLTest;

TEST_F(ApiGLESLoadTest, EveryEntryIsLoadedWhenTheDriverExportsEveryName)
{
    // Exporting every name is not enough for a full table, because some entries also wait for an
    // extension string. At level 13 glBlendBarrier stays empty without a blend extension, as the
    // last fallback case shows, so the KHR string is needed here.
    m_Fake.extensions = { "GL_ARB_sparse_texture", "GL_OES_map_buffer", "GL_KHR_blend_equation_advanced" };
    m_Api.Load(13, FakeGL::Resolve);
    int empty = 0;
// Expands to one check per table entry. ADD_FAILURE does not stop the test, so a single run names
// every empty entry instead of only the first.
#define TOLVA_TEST_COUNT_EMPTY(type, name) if (m_Api.gl.name == nullptr) { ++empty; ADD_FAILURE() << #name; }
    TOLVA_GL_ENTRIES_ALL(TOLVA_TEST_COUNT_EMPTY)
#undef TOLVA_TEST_COUNT_EMPTY
    EXPECT_EQ(empty, 0);
    // A pointer that is not null could still belong to another function. Mapping two of them back
    // to their names shows that the entries hold the functions they are called after.
    EXPECT_EQ(FakeGL::NameOf(reinterpret_cast<void*>(m_Api.gl.glActiveTexture)), "glActiveTexture");
    EXPECT_EQ(FakeGL::NameOf(reinterpret_cast<void*>(m_Api.gl.glTextureStorage2D)), "glTextureStorage2D");
}

TEST_F(ApiGLESLoadTest, AMissingNameLeavesItsEntryEmpty)
{
    // Neither name has a substitute at this level, so both entries must end up null.
    // glTexStorage3D is still exported and shows that losing the 2D entry does not take its
    // sibling with it.
    m_Fake.missing = { "glDispatchCompute", "glTexStorage2D" };
    m_Api.Load(13, FakeGL::Resolve);
    EXPECT_EQ(m_Api.gl.glDispatchCompute, nullptr);
    EXPECT_EQ(m_Api.gl.glTexStorage2D, nullptr);
    EXPECT_NE(m_Api.gl.glTexStorage3D, nullptr);
}

namespace
{
// One row describes a driver and a level, picks one table entry, and gives the exported name that
// entry must hold after Load.
struct GLLoadFallbackCase
{
    // Printed when the row fails, since the loop has no other way to tell the rows apart.
    const char*                             what;
    int                                     level;
    // Names the fake driver does not export. Any other name still resolves, so a row has to list
    // each candidate that would win before the expected one.
    std::set<std::string>                   missing;
    std::vector<std::string>                extensions;
    std::vector<const char*>                switches;
    // The entries have different function pointer types, so each row brings a lambda that picks
    // its entry and returns it as a plain address.
    std::function<void*(const GLEntryTable&)> entry;
    const char*                             expected;   // "" for an empty entry
};

// The template deduces the function pointer type, which keeps the cast out of every row.
template<typename Entry>
void* GLEntryAddress(Entry entry) { return reinterpret_cast<void*>(entry); }
}

TEST_F(ApiGLESLoadTest, EntriesFallBackToTheirExtensionNames)
{
    // Rows that share an entry spell out its search order. For glPatchParameteri at level 4,
    // hiding the core name yields the OES one, and hiding both yields the EXT one, so the order is
    // core, OES, EXT. Multisampled renderbuffer storage differs: with nothing hidden it already
    // takes the EXT name over the core one.
    const GLLoadFallbackCase cases[] =
    {
        { "EXT multisampled storage replaces the core one", 13, {}, {}, {},
          [](const GLEntryTable& t) { return GLEntryAddress(t.glRenderbufferStorageMultisample); }, "glRenderbufferStorageMultisampleEXT" },
        { "IMG multisampled storage without core and EXT", 2, { "glRenderbufferStorageMultisample", "glRenderbufferStorageMultisampleEXT" }, {}, {},
          [](const GLEntryTable& t) { return GLEntryAddress(t.glRenderbufferStorageMultisample); }, "glRenderbufferStorageMultisampleIMG" },
        { "IMG attachment without EXT", 2, { "glFramebufferTexture2DMultisampleEXT" }, {}, {},
          [](const GLEntryTable& t) { return GLEntryAddress(t.glFramebufferTexture2DMultisample); }, "glFramebufferTexture2DMultisampleIMG" },
        { "patch parameter from OES", 4, { "glPatchParameteri" }, {}, {},
          [](const GLEntryTable& t) { return GLEntryAddress(t.glPatchParameteri); }, "glPatchParameteriOES" },
        { "patch parameter from EXT", 4, { "glPatchParameteri", "glPatchParameteriOES" }, {}, {},
          [](const GLEntryTable& t) { return GLEntryAddress(t.glPatchParameteri); }, "glPatchParameteriEXT" },
        { "texture storage from the DSA extension", 9, { "glTextureStorage2D" }, {}, {},
          [](const GLEntryTable& t) { return GLEntryAddress(t.glTextureStorage2D); }, "glTextureStorage2DEXT" },
        { "integer texture parameters from the DSA extension", 9, { "glTextureParameterIuiv" }, {}, {},
          [](const GLEntryTable& t) { return GLEntryAddress(t.glTextureParameterIuiv); }, "glTextureParameterIuivEXT" },
        { "named buffer storage from the DSA extension", 9, { "glNamedBufferStorage" }, {}, {},
          [](const GLEntryTable& t) { return GLEntryAddress(t.glNamedBufferStorage); }, "glNamedBufferStorageEXT" },
        { "page commitment from ARB", 13, {}, {}, {},
          [](const GLEntryTable& t) { return GLEntryAddress(t.glTexturePageCommitment); }, "glTexturePageCommitmentARB" },
        { "buffer storage from EXT", 3, { "glBufferStorage" }, {}, {},
          [](const GLEntryTable& t) { return GLEntryAddress(t.glBufferStorage); }, "glBufferStorageEXT" },
        { "debug messages from KHR at an ES level", 3, {}, {}, {},
          [](const GLEntryTable& t) { return GLEntryAddress(t.glDebugMessageCallback); }, "glDebugMessageCallbackKHR" },
        { "debug messages from ARB at an ES level without KHR", 3, { "glDebugMessageCallbackKHR" }, {}, {},
          [](const GLEntryTable& t) { return GLEntryAddress(t.glDebugMessageCallback); }, "glDebugMessageCallbackARB" },
        { "debug messages from the core name at a core level", 13, {}, {}, {},
          [](const GLEntryTable& t) { return GLEntryAddress(t.glDebugMessageCallback); }, "glDebugMessageCallback" },
        { "debug groups have no ARB name", 3, { "glPushDebugGroupKHR" }, {}, {},
          [](const GLEntryTable& t) { return GLEntryAddress(t.glPushDebugGroup); }, "" },
        { "timer counter from EXT", 1, { "glQueryCounter" }, {}, {},
          [](const GLEntryTable& t) { return GLEntryAddress(t.glQueryCounter); }, "glQueryCounterEXT" },
        { "timer counter from NV", 1, { "glQueryCounter", "glQueryCounterEXT" }, {}, {},
          [](const GLEntryTable& t) { return GLEntryAddress(t.glQueryCounter); }, "glQueryCounterNV" },
        { "discard stands in for invalidate with its extension", 1, { "glInvalidateFramebuffer" }, { "GL_EXT_discard_framebuffer" }, {},
          [](const GLEntryTable& t) { return GLEntryAddress(t.glInvalidateFramebuffer); }, "glDiscardFramebufferEXT" },
        { "no discard without its extension", 1, { "glInvalidateFramebuffer" }, {}, {},
          [](const GLEntryTable& t) { return GLEntryAddress(t.glInvalidateFramebuffer); }, "" },
        { "no discard with -no-extensions", 1, { "glInvalidateFramebuffer" }, { "GL_EXT_discard_framebuffer" }, { "-no-extensions" },
          [](const GLEntryTable& t) { return GLEntryAddress(t.glInvalidateFramebuffer); }, "" },
        { "vertex arrays from OES at an indexed-list level", 2, { "glBindVertexArray" }, { "GL_OES_vertex_array_object" }, {},
          [](const GLEntryTable& t) { return GLEntryAddress(t.glBindVertexArray); }, "glBindVertexArrayOES" },
        { "draw buffers from NV without the EXT extension", 1, { "glDrawBuffers" }, { "GL_NV_draw_buffers" }, {},
          [](const GLEntryTable& t) { return GLEntryAddress(t.glDrawBuffers); }, "glDrawBuffersNV" },
        { "draw buffers from EXT before NV", 1, { "glDrawBuffers" }, { "GL_NV_draw_buffers", "GL_EXT_draw_buffers" }, {},
          [](const GLEntryTable& t) { return GLEntryAddress(t.glDrawBuffers); }, "glDrawBuffersEXT" },
        { "unmap from OES with mapped ranges", 1, { "glUnmapBuffer" }, { "GL_EXT_map_buffer_range" }, {},
          [](const GLEntryTable& t) { return GLEntryAddress(t.glUnmapBuffer); }, "glUnmapBufferOES" },
        { "map from OES", 1, { "glMapBuffer" }, { "GL_OES_map_buffer" }, {},
          [](const GLEntryTable& t) { return GLEntryAddress(t.glMapBuffer); }, "glMapBufferOES" },
        { "base-vertex draws from EXT without the OES extension", 1, { "glDrawElementsBaseVertex" }, { "GL_EXT_draw_elements_base_vertex" }, {},
          [](const GLEntryTable& t) { return GLEntryAddress(t.glDrawElementsBaseVertex); }, "glDrawElementsBaseVertexEXT" },
        { "sparse commitment from EXT without ARB", 13, { "glTexPageCommitment" }, { "GL_EXT_sparse_texture" }, {},
          [](const GLEntryTable& t) { return GLEntryAddress(t.glTexPageCommitment); }, "glTexPageCommitmentEXT" },
        { "blend barrier from KHR", 13, {}, { "GL_NV_blend_equation_advanced", "GL_KHR_blend_equation_advanced" }, {},
          [](const GLEntryTable& t) { return GLEntryAddress(t.glBlendBarrier); }, "glBlendBarrierKHR" },
        { "blend barrier from NV", 13, {}, { "GL_NV_blend_equation_advanced" }, {},
          [](const GLEntryTable& t) { return GLEntryAddress(t.glBlendBarrier); }, "glBlendBarrierNV" },
        { "no blend barrier without the extensions", 13, {}, {}, {},
          [](const GLEntryTable& t) { return GLEntryAddress(t.glBlendBarrier); }, "" },
    };
    for (const GLLoadFallbackCase& c : cases)
    {
        // A new fake and a new ApiGLES for each row keep names, extensions and loaded pointers of
        // one row from reaching the next.
        FakeGL fake;
        fake.missing = c.missing;
        fake.extensions = c.extensions;
        // Called even when the list is empty, to drop the switches of the row before. The vertex
        // array row follows the one with -no-extensions and needs its extension to count again.
        SetSwitches(c.switches);
        ApiGLES api;
        api.Load(c.level, FakeGL::Resolve);
        // EXPECT rather than ASSERT, so one wrong fallback does not hide the rows after it.
        EXPECT_EQ(FakeGL::NameOf(c.entry(api.gl)), c.expected) << c.what;
    }
}
