/*
 * Checks the state mirror by comparing the GL calls recorded by a fake driver with exact lists.
 * Start brings the API up at a given context level with a trusted mirror and an empty call list,
 * so a test sees only the calls it causes itself. Limits and version numbers are put into
 * m_Fake.integers before Start. Several tests clear m_Fake.calls midway to separate their set-up
 * from the step under test, and the table-driven ones call Start again for each case.
 */
#include "Runtime/GfxDevice/opengl/TestFixtures/FakeGLTest.h"

#include <string>

using ApiGLESStateTest = FakeGLTest;

TEST_F(ApiGLESStateTest, ARedundantEnableReachesGLOnlyWhileTheMirrorIsUntrusted)
{
    // Load alone does not make the mirror trusted, so both identical enables are passed on.
    m_Api.Load(13, FakeGL::Resolve);
    m_Api.Enable(kGLBlend);
    m_Api.Enable(kGLBlend);
    EXPECT_EQ(m_Fake.CallsOf("glEnable").size(), 2u);

    // With a trusted mirror the second call of each pair is dropped, leaving one enable and one
    // disable.
    Start(13);
    m_Api.Enable(kGLBlend);
    m_Api.Enable(kGLBlend);
    m_Api.Disable(kGLBlend);
    m_Api.Disable(kGLBlend);
    const std::vector<std::string> calls = { FakeGL::Call("glEnable", GL_BLEND), FakeGL::Call("glDisable", GL_BLEND) };
    EXPECT_EQ(m_Fake.calls, calls);
}

TEST_F(ApiGLESStateTest, CullModesSwitchTheFaceAndTheCapability)
{
    Start(13);
    // Back culling is already current after Start, so asking for it again must issue nothing.
    m_Api.SetCullMode(kGLCullBack);
    EXPECT_TRUE(m_Fake.calls.empty());
    m_Api.SetCullMode(kGLCullFront);
    // Front needed only glCullFace, as the capability was already on. Off needs only glDisable,
    // and its repetition is filtered.
    m_Api.SetCullMode(kGLCullOff);
    m_Api.SetCullMode(kGLCullOff);
    const std::vector<std::string> calls =
    {
        FakeGL::Call("glCullFace", GL_FRONT), FakeGL::Call("glDisable", GL_CULL_FACE),
    };
    EXPECT_EQ(m_Fake.calls, calls);
}

