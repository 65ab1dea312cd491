/*
 * Exercises RenderTexture against a recording device: its description, creation, release,
 * grabbing, memory accounting and saved layout. The tests mostly follow one pattern: make a
 * texture, change its description or the device's capabilities, call Create, then compare the
 * state, the logged messages and the recorded device calls. Capability changes have to precede the
 * call that reads them. The recorded calls are cleared where only the later ones matter, and
 * process-wide totals are compared with values read at the start of a test.
 */
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"

#include "Runtime/Graphics/RenderTextures/RenderTextureMap.h"
#include "Runtime/Graphics/RenderingStatistics.h"
#include "Runtime/Graphics/TestFixtures/RenderTextureTestSupport.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
// A device that refuses every render-target size.
class RefusingSizeDevice : public CurrentRecordingDevice
{
public:
    RefusingSizeDevice() : CurrentRecordingDevice("glcore45") {}
    // Refusing even the smallest size means that the shrinking in Create can end only at its own
    // lower limit.
    bool IsRenderTargetSizeSupported(int, int, int, int) const override { return false; }
};

// A device whose depth surfaces cannot be made.
class FailingDepthDevice : public CurrentRecordingDevice
{
public:
    FailingDepthDevice() : CurrentRecordingDevice("glcore45") {}
    // Only depth fails. The colour surface can still be made, which leaves creation half done and
    // tests the clean-up.
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase*, DepthBufferFormat) override { return false; }
};

TEST_F(RenderTextureTest, AFreshTextureHasTheDefaultDescription)
{
    // Produced directly rather than through NewRenderTexture, so that no helper has changed the
    // description before the defaults are read.
    RenderTexturePtr texture(static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault)));
    texture->Reset();
    EXPECT_EQ(256, texture->GetWidth());
    EXPECT_EQ(256, texture->GetHeight());
    EXPECT_EQ(kRTFormatARGB32, texture->GetColorFormat());
    EXPECT_EQ(kDepthFormat24, texture->GetDepthFormat());
    EXPECT_EQ(kTexDim2D, texture->GetDimension());
    EXPECT_EQ(1, texture->GetAntiAliasing());
    EXPECT_FALSE(texture->GetMipMap());
    EXPECT_TRUE(texture->GetGenerateMips());
    EXPECT_EQ(1, texture->GetSettings().m_WrapMode);
    EXPECT_FALSE(texture->IsCreated());
    // Both identifiers exist before any surface does, and they must differ.
    EXPECT_NE(0, texture->GetSecondaryTextureID());
    EXPECT_NE(texture->GetTextureID(), texture->GetSecondaryTextureID());
}

// The colour, depth and resolved surfaces, in that order, once the texture is created; nothing
// before.
TEST_F(RenderTextureTest, MarkingARestoreExpectedNamesTheCreatedSurfacesInOrder)
{
    // Not created yet, so the first marking must reach no surface at all.
    RenderTexturePtr texture = NewRenderTexture(64, 64);
    texture->MarkRestoreExpected();
    EXPECT_TRUE(device.CallsNamed("MarkRenderSurfaceRestoreExpected").empty());
    ASSERT_TRUE(texture->Create());
    // Drops the calls made during creation, leaving only those of the second marking.
    device.calls.clear();
    texture->MarkRestoreExpected();
    // The recorder prints surfaces as pointers, so the expected text is built with the same %p
    // format.
    char expected[3][64];
    std::snprintf(expected[0], sizeof(expected[0]), "MarkRenderSurfaceRestoreExpected(%p)", static_cast<void*>(texture->GetColorSurfaceHandle().object));
    std::snprintf(expected[1], sizeof(expected[1]), "MarkRenderSurfaceRestoreExpected(%p)", static_cast<void*>(texture->GetDepthSurfaceHandle().object));
    // With one sample there is no resolved surface, so this is the text for a null handle: the
    // third call is expected even then. The checks for non-null surfaces below therefore cover
    // only colour and depth.
    std::snprintf(expected[2], sizeof(expected[2]), "MarkRenderSurfaceRestoreExpected(%p)",
                  static_cast<void*>(texture->GetResolvedColorSurfaceHandle().object));
    EXPECT_EQ((std::vector<std::string>{expected[0], expected[1], expected[2]}), device.CallsNamed("MarkRenderSurfaceRestoreExpected"));
    EXPECT_NE(nullptr, texture->GetColorSurfaceHandle().object);
    EXPECT_NE(nullptr, texture->GetDepthSurfaceHandle().object);
}

