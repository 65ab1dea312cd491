#pragma once

// Shader tags: the names and values written in a shader's tag blocks (Queue = Transparent,
// LightMode = ForwardBase) as small integers shared by names and values, compared without
// regard to ASCII case. The twelve tags the engine looks for are registered first, so their ids
// are the same in every run. The table is shared by the loading threads and takes a lock.
// Also: the light-mode names of passes and the render-queue names.

enum BuiltinShaderTagID
{
    kShaderTagLightMode = 0,            // "LIGHTMODE"
    kShaderTagShadowCaster = 1,         // "SHADOWCASTER"
    kShaderTagShadowCollector = 2,      // "SHADOWCOLLECTOR"
    kShaderTagVertex = 3,               // "Vertex"
    kShaderTagVertexLM = 4,             // "VertexLM"
    kShaderTagVertexLMRGBM = 5,         // "VertexLMRGBM"
    kShaderTagTrue = 6,                 // "true"
    kShaderTagQueue = 7,                // "QUEUE"
    kShaderTagRequireOptions = 8,       // "REQUIREOPTIONS"
    kShaderTagForceNoShadowCasting = 9, // "FORCENOSHADOWCASTING"
    kShaderTagIgnoreProjector = 10,     // "IGNOREPROJECTOR"
    kShaderTagShadowSupport = 11,       // "SHADOWSUPPORT"
    kBuiltinShaderTagCount = 12,
};

// The light mode of a pass: its position in the light-mode name table.
enum ShaderLightMode
{
    kLightModeAlways = 0,
    kLightModeVertex,
    kLightModeVertexLM,
    kLightModeVertexLMRGBM,
    kLightModeForwardBase,
    kLightModeForwardAdd,
    kLightModePrePassBase,
    kLightModePrePassFinal,
    kLightModeShadowCaster,
    kLightModeShadowCollector,
    kLightModeDeferred,
    kLightModeMeta,
    kLightModeCount,
};

enum ShaderRenderPath
{
    kRenderPathVertex = 0,
    kRenderPathVertexLightmaps = 1,
    kRenderPathForward = 2,
    kRenderPathPrePass = 3,
    kRenderPathDeferred = 4,
    kRenderPathNone = 5,
};

enum ShaderPassOptions
{
    kPassOptionSoftVegetation = 1,
};

// The queue of a shader whose sub-shader names none.
const int kGeometryRenderQueue = 2000;

// The id of text, registered when new (the new id is the number of texts before it).
int         GetShaderTagID(const char* text);
// The text an id was first registered with, or "<unknown tag>".
const char* GetShaderTagName(int id);
// Registers the built-in tags (once); the table also makes itself on first use.
void        InitializeShaderTags();
// Frees the table; the next use registers the built-ins again.
void        CleanupShaderTags();

// The light mode named by text (any ASCII case), or -1.
int         FindShaderLightMode(const char* text);
const char* GetShaderLightModeName(int lightMode);
ShaderRenderPath GetShaderLightModeRenderPath(int lightMode);
// The pass options a REQUIREOPTIONS value asks for.
int         ParseShaderRequireOptions(const char* text);
// Whether text names a render queue ("Geometry", "Transparent-10", "Overlay 5"); writes the
// queue number when it does and leaves queue alone otherwise.
bool        ParseRenderQueue(const char* text, int& queue);
