/*
 * Covers the path from an animation curve's name to a change on a renderer. A property path is
 * first turned into a packed attribute by GenerateBinding, then tied to a renderer by BindValue,
 * and after that its value can be read or written; BindProperty does the first two steps for the
 * tests. Slot curves are partly built by hand from a renderer and a slot number. The fixture holds
 * one instance of each binding and a list of the objects a test produces.
 */
#include "Runtime/Graphics/RendererAnimationBinding.h"

#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Graphics/SharedPropertySheet.h"
#include "Runtime/Graphics/TestFixtures/DrawTestFixture.h"
#include "Runtime/Graphics/TestFixtures/RecordingAnimation.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/CRC32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Tolva::Material;

class RendererAnimationBindingTest : public DrawTest
{
protected:
    // The list is filled from its front, so objects are destroyed newest first: a material goes
    // before the shader it was created from. The base fixture is torn down after them.
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        DrawTest::TearDown();
    }
    MeshRenderer& NewRenderer()
    {
        MeshRenderer* renderer =
            static_cast<MeshRenderer*>(Object::Produce(MeshRenderer::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        m_Objects.insert(m_Objects.begin(), renderer);
        return *renderer;
    }
    // The argument is pasted into the Properties block of a minimal one-pass shader, so it must be
    // in shader syntax; two properties are separated by a space. Each call makes its own shader,
    // which gives the materials of one test different property sets.
    Material& NewMaterial(const char* properties)
    {
        Shader* shader = static_cast<Shader*>(Object::Produce(Shader::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        m_Objects.insert(m_Objects.begin(), shader);
        const std::string text = std::string("Shader \"Tests/Animated\" { Properties { ") + properties +
                                 " } SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }";
        EXPECT_TRUE(shader->SetScriptText(TolvaStr(text.c_str())));
        Material* material = Material::CreateMaterial(*shader, 0);
        m_Objects.insert(m_Objects.begin(), material);
        return *material;
    }
    // The bound curve of a property path on the renderer; false when it does not bind.
    bool BindProperty(Renderer& renderer, const char* path, BoundCurve& bound)
    {
        GenericBinding generic;
        if (!properties.GenerateBinding(path, false, generic))
            return false;
        // The target is set before the outcome is known, so after a false return the curve is half
        // filled and must not be used.
        bound.targetObject = &renderer;
        return properties.BindValue(renderer, generic, bound.customBindingAttribute) == kBindFloat;
    }

    MaterialPropertyAnimationBinding properties;
    MaterialReferenceAnimationBinding references;
    std::vector<Object*> m_Objects;
};

TEST_F(RendererAnimationBindingTest, PropertyPathsNameAFloatOrOneComponentOfAColourOrVector)
{
    // The generated attribute carries a hash, from which the name cannot be read back, and the
    // renderer used below is given no materials. The name is therefore interned before anything is
    // bound to it.
    GetFastPropertyNameID("_Color");
    // Masking to 28 bits leaves the top four free: bits 30-31 hold the kind (0 vector, 1 colour, 2
    // float) and bits 28-29 the component. "_Color.a" thus gets 0x70000000 over its hash,
    // "_Color.z" 0x20000000 and "_Glossiness" 0x80000000.
    const uint32_t colorHash = ComputeStringCRC32("_Color") & 0x0FFFFFFFu;
    const uint32_t glossHash = ComputeStringCRC32("_Glossiness") & 0x0FFFFFFFu;
    struct Case { const char* path; bool pptr; bool generated; uint32_t attribute; };
    const Case cases[] = {
        {"material._Color.a", false, true, (1u << 30) | (3u << 28) | colorHash},
        {"material._Color.r", false, true, (1u << 30) | colorHash},
        {"material._Color.z", false, true, (2u << 28) | colorHash},
        {"material._Glossiness", false, true, (2u << 30) | glossHash},
        {"material._Color.q", false, false, 0},
        {"material._Color.ab", false, false, 0},
        {"material._Color", true, false, 0},        // no object-reference curves
        {"material.", false, false, 0},
        {"Material._Color.a", false, false, 0},
        {"m_Materials.Array.data[2]", false, false, 0},
    };
    for (const Case& c : cases)
    {
        GenericBinding generic;
        ASSERT_EQ(c.generated, properties.GenerateBinding(c.path, c.pptr, generic)) << c.path;
        // The attribute is compared only for accepted paths; nothing is expected of the output
        // after a refusal.
        if (c.generated)
        {
            EXPECT_EQ(c.attribute, generic.attribute) << c.path;
        }
    }

    MeshRenderer& renderer = NewRenderer();
    GenericBinding generic;
    ASSERT_TRUE(properties.GenerateBinding("material._Color.a", false, generic));
    uint32_t bound = 0;
    EXPECT_EQ(kBindFloat, properties.BindValue(renderer, generic, bound));
    // Binding keeps the kind and component bits and replaces only the low 28.
    EXPECT_EQ((1u << 30) | (3u << 28) | uint32_t(GetFastPropertyNameID("_Color")), bound) << "bound to the interned name";
}

TEST_F(RendererAnimationBindingTest, SlotPathsBindOnlyObjectReferenceCurves)
{
    MeshRenderer& renderer = NewRenderer();
    GenericBinding generic;
    // Three refusals: a good path on a float curve, a path without its closing bracket, and a
    // property path on an object-reference curve.
    EXPECT_FALSE(references.GenerateBinding("m_Materials.Array.data[2]", false, generic));
    EXPECT_FALSE(references.GenerateBinding("m_Materials.Array.data[2", true, generic));
    EXPECT_FALSE(references.GenerateBinding("material._Color.a", true, generic));
    ASSERT_TRUE(references.GenerateBinding("m_Materials.Array.data[2]", true, generic));
    uint32_t slot = 0;
    EXPECT_EQ(21, references.BindValue(renderer, generic, slot)) << "the bound type is the material class";
    // The slot number comes straight from the path. It binds although this renderer was given no
    // materials, so the range matters only when a value is read or written.
    EXPECT_EQ(2u, slot);
}

TEST_F(RendererAnimationBindingTest, SlotCurvesSwapMaterialsWithinTheMaterialCount)
{
    MeshRenderer& renderer = NewRenderer();
    Material& first = NewMaterial("_Color (\"C\", Color) = (1, 1, 1, 1)");
    Material& second = NewMaterial("_Color (\"C\", Color) = (1, 1, 1, 1)");
    // The count comes first because a slot past it refuses a material.
    renderer.SetMaterialCount(2);
    renderer.SetMaterial(&first, 1);
    const BoundCurve slot1{&renderer, 1}, slot5{&renderer, 5};
    EXPECT_EQ(first.GetInstanceID(), references.GetPPtrValue(slot1));
    references.SetPPtrValue(slot1, second.GetInstanceID());
    EXPECT_EQ(second.GetInstanceID(), renderer.GetMaterial(1).GetInstanceID());
    references.SetPPtrValue(slot5, first.GetInstanceID());        // past the count: ignored
    // The ignored write must not have grown the material array to reach slot 5.
    EXPECT_EQ(2, renderer.GetMaterialCount());
    EXPECT_EQ(0, references.GetPPtrValue(slot5));
    EXPECT_EQ(0.0f, references.GetFloatValue(slot1));
}

TEST_F(RendererAnimationBindingTest, PropertyCurvesWriteTheRenderersOwnBlockAndNotItsMaterials)
{
    MeshRenderer& renderer = NewRenderer();
    // This material has neither animated property and sits in slot 0, so both reads have to pass
    // over it to reach slot 1.
    Material& plain = NewMaterial("_Other (\"O\", Float) = 3");
    Material& tinted = NewMaterial("_Glossiness (\"G\", Float) = 0.5 _Color (\"C\", Color) = (1, 0.5, 0.25, 1)");
    renderer.SetMaterialCount(2);
    renderer.SetMaterial(&plain, 0);
    renderer.SetMaterial(&tinted, 1);
    BoundCurve green, gloss;
    ASSERT_TRUE(BindProperty(renderer, "material._Color.g", green));
    ASSERT_TRUE(BindProperty(renderer, "material._Glossiness", gloss));

    // Without a block of its own the renderer reads the first material that has the property.
    EXPECT_FLOAT_EQ(0.5f, properties.GetFloatValue(green));
    EXPECT_FLOAT_EQ(0.5f, properties.GetFloatValue(gloss));

    properties.SetFloatValue(green, 0.75f);
    properties.SetFloatValue(gloss, 0.125f);
    const SharedPropertySheet* block = renderer.GetCustomProperties();
    ASSERT_NE(nullptr, block);
    Vector4f color;
    ASSERT_TRUE(block->GetSheet().GetVector(GetFastPropertyNameID("_Color"), color));
    // Only green was written, so the result is (0, 0.75, 0, 0) and not (1, 0.75, 0.25, 1): the
    // other components are not taken from the material.
    EXPECT_EQ(Vector4f(0.0f, 0.75f, 0.0f, 0.0f), color) << "a new vector starts from zero";
    // From here the block's values win over those of the material, which still has 0.5 for both.
    EXPECT_FLOAT_EQ(0.75f, properties.GetFloatValue(green));
    EXPECT_FLOAT_EQ(0.125f, properties.GetFloatValue(gloss));
    EXPECT_FLOAT_EQ(0.5f, tinted.GetColor(Tintforge::FastPropertyName("_Color")).g) << "the shared material keeps its value";
    EXPECT_FLOAT_EQ(0.5f, tinted.GetFloat(Tintforge::FastPropertyName("_Glossiness")));

    const uint32_t hash = block->GetHash();
    EXPECT_NE(0u, hash);
    properties.SetFloatValue(green, 0.25f);
    // The block is fetched from the renderer again, since a renderer puts a copy in place of a
    // block that is shared.
    EXPECT_NE(hash, renderer.GetCustomProperties()->GetHash()) << "the block's hash follows its values";
}

TEST_F(RendererAnimationBindingTest, BothBindingsAreRegisteredForRenderersWithTheAnimationModule)
{
    // A repeated registration is ignored, so one still in force would keep the recorder below from
    // seeing anything.
    UnregisterRendererAnimationBindings();
    RecordingAnimation animation;
    SetISkinningAnimation(&animation);
    RegisterRendererAnimationBindings();
    RegisterRendererAnimationBindings();                // once only
    // The recorder is a local object, so its pointer is withdrawn before the first ASSERT, which
    // may leave the test early.
    SetISkinningAnimation(nullptr);
    ASSERT_EQ(2u, animation.registrations.size());
    EXPECT_EQ(25, animation.registrations[0].classID);
    EXPECT_EQ(21, animation.registrations[0].type);
    EXPECT_EQ(25, animation.registrations[1].classID);
    EXPECT_EQ(22, animation.registrations[1].type);
    GenericBinding generic;
    // Calling through the recorded pointer shows that type 22 was registered with the property
    // binding and not with the slot one.
    EXPECT_TRUE(animation.registrations[1].binding->GenerateBinding("material._Color.b", false, generic));
    UnregisterRendererAnimationBindings();
}
}