TEST_F(RenderTextureTest, InvalidValuesAreRefusedAndKeepTheOldValue)
{
    RenderTexturePtr texture = NewRenderTexture(64, 64);
    // All three are outside the accepted counts of 1, 2, 4 and 8, and each must log its own
    // message even though the value in force does not change.
    for (int samples : { 3, 0, 16 })
        texture->SetAntiAliasing(samples);
    texture->SetColorFormat(RenderTextureFormat(22));
    texture->SetColorFormat(RenderTextureFormat(-1));
    texture->SetDepthFormat(DepthBufferFormat(3));
    EXPECT_EQ(1, texture->GetAntiAliasing());
    EXPECT_EQ(kRTFormatARGB32, texture->GetColorFormat());
    EXPECT_EQ(kDepthFormat24, texture->GetDepthFormat());
    const std::string aa = "Invalid antiAliasing value (must be 1, 2, 4 or 8)";
    // Six refused calls give six messages in call order: three for anti-aliasing, two for the
    // colour format and one for the depth format.
    EXPECT_EQ((std::vector<std::string>{ aa, aa, aa, "Invalid RenderTextureFormat!", "Invalid RenderTextureFormat!", "Invalid DepthBufferFormat!" }),
              Messages());
}

TEST_F(RenderTextureTest, TheDeviceDefaultFormatIsStoredInsteadOfSeven)
{
    // Starts from another format so that the change to the device's default can be seen.
    RenderTexturePtr texture = NewRenderTexture(64, 64, kRTFormatARGBHalf);
    texture->SetColorFormat(kRTFormatDefault);
    // The plain default is replaced by the device's real format as it is set, whereas the HDR
    // default below is stored as it stands.
    EXPECT_EQ(RenderTextureFormat(device.GetDefaultRTFormat()), texture->GetColorFormat());
    texture->SetColorFormat(kRTFormatDefaultHDR);
    EXPECT_EQ(kRTFormatDefaultHDR, texture->GetColorFormat());
}

// Pairs a setter call with the words its refusal message uses for the property.
struct RefusalCase
{
    const char* what;
    std::function<void(RenderTexture&)> change;
};

