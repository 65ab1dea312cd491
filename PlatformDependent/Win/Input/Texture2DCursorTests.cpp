/*
 * Checks that a live texture resolves to one lasting view of its size and pixels, and that unknown
 * IDs resolve to null.
 */
#include "PlatformDependent/Win/Input/Texture2DCursor.h"

#include "Runtime/Graphics/Images/Image.h"
#include "Runtime/Graphics/TestFixtures/TextureTestSupport.h"

#include <gtest/gtest.h>

TEST(Texture2DCursor, ATextureResolvesToOneViewOfItsPixelsThatReadsEmptyOnceTheTextureIsGone)
{
    Texture2DPtr texture = NewTexture2D("cursor");
    ASSERT_TRUE(texture->InitTexture(8, 4, kTexFormatRGBA32, 0));
    // Saved now, because the texture is gone when the ID is looked up again below.
    const int instanceID = texture->GetInstanceID();

    CursorTexture* cursor = ResolveTexture2DCursor(instanceID);
    ASSERT_NE(nullptr, cursor);
    EXPECT_EQ(cursor, ResolveTexture2DCursor(instanceID)) << "one view a texture";
    EXPECT_EQ(instanceID, cursor->GetInstanceID());
    EXPECT_EQ(8, cursor->GetGLWidth());
    EXPECT_EQ(4, cursor->GetGLHeight());
    ImageReference image;
    ASSERT_TRUE(cursor->GetWriteImageReference(&image, 0, 0));
    EXPECT_EQ(8, image.GetWidth());

    texture.reset();
    // A new request now fails, while the view obtained earlier can still be called and reports no
    // width and no image.
    EXPECT_EQ(nullptr, ResolveTexture2DCursor(instanceID));
    EXPECT_EQ(0, cursor->GetGLWidth());
    EXPECT_FALSE(cursor->GetWriteImageReference(&image, 0, 0));
}

TEST(Texture2DCursor, AnIDThatNamesNoTextureResolvesToNothing)
{
    EXPECT_EQ(nullptr, ResolveTexture2DCursor(0));
    EXPECT_EQ(nullptr, ResolveTexture2DCursor(-123456));
}
