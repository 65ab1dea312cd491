/*
 * Checks the sprite binding and the material property reader against real renderers, sprites,
 * textures and materials. FakeCurveAnimator plays the part of the animation system: Bind filters
 * curves through the binding, and Evaluate then writes the current key's reference through it. The
 * fixture creates the engine objects, keeps them in m_Objects and destroys them in TearDown. The
 * first test follows a sprite curve through three keys, and the second reads properties from
 * materials and then from the renderer's own sheet.
 */
#include "Runtime/Graphics/Sprites/SpriteAnimationBinding.h"

#include "Runtime/Graphics/SharedPropertySheet.h"
#include "Runtime/Graphics/Sprites/SpriteRenderer.h"
#include "Runtime/Graphics/TestFixtures/DrawTestFixture.h"
#include "Runtime/Graphics/TestFixtures/TextureTestSupport.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using Tolva::Material;

// An animator of object-reference curves: each curve is bound once through the binding, then
// every evaluation writes the reference of the last key at or before the time.
class FakeCurveAnimator
{
public:
    struct Curve
    {
        std::string attribute;
        bool pptr;
        // Keys must be in ascending time, because Evaluate takes the last entry in list order that
        // is not later than the asked time.
        std::vector<std::pair<float, int>> keys;   // time, instance ID
    };

    // Binds the curves the binding accepts against the target; the number bound.
    int Bind(const IAnimationBinding& binding, Object& target, const std::vector<Curve>& curves)
    {
        for (const Curve& curve : curves)
        {
            GenericBinding generic = {};
            if (!binding.GenerateBinding(TolvaStr(curve.attribute.c_str()), curve.pptr, generic))
                continue;
            uint32_t attribute = 0;
            const int type = binding.BindValue(target, generic, attribute);
            if (type == kBindUnbound)
                continue;
            // Only raw pointers to the target and the binding are kept, so both must outlive the
            // animator. The keys are copied.
            m_Bound.push_back({BoundCurve{&target, attribute}, type, curve.keys, &binding});
        }
        return int(m_Bound.size());
    }
    void Evaluate(float time)
    {
        for (const Bound& bound : m_Bound)
        {
            // Stays 0 while the time lies before the first key.
            int value = 0;
            for (const std::pair<float, int>& key : bound.keys)
                if (key.first <= time)
                    value = key.second;
            const Object* referenced = Object::IDToPointer(value);
            // BindValue's result is the class the reference must have, so an ID of a missing
            // object or of another class is not written and the renderer keeps its sprite.
            if (referenced != nullptr && referenced->GetClassID() == bound.valueType)
                bound.binding->SetPPtrValue(bound.curve, value);
        }
    }

private:
    struct Bound
    {
        BoundCurve curve;
        int valueType;
        std::vector<std::pair<float, int>> keys;
        const IAnimationBinding* binding;
    };
    std::vector<Bound> m_Bound;
};

class SpriteAnimationBindingTest : public DrawTest
{
protected:
    void TearDown() override
    {
        // New objects go to the front of the list, so this destroys the newest first: a renderer
        // before the sprites it shows, a material before its shader. The base fixture is torn down
        // last.
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        DrawTest::TearDown();
    }
    template<class T>
    T& New()
    {
        T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        m_Objects.insert(m_Objects.begin(), object);
        return *object;
    }
    Sprite& NewSprite(float width, Texture2D* texture)
    {
        Sprite& sprite = New<Sprite>();
        // At 10 pixels per unit, a sprite 20 pixels wide spans 2 units, which gives the extent of
        // 1 that the test expects for the second sprite.
        EXPECT_TRUE(sprite.Setup(texture, Rectf(0, 0, width, 10), Vector2f(0.5f, 0.5f), 10, 0, 0, Vector4f(0, 0, 0, 0), false));
        return sprite;
    }
    Material& NewMaterial(const char* properties)
    {
        Shader& shader = New<Shader>();
        // Wraps the given property declarations in the smallest shader these tests need: one pass
        // with a vertex and a fragment program.
        const std::string text = std::string("Shader \"Tests/Animated\" { Properties { ") + properties +
                                 " } SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }";
        EXPECT_TRUE(shader.SetScriptText(TolvaStr(text.c_str())));
        Material* material = Material::CreateMaterial(shader, 0);
        m_Objects.insert(m_Objects.begin(), material);
        return *material;
    }

    std::vector<Object*> m_Objects;
};