// Each case asks for a value other than the current one, such as width 32 for a texture of 64, so
// a setter that wrongly went through would show in the checks at the end.
TEST_F(RenderTextureTest, ACreatedTextureRefusesEveryChangeOfItsDescription)
{
    const RefusalCase cases[] = {
        { "width", [](RenderTexture& t) { t.SetWidth(32); } },
        { "height", [](RenderTexture& t) { t.SetHeight(32); } },
        { "mipmap mode", [](RenderTexture& t) { t.SetMipMap(true); } },
        { "dimension", [](RenderTexture& t) { t.SetDimension(kTexDimCube); } },
        { "volume depth", [](RenderTexture& t) { t.SetVolumeDepth(4); } },
        { "anti-aliasing", [](RenderTexture& t) { t.SetAntiAliasing(4); } },
        { "depth format", [](RenderTexture& t) { t.SetDepthFormat(kDepthFormat16); } },
        { "color format", [](RenderTexture& t) { t.SetColorFormat(kRTFormatARGBHalf); } },
        { "mipmap generation", [](RenderTexture& t) { t.SetGenerateMips(false); } },
        { "sRGB mode", [](RenderTexture& t) { t.SetSRGBReadWrite(true); } },
        { "VR mode", [](RenderTexture& t) { t.SetVR(true); } },
        { "random write mode", [](RenderTexture& t) { t.SetEnableRandomWrite(true); } },
    };
    RenderTexturePtr texture = NewRenderTexture(64, 64);
    ASSERT_TRUE(texture->Create());
    for (const RefusalCase& c : cases)
    {
        // Cleared for each case, so the comparison proves that every setter logs exactly one
        // message.
        s_Callbacks.clear();
        c.change(*texture);
        EXPECT_EQ(std::vector<std::string>{ std::string("Setting ") + c.what + " of already created render texture is not supported!" }, Messages());
    }
    // The refusals must also leave the old values in place, not just log.
    EXPECT_EQ(64, texture->GetWidth());
    EXPECT_EQ(64, texture->GetHeight());
    EXPECT_EQ(1, texture->GetAntiAliasing());
    EXPECT_EQ(kTexDim2D, texture->GetDimension());
    EXPECT_EQ(kDepthFormat24, texture->GetDepthFormat());
    EXPECT_EQ(kRTFormatARGB32, texture->GetColorFormat());
    EXPECT_FALSE(texture->GetVR());
    EXPECT_TRUE(texture->GetGenerateMips());
}

// One requested size with its expected outcome; a null message means that nothing may be logged.
struct SizeCase
{
    int width, height;
    bool created;
    int createdWidth, createdHeight;
    const char* message;
};

class RenderTextureSizeTest : public RenderTextureTest, public testing::WithParamInterface<SizeCase>
{
protected:
    // Uses a capability profile with small limits, under which 2048 is accepted and 4096 is not.
    RenderTextureSizeTest() : RenderTextureTest("tiny-limits") {}
};

// Both sides are halved together until the device accepts the size, so 4096 x 1024 becomes 2048 x
// 512. The reduced size replaces the description, as the getters show. 3000 is not a power of two,
// so it keeps its size and fails.
TEST_P(RenderTextureSizeTest, OversizedPowerOfTwoTexturesShrinkOthersFail)
{
    const SizeCase& c = GetParam();
    RenderTexturePtr texture = NewRenderTexture(c.width, c.height);
    EXPECT_EQ(c.created, texture->Create());
    EXPECT_EQ(c.createdWidth, texture->GetWidth());
    EXPECT_EQ(c.createdHeight, texture->GetHeight());
    EXPECT_EQ(c.message != nullptr ? std::vector<std::string>{ c.message } : std::vector<std::string>{}, Messages());
    if (c.created)
    {
        // The surface must have been made at the reduced width, not only the description changed.
        EXPECT_EQ(c.createdWidth, texture->GetColorSurfaceHandle().object->width);
    }
}

// The 4096 x 8 case brings the short side down to 4, the limit that the next test reaches from
// larger sizes. The 2048 x 2048 case shows that a size that fits is left alone.
INSTANTIATE_TEST_SUITE_P(Cases, RenderTextureSizeTest,
                         testing::Values(SizeCase{ 3000, 3000, false, 3000, 3000, "RenderTexture.Create failed: requested size is too large." },
                                         SizeCase{ 4096, 1024, true, 2048, 512, nullptr },
                                         SizeCase{ 4096, 8, true, 2048, 4, nullptr },
                                         SizeCase{ 2048, 2048, true, 2048, 2048, nullptr }));

// From 1024 x 256 both sides end at 4, although 1024 needs eight halvings and 256 only six, so the
// height has to wait at 4 while the width goes on. Without that limit a device that refuses
// everything would never let the loop finish with a usable size.
TEST_F(RenderTextureTest, TheShrinkOfASizeTheDeviceNeverAcceptsEnds)
{
    // Declared before the texture, because it has to be the current device when Create runs.
    RefusingSizeDevice refusing;
    RenderTexturePtr texture = NewRenderTexture(1024, 256);
    EXPECT_FALSE(texture->Create());
    EXPECT_EQ(4, texture->GetWidth());
    EXPECT_EQ(4, texture->GetHeight());
    EXPECT_EQ(std::vector<std::string>{ "RenderTexture.Create failed: requested size is too large." }, Messages());
    EXPECT_FALSE(texture->IsCreated());
}

