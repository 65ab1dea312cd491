/*
 * Drives the ApiGLES operations on a fake driver that records each GL call, and compares the
 * record with the exact calls expected. Start brings the layer up at a level with the extensions,
 * integers and missing names set on m_Fake beforehand, and leaves the record empty. Since whole
 * lists are compared, the tests fix both the order of calls and the absence of redundant ones,
 * which depends on the state the layer mirrors. Several tests run the same operation at two levels
 * to cover the bound and the named way of reaching an object.
 */
#include "Runtime/GfxDevice/opengl/TestFixtures/FakeGLTest.h"

#include <string>

using ApiGLESOperationsTest = FakeGLTest;

namespace
{
// In these tests level 7 reaches buffers and framebuffers by binding them, while level 13 passes
// their names straight to the direct state access entries.
const int kCore33 = 7, kCore45 = 13;
}

TEST_F(ApiGLESOperationsTest, AnUnchangedAttributeLayoutReachesGLOnce)
{
    // The layer is given a limit of four attributes, which covers the highest index used here, 2.
    m_Fake.integers = { { GL_MAX_VERTEX_ATTRIBS, 4 } };
    Start(kCore45);
    m_Api.SetVertexAttribute(0, 31, kGLAttributeFloat, 3, 0, 12, 0);
    m_Api.SetVertexAttribute(0, 31, kGLAttributeFloat, 3, 0, 12, 0);
    // Buffer 31 is still bound, so only the enable and the pointer call follow. The fifth argument
    // selects the component type: 0 gave GL_FLOAT above, 2 gives GL_UNSIGNED_BYTE here, and 4
    // gives GL_UNSIGNED_INT below. The kind decides between the normalized flag and the integer
    // entry glVertexAttribIPointer.
    m_Api.SetVertexAttribute(1, 31, kGLAttributeNormalized, 4, 2, 12, 8);
    m_Api.SetVertexAttribute(2, 32, kGLAttributeInteger, 1, 4, 4, 16);
    m_Api.DisableVertexAttrib(1);
    // The attribute is already off in the mirror, so this second call must not show up in the
    // record.
    m_Api.DisableVertexAttrib(1);
    const std::vector<std::string> calls =
    {
        FakeGL::Call("glEnableVertexAttribArray", 0), FakeGL::Call("glBindBuffer", GL_ARRAY_BUFFER, 31),
        FakeGL::Call("glVertexAttribPointer", 0, 3, GL_FLOAT, 0, 12, 0),
        FakeGL::Call("glEnableVertexAttribArray", 1),
        FakeGL::Call("glVertexAttribPointer", 1, 4, GL_UNSIGNED_BYTE, 1, 12, 8),
        FakeGL::Call("glEnableVertexAttribArray", 2), FakeGL::Call("glBindBuffer", GL_ARRAY_BUFFER, 32),
        FakeGL::Call("glVertexAttribIPointer", 2, 1, GL_UNSIGNED_INT, 4, 16),
        FakeGL::Call("glDisableVertexAttribArray", 1),
    };
    EXPECT_EQ(m_Fake.calls, calls);

    // After a reset every layout reaches GL again.
    m_Api.Reset();
    m_Fake.calls.clear();
    // The same layout as the first call of the test. It would be skipped if the reset had kept the
    // mirrored attributes.
    m_Api.SetVertexAttribute(0, 31, kGLAttributeFloat, 3, 0, 12, 0);
    EXPECT_EQ(m_Fake.CallsOf("glVertexAttribPointer").size(), 1u);
}

