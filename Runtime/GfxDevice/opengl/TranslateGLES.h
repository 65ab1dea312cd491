#pragma once

// Engine enumerations to GL values for the unified GL device. 0xBEEFBEEF marks a value without a
// GL equivalent on this path; callers never ask for it.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengl/GLHeaders.h"

enum { kGLNoEquivalent = 0xBEEFBEEF };

// Switches of glEnable / glDisable, in the order of their bits in the state cache's mask.
enum GLCapability
{
    kGLBlend, kGLColorLogicOp, kGLCullFace, kGLDebugOutput, kGLDebugOutputSynchronous, kGLDepthClamp,
    kGLDepthTest, kGLDither, kGLFramebufferSRGB, kGLLineSmooth, kGLMultisample, kGLPolygonOffsetFill,
    kGLPolygonOffsetLine, kGLPolygonOffsetPoint, kGLPolygonSmooth, kGLPrimitiveRestart,
    kGLPrimitiveRestartFixedIndex, kGLRasterizerDiscard, kGLSampleAlphaToCoverage, kGLSampleAlphaToOne,
    kGLSampleCoverage, kGLSampleShading, kGLSampleMask, kGLScissorTest, kGLStencilTest,
    kGLTextureCubeMapSeamless, kGLProgramPointSize,
    kGLCapabilityCount
};

// Binding points of plain buffers (0 to 9) and of indexed ones (10 to 13).
enum GLBufferTarget
{
    kGLBufferElementArray, kGLBufferArray, kGLBufferCopyWrite, kGLBufferCopyRead, kGLBufferPixelPack,
    kGLBufferPixelUnpack, kGLBufferDispatchIndirect, kGLBufferDrawIndirect, kGLBufferParameter,
    kGLBufferQuery, kGLBufferUniform, kGLBufferTransformFeedback, kGLBufferShaderStorage,
    kGLBufferAtomicCounter,
    kGLPlainBufferTargetCount = kGLBufferUniform,
    kGLBufferTargetCount = kGLBufferAtomicCounter + 1
};

// Shader stages of the device, in this order.
enum GLShaderStage { kGLStageVertex, kGLStageHull, kGLStageDomain, kGLStageGeometry, kGLStageFragment, kGLStageCompute, kGLStageCount };

// Indices of the target table: the two framebuffer targets, then the texture targets.
enum GLTargetIndex { kGLTargetDrawFramebuffer, kGLTargetReadFramebuffer, kGLTarget2D, kGLTarget3D, kGLTargetCube, kGLTargetCount };

// Flags of a translated blend state.
enum { kGLBlendUsesMinMax = 1, kGLBlendUsesAdvanced = 2 };

// A blend description with its GL factors and equations.
struct GLBlendStateRecord
{
    GfxBlendState   source;
    GLenum          srcColor, dstColor, srcAlpha, dstAlpha;
    GLenum          colorOperation, alphaOperation;
    int             flags;
};

// A stencil description with its GL functions and operations (pass, fail, depth-fail per face).
struct GLStencilStateRecord
{
    GfxStencilState source;
    GLenum          functionFront, functionBack;
    GLenum          passFront, failFront, depthFailFront;
    GLenum          passBack, failBack, depthFailBack;
};

// The object kinds that take labels.
enum GLLabelKind
{
    kGLLabelBuffer, kGLLabelShader, kGLLabelProgram, kGLLabelVertexArray, kGLLabelQuery, kGLLabelProgramPipeline,
    kGLLabelTransformFeedback, kGLLabelSampler, kGLLabelTexture, kGLLabelRenderbuffer, kGLLabelFramebuffer,
};

namespace gles
{
GLenum      GetCapability(int capability);      // GLCapability
GLenum      GetCompareFunction(int function);   // 0 disabled (always), 1 never ... 8 always
GLenum      GetStencilOperation(int operation); // 0 keep ... 7 decrement with wrap
GLenum      GetBlendFactor(int factor);
GLenum      GetBlendOperation(int operation);   // logical operations (5 to 20) have none
GLenum      GetTopology(int topology);          // GfxPrimitiveType; quads have none
GLenum      GetBufferTarget(int target);        // GLBufferTarget
GLenum      GetShaderStage(int stage);          // GLShaderStage
int         GetShaderStageFromGL(GLenum type);  // kGLNoEquivalent for an unknown type
const char* GetShaderStageName(int stage);      // for logs; empty for an unknown stage
// GLTargetIndex: the framebuffer targets are the separate draw and read ones when the context
// blits multisampled framebuffers, else GL_FRAMEBUFFER; 3D is none without 3D textures.
GLenum      GetTarget(int index);
GLenum      GetReadBuffer(int selector);        // 0 none, 2 back, 3 to 10 colour attachments 0 to 7
GLenum      GetMagnificationFilter(int filter); // 0 point, 1 bilinear, 2 trilinear
GLenum      GetMinificationFilter(int filter, bool hasMipmaps);
GLenum      GetWrapMode(int wrap);              // 0 repeat, 1 clamp
GLbitfield  GetBlitMask(int mask);              // GLBlitMask
GLBlendStateRecord   TranslateBlendState(const GfxBlendState& state);
GLStencilStateRecord TranslateStencilState(const GfxStencilState& state);
// The identifier of an object kind (GLLabelKind) for labels: the core (KHR debug) identifiers, or
// those of the label extension.
GLenum      GetLabelIdentifier(int kind, bool khrDebug);
}