TEST_F(RenderTextureTest, ANonPositiveSizeFailsWithItsMessage)
{
    RenderTexturePtr texture = NewRenderTexture(64, 64);
    // The setter accepts 0 without a message; the size is judged only in Create.
    texture->SetWidth(0);
    EXPECT_FALSE(texture->Create());
    EXPECT_EQ(std::vector<std::string>{ "RenderTexture.Create failed: width & height must be larger than 0" }, Messages());
}

// A cube of 256 x 128 fails when the script sets it up that way. The same description passed
// through AwakeFromLoad is repaired instead: the height becomes the width, 256, and creation
// succeeds.
TEST_F(RenderTextureTest, CubeTexturesMustBeSquarePowersOfTwo)
{
    RenderTexturePtr texture = NewRenderTexture(256, 128);
    texture->SetDimension(kTexDimCube);
    EXPECT_FALSE(texture->Create());
    EXPECT_EQ(std::vector<std::string>{ "RenderTexture.Create failed: cube maps must be power of two and width must match height" }, Messages());

    RenderTexturePtr loaded = NewRenderTexture(256, 128);
    loaded->SetDimension(kTexDimCube);
    loaded->SetAntiAliasing(8);
    loaded->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(256, loaded->GetHeight());
    ASSERT_TRUE(loaded->Create());
    // Eight samples were asked for, but a cube surface is made with one.
    EXPECT_EQ(1, loaded->GetColorSurfaceHandle().object->samples);
    EXPECT_EQ(kTexDimCube, loaded->GetColorSurfaceHandle().object->dim);
}

TEST_F(RenderTextureTest, ADepthTextureWithoutDepthBufferGetsSixteenBits)
{
    // Asks for a depth texture with no depth buffer, which Create corrects to 16 bits with a
    // message instead of failing.
    RenderTexturePtr texture = NewRenderTexture(64, 64, kRTFormatDepth, kDepthFormatNone);
    ASSERT_TRUE(texture->Create());
    EXPECT_EQ(kDepthFormat16, texture->GetDepthFormat());
    EXPECT_EQ(std::vector<std::string>{ "RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. Changing to a 16 bit depth buffer." },
              Messages());
    // The depth surface carries the texture's own identifier; the colour surface is a placeholder.
    EXPECT_EQ(texture->GetTextureID(), texture->GetDepthSurfaceHandle().object->textureID);
    EXPECT_EQ(0, texture->GetColorSurfaceHandle().object->textureID);
}

TEST_F(RenderTextureTest, SamplesAreReducedToWhatTheDeviceGivesAndResolvedSeparately)
{
    RenderTexturePtr texture = NewRenderTexture(64, 64);
    // Eight is a valid setting but more than this device gives, so the surfaces are made with the
    // next lower supported count, 4.
    texture->SetAntiAliasing(8);
    texture->SetMipMap(true);
    ASSERT_TRUE(texture->Create());
    EXPECT_EQ(4, texture->GetColorSurfaceHandle().object->samples);
    EXPECT_EQ(4, texture->GetDepthSurfaceHandle().object->samples);
    ASSERT_TRUE(texture->GetResolvedColorSurfaceHandle().IsValid());
    EXPECT_EQ(1, texture->GetResolvedColorSurfaceHandle().object->samples);
    // The resolved surface carries the texture's own identifier, so sampling the texture reads the
    // resolved image and not the multisampled one.
    EXPECT_EQ(texture->GetTextureID(), texture->GetResolvedColorSurfaceHandle().object->textureID);
    // Mips were asked for above, yet the created texture reports none.
    EXPECT_FALSE(texture->HasMipMap());
    // 64 x 64 x (4 + 4) bytes, times the requested 8 samples
    EXPECT_EQ(262144, texture->GetRuntimeMemorySize());

    device.calls.clear();
    texture->ResolveAntiAliasedSurface();
    // One resolve call is expected for the one multisampled colour surface.
    EXPECT_EQ(1u, device.CallsNamed("ResolveColorSurface").size());
}

