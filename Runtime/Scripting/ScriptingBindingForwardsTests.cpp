// The value conversions of the forwarding bindings, without a runtime: the managed form each
// engine type takes, and its values both ways.

#include "Runtime/Scripting/ScriptingBindingForwards.h"

#include "Runtime/Scripting/TextAsset.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
enum class Shade : uint8_t
{
    kLight = 1,
    kDark = 200
};

using Scripting::FromManaged;
using Scripting::ManagedResult;
using Scripting::ToManaged;

// The managed signatures: a bool is one byte, enums and 32-bit masks are int, objects are wrappers.
static_assert(std::is_same<ManagedResult<bool>, uint8_t>::value, "a bool crosses as one byte");
static_assert(std::is_same<ManagedResult<const bool&>, uint8_t>::value, "references cross as their value");
static_assert(std::is_same<ManagedResult<int>, int>::value, "an int crosses as itself");
static_assert(std::is_same<ManagedResult<float>, float>::value, "a float crosses as itself");
static_assert(std::is_same<ManagedResult<uint32_t>, int>::value, "a mask crosses as int");
static_assert(std::is_same<ManagedResult<Shade>, int>::value, "an enum crosses as int");
static_assert(std::is_same<ManagedResult<TextAsset*>, ScriptingObjectPtr>::value, "an object crosses as its wrapper");
static_assert(std::is_same<ManagedResult<const TextAsset*>, ScriptingObjectPtr>::value, "a const object too");
static_assert(std::is_same<ManagedResult<PPtr<TextAsset>>, ScriptingObjectPtr>::value, "a reference crosses as the wrapper");
static_assert(std::is_same<Scripting::SetterValue<void (TextAsset::*)(const PPtr<TextAsset>&)>, PPtr<TextAsset>>::value,
              "a setter's argument is read without its reference");
}

TEST(ScriptingBindingForwardsTest, BooleansCrossAsZeroOrOneAndAnyNonZeroByteReadsAsTrue)
{
    EXPECT_EQ(1, ToManaged(true));
    EXPECT_EQ(0, ToManaged(false));
    struct Case
    {
        uint8_t managed;
        bool engine;
    };
    const Case cases[] = {{0, false}, {1, true}, {2, true}, {0x80, true}, {0xFF, true}};
    for (const Case& c : cases)
        EXPECT_EQ(c.engine, FromManaged<bool>(c.managed)) << int(c.managed);
}

TEST(ScriptingBindingForwardsTest, MasksAndEnumsKeepTheirBitsAsInt)
{
    struct Case
    {
        uint32_t engine;
        int managed;
    };
    const Case cases[] = {{0u, 0}, {1u, 1}, {0x7FFFFFFFu, INT_MAX}, {0x80000000u, INT_MIN}, {0xFFFFFFFFu, -1}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.managed, ToManaged(c.engine)) << c.engine;
        EXPECT_EQ(c.engine, FromManaged<uint32_t>(c.managed)) << c.managed;
    }
    EXPECT_EQ(200, ToManaged(Shade::kDark));
    EXPECT_EQ(Shade::kLight, FromManaged<Shade>(1));
    EXPECT_EQ(-5, ToManaged(-5));
    EXPECT_EQ(-2.5f, FromManaged<float>(-2.5f));
}

TEST(ScriptingBindingForwardsTest, NoObjectCrossesAsANullWrapperAndANullWrapperAsNoObject)
{
    EXPECT_EQ(nullptr, ToManaged(static_cast<TextAsset*>(nullptr)));
    EXPECT_EQ(nullptr, ToManaged(PPtr<TextAsset>()));
    EXPECT_EQ(nullptr, FromManaged<TextAsset*>(nullptr));
    EXPECT_EQ(nullptr, FromManaged<const TextAsset*>(nullptr));
    EXPECT_TRUE(FromManaged<PPtr<TextAsset>>(nullptr).IsNull());
}
