/*
 * Checks a material's stored form, property sheet, shared data, hashes, instances and pass setting
 * with real Material and Shader objects on a recording device. A test parses a shader from text,
 * makes a material on it or loads one from hand-laid bytes, changes it, then compares the results.
 * Two copies of a value matter throughout: the saved entry, which is written out, and the sheet,
 * which is built from shader defaults and saved entries and can be shared with other holders. The
 * fixture destroys the materials and shaders a test leaves behind.
 */
#include "Runtime/Shaders/Material.h"

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/ScriptPassState.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Runtime/Shaders/SharedPassContext.h"
#include "Runtime/Shaders/TestFixtures/ShaderObjectTest.h"
#include "Runtime/Utilities/HashFunctions.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using Tolva::Material;
using Tintforge::FastPropertyName;

// One vertex and one fragment program without keywords, so a pass made with it has a single
// variant. WithPrograms puts it wherever a shader text says PROGRAMS.
const char* const kPrograms = "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } }";

// A shader declaring a float, a colour and a texture, whose first pass's depth writes follow the
// float "_ZWriteValue", with a shadow-caster pass.
const char* const kLitShader =
    "Shader \"Tests/Lit\" {\n"
    " Properties { _Glossiness (\"G\", Float) = 0.5 _Color (\"C\", Color) = (1, 0.5, 0.25, 1)\n"
    "  _MainTex (\"T\", 2D) = \"white\" {} _ZWriteValue (\"Z\", Float) = 1 }\n"
    " SubShader { Tags { \"Queue\" = \"Transparent\" \"RenderType\" = \"Glass\" }\n"
    "  Pass { ZWrite [_ZWriteValue] PROGRAMS }\n"
    "  Pass { Tags { \"LightMode\" = \"ShadowCaster\" } PROGRAMS }\n"
    " }\n"
    "}\n";

// Each search starts again at the front, which still ends because kPrograms holds "Program" but
// not the upper-case word. The 8 is the length of PROGRAMS; a text without the word comes back
// unchanged.
std::string WithPrograms(std::string text)
{
    for (size_t at = text.find("PROGRAMS"); at != std::string::npos; at = text.find("PROGRAMS"))
        text.replace(at, 8, kPrograms);
    return text;
}