TEST_F(ApiGLESStateTest, ResetIssuesTheDefaultStateInOrder)
{
    // Small limits keep the expected list short: Reset's loops run twice for texture units and
    // attributes, and once for each kind of indexed buffer.
    m_Fake.integers = { { GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 2 }, { GL_MAX_VERTEX_ATTRIBS, 2 },
                        { GL_MAX_UNIFORM_BUFFER_BINDINGS, 1 }, { GL_MAX_TRANSFORM_FEEDBACK_BUFFERS, 1 },
                        { GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS, 1 }, { GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS, 1 },
                        { GL_MAJOR_VERSION, 4 }, { GL_MINOR_VERSION, 5 } };
    Start(13);
    // The mirror is trusted here, so a complete list proves that Reset does not filter against its
    // earlier records.
    m_Api.Reset();
    // The comparison covers order as well as content, so moving a call in Reset means moving it
    // here. No parameter buffer bind is expected in this 4.5 context, and texture unit 1 comes
    // before unit 0 because that loop counts down.
    const std::vector<std::string> expected =
    {
        FakeGL::Call("glDisable", GL_DEPTH_TEST), FakeGL::Call("glDisable", GL_BLEND),
        FakeGL::Call("glDisable", GL_STENCIL_TEST), FakeGL::Call("glDisable", GL_POLYGON_OFFSET_FILL),
        FakeGL::Call("glDisable", GL_SCISSOR_TEST), FakeGL::Call("glDisable", GL_FRAMEBUFFER_SRGB),
        FakeGL::Call("glEnable", GL_DITHER), FakeGL::Call("glEnable", GL_MULTISAMPLE),
        FakeGL::Call("glEnable", GL_TEXTURE_CUBE_MAP_SEAMLESS),
        FakeGL::Call("glDepthFunc", GL_NEVER), FakeGL::Call("glDepthMask", GL_FALSE),
        FakeGL::Call("glColorMask", 1, 1, 1, 1),
        FakeGL::Call("glBlendFuncSeparate", GL_ONE, GL_ZERO, GL_ONE, GL_ZERO),
        FakeGL::Call("glBlendEquationSeparate", GL_FUNC_ADD, GL_FUNC_ADD),
        FakeGL::Call("glStencilFuncSeparate", GL_FRONT, GL_ALWAYS, 0, 255),
        FakeGL::Call("glStencilOpSeparate", GL_FRONT, GL_KEEP, GL_KEEP, GL_KEEP),
        FakeGL::Call("glStencilFuncSeparate", GL_BACK, GL_ALWAYS, 0, 255),
        FakeGL::Call("glStencilOpSeparate", GL_BACK, GL_KEEP, GL_KEEP, GL_KEEP),
        FakeGL::Call("glStencilMask", 255),
        FakeGL::Call("glCullFace", GL_BACK), FakeGL::Call("glEnable", GL_CULL_FACE),
        FakeGL::Call("glFrontFace", GL_CW),
        FakeGL::Call("glDisable", GL_POLYGON_OFFSET_LINE), FakeGL::Call("glPolygonMode", GL_FRONT_AND_BACK, GL_FILL),
        FakeGL::Call("glBindSampler", 0, 0), FakeGL::Call("glBindSampler", 1, 0),
        FakeGL::Call("glBindBuffer", GL_ARRAY_BUFFER, 0), FakeGL::Call("glBindBuffer", GL_ELEMENT_ARRAY_BUFFER, 0),
        FakeGL::Call("glBindBuffer", GL_QUERY_BUFFER, 0), FakeGL::Call("glBindBuffer", GL_DRAW_INDIRECT_BUFFER, 0),
        FakeGL::Call("glBindBuffer", GL_COPY_READ_BUFFER, 0), FakeGL::Call("glBindBuffer", GL_COPY_WRITE_BUFFER, 0),
        FakeGL::Call("glBindBufferBase", GL_UNIFORM_BUFFER, 0, 0),
        FakeGL::Call("glBindBufferBase", GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0),
        FakeGL::Call("glBindBufferBase", GL_SHADER_STORAGE_BUFFER, 0, 0),
        FakeGL::Call("glBindBufferBase", GL_ATOMIC_COUNTER_BUFFER, 0, 0),
        FakeGL::Call("glBindBuffer", GL_DISPATCH_INDIRECT_BUFFER, 0),
        FakeGL::Call("glUseProgram", 0),
        FakeGL::Call("glActiveTexture", GL_TEXTURE1), FakeGL::Call("glBindTexture", GL_TEXTURE_2D, 0),
        FakeGL::Call("glActiveTexture", GL_TEXTURE0), FakeGL::Call("glBindTexture", GL_TEXTURE_2D, 0),
        FakeGL::Call("glPixelStorei", GL_UNPACK_ROW_LENGTH, 0), FakeGL::Call("glPixelStorei", GL_PACK_ALIGNMENT, 1),
        FakeGL::Call("glPixelStorei", GL_UNPACK_ALIGNMENT, 1),
        FakeGL::Call("glBindFramebuffer", GL_DRAW_FRAMEBUFFER, 0), FakeGL::Call("glBindFramebuffer", GL_READ_FRAMEBUFFER, 0),
        FakeGL::Call("glBindVertexArray", 0),
        FakeGL::Call("glDisableVertexAttribArray", 0), FakeGL::Call("glDisableVertexAttribArray", 1),
    };
    EXPECT_EQ(m_Fake.calls, expected);
}

// Covers both kinds of binding, a plain target and an indexed slot, together with a bystander that
// must survive.
TEST_F(ApiGLESStateTest, DeletingABufferUnbindsItWhereverItIsBound)
{
    m_Fake.integers = { { GL_MAX_UNIFORM_BUFFER_BINDINGS, 8 } };
    Start(13);
    m_Api.BindUniformBuffer(3, 21);
    m_Api.BindBuffer(kGLBufferArray, 21);
    // Buffer 22 is the bystander: its binding has to be unchanged after 21 is deleted.
    m_Api.BindBuffer(kGLBufferElementArray, 22);
    m_Fake.calls.clear();
    GLuint buffer = 21;
    m_Api.DeleteBuffer(buffer);
    // The delete overwrites the caller's variable with the deleted name, which is all bits set.
    EXPECT_EQ(buffer, static_cast<GLuint>(-1));
    // Plain targets are cleared first, then indexed slots, and the delete comes last. Uniform slot
    // 3 is reset with its own index.
    const std::vector<std::string> calls =
    {
        FakeGL::Call("glBindBuffer", GL_ARRAY_BUFFER, 0),
        FakeGL::Call("glBindBufferBase", GL_UNIFORM_BUFFER, 3, 0),
        FakeGL::Call("glDeleteBuffers", 1, 21),
    };
    EXPECT_EQ(m_Fake.calls, calls);
    EXPECT_EQ(m_Api.GetBufferBinding(kGLBufferUniform, 3), 0u);
    EXPECT_EQ(m_Api.GetBufferBinding(kGLBufferElementArray), 22u);

    m_Fake.calls.clear();
    // Zero and the deleted name are both refused before any GL call, so deleting twice is
    // harmless.
    for (GLuint none : { 0u, static_cast<GLuint>(-1) })
        m_Api.DeleteBuffer(none);
    EXPECT_TRUE(m_Fake.calls.empty());
}