TEST_F(ApiGLESOperationsTest, IndexedDrawsChooseTheirEntryByBaseVertexAndInstances)
{
    struct Case { int baseVertex, instances; std::string call; };
    // The simplest entry that can do the draw is chosen: one instance avoids the instanced
    // entries, and a base vertex of 0 avoids the base-vertex ones. In each row 12 is the byte
    // offset into the index buffer and 6 the index count.
    const Case cases[] =
    {
        { 0, 1, FakeGL::Call("glDrawElements", GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 12) },
        { 0, 4, FakeGL::Call("glDrawElementsInstanced", GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 12, 4) },
        { 5, 1, FakeGL::Call("glDrawElementsBaseVertex", GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 12, 5) },
        { 5, 4, FakeGL::Call("glDrawElementsInstancedBaseVertex", GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 12, 4, 5) },
    };
    Start(kCore45);
    for (const Case& c : cases)
    {
        m_Fake.calls.clear();
        m_Api.DrawElements(0, 12, 6, c.baseVertex, c.instances);
        EXPECT_EQ(m_Fake.calls, std::vector<std::string>{ c.call }) << c.baseVertex << " " << c.instances;
    }
}

TEST_F(ApiGLESOperationsTest, AScaledBlitOfAMultisampledSourceWithoutScaledResolveTakesTwoPasses)
{
    // Core 3.3 binds; core 4.5 blits the named framebuffers.
    m_Fake.integers = { { GL_SAMPLE_BUFFERS, 1 }, { GL_READ_BUFFER, GL_COLOR_ATTACHMENT0 } };
    // Framebuffer 40 is the source, 41 the destination and 42 the intermediate target. The
    // rectangles halve the picture from 1024 x 768 to 512 x 384.
    const GLBlitRequest request = { 40, 3, 41, 42, { 0, 0, 1024, 768 }, { 0, 0, 512, 384 }, kGLBlitColor };

    Start(kCore33);
    m_Api.BlitFramebuffer(request);
    // GL does not allow a multisampled source to be resolved and scaled in one ordinary blit. The
    // first pass therefore resolves 40 into 42 at the full 1024 x 768 with GL_NEAREST, and the
    // second scales 42 into 41 with GL_LINEAR. The source is first bound for drawing as well,
    // because GL_SAMPLE_BUFFERS describes the draw framebuffer.
    const std::vector<std::string> bound =
    {
        FakeGL::Call("glBindFramebuffer", GL_DRAW_FRAMEBUFFER, 40),
        FakeGL::Call("glBindFramebuffer", GL_READ_FRAMEBUFFER, 40), FakeGL::Call("glReadBuffer", GL_COLOR_ATTACHMENT0),
        FakeGL::Call("glBindFramebuffer", GL_DRAW_FRAMEBUFFER, 42),
        FakeGL::Call("glBlitFramebuffer", 0, 0, 1024, 768, 0, 0, 1024, 768, GL_COLOR_BUFFER_BIT, GL_NEAREST),
        FakeGL::Call("glBindFramebuffer", GL_READ_FRAMEBUFFER, 42), FakeGL::Call("glBindFramebuffer", GL_DRAW_FRAMEBUFFER, 41),
        FakeGL::Call("glBlitFramebuffer", 0, 0, 1024, 768, 0, 0, 512, 384, GL_COLOR_BUFFER_BIT, GL_LINEAR),
        FakeGL::Call("glBindFramebuffer", GL_READ_FRAMEBUFFER, 0), FakeGL::Call("glReadBuffer", GL_COLOR_ATTACHMENT0),
        FakeGL::Call("glBindFramebuffer", GL_DRAW_FRAMEBUFFER, 0),
    };
    EXPECT_EQ(m_Fake.calls, bound);
    // The mirror must agree with the last two binds, or a later bind could be wrongly skipped.
    EXPECT_EQ(m_Api.GetFramebufferBinding(kGLFramebufferDraw), 0u);
    EXPECT_EQ(m_Api.GetFramebufferBinding(kGLFramebufferRead), 0u);

    Start(kCore45);
    m_Api.BlitFramebuffer(request);
    // The same two passes, with no binding to change or put back.
    const std::vector<std::string> named =
    {
        FakeGL::Call("glGetNamedFramebufferParameteriv", 40, GL_SAMPLE_BUFFERS),
        FakeGL::Call("glNamedFramebufferReadBuffer", 40, GL_COLOR_ATTACHMENT0),
        FakeGL::Call("glBlitNamedFramebuffer", 40, 42, 0, 0, 1024, 768, 0, 0, 1024, 768, GL_COLOR_BUFFER_BIT, GL_NEAREST),
        FakeGL::Call("glBlitNamedFramebuffer", 42, 41, 0, 0, 1024, 768, 0, 0, 512, 384, GL_COLOR_BUFFER_BIT, GL_LINEAR),
    };
    EXPECT_EQ(m_Fake.calls, named);

    // With scaled resolves one pass does it.
    m_Fake.extensions = { "GL_EXT_framebuffer_multisample_blit_scaled" };
    // Extensions are read during start-up, so the new string only counts after another Start.
    Start(kCore45);
    m_Api.BlitFramebuffer(request);
    // ASSERT guards the index on the next line, which would be out of range if no blit was made.
    ASSERT_EQ(m_Fake.CallsOf("glBlitNamedFramebuffer").size(), 1u);
    EXPECT_EQ(m_Fake.CallsOf("glBlitNamedFramebuffer")[0],
              FakeGL::Call("glBlitNamedFramebuffer", 40, 41, 0, 0, 1024, 768, 0, 0, 512, 384, GL_COLOR_BUFFER_BIT, GL_SCALED_RESOLVE_FASTEST_EXT));
}

