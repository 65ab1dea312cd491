/*
 * Checks the translation functions against literal GL constants, so a reordered table shows up as
 * a wrong value. The target test starts the fixture at two levels, because those answers depend on
 * the capabilities. The other tests call no Start of their own, since the functions they use read
 * nothing but their arguments and constant tables.
 */
#include "Runtime/GfxDevice/opengl/TestFixtures/FakeGLTest.h"

using TranslateGLESTest = FakeGLTest;

TEST_F(TranslateGLESTest, FramebufferTargetsAreSeparateOnlyWithMultisampleBlits)
{
    Start(1);
    EXPECT_EQ(gles::GetTarget(kGLTargetDrawFramebuffer), static_cast<GLenum>(GL_FRAMEBUFFER));
    EXPECT_EQ(gles::GetTarget(kGLTargetReadFramebuffer), static_cast<GLenum>(GL_FRAMEBUFFER));
    EXPECT_EQ(gles::GetTarget(kGLTarget3D), static_cast<GLenum>(kGLNoEquivalent));

    Start(13);
    // Listed in GLTargetIndex order, with one entry for each index the loop visits; a new target
    // needs an entry here, or the loop reads past the array.
    const GLenum expected[] = { GL_DRAW_FRAMEBUFFER, GL_READ_FRAMEBUFFER, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP };
    for (int index = 0; index < kGLTargetCount; ++index)
        EXPECT_EQ(gles::GetTarget(index), expected[index]) << index;
}

TEST_F(TranslateGLESTest, SelectorsTranslateByTheirTables)
{
    EXPECT_EQ(gles::GetReadBuffer(0), static_cast<GLenum>(GL_NONE));
    EXPECT_EQ(gles::GetReadBuffer(2), static_cast<GLenum>(GL_BACK));
    EXPECT_EQ(gles::GetReadBuffer(3), static_cast<GLenum>(GL_COLOR_ATTACHMENT0));
    EXPECT_EQ(gles::GetReadBuffer(10), static_cast<GLenum>(GL_COLOR_ATTACHMENT7));
    // Selector 1 lies in the gap between none and back, and 11 is one past the last attachment, so
    // these two check the edges of the accepted values.
    EXPECT_EQ(gles::GetReadBuffer(1), static_cast<GLenum>(kGLNoEquivalent));
    EXPECT_EQ(gles::GetReadBuffer(11), static_cast<GLenum>(kGLNoEquivalent));

    struct Filter { int filter; bool mipmaps; GLenum magnification, minification; };
    // Each filter runs with and without mipmaps. The magnification column is the same in both
    // halves, and filter 2 without mipmaps expects plain GL_LINEAR.
    const Filter filters[] =
    {
        { 0, false, GL_NEAREST, GL_NEAREST }, { 1, false, GL_LINEAR, GL_LINEAR }, { 2, false, GL_LINEAR, GL_LINEAR },
        { 0, true, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST }, { 1, true, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST },
        { 2, true, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR },
    };
    for (const Filter& f : filters)
    {
        EXPECT_EQ(gles::GetMagnificationFilter(f.filter), f.magnification) << f.filter;
        EXPECT_EQ(gles::GetMinificationFilter(f.filter, f.mipmaps), f.minification) << f.filter << f.mipmaps;
    }
    EXPECT_EQ(gles::GetWrapMode(0), static_cast<GLenum>(GL_REPEAT));
    EXPECT_EQ(gles::GetWrapMode(1), static_cast<GLenum>(GL_CLAMP_TO_EDGE));
    EXPECT_EQ(gles::GetBlitMask(3), static_cast<GLbitfield>(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
    EXPECT_EQ(gles::GetBlitMask(2), static_cast<GLbitfield>(GL_STENCIL_BUFFER_BIT));
}

TEST_F(TranslateGLESTest, BlendRecordsCarryTheirFactorsEquationsAndKinds)
{
    struct Case { int colorOp, alphaOp, flags; GLenum colorEquation; };
    // The cases set the flags from colour alone, from alpha alone and from both channels. In { 0,
    // 4 } the colour equation stays GL_FUNC_ADD although the alpha operation raises the min/max
    // flag. Operations 21 and 35 are the two ends of the advanced table.
    const Case cases[] =
    {
        { 0, 0, 0, GL_FUNC_ADD }, { 3, 0, kGLBlendUsesMinMax, GL_MIN }, { 0, 4, kGLBlendUsesMinMax, GL_FUNC_ADD },
        { 21, 0, kGLBlendUsesAdvanced, GL_MULTIPLY_KHR }, { 35, 3, kGLBlendUsesMinMax | kGLBlendUsesAdvanced, GL_HSL_LUMINOSITY_KHR },
    };
    for (const Case& c : cases)
    {
        GfxBlendState state;
        // The four factors all differ, so a mix-up between source and destination or between
        // colour and alpha fails the checks below.
        state.srcBlend = 5;         // source alpha
        state.dstBlend = 10;        // one minus source alpha
        state.srcBlendAlpha = 1;
        state.dstBlendAlpha = 0;
        state.blendOp = static_cast<uint8_t>(c.colorOp);
        state.blendOpAlpha = static_cast<uint8_t>(c.alphaOp);
        const GLBlendStateRecord record = gles::TranslateBlendState(state);
        EXPECT_EQ(record.flags, c.flags) << c.colorOp << " " << c.alphaOp;
        EXPECT_EQ(record.colorOperation, c.colorEquation);
        EXPECT_EQ(record.srcColor, static_cast<GLenum>(GL_SRC_ALPHA));
        EXPECT_EQ(record.dstColor, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
        EXPECT_EQ(record.srcAlpha, static_cast<GLenum>(GL_ONE));
        EXPECT_EQ(record.dstAlpha, static_cast<GLenum>(GL_ZERO));
        // The record has to keep the engine's value next to the translated one.
        EXPECT_EQ(record.source.blendOp, c.colorOp);
    }
}

TEST_F(TranslateGLESTest, StencilRecordsTranslateEachFace)
{
    GfxStencilState state;
    // The front face uses four different numbers, so exchanged pass, fail and depth-fail fields
    // would be noticed.
    state.stencilFuncFront = 3;
    state.stencilPassOpFront = 2;
    state.stencilFailOpFront = 1;
    state.stencilZFailOpFront = 6;
    // Function 0 is the disabled test and must come out as GL_ALWAYS.
    state.stencilFuncBack = 0;
    state.stencilPassOpBack = 7;
    const GLStencilStateRecord record = gles::TranslateStencilState(state);
    EXPECT_EQ(record.functionFront, static_cast<GLenum>(GL_EQUAL));
    EXPECT_EQ(record.passFront, static_cast<GLenum>(GL_REPLACE));
    EXPECT_EQ(record.failFront, static_cast<GLenum>(GL_ZERO));
    EXPECT_EQ(record.depthFailFront, static_cast<GLenum>(GL_INCR_WRAP));
    EXPECT_EQ(record.functionBack, static_cast<GLenum>(GL_ALWAYS));
    EXPECT_EQ(record.passBack, static_cast<GLenum>(GL_DECR_WRAP));
    // stencilFailOpBack is not set above, so this expects a fresh GfxStencilState to hold 0, which
    // is keep.
    EXPECT_EQ(record.failBack, static_cast<GLenum>(GL_KEEP));
}
