/*
 * Works out what the desktop GL driver can do and records it in the general and the GL-specific
 * capabilities. The work is split in two: one step reads the driver and display into a plain
 * profile, the other derives the capabilities from that profile without calling GL, so it can be
 * run on a made-up profile too. The order inside the derivation matters: the version is corrected
 * before anything depends on it, formats follow the render-to-texture flag, and driver workarounds
 * come last to withdraw what was granted.
 */
#include "Runtime/GfxDevice/opengl/GraphicsCapsGL.h"

#include <GL/glew.h>

#include "External/Win32/Monitors.h"
#include "PlatformDependent/Win/VideoMemory.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// The one shared instance: the single-argument InitGLCaps fills it and GetGraphicsCapsGL hands it
// out by reference, so a caller can change it.
GraphicsCapsGL gCapsGL;

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// A limit is absent from the profile when the driver rejected its query; the fallback then stands
// in for it.
int IntegerOr(const GLDriverProfile& profile, unsigned name, int fallback)
{
    const auto found = profile.integers.find(name);
    return found != profile.integers.end() ? found->second : fallback;
}

// The extension alone is not enough: each wanted format must also be in the driver's own list of
// compressed formats.
bool HasCompressedFormats(const GLDriverProfile& profile, std::initializer_list<int> formats)
{
    if (!QueryGLExtension(profile.extensions.c_str(), "GL_EXT_texture_compression_s3tc"))
        return false;
    for (int format : formats)
        if (std::find(profile.compressedFormats.begin(), profile.compressedFormats.end(), format) == profile.compressedFormats.end())
            return false;
    return true;
}

// Reads "VEN_%x" and "DEV_%x" out of a device identifier text; 0 where one is missing.
void ParseAdapterIDs(const std::string& deviceID, int& vendor, int& device)
{
    // Both stay 0 unless their part is found and parsed. The hexadecimal scan stops at the first
    // other character, so "VEN_1234&DEV_00AB" gives 0x1234 and 0xAB.
    vendor = device = 0;
    unsigned value = 0;
    const size_t ven = deviceID.find("VEN_");
    if (ven != std::string::npos && std::sscanf(deviceID.c_str() + ven, "VEN_%x", &value) == 1)
        vendor = static_cast<int>(value);
    value = 0;
    const size_t dev = deviceID.find("DEV_");
    if (dev != std::string::npos && std::sscanf(deviceID.c_str() + dev, "DEV_%x", &value) == 1)
        device = static_cast<int>(value);
}

// Each workaround step checks the switch on its own (so its line is logged once per step).
bool WorkaroundsDisabledForStep()
{
    if (!GLDriverWorkaroundsDisabled())
        return false;
    printf_console("GL: disabling graphics workarounds\n");
    return true;
}

// An old SiS driver reports a version it cannot keep.
void ApplyVersionWorkaround(const GraphicsCaps& caps, int& version, int& major, int& minor)
{
    if (WorkaroundsDisabledForStep())
        return;
    const bool sis = caps.vendorString.compare(0, 3, "SiS") == 0;
    const std::string renderer = caps.rendererString.c_str();
    // Version, major and minor change together, because the capabilities are derived from the
    // first and the displayed version text from the other two.
    if (sis && (Contains(renderer, "Compatible VGA") || Contains(renderer, "630/730")) && version >= 20)
    {
        printf_console("GL: Wrong GL version reported, treating as GL 1.1\n");
        version = 11;
        major = 1;
        minor = 1;
    }
}

