// A rectangle transform's minimum anchor keeps its value for a new one within the layout
// tolerance: below max(m * 0.000001, 0.00008) of the stored component, m the larger magnitude,
// strictly; the tolerances below are worked by hand from that rule.

#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/BaseClasses/TestFixtures/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace RectTransformAnchorTesting
{
class RectTransformAnchorTest : public SceneTests::SceneTest
{
};

TEST_F(RectTransformAnchorTest, ANewMinimumAnchorWithinTheToleranceChangesNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        Vector2f stored;
        Vector2f given;
        Vector2f expected;
    };
    // In the second row the larger magnitude is about 200, so the tolerance is 200 * 0.000001 =
    // 0.0002 and the difference of about 0.0001 is kept out, though it is above 0.00008. In the
    // last row x differs by only 0.00001, but y moves by 0.1, so the new x is stored along with
    // it.
    const Case cases[] = {
        {"0.00005 below 0.00008", Vector2f(0.5f, 0.50005f), Vector2f(0.5f, 0.5f), Vector2f(0.5f, 0.50005f)},
        {"the tolerance grows with the value", Vector2f(200.0001f, 0.0f), Vector2f(200.0f, 0.0f), Vector2f(200.0001f, 0.0f)},
        {"a difference of the tolerance is a change", Vector2f(0.0f, 0.0f), Vector2f(0.00008f, 0.0f), Vector2f(0.00008f, 0.0f)},
        {"stored whole when one component changes", Vector2f(0.5f, 0.5f), Vector2f(0.50001f, 0.6f), Vector2f(0.50001f, 0.6f)},
    };
    for (const Case& test : cases)
    {
        Tolva::GameObject& go = MakeGameObject("Panel");
        RectTransform& rect = Add<RectTransform>(go);
        // Moves the anchor far from all the stored values first. If a new transform started at
        // 0.5, a stored 0.50005 would itself fall within the tolerance and never arrive.
        rect.SetAnchorMin(Vector2f(0.9f, 0.9f));
        rect.SetAnchorMin(test.stored);
        rect.SetAnchorMin(test.given);
        EXPECT_EQ(rect.GetAnchorMin().x, test.expected.x) << test.name;
        EXPECT_EQ(rect.GetAnchorMin().y, test.expected.y) << test.name;
    }
    Tolva::GameObject& go = MakeGameObject("Panel");
    RectTransform& rect = Add<RectTransform>(go);
    // Comparisons with NaN are false, so a NaN difference is never below the tolerance. A setter
    // that asked instead whether the difference exceeds it would keep NaN for good and drop the
    // 0.25 below.
    rect.SetAnchorMin(Vector2f(nan, 0.0f));
    rect.SetAnchorMin(Vector2f(nan, 0.0f));
    EXPECT_TRUE(std::isnan(rect.GetAnchorMin().x));
    rect.SetAnchorMin(Vector2f(0.25f, 0.0f));
    EXPECT_EQ(rect.GetAnchorMin().x, 0.25f);
}

TEST_F(RectTransformAnchorTest, AChangedAnchorRecomputesTheRectangle)
{
    Tolva::GameObject& parentObject = MakeGameObject("Canvas");
    RectTransform& parent = Add<RectTransform>(parentObject);
    // Equal anchors make the parent's size its size delta alone, 100 by 100. The child's delta is
    // zero, so its width is (max.x - min.x) * 100.
    parent.SetAnchorMin(Vector2f(0.0f, 0.0f));
    parent.SetAnchorMax(Vector2f(0.0f, 0.0f));
    parent.SetSizeDelta(Vector2f(100.0f, 100.0f));
    Tolva::GameObject& childObject = MakeGameObject("Panel");
    RectTransform& child = Add<RectTransform>(childObject);
    child.SetParent(&parent, Transform::kKeepLocalTransform);
    child.SetSizeDelta(Vector2f(0.0f, 0.0f));
    child.SetAnchorMax(Vector2f(1.0f, 1.0f));
    child.SetAnchorMin(Vector2f(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(child.GetRect().width, 50.0f);
    // (1 - 0.50005) * 100 would be 49.995: the anchor within the tolerance leaves 50.
    child.SetAnchorMin(Vector2f(0.50005f, 0.5f));
    EXPECT_FLOAT_EQ(child.GetRect().width, 50.0f);
    child.SetAnchorMin(Vector2f(0.25f, 0.5f));
    EXPECT_FLOAT_EQ(child.GetRect().width, 75.0f);
}
}