TEST_F(ApiGLESStateTest, DeletingTheCurrentProgramLeavesNoneCurrent)
{
    Start(13);
    m_Api.BindProgram(5, false);
    // The repeated bind is dropped, which is why glUseProgram with 5 appears once in the list.
    m_Api.BindProgram(5, false);
    GLuint other = 6;
    // Program 6 was never current, so it is deleted without touching the binding.
    m_Api.DeleteProgram(other);
    GLuint current = 5;
    // Program 5 is current, so glUseProgram with 0 has to come before its delete.
    m_Api.DeleteProgram(current);
    const std::vector<std::string> calls =
    {
        FakeGL::Call("glUseProgram", 5), FakeGL::Call("glDeleteProgram", 6),
        FakeGL::Call("glUseProgram", 0), FakeGL::Call("glDeleteProgram", 5),
    };
    EXPECT_EQ(m_Fake.calls, calls);
    EXPECT_EQ(m_Api.GetCurrentProgram(), 0u);
    EXPECT_EQ(current, static_cast<GLuint>(-1));
}

TEST_F(ApiGLESStateTest, FramebufferBindingsFollowTheTargetsTheContextHas)
{
    // ES 2.0 without blits has one framebuffer target; a core context has two.
    struct Case { int level; std::vector<std::string> calls; GLuint read; };
    // The read column shows the difference: binding 7 for drawing also moves the read binding to 7
    // with one target, but leaves it at 0 with two.
    const Case cases[] =
    {
        { 1, { FakeGL::Call("glBindFramebuffer", GL_FRAMEBUFFER, 7) }, 7 },
        { 13, { FakeGL::Call("glBindFramebuffer", GL_DRAW_FRAMEBUFFER, 7) }, 0 },
    };
    for (const Case& c : cases)
    {
        Start(c.level);
        m_Api.BindFramebuffer(kGLFramebufferDraw, 7);
        // This repetition must not add a second bind to the list.
        m_Api.BindFramebuffer(kGLFramebufferDraw, 7);
        EXPECT_EQ(m_Fake.calls, c.calls) << c.level;
        EXPECT_EQ(m_Api.GetFramebufferBinding(kGLFramebufferDraw), 7u) << c.level;
        EXPECT_EQ(m_Api.GetFramebufferBinding(kGLFramebufferRead), c.read) << c.level;

        m_Fake.calls.clear();
        GLuint framebuffer = 7;
        // Passing the framebuffer as its own fallback must end with 0 bound, not with the deleted
        // name.
        m_Api.DeleteFramebuffer(framebuffer, 7);
        EXPECT_EQ(framebuffer, static_cast<GLuint>(-1));
        EXPECT_EQ(m_Api.GetFramebufferBinding(kGLFramebufferDraw), 0u) << c.level;
        // Only the delete calls are compared, because the unbinding calls before them name
        // different targets at the two levels.
        EXPECT_EQ(m_Fake.CallsOf("glDeleteFramebuffers"), std::vector<std::string>{ FakeGL::Call("glDeleteFramebuffers", 1, 7) });
    }
}