void ApplyDriverWorkarounds(GraphicsCaps& caps, GraphicsCapsGL& gl, int version)
{
    // These are cleared before the switch is checked, so they hold defined values even when
    // workarounds are disabled.
    gl.needsColorBufferForDepthOnlyFBO = false;
    gl.force24BitDepth = false;
    gl.avoidPackedDepthStencil = false;
    if (WorkaroundsDisabledForStep())
        return;
    gl.needsColorBufferForDepthOnlyFBO = true;
    gl.disableGPUProfiling = true;
    const std::string renderer = caps.rendererString.c_str();
    // Applies to Intel below GL 3.1. The inner case withdraws render textures altogether; the
    // lines after it run for the other Intel cards too and take away just format 1, cubemap
    // targets and automatic mipmaps.
    if (gl.isIntel && version < 31)
    {
        if ((Contains(renderer, "965/963") || Contains(renderer, "Broadwater")) && caps.hasRenderToTexture)
        {
            printf_console("GL: Disabling render to texture on Intel card (buggy)\n");
            caps.hasRenderToTexture = false;
            caps.hasRenderToCubemap = false;
            caps.hasAutoMipMapGeneration = false;
            for (bool& format : caps.supportsRenderTextureFormat)
                format = false;
            caps.maxMRTs = 1;
        }
        printf_console("GL: disabling shadows on Intel 9xx (buggy)\n");
        caps.supportsRenderTextureFormat[1] = false;
        caps.hasRenderToCubemap = false;
        caps.hasAutoMipMapGeneration = false;
    }
    printf_console("GL: Detected %.0f MB VRAM\n", caps.videoMemoryMB);
    // Raised to a floor of 32 MB, so a reported 0 or 16 becomes 32 and code that budgets by this
    // figure has something to work with.
    if (caps.videoMemoryMB < 32.0f)
    {
        printf_console("GL: VRAM amount suspiciously low (less than 32MB for fragment program card)\n");
        caps.videoMemoryMB = 32.0f;
    }
}

void InitFormatCaps(GraphicsCaps& caps, const GLDriverProfile& profile, int version)
{
    const char* ext = profile.extensions.c_str();
    // Float textures are part of core GL from 3.0 on, so the extension need not be listed there.
    const bool floatTex = QueryGLExtension(ext, "GL_ARB_texture_float") || version >= 30;
    const bool rg = QueryGLExtension(ext, "GL_ARB_texture_rg");
    // Formats 0 to 21 start out as supported; the assignments below then replace the ones that
    // depend on float or red-green textures.
    for (int format = 0; format <= 21; ++format)
        caps.supportsTextureFormat[format] = true;
    caps.supportsTextureFormat[6] = floatTex;
    caps.supportsTextureFormat[15] = rg && floatTex;
    caps.supportsTextureFormat[16] = rg && floatTex;
    caps.supportsTextureFormat[17] = floatTex;
    caps.supportsTextureFormat[18] = rg && floatTex;
    caps.supportsTextureFormat[19] = rg && floatTex;
    caps.supportsTextureFormat[20] = floatTex;

    // Read from the capabilities, so hasRenderToTexture must be set before this function is
    // called.
    const bool fbo = caps.hasRenderToTexture;
    const bool depth = QueryGLExtension(ext, "GL_ARB_depth_texture");
    // Both conditions build on floatTex: without float textures neither half nor full float render
    // targets are offered.
    const bool half = floatTex && QueryGLExtension(ext, "GL_ARB_half_float_pixel");
    const bool cbf = floatTex && (QueryGLExtension(ext, "GL_ARB_color_buffer_float") || QueryGLExtension(ext, "GL_APPLE_float_pixels"));
    bool* rt = caps.supportsRenderTextureFormat;
    rt[0] = fbo;
    // These two depend on depth textures alone, not on framebuffer objects.
    rt[1] = rt[3] = depth;
    rt[2] = fbo && half;
    rt[4] = rt[5] = rt[6] = rt[7] = fbo;
    rt[8] = true;
    rt[10] = false;
    rt[11] = fbo && cbf;
    // Conditions add up: formats 12 and 14 need framebuffer objects, float colour buffers and
    // red-green textures together.
    rt[12] = rt[14] = fbo && cbf && rg;
    rt[13] = rt[15] = fbo && half && rg;
    rt[16] = fbo && rg;
}
}

GraphicsCapsGL& GetGraphicsCapsGL() { return gCapsGL; }

bool QueryGLExtension(const char* extensions, const char* name)
{
    return extensions != nullptr && name != nullptr && std::strstr(extensions, name) != nullptr;
}

// Gives major * 10 + minor, with one digit of the minor: "2.1.2" is 21 and "4.60" is 46. Parsing
// stops at the first unexpected character, so null, an empty text or one that starts with a letter
// gives 0.
int ParseGLVersion(const char* version)
{
    int major = 0, minor = 0;
    bool inMinor = false;
    for (const char* c = version; c != nullptr && *c != '\0'; ++c)
    {
        if (*c == '.' && !inMinor)
            inMinor = true;
        else if (*c >= '0' && *c <= '9' && !inMinor)
            major = major * 10 + (*c - '0');
        else if (*c >= '0' && *c <= '9')
        {
            minor = *c - '0';
            break;
        }
        else
            break;
    }
    return major * 10 + minor;
}

