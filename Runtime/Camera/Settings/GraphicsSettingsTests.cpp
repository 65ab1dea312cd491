// Graphics settings: the stored layout of version 5, the built-in shader records by type, and the
// reset of the modes.

#include "Runtime/Camera/Settings/GraphicsSettings.h"

#include "Runtime/Camera/TestFixtures/RenderLoopTestSupport.h"
#include "Runtime/Settings/TestFixtures/SettingsTestSupport.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <gtest/gtest.h>

namespace
{
// Only the screen-space shadow switch, stored by itself with the type tree's names.
struct StoredShadowsOnly
{
    // Answers the manager's type name instead of the struct's own, so the stored tree presents
    // itself as a GraphicsSettings.
    static const char* GetTypeString() { return "GraphicsSettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The same version as GraphicsSettings::Transfer sets, which leaves the missing fields as
        // the only difference between the stored and the live layout.
        transfer.SetVersion(5);
        PlatformShaderSettings settings;
        settings.useScreenSpaceShadows = true;
        // The field is matched by this name, so it has to equal the one in
        // GraphicsSettings::Transfer.
        transfer.Transfer(settings, "m_ShaderSettings");
    }
};

class GraphicsSettingsTest : public ManagerFixture<GraphicsSettings>
{
protected:
    static void SetUpTestSuite()
    {
        // Registration comes before the initialisation of all classes, so that this class is among
        // those initialised.
        GraphicsSettings::RegisterClassA();
        Object::InitializeAllClasses();
    }
};

TEST_F(GraphicsSettingsTest, TheStoredLayoutOfVersionFiveNamesItsFieldsInOrder)
{
    const TypeTree tree = TypeTreeOf(*manager);
    EXPECT_EQ(5, tree.Root().GetNode().m_Version);
    struct Row { const char* name; const char* type; };
    const Row rows[] = {
        {"m_Deferred", "BuiltinShaderSettings"}, {"m_DeferredReflections", "BuiltinShaderSettings"},
        {"m_LegacyDeferred", "BuiltinShaderSettings"}, {"m_AlwaysIncludedShaders", "vector"},
        {"m_PreloadedShaders", "vector"}, {"m_ShaderSettings", "PlatformShaderSettings"},
    };
    // Walks the root's children in step with the rows, which checks the order as well as the names
    // and types.
    TypeTreeIterator field = tree.Root().Children();
    for (const Row& row : rows)
    {
        // An assertion that ends the test, because the lines below would otherwise read from a
        // null iterator when a field is missing.
        ASSERT_FALSE(field.IsNull()) << row.name;
        EXPECT_STREQ(row.name, field.Name());
        EXPECT_STREQ(row.type, field.Type()) << row.name;
        field = field.Next();
    }
    // After six rows the iterator must be used up; a field added at the end of the layout fails
    // here.
    EXPECT_TRUE(field.IsNull());

    TypeTreeIterator deferred = Field(tree, "m_Deferred").Children();
    ASSERT_FALSE(deferred.IsNull());
    EXPECT_STREQ("m_Mode", deferred.Name());
    EXPECT_STREQ("int", deferred.Type());
    EXPECT_STREQ("m_Shader", deferred.Next().Name());
    EXPECT_STREQ("PPtr<Shader>", deferred.Next().Type());
    TypeTreeIterator shadows = Field(tree, "m_ShaderSettings").Children();
    ASSERT_FALSE(shadows.IsNull());
    EXPECT_STREQ("useScreenSpaceShadows", shadows.Name());
    EXPECT_STREQ("bool", shadows.Type());
}

TEST_F(GraphicsSettingsTest, TheBinaryFormRoundTripsAndEndsFourByteAligned)
{
    // The three modes become 2, 0 and 1, all different, so records written or read in the wrong
    // order cannot compare equal.
    manager->GetBuiltinShaderSettings(GraphicsSettings::kDeferredShading).m_Mode = 2;
    manager->GetBuiltinShaderSettings(GraphicsSettings::kDeferredReflections).m_Mode = 0;
    manager->SetUseScreenSpaceShadows(true);

    // Per record the mode, then an empty reference (file 0, path 0); two empty lists; the bool
    // and its padding.
    ByteImage expected;
    // Each record takes 16 bytes: the mode, the file index and an eight-byte path written as two
    // zero words. Three records make 48, the two list counts bring it to 56, the bool to 57, and
    // the alignment pads it to 60.
    for (int mode : {2, 0, 1})
        expected.I32(mode).I32(0).I32(0).I32(0);
    expected.I32(0).I32(0).U8(1).Align();
    const dynamic_array<uint8_t> bytes = Written(*manager);
    EXPECT_EQ(expected.Bytes(), ToVector(bytes));
    EXPECT_EQ(0u, bytes.size() % 4);

    GraphicsSettings* copy = Produce<GraphicsSettings>();
    // The copy starts from its reset state, so the modes 2 and 0 and the shadow switch checked
    // below can only come from the bytes.
    copy->Reset();
    ReadObjectFromBytes(*copy, bytes, kNoTransferInstructionFlags);
    EXPECT_EQ(2, copy->GetBuiltinShaderSettings(GraphicsSettings::kDeferredShading).m_Mode);
    EXPECT_EQ(0, copy->GetBuiltinShaderSettings(GraphicsSettings::kDeferredReflections).m_Mode);
    EXPECT_EQ(1, copy->GetBuiltinShaderSettings(GraphicsSettings::kLegacyDeferredLighting).m_Mode);
    EXPECT_TRUE(copy->GetUseScreenSpaceShadows());
    EXPECT_TRUE(copy->GetAlwaysIncludedShaders().empty());
    EXPECT_TRUE(copy->GetPreloadedShaders().empty());
    DestroySingleObject(copy);
}

TEST_F(GraphicsSettingsTest, TheTypeTreeReaderTakesTheFieldsItFindsAndKeepsTheRest)
{
    // 0 differs from the default 1, so finding it again after the read shows that a field absent
    // from the stored data was left alone and not reset.
    manager->GetBuiltinShaderSettings(GraphicsSettings::kLegacyDeferredLighting).m_Mode = 0;
    StoredShadowsOnly stored;
    ReadWithTypeTree(stored, *manager);
    EXPECT_TRUE(manager->GetUseScreenSpaceShadows());
    EXPECT_EQ(0, manager->GetBuiltinShaderSettings(GraphicsSettings::kLegacyDeferredLighting).m_Mode);
}

TEST_F(GraphicsSettingsTest, EachTypeAnswersItsOwnRecordAndAnyOtherTheDeferredShadingOne)
{
    struct Case { int type; int record; };
    // 3 is the first value past the last type, -1 lies below the range and 1000 far above it; all
    // three must fall back to record 0.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}, {1000, 0}};
    BuiltinShaderSettings* records[] = {&manager->GetBuiltinShaderSettings(0), &manager->GetBuiltinShaderSettings(1),
                                        &manager->GetBuiltinShaderSettings(2)};
    // Without these two checks the loop below would also pass if every type answered one shared
    // record.
    EXPECT_NE(records[0], records[1]);
    EXPECT_NE(records[1], records[2]);
    for (const Case& c : cases)
        EXPECT_EQ(records[c.record], &manager->GetBuiltinShaderSettings(c.type)) << c.type;
}

TEST_F(GraphicsSettingsTest, ANewManagerAndASmartResetUseEveryBuiltinShaderWithoutScreenSpaceShadows)
{
    for (int type = 0; type < GraphicsSettings::kBuiltinShaderTypeCount; ++type)
        EXPECT_EQ(1, manager->GetBuiltinShaderSettings(type).m_Mode) << type;
    EXPECT_FALSE(manager->GetUseScreenSpaceShadows());

    // Every mode and the switch are moved away from their defaults first, so the expectations
    // after SmartReset hold only if it really wrote them.
    for (int type = 0; type < GraphicsSettings::kBuiltinShaderTypeCount; ++type)
        manager->GetBuiltinShaderSettings(type).m_Mode = 0;
    manager->SetUseScreenSpaceShadows(true);
    manager->SmartReset();
    for (int type = 0; type < GraphicsSettings::kBuiltinShaderTypeCount; ++type)
        EXPECT_EQ(1, manager->GetBuiltinShaderSettings(type).m_Mode) << type;
    EXPECT_FALSE(manager->GetUseScreenSpaceShadows());
}
}