TEST_F(ApiGLESStateTest, BufferUpdatesUseDirectStateAccessOrTheUpdateTarget)
{
    struct Case { int level; const char* renderer; std::vector<std::string> calls; };
    // The first case updates the buffer by name without binding it. The others bind it first, to a
    // copy, array or element array target.
    const Case cases[] =
    {
        { 13, "llvmpipe", { FakeGL::Call("glNamedBufferSubData", 4, 16, 32) } },
        { 9, "llvmpipe", { FakeGL::Call("glBindBuffer", GL_COPY_WRITE_BUFFER, 4), FakeGL::Call("glBufferSubData", GL_COPY_WRITE_BUFFER, 16, 32) } },
        { 1, "PowerVR SGX 540", { FakeGL::Call("glBindBuffer", GL_ARRAY_BUFFER, 4), FakeGL::Call("glBufferSubData", GL_ARRAY_BUFFER, 16, 32) } },
        { 2, "Mali-T760", { FakeGL::Call("glBindBuffer", GL_ELEMENT_ARRAY_BUFFER, 4), FakeGL::Call("glBufferSubData", GL_ELEMENT_ARRAY_BUFFER, 16, 32) } },
    };
    for (const Case& c : cases)
    {
        m_Fake.renderer = c.renderer;
        Start(c.level);
        // The arguments are the same in each case, element array target included, so the level and
        // renderer string alone decide the path.
        m_Api.BufferSubData(4, kGLBufferElementArray, 16, 32, nullptr);
        EXPECT_EQ(m_Fake.calls, c.calls) << c.renderer;
    }
}

TEST_F(ApiGLESStateTest, DrawsWithATessellationProgramUsePatches)
{
    m_Fake.integers = { { GL_MAJOR_VERSION, 4 }, { GL_MINOR_VERSION, 5 } };
    Start(13);
    // Topology 0 draws triangles, and an instance count of 1 uses the plain call.
    m_Api.DrawArrays(0, 0, 3, 1);
    // Topology 1 draws a strip, and three instances need the instanced call.
    m_Api.DrawArrays(1, 2, 4, 3);
    m_Api.BindProgram(8, true);
    // Same arguments as the first draw; the flag given to BindProgram is what turns triangles into
    // patches.
    m_Api.DrawArrays(0, 0, 3, 1);
    const std::vector<std::string> calls =
    {
        FakeGL::Call("glDrawArrays", GL_TRIANGLES, 0, 3), FakeGL::Call("glDrawArraysInstanced", GL_TRIANGLE_STRIP, 2, 4, 3),
        FakeGL::Call("glUseProgram", 8), FakeGL::Call("glDrawArrays", GL_PATCHES, 0, 3),
    };
    EXPECT_EQ(m_Fake.calls, calls);
}

// Front and back get different values so that swapped faces or operations would show up in the
// lists.
TEST_F(ApiGLESStateTest, StencilStatesReachGLOnceAndOneSidedWithoutTwoSidedStencil)
{
    GfxStencilState state;
    state.stencilEnable = true;
    state.readMask = 0x0F;
    state.writeMask = 0xF0;
    state.stencilFuncFront = 3;     // equal
    state.stencilPassOpFront = 2;   // replace
    state.stencilFailOpFront = 1;   // zero
    state.stencilZFailOpFront = 6;  // increment with wrap
    // The back fail and depth fail operations keep their defaults, which the expected list shows
    // as GL_KEEP.
    state.stencilFuncBack = 5;      // greater
    state.stencilPassOpBack = 7;    // decrement with wrap
    Start(13);
    // The capability is set by hand after Start, so the result does not depend on what was
    // detected.
    GetGraphicsCaps().hasTwoSidedStencil = true;
    m_Api.SetStencilState(state, 4);
    // An identical state and reference must add nothing to the list.
    m_Api.SetStencilState(state, 4);
    const std::vector<std::string> twoSided =
    {
        FakeGL::Call("glEnable", GL_STENCIL_TEST),
        FakeGL::Call("glStencilFuncSeparate", GL_FRONT, GL_EQUAL, 4, 0x0F),
        FakeGL::Call("glStencilOpSeparate", GL_FRONT, GL_ZERO, GL_INCR_WRAP, GL_REPLACE),
        FakeGL::Call("glStencilFuncSeparate", GL_BACK, GL_GREATER, 4, 0x0F),
        FakeGL::Call("glStencilOpSeparate", GL_BACK, GL_KEEP, GL_KEEP, GL_DECR_WRAP),
        FakeGL::Call("glStencilMask", 0xF0),
    };
    EXPECT_EQ(m_Fake.calls, twoSided);

    m_Fake.calls.clear();
    GetGraphicsCaps().hasTwoSidedStencil = false;
    // The reference changes from 4 to 5 because the capability is not part of the comparison; with
    // 4 the call would be dropped as a repetition.
    m_Api.SetStencilState(state, 5);
    // glEnable is missing here because the stencil test is already on in the mirror. The back
    // values, greater and decrement, do not appear at all.
    const std::vector<std::string> oneSided =
    {
        FakeGL::Call("glStencilFunc", GL_EQUAL, 5, 0x0F), FakeGL::Call("glStencilOp", GL_ZERO, GL_INCR_WRAP, GL_REPLACE),
        FakeGL::Call("glStencilMask", 0xF0),
    };
    EXPECT_EQ(m_Fake.calls, oneSided);

    // Reset puts the driver's stencil state back, so the same record is issued again after it.
    m_Api.Reset();
    m_Fake.calls.clear();
    m_Api.SetStencilState(state, 5);
    // Only glStencilFunc is counted, since Reset also turned the stencil test off and the call
    // therefore enables it again.
    EXPECT_EQ(m_Fake.CallsOf("glStencilFunc").size(), 1u);
}

