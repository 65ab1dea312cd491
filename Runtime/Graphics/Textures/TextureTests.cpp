/*
 * Drives textures through a device that records its calls and checks settings, limits, reloads and
 * lifetime by comparing those records as text. The aniso limits, the master texture limit and the
 * texture identifier map are static state shared by all textures, so the fixture restores the
 * limits after each test. Most device checks follow one pattern: upload a texture, clear the
 * recorded calls, change something, then compare what the device received for that texture's ID.
 */
#include "Runtime/Graphics/Textures/Texture.h"

#include "Runtime/Graphics/TestFixtures/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Saves the user aniso limits before a test and puts them back after it, and owns the recording
// device that the textures are uploaded to.
class TextureBase : public TextureLogTest
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        GetUserAnisoLimits(m_SavedMin, m_SavedMax);
    }
    void TearDown() override
    {
        Texture::SetAnisoLimit(Texture::kAnisotropicEnable);
        Texture::SetGlobalAnisoLimits(-1, -1);
        // The saved limits go back last, so they replace whatever the two calls above leave in the
        // user range.
        SetUserAnisoLimits(m_SavedMin, m_SavedMax);
        Texture::SetMasterTextureLimit(0, false);
        LogCapture::TearDown();
    }
    // A 4x4 RGBA32 texture with the filter mode and aniso level, uploaded.
    Texture2DPtr Uploaded(int filter, int aniso)
    {
        // The settings are written directly rather than through the setters, so the upload is the
        // step that carries them to the device; it records a single SetTextureParams call for the
        // texture.
        Texture2DPtr texture = NewTexture2D("t");
        EXPECT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0));
        texture->GetSettings().m_FilterMode = filter;
        texture->GetSettings().m_Aniso = aniso;
        texture->UploadTexture(false);
        return texture;
    }

    UploadKeepingDevice device{"glcore45"};
    int m_SavedMin = 1, m_SavedMax = 16;
};
}

TEST_F(TextureBase, EffectiveAnisoLevelFollowsFilterLevelAndRange)
{
    struct Case
    {
        int minAniso, maxAniso, filter, aniso, expected;
    };
    // A level is raised to the minimum and cut to the maximum: 32 in 1..16 gives 16, and 2 in
    // 9..16 gives 9. Nearest filtering and level 0 bypass the range and give 1, even when the
    // minimum is 9.
    const Case cases[] = {
        { 1, 16, kTexFilterNearest, 8, 1 },     // nearest never filters anisotropically
        { 1, 16, kTexFilterBilinear, 8, 8 },
        { 1, 16, kTexFilterTrilinear, 32, 16 },
        { 9, 16, kTexFilterBilinear, 2, 9 },    // forced on
        { 9, 16, kTexFilterBilinear, 0, 1 },    // 0 stays off
        { 1, 1, kTexFilterTrilinear, 8, 1 },    // disabled
    };
    for (const Case& c : cases)
    {
        SetUserAnisoLimits(c.minAniso, c.maxAniso);
        TextureSettings settings;
        settings.m_FilterMode = c.filter;
        settings.m_Aniso = c.aniso;
        EXPECT_EQ(c.expected, settings.GetEffectiveAnisoLevel()) << c.minAniso << ".." << c.maxAniso << " filter " << c.filter << " aniso " << c.aniso;
    }
}

TEST_F(TextureBase, OutOfRangeUserLimitsAreLoggedAndKept)
{
    // Both ends are outside 1..16, so each logs its own message, the minimum first; the values are
    // stored as given, not clamped.
    SetUserAnisoLimits(0, 32);
    EXPECT_EQ((std::vector<std::string>{ "gUserMinAniso < 1", "gUserMaxAniso > 16" }), Messages());
    // Starts from values that differ from the expected ones, so the checks fail if the getter
    // writes nothing.
    int minAniso = -1, maxAniso = -1;
    GetUserAnisoLimits(minAniso, maxAniso);
    EXPECT_EQ(0, minAniso);
    EXPECT_EQ(32, maxAniso);
}

TEST_F(TextureBase, SettingsDefaultToBilinearRepeatAndReachTheDevice)
{
    Texture2DPtr texture = Uploaded(kTexFilterTrilinear, 4);
    // After the ID and a leading 2 come filter mode, wrap mode, aniso level and mip bias: here
    // trilinear (2), wrap 0, level 4, bias 0.
    EXPECT_EQ((std::vector<std::string>{ "SetTextureParams(" + std::to_string(texture->GetTextureID()) + ", 2, 2, 0, 4, 0, 0, 0, 2)" }),
              device.CallsFor("SetTextureParams", texture->GetTextureID()));
    TextureSettings fresh;
    EXPECT_EQ(1, fresh.m_FilterMode);
    EXPECT_EQ(1, fresh.m_Aniso);
    EXPECT_EQ(0.0f, fresh.m_MipBias);
    EXPECT_EQ(0, fresh.m_WrapMode);
}

