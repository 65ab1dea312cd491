/*
 * Pins three contracts of the binder: how a material attribute is split into an index and a packed
 * kind word, the exact values of the curve key hash, and the numbering of keys in the lookup. The
 * material cases run through one parameterised test, while the hash and lookup tests build their
 * inputs by hand. A key must be given its hash before it is inserted, because the lookup's hasher
 * returns the stored hash and computes nothing.
 */
#include "Runtime/Animation/Legacy/AnimationBinder.h"

#include "Runtime/Shaders/FastPropertyName.h"

#include <gtest/gtest.h>

namespace
{
// When parses is false the later fields are placeholders: the test returns before it reads them.
struct MaterialCase
{
    const char* attribute;
    bool        parses;
    int         materialIndex;
    uint32_t    kind;
    const char* property;
    uint32_t    component;
};

class MaterialAttributeTest : public ::testing::TestWithParam<MaterialCase> {};

TEST_P(MaterialAttributeTest, ParsesIndexPropertyAndComponent)
{
    const MaterialCase& c = GetParam();
    int index = -1;
    uint32_t kindWord = 0;
    ASSERT_EQ(ParseMaterialAttribute(c.attribute, index, kindWord), c.parses) << c.attribute;
    if (!c.parses)
        return;
    const Tintforge::FastPropertyName property(c.property);
    EXPECT_EQ(index, c.materialIndex);
    EXPECT_EQ(kindWord & 0xF, c.kind);
    // Unpacks the word by hand: bits 0 to 3 hold the kind, 4 to 27 the property index, 28 to 31
    // the component. For "[2]._Color.a" the top four bits are 3.
    EXPECT_EQ((kindWord >> 4) & 0xFFFFFF, static_cast<uint32_t>(property.index));
    EXPECT_EQ(kindWord >> 28, c.component);
}

INSTANTIATE_TEST_SUITE_P(Cases, MaterialAttributeTest, ::testing::Values(
    MaterialCase{"[2]._Color.a", true, 2, kBindingMaterialVectorComponent, "_Color", 3},
    MaterialCase{"_Color.r", true, 0, kBindingMaterialVectorComponent, "_Color", 0},
    MaterialCase{"_Color.red", false, 0, 0, "", 0},
    MaterialCase{"_Color.g", true, 0, kBindingMaterialVectorComponent, "_Color", 1},
    MaterialCase{"_Color.z", true, 0, kBindingMaterialVectorComponent, "_Color", 2},
    MaterialCase{"_MainTex_ST", true, 0, kBindingMaterialFloat, "_MainTex_ST", 0},
    MaterialCase{"_MainTex.offset.y", true, 0, kBindingMaterialTextureTransform, "_MainTex", 3},
    MaterialCase{"_MainTex.offset.x", true, 0, kBindingMaterialTextureTransform, "_MainTex", 2},
    MaterialCase{"_MainTex.scale.x", true, 0, kBindingMaterialTextureTransform, "_MainTex", 0},
    MaterialCase{"_MainTex.scale.y", true, 0, kBindingMaterialTextureTransform, "_MainTex", 1},
    MaterialCase{"[1]_Color", false, 0, 0, "", 0},
    MaterialCase{"_Color.q", false, 0, 0, "", 0}));

TEST(CurveKeyHashTest, MatchesThePJWHashOfPathAndAttribute)
{
    // Worked out by a separate script: PJW(path) ^ PJW(attribute) ^ 4.
    EXPECT_EQ(ComputeCurveKeyHash("Cube", "m_LocalPosition"), 0x5dd15efu);
    EXPECT_EQ(ComputeCurveKeyHash("Arm/Hand", "m_LocalRotation"), 0xcf25a4eu);
    EXPECT_EQ(ComputeCurveKeyHash("", "m_IsActive"), 0x77da4c1u);
}

TEST(CurveKeyHashTest, TheReservedHashesAreStoredAsTwo)
{
    // PJW("\x04") = 4 and PJW("\x05") = 5: xor 4 gives 0 and 1, the empty and deleted keys.
    EXPECT_EQ(ComputeCurveKeyHash("", "\x04"), 2u);
    EXPECT_EQ(ComputeCurveKeyHash("", "\x05"), 2u);
}

TEST(CurveKeyLookupTest, EqualKeysShareOneIndexAndClassTellsKeysApart)
{
    CurveKeyLookup lookup;
    CurveBindingKey position;
    position.path = "Cube";
    position.classID = 4;
    position.attribute = "m_LocalPosition";
    position.hash = ComputeCurveKeyHash(position.path, position.attribute);
    EXPECT_EQ(lookup.InsertCurveKey(position), 0);
    CurveBindingKey sameFromAnotherClip = position;
    EXPECT_EQ(lookup.InsertCurveKey(sameFromAnotherClip), 0);
    CurveBindingKey otherClass = position;
    // The hash covers path and attribute but not the class, so both keys fall into the same bucket
    // and only operator== tells them apart.
    otherClass.classID = 114;
    EXPECT_EQ(lookup.InsertCurveKey(otherClass), 1);
    EXPECT_EQ(lookup.Size(), 2u);
}
} // namespace