namespace
{
class BuiltinShaderMaterialTest : public RenderLoopTests::RenderLoopTest
{
protected:
    void TearDown() override
    {
        // Holds the materials that CreateMaterial made during a test. They are destroyed before
        // the base fixture tears down, while what it set up still exists.
        for (Tolva::Material* material : made)
            DestroySingleObject(material);
        RenderLoopTest::TearDown();
    }
    std::vector<Tolva::Material*> made;
};

// The two shaders differ in their pass count, 1 against 2, which is what minimumPassCount is
// compared with.
const char* const kSettingsOnePass = "Shader \"Tests/OnePass\" { SubShader { Pass { PROGRAMS } } }";
const char* const kSettingsTwoPasses = "Shader \"Tests/TwoPasses\" { SubShader { Pass { PROGRAMS } Pass { PROGRAMS } } }";

TEST_F(BuiltinShaderMaterialTest, AShaderWithTooFewPassesLogsOncePerCallAndLeavesTheMaterial)
{
    BuiltinShaderSettings settings;
    settings.m_Shader = &ShaderOf(kSettingsOnePass);
    Tolva::Material* material = nullptr;
    // Called twice on purpose: two failing calls must give two messages, so the error is not held
    // back after the first.
    settings.CreateMaterial(material, 2);
    settings.CreateMaterial(material, 2);
    EXPECT_EQ(nullptr, material);
    EXPECT_EQ((std::vector<std::string>{"This custom render path shader needs to have at least 2 passes.",
                                        "This custom render path shader needs to have at least 2 passes."}),
              Errors());

    // A material made before keeps its own shader.
    Shader& before = ShaderOf(kSettingsTwoPasses);
    // This material already has a two-pass shader. The one-pass shader in the settings fails the
    // minimum of 2, so neither the pointer nor the material's shader may change.
    Tolva::Material* previous = &MaterialOf(before);
    material = previous;
    settings.CreateMaterial(material, 2);
    EXPECT_EQ(previous, material);
    EXPECT_EQ(&before, previous->GetShader());
}

TEST_F(BuiltinShaderMaterialTest, EnoughPassesMakeTheMaterialOrGiveTheExistingOneTheShader)
{
    BuiltinShaderSettings settings;
    Shader& twoPasses = ShaderOf(kSettingsTwoPasses);
    settings.m_Shader = &twoPasses;
    Tolva::Material* material = nullptr;
    settings.CreateMaterial(material, 2);
    ASSERT_NE(nullptr, material);
    // Recorded only after the null assertion, so TearDown never gets a null pointer from here.
    made.push_back(material);
    EXPECT_EQ(&twoPasses, material->GetShader());
    EXPECT_EQ(61u, uint32_t(material->GetHideFlags()));

    // The update path: the existing material starts with the one-pass shader, and two passes
    // satisfy the minimum of 1. The pointer must stay the same while the shader of the material
    // behind it is replaced.
    Tolva::Material* other = &MaterialOf(ShaderOf(kSettingsOnePass));
    Tolva::Material* kept = other;
    settings.CreateMaterial(kept, 1);
    EXPECT_EQ(other, kept);
    EXPECT_EQ(&twoPasses, other->GetShader());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(BuiltinShaderMaterialTest, AnEmptyShaderReferenceMakesNothing)
{
    // m_Shader is left empty while m_Mode keeps its default 1, so the missing shader alone makes
    // the call do nothing. Unlike a shader with too few passes, it logs no error.
    BuiltinShaderSettings settings;
    Tolva::Material* material = nullptr;
    settings.CreateMaterial(material, 1);
    EXPECT_EQ(nullptr, material);
    EXPECT_TRUE(Errors().empty());
}
}
