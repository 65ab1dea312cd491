#include "Runtime/UI/CanvasGroup.h"

#include "Runtime/UI/TestFixtures/UITestSupport.h"

#include <gtest/gtest.h>

namespace
{
class CanvasGroupTest : public UITest
{
};

// Two groups, the upper on the parent and the lower on the element's own game object; the walk
// goes from the element up to the top (no stop) with a factor.
struct AlphaCase
{
    const char* name;
    bool lowerEnabled;
    bool lowerIgnoresParents;
    float factor;
    float expected;         // worked by hand
};

TEST_F(CanvasGroupTest, GroupAlphaMultipliesUpToAGroupThatIgnoresItsParents)
{
    const AlphaCase cases[] = {
        {"both", true, false, 1, 0.25f},
        {"lower ignores its parents", true, true, 1, 0.5f},
        {"a factor multiplies in", true, false, 0.5f, 0.125f},
        {"ignoring parents drops the factor", true, true, 0.5f, 0.5f},
        {"a disabled group counts nothing", false, false, 1, 0.5f},
        {"a disabled group does not stop the walk", false, true, 1, 0.5f},
    };
    for (const AlphaCase& c : cases)
    {
        Tolva::GameObject& parent = NewUIObject("Parent");
        Tolva::GameObject& child = NewUIObject("Child", &parent);
        Add<CanvasGroup>(parent).SetAlpha(0.5f);
        CanvasGroup& lower = Add<CanvasGroup>(child);
        lower.SetAlpha(0.5f);
        lower.SetIgnoreParentGroups(c.lowerIgnoresParents);
        lower.SetEnabled(c.lowerEnabled);
        EXPECT_FLOAT_EQ(c.expected, GetGroupAlpha(child.QueryComponentTransform(), nullptr, c.factor)) << c.name;
        // the walk stops before the stop transform: a group there is not counted
        EXPECT_FLOAT_EQ(c.lowerEnabled ? 0.5f : 1.0f, GetGroupAlpha(child.QueryComponentTransform(), parent.QueryComponentTransform(), 1))
            << c.name;
    }
}

// Alpha is kept in 0..1; the change is compared before clamping, so 2 on a group of alpha 1
// stores 1 and still tells the renderers below, which mark their alpha for sync.
TEST_F(CanvasGroupTest, AlphaIsClampedAndChangesReachTheRenderers)
{
    Tolva::GameObject& root = NewUIObject("Root");
    Canvas& canvas = Add<Canvas>(root);
    Tolva::GameObject& panel = NewUIObject("Panel", &root);
    CanvasGroup& group = Add<CanvasGroup>(panel);
    CanvasRenderer& element = NewElement("Element", panel, &NewRectMesh(0, 0, 1, 1), &NewMaterial());
    PrepareCanvas(canvas);
    ASSERT_EQ(0, element.GetDirtyFlags());
    group.SetAlpha(2);
    EXPECT_EQ(1.0f, group.GetAlpha());
    EXPECT_EQ(0x880, element.GetDirtyFlags());
    group.SetAlpha(-1);
    EXPECT_EQ(0.0f, group.GetAlpha());
    group.SetAlpha(0.25f);
    PrepareCanvas(canvas);
    EXPECT_FLOAT_EQ(0.25f, canvas.GetCanvasData().instructions[0].groupAlpha);
    // while the game object is inactive the value is stored without telling anybody
    panel.Deactivate(Tolva::kNormalDeactivate);
    PrepareCanvas(canvas);
    const uint16_t before = element.GetDirtyFlags();
    group.SetInteractable(false);
    EXPECT_FALSE(group.GetInteractable());
    EXPECT_EQ(before, element.GetDirtyFlags());
}
}
