/*
 * Fills two capability records from a live GL context: the engine-wide GraphicsCaps and the
 * GL-specific GraphicsCapsGLES. InitCapsGLES works in a fixed sequence of version, effective
 * context level, driver strings, vendor flags and then features, because later rules read what
 * earlier ones stored. Many features are granted by a range of context levels or else by an
 * extension, and the force-clamped switch closes many of the extension routes.
 * InitRenderTextureFormatCaps is a second pass that needs the first one's results and builds small
 * framebuffers to learn what the driver accepts. Level 1 is ES 2.0, 2 to 4 are ES 3.x, and 6 to 13
 * are core 3.2 to 4.5.
 */
#include "Runtime/GfxDevice/opengl/GLESCapabilities.h"

#include "PlatformDependent/Win/GLContextLevels.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/ApiGLES.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogConsole.h"
#include "Runtime/Utilities/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <initializer_list>

// The record is a function-local static, built on the first call and shared by later ones.
// CanRenderToFormat takes the context level from here, not from a parameter.
GraphicsCapsGLES& GetGraphicsCapsGLES()
{
    static GraphicsCapsGLES s_Caps;
    return s_Caps;
}

namespace
{
// The level's facts the rules below test.
struct GLCapsLevel
{
    // This is the effective level after lowering, not the requested one; rules fed the requested
    // level would grant features that the driver's version lacks.
    int  level;
    // es includes ES 2.0 while es3 leaves it out, and clamped mirrors the force-clamped switch.
    // There are no initialisers, so code that declares a GLCapsLevel has to set each field before
    // passing it on.
    bool core, es, es3, clamped;
    // Both ends count: In(11, 13) holds for 11, 12 and 13, which are core 4.3, 4.4 and 4.5.
    bool In(int low, int high) const { return low <= level && level <= high; }
};

// Whether the context lists any of the extensions.
bool HasAnyGLExtension(const ApiGLES& api, std::initializer_list<const char*> names)
{
    // The names are alternatives, so the search stops at the first one listed. Rules that need
    // several extensions together chain QueryExtension calls with && instead.
    for (const char* name : names)
    {
        if (api.QueryExtension(name))
            return true;
    }
    return false;
}

// Under "force-clamped" these extensions are not looked for.
bool HasUnclampedGLExtension(const ApiGLES& api, const GLCapsLevel& l, std::initializer_list<const char*> names)
{
    // Clamping is tested first, so a clamped run gets false without a query and the calling rule
    // rests on the context level alone.
    return !l.clamped && HasAnyGLExtension(api, names);
}

// GL_VERSION in at most four blank-separated words, the fourth the whole remainder.
void ParseGLVersionString(const char* version, GraphicsCaps& caps, GraphicsCapsGLES& gles)
{
    TolvaStr words[4];
    int count = 0;
    const char* at = version;
    // "OpenGL ES 3.0 build 123 extra" becomes "OpenGL", "ES", "3.0" and "build 123 extra". Runs of
    // blanks count as one separator, so "OpenGL  ES   2.0" still gives three words.
    while (*at != '\0' && count < 4)
    {
        while (*at == ' ')
            ++at;
        // Trailing blanks can bring the skip to the terminator; without this check an empty word
        // would be counted.
        if (*at == '\0')
            break;
        // The fourth word keeps its inner blanks, because a driver library name such as "Mesa
        // 22.3.6" is itself several words.
        if (count == 3)
        {
            words[count++] = at;
            break;
        }
        const char* end = std::strchr(at, ' ');
        // The last word has no blank after it, so its end is the terminator, which also ends the
        // outer loop.
        if (end == nullptr)
            end = at + std::strlen(at);
        words[count++] = TolvaStr(at, static_cast<size_t>(end - at));
        at = end;
    }
    // Both defaults are written before the test below, so a string that is not in the ES form
    // cannot leave values from an earlier run in the records.
    caps.driverLibraryString = "n/a";
    gles.esVersionFromString = 0;
    if (count >= 3 && words[0] == "OpenGL" && words[1] == "ES")
    {
        // atoi stops at the dot, so "3.2" gives 3. A desktop string such as "4.5 (Core Profile)
        // Mesa 22.3.6" does not get here and keeps 0.
        gles.esVersionFromString = std::atoi(words[2].c_str());
        if (count == 4)
            caps.driverLibraryString = words[3];
    }
    // The whole first word is compared, so "OpenGLES 2.0 x" does not match and becomes "OpenGL
    // OpenGLES 2.0 x". An empty version gives "OpenGL " with nothing after it.
    if (count >= 1 && words[0] == "OpenGL")
        caps.fixedVersionString = version;
    else
        caps.fixedVersionString = TolvaStr("OpenGL ") + version;
}

// Needs rendererString and vendorString already stored. The flags steer later decisions on
// multisampling, texture storage, ETC2, program binaries, timer queries and framebuffer handling,
// so this has to run before those rules.
void DetectGLVendor(const GraphicsCaps& caps, GraphicsCapsGLES& gles)
{
    const TolvaStr& renderer = caps.rendererString;
    // The search is case-sensitive and matches anywhere in the text: "Mali-G76" is found, "mali"
    // is not.
    auto contains = [](const TolvaStr& text, const char* word) { return text.find(word) != TolvaStr::npos; };
    gles.isPowerVR = contains(renderer, "PowerVR");
    gles.isMali = contains(renderer, "Mali");
    gles.isAdreno = contains(renderer, "Adreno");
    gles.isTegra = contains(renderer, "Tegra");
    gles.isIntel = contains(renderer, "Intel");
    gles.isVivante = contains(renderer, "Vivante");
    gles.isAMD = contains(renderer, "AMD") || contains(renderer, "ATI");
    // NVIDIA is looked for in the vendor string, unlike the others, so a Tegra renderer from
    // "NVIDIA Corporation" sets both isTegra and isNVIDIA.
    gles.isNVIDIA = contains(caps.vendorString, "NVIDIA");
    // Tegra is not counted as tiled here. The result also becomes requiresFullClears at the end of
    // InitCapsGLES.
    gles.hasTiledGPU = gles.isPowerVR || gles.isAdreno || gles.isMali || gles.isVivante;
    gles.hasHiddenSurfaceRemovalGPU = gles.isPowerVR;
}

void PrintGLDriverLines(const ApiGLES& api, const GraphicsCaps& caps, const GraphicsCapsGLES& gles)
{
    // Driver text is passed as an argument and not as the format, so a percent sign inside a
    // renderer name is printed as it stands.
    printf_console("Renderer: %s\n", caps.rendererString.c_str());
    printf_console("Vendor:   %s\n", caps.vendorString.c_str());
    printf_console("Version:  %s\n", caps.driverVersionString.c_str());
    printf_console("GLES:     %d\n", gles.esVersionFromString);
    const TolvaStr extensions = api.GetExtensionString();
    // An empty list is reported as a failed query, although the capability pass carries on and
    // relies on the context level.
    if (extensions.empty())
        printf_console("glGetString(GL_EXTENSIONS) - failure\n");
    else
        PrintConsoleLines(extensions, 1023);
}

bool HasGLMultiSample(const ApiGLES& api, const GLCapsLevel& l, const GraphicsCapsGLES& gles)
{
    // Joining major and minor gives one comparable number: 3.1 is 31 and refused, 3.2 is 32 and
    // passes. This stands before the level test because an Intel 3.1 driver still ends up at level
    // 6, which counts as core.
    if (gles.isIntel && gles.majorVersion * 10 + gles.minorVersion < 32)
        return false;
    if (l.core || l.es3)
        return true;
    if (l.clamped)
        return false;
    // One of the four listed extensions is enough, whereas the NV route needs its multisample and
    // blit extensions together.
    return HasAnyGLExtension(api, { "GL_EXT_multisampled_render_to_texture", "GL_IMG_multisampled_render_to_texture",
                                    "GL_ARB_framebuffer_object", "GL_APPLE_framebuffer_multisample" })
        || (api.QueryExtension("GL_NV_framebuffer_multisample") && api.QueryExtension("GL_NV_framebuffer_blit"));
}

bool HasGLTextureStorage(const ApiGLES& api, const GLCapsLevel& l, const GraphicsCapsGLES& gles, bool hasMipMaxLevel)
{
    // Tests the driver's own version, not the level, and comes first so that an AMD driver below
    // 4.0 is refused even when it lists the extension.
    if (gles.isAMD && gles.majorVersion * 10 + gles.minorVersion < 40)
        return false;
    // 10 is core 4.2, where texture storage became part of GL; 2 to 4 are the ES 3.x levels.
    if (l.In(10, 13) || l.In(2, 4))
        return true;
    if (l.clamped)
        return false;
    if (api.QueryExtension("GL_ARB_texture_storage"))
        return true;
    // On ES without a maximum mip level, the extension counts only if the version string names an
    // ES version above 2. At level 1 without GL_APPLE_texture_max_level, "OpenGL ES 2.0" gives
    // false and "OpenGL ES 3.0" gives true.
    if (api.QueryExtension("GL_EXT_texture_storage"))
        return !(l.es && !hasMipMaxLevel) || gles.esVersionFromString > 2;
    return false;
}

// The result is 2 where the level or a swizzle extension provides swizzling, 1 at level 6 or where
// a BGRA8888 format extension is listed, and 0 otherwise. SetGLTextureFormatSupport reads the
// stored value.
int GetGLTextureSwizzleMode(const ApiGLES& api, const GLCapsLevel& l)
{
    if (l.In(7, 13) || l.In(2, 4))
        return 2;
    // Level 6 is settled here without a query, so core 3.2 stays at 1 even if the driver lists
    // GL_ARB_texture_swizzle.
    if (l.level == 6)
        return 1;
    if (l.clamped)
        return 0;
    if (HasAnyGLExtension(api, { "GL_ARB_texture_swizzle", "GL_EXT_texture_swizzle" }))
        return 2;
    if (HasAnyGLExtension(api, { "GL_APPLE_texture_format_BGRA8888", "GL_EXT_texture_format_BGRA8888", "GL_IMG_texture_format_BGRA8888" }))
        return 1;
    return 0;
}

bool HasGLDebugKHR(const ApiGLES& api)
{
    // A listed extension is not enough: each of these entry points must also have been resolved,
    // as a caller trusting the flag would otherwise call through a null pointer.
    const GLEntryTable& t = api.gl;
    return api.QueryExtension("GL_KHR_debug") && t.glDebugMessageControl != nullptr && t.glDebugMessageCallback != nullptr
        && t.glDebugMessageInsert != nullptr && t.glObjectLabel != nullptr && t.glGetObjectLabel != nullptr
        && t.glPushDebugGroup != nullptr && t.glPopDebugGroup != nullptr;
}

bool HasGLETC2(const ApiGLES& api, const GLCapsLevel& l, const GraphicsCapsGLES& gles)
{
    // The AMD test precedes the level test, so even a 4.5 context on AMD reports no ETC2 formats.
    if (gles.isAMD)
        return false;
    if (l.In(11, 13) || l.In(2, 4))
        return true;
    return HasUnclampedGLExtension(api, l, { "GL_ARB_ES3_compatibility", "WEBGL_compressed_texture_es3" });
}

// The texture formats the driver can sample, by engine texture-format number.
void SetGLTextureFormatSupport(const ApiGLES& api, const GLCapsLevel& l, const GraphicsCapsGLES& gles, GraphicsCaps& caps)
{
    // Points into the caller's record. Numbers that get no assignment below, such as 3, 4 and 13,
    // keep what the record already held.
    bool* supported = caps.supportsTextureFormat;
    const bool rg = l.core || l.es3 || HasUnclampedGLExtension(api, l, { "GL_EXT_texture_rg", "GL_ARB_texture_rg" });
    // GL_ARB_texture_float stands for both full and half floats on desktop, while the OES
    // extensions are separate, so an ES 2.0 driver may have one without the other.
    const bool floats = l.core || l.es3 || HasUnclampedGLExtension(api, l, { "GL_OES_texture_float", "GL_ARB_texture_float" });
    const bool halfs = l.core || l.es3 || HasUnclampedGLExtension(api, l, { "GL_OES_texture_half_float", "GL_ARB_texture_float" });
    const bool s3tc = HasUnclampedGLExtension(api, l, { "GL_EXT_texture_compression_s3tc", "WEBGL_compressed_texture_s3tc", "WEBKIT_WEBGL_compressed_texture_s3tc" });
    const bool etc2 = HasGLETC2(api, l, gles);
    const bool pvrtc = HasUnclampedGLExtension(api, l, { "GL_IMG_texture_compression_pvrtc", "WEBGL_compressed_texture_pvrtc" });
    const bool atc = HasUnclampedGLExtension(api, l, { "GL_AMD_compressed_ATC_texture", "GL_ATI_texture_compression_atitc", "WEBGL_compressed_texture_atc" });
    // Level ES31AEP still looks for ASTC when clamped, because the Android extension pack requires
    // the LDR profile. Other levels lose it under clamping.
    const bool astc = (!l.clamped || l.level == kGLContextLevelES31AEP)
        && HasAnyGLExtension(api, { "GL_KHR_texture_compression_astc_ldr", "WEBGL_compressed_texture_astc_ldr" });
    supported[2] = supported[5] = supported[6] = false;
    supported[7] = true;
    supported[8] = l.core;
    // Needs swizzle mode 2 as well as 16-bit normalised textures, so core 3.2 at level 6, with
    // mode 1, does not get this format.
    supported[9] = (!l.es || api.QueryExtension("GL_EXT_texture_norm16")) && gles.textureSwizzleMode == 2;
    supported[10] = s3tc || HasUnclampedGLExtension(api, l, { "GL_EXT_texture_compression_dxt1", "GL_ANGLE_texture_compression_dxt1" });
    supported[11] = s3tc || HasUnclampedGLExtension(api, l, { "GL_CHROMIUM_texture_compression_dxt3", "GL_ANGLE_texture_compression_dxt3" });
    supported[12] = s3tc || HasUnclampedGLExtension(api, l, { "GL_CHROMIUM_texture_compression_dxt5", "GL_ANGLE_texture_compression_dxt5" });
    supported[14] = gles.textureSwizzleMode != 0;
    // These formats need the red/green layouts and half floats together; 18 and 19 ask the same of
    // full floats.
    supported[15] = supported[16] = rg && halfs;
    supported[17] = halfs;
    supported[18] = supported[19] = rg && floats;
    supported[20] = floats;
    for (int format = 30; format <= 33; ++format)
        supported[format] = pvrtc;
    // ETC2 decoders also read ETC1 data, so ETC2 support implies this format even when no ETC1
    // extension is listed.
    supported[34] = etc2 || HasUnclampedGLExtension(api, l, { "GL_OES_compressed_ETC1_RGB8_texture", "WEBGL_compressed_texture_etc1" });
    supported[35] = supported[36] = atc;
    for (int format = 41; format <= 47; ++format)
        supported[format] = etc2;
    for (int format = 48; format <= 59; ++format)
        supported[format] = astc;
}

int GetGLMaxTransformFeedbackBuffers(const ApiGLES& api, const GLCapsLevel& l)
{
    // From core 4.0 the driver's limit is used but capped at 4. Core 3.x and ES 3.x get 1, and
    // levels 1 and 5 get 0, which turns GPU skinning off in InitCapsGLES.
    if (l.In(8, 13))
        return std::min(api.GetInteger(GL_MAX_TRANSFORM_FEEDBACK_BUFFERS), 4);
    if (l.In(6, 7) || l.In(2, 4))
        return 1;
    return 0;
}
}

