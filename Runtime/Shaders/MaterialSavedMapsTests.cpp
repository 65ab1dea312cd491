/*
 * Reads small JSON texts over saved properties that already hold entries, to pin down that
 * Transfer replaces map by map and does not merge entry by entry. Read takes the starting
 * properties by value, so the caller's copy stays as it was.
 */
#include "Runtime/Shaders/Material.h"

#include "Runtime/JSONSerialize/JSONRead.h"

#include <gtest/gtest.h>

using Tolva::Material;

namespace
{
typedef Tintforge::FastPropertyName PropertyName;

Material::SavedProperties Read(const char* text, Material::SavedProperties properties)
{
    JSONRead reader(text, kCopyTransfer, kMemDefault);
    properties.Transfer(reader);
    return properties;
}
}

TEST(MaterialSavedMaps, AMapTheDataHoldsIsReplacedAndOneItLacksIsKept)
{
    Material::SavedProperties before;
    before.floats[PropertyName("_Kept")] = 1.0f;
    before.colors[PropertyName("_Old")] = ColorRGBAf(1, 0, 0, 1);
    // The text names only m_Colors, so that map is replaced whole and _Old goes, while the floats,
    // absent from the text, keep _Kept.
    const Material::SavedProperties after = Read(
        "{\"m_Colors\": [{\"first\": {\"name\": \"_New\"}, \"second\": {\"r\": 0, \"g\": 1, \"b\": 0, \"a\": 1}}]}", before);
    ASSERT_EQ(after.floats.size(), 1u);
    EXPECT_EQ(after.floats.at(PropertyName("_Kept")), 1.0f);
    ASSERT_EQ(after.colors.size(), 1u);
    EXPECT_EQ(after.colors.count(PropertyName("_Old")), 0u);
    EXPECT_EQ(after.colors.at(PropertyName("_New")).g, 1.0f);
    EXPECT_TRUE(after.texEnvs.empty());
}

TEST(MaterialSavedMaps, TheFirstEntryOfARepeatedNameIsKept)
{
    Material::SavedProperties before;
    // The 9 must go and the 2, not the 3, must stay: an entry from before the read does not count
    // as the first one.
    before.floats[PropertyName("_Twice")] = 9.0f;
    const Material::SavedProperties after = Read(
        "{\"m_Floats\": [{\"first\": {\"name\": \"_Twice\"}, \"second\": 2}, {\"first\": {\"name\": \"_Twice\"}, \"second\": 3}]}",
        before);
    ASSERT_EQ(after.floats.size(), 1u);
    EXPECT_EQ(after.floats.at(PropertyName("_Twice")), 2.0f);
}
