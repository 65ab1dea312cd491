/*
 * Checks the renderer-kind predicates against tables of cases, printing the renderer or forced
 * kind that failed.
 */
#include "Runtime/GfxDevice/opengl/GLRendererKinds.h"

#include <gtest/gtest.h>

#include <vector>

TEST(GLRendererKinds, TheGLKindsAreLegacyESAndCore)
{
    struct Case { int renderer; bool unified, gl; };
    // Plain numbers pin the values of the kinds, so renumbering them fails here. Kind 0 is GL
    // without being unified.
    const Case cases[] =
    {
        { 0, false, true }, { 1, false, false }, { 2, false, false }, { 4, false, false }, { 8, true, true },
        { 11, true, true }, { 17, true, true }, { 18, false, false }, { -1, false, false }, { 16, false, false },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IsUnifiedGLRendererType(c.renderer), c.unified) << c.renderer;
        EXPECT_EQ(IsGLRendererType(c.renderer), c.gl) << c.renderer;
    }
}

TEST(GLRendererKinds, AGLDeviceMayBeTriedWhenForcedOrListed)
{
    struct Case { int forced; std::vector<int> listed; bool expected; };
    // A forced 2 beats a listed 17; with -1, a single GL kind anywhere in the list is enough.
    const Case cases[] =
    {
        { 17, {}, true }, { 11, { 2 }, true }, { 2, { 17 }, false }, { 4, { 0 }, false },
        { -1, {}, false }, { -1, { 2, 4 }, false }, { -1, { 2, 17 }, true }, { -1, { 0 }, true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MayTryGLRenderer(c.forced, c.listed.data(), c.listed.size()), c.expected) << c.forced;
}