int GetEffectiveGLContextLevel(int level, int majorVersion, int minorVersion)
{
    // Levels below core 3.2 are not tied to the desktop version, so level 2 on a driver reporting
    // 3.2 stays 2.
    if (level < kGLContextLevelCore32)
        return level;
    // The ceiling starts at core 4.5 and is lowered only for majors 3 and 4: 3.2 allows 6, 3.3
    // allows 7, 4.1 allows 8 + 1 = 9, and 4.6 would be 14 but is held at 13.
    int allowed = kGLContextLevelCore45;
    if (majorVersion == 3)
        allowed = minorVersion >= 3 ? 7 : 6;
    else if (majorVersion == 4)
        allowed = std::min(8 + minorVersion, static_cast<int>(kGLContextLevelCore45));
    // The minimum can lower a request but not raise it: 7 on a 4.5 driver stays 7, while 13 on 4.1
    // becomes 9.
    return std::min(level, allowed);
}

int GetShaderCapsForGLContextLevel(int level)
{
    // The ES 3.1 levels 3 and 4 have small numbers but share the result of core 4.3 and up, so
    // they must be caught before the descending comparisons, which would let them fall through to
    // 30.
    if (level >= 11 || level == 3 || level == 4)
        return 50;
    if (level >= 9)
        return 41;
    if (level >= 6 || level == 2)
        return 40;
    return 30;
}

