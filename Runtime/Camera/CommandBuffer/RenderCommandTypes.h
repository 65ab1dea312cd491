#pragma once

// The record format of rendering command buffers: the contract between the recording operations
// and the executor that replays them. Every record is the 32-bit command number at a multiple of
// 4, its parameter block directly behind it, and for the draws 1 to 3 with a property byte count
// p above 0 the p bytes of a flat shader property sheet, padded to a multiple of 4 with bytes
// that are not written. The stream lives in memory only, in the machine's byte order.

#include "Runtime/Math/Color.h"

#include <cstdint>

enum RenderCommandType : uint32_t
{
    kRenderCommandDrawRenderer = 0,
    kRenderCommandDrawMesh = 1,
    kRenderCommandDrawProcedural = 2,
    kRenderCommandDrawProceduralIndirect = 3,
    kRenderCommandSetRenderTarget = 4,
    kRenderCommandSetRenderTargetMulti = 5,
    kRenderCommandBlit = 6,
    kRenderCommandClearRenderTarget = 7,
    kRenderCommandGetTemporaryRT = 8,
    kRenderCommandReleaseTemporaryRT = 9,
    kRenderCommandSetGlobalFloat = 10,
    kRenderCommandSetGlobalVector = 11,
    kRenderCommandSetGlobalMatrix = 12,
    kRenderCommandSetGlobalTexture = 13,
    kRenderCommandSetShadowSamplingMode = 14,
    kRenderCommandIssuePluginEvent = 15,
    kRenderCommandCount = 16,   // any other number ends the replay as unrecognised
};

const int kMaxColorRenderTargets = 8;

// How callers name a render target: built-in types 1 to 14 are the camera's targets; otherwise
// the temporary texture of nameID or, when that is -1, the texture object instanceID.
struct RenderTargetRef
{
    int32_t builtinType;
    int32_t nameID;
    int32_t instanceID;
};

// A target as the blocks store it: instance ID, built-in type, name identifier.
struct RenderTargetRecord
{
    int32_t instanceID;
    int32_t builtinType;
    int32_t nameID;
};

// The stored order of a caller's target.
inline RenderTargetRecord MakeRenderTargetRecord(const RenderTargetRef& target)
{
    return {target.instanceID, target.builtinType, target.nameID};
}

// Sub-mesh index in the low and shader pass in the high 16 bits; both read back signed.
inline uint32_t PackSubMeshAndPass(int subMesh, int pass)
{
    return (static_cast<uint32_t>(subMesh) & 0xFFFFu) | (static_cast<uint32_t>(pass) << 16);
}
inline int UnpackSubMesh(uint32_t packed) { return static_cast<int16_t>(packed & 0xFFFFu); }
inline int UnpackPass(uint32_t packed)    { return static_cast<int16_t>(packed >> 16); }

// Parameter blocks, field by field; every field is 32 bits unless said otherwise.
struct RenderCommandDrawRenderer
{
    int32_t rendererInstanceID;
    int32_t materialInstanceID;
    uint32_t subMeshAndPass;
};

struct RenderCommandDrawMesh
{
    float matrix[16];
    int32_t meshInstanceID;
    int32_t materialInstanceID;
    uint32_t subMeshAndPass;
    uint32_t propertyBytes;
};

struct RenderCommandDrawProcedural
{
    float matrix[16];
    int32_t materialInstanceID;
    int32_t shaderPass;
    int32_t topology;           // GfxPrimitiveType
    int32_t vertexCount;
    int32_t instanceCount;
    uint32_t propertyBytes;
};

struct RenderCommandDrawProceduralIndirect
{
    float matrix[16];
    int32_t materialInstanceID;
    int32_t shaderPass;
    int32_t topology;           // GfxPrimitiveType
    uint32_t argumentBuffer;    // ComputeBufferID
    uint32_t argumentOffset;
    uint32_t propertyBytes;
};

