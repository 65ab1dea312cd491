#include "Runtime/IMGUI/GUIContentPlacement.h"

#include <gtest/gtest.h>

namespace
{
struct PlaceCase
{
    const char* name;
    Rectf rect;
    float iw, ih, tw, th;
    int imagePosition;
    int alignment;
    Vector2f offset;
    Rectf image, text;      // worked by hand; width 0 for none
    Vector2f content;
};

TEST(GUIContentPlacementTest, ImageAndTextArePlacedAndScaledToFit)
{
    const Rectf none(0, 0, 0, 0);
    const PlaceCase cases[] = {
        // t = min(32 / 64, (120 - 100) / 64) = 0.3125: the image becomes 20 x 20, the text one pixel right of it.
        {"image left of text", Rectf(0, 0, 120, 32), 64, 64, 100, 14, 0, 0, Vector2f(0, 0), Rectf(0, 0, 20, 20), Rectf(21, 3, 100, 14),
         Vector2f(120, 20)},
        {"image left, no image", Rectf(10, 10, 120, 32), 0, 0, 30, 14, 0, 0, Vector2f(0, 0), none, Rectf(10, 10, 30, 14), Vector2f(30, 14)},
        // Odd free space centred: (101 - 50) / 2 = 25.5 and (51 - 20) / 2 = 15.5 round up.
        {"centred text only", Rectf(0, 0, 101, 51), 0, 0, 50, 20, 3, 4, Vector2f(0, 0), none, Rectf(26, 16, 50, 20), Vector2f(50, 20)},
        {"offset moves the content", Rectf(0, 0, 100, 100), 0, 0, 50, 20, 3, 0, Vector2f(2.4f, -3.6f), none, Rectf(2, -4, 50, 20),
         Vector2f(50, 20)},
        // t = min(40 / 80, 90 / 40) = 0.5.
        {"image above text", Rectf(10, 10, 40, 100), 80, 40, 30, 10, 1, 0, Vector2f(0, 0), Rectf(10, 10, 40, 20), Rectf(15, 30, 30, 10),
         Vector2f(40, 30)},
        // Alone, the image is scaled by min(10 / 40, 10 / 20, 1) and lands bottom right.
        {"image only", Rectf(0, 0, 10, 10), 40, 20, 30, 10, 2, 8, Vector2f(0, 0), Rectf(0, 5, 10, 5), none, Vector2f(10, 5)},
        {"image only is never scaled up", Rectf(0, 0, 100, 100), 40, 20, 0, 0, 2, 0, Vector2f(0, 0), Rectf(0, 0, 40, 20), none,
         Vector2f(40, 20)},
        // The image cannot shrink below 0 when the text alone is wider than the rectangle.
        {"text wider than the rectangle", Rectf(0, 0, 50, 50), 16, 16, 60, 10, 0, 0, Vector2f(0, 0), none, Rectf(0, 0, 60, 10),
         Vector2f(60, 10)},
        {"unknown alignment is upper left", Rectf(0, 0, 100, 100), 0, 0, 50, 20, 3, 9, Vector2f(0, 0), none, Rectf(0, 0, 50, 20),
         Vector2f(50, 20)},
        {"lower right text", Rectf(0, 0, 100, 100), 0, 0, 50, 20, 3, 8, Vector2f(0, 0), none, Rectf(50, 80, 50, 20), Vector2f(50, 20)},
        // Nothing to scale by: the image keeps its width and no division by its height is made.
        {"a zero-height image is not scaled", Rectf(0, 0, 100, 100), 16, 0, 50, 20, 0, 0, Vector2f(0, 0), Rectf(0, 10, 16, 0),
         Rectf(17, 0, 50, 20),
         Vector2f(66, 20)},
    };
    for (const PlaceCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const GUIContentPlacement placed = PlaceContent(c.rect, c.iw, c.ih, c.tw, c.th, c.imagePosition, c.alignment, c.offset);
        EXPECT_EQ(placed.imageRect, c.image);
        EXPECT_EQ(placed.textRect, c.text);
        EXPECT_EQ(placed.contentSize, c.content);
    }
}
} // namespace