// level is both input and output: the caller's variable is lowered to the effective level. The
// statements are ordered by dependency, so a rule moved upward may read a field that is not yet
// set for this context.
void InitCapsGLES(const ApiGLES& api, GraphicsCaps& caps, GraphicsCapsGLES& gles, int& level)
{
    // ES 2.0 has no integer query for its version, so the numbers are fixed here.
    if (level == kGLContextLevelES20)
    {
        gles.majorVersion = 2;
        gles.minorVersion = 0;
    }
    else
    {
        // Where the major comes back as 0, the leading numbers of the version string are used
        // instead: "2.1 Mesa" gives 2 and 1, and a string that does not start with two numbers
        // gives 0 and 0.
        gles.majorVersion = api.GetInteger(GL_MAJOR_VERSION);
        gles.minorVersion = api.GetInteger(GL_MINOR_VERSION);
        // A context below GL 3.0 has no version query: its version string ("2.1 Mesa ...") says it.
        if (gles.majorVersion == 0 && std::sscanf(api.GetString(2), "%d.%d", &gles.majorVersion, &gles.minorVersion) != 2)
            gles.majorVersion = gles.minorVersion = 0;
    }
    // Done before any feature rule, since those test the level and would otherwise judge a 4.1
    // driver by a requested 4.5.
    level = GetEffectiveGLContextLevel(level, gles.majorVersion, gles.minorVersion);
    gles.level = level;

    caps.shaderCaps = GetShaderCapsForGLContextLevel(level);
    caps.vendorID = 0;
    caps.rendererID = 0;
    caps.vendorString = api.GetString(0);
    caps.rendererString = api.GetString(1);
    caps.driverVersionString = api.GetString(2);
    gles.forceClamped = HasARGV("force-clamped");
    ParseGLVersionString(caps.driverVersionString.c_str(), caps, gles);
    DetectGLVendor(caps, gles);

    GLCapsLevel l;
    l.level = level;
    l.core = IsGLCoreLevel(level, kGLContextLevelCore32);
    l.es = IsGfxLevelES(level, kGLContextLevelES20);
    l.es3 = IsGfxLevelES(level, 2);
    l.clamped = gles.forceClamped;

    gles.isGLES = l.es;
    gles.isGLES2 = level == kGLContextLevelES20;
    gles.isCoreContext = l.core;
    // A fixed figure; the driver is not asked.
    caps.videoMemoryMB = 1024.0f;

    gles.hasDebugKHR = HasGLDebugKHR(api);
    gles.hasDebugOutput = false;
    gles.hasDebugMarker = gles.hasDebugKHR || api.QueryExtension("GL_EXT_debug_marker");
    gles.hasDebugLabel = gles.hasDebugKHR || api.QueryExtension("GL_EXT_debug_label");
    // Core 4.3 and ES 3.1 include compute. Below them three extensions are needed together, as
    // shaders also depend on image access and storage buffers.
    gles.hasComputeShader = l.In(11, 13) || l.In(3, 4)
        || (!l.clamped && api.QueryExtension("GL_ARB_compute_shader") && api.QueryExtension("GL_ARB_shader_image_load_store")
            && api.QueryExtension("GL_ARB_shader_storage_buffer_object"));
    caps.hasComputeShaders = gles.hasComputeShader;
    // These limits are queried only with compute present, because a context that does not know the
    // enum raises a GL error. Without compute both fields keep their earlier values.
    if (gles.hasComputeShader)
    {
        gles.maxShaderStorageBufferBindings = std::min(api.GetInteger(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS), 24);
        gles.maxAtomicCounterBufferBindings = std::min(api.GetInteger(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS), 8);
    }
    gles.hasIndirectDraw = l.In(8, 13) || l.In(3, 4) || HasUnclampedGLExtension(api, l, { "GL_ARB_draw_indirect" });
    // No ES level grants this by itself; ES 3.x contexts need one of the extensions too.
    gles.hasDrawBaseVertex = l.core
        || HasUnclampedGLExtension(api, l, { "GL_EXT_draw_elements_base_vertex", "GL_OES_draw_elements_base_vertex", "GL_ARB_draw_elements_base_vertex" });
    gles.hasInstancing = l.core || l.es3
        || HasUnclampedGLExtension(api, l, { "GL_NV_draw_instanced", "GL_EXT_draw_instanced", "GL_ARB_draw_instanced" });

    PrintGLDriverLines(api, caps, gles);

    gles.hasDirectStateAccess = level == kGLContextLevelCore45 || HasUnclampedGLExtension(api, l, { "GL_ARB_direct_state_access" });
    // Uses the driver's version, not the level, so an AMD 4.5 driver sets this even when a lower
    // core level was requested.
    gles.avoidDirectStateAccessBlit = gles.isAMD && gles.majorVersion * 10 + gles.minorVersion >= 45;
    gles.hasCopyBuffer = l.core || l.es3 || HasUnclampedGLExtension(api, l, { "GL_ARB_copy_buffer" });
    // Without copy buffers there is no separate copy target to bind, so the array target is named
    // instead.
    gles.copyBufferMode = gles.hasCopyBuffer ? kGLBufferCopyWrite : kGLBufferArray;
    gles.hasMultiSampleAutoResolve = HasUnclampedGLExtension(api, l, { "GL_EXT_multisampled_render_to_texture", "GL_IMG_multisampled_render_to_texture" });
    caps.hasMultiSample = HasGLMultiSample(api, l, gles);
    // With neither form of multisampling the count is 1 and no query is made. Otherwise the enum
    // depends on whether GL_IMG_multisampled_render_to_texture is listed and the run is not
    // clamped.
    if (!caps.hasMultiSample && !gles.hasMultiSampleAutoResolve)
        gles.maxAASamples = 1;
    else
        gles.maxAASamples = api.GetInteger(!l.clamped && api.QueryExtension("GL_IMG_multisampled_render_to_texture") ? 0x9135 : GL_MAX_SAMPLES);

    gles.hasSRGBTextures = l.core || l.es3 || HasUnclampedGLExtension(api, l, { "GL_EXT_sRGB", "GL_EXT_texture_sRGB" });
    gles.hasSRGBDXT = (l.core && HasUnclampedGLExtension(api, l, { "GL_EXT_texture_compression_s3tc", "WEBGL_compressed_texture_s3tc", "WEBKIT_WEBGL_compressed_texture_s3tc" }))
        || api.QueryExtension("GL_NV_sRGB_formats");
    gles.hasSRGBPVRTC = l.es && api.QueryExtension("GL_EXT_pvrtc_sRGB");
    // Sampling sRGB is not enough; the framebuffer must convert as well. ES 2.0 with
    // GL_EXT_texture_sRGB alone gets hasSRGBTextures but not this.
    caps.hasSRGBReadWrite = gles.hasSRGBTextures && (l.core || l.es3 || HasUnclampedGLExtension(api, l, { "GL_EXT_sRGB", "GL_ARB_framebuffer_sRGB" }));
    caps.npot = l.core || l.es3 || HasUnclampedGLExtension(api, l, { "GL_OES_texture_npot", "GL_ARB_texture_non_power_of_two" }) ? 2 : 1;
    caps.npotRT = caps.npot;
    // Computed ahead of the storage rule, which needs it to judge GL_EXT_texture_storage on ES.
    const bool hasMipMaxLevel = level != kGLContextLevelES20 || api.QueryExtension("GL_APPLE_texture_max_level");
    gles.hasTextureStorage = HasGLTextureStorage(api, l, gles, hasMipMaxLevel);
    gles.hasMipMaxLevel = hasMipMaxLevel;
    gles.hasTextureBaseLevel = level != kGLContextLevelES20;
    gles.hasSRGBDecode = HasUnclampedGLExtension(api, l, { "GL_EXT_texture_sRGB_decode" });
    // Has to be stored before SetGLTextureFormatSupport runs, as formats 9 and 14 depend on it.
    gles.textureSwizzleMode = GetGLTextureSwizzleMode(api, l);
    caps.has3DTexture = level != kGLContextLevelES20 || api.QueryExtension("GL_OES_texture_3D");
    gles.isDesktopContext = l.core || HasARGV("force-desktop-glcontext");
    gles.hasSamplerObjects = l.In(7, 13) || l.es3 || HasUnclampedGLExtension(api, l, { "GL_ARB_sampler_objects" });

    // One combined limit serves three fields and is capped at 32, so a driver reporting 48 gives
    // 32.
    caps.maxTexUnits = caps.maxTexImageUnits = caps.maxTexCoords = std::min(api.GetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 32);
    caps.maxTextureSize = api.GetInteger(GL_MAX_TEXTURE_SIZE);
    caps.maxCubeMapSize = api.GetInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    caps.maxRenderTextureSize = api.GetInteger(GL_MAX_RENDERBUFFER_SIZE);
    // The limit's enum belongs to the extension, so it is queried only where that is listed; the
    // fallback of 1 leaves hasAnisoFilter false.
    caps.maxAnisoLevel = HasUnclampedGLExtension(api, l, { "GL_EXT_texture_filter_anisotropic", "WEBKIT_EXT_texture_filter_anisotropic" })
        ? api.GetInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT) : 1;
    caps.hasAnisoFilter = caps.maxAnisoLevel > 1;

    caps.hasNativeDepthTexture = level != kGLContextLevelES20
        || HasAnyGLExtension(api, { "GL_OES_depth_texture", "GL_GOOGLE_depth_texture", "WEBGL_depth_texture", "GL_WEBGL_depth_texture", "GL_ARB_depth_texture" });
    caps.hasShadowSamplers = level != kGLContextLevelES20 || api.QueryExtension("GL_EXT_shadow_samplers");
    // On ES 2.0 an Adreno also has to list GL_OES_depth_texture_cube_map; other ES 2.0 renderers
    // pass without a query.
    caps.hasStencilInDepthTexture = l.core || l.es3
        || (level == kGLContextLevelES20 && (!gles.isAdreno || api.QueryExtension("GL_OES_depth_texture_cube_map")));
    gles.hasPackedDepthStencil = l.core || l.es3
        || (level == kGLContextLevelES20 && HasAnyGLExtension(api, { "GL_OES_packed_depth_stencil", "GL_EXT_packed_depth_stencil" }));
    caps.hasDepthStencilTexture = caps.hasNativeDepthTexture && caps.hasStencilInDepthTexture && gles.hasPackedDepthStencil;
    gles.hasDepth24 = level != kGLContextLevelES20 || api.QueryExtension("GL_OES_depth24");
    gles.hasNVDepthNonlinear = HasUnclampedGLExtension(api, l, { "GL_NV_depth_nonlinear" });

    gles.hasInvalidateFramebuffer = l.In(11, 13) || l.es3 || HasUnclampedGLExtension(api, l, { "GL_ARB_invalidate_subdata", "GL_EXT_discard_framebuffer" });
    // Both flags follow the vendor alone, not an extension: Adreno invalidates, PowerVR and Mali
    // clear, and Vivante, though counted as tiled, does neither.
    gles.invalidateFramebufferOnBind = gles.isAdreno;
    gles.clearFramebufferOnBind = gles.isPowerVR || gles.isMali;
    gles.hasFramebufferBlit = l.core || l.es3
        || (!l.clamped && ((api.QueryExtension("GL_NV_framebuffer_blit") && api.QueryExtension("GL_NV_read_buffer")) || api.QueryExtension("GL_ARB_framebuffer_blit")));
    gles.hasFramebufferBlitMultisample = gles.hasFramebufferBlit || api.QueryExtension("GL_APPLE_framebuffer_multisample");
    gles.hasFramebufferMultisampleBlitScaled = HasUnclampedGLExtension(api, l, { "GL_EXT_framebuffer_multisample_blit_scaled" });
    gles.hasNVCoverageSample = HasUnclampedGLExtension(api, l, { "GL_NV_coverage_sample" });
    gles.hasStencil = true;
    gles.hasDrawBuffers = l.es3 || l.core
        || (level == kGLContextLevelES20 && (api.QueryExtension("WEBGL_draw_buffers")
            || (api.QueryExtension("GL_NV_draw_buffers") && api.QueryExtension("GL_NV_fbo_color_attachments"))));
    // Limited to the range 1 to 8, so a driver that answers 0 still has one target.
    caps.maxMRTs = gles.hasDrawBuffers ? std::max(1, std::min(api.GetInteger(GL_MAX_COLOR_ATTACHMENTS), 8)) : 1;
    gles.hasFramebufferSRGBEnable = gles.isIntel || l.core || HasUnclampedGLExtension(api, l, { "GL_EXT_sRGB_write_control", "GL_ARB_framebuffer_sRGB" });

    gles.maxVertexAttribs = std::min(api.GetInteger(GL_MAX_VERTEX_ATTRIBS), 11);
    gles.hasUniformBuffer = l.core || l.es3 || HasUnclampedGLExtension(api, l, { "GL_ARB_uniform_buffer_object" });
    if (gles.hasUniformBuffer)
        gles.maxUniformBufferBindings = std::min(api.GetInteger(GL_MAX_UNIFORM_BUFFER_BINDINGS), 64);
    // Adreno reports uniform buffers and their limits, yet constants are kept out of them there.
    gles.useUniformBufferForConstants = gles.hasUniformBuffer && !gles.isAdreno;
    gles.maxTransformFeedbackBuffers = GetGLMaxTransformFeedbackBuffers(api, l);
    gles.hasGPUSkinning = gles.maxTransformFeedbackBuffers > 0;
    caps.hasGPUSkinning = gles.hasGPUSkinning;
    gles.maxVertexUniforms = api.GetInteger(GL_MAX_VERTEX_UNIFORM_COMPONENTS);
    gles.maxUniformBlockSize = gles.hasUniformBuffer ? api.GetInteger(GL_MAX_UNIFORM_BLOCK_SIZE) : 0;
    gles.hasMapBufferRange = l.core || l.es3 || HasUnclampedGLExtension(api, l, { "GL_EXT_map_buffer_range", "GL_ARB_map_buffer_range" });
    gles.hasMapBufferRangeForStreaming = gles.hasMapBufferRange;
    gles.hasBufferStorage = l.In(12, 13) || HasUnclampedGLExtension(api, l, { "GL_ARB_buffer_storage", "GL_EXT_buffer_storage" });
    gles.hasClearBufferData = l.In(12, 13) || HasUnclampedGLExtension(api, l, { "GL_ARB_clear_buffer_object" });
    gles.hasQueryBufferObject = l.In(12, 13) || HasUnclampedGLExtension(api, l, { "GL_ARB_query_buffer_object", "GL_AMD_query_buffer_object" });
    gles.hasIndirectParameters = HasUnclampedGLExtension(api, l, { "GL_ARB_indirect_parameters" });
    // Level 2 is not in the range, so ES 3.0 gets this only through an extension, which is looked
    // for even when clamped.
    gles.hasVertexArrayObject = l.core || l.In(3, 4) || HasAnyGLExtension(api, { "GL_ARB_vertex_array_object", "GL_OES_vertex_array_object" });
    gles.useOwnTargetForBufferUpdates = gles.isMali;
    gles.hasAntiAliasedLines = l.core;
    gles.hasBlendMinMax = level != kGLContextLevelES20 || api.QueryExtension("GL_EXT_blend_minmax");
    gles.hasBlendAdvanced = (!l.clamped || level == kGLContextLevelES31AEP)
        && HasAnyGLExtension(api, { "GL_KHR_blend_equation_advanced", "GL_NV_blend_equation_advanced" });
    gles.hasBlendAdvancedCoherent = HasUnclampedGLExtension(api, l, { "GL_KHR_blend_equation_advanced_coherent", "GL_NV_blend_equation_advanced_coherent" });
    gles.hasES2Compatibility = l.In(9, 13) || l.es || HasUnclampedGLExtension(api, l, { "GL_ARB_ES2_compatibility" });
    // Unlike ES 2.0 compatibility, this is not implied by a level: a core 4.5 driver with an empty
    // extension list gets false, and runsES30Programs with it.
    gles.hasES3Compatibility = l.core && HasUnclampedGLExtension(api, l, { "GL_ARB_ES3_compatibility" });
    gles.hasES31Compatibility = l.core && HasUnclampedGLExtension(api, l, { "GL_ARB_ES3_1_compatibility" });
    gles.hasES32Compatibility = false;
    // The program factory creates the ES programs a desktop context runs.
    caps.runsES20Programs = gles.hasES2Compatibility;
    caps.runsES30Programs = gles.hasES3Compatibility;
    caps.runsES31Programs = gles.hasES31Compatibility;
    caps.runsES31AEPPrograms = gles.hasES32Compatibility;
    // Core 4.0 has tessellation. Under clamping the extensions still count at level ES31AEP, as
    // they do for geometry shaders and advanced blending.
    gles.hasTessellationShader = l.In(8, 13)
        || ((!l.clamped || level == kGLContextLevelES31AEP)
            && HasAnyGLExtension(api, { "GL_ARB_tessellation_shader", "GL_OES_tessellation_shader", "GL_EXT_tessellation_shader" }));
    gles.hasGeometryShader = l.core
        || ((!l.clamped || level == kGLContextLevelES31AEP)
            && HasAnyGLExtension(api, { "GL_ARB_geometry_shader4", "GL_OES_geometry_shader", "GL_EXT_geometry_shader" }));
    gles.hasHalfVertexFormat = l.core || l.es3 || HasUnclampedGLExtension(api, l, { "GL_OES_vertex_half_float" });
    caps.sparseTextures = HasUnclampedGLExtension(api, l, { "GL_ARB_sparse_texture", "GL_EXT_sparse_texture" }) ? 1 : 0;
    gles.shaderPlatformTag = l.core ? "glcore " : level == kGLContextLevelES20 ? "gles " : l.es3 ? "gles3 " : "";
    // The renderer exclusions come first and override both level and extension, so a Vivante that
    // lists GL_OES_get_program_binary still gets false.
    gles.hasProgramBinary = !gles.isVivante && caps.rendererString.find("Immersion") == TolvaStr::npos
        && (l.In(9, 13) || l.es3 || HasUnclampedGLExtension(api, l, { "GL_OES_get_program_binary", "GL_ARB_get_program_binary" }));
    gles.hasProgramBinaryRetrievable = gles.hasProgramBinary && (l.In(9, 13) || l.es3 || api.QueryExtension("GL_ARB_get_program_binary"));

    caps.hasBlendSquare = caps.hasSeparateAlphaBlend = true;
    caps.hasAutoMipMapGeneration = true;
    caps.hasRenderToTexture = caps.hasRenderToCubemap = true;
    caps.hasTwoSidedStencil = true;
    caps.hasStencil = true;
    // Clears are limited by the scissor rectangle, which the cameras set to their viewports.
    caps.deviceClearAnyViewport = true;
    // A tiled GPU loads a target's old colour back into its tiles unless the colour is cleared.
    caps.requiresFullClears = gles.hasTiledGPU;
    // Stricter than gles.hasInstancing, which also accepts extensions: ES 2.0 with
    // GL_EXT_draw_instanced sets that flag but not this one.
    caps.hasInstancing = l.core || l.es3;
    caps.hasMipLevelBias = l.core;
    caps.hasS3TCCompression = HasUnclampedGLExtension(api, l, { "GL_EXT_texture_compression_s3tc", "WEBGL_compressed_texture_s3tc", "WEBKIT_WEBGL_compressed_texture_s3tc" });
    // Both entry points must be resolved too, because the level or the extension string alone does
    // not make them callable.
    caps.hasTimerQuery = (l.In(7, 13) || HasUnclampedGLExtension(api, l, { "GL_ARB_timer_query", "GL_NV_timer_query", "GL_EXT_disjoint_timer_query", "GL_INTEL_timer_query" }))
        && api.gl.glQueryCounter != nullptr && api.gl.glGetQueryObjectui64v != nullptr;
    // Withdraws the result on an Adreno that lists the disjoint extension, so this must follow the
    // assignment above.
    if (caps.hasTimerQuery && gles.isAdreno && HasUnclampedGLExtension(api, l, { "GL_EXT_disjoint_timer_query" }))
        caps.hasTimerQuery = false;
    // Runs last because it reads the vendor flags and the swizzle mode stored above.
    SetGLTextureFormatSupport(api, l, gles, caps);
}

