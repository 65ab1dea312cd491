/*
 * Checks which generic bindings come out of older binding values, which inputs yield none, and how
 * the stored binding constant appears in the type tree. The clip structures are locals linked by
 * address, so each has to stay alive until the call under test returns.
 */
#include "Runtime/Animation/Clips/AnimationClipBindings.h"

#include "Runtime/Utilities/CRC32.h"
#include "Runtime/kinetra/ClipMuscleConstant.h"
#include "Runtime/kinetra/TestFixtures/BlobTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kinetra;

namespace
{
// Hashes the type name with the same function the builder uses for its own names, so that
// "PositionX" here matches its comparison.
ValueConstant Value(uint32_t id, const char* typeName)
{
    ValueConstant value;
    value.m_ID = id;
    value.m_TypeID = ComputeStringCRC32(typeName);
    return value;
}

TEST(AnimationClipBindings, OlderClipBindingValuesBecomeGenericBindings)
{
    // Three position values of "Hips", four rotation values of "Hips/Spine", three scale values of
    // "Hips", then two muscle values: after the binding already there, five bindings.
    const uint32_t hips = ComputeStringCRC32("Hips"), spine = ComputeStringCRC32("Hips/Spine");
    const uint32_t muscleA = ComputeStringCRC32("Spine Front-Back"), muscleB = ComputeStringCRC32("Chest Front-Back");
    // Twelve values: the builder's cursor stands at 0, 3, 7, 10 and 11 and stops at 12, so no Y, Z
    // or W entry starts a binding.
    std::vector<ValueConstant> values = {
        Value(hips, "PositionX"), Value(hips, "PositionY"), Value(hips, "PositionZ"),
        Value(spine, "QuaternionX"), Value(spine, "QuaternionY"), Value(spine, "QuaternionZ"), Value(spine, "QuaternionW"),
        Value(hips, "ScaleX"), Value(hips, "ScaleY"), Value(hips, "ScaleZ"),
        Value(muscleA, "Muscle"), Value(muscleB, "Muscle")};
    ValueArrayConstant binding;
    binding.m_Count = uint32_t(values.size());
    binding.m_ValueArray.Set(values.data());
    Clip clip;
    clip.m_Binding.Set(&binding);
    ClipMuscleConstant constant;
    constant.m_Clip.Set(&clip);
    dynamic_array<GenericBinding> bindings;
    GenericBinding existing;
    // A marker for the append rule: this binding must still come first afterwards, with its path
    // and class ID at 0.
    existing.attribute = 77;
    bindings.push_back(existing);
    BuildGenericBindingsFromClipBinding(&constant, bindings);
    // Attributes 1, 2 and 3 are position, rotation and scale; 4 and 95 are the Transform and
    // Animator class IDs. In the muscle rows the path is 0 and the ID moves to the attribute.
    const struct { uint32_t path, attribute; uint16_t classID; } expected[] = {
        {0, 77, 0}, {hips, 1, 4}, {spine, 2, 4}, {hips, 3, 4}, {0, muscleA, 95}, {0, muscleB, 95}};
    ASSERT_EQ(6u, bindings.size());
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(expected[i].path, bindings[i].path) << i;
        EXPECT_EQ(expected[i].attribute, bindings[i].attribute) << i;
        EXPECT_EQ(expected[i].classID, bindings[i].classID) << i;
        EXPECT_FALSE(bindings[i].isPPtrCurve) << i;
    }
}

TEST(AnimationClipBindings, NothingWithoutBindingValues)
{
    ClipMuscleConstant noClip;
    Clip clipWithoutBinding;
    ClipMuscleConstant noBinding;
    noBinding.m_Clip.Set(&clipWithoutBinding);
    ValueArrayConstant empty;
    Clip clipWithEmptyBinding;
    clipWithEmptyBinding.m_Binding.Set(&empty);
    ClipMuscleConstant emptyBinding;
    emptyBinding.m_Clip.Set(&clipWithEmptyBinding);
    // Each case stops the chain one link later: no constant, no clip, no binding, and a binding
    // that holds no values.
    const ClipMuscleConstant* cases[] = {nullptr, &noClip, &noBinding, &emptyBinding};
    for (const ClipMuscleConstant* constant : cases)
    {
        dynamic_array<GenericBinding> bindings;
        BuildGenericBindingsFromClipBinding(constant, bindings);
        EXPECT_TRUE(bindings.empty());
    }
}
}

namespace
{
TEST(AnimationClipBindings, TypeTreeNamesTheStoredFields)
{
    AnimationClipBindingConstant constant;
    // Fields appear in transfer order, one space deeper per level, so renaming or reordering a
    // transferred field changes this text.
    EXPECT_EQ("Base AnimationClipBindingConstant\n"
              " genericBindings vector\n  Array Array\n   size int\n   data GenericBinding\n"
              "    path unsigned int\n    attribute unsigned int\n    script PPtr<Object>\n     m_FileID int\n     m_PathID SInt64\n"
              "    classID UInt16\n    customType UInt8\n    isPPtrCurve UInt8\n"
              " pptrCurveMapping vector\n  Array Array\n   size int\n   data PPtr<Object>\n    m_FileID int\n    m_PathID SInt64\n",
              kinetra_test::TreeOutline(constant));
}
}