TEST_F(TextureBase, SettersApplyOnlyWhenTheValueChanges)
{
    Texture2DPtr texture = Uploaded(kTexFilterBilinear, 1);
    const TextureID id = texture->GetTextureID();
    // Drops the calls made by the upload, so that what is recorded from here on comes from the
    // setters alone.
    device.calls.clear();
    // These four values equal the current ones, so no parameters may be sent.
    texture->SetFilterMode(kTexFilterBilinear);
    texture->SetWrapMode(0);
    texture->SetAnisoLevel(1);
    texture->SetMipMapBias(0.0f);
    EXPECT_TRUE(device.CallsFor("SetTextureParams", id).empty());
    // Each real change sends the complete set of parameters once. The second call therefore still
    // carries wrap mode 1 next to the new bias of -0.5.
    texture->SetWrapMode(1);
    texture->SetMipMapBias(-0.5f);
    EXPECT_EQ((std::vector<std::string>{ "SetTextureParams(" + std::to_string(id) + ", 2, 1, 1, 1, 0, 0, 0, 2)",
                                         "SetTextureParams(" + std::to_string(id) + ", 2, 1, 1, 1, -0.5, 0, 0, 2)" }),
              device.CallsFor("SetTextureParams", id));
}

TEST_F(TextureBase, DisabledAnisotropyAppliesLevelOneToEveryTexture)
{
    Texture2DPtr texture = Uploaded(kTexFilterTrilinear, 8);
    const TextureID id = texture->GetTextureID();
    device.calls.clear();
    // The switch reaches a texture that is already uploaded: its requested level 8 is sent again
    // as 1 without the texture being touched. Setting the same mode a second time must not cause a
    // device call of any kind.
    Texture::SetAnisoLimit(Texture::kAnisotropicDisable);
    EXPECT_EQ((std::vector<std::string>{ "SetTextureParams(" + std::to_string(id) + ", 2, 2, 0, 1, 0, 0, 0, 2)" }),
              device.CallsFor("SetTextureParams", id));
    device.calls.clear();
    Texture::SetAnisoLimit(Texture::kAnisotropicDisable);
    EXPECT_TRUE(device.calls.empty());
}

TEST_F(TextureBase, ForcedAnisotropyUsesTheGlobalRangeAndItsDefaults)
{
    Texture2DPtr texture = Uploaded(kTexFilterBilinear, 2);
    // With forcing on, the requested level 2 is lifted to the range's minimum: 4 for 4..12, and
    // later 9 for the default range.
    Texture::SetGlobalAnisoLimits(4, 12);
    Texture::SetAnisoLimit(Texture::kAnisotropicForceEnable);
    // Looks at the last call only, because the upload has already recorded one for this texture.
    EXPECT_EQ("SetTextureParams(" + std::to_string(texture->GetTextureID()) + ", 2, 1, 0, 4, 0, 0, 0, 2)",
              device.CallsFor("SetTextureParams", texture->GetTextureID()).back());
    // -1 selects the defaults 9 and 16. Forcing is still on, so the new minimum reaches the
    // texture at once.
    Texture::SetGlobalAnisoLimits(-1, -1);
    int minAniso = 0, maxAniso = 0;
    Texture::GetGlobalAnisoLimits(minAniso, maxAniso);
    EXPECT_EQ(9, minAniso);
    EXPECT_EQ(16, maxAniso);
    EXPECT_EQ("SetTextureParams(" + std::to_string(texture->GetTextureID()) + ", 2, 1, 0, 9, 0, 0, 0, 2)",
              device.CallsFor("SetTextureParams", texture->GetTextureID()).back());
}

