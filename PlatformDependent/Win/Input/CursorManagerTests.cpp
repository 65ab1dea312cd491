/*
 * Drives the cursor functions with fake textures and a fake input screen, and judges them by how
 * many system cursors were created and destroyed and by which one is set. The fixture installs the
 * screen and the resolver and notes the counts at the start, so tests compare differences.
 * CleanupCursors in the teardown keeps a cached cursor from reaching the next test.
 */
#include "PlatformDependent/Win/Input/CursorManager.h"

#include "External/Win32/Cursors.h"
#include "External/Win32/Dialog.h"
#include "External/Win32/WindowMessages.h"
#include "PlatformDependent/Win/Input/TestFixtures/FakeInputScreen.h"
#include "Runtime/Graphics/Images/Image.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
class FakeTexture : public CursorTexture
{
public:
    // Four bytes per pixel, so a size of 32 fills 4096 bytes.
    FakeTexture(int id, int size) : m_Id(id), m_Size(size), m_Pixels(static_cast<size_t>(size * size * 4), 0x80) {}
    int  GetInstanceID() const override    { return m_Id; }
    // Differs from the instance ID, so code that mixed up the cache key and the software cursor's
    // reference would be noticed.
    int  GetTextureID() const override     { return m_Id + 1000; }
    int  GetGLWidth() const override       { return m_Size; }
    int  GetGLHeight() const override      { return m_Size; }
    bool GetWriteImageReference(ImageReference* image, int, int) override
    {
        *image = ImageReference(m_Size, m_Size, m_Size * 4, kTexFormatRGBA32, m_Pixels.data());
        return true;
    }

private:
    int m_Id, m_Size;
    std::vector<uint8_t> m_Pixels;
};

// The textures that count as alive, by instance ID; a test makes them go by clearing the map.
std::map<int, CursorTexture*> gTextures;
CursorTexture* ResolveTexture(int instanceID)
{
    auto found = gTextures.find(instanceID);
    return found != gTextures.end() ? found->second : nullptr;
}

class CursorManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetInputScreen(&screen);
        gTextures.clear();
        SetCursorTextureResolver(&ResolveTexture);
        m_Start = GetCursorCounts();
    }
    void TearDown() override
    {
        CleanupCursors();
        SetCursorTextureResolver(nullptr);
        SetInputScreen(nullptr);
    }
    int Created() const { return GetCursorCounts().created - m_Start.created; }
    int Destroyed() const { return GetCursorCounts().destroyed - m_Start.destroyed; }

    FakeInputScreen screen;
    CursorCounts m_Start = {};
};

TEST_F(CursorManagerTest, ARepeatedRequestReusesTheCachedCursorAtAnyTextureSize)
{
    FakeTexture small(1, 32);
    SetCursorFromTexture(&small, Vector2f(3.0f, 4.0f), kCursorModeAuto);
    SetCursorFromTexture(&small, Vector2f(3.0f, 4.0f), kCursorModeAuto);
    EXPECT_EQ(Created(), 1);

    FakeTexture large(2, 64);
    SetCursorFromTexture(&large, Vector2f(32.0f, 32.0f), kCursorModeAuto);
    EXPECT_EQ(GetCursorHotspot(), Vector2f(16.0f, 16.0f));      // scaled to the 32 x 32 system cursor
    // The requested (32, 32) is compared, not the scaled (16, 16), so the same request finds the
    // cached cursor.
    SetCursorFromTexture(&large, Vector2f(32.0f, 32.0f), kCursorModeAuto);
    EXPECT_EQ(Created(), 2) << "a texture of another size is reused too";
    EXPECT_EQ(Destroyed(), 0);
    EXPECT_NE(GetCursor(), nullptr);

    // A difference of 0.01 is far beyond the tolerance of 0.000001, so the old cursor is destroyed
    // and a third one made.
    SetCursorFromTexture(&large, Vector2f(32.0f, 32.01f), kCursorModeAuto);
    EXPECT_EQ(Created(), 3);
    EXPECT_EQ(Destroyed(), 1);
}

TEST_F(CursorManagerTest, SwitchingToSoftwareDestroysTheHardwareCursor)
{
    FakeTexture texture(3, 32);
    gTextures[3] = &texture;
    SetCursorFromTexture(&texture, Vector2f(1.0f, 1.0f), kCursorModeAuto);
    EXPECT_EQ(GetSoftwareCursorTexture(), nullptr);
    SetCursorFromTexture(&texture, Vector2f(1.0f, 1.0f), kCursorModeForceSoftware);
    EXPECT_EQ(Destroyed(), 1);
    EXPECT_EQ(GetSoftwareCursorTexture(), &texture);
    EXPECT_EQ(GetCursor(), nullptr) << "a software cursor hides the system pointer over the view";

    // A software cursor whose texture is gone no longer fits and is made again.
    gTextures.clear();
    EXPECT_EQ(GetSoftwareCursorTexture(), nullptr);
    SetCursorFromTexture(&texture, Vector2f(1.0f, 1.0f), kCursorModeForceSoftware);
    // Still 1, from the auto request: making the software cursor again calls for no system cursor.
    EXPECT_EQ(Created(), 1);
}

TEST_F(CursorManagerTest, NoTextureRestoresTheDefaultCursorWhichIsTheArrowWithoutSettings)
{
    SetDefaultCursor(nullptr, Vector2f(0.0f, 0.0f));
    FakeTexture texture(4, 32);
    SetCursorFromTexture(&texture, Vector2f(0.0f, 0.0f), kCursorModeAuto);
    SetCursorFromTexture(nullptr, Vector2f(0.0f, 0.0f), kCursorModeAuto);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
    // Called here so that the count can be checked; the teardown's second call finds no state and
    // returns at once.
    CleanupCursors();
    EXPECT_EQ(Destroyed(), 1) << "the cached cursor, never the arrow";
}

TEST_F(CursorManagerTest, TheCursorMessageIsAnsweredOnlyOverTheView)
{
    SetDefaultCursor(nullptr, Vector2f(0.0f, 0.0f));
    screen.insideView = false;
    // A known start: the pointer staying null shows that the message outside the view set nothing,
    // and that the arrow seen later came from the mouse move.
    SetCursor(nullptr);
    EXPECT_FALSE(HandleCursorMessage(WM_SETCURSOR));
    EXPECT_EQ(GetCursor(), nullptr);
    screen.insideView = true;
    EXPECT_FALSE(HandleCursorMessage(WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_TRUE(HandleCursorMessage(WM_SETCURSOR));
    EXPECT_FALSE(HandleCursorMessage(WM_KEYDOWN));
}
} // namespace