TEST_F(ApiGLESStateTest, ClearsSetOnlyTheValuesOfTheirBuffers)
{
    const float color[4] = { 0.25f, 0.5f, 0.75f, 1.0f };
    struct Case { int level; GLbitfield bits; std::vector<std::string> calls; };
    // The cases cover all three buffers at once, a depth clear that takes a double, and a stencil
    // clear that must not set color or depth values.
    const Case cases[] =
    {
        { 13, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT,
          { FakeGL::Call("glClearColor", 0.25f, 0.5f, 0.75f, 1.0f), FakeGL::Call("glClearDepthf", 0.5f), FakeGL::Call("glClearStencil", 3),
            FakeGL::Call("glClear", GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT) } },
        { 7, GL_DEPTH_BUFFER_BIT, { FakeGL::Call("glClearDepth", 0.5), FakeGL::Call("glClear", GL_DEPTH_BUFFER_BIT) } },
        { 1, GL_STENCIL_BUFFER_BIT, { FakeGL::Call("glClearStencil", 3), FakeGL::Call("glClear", GL_STENCIL_BUFFER_BIT) } },
    };
    for (const Case& c : cases)
    {
        m_Fake.integers = { { GL_MAJOR_VERSION, 4 }, { GL_MINOR_VERSION, 5 } };
        Start(c.level);
        // A depth of 0.5 is exact both as float and as double, so the two forms of the call can be
        // compared without rounding.
        m_Api.Clear(c.bits, color, 0.5f, 3);
        EXPECT_EQ(m_Fake.calls, c.calls) << c.level;
    }
    m_Fake.calls.clear();
    // Kind 0 flushes and kind 1 finishes.
    m_Api.Submit(0);
    m_Api.Submit(1);
    EXPECT_EQ(m_Fake.calls, (std::vector<std::string>{ FakeGL::Call("glFlush"), FakeGL::Call("glFinish") }));
}

// The same texture sits on two units under different targets, while a third unit holds another
// texture.
TEST_F(ApiGLESStateTest, DeletingATextureUnbindsItFromEveryUnit)
{
    m_Fake.integers = { { GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 4 } };
    Start(13);
    m_Api.ActivateTextureUnit(0);
    m_Api.BindTexture(9, GL_TEXTURE_2D);
    m_Api.ActivateTextureUnit(2);
    m_Api.BindTexture(9, GL_TEXTURE_CUBE_MAP);
    // Unit 1 is left active with texture 8, so the test also shows that the active unit is
    // restored and that 8 stays bound.
    m_Api.ActivateTextureUnit(1);
    m_Api.BindTexture(8, GL_TEXTURE_2D);
    m_Fake.calls.clear();
    GLuint texture = 9;
    m_Api.DeleteTexture(texture);
    // Each unbind uses the target recorded for its unit, 2D on unit 0 and cube map on unit 2. Unit
    // 1 is activated again before the delete.
    const std::vector<std::string> calls =
    {
        FakeGL::Call("glActiveTexture", GL_TEXTURE0), FakeGL::Call("glBindTexture", GL_TEXTURE_2D, 0),
        FakeGL::Call("glActiveTexture", GL_TEXTURE2), FakeGL::Call("glBindTexture", GL_TEXTURE_CUBE_MAP, 0),
        FakeGL::Call("glActiveTexture", GL_TEXTURE1), FakeGL::Call("glDeleteTextures", 1, 9),
    };
    EXPECT_EQ(m_Fake.calls, calls);
    EXPECT_EQ(texture, static_cast<GLuint>(-1));
}