TEST_F(RenderTextureTest, GrabbingCreatesTheTextureAndCopiesTheRectangleWithinIt)
{
    struct Case
    {
        int x, y, width, height;
        // The rectangle as the recorder prints it: x, y, width, height.
        const char* copied;
    };
    // A negative corner moves to 0 and shrinks the size by as much; sizes are capped at 64.
    const Case cases[] = {
        {-10, -10, 100, 100, "0, 0, 64, 64"},
        {5, 6, 20, 30, "5, 6, 20, 30"},
        {-4, 10, 20, 200, "0, 10, 16, 64"},
        {0, 0, 64, 64, "0, 0, 64, 64"},
    };
    for (const Case& c : cases)
    {
        // A new texture for each case, so GrabPixels has to create the surfaces every time.
        RenderTexturePtr texture = NewRenderTexture(64, 64);
        device.calls.clear();
        texture->GrabPixels(c.x, c.y, c.width, c.height);
        EXPECT_TRUE(texture->IsCreated()) << "a texture without surfaces is created first";
        const std::vector<std::string> grabs = device.CallsNamed("GrabIntoRenderTexture");
        ASSERT_EQ(1u, grabs.size());
        EXPECT_EQ("GrabIntoRenderTexture(" + std::to_string(texture->GetTextureID()) + ", " + c.copied + ")", grabs[0])
            << c.x << " " << c.y << " " << c.width << " " << c.height;
    }
}

TEST_F(RenderTextureTest, AMultisampledGrabGoesIntoTheResolvedSurfaceAndCountsATargetChange)
{
    RenderTexturePtr texture = NewRenderTexture(32, 32);
    texture->SetAntiAliasing(4);
    ASSERT_TRUE(texture->Create());
    // Confirms that the two surfaces differ; otherwise the identifier check below would prove
    // nothing.
    ASSERT_NE(texture->GetResolvedColorSurfaceHandle().object, texture->GetColorSurfaceHandle().object);
    device.BeginFrameStats();
    // The count is read after the frame statistics begin, so the difference comes from the grab
    // alone.
    const int before = device.GetFrameStats().renderTargetChanges;
    device.calls.clear();
    texture->GrabPixels(0, 0, 32, 32);
    // The grab must name the resolved surface's identifier, since pixels cannot be copied straight
    // into the multisampled surface here.
    EXPECT_EQ(std::vector<std::string>{"GrabIntoRenderTexture(" + std::to_string(texture->GetResolvedColorSurfaceHandle().object->textureID) + ", 0, 0, 32, 32)"},
              device.CallsNamed("GrabIntoRenderTexture"));
    EXPECT_EQ(before + 1, device.GetFrameStats().renderTargetChanges);
    // Stops the recording, so the second grab still copies but must leave the count as it was.
    device.EndClientFrameStats();
    texture->GrabPixels(0, 0, 32, 32);
    EXPECT_EQ(before + 1, device.GetFrameStats().renderTargetChanges) << "nothing is counted while the device does not record";
}

TEST_F(RenderTextureTest, WithoutMultisamplingOneSampleIsMade)
{
    // Switched off before Create, which is when the sample count is settled.
    GetGraphicsCaps().hasMultiSample = false;
    RenderTexturePtr texture = NewRenderTexture(64, 64);
    texture->SetAntiAliasing(4);
    ASSERT_TRUE(texture->Create());
    EXPECT_EQ(1, texture->GetColorSurfaceHandle().object->samples);
    // One sample needs no resolve, so no separate surface may exist.
    EXPECT_FALSE(texture->GetResolvedColorSurfaceHandle().IsValid());
}