TEST_F(TextureBase, MasterLimitReloadsTexturesOnlyWhenItChanges)
{
    Texture2DPtr texture = NewTexture2D("mips");
    ASSERT_TRUE(texture->InitTexture(64, 64, kTexFormatRGBA32, Texture2D::kMipmapFlag));
    texture->UploadTexture(false);
    const TextureID id = texture->GetTextureID();
    device.calls.clear();
    // The limit is already 0 here, which the fixture's cleanup ensures between tests, so nothing
    // may be reloaded.
    Texture::SetMasterTextureLimit(0, true);
    EXPECT_TRUE(device.calls.empty());
    // A full 64x64 chain has seven levels. Limit 1 drops the top one, and the texture is deleted
    // and uploaded again under the same ID.
    Texture::SetMasterTextureLimit(1, true);
    EXPECT_EQ(1, Texture::GetMasterTextureLimit());
    EXPECT_EQ(1u, device.CallsFor("DeleteTexture", id).size());
    const std::vector<std::string> uploads = device.CallsFor("UploadTexture2D", id);
    ASSERT_EQ(1u, uploads.size());
    // one level skipped: 32x32 with six levels
    EXPECT_NE(std::string::npos, uploads[0].find(", 32x32, 4, 6,")) << uploads[0];
}

TEST_F(TextureBase, RetainAndReleaseDestroyOnTheLastRelease)
{
    // release() takes the object out of its smart pointer, so from here only the retain count
    // decides when it is destroyed.
    Texture2D* texture = NewTexture2D("kept").release();
    // The instance ID is kept because the pointer may not be used after the last Release; looking
    // the ID up shows whether the object still exists.
    const int instanceID = texture->GetInstanceID();
    texture->Retain();
    texture->Retain();
    texture->Release();
    EXPECT_EQ(1, texture->GetRetainCount());
    EXPECT_EQ(texture, Object::IDToPointer(instanceID));
    texture->Release();
    EXPECT_EQ(nullptr, Object::IDToPointer(instanceID));
}

TEST_F(TextureBase, IdentifierMapKeepsTheFirstEntryAndForgetsCleanedUpTextures)
{
    // Textures have distinct, nonzero IDs before any upload, but the map does not know them until
    // they are inserted or uploaded.
    Texture2DPtr first = NewTexture2D("first"), second = NewTexture2D("second");
    EXPECT_NE(0, first->GetTextureID());
    EXPECT_NE(first->GetTextureID(), second->GetTextureID());
    const TextureID id = first->GetTextureID();
    EXPECT_EQ(nullptr, Texture::FindTextureByID(id));
    Texture::TextureIDMapInsert(id, first.get());
    // The ID is already taken, so this insert leaves the first texture in place.
    Texture::TextureIDMapInsert(id, second.get());
    EXPECT_EQ(first.get(), Texture::FindTextureByID(id));
    Texture::TextureIDMapErase(id);
    EXPECT_EQ(nullptr, Texture::FindTextureByID(id));

    ASSERT_TRUE(second->InitTexture(4, 4, kTexFormatRGBA32, 0));
    second->UploadTexture(false);
    // Uploading registers the texture by itself. The ID is copied before reset() destroys the
    // object, so that the map and the device's delete call can still be checked.
    const TextureID uploaded = second->GetTextureID();
    EXPECT_EQ(second.get(), Texture::FindTextureByID(uploaded));
    second.reset();
    EXPECT_EQ(nullptr, Texture::FindTextureByID(uploaded));
    EXPECT_EQ(1u, device.CallsFor("DeleteTexture", uploaded).size());
}

TEST_F(TextureBase, ConsistencyClampsFilterAndWrapModes)
{
    // Filter modes are clamped to 0..2 and wrap modes to 0..1: 5 becomes 2, -3 becomes 0, -1
    // becomes 0 and 4 becomes 1.
    Texture2DPtr texture = NewTexture2D();
    texture->GetSettings().m_FilterMode = 5;
    texture->GetSettings().m_WrapMode = -3;
    texture->CheckConsistency();
    EXPECT_EQ(2, texture->GetSettings().m_FilterMode);
    EXPECT_EQ(0, texture->GetSettings().m_WrapMode);
    texture->GetSettings().m_FilterMode = -1;
    texture->GetSettings().m_WrapMode = 4;
    texture->CheckConsistency();
    EXPECT_EQ(0, texture->GetSettings().m_FilterMode);
    EXPECT_EQ(1, texture->GetSettings().m_WrapMode);
}

TEST_F(TextureBase, TextureClassesAreRegisteredUnderTheirIdentifiers)
{
    // 28 is the identifier of Texture2D, as the last check shows. It derives from 27, which
    // derives from 130; 27 itself cannot be produced and yields null.
    EXPECT_TRUE(Object::IsDerivedFromClassID(28, 27));
    EXPECT_TRUE(Object::IsDerivedFromClassID(27, 130));
    EXPECT_EQ(nullptr, Object::Produce(27, 0, kMemBaseObject, kObjectCreateDefault));
    EXPECT_EQ(28, Object::StringToClassID("Texture2D"));
}