TEST_F(SpriteAnimationBindingTest, AReferenceCurveOnTheSpriteSwapsSpritesTexturesAndBounds)
{
    const IAnimationBinding* binding = GetSpriteAnimationBinding();
    ASSERT_NE(nullptr, binding) << "made at the sprite renderer's class initialisation";
    Texture2DPtr textures[3] = {NewTexture2D("a"), NewTexture2D("b"), NewTexture2D("c")};
    Sprite* sprites[3];
    for (int i = 0; i < 3; ++i)
    {
        // The widths 8, 16 and 32 differ, so the texel size read later tells which texture the
        // renderer is using.
        ASSERT_TRUE(textures[i]->InitTexture(8 << i, 8, kTexFormatRGBA32, 0));
        sprites[i] = &NewSprite(10.0f * float(i + 1), textures[i].get());
    }
    SpriteRenderer& renderer = New<SpriteRenderer>();
    FakeCurveAnimator animator;
    // The three curves that must be refused all point at the third sprite. If one of them were
    // bound, it would overwrite the first two keys' sprites and the checks below would fail.
    const std::vector<FakeCurveAnimator::Curve> curves = {
        {"m_Sprite", true, {{0.0f, sprites[0]->GetInstanceID()}, {1.0f, sprites[1]->GetInstanceID()}, {2.0f, sprites[2]->GetInstanceID()}}},
        {"m_Sprite", false, {{0.0f, sprites[2]->GetInstanceID()}}},   // a float curve of that name
        {"m_Sprite.x", true, {{0.0f, sprites[2]->GetInstanceID()}}},
        {"m_Color", true, {{0.0f, sprites[2]->GetInstanceID()}}},
    };
    ASSERT_EQ(1, animator.Bind(*binding, renderer, curves)) << "only the reference curve named m_Sprite binds";

    const int mainTexTexelSize = GetFastPropertyNameID("_MainTex_TexelSize");
    for (int key = 0; key < 3; ++key)
    {
        // Times 0.5, 1.5 and 2.5 lie between keys, so each key must hold until the next one.
        animator.Evaluate(float(key) + 0.5f);
        EXPECT_EQ(sprites[key]->GetInstanceID(), renderer.GetSprite().GetInstanceID()) << key;
        EXPECT_EQ(sprites[key]->GetInstanceID(), binding->GetPPtrValue(BoundCurve{&renderer, 0}));
        // Sprite widths of 10, 20 and 30 pixels give x extents of 0.5, 1 and 1.5.
        EXPECT_EQ(float(key + 1) * 0.5f, renderer.GetLocalAABB().GetExtent().x) << key;
        Vector4f texel;
        ASSERT_TRUE(renderer.GetCustomProperties()->GetSheet().GetVector(mainTexTexelSize, texel));
        EXPECT_EQ(float(8 << key), texel.z) << key;
    }
    EXPECT_EQ(0.0f, binding->GetFloatValue(BoundCurve{&renderer, 0}));
    // Any value other than 0 would do here: it shows that BindValue doesn't write its output
    // argument.
    uint32_t attribute = 7;
    GenericBinding spriteCurve;
    spriteCurve.isPPtrCurve = true;
    EXPECT_EQ(Sprite::GetClassIDStatic(), binding->BindValue(renderer, spriteCurve, attribute));
    EXPECT_EQ(7u, attribute) << "the bound attribute is left alone";
    EXPECT_TRUE(binding->SerializedPropertyPathToCurveAttribute(renderer, "m_Sprite").empty());
}

TEST_F(SpriteAnimationBindingTest, MaterialPropertiesReadFromTheRendererSheetThenItsMaterials)
{
    const int color = GetFastPropertyNameID("_Color");
    const int gloss = GetFastPropertyNameID("_Glossiness");
    Material& plain = NewMaterial("_Other (\"O\", Float) = 3");
    Material& tinted = NewMaterial("_Glossiness (\"G\", Float) = 0.5 _Color (\"C\", Color) = (1, 0.5, 0.25, 1)");
    // Differs from the shader's default of (1, 0.5, 0.25, 1), so the expected numbers can come
    // only from the value set on the material.
    tinted.SetColor(Tintforge::FastPropertyName("_Color"), ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    SpriteRenderer& renderer = New<SpriteRenderer>();
    // Slot 0 stays empty and slot 1 lacks both properties, so a read has to pass over an empty
    // slot and a material without the property before it reaches slot 2.
    renderer.SetMaterialCount(3);
    renderer.SetMaterial(&plain, 1);
    renderer.SetMaterial(&tinted, 2);
    const struct
    {
        MaterialPropertyKind kind;
        int component, name;
        float expected;
    } fromMaterials[] = {
        {kMaterialPropertyColor, 1, color, 0.2f},     // the second material is the first that has it
        {kMaterialPropertyVector, 3, color, 0.4f},
        {kMaterialPropertyFloat, 0, gloss, 0.5f},
        {kMaterialPropertyNone, 0, color, 0.0f},
        {kMaterialPropertyFloat, 0, GetFastPropertyNameID("_Missing"), 0.0f},
    };
    for (const auto& c : fromMaterials)
        EXPECT_FLOAT_EQ(c.expected, ReadMaterialPropertyValue(renderer, MakeMaterialPropertyAttribute(c.kind, c.component, c.name)))
            << c.kind << " " << c.component;

    // The renderer's own value wins over the material's.
    renderer.GetCustomPropertiesRememberToUpdateHash().GetSheet().SetVector(color, Vector4f(5, 6, 7, 8), false);
    // Component 1 of (5, 6, 7, 8) is 6, while the material would have given 0.2.
    EXPECT_EQ(6.0f, ReadMaterialPropertyValue(renderer, MakeMaterialPropertyAttribute(kMaterialPropertyColor, 1, color)));
    EXPECT_FLOAT_EQ(0.5f, ReadMaterialPropertyValue(renderer, MakeMaterialPropertyAttribute(kMaterialPropertyFloat, 0, gloss)))
        << "a float the sheet lacks comes from the material";
}
}