TEST_F(RenderTextureTest, RuntimeSizeCountsColourMipsAndDepth)
{
    RenderTexturePtr texture = NewRenderTexture(256, 256);
    // 256 x 256 pixels at 4 bytes of colour and 4 of depth make 524288. The texture has not been
    // created, so the size comes from the description alone.
    EXPECT_EQ(524288, texture->GetRuntimeMemorySize());
    GetGraphicsCaps().hasAutoMipMapGeneration = true;
    texture->SetMipMap(true);
    // Mips add a third to the colour part only: 262144 x 4 / 3, rounded down, is 349525, and
    // 262144 for depth brings it to 611669.
    EXPECT_EQ(611669, texture->GetRuntimeMemorySize());
    // From 256 down to 1 by halving makes nine levels.
    EXPECT_EQ(9, texture->CountMipmaps());
}

TEST_F(RenderTextureTest, CreateAndReleaseAccountTheBytesAndTheSurfaces)
{
    RenderTexturePtr texture = NewRenderTexture(128, 64);
    // Two separate tallies are followed, the free function's and the class's own; both must rise
    // on creation and return to their start on release.
    const int64_t statsBefore = GetCreatedRenderTextureBytes();
    const int64_t liveBefore = RenderTexture::GetCreatedRenderTextureBytes();
    const int createdBefore = RenderTexture::GetCreatedRenderTextureCount();
    ASSERT_TRUE(texture->Create());
    // Four bytes of colour and four of depth for each pixel, 65536 in all.
    const int64_t size = 128 * 64 * 8;
    EXPECT_EQ(statsBefore + size, GetCreatedRenderTextureBytes());
    EXPECT_EQ(liveBefore + size, RenderTexture::GetCreatedRenderTextureBytes());
    EXPECT_EQ(createdBefore + 1, RenderTexture::GetCreatedRenderTextureCount());
    const RenderSurfaceHandle color = texture->GetColorSurfaceHandle();
    const RenderSurfaceHandle depth = texture->GetDepthSurfaceHandle();
    EXPECT_EQ(texture.get(), RenderTextureMap::Query(color));
    EXPECT_EQ(texture.get(), RenderTextureMap::Query(depth));
    EXPECT_EQ(texture.get(), Texture::FindTextureByID(texture->GetTextureID()));
    EXPECT_TRUE(texture->Create());     // already created: nothing new
    // Still one colour surface after two Create calls, which proves that the second returned
    // early.
    EXPECT_EQ(1u, device.CallsNamed("CreateColorRenderSurfacePlatform").size());

    texture->Release();
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_EQ(statsBefore, GetCreatedRenderTextureBytes());
    EXPECT_EQ(liveBefore, RenderTexture::GetCreatedRenderTextureBytes());
    // One call for colour and one for depth; there is no resolved surface at one sample.
    EXPECT_EQ(2u, device.CallsNamed("DestroyRenderSurfacePlatform").size());
    EXPECT_TRUE(Messages().empty());
    // It may be created again.
    EXPECT_TRUE(texture->Create());
}

TEST_F(RenderTextureTest, ASurfaceTheDeviceCannotMakeFailsTheCreation)
{
    FailingDepthDevice failing;
    RenderTexturePtr texture = NewRenderTexture(64, 64);
    // Read before the attempt, since a failed creation must leave the accounted bytes unchanged.
    const int64_t statsBefore = GetCreatedRenderTextureBytes();
    EXPECT_FALSE(texture->Create());
    EXPECT_EQ(std::vector<std::string>{ "RenderTexture.Create failed" }, Messages());
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_EQ(statsBefore, GetCreatedRenderTextureBytes());
    // Both surfaces are passed to the device for destruction, including the depth surface that
    // could not be made. The calls are looked up on the failing device, the one in use.
    EXPECT_EQ(2u, failing.CallsNamed("DestroyRenderSurfacePlatform").size());
}