// The environment is read on each call, and just "yes" in any letter case counts; "1" or "true"
// leaves the workarounds on.
bool GLDriverWorkaroundsDisabled()
{
    const char* value = std::getenv("TOLVA_DISABLE_GRAPHICS_DRIVER_WORKAROUNDS");
    return value != nullptr && strcasecmp(value, "yes") == 0;
}

void InitGLCaps(GraphicsCaps& caps, GraphicsCapsGL& gl, const GLDriverProfile& profile)
{
    // Resets the GL-specific part to its defaults, so flags not assigned below do not survive from
    // an earlier call. The general caps are not reset, just overwritten field by field.
    gl = GraphicsCapsGL();
    caps.driverVersionString = profile.version.c_str();
    caps.rendererString = profile.renderer.c_str();
    caps.vendorString = profile.vendor.c_str();
    int version = ParseGLVersion(profile.version.c_str());
    // Splits the combined number again: 46 gives 4 and 6.
    int major = version / 10, minor = version % 10;

    const std::string& vendor = profile.vendor;
    gl.isNVIDIA = Contains(vendor, "NVIDIA") || Contains(vendor, "Nvidia");
    gl.isATI = Contains(vendor, "ATI") || Contains(vendor, "Advanced Micro Devices") || Contains(vendor, "X.Org R300 Project");
    // The renderer text is searched as well, so an Intel chip is recognised even when the vendor
    // text does not name Intel.
    gl.isIntel = Contains(vendor, "INTEL") || Contains(vendor, "Intel") || Contains(profile.renderer, "Intel");

    // Needs the vendor and renderer texts stored above, and must run before the version is
    // recorded or used for a capability.
    ApplyVersionWorkaround(caps, version, major, minor);
    gl.glVersion = version;
    caps.legacyGLVersion = version;

    char fixed[200];
    // Shows the corrected version next to the driver's own text. With a treated driver reporting
    // "2.0" this reads "OpenGL 1.1 [2.0]".
    std::snprintf(fixed, sizeof(fixed), "OpenGL %d.%d [%s]", major, minor, profile.version.c_str());
    caps.fixedVersionString = fixed;

    ParseAdapterIDs(profile.primaryDeviceID, caps.vendorID, caps.rendererID);

    caps.driverLibraryString = "n/a";
    printf_console("OpenGL:\n");
    printf_console("    Version:  %s\n", caps.fixedVersionString.c_str());
    printf_console("    Renderer: %s\n", caps.rendererString.c_str());
    printf_console("    Vendor:   %s\n", caps.vendorString.c_str());
    if (profile.hasDriver && profile.driverVersion[0] != 0 && profile.driverVersion[1] != 0)
    {
        char library[512];
        // Each word packs two 16-bit parts, the higher part first: 0x00090012 and 0x000A0003 print
        // as 9.18.10.3.
        std::snprintf(library, sizeof(library), "%s %i.%i.%i.%i", profile.driverLibrary.c_str(), int(profile.driverVersion[0] >> 16),
                      int(profile.driverVersion[0] & 0xFFFF), int(profile.driverVersion[1] >> 16), int(profile.driverVersion[1] & 0xFFFF));
        caps.driverLibraryString = library;
        printf_console("    Driver:   %s\n", caps.driverLibraryString.c_str());
    }
    caps.videoMemoryMB = profile.videoMemoryMB;
    printf_console("    VRAM:     %.0f MB (via %s)\n", caps.videoMemoryMB, profile.videoMemorySource.c_str());
    printf_console("    Extensions: %s\n", profile.extensions.c_str());

    const char* ext = profile.extensions.c_str();
    gl.vertexChannelMask = 0x82;
    gl.usesOpenGLTextureCoords = true;
    gl.canClearPartialViewport = false;
    caps.needsToSwizzleVertexColors = false;
    caps.hasNativeQuad = true;
    // Clears are limited by the scissor rectangle, which the cameras set to their viewports.
    caps.deviceClearAnyViewport = true;
    caps.immediateModeHint = true;
    caps.maxTextureSize = IntegerOr(profile, GL_MAX_TEXTURE_SIZE, 0);
    caps.maxCubeMapSize = IntegerOr(profile, GL_MAX_CUBE_MAP_TEXTURE_SIZE, 0);
    caps.maxRenderTextureSize = caps.maxTextureSize;
    caps.hasBlendSquare = QueryGLExtension(ext, "GL_NV_blend_square");
    caps.hasSeparateAlphaBlend = QueryGLExtension(ext, "GL_EXT_blend_func_separate");
    // Separate blend equations matter only when separate alpha blending exists. Without that,
    // subtract and min/max need just their own extensions; with it, they also need the separate
    // equation extension.
    const bool equationSeparate = !caps.hasSeparateAlphaBlend || QueryGLExtension(ext, "GL_EXT_blend_equation_separate");
    caps.hasBlendSub = QueryGLExtension(ext, "GL_EXT_blend_subtract") && equationSeparate;
    caps.hasBlendMinMax = QueryGLExtension(ext, "GL_EXT_blend_minmax") && equationSeparate;
    gl.maxVertexAttribs = std::min(IntegerOr(profile, GL_MAX_VERTEX_ATTRIBS, 0), 16);
    caps.maxTexImageUnits = std::min(IntegerOr(profile, GL_MAX_TEXTURE_IMAGE_UNITS, 1), 32);
    caps.maxTexCoords = std::min(IntegerOr(profile, GL_MAX_TEXTURE_COORDS, 1), 8);
    // Clamped from below too, so a driver that reports 0 still yields one unit.
    caps.maxTexUnits = std::clamp(IntegerOr(profile, GL_MAX_TEXTURE_UNITS, 1), 1, 32);
    caps.hasAnisoFilter = QueryGLExtension(ext, "GL_EXT_texture_filter_anisotropic");
    caps.maxAnisoLevel = caps.hasAnisoFilter ? IntegerOr(profile, GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 1) : 1;
    caps.hasMipLevelBias = version >= 14;
    caps.hasS3TCCompression = HasCompressedFormats(profile, { 0x83F0, 0x83F2, 0x83F3 });
    gl.hasMapBufferRange = QueryGLExtension(ext, "GL_ARB_map_buffer_range");
    gl.hasInvalidateSubdata = QueryGLExtension(ext, "GL_ARB_invalidate_subdata");
    caps.has3DTexture = QueryGLExtension(ext, "GL_EXT_texture3D") || version >= 12;
    caps.npot = caps.npotRT = QueryGLExtension(ext, "GL_ARB_texture_non_power_of_two") ? 2 : 0;
    caps.hasTimerQuery = false;
    caps.hasMultiSample = QueryGLExtension(ext, "GL_ARB_multisample") && QueryGLExtension(ext, "GL_EXT_framebuffer_multisample");
    // One sample stands for no antialiasing, both without the extensions and when the limit could
    // not be read.
    gl.maxAASamples = caps.hasMultiSample ? IntegerOr(profile, GL_MAX_SAMPLES, 1) : 1;
    caps.hasSRGBReadWrite = QueryGLExtension(ext, "GL_EXT_texture_sRGB") && QueryGLExtension(ext, "GL_EXT_framebuffer_sRGB");
    caps.hasRenderToTexture = caps.hasRenderToCubemap = QueryGLExtension(ext, "GL_EXT_framebuffer_object");
    caps.hasStencilInDepthTexture = QueryGLExtension(ext, "GL_EXT_packed_depth_stencil");
    caps.maxMRTs = QueryGLExtension(ext, "GL_ARB_draw_buffers") ? std::clamp(IntegerOr(profile, GL_MAX_DRAW_BUFFERS, 1), 1, 8) : 1;
    gl.supportsHDR = true;
    caps.hasStencil = caps.hasTwoSidedStencil = caps.hasNativeDepthTexture = caps.hasDepthStencilTexture = true;
    // Has to follow the render-to-texture flag set above, which decides most render texture
    // formats.
    InitFormatCaps(caps, profile, version);
    gl.hasShadows = caps.hasShadowSamplers = QueryGLExtension(ext, "GL_ARB_depth_texture");
    gl.hasFramebufferBlit = QueryGLExtension(ext, "GL_EXT_framebuffer_blit");
    gl.disableUniformCache = !gl.isATI;
    // Automatic mipmap generation is core from GL 1.4, so the extension matters only for older
    // versions.
    caps.hasAutoMipMapGeneration = version >= 14 || QueryGLExtension(ext, "GL_SGIS_generate_mipmap");
    caps.sparseTextures = QueryGLExtension(ext, "GL_ARB_texture_storage") && QueryGLExtension(ext, "GL_ARB_sparse_texture") &&
                                  QueryGLExtension(ext, "GL_ARB_internalformat_query")
                              ? 1
                              : 0;
    gl.hasSeamlessCubeMap = QueryGLExtension(ext, "GL_ARB_seamless_cube_map");

    // Comes after the capabilities it takes away; run any earlier, its changes to formats and
    // render targets would be overwritten.
    ApplyDriverWorkarounds(caps, gl, version);

    caps.shaderCaps = version < 20 ? 20 : 30;
    if (profile.stereo)
        gl.hasStereoscopic3D = true;
}