bool CanRenderToFormat(ApiGLES& api, int renderTextureFormat)
{
    // Row 0 and negative rows mean there is nothing to probe, so the function leaves before
    // creating GL objects.
    const int row = api.formats.GetRenderTextureFormatRow(renderTextureFormat, false);
    if (row <= 0)
        return false;
    const GLFormatRow& format = api.formats.GetRow(row);
    const GLEntryTable& gl = api.gl;
    const int kProbeSize = 16;
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    api.BindTexture(texture, GL_TEXTURE_2D);
    // The texture is allocated the way its row demands, since completeness can depend on the kind
    // of storage.
    if ((format.flags & kGLFormatImmutable) != 0)
    {
        gl.glTexStorage2D(GL_TEXTURE_2D, 1, format.internalFormat, kProbeSize, kProbeSize);
    }
    else
    {
        // ES 2.0 requires the internal format of glTexImage2D to equal the external one. The level
        // comes from the shared record, so InitCapsGLES must have filled it.
        const GLenum internalFormat = GetGraphicsCapsGLES().level == kGLContextLevelES20 ? format.externalFormat : format.internalFormat;
        gl.glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), kProbeSize, kProbeSize, 0, format.externalFormat,
                        format.type, nullptr);
    }
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    api.BindFramebuffer(kGLFramebufferDraw, framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // The answer is taken while the texture is still attached; the steps after it unbind the
    // framebuffer and release both probe objects whatever the result.
    const bool complete = api.CheckFramebufferStatus(framebuffer, false);
    api.BindFramebuffer(kGLFramebufferDraw, 0);
    api.DeleteTexture(texture);
    api.DeleteFramebuffer(framebuffer, 0);
    return complete;
}