TEST_F(ApiGLESOperationsTest, BuffersAreMadeAndUpdatedThroughTheirNameOrTheUpdateTarget)
{
    Start(kCore45);
    // The named entries take no target, so the array target given here appears in neither of the
    // expected calls.
    const GLuint named = m_Api.CreateBuffer(kGLBufferArray, 64, nullptr, GL_STATIC_DRAW);
    m_Api.FlushBuffer(named, kGLBufferArray, 0, 16);
    const std::vector<std::string> namedCalls =
    {
        FakeGL::Call("glCreateBuffers", named), FakeGL::Call("glNamedBufferData", named, 64, GL_STATIC_DRAW),
        FakeGL::Call("glFlushMappedNamedBufferRange", named, 0, 16),
    };
    EXPECT_EQ(m_Fake.calls, namedCalls);

    Start(kCore33);
    // Without named entries the buffer is bound to GL_COPY_WRITE_BUFFER instead of its own target,
    // which leaves the bindings used for drawing untouched.
    const GLuint bound = m_Api.CreateBuffer(kGLBufferArray, 64, nullptr, GL_STATIC_DRAW);
    // The buffer is still bound from its creation, so the expected list has no second glBindBuffer
    // before this upload.
    m_Api.BufferData(bound, kGLBufferArray, 32, nullptr, GL_DYNAMIC_DRAW);
    // Copies 16 bytes from offset 4 of the new buffer to offset 8 of buffer 77. Buffer 77 takes
    // over the write target, and the source goes to the read target.
    m_Api.CopyBufferSubData(bound, 77, 4, 8, 16);
    const std::vector<std::string> boundCalls =
    {
        FakeGL::Call("glGenBuffers", bound), FakeGL::Call("glBindBuffer", GL_COPY_WRITE_BUFFER, bound),
        FakeGL::Call("glBufferData", GL_COPY_WRITE_BUFFER, 64, GL_STATIC_DRAW),
        FakeGL::Call("glBufferData", GL_COPY_WRITE_BUFFER, 32, GL_DYNAMIC_DRAW),
        FakeGL::Call("glBindBuffer", GL_COPY_WRITE_BUFFER, 77), FakeGL::Call("glBindBuffer", GL_COPY_READ_BUFFER, bound),
        FakeGL::Call("glCopyBufferSubData", GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 4, 8, 16),
    };
    EXPECT_EQ(m_Fake.calls, boundCalls);
}

