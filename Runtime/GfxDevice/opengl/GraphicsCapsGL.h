#pragma once

// What the legacy desktop GL device learned of its driver: the legacy section of the capability
// record, and the capability pass that fills it with the shared record once, on the master
// context, before the device exists. The pass reads a driver profile (the GL strings and limits,
// the primary adapter's identifiers, the display driver and the video memory); the player reads
// the profile off the current context and the platform, tests hand in invented ones.

#include <map>
#include <string>
#include <vector>

struct GraphicsCaps;

struct GraphicsCapsGL
{
    int  glVersion = 0;                         // major * 10 + minor after the version fix-up
    bool isATI = false, isNVIDIA = false, isIntel = false;
    int  maxVertexAttribs = 0;                  // at most 16
    int  maxAASamples = 1;
    bool hasMapBufferRange = false, hasInvalidateSubdata = false;
    bool hasFramebufferBlit = false, hasSeamlessCubeMap = false;
    bool disableUniformCache = true;            // the per-program uniform cache is used on ATI/AMD only
    bool needsColorBufferForDepthOnlyFBO = false;
    bool force24BitDepth = false, avoidPackedDepthStencil = false;   // never set on this device
    // Fields the shared record has no place for.
    unsigned vertexChannelMask = 0;
    bool usesOpenGLTextureCoords = false, canClearPartialViewport = true, supportsHDR = false;
    bool hasShadows = false, disableGPUProfiling = false, hasStereoscopic3D = false;
};

// The process-wide legacy section (empty until the legacy device starts).
GraphicsCapsGL& GetGraphicsCapsGL();

// Everything the pass reads of the driver and the machine.
struct GLDriverProfile
{
    std::string version, renderer, vendor, extensions;
    std::map<unsigned, int> integers;           // glGetIntegerv answers by GL name; absent: not reported
    std::vector<int> compressedFormats;         // GL_COMPRESSED_TEXTURE_FORMATS
    bool stereo = false;                        // GL_STEREO
    std::string primaryDeviceID;                // the primary display device's identifier text, "" for none
    bool hasDriver = false;                     // the display-driver query succeeded
    std::string driverLibrary;
    unsigned driverVersion[2] = { 0, 0 };       // the file version's high and low 32 bits
    float videoMemoryMB = 0.0f;
    std::string videoMemorySource;
};

// The profile of the current legacy context and of this machine.
GLDriverProfile ReadGLDriverProfile();

// The whole capability pass over a profile.
void InitGLCaps(GraphicsCaps& caps, GraphicsCapsGL& gl, const GLDriverProfile& profile);
// The pass over the current context (device creation).
void InitGLCaps(GraphicsCaps& caps);

// Whether the name occurs anywhere in the extension text (a plain substring search).
bool QueryGLExtension(const char* extensions, const char* name);
// The version text's major * 10 + minor (one minor digit counts).
int  ParseGLVersion(const char* version);
// Whether the environment switches the driver workarounds off ("yes", any case).
bool GLDriverWorkaroundsDisabled();