// A device that draws nothing is a normal way to run, so Create returns false without logging,
// unlike the other failures tested here.
TEST_F(RenderTextureTest, TheNullDeviceCreatesNothingAndSaysNothing)
{
    device.ApplyCapsProfile("null");
    RenderTexturePtr texture = NewRenderTexture(64, 64);
    EXPECT_FALSE(texture->Create());
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_TRUE(Messages().empty());
    // Callers of EnsureRenderTextureCreated must expect null when creation is not possible.
    EXPECT_EQ(nullptr, EnsureRenderTextureCreated(texture.get()));
}

TEST_F(RenderTextureTest, UnsupportedKindsFailWithTheirMessages)
{
    // Each of these three changes disables one kind of texture made below. The depth cube needs no
    // change, because it is refused under this profile as it is.
    GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatRInt] = false;
    GetGraphicsCaps().has3DTexture = false;
    GetGraphicsCaps().npotRT = 0;
    RenderTexturePtr format = NewRenderTexture(64, 64, kRTFormatRInt);
    RenderTexturePtr volume = NewRenderTexture(64, 64);
    volume->SetDimension(kTexDim3D);
    RenderTexturePtr npot = NewRenderTexture(60, 64);
    RenderTexturePtr depthCube = NewRenderTexture(64, 64, kRTFormatDepth);
    depthCube->SetDimension(kTexDimCube);
    // The order of this list fixes the order of the expected messages.
    for (RenderTexture* texture : { format.get(), volume.get(), npot.get(), depthCube.get() })
        EXPECT_FALSE(texture->Create());
    EXPECT_EQ((std::vector<std::string>{ "RenderTexture.Create failed: format unsupported.", "RenderTexture.Create failed: volume texture not supported.",
                                         "RenderTexture.Create failed: non-power-of-two sizes not supported.",
                                         "RenderTexture.Create failed: cubemap not supported." }),
              Messages());
}

TEST_F(RenderTextureTest, LiveListFollowsAwakeningAndDestruction)
{
    // The list is process-wide, so only differences from this count mean anything.
    const int before = RenderTexture::GetLiveRenderTextureCount();
    RenderTexturePtr a = NewRenderTexture(16, 16);
    RenderTexturePtr b = NewRenderTexture(16, 16);
    EXPECT_EQ(before + 2, RenderTexture::GetLiveRenderTextureCount());
    // Awakening again must leave a single entry, or the count would rise by one.
    a->AwakeFromLoad(kDefaultAwakeFromLoad);     // moved to the end, not added twice
    EXPECT_EQ(before + 2, RenderTexture::GetLiveRenderTextureCount());
    ASSERT_TRUE(a->Create());
    ASSERT_TRUE(b->Create());
    // Destroys the surfaces of every live texture but keeps the objects on the list; only
    // destruction, as with b below, takes one off.
    RenderTexture::ReleaseAll();
    EXPECT_FALSE(a->IsCreated());
    EXPECT_FALSE(b->IsCreated());
    b.reset();
    EXPECT_EQ(before + 1, RenderTexture::GetLiveRenderTextureCount());
}

TEST_F(RenderTextureTest, MipMappedTexturesWithADepthBufferKeepGeneratingMips)
{
    // Automatic generation is enabled so that the refusal comes from the depth buffer and not from
    // a lack of mip support.
    GetGraphicsCaps().hasAutoMipMapGeneration = true;
    RenderTexturePtr texture = NewRenderTexture(64, 64);
    texture->SetMipMap(true);
    // The texture has a depth buffer, so turning generation off is refused: the flag stays true
    // and a message is logged.
    texture->SetGenerateMips(false);
    EXPECT_TRUE(texture->GetGenerateMips());
    EXPECT_EQ(std::vector<std::string>{ "Mipmapped RenderTextures with manual mip generation can't have depth buffer" }, Messages());
}