TEST_F(ApiGLESOperationsTest, ClearingARangeWithoutClearEntriesWritesZeroWordsThroughAMapping)
{
    Start(kCore33);
    // The whole range of 10 bytes is mapped, but it is filled in 4-byte words: 10 / 4 gives 2
    // words, or 8 bytes.
    m_Api.ClearBufferSubData(50, kGLBufferShaderStorage, 8, 10);
    const std::vector<std::string> calls =
    {
        FakeGL::Call("glBindBuffer", GL_COPY_WRITE_BUFFER, 50),
        FakeGL::Call("glMapBufferRange", GL_COPY_WRITE_BUFFER, 8, 10, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT),
        FakeGL::Call("glUnmapBuffer", GL_COPY_WRITE_BUFFER),
    };
    EXPECT_EQ(m_Fake.calls, calls);
    // Two whole words are zeroed; the last two bytes of the range are left.
    const std::vector<unsigned char> expected = { 0, 0, 0, 0, 0, 0, 0, 0, 0xCD, 0xCD };
    // MappedStore is the memory behind the fake's mapping, where 0xCD marks bytes that nobody
    // wrote.
    EXPECT_EQ(fakegl::MappedStore(), expected);

    // With the extension GL clears the range itself. GL_R32UI has 4-byte elements, and GL wants
    // the offset and size to be multiples of that, as 8 and 12 are.
    m_Fake.extensions = { "GL_ARB_clear_buffer_object" };
    Start(kCore33);
    m_Api.ClearBufferSubData(50, kGLBufferShaderStorage, 8, 12);
    EXPECT_EQ(m_Fake.CallsOf("glClearBufferSubData"),
              std::vector<std::string>{ FakeGL::Call("glClearBufferSubData", GL_COPY_WRITE_BUFFER, GL_R32UI, 8, 12, GL_RED, GL_UNSIGNED_INT) });
}

TEST_F(ApiGLESOperationsTest, BindingOrDeletingTheElementBufferMarksTheVertexInputDirty)
{
    Start(kCore45);
    // Taking the flag also clears it. This first call discards whatever Start left, so that the
    // next result depends on the bind alone.
    m_Api.TakeVertexInputDirty();
    m_Api.BindElementArrayBuffer(9);
    EXPECT_TRUE(m_Api.TakeVertexInputDirty());
    m_Api.BindElementArrayBuffer(9);
    EXPECT_FALSE(m_Api.TakeVertexInputDirty());
    GLuint other = 10;
    // Buffer 10 is not the bound one, so deleting it leaves the vertex input as it was.
    m_Api.DeleteBuffer(other);
    EXPECT_FALSE(m_Api.TakeVertexInputDirty());
    GLuint bound = 9;
    // GL drops the binding of a deleted buffer, and the mirror has to follow. If it still held 9,
    // binding a new buffer that got the same name would be skipped.
    m_Api.DeleteBuffer(bound);
    EXPECT_TRUE(m_Api.TakeVertexInputDirty());
    EXPECT_EQ(m_Api.GetBufferBinding(kGLBufferElementArray), 0u);
}

TEST_F(ApiGLESOperationsTest, BlockFormatsLoseTheLevelsSmallerThanTheirBlocks)
{
    // 2D, 256 x 256 with 9 levels: PVRTC 2-bit drops levels below 16 (4), PVRTC 4-bit below 8 (3),
    // ETC below 4 (2), plain rows none.
    struct Case { int row; int levels; };
    // The chain 256, 128, 64, 32, 16, 8, 4, 2, 1 has 9 levels. Row 39 keeps those down to 16,
    // which makes 5.
    const Case cases[] = { { 39, 5 }, { 41, 6 }, { 51, 7 }, { 3, 9 } };
    Start(kCore33);
    for (const Case& c : cases)
        EXPECT_EQ(m_Api.CreateTextureStorage(60, GL_TEXTURE_2D, c.row, 9, 256, 256, 1), c.levels) << c.row;
    // The four levels of row 39 are taken off a chain of only three, and the result is held at one
    // instead of going below it.
    EXPECT_EQ(m_Api.CreateTextureStorage(60, GL_TEXTURE_2D, 39, 3, 256, 256, 1), 1);
}