void InitRenderTextureFormatCaps(ApiGLES& api, GraphicsCaps& caps, const GraphicsCapsGLES& gles)
{
    // Rebuilt from the stored level and clamp flag, so InitCapsGLES must have run on this same
    // record; the depth and shadow results read from caps below come from there too.
    GLCapsLevel l;
    l.level = gles.level;
    l.core = IsGLCoreLevel(gles.level, kGLContextLevelCore32);
    l.es = IsGfxLevelES(gles.level, kGLContextLevelES20);
    l.es3 = IsGfxLevelES(gles.level, 2);
    l.clamped = gles.forceClamped;
    const bool rg = l.core || l.es3 || HasUnclampedGLExtension(api, l, { "GL_EXT_texture_rg", "GL_ARB_texture_rg" });
    const bool colorFloat = l.core || l.es3
        || HasUnclampedGLExtension(api, l, { "GL_EXT_color_buffer_float", "GL_ARB_texture_float", "WEBGL_color_buffer_float" });
    const bool half = l.core || l.es3 || HasUnclampedGLExtension(api, l, { "GL_EXT_color_buffer_half_float", "GL_ARB_texture_float" });
    const bool packed1010102 = gles.level != kGLContextLevelES20 || api.QueryExtension("GL_EXT_texture_type_2_10_10_10_REV");
    bool* supported = caps.supportsRenderTextureFormat;
    auto probe = [&](int format) { return CanRenderToFormat(api, format); };
    // Formats 0, 1, 3 and 16 are decided without a probe. Numbers 7 and 9 are not written and keep
    // their earlier value.
    supported[0] = true;
    supported[1] = caps.hasNativeDepthTexture;
    // The capability stands left of &&, so no texture or framebuffer is created for a format
    // already ruled out. The rules below keep that order.
    supported[2] = half && probe(2);
    supported[3] = caps.hasShadowSamplers;
    for (int format : { 4, 5, 6 })
        supported[format] = probe(format);
    supported[8] = packed1010102 && probe(8);
    supported[10] = false;
    supported[11] = colorFloat && probe(11);
    for (int format : { 12, 14 })
        supported[format] = rg && colorFloat && probe(format);
    for (int format : { 13, 15 })
        supported[format] = rg && half && probe(format);
    supported[16] = rg;
    for (int format : { 17, 18, 19 })
        supported[format] = gles.level != kGLContextLevelES20 && probe(format);
}
