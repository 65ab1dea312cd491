/*
 * Checks the transform state with matrices simple enough to multiply by hand, reading results both
 * from the shader values and from the state's own getters. Each test builds its own values and
 * state, so the order of the tests does not matter. Several tests read a cached result, change an
 * input and read again, which shows that the change reached the cache.
 */
#include "Runtime/GfxDevice/TransformState.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Math/Vector3.h"

#include <gtest/gtest.h>

namespace
{
// A view translating by (0, 0, -5) and a projection scaling by (2, 3, 4): their product, worked by
// hand, maps (x, y, z, 1) to (2x, 3y, 4z - 20, 1).
Matrix4x4f View()
{
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0.0f, 0.0f, -5.0f));
    return view;
}

Matrix4x4f Projection()
{
    Matrix4x4f projection;
    projection.SetScale(Vector3f(2.0f, 3.0f, 4.0f));
    return projection;
}

void ExpectViewProjection(const BuiltinShaderParamValues& values)
{
    const Matrix4x4f& vp = values.GetMatrixParam(kShaderMatViewProj);
    EXPECT_FLOAT_EQ(vp.Get(0, 0), 2.0f);
    EXPECT_FLOAT_EQ(vp.Get(1, 1), 3.0f);
    EXPECT_FLOAT_EQ(vp.Get(2, 2), 4.0f);
    // This cell shows the order of multiplication: projection times view gives 4 * -5 = -20, while
    // view times projection would leave -5.
    EXPECT_FLOAT_EQ(vp.Get(2, 3), -20.0f);
    EXPECT_FLOAT_EQ(vp.Get(3, 3), 1.0f);
    EXPECT_FLOAT_EQ(vp.Get(0, 3), 0.0f);
}

TEST(TransformState, ViewProjectionIsTheProductWhicheverWasSetLast)
{
    // Each order starts from new values and a new state, so the second pass cannot pass on
    // matrices left by the first.
    for (const bool viewFirst : {true, false})
    {
        SCOPED_TRACE(viewFirst ? "view, then projection" : "projection, then view");
        BuiltinShaderParamValues values;
        TransformState state;
        if (viewFirst)
            state.SetViewMatrix(View(), values);
        state.SetProjectionMatrix(Projection(), Projection(), values);
        if (!viewFirst)
            state.SetViewMatrix(View(), values);
        EXPECT_FLOAT_EQ(values.GetMatrixParam(kShaderMatView).Get(2, 3), -5.0f);
        EXPECT_FLOAT_EQ(values.GetMatrixParam(kShaderMatProj).Get(1, 1), 3.0f);
        ExpectViewProjection(values);
    }
}

TEST(TransformState, SettingTheViewResetsTheWorldAndRecomputesWorldView)
{
    BuiltinShaderParamValues values;
    TransformState state;
    // An identity view makes world-view equal to the world, so the first read below must give the
    // translation of 1.
    state.ResetViewAndProjection(values);
    Matrix4x4f world;
    world.SetTranslate(Vector3f(1.0f, 0.0f, 0.0f));
    state.SetWorldMatrix(world);
    // This read also clears the dirty bits, so the later reads are right only if the setters mark
    // the state dirty again.
    EXPECT_FLOAT_EQ(state.GetWorldViewMatrix(values).Get(0, 3), 1.0f);
    state.SetViewMatrix(View(), values);
    EXPECT_TRUE(state.world.IsIdentity(0.0f));
    // The reference points at the cache inside the state, so its cells are checked before the next
    // GetWorldViewMatrix call rewrites them.
    const Matrix4x4f& worldView = state.GetWorldViewMatrix(values);
    EXPECT_FLOAT_EQ(worldView.Get(0, 3), 0.0f);
    EXPECT_FLOAT_EQ(worldView.Get(2, 3), -5.0f);
    state.SetWorldMatrix(world);
    // The view moves only along z, so x shows the world's translation alone: 1 + 0 = 1.
    EXPECT_FLOAT_EQ(state.GetWorldViewMatrix(values).Get(0, 3), 1.0f);
}

TEST(TransformState, ResetMakesViewProjectionIdentityAndKeepsTheWorld)
{
    BuiltinShaderParamValues values;
    TransformState state;
    state.SetViewMatrix(View(), values);
    state.SetProjectionMatrix(Projection(), Projection(), values);
    Matrix4x4f world;
    world.SetTranslate(Vector3f(0.0f, 7.0f, 0.0f));
    state.SetWorldMatrix(world);
    state.ResetViewAndProjection(values);
    EXPECT_TRUE(values.GetMatrixParam(kShaderMatView).IsIdentity(0.0f));
    EXPECT_TRUE(values.GetMatrixParam(kShaderMatProj).IsIdentity(0.0f));
    EXPECT_TRUE(values.GetMatrixParam(kShaderMatViewProj).IsIdentity(0.0f));
    // With the view now identity, world-view is the world itself, and the 7 shows that the reset
    // left it in place.
    EXPECT_FLOAT_EQ(state.GetWorldViewMatrix(values).Get(1, 3), 7.0f);
}

// The world-to-object matrix is the one handed over with the world matrix (kept as given, even
// when it is not the world's inverse) until a world matrix comes alone or the view resets the
// world; then it is the world's own inverse: a translation by (1, 2, 3) inverts to one by
// (-1, -2, -3), the identity to the identity.
TEST(TransformState, TheWorldToObjectMatrixIsTheGivenOneUntilAWorldMatrixComesWithoutIt)
{
    Matrix4x4f world, given;
    world.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    // A scale is easy to tell from the true inverse: it has 5 at (0, 0) and 0 at (0, 3), where the
    // inverse has 1 and -1.
    given.SetScale(Vector3f(5.0f, 6.0f, 7.0f));
    BuiltinShaderParamValues values;
    TransformState state;
    Matrix4x4f result;

    state.SetWorldMatrices(world, given);
    state.GetWorldToObjectMatrix(result);
    EXPECT_FLOAT_EQ(result.Get(0, 0), 5.0f);
    EXPECT_FLOAT_EQ(result.Get(2, 2), 7.0f);
    EXPECT_FLOAT_EQ(result.Get(0, 3), 0.0f);
    EXPECT_NE(state.dirtyFlags & TransformState::kWorldDirty, 0u);

    state.SetWorldMatrix(world);
    state.GetWorldToObjectMatrix(result);
    EXPECT_FLOAT_EQ(result.Get(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(result.Get(0, 3), -1.0f);
    EXPECT_FLOAT_EQ(result.Get(1, 3), -2.0f);
    EXPECT_FLOAT_EQ(result.Get(2, 3), -3.0f);

    // The pair is stored again so that a given matrix is in effect when the view is set. If
    // SetViewMatrix left it in effect, the loop would find 5, 6 and 7 on the diagonal instead of
    // ones.
    state.SetWorldMatrices(world, given);
    state.SetViewMatrix(View(), values);
    state.GetWorldToObjectMatrix(result);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_FLOAT_EQ(result.Get(row, column), row == column ? 1.0f : 0.0f) << row << ", " << column;
}
}