TEST_F(ApiGLESOperationsTest, TextureStorageIsImmutableOnceAndTheUnitGetsItsTextureBack)
{
    m_Fake.extensions = { "GL_ARB_texture_storage" };
    Start(kCore33);
    // Texture 70 sits on the unit before the storage call, so the last bind in the expected list
    // can show that it was put back.
    m_Api.SetTexture(0, 70, GL_TEXTURE_2D);
    m_Fake.calls.clear();
    // Two levels make the highest level index 1, which is the GL_TEXTURE_MAX_LEVEL expected below.
    EXPECT_EQ(m_Api.CreateTextureStorage(71, GL_TEXTURE_2D, 3, 2, 8, 8, 1), 2);
    const std::vector<std::string> calls =
    {
        FakeGL::Call("glBindTexture", GL_TEXTURE_2D, 71),
        FakeGL::Call("glGetTexParameteriv", GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_FORMAT),
        FakeGL::Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST),
        FakeGL::Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST),
        FakeGL::Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0),
        FakeGL::Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1),
        FakeGL::Call("glTexStorage2D", GL_TEXTURE_2D, 2, GL_RGBA8, 8, 8),
        FakeGL::Call("glBindTexture", GL_TEXTURE_2D, 70),
    };
    EXPECT_EQ(m_Fake.calls, calls);

    // The fake now reports texture 71 as immutable. GL rejects a second glTexStorage2D on such a
    // texture, so the layer must ask first and then skip both the parameters and the allocation.
    m_Fake.integers[GL_TEXTURE_IMMUTABLE_FORMAT] = 1;
    m_Fake.calls.clear();
    m_Api.CreateTextureStorage(71, GL_TEXTURE_2D, 3, 2, 8, 8, 1);
    EXPECT_TRUE(m_Fake.CallsOf("glTexStorage2D").empty());
    EXPECT_TRUE(m_Fake.CallsOf("glTexParameteri").empty());
}

TEST_F(ApiGLESOperationsTest, TexturesWithoutStorageAllocateLevelZeroUnsizedAtTheFirstLevel)
{
    // ES 2.0 without texture storage: level 0 made with the unsized format, then the mip maps.
    Start(1);
    // Three levels are requested for 4 x 4, that is 4, 2 and 1, but only level 0 is specified
    // directly. ES 2.0 wants the internal format to equal the pixel format, so row 3, which is
    // GL_RGBA8 with texture storage, becomes plain GL_RGBA.
    m_Api.CreateTextureStorage(80, GL_TEXTURE_2D, 3, 3, 4, 4, 1);
    EXPECT_EQ(m_Fake.CallsOf("glTexImage2D"),
              std::vector<std::string>{ FakeGL::Call("glTexImage2D", GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE) });
    EXPECT_EQ(m_Fake.CallsOf("glGenerateMipmap"), std::vector<std::string>{ FakeGL::Call("glGenerateMipmap", GL_TEXTURE_2D) });
}

TEST_F(ApiGLESOperationsTest, SamplingSetsTheFiltersAndTheSelectedCompareAndDecodeModes)
{
    // GL_TEXTURE_SRGB_DECODE_EXT exists only with this extension, so the last expected call
    // depends on it.
    m_Fake.extensions = { "GL_EXT_texture_sRGB_decode" };
    Start(kCore33);
    GLTextureSampling sampling = { 1, 2, 0, 0.5f, true, 0, 1 };
    m_Api.SetTextureSampling(90, GL_TEXTURE_2D, sampling);
    const std::vector<std::string> calls =
    {
        FakeGL::Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE),
        FakeGL::Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE),
        FakeGL::Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE),
        FakeGL::Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR),
        FakeGL::Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR),
        FakeGL::Call("glTexParameterf", GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, 0.5f),
        FakeGL::Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE),
        FakeGL::Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL),
        FakeGL::Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_SRGB_DECODE_EXT, GL_SKIP_DECODE_EXT),
    };
    EXPECT_EQ(m_Fake.calls, calls);

    // Selectors other than 0 and 1 leave the compare and decode modes alone.
    m_Fake.calls.clear();
    sampling = { 0, 0, 0, 0.0f, false, 2, 2 };
    m_Api.SetTextureSampling(90, GL_TEXTURE_2D, sampling);
    // Of the nine calls above, the two for comparison and the one for decoding drop out. Three
    // wraps, two filters and the bias remain, and the bias is sent even when it is 0.
    EXPECT_EQ(m_Fake.calls.size(), 6u);
    EXPECT_EQ(m_Fake.calls[4], FakeGL::Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST));
}