// Gives each test a recording device and initialized shader tags. The helpers return references to
// objects they do not own: TearDown finds what is left by type and destroys it, so a test need not
// free its materials or shaders.
class MaterialTest : public ShaderObjectTest
{
protected:
    void SetUp() override
    {
        ShaderObjectTest::SetUp();
        InitializeShaderTags();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // The IDs are collected before anything is destroyed, and each is resolved again just
        // before its turn, so an object that went away together with an earlier one is skipped.
        // The device is unset only afterwards, so destructors still find it.
        dynamic_array<int> left(kMemTempAlloc);
        Object::FindInstanceIDsOfType(Material::GetClassIDStatic(), left);
        Object::FindInstanceIDsOfType(Shader::GetClassIDStatic(), left);
        for (int instanceID : left)
            if (Object* object = Object::IDToPointer(instanceID))
                DestroySingleObject(object);
        SetGfxDevice(nullptr);
        ShaderObjectTest::TearDown();
    }
    // Gives a material that has not been through AwakeFromLoad and has no shader. Tests that load
    // bytes into it call AwakeFromLoad themselves where they need the state built from them.
    static Material& NewMaterial()
    {
        return *static_cast<Material*>(Object::Produce(Material::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    }
    // A text that does not parse fails the test but still returns the shader, since a function
    // with a return value cannot use the ASSERT macros. The failure prints the text as the test
    // wrote it, before PROGRAMS is filled in.
    static Shader& ShaderOf(const std::string& text)
    {
        Shader& shader = *static_cast<Shader*>(Object::Produce(Shader::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        EXPECT_TRUE(shader.SetScriptText(TolvaStr(WithPrograms(text).c_str()))) << text;
        return shader;
    }
    // Parses a new shader on each call, so two of these materials do not share one. The test of
    // the script pass state relies on this to parse one shader again without touching the other.
    static Material& LitMaterial()
    {
        return *Material::CreateMaterial(ShaderOf(kLitShader), 0);
    }
    static dynamic_array<uint8_t> Written(Material& material)
    {
        dynamic_array<uint8_t> written(kMemTempAlloc);
        WriteObjectToBytes(material, written, kNoTransferInstructionFlags);
        return written;
    }
    // The form of std::equal with both ends compares lengths too, so output that is cut short or
    // has extra bytes at its end does not pass.
    static bool SameBytes(const dynamic_array<uint8_t>& expected, const dynamic_array<uint8_t>& written)
    {
        return std::equal(expected.begin(), expected.end(), written.begin(), written.end());
    }
    static FastPropertyName Name(const char* text) { return FastPropertyName(text); }

    // Members are destroyed in reverse order, so m_Caps outlives m_Device. Both are still alive
    // during TearDown, which runs before the fixture's destructor.
    GraphicsCapsRestorer m_Caps;
    RecordingGfxDevice m_Device;
};

// Sets byte order and ID order against each other. "_Main" sorts before "_bump" because 'M' is
// 0x4D and 'b' is 0x62, yet "_bump" has the lower ID; writing in ID order would therefore give
// different bytes and fail the last check.
TEST_F(MaterialTest, StoredFieldsAreReadAndWrittenBackWithEachMapInTheByteOrderOfItsNames)
{
    // Intern the lower-case names first, so their ids are below those of the upper-case ones.
    for (const char* name : {"_bump", "_main", "_gloss", "_tint"})
        GetFastPropertyNameID(name);
    // References in an in-memory transfer are the raw instance ID and a zero identifier.
    const PlayerDataFolder::ObjectData header = PlayerDataFolder::ObjectData()
                                                     .String("Stone")
                                                     .Ref({1234, 0})
                                                     .String("_EMISSION _NORMALMAP")
                                                     .UInt32(2)
                                                     .Int32(3000)
                                                     .Int32(1).String("RenderType").String("Opaque");
    // A stored texture entry is its name, the texture reference, then scale x and y and offset x
    // and y; "_Main" has scale (2, 3) and offset (0.5, 0.25).
    const PlayerDataFolder::ObjectData bump = PlayerDataFolder::ObjectData().String("_bump").Ref({0, 0}).Float(1).Float(1).Float(0).Float(0);
    const PlayerDataFolder::ObjectData main = PlayerDataFolder::ObjectData().String("_Main").Ref({5678, 0}).Float(2).Float(3).Float(0.5f).Float(0.25f);
    const PlayerDataFolder::ObjectData tint = PlayerDataFolder::ObjectData().Int32(1).String("_tint").Float(1).Float(0.5f).Float(0).Float(1);
    // After the header come textures, floats and colours, each led by its entry count. Both
    // two-entry maps are stored lower-case first, the reverse of the order in which they must be
    // written back.
    const PlayerDataFolder::ObjectData stored = PlayerDataFolder::ObjectData()
                                                     .Append(header).Int32(2).Append(bump).Append(main)
                                                     .Int32(2).String("_gloss").Float(0.75f).String("_Gloss").Float(0.5f)
                                                     .Append(tint);
    Material& material = NewMaterial();
    ReadObjectFromBytes(material, Bytes(stored), kNoTransferInstructionFlags);
    EXPECT_TRUE(s_Console.empty());

    EXPECT_STREQ("Stone", material.GetName());
    EXPECT_EQ(1234, material.GetShaderReference().GetInstanceID());
    EXPECT_EQ(5678, material.GetTexture("_Main").GetInstanceID());
    EXPECT_EQ(3000, material.GetCustomRenderQueue());
    EXPECT_EQ(2u, material.GetGlobalIlluminationFlags());
    EXPECT_EQ(GetShaderTagID("Opaque"), material.GetOverrideTag(GetShaderTagID("RenderType")));
    const Material::SavedProperties& saved = material.GetSavedProperties();
    EXPECT_FLOAT_EQ(0.75f, saved.floats.at(Name("_gloss")));
    EXPECT_FLOAT_EQ(0.5f, saved.colors.at(Name("_tint")).g);

    // The header and the single colour are the same as in the input; only the two texture entries
    // and the two float entries have changed places.
    const dynamic_array<uint8_t> expected = Bytes(PlayerDataFolder::ObjectData()
                                                      .Append(header).Int32(2).Append(main).Append(bump)
                                                      .Int32(2).String("_Gloss").Float(0.5f).String("_gloss").Float(0.75f)
                                                      .Append(tint));
    EXPECT_TRUE(SameBytes(expected, Written(material))) << "upper-case names sort before lower-case ones";
}

TEST_F(MaterialTest, ANewMaterialHasNoShaderNoPropertiesAndTheDefaultsOfItsStoredFields)
{
    Material& material = NewMaterial();
    // The four zeros at the end are the counts of the tag, texture, float and colour maps. The
    // queue of -1 means that the material sets none of its own.
    const dynamic_array<uint8_t> expected = Bytes(PlayerDataFolder::ObjectData()
                                                      .String("")
                                                      .Ref({0, 0})
                                                      .String("")
                                                      .UInt32(5)
                                                      .Int32(-1)
                                                      .Int32(0)
                                                      .Int32(0).Int32(0).Int32(0));
    EXPECT_TRUE(SameBytes(expected, Written(material)));
}

TEST_F(MaterialTest, ARepeatedNameInAStoredMapKeepsItsFirstValue)
{
    // Both repeats claim two entries in their count. The reader must consume the second one
    // although it drops it, or the maps that follow would be read from the wrong place.
    const PlayerDataFolder::ObjectData stored = PlayerDataFolder::ObjectData()
                                                     .String("").Ref({0, 0}).String("").UInt32(5).Int32(-1)
                                                     .Int32(2).String("Tag").String("First").String("Tag").String("Second")
                                                     .Int32(0)
                                                     .Int32(2).String("_Twice").Float(1).String("_Twice").Float(2)
                                                     .Int32(0);
    Material& material = NewMaterial();
    ReadObjectFromBytes(material, Bytes(stored), kNoTransferInstructionFlags);
    EXPECT_FLOAT_EQ(1.0f, material.GetSavedProperties().floats.at(Name("_Twice")));
    EXPECT_EQ(1u, material.GetSavedProperties().floats.size());
    EXPECT_EQ(GetShaderTagID("First"), material.GetOverrideTag(GetShaderTagID("Tag")));
}

TEST_F(MaterialTest, LoadedKeywordsIgnoreExtraSpacesAndAreWrittenBackSortedAndSingleSpaced)
{
    // The double space and the one at the end would yield empty names if the string were cut at
    // each space; the list read back must hold just the two real names.
    const PlayerDataFolder::ObjectData stored = PlayerDataFolder::ObjectData()
                                                     .String("").Ref({0, 0}).String("ZETA  ALPHA ").UInt32(5).Int32(-1)
                                                     .Int32(0).Int32(0).Int32(0).Int32(0);
    Material& material = NewMaterial();
    ReadObjectFromBytes(material, Bytes(stored), kNoTransferInstructionFlags);
    material.AwakeFromLoad(kPersistentManagerAwakeFromLoad);
    std::vector<TolvaStr> names;
    material.GetShaderKeywordNames(names);
    EXPECT_EQ((std::vector<TolvaStr>{"ALPHA", "ZETA"}), names);

    // The string is kept sorted through later changes: MIDDLE is enabled last but appears between
    // the others.
    material.EnableKeyword("MIDDLE");
    EXPECT_EQ(TolvaStr("ALPHA MIDDLE ZETA"), material.GetShaderKeywords());
    material.DisableKeyword("ALPHA");
    EXPECT_EQ(TolvaStr("MIDDLE ZETA"), material.GetShaderKeywords());
    EXPECT_TRUE(material.IsKeywordEnabled("ZETA"));
    EXPECT_FALSE(material.IsKeywordEnabled("ALPHA"));
    // Setting names replaces the whole set, so MIDDLE and ZETA are gone, and the given order B, A
    // does not survive.
    material.SetShaderKeywordNames({"B", "A"});
    EXPECT_EQ(TolvaStr("A B"), material.GetShaderKeywords());
}

// Follows one load into both copies. The sheet takes only properties the shader declares, with the
// saved value over the default, while the saved maps keep what was stored and gain the declared
// properties that were missing. The stored reference must carry the real instance ID of the shader
// for the material to find it.
TEST_F(MaterialTest, TheSheetHoldsTheShaderDefaultsOverlaidWithSavedValuesOfDeclaredProperties)
{
    Shader& shader = ShaderOf(kLitShader);
    const PlayerDataFolder::ObjectData stored = PlayerDataFolder::ObjectData()
                                                     .String("").Ref({shader.GetInstanceID(), 0}).String("").UInt32(5).Int32(-1)
                                                     .Int32(0)
                                                     .Int32(0)
                                                     .Int32(2).String("_Glossiness").Float(0.25f).String("_Undeclared").Float(7)
                                                     .Int32(0);
    Material& material = NewMaterial();
    ReadObjectFromBytes(material, Bytes(stored), kNoTransferInstructionFlags);
    material.AwakeFromLoad(kPersistentManagerAwakeFromLoad);

    EXPECT_FLOAT_EQ(0.25f, material.GetFloat(Name("_Glossiness"))) << "the saved value wins";
    // A float the sheet does not hold reads as 0, so GetFloat alone cannot tell a missing property
    // from a zero one; HasProperty can.
    EXPECT_EQ(0.0f, material.GetFloat(Name("_Undeclared")));
    EXPECT_FALSE(material.HasProperty(Name("_Undeclared")));
    const ColorRGBAf color = material.GetColor(Name("_Color"));
    EXPECT_FLOAT_EQ(0.5f, color.g) << "the shader's default";
    EXPECT_EQ(Vector4f(1, 1, 0, 0), material.GetTextureScaleAndOffset(Name("_MainTex")));

    const Material::SavedProperties& saved = material.GetSavedProperties();
    EXPECT_FLOAT_EQ(7.0f, saved.floats.at(Name("_Undeclared"))) << "kept for writing";
    EXPECT_FLOAT_EQ(0.25f, saved.colors.at(Name("_Color")).b) << "declared properties join the saved maps";
    // The declared texture gets an entry with a null reference and scale (1, 1): the shader's
    // "white" default is not stored as a texture of the material.
    ASSERT_EQ(1u, saved.texEnvs.count(Name("_MainTex")));
    EXPECT_EQ(0, saved.texEnvs.at(Name("_MainTex")).texture.GetInstanceID());
    EXPECT_EQ(Vector2f(1, 1), saved.texEnvs.at(Name("_MainTex")).scale);
}

TEST_F(MaterialTest, SettersChangeSavedEntriesOnlyWhenTheyExist)
{
    Material& material = LitMaterial();
    material.SetFloat(Name("_Glossiness"), 0.9f);
    // The shader does not declare _NotSaved and no saved entry exists, so the value goes into the
    // sheet alone. BuildProperties makes the sheet anew from defaults and saved entries, which is
    // why the 3.0 is lost there.
    material.SetFloat(Name("_NotSaved"), 3.0f);
    EXPECT_FLOAT_EQ(0.9f, material.GetSavedProperties().floats.at(Name("_Glossiness")));
    EXPECT_EQ(0u, material.GetSavedProperties().floats.count(Name("_NotSaved")));
    EXPECT_FLOAT_EQ(3.0f, material.GetFloat(Name("_NotSaved"))) << "the sheet has it until the next build";
    material.BuildProperties();
    EXPECT_FALSE(material.HasProperty(Name("_NotSaved")));

    material.SetTextureScaleAndOffset(Name("_MainTex"), Vector2f(1.0000005f, 1), Vector2f(0.5f, 0));
    EXPECT_EQ(Vector4f(1, 1, 0.5f, 0), material.GetTextureScaleAndOffset(Name("_MainTex"))) << "snapped in the sheet";
    EXPECT_FLOAT_EQ(1.0000005f, material.GetSavedProperties().texEnvs.at(Name("_MainTex")).scale.x) << "as given in the saved entry";

    // Index 3 is alpha. The shader's default is 1, so reading 0.5 from both places shows that the
    // setter changed the sheet and the saved entry alike.
    material.SetColorIndexed(Name("_Color"), 3, 0.5f);
    EXPECT_FLOAT_EQ(0.5f, material.GetColor(Name("_Color")).a);
    EXPECT_FLOAT_EQ(0.5f, material.GetSavedProperties().colors.at(Name("_Color")).a);
    // A matrix that was never set reads as identity; the tolerance of 0 asks for exact ones and
    // zeros.
    EXPECT_TRUE(material.GetMatrix(Name("_NoMatrix")).IsIdentity(0.0f));
}

// Shared data is copied on write: while someone else holds the block, a setter gives the material
// a block of its own and changes that one. Acquire adds a reference that its caller must give back
// with Release.
TEST_F(MaterialTest, AHeldSharedDataIsNeverChangedUnderItsHolder)
{
    Material& material = LitMaterial();
    SharedMaterialData* held = material.AcquireSharedMaterialData();
    // One reference is the material's and one is the test's.
    ASSERT_EQ(2, held->GetRefCount());
    material.SetFloat(Name("_Glossiness"), 0.125f);
    material.EnableKeyword("HELD_KEYWORD");

    // The snapshot still has the default 0.5 and lacks the keyword, so both setters worked on the
    // new block. A count of 1 leaves the test as the only owner of the old one.
    float value = 0;
    ASSERT_TRUE(held->properties.GetFloat(GetFastPropertyNameID("_Glossiness"), value));
    EXPECT_FLOAT_EQ(0.5f, value) << "the holder keeps its snapshot";
    EXPECT_FALSE(held->shaderKeywordSet.IsEnabled(ShaderKeywords::Create("HELD_KEYWORD")));
    EXPECT_EQ(1, held->GetRefCount()) << "the material let go of it and made its own";

    SharedMaterialData* next = material.AcquireSharedMaterialData();
    EXPECT_NE(held, next);
    ASSERT_TRUE(next->properties.GetFloat(GetFastPropertyNameID("_Glossiness"), value));
    EXPECT_FLOAT_EQ(0.125f, value);
    EXPECT_TRUE(next->shaderKeywordSet.IsEnabled(ShaderKeywords::Create("HELD_KEYWORD")));
    // This gives back the last reference to the old block, so held must not be used after it. The
    // material still has its own reference to the next one.
    held->Release();
    next->Release();
}

// Walks the fallback from the material's own queue and tags to those of its shader, and for tags
// on to the default the caller passes. A material without a shader counts as having errors.
TEST_F(MaterialTest, ShaderQueueAndTagsComeFromTheShaderUnlessOverridden)
{
    Material& material = NewMaterial();
    EXPECT_TRUE(material.ShaderHasErrors());
    material.SetShader(&ShaderOf(kLitShader));
    EXPECT_FALSE(material.ShaderHasErrors());
    EXPECT_EQ(3000, material.GetCustomRenderQueue()) << "the shader's queue, not -1";
    EXPECT_EQ(2, material.GetPassCount());
    // -1 takes the material's own queue away, and the actual queue is then that of the shader's
    // "Transparent" tag, 3000.
    material.SetCustomRenderQueue(-1);
    EXPECT_EQ(3000, material.GetActualRenderQueue());

    EXPECT_EQ(TolvaStr("Glass"), material.GetTag("RenderType", false, "none"));
    material.SetOverrideTag("RenderType", "Opaque");
    EXPECT_EQ(TolvaStr("Opaque"), material.GetTag("RenderType", false, "none"));
    // An empty value removes the override instead of storing an empty tag: the lookup gives -1,
    // the ID for no tag, and the shader's "Glass" shows again.
    material.SetOverrideTag("RenderType", "");
    EXPECT_EQ(-1, material.GetOverrideTag(GetShaderTagID("RenderType")));
    EXPECT_EQ(TolvaStr("Glass"), material.GetTag("RenderType", true, "none"));
    EXPECT_EQ(TolvaStr("none"), material.GetTag("NoSuchTag", false, "none"));
}

TEST_F(MaterialTest, TheStateKeyHashFollowsOnlyPropertiesTheRenderStateReads)
{
    Material& material = LitMaterial();
    // ZWrite [_ZWriteValue] is the only render state of the shader that reads a property, so the
    // key is the four bytes of that one float, 1.0 by default. The seed must be the one the
    // material hashes with.
    const float declared = 1.0f;
    EXPECT_EQ(MurmurHash2A(&declared, sizeof(declared), 0x9747B28C), material.GetStateKeyHash());

    // Asking for the hash also brings the cached hashes up to date and clears hashesDirty. Without
    // this call first, the checks below could not tell whether a setter had marked them.
    const uint32_t before = material.GetStateKeyHash();
    material.SetFloat(Name("_Glossiness"), 0.75f);
    EXPECT_FALSE(material.GetSharedMaterialData().hashesDirty) << "a property the state does not read";
    EXPECT_EQ(before, material.GetStateKeyHash());
    material.SetShaderKeywords(material.GetShaderKeywordSet());
    EXPECT_FALSE(material.GetSharedMaterialData().hashesDirty) << "the same keywords";

    // This property is read by the state, so the setter marks the hashes dirty; the next query
    // computes them from 0.0.
    material.SetFloat(Name("_ZWriteValue"), 0.0f);
    EXPECT_TRUE(material.GetSharedMaterialData().hashesDirty);
    const float changed = 0.0f;
    EXPECT_EQ(MurmurHash2A(&changed, sizeof(changed), 0x9747B28C), material.GetStateKeyHash());
}

TEST_F(MaterialTest, AMaterialWithoutAShaderHasZeroHashes)
{
    Material& material = NewMaterial();
    // The value is set to show that a property alone gives no hash: without a shader no render
    // state reads it.
    material.SetFloat(Name("_ZWriteValue"), 3.0f);
    EXPECT_EQ(0u, material.GetStateKeyHash());
    EXPECT_EQ(0u, material.GetShadowCasterHash());
}

TEST_F(MaterialTest, TheShadowCasterHashFollowsTheKeywordsAndCopiesCarryIt)
{
    Material& material = LitMaterial();
    // A material without a shader gives 0, so a value other than 0 shows that a hash was really
    // computed.
    const uint32_t plain = material.GetShadowCasterHash();
    EXPECT_NE(0u, plain);
    material.EnableKeyword("CASTER_KEYWORD");
    const uint32_t keyed = material.GetShadowCasterHash();
    EXPECT_NE(plain, keyed);
    // The copy takes over the keywords, so it must arrive at the hash of the material with the
    // keyword, not at the plain one.
    Material* copy = Material::CreateMaterial(material, 0);
    EXPECT_EQ(keyed, copy->GetShadowCasterHash());
    EXPECT_EQ(material.GetShaderKeywords(), copy->GetShaderKeywords());
}

// Lays each word out low byte first whatever the host's byte order, so 77 becomes 4D 00 00 00, and
// lets zlib itself compute the reference value.
uint32_t ZlibCRC(const std::vector<uint32_t>& words)
{
    std::vector<uint8_t> bytes;
    for (uint32_t word : words)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(word >> shift));
    return static_cast<uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

// Gives the bit pattern of a float, so 1.0f becomes 0x3F800000. The memcpy avoids reading a float
// through a pointer to another type, which C++ does not allow.
uint32_t Bits(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof(word));
    return word;
}

// Spells out the checksummed words by hand: the shader's instance ID and the keyword bits, then
// textures, floats and colours, each entry led by its name's ID. The sum takes instance IDs as
// numbers, so 77 and 99 need not belong to loaded objects.
TEST_F(MaterialTest, TheChecksumCoversShaderKeywordsAndSavedValuesInIdOrder)
{
    Material& empty = NewMaterial();
    EXPECT_EQ(ZlibCRC({0, 0, 0, 0, 0}), empty.ComputeCRC()) << "20 zero bytes";

    Material& material = NewMaterial();
    material.SetShaderReference(PPtr<Object>(77));
    material.SetShaderKeywords(TolvaStr("SPOT"));   // built-in keyword 0
    Material::SavedProperties& saved = material.GetSavedProperties();
    // The declarators run from left to right, so _CrcLater is interned first and gets the lower
    // ID, although _CrcEarlier comes first by name. Sorting by name would swap the two floats and
    // change the sum. The assertion guards this set-up, which would fail if either name had been
    // interned before in the other order.
    const FastPropertyName later = Name("_CrcLater"), earlier = Name("_CrcEarlier");
    ASSERT_LT(later.index, earlier.index);
    saved.floats[earlier] = 2.0f;
    saved.floats[later] = 0.5f;
    saved.colors[later] = ColorRGBAf(1, 0, 0, 1);
    saved.texEnvs[earlier].texture = PPtr<Object>(99);
    // SPOT is keyword 0 and so sets bit 0 of the second word. The texture entry was given only a
    // reference, so it adds the default scale (1, 1) and offset (0, 0) before 99. In all 20 words,
    // or 80 bytes, are summed.
    const uint32_t expected = ZlibCRC({77, 1, 0, 0, 0,
                                       uint32_t(earlier.index), Bits(1), Bits(1), Bits(0), Bits(0), 99,
                                       uint32_t(later.index), Bits(0.5f), uint32_t(earlier.index), Bits(2.0f),
                                       uint32_t(later.index), Bits(1), Bits(0), Bits(0), Bits(1)});
    EXPECT_EQ(expected, material.ComputeCRC());
}

TEST_F(MaterialTest, InstancesBelongToTheirOwnerAndAreNamedAsInstances)
{
    Material& material = LitMaterial();
    material.SetName("Stone");
    material.SetFloat(Name("_Glossiness"), 0.3f);
    material.EnableKeyword("INSTANCE_KEYWORD");
    // The owner only has to be an object with an instance ID; plain materials serve here.
    Material& owner = NewMaterial();
    Material& otherOwner = NewMaterial();

    Material* instance = Material::GetInstantiatedMaterial(&material, owner, true);
    ASSERT_NE(&material, instance);
    EXPECT_STREQ("Stone (Instance)", instance->GetName());
    EXPECT_EQ(owner.GetInstanceID(), instance->GetOwner().GetInstanceID());
    EXPECT_FLOAT_EQ(0.3f, instance->GetFloat(Name("_Glossiness")));
    EXPECT_TRUE(instance->IsKeywordEnabled("INSTANCE_KEYWORD"));
    EXPECT_EQ(material.GetShaderReference().GetInstanceID(), instance->GetShaderReference().GetInstanceID());

    // Asked again for the same owner, an instance is returned as it is. For another owner it is
    // copied like any other material, which is how the suffix comes to stand twice.
    EXPECT_EQ(instance, Material::GetInstantiatedMaterial(instance, owner, true));
    Material* again = Material::GetInstantiatedMaterial(instance, otherOwner, true);
    EXPECT_STREQ("Stone (Instance) (Instance)", again->GetName());

    instance->SetFloat(Name("_Glossiness"), 0.9f);
    EXPECT_FLOAT_EQ(0.3f, material.GetFloat(Name("_Glossiness"))) << "the instance has its own values";
}

TEST_F(MaterialTest, CopyingPropertiesKeepsTheOwnShaderAndTakesTheOtherSheetVerbatim)
{
    Material& source = LitMaterial();
    // The source's shader does not declare _SourceOnly, so this value lives only in its sheet.
    // Finding it in the target shows that the sheet itself is copied and not built again from
    // saved values.
    source.SetFloat(Name("_SourceOnly"), 4.0f);
    source.SetCustomRenderQueue(2500);
    Material& target = *Material::CreateMaterial(
        ShaderOf("Shader \"Tests/Other\" { Properties { _Other (\"O\", Float) = 1 } SubShader { Pass { PROGRAMS } } }"), 0);
    const int targetShader = target.GetShaderReference().GetInstanceID();

    target.CopyPropertiesFromMaterial(source);
    EXPECT_EQ(targetShader, target.GetShaderReference().GetInstanceID());
    EXPECT_FLOAT_EQ(4.0f, target.GetFloat(Name("_SourceOnly")));
    EXPECT_FLOAT_EQ(0.5f, target.GetFloat(Name("_Glossiness")));
    // The target's own shader declares _Other, yet it is gone: the sheet is replaced and not
    // merged, even though the shader stays.
    EXPECT_FALSE(target.HasProperty(Name("_Other")));
    EXPECT_EQ(2500, target.GetCustomRenderQueue());
}

TEST_F(MaterialTest, TheDefaultMaterialIsMadeOnceAndKeptUntilDestroyed)
{
    Material* first = Material::GetDefaultDiffuseMaterial();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, Material::GetDefaultDiffuseMaterial());
    EXPECT_EQ(61, first->GetHideFlags()) << "hidden, never saved, never unloaded as unused";
    // The ID is taken before the object is destroyed, as first dangles afterwards. IDs are
    // compared because the new material could be allocated at the same address.
    const int firstID = first->GetInstanceID();
    DestroySingleObject(first);
    Material* second = Material::GetDefaultDiffuseMaterial();
    ASSERT_NE(nullptr, second);
    EXPECT_NE(firstID, second->GetInstanceID()) << "a destroyed default material is made again";
}
}

namespace
{
// Tells variants apart by the channels pointer that SetPassSlow returns: equal pointers mean the
// same variant. The material's keywords are combined with the context's for the call only, so the
// context must compare equal before and after.
TEST_F(MaterialTest, APassIsSetWithTheContextKeywordsCombinedWithTheMaterialsAndTheContextIsLeftAsFound)
{
    Material& material = *Material::CreateMaterial(
        ShaderOf("Shader \"Tests/Variants\" { SubShader {"
                 " Pass { Program \"vp\" { SubProgram { \"v\" } SubProgram { Keywords { \"PASS_KEY\" } \"vk\" } }"
                 " Program \"fp\" { SubProgram { \"f\" } } }"
                 " } }"),
        0);
    ShaderPassContext context;
    // The shader has no variant for SPOT, so the plain one is picked. The keyword is there so that
    // the context has something to lose if it were not restored.
    context.keywords.Enable(ShaderKeywords::Create("SPOT"));
    const ShaderKeywordSet before = context.keywords;

    const ChannelAssigns* plain = material.SetPassSlow(0, context, 0, true);
    ASSERT_NE(nullptr, plain);
    EXPECT_TRUE(before == context.keywords);
    EXPECT_EQ(plain, material.SetPassSlow(0, context, 0, true)) << "the same pass and keywords, the same channels";

    material.EnableKeyword("PASS_KEY");
    const ChannelAssigns* keyed = material.SetPassSlow(0, context, 0, true);
    EXPECT_NE(plain, keyed) << "the material's keyword picks its variant";
    EXPECT_TRUE(before == context.keywords);

    // PASS_KEY now moves from the material to the context. The combined set is the same as before,
    // so the pass must come back with the same channels.
    material.DisableKeyword("PASS_KEY");
    context.keywords.Enable(ShaderKeywords::Create("PASS_KEY"));
    EXPECT_EQ(keyed, material.SetPassSlow(0, context, 0, false)) << "the context's keyword picks it as well";

}
}

namespace
{
// Releasing drops built sheets but not saved values. The held block stays whole for its holder,
// while the material goes on with a block that is not built yet.
TEST_F(MaterialTest, ReleasedSheetsAreBuiltAgainOnNextUseAndHoldersKeepTheirs)
{
    Material& material = LitMaterial();
    material.SetFloat(Name("_Glossiness"), 0.625f);
    SharedMaterialData* held = material.AcquireSharedMaterialData();

    Material::ReleaseAllMaterialsPropertySheets();
    EXPECT_TRUE(held->propertiesBuilt) << "a held block is not cleared under its holder";
    // Looking at the shared data does not build the sheet; the GetFloat that follows does. The
    // order of these checks matters, as the flag would already be true after it.
    EXPECT_FALSE(material.GetSharedMaterialData().propertiesBuilt);
    EXPECT_FLOAT_EQ(0.625f, material.GetFloat(Name("_Glossiness"))) << "rebuilt from the saved value";
    EXPECT_TRUE(material.GetSharedMaterialData().propertiesBuilt);
    held->Release();
}

TEST_F(MaterialTest, AHolderOutlivesItsMaterial)
{
    Material& material = LitMaterial();
    SharedMaterialData* held = material.AcquireSharedMaterialData();
    // From here on the material reference is dead. Destroying the material gave back its one
    // reference to the block, which leaves the test's.
    DestroySingleObject(&material);
    EXPECT_EQ(1, held->GetRefCount());
    float value = 0;
    EXPECT_TRUE(held->properties.GetFloat(GetFastPropertyNameID("_Glossiness"), value));
    EXPECT_FLOAT_EQ(0.5f, value);
    held->Release();
}
}

namespace
{
// The script pass state is shared by the whole program and outlives a single SetPass. It is tied
// to a shader by instance ID, and its channels must be cleared when that shader is parsed again or
// destroyed, but not when another one is.
TEST_F(MaterialTest, AScriptPassForgetsItsChannelsWhenItsShaderIsParsedAgainOrGoes)
{
    Material& material = LitMaterial();
    Material& other = LitMaterial();
    Shader& shader = *material.GetShader();
    ScriptPassState& state = GetScriptPassState();
    state.shaderInstanceID = shader.GetInstanceID();
    state.channels = material.SetPassSlow(0, GetDefaultPassContext(), 0, true);
    ASSERT_NE(nullptr, state.channels);

    other.GetShader()->SetScriptText(TolvaStr(WithPrograms(kLitShader).c_str()));
    EXPECT_NE(nullptr, state.channels) << "another shader's parse leaves it";
    shader.SetScriptText(TolvaStr(WithPrograms(kLitShader).c_str()));
    EXPECT_EQ(nullptr, state.channels);

    // The parse above cleared the channels, so they are set again to give the destruction
    // something to clear.
    state.channels = material.SetPassSlow(0, GetDefaultPassContext(), 0, true);
    DestroySingleObject(&shader);
    EXPECT_EQ(nullptr, state.channels);
    // Puts the shared state back to its defaults, so later tests do not start with the ID of a
    // destroyed shader.
    state = ScriptPassState();
}
}

namespace
{
// The first sub-shader is above the maximum LOD the test sets, so the second one, with three
// passes, is the active one.
const char* const kTwoLevelShader =
    "Shader \"Tests/TwoLevels\" {\n"
    " SubShader { LOD 300 Pass { PROGRAMS } }\n"
    " SubShader { LOD 100 Pass { PROGRAMS } Pass { PROGRAMS } Pass { PROGRAMS } }\n"
    "}\n";

TEST_F(MaterialTest, APassIsSetOnlyForIndicesInsideTheShader)
{
    Material& material = *Material::CreateMaterial(ShaderOf(kTwoLevelShader), 0);
    // The limit of 150 rules out LOD 300 and admits LOD 100, so sub-shader 1 becomes active, and
    // the pass count of 3 is its count.
    material.GetShader()->SetMaximumLOD(150);
    ASSERT_EQ(1, material.GetShader()->GetShaderImpl()->GetActiveSubShaderIndex());
    ASSERT_EQ(3, material.GetPassCount());
    ShaderPassContext& context = GetDefaultPassContext();

    EXPECT_NE(nullptr, material.SetPassSlow(2, context, 1, true)) << "the active sub-shader's last pass";
    // Counted after the one valid call, so the comparison at the end covers the refused calls
    // alone.
    const int setPasses = m_Device.GetFrameStats().setPassCalls;
    struct Case
    {
        int pass;
        int subShader;
    };
    // Pass 2 exists in the active sub-shader 1 but not in sub-shader 0, so {2, 0} shows that the
    // index is checked against the sub-shader asked for. {3, 1} and {0, 2} are one past the end,
    // and the negative ones lie before the start.
    const Case refused[] = {{2, 0}, {1, 0}, {-1, 1}, {3, 1}, {0, 2}, {0, -1}};
    for (const Case& test : refused)
        EXPECT_EQ(nullptr, material.SetPassSlow(test.pass, context, test.subShader, true))
            << "pass " << test.pass << " of sub-shader " << test.subShader;
    EXPECT_EQ(setPasses, m_Device.GetFrameStats().setPassCalls) << "a refused index sets no pass";
}
}