struct RenderCommandSetRenderTarget
{
    RenderTargetRecord target;
    int32_t mipLevel;
    int32_t cubeFace;           // CubemapFace
};

struct RenderCommandSetRenderTargetMulti
{
    int32_t colorCount;
    int32_t colorInstanceIDs[kMaxColorRenderTargets];
    int32_t colorBuiltinTypes[kMaxColorRenderTargets];  // slots from colorCount on are not written
    int32_t colorNameIDs[kMaxColorRenderTargets];
    RenderTargetRecord depth;
    int32_t mipLevel;
    int32_t cubeFace;
};

struct RenderCommandBlit
{
    RenderTargetRecord source;
    RenderTargetRecord destination;
    int32_t materialInstanceID; // 0: a plain copy
    int16_t shaderPass;         // the other 16 bits of the word are not written
    int16_t unused;
};

struct RenderCommandClearRenderTarget
{
    ColorRGBAf color;
    uint32_t clearFlags;        // 1 colour, 2 depth, 4 stencil
    float depth;
    uint32_t stencil;
};

struct RenderCommandGetTemporaryRT
{
    int32_t nameID;
    int32_t width;
    int32_t height;
    int32_t colorFormat;        // RenderTextureFormat
    int32_t depthFormat;        // 0 none, 1 and 2 the two depth-buffer sizes
    int32_t filterMode;
    int32_t readWrite;
    int32_t antiAliasing;
};

struct RenderCommandReleaseTemporaryRT
{
    int32_t nameID;
};

struct RenderCommandSetGlobalFloat
{
    int32_t nameID;
    float value;
};

struct RenderCommandSetGlobalVector
{
    int32_t nameID;
    float value[4];
};

struct RenderCommandSetGlobalMatrix
{
    int32_t nameID;
    float matrix[16];
};

struct RenderCommandSetGlobalTexture
{
    int32_t nameID;
    RenderTargetRecord target;
};

struct RenderCommandSetShadowSamplingMode
{
    RenderTargetRecord target;
    int32_t mode;               // ShadowSamplingMode
};

typedef void (*RenderPluginEventCallback)(int eventID);

// The callback is one machine pointer, so this block is 12 bytes here; the stream keeps every
// item 4-aligned and never leaves memory, so nothing depends on the pointer's width.
#pragma pack(push, 4)
struct RenderCommandIssuePluginEvent
{
    RenderPluginEventCallback callback;
    int32_t eventID;
};
#pragma pack(pop)

static_assert(sizeof(RenderCommandDrawRenderer) == 12, "draw renderer block");
static_assert(sizeof(RenderCommandDrawMesh) == 80, "draw mesh block");
static_assert(sizeof(RenderCommandDrawProcedural) == 88, "draw procedural block");
static_assert(sizeof(RenderCommandDrawProceduralIndirect) == 88, "draw procedural indirect block");
static_assert(sizeof(RenderCommandSetRenderTarget) == 20, "set render target block");
static_assert(sizeof(RenderCommandSetRenderTargetMulti) == 120, "set render targets block");
static_assert(sizeof(RenderCommandBlit) == 32, "blit block");
static_assert(sizeof(RenderCommandClearRenderTarget) == 28, "clear block");
static_assert(sizeof(RenderCommandGetTemporaryRT) == 32, "temporary render texture block");
static_assert(sizeof(RenderCommandReleaseTemporaryRT) == 4, "release block");
static_assert(sizeof(RenderCommandSetGlobalFloat) == 8, "global float block");
static_assert(sizeof(RenderCommandSetGlobalVector) == 20, "global vector block");
static_assert(sizeof(RenderCommandSetGlobalMatrix) == 68, "global matrix block");
static_assert(sizeof(RenderCommandSetGlobalTexture) == 16, "global texture block");
static_assert(sizeof(RenderCommandSetShadowSamplingMode) == 16, "shadow sampling block");
static_assert(sizeof(RenderCommandIssuePluginEvent) == sizeof(void*) + 4, "plug-in event block");