// Needs a current GL context on the calling thread. It is the part that talks to GL and the
// display system, and it changes no capabilities.
GLDriverProfile ReadGLDriverProfile()
{
    GLDriverProfile profile;
    // glGetString answers null on failure, which a std::string must not be built from, so that
    // becomes an empty text.
    const auto text = [](GLenum name) {
        const GLubyte* value = glGetString(name);
        return value != nullptr ? std::string(reinterpret_cast<const char*>(value)) : std::string();
    };
    profile.version = text(GL_VERSION);
    profile.renderer = text(GL_RENDERER);
    profile.vendor = text(GL_VENDOR);
    profile.extensions = text(GL_EXTENSIONS);
    const GLenum limits[] = { GL_MAX_TEXTURE_SIZE, GL_MAX_CUBE_MAP_TEXTURE_SIZE, GL_MAX_VERTEX_ATTRIBS, GL_MAX_TEXTURE_IMAGE_UNITS,
                              GL_MAX_TEXTURE_COORDS, GL_MAX_TEXTURE_UNITS, GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, GL_MAX_SAMPLES,
                              GL_MAX_DRAW_BUFFERS };
    // Clears errors left by earlier calls; otherwise the first limit below would be taken for
    // unsupported.
    while (glGetError() != GL_NO_ERROR) {}
    for (GLenum limit : limits)
    {
        GLint value = 0;
        glGetIntegerv(limit, &value);
        // A limit the driver does not know raises an error and is left out, so the deriving step
        // uses its fallback instead of a misleading 0.
        if (glGetError() == GL_NO_ERROR)
            profile.integers[limit] = value;
    }
    GLint count = 0;
    glGetIntegerv(GL_NUM_COMPRESSED_TEXTURE_FORMATS, &count);
    if (count > 0)
    {
        // The list is sized from the count first, because the second query writes that many
        // integers into it.
        profile.compressedFormats.resize(static_cast<size_t>(count));
        glGetIntegerv(GL_COMPRESSED_TEXTURE_FORMATS, profile.compressedFormats.data());
    }
    GLboolean stereo = GL_FALSE;
    glGetBooleanv(GL_STEREO, &stereo);
    profile.stereo = stereo == GL_TRUE;
    // Drops errors raised by the queries since the loop, so they are not blamed on later code.
    while (glGetError() != GL_NO_ERROR) {}

    std::string monitor;
    DISPLAY_DEVICEA device = {};
    // EnumDisplayDevicesA requires the structure's size to be filled in before the call.
    device.cb = sizeof(device);
    // Ends at the primary display or when the enumeration runs out. In the latter case the device
    // identifier and monitor name stay empty, and the adapter IDs parsed from them become 0.
    for (DWORD index = 0; EnumDisplayDevicesA(nullptr, index, &device, 0); ++index)
    {
        if ((device.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) != 0)
        {
            profile.primaryDeviceID = device.DeviceID;
            monitor = device.DeviceName;
            break;
        }
    }
    std::string key;
    profile.hasDriver = GetDisplayDriverInfo(&key, &profile.driverLibrary, profile.driverVersion);
    const char* source = "";
    profile.videoMemoryMB = static_cast<float>(GetVideoMemorySizeMB(monitor.c_str(), &source));
    profile.videoMemorySource = source != nullptr ? source : "";
    return profile;
}

// Joins the two steps for the running driver, with the shared instance as the GL-specific result.
void InitGLCaps(GraphicsCaps& caps)
{
    InitGLCaps(caps, gCapsGL, ReadGLDriverProfile());
}