TEST_F(ApiGLESOperationsTest, SamplerBindingsAreMirroredAndForgottenWithTheSampler)
{
    Start(kCore45);
    const GLuint sampler = m_Api.CreateSampler(1, 0, 0);
    m_Fake.calls.clear();
    m_Api.BindSampler(2, sampler);
    m_Api.BindSampler(2, sampler);
    // DeleteSampler overwrites its argument, so it gets a copy and the original name stays
    // available for the expected calls.
    GLuint deleted = sampler;
    m_Api.DeleteSampler(deleted);
    // Deleting the sampler already returned unit 2 to 0, both in GL and in the mirror, so this
    // bind is redundant and must not be recorded.
    m_Api.BindSampler(2, 0);
    const std::vector<std::string> calls =
    {
        FakeGL::Call("glBindSampler", 2, sampler), FakeGL::Call("glDeleteSamplers", 1, sampler),
    };
    EXPECT_EQ(m_Fake.calls, calls);
    EXPECT_EQ(deleted, static_cast<GLuint>(-1));
}

TEST_F(ApiGLESOperationsTest, ProgramsAttachTheirStagesInOrderWithoutLinking)
{
    Start(kCore45);
    const GLuint vertex = m_Api.CreateShader(kGLStageVertex, "void main() { gl_Position = vec4(0.0); }");
    EXPECT_EQ(m_Fake.texts.back(), "void main() { gl_Position = vec4(0.0); }");
    m_Fake.calls.clear();
    // The two zeros are stages the program does not have, and they are skipped. The fake does not
    // mind that 12 and 13 were never created as shaders.
    const GLuint program = m_Api.CreateGraphicsProgram(vertex, 0, 0, 12, 13);
    // The hint that makes the binary retrievable takes effect at the next link, so it has to be
    // set before one. Linking is left to the caller, hence no glLinkProgram in the list.
    const std::vector<std::string> calls =
    {
        FakeGL::Call("glCreateProgram", program),
        FakeGL::Call("glProgramParameteri", program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE),
        FakeGL::Call("glAttachShader", program, vertex), FakeGL::Call("glAttachShader", program, 12),
        FakeGL::Call("glAttachShader", program, 13),
    };
    EXPECT_EQ(m_Fake.calls, calls);
}

TEST_F(ApiGLESOperationsTest, RenderbuffersAreMultisampledFromTwoSamples)
{
    m_Fake.integers = { { GL_MAX_SAMPLES, 4 } };
    // When the EXT entry is exported it replaces the core one in the table, and the call would be
    // recorded under the EXT name. Hiding it makes the core name appear.
    m_Fake.missing = { "glRenderbufferStorageMultisampleEXT" };
    Start(kCore33);
    // One sample takes the plain storage call and four take the multisampled one, so each list
    // below holds a single call. Four is also the reported maximum.
    for (int samples : { 1, 4 })
        m_Api.CreateRenderbuffer(samples, 30, 16, 16);
    EXPECT_EQ(m_Fake.CallsOf("glRenderbufferStorage"),
              std::vector<std::string>{ FakeGL::Call("glRenderbufferStorage", GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, 16, 16) });
    EXPECT_EQ(m_Fake.CallsOf("glRenderbufferStorageMultisample"),
              std::vector<std::string>{ FakeGL::Call("glRenderbufferStorageMultisample", GL_RENDERBUFFER, 4, GL_DEPTH24_STENCIL8, 16, 16) });
    // The renderbuffer is unbound again at the end of the operation.
    EXPECT_EQ(m_Fake.calls.back(), FakeGL::Call("glBindRenderbuffer", GL_RENDERBUFFER, 0));
}
