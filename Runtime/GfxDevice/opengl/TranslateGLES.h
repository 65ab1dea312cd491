#pragma once

// Engine enumerations to GL values for the unified GL device. 0xBEEFBEEF marks a value without a
// GL equivalent on this path; callers never ask for it.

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
// The identifier of an object kind (0 buffer ... 10 framebuffer) for labels: the core (KHR debug)
// identifiers, or those of the label extension.
GLenum      GetLabelIdentifier(int kind, bool khrDebug);
}