TEST_F(RenderTextureTest, ReadsAndWritesTheSavedLayout)
{
    // "m_Name" "rt", width 320, height 200, anti-aliasing 2, depth format 1, colour format 2,
    // mip map 0, generate mips 1, sRGB 0, one pad byte, then filter 2, aniso 3, bias 0.5, wrap 1.
    const dynamic_array<uint8_t> stored = MakeBytes({ 2, 0, 0, 0, 'r', 't', 0, 0,  0x40, 1, 0, 0,  200, 0, 0, 0,  2, 0, 0, 0,
                                                      1, 0, 0, 0,  2, 0, 0, 0,  0, 1, 0, 0,  2, 0, 0, 0,  3, 0, 0, 0,
                                                      0, 0, 0, 0x3F,  1, 0, 0, 0 });
    // Made with a size that differs from the stored one, so the checks can pass only if the data
    // was read.
    RenderTexturePtr texture = NewRenderTexture(16, 16);
    {
        ByteArrayCacheReader source(stored);
        StreamedBinaryRead<0> reader;
        reader.GetCachedReader().InitRead(source, 0, stored.size());
        texture->VirtualRedirectTransfer(reader);
    }
    EXPECT_EQ("rt", std::string(texture->GetName()));
    // Integers are little-endian: the bytes 0x40, 1, 0, 0 give 64 + 256 = 320.
    EXPECT_EQ(320, texture->GetWidth());
    EXPECT_EQ(200, texture->GetHeight());
    EXPECT_EQ(2, texture->GetAntiAliasing());
    EXPECT_EQ(kDepthFormat16, texture->GetDepthFormat());
    EXPECT_EQ(kRTFormatARGBHalf, texture->GetColorFormat());
    EXPECT_FALSE(texture->GetMipMap());
    EXPECT_TRUE(texture->GetGenerateMips());
    EXPECT_EQ(3, texture->GetSettings().m_Aniso);
    // The bytes 0, 0, 0, 0x3F form 0x3F000000, which is 0.5 as a 32-bit float.
    EXPECT_EQ(0.5f, texture->GetSettings().m_MipBias);

    dynamic_array<uint8_t> written;
    ByteArrayCacheWriter sink(written);
    StreamedBinaryWrite<0> writer;
    writer.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
    texture->VirtualRedirectTransfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    // Writing must give back the same 48 bytes, pad bytes included, so any change to the fields or
    // their alignment shows up here.
    EXPECT_EQ(std::vector<uint8_t>(stored.begin(), stored.end()), std::vector<uint8_t>(written.begin(), written.end()));
}
}

namespace
{
// False asks for a negative vertical texel size, which applies only where textures are not
// addressed from the bottom row. The magnitude is always one over the height, 1/32 here.
TEST_F(RenderTextureTest, TheVerticalTexelSizeTakesTheAskedSignOffBottomRowDevices)
{
    RenderTexturePtr texture = NewRenderTexture(64, 32);
    texture->CorrectVerticalTexelSize(false);
    EXPECT_FLOAT_EQ(1.0f / 32.0f, texture->GetTexelSizeY()) << "the GL kinds address from the bottom row";
    // The same texture is kept while the renderer kind changes, so the sign must be worked out at
    // each call and not fixed when the texture was made.
    device.SetRendererKind(kGfxRendererD3D11);
    texture->CorrectVerticalTexelSize(false);
    EXPECT_FLOAT_EQ(-1.0f / 32.0f, texture->GetTexelSizeY());
    // A repeated call must give the same sign; code that merely flipped it would return to
    // positive here.
    texture->CorrectVerticalTexelSize(false);
    EXPECT_FLOAT_EQ(-1.0f / 32.0f, texture->GetTexelSizeY());
    texture->CorrectVerticalTexelSize(true);
    EXPECT_FLOAT_EQ(1.0f / 32.0f, texture->GetTexelSizeY());
}
}
