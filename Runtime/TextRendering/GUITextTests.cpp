/*
 * Checks a label's screen rectangle and its choice of font and material, using a real game object
 * and a bitmap font of known size. Each test starts from the fixture's label, anchored at its
 * centre in the middle of the screen, and changes some of its properties. The expected numbers are
 * worked out from that text, anchor and position, so changing the fixture means working them out
 * again.
 */
#include "Runtime/TextRendering/GUIText.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/TestFixtures/BitmapTestFont.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

namespace
{
// "ab" in the bitmap test font is 13 × 12 pixels; its pixel scale 0.1 makes a font pixel 0.005 of
// the screen when not pixel-correct. The screen is the camera's 640 × 480.
class GUITextTest : public FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        // Generators are dropped before and after each test, so a mesh cached by one cannot be
        // found by the next.
        TextMeshGenerator::DestroyAllGenerators();
        m_Font = NewBitmapTestFont();
        m_GameObject = &CreateGameObject("Label", "Transform", "GUIText", nullptr);
        m_Text = m_GameObject->QueryComponent<GUIText>();
        m_Text->SetFont(PPtr<Font>(m_Font.get()));
        m_Text->SetText("ab");
        m_Text->SetAnchor(4);
        m_GameObject->QueryComponent<Transform>()->SetPosition(Vector3f(0.5f, 0.5f, 0.0f));
    }
    void TearDown() override
    {
        // The label goes first, then the generators made with its font. m_Font itself lives until
        // the fixture is destroyed, which comes after TearDown.
        DestroyObjectHighLevel(m_GameObject);
        TextMeshGenerator::DestroyAllGenerators();
        FontTest::TearDown();
    }

    void ExpectRect(const Rectf& rect, float x, float y, float width, float height)
    {
        EXPECT_NEAR(rect.x, x, 1e-3f);
        EXPECT_NEAR(rect.y, y, 1e-3f);
        EXPECT_NEAR(rect.width, width, 1e-3f);
        EXPECT_NEAR(rect.height, height, 1e-3f);
    }

    const Rectf m_Camera = Rectf(0, 0, 640, 480);
    FontPtr m_Font;
    Tolva::GameObject* m_GameObject = nullptr;
    GUIText* m_Text = nullptr;
};

TEST_F(GUITextTest, PixelCorrectTextIsCentredOnItsPositionWhateverTheAlignment)
{
    // Alignment moves lines inside the block and not the block itself, so one rectangle fits all
    // three. Its top edge is 240 + 6 = 246, and y is the bottom edge, 246 - 12 = 234.
    for (int alignment : {0, 1, 2})
    {
        m_Text->SetAlignment(alignment);
        // The block's origin, rounded: (-6.5, 6) → (-6, 6), at (320, 240).
        ExpectRect(m_Text->GetScreenRect(m_Camera), 314, 234, 13, 12);
    }
    m_Text->SetPixelOffset(Vector2f(10, -20));
    // The offset's y counts upwards, so -20 lowers the rectangle from 234 to 214.
    ExpectRect(m_Text->GetScreenRect(m_Camera), 324, 214, 13, 12);
}

TEST_F(GUITextTest, ScaledTextIgnoresThePixelOffset)
{
    m_Text->SetPixelCorrect(false);
    // These come to x 299.2, top 254.4 and height 28.8, so the rectangle's y is 225.6.
    const float x = (0.5f - 0.005f * 6.5f) * 640.0f, top = (0.5f + 0.005f * 6.0f) * 480.0f, height = 0.06f * 480.0f;
    ExpectRect(m_Text->GetScreenRect(m_Camera), x, top - height, 0.065f * 640.0f, height);
    m_Text->SetPixelOffset(Vector2f(10, 10));
    ExpectRect(m_Text->GetScreenRect(m_Camera), x, top - height, 0.065f * 640.0f, height);
}

TEST_F(GUITextTest, EmptyTextHasNoRectangle)
{
    m_Text->SetText("");
    ExpectRect(m_Text->GetScreenRect(m_Camera), 0, 0, 0, 0);
}

TEST_F(GUITextTest, MaterialIsTheOwnOrTheFontsAndMissingDefaultsAreSaid)
{
    Tolva::Material* fontMaterial = static_cast<Tolva::Material*>(Object::Produce(Tolva::Material::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    Tolva::Material* own = static_cast<Tolva::Material*>(Object::Produce(Tolva::Material::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    m_Font->SetMaterial(fontMaterial);
    EXPECT_EQ(m_Text->GetMaterial(), fontMaterial);
    m_Text->SetMaterial(own);
    EXPECT_EQ(m_Text->GetMaterial(), own);

    // Without a font of its own the built-in one is needed; these tests have none.
    m_Text->SetFont(PPtr<Font>());
    // The label's own material is still set, so the missing font alone makes both results null.
    EXPECT_EQ(m_Text->GetFontAndMaterial().first, nullptr);
    EXPECT_EQ(CountMessages("Couldn't load default font!"), 1u);
    // The text is still "ab", so rendering gets as far as the font, logs the message a second time
    // and returns before drawing.
    m_Text->RenderGUIElement(m_Camera);
    EXPECT_EQ(CountMessages("Couldn't load default font!"), 2u);
    DestroySingleObject(own);
    DestroySingleObject(fontMaterial);
}
}
