#include "Runtime/UI/RectTransformUtility.h"

#include "Runtime/UI/TestFixtures/UITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class RectTransformUtilityTest : public UITest
{
protected:
    // Parenting keeps the world placement: undo the canvas's driven scale in the element.
    static void SitAtCanvasOrigin(Tolva::GameObject& element)
    {
        Transform& transform = *element.QueryComponentTransform();
        transform.SetLocalScale(Vector3f(1, 1, 1));
        transform.SetLocalPosition(Vector3f(0, 0, 0));
    }
};

// A 20 x 20 rectangle centred at (100, 100) and turned by 45 degrees about z is a diamond whose
// corners lie 10 * sqrt(2) from the centre along the axes: a point is inside exactly when
// |dx| + |dy| <= 10 * sqrt(2) (worked by hand), not when it lies in the bounding square.
TEST_F(RectTransformUtilityTest, AQuadTurnedBy45DegreesIsTestedOnItsOutline)
{
    Tolva::GameObject& gameObject = NewUIObject("diamond");
    RectTransform& rect = static_cast<RectTransform&>(*gameObject.QueryComponentTransform());
    rect.SetSizeDelta(Vector2f(20, 20));
    rect.SetPivot(Vector2f(0.5f, 0.5f));
    rect.SetLocalPosition(Vector3f(100, 100, 0));
    const float half = std::sin(float(M_PI) / 8), whole = std::cos(float(M_PI) / 8);
    rect.SetLocalRotation(Quaternionf(0, 0, half, whole));

    struct Case
    {
        float x, y;
        bool inside;
    };
    const float reach = 10 * std::sqrt(2.0f);
    const Case cases[] = {
        {100, 100, true}, {113, 100, true}, {100, 86, true}, {106, 106, true}, {100 + reach + 0.5f, 100, false},
        {110, 110, false}, {93, 92, false}, {91, 100, true}, {100, 114.5f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, RectangleContainsScreenPoint(Vector2f(c.x, c.y), &rect, nullptr)) << c.x << ", " << c.y;
    EXPECT_FALSE(RectangleContainsScreenPoint(Vector2f(100, 100), nullptr, nullptr));
}

// The distance outside the quad is to the nearest edge; 0 inside (a unit square, by hand).
TEST_F(RectTransformUtilityTest, DistanceToAQuadIsToItsNearestEdge)
{
    const Vector3f square[4] = {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0), Vector3f(1, 0, 0)};
    EXPECT_EQ(0, DistancePointToQuad(square, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(2, DistancePointToQuad(square, 3, 0.5f));
    EXPECT_FLOAT_EQ(5, DistancePointToQuad(square, 4, 5));             // to the corner (1, 1): 3-4-5
    EXPECT_FLOAT_EQ(0.25f, DistancePointToQuad(square, 0.5f, -0.25f));
}

// An element at the canvas's origin (the element-to-canvas matrix the identity, the canvas
// rectangle at (0, 0)): a snapping canvas of scale factor s puts x on the grid of 1 / s, rounding
// halves up; a world canvas, or no element, leaves the point.
TEST_F(RectTransformUtilityTest, PointsSnapToTheCanvasPixelGrid)
{
    struct Case
    {
        int mode;
        float scale;
        float x, expected;
    };
    const Case cases[] = {
        {kRenderModeOverlay, 2, 10.3f, 10.5f}, {kRenderModeOverlay, 2, 10.2f, 10.0f}, {kRenderModeOverlay, 1, 10.3f, 10.0f},
        {kRenderModeOverlay, 1, 10.5f, 11.0f}, {kRenderModeOverlay, 4, 10.3f, 10.25f}, {kRenderModeWorld, 2, 10.3f, 10.3f},
    };
    for (const Case& c : cases)
    {
        Tolva::GameObject& root = NewUIObject("canvas");
        Canvas& canvas = Add<Canvas>(root);
        canvas.SetRenderMode(c.mode);
        canvas.SetScaleFactor(c.scale);
        Tolva::GameObject& element = NewUIObject("element", &root);
        SitAtCanvasOrigin(element);
        const Vector2f snapped = PixelAdjustPoint(Vector2f(c.x, 3), element.QueryComponentTransform(), &canvas);
        EXPECT_FLOAT_EQ(c.expected, snapped.x) << "mode " << c.mode << " scale " << c.scale << " x " << c.x;
        EXPECT_EQ(Vector2f(7.25f, 1), PixelAdjustPoint(Vector2f(7.25f, 1), nullptr, &canvas));
    }
}

// A rectangle's edges snap like points: x 10.3 to 10.5 and the far edge 30.6 to 30.5 at scale 2.
TEST_F(RectTransformUtilityTest, RectanglesSnapTheirEdges)
{
    Tolva::GameObject& root = NewUIObject("canvas");
    Canvas& canvas = Add<Canvas>(root);
    canvas.SetRenderMode(kRenderModeOverlay);
    canvas.SetScaleFactor(2);
    Tolva::GameObject& element = NewUIObject("element", &root);
    SitAtCanvasOrigin(element);
    RectTransform& rect = static_cast<RectTransform&>(*element.QueryComponentTransform());
    rect.SetPivot(Vector2f(0, 0));
    rect.SetSizeDelta(Vector2f(20.3f, 5.1f));
    rect.SetAnchoredPosition(Vector2f(10.3f, 0.2f));
    const Rectf local = rect.GetRect();
    ASSERT_FLOAT_EQ(0, local.x);
    // the rectangle starts at the element's origin, which sits at (10.3, 0.2) in the canvas
    const Rectf snapped = PixelAdjustRect(&rect, &canvas);
    EXPECT_NEAR(10.5f - 10.3f, snapped.x, 1e-4f);
    EXPECT_NEAR(0 - 0.2f, snapped.y, 1e-4f);
    EXPECT_NEAR(30.5f - 10.5f, snapped.width, 1e-4f);
    EXPECT_NEAR(5.5f - 0, snapped.height, 1e-4f);
    const Rectf none = PixelAdjustRect(nullptr, &canvas);
    EXPECT_EQ(Rectf(0, 0, 0, 0), none);
}
}
