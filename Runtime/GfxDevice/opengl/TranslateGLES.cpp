/*
 * Turns engine enumeration values into GL constants, mostly by using the value as an index into a
 * constant table. LookUpGLValue does the range check for these tables and answers kGLNoEquivalent
 * outside them, so the order of a table's entries is its meaning. Framebuffer and 3D texture
 * targets also depend on the capabilities, which are read at each call. The two Translate
 * functions build on the single lookups to turn a whole blend or stencil description into a record
 * that also keeps its source.
 */
#include "Runtime/GfxDevice/opengl/TranslateGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"

#include <iterator>

namespace
{
const GLenum kGLCapabilityValues[] =
{
    GL_BLEND, GL_COLOR_LOGIC_OP, GL_CULL_FACE, GL_DEBUG_OUTPUT, GL_DEBUG_OUTPUT_SYNCHRONOUS, GL_DEPTH_CLAMP,
    GL_DEPTH_TEST, GL_DITHER, GL_FRAMEBUFFER_SRGB, GL_LINE_SMOOTH, GL_MULTISAMPLE, GL_POLYGON_OFFSET_FILL,
    GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT, GL_POLYGON_SMOOTH, GL_PRIMITIVE_RESTART,
    GL_PRIMITIVE_RESTART_FIXED_INDEX, GL_RASTERIZER_DISCARD, GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SAMPLE_ALPHA_TO_ONE,
    GL_SAMPLE_COVERAGE, GL_SAMPLE_SHADING, GL_SAMPLE_MASK, GL_SCISSOR_TEST, GL_STENCIL_TEST,
    GL_TEXTURE_CUBE_MAP_SEAMLESS, GL_PROGRAM_POINT_SIZE,
};
// This catches a missing or extra entry but not two swapped ones, so a new capability has to go at
// the same position in GLCapability and in the table.
static_assert(std::size(kGLCapabilityValues) == kGLCapabilityCount, "one GL value per capability");

// GL_ALWAYS stands at both ends: index 0 is the disabled test, which lets everything pass, and
// index 8 is the explicit always.
const GLenum kGLCompareFunctions[] = { GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS };
const GLenum kGLStencilOperations[] = { GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP };
// The index is the engine's blend factor, so 5 gives GL_SRC_ALPHA and 10 gives
// GL_ONE_MINUS_SRC_ALPHA, the usual pair for transparency.
const GLenum kGLBlendFactors[] =
{
    GL_ZERO, GL_ONE, GL_DST_COLOR, GL_SRC_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR,
    GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_SRC_ALPHA,
};
const GLenum kGLAdvancedBlendOperations[] =
{
    GL_MULTIPLY_KHR, GL_SCREEN_KHR, GL_OVERLAY_KHR, GL_DARKEN_KHR, GL_LIGHTEN_KHR, GL_COLORDODGE_KHR,
    GL_COLORBURN_KHR, GL_HARDLIGHT_KHR, GL_SOFTLIGHT_KHR, GL_DIFFERENCE_KHR, GL_EXCLUSION_KHR, GL_HSL_HUE_KHR,
    GL_HSL_SATURATION_KHR, GL_HSL_COLOR_KHR, GL_HSL_LUMINOSITY_KHR,
};
// The hole at index 2 keeps the later topologies at their engine values; removing it would turn
// lines into line strips.
const GLenum kGLTopologies[] = { GL_TRIANGLES, GL_TRIANGLE_STRIP, kGLNoEquivalent, GL_LINES, GL_LINE_STRIP, GL_POINTS };
const GLenum kGLBufferTargets[] =
{
    GL_ELEMENT_ARRAY_BUFFER, GL_ARRAY_BUFFER, GL_COPY_WRITE_BUFFER, GL_COPY_READ_BUFFER, GL_PIXEL_PACK_BUFFER,
    GL_PIXEL_UNPACK_BUFFER, GL_DISPATCH_INDIRECT_BUFFER, GL_DRAW_INDIRECT_BUFFER, GL_PARAMETER_BUFFER_ARB,
    GL_QUERY_BUFFER, GL_UNIFORM_BUFFER, GL_TRANSFORM_FEEDBACK_BUFFER, GL_SHADER_STORAGE_BUFFER,
    GL_ATOMIC_COUNTER_BUFFER,
};
static_assert(std::size(kGLBufferTargets) == kGLBufferTargetCount, "one GL value per buffer target");
const GLenum kGLShaderStages[] =
{
    GL_VERTEX_SHADER, GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER, GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER, GL_COMPUTE_SHADER,
};
const char* const kGLShaderStageNames[] =
{
    "vertex shader", "tessellation control shader", "tessellation evaluation shader", "geometry evaluation shader",
    "fragment evaluation shader", "compute evaluation shader",
};
// GetShaderStageFromGL and GetShaderStageName index these arrays up to kGLStageCount without
// LookUpGLValue, so a shorter array would be read past its end.
static_assert(std::size(kGLShaderStages) == kGLStageCount && std::size(kGLShaderStageNames) == kGLStageCount, "one entry per stage");

const GLenum kGLLabelIdentifiersKHR[] =
{
    GL_BUFFER, GL_SHADER, GL_PROGRAM, GL_VERTEX_ARRAY, GL_QUERY, GL_PROGRAM_PIPELINE, GL_TRANSFORM_FEEDBACK,
    GL_SAMPLER, GL_TEXTURE, GL_RENDERBUFFER, GL_FRAMEBUFFER,
};
// Same order of kinds as the KHR table. The first six kinds have identifiers of their own in the
// label extension; the last five use the same constants in both tables.
const GLenum kGLLabelIdentifiersEXT[] =
{
    GL_BUFFER_OBJECT_EXT, GL_SHADER_OBJECT_EXT, GL_PROGRAM_OBJECT_EXT, GL_VERTEX_ARRAY_OBJECT_EXT, GL_QUERY_OBJECT_EXT,
    GL_PROGRAM_PIPELINE_OBJECT_EXT, GL_TRANSFORM_FEEDBACK, GL_SAMPLER, GL_TEXTURE, GL_RENDERBUFFER, GL_FRAMEBUFFER,
};

// N is deduced from the array itself, so the accepted range follows the table when entries are
// added. The sign is tested before the cast to size_t.
template<size_t N>
GLenum LookUpGLValue(const GLenum (&table)[N], int index)
{
    return index >= 0 && static_cast<size_t>(index) < N ? table[index] : kGLNoEquivalent;
}
}

namespace gles
{
GLenum GetCapability(int capability)        { return LookUpGLValue(kGLCapabilityValues, capability); }
GLenum GetCompareFunction(int function)     { return LookUpGLValue(kGLCompareFunctions, function); }
GLenum GetStencilOperation(int operation)   { return LookUpGLValue(kGLStencilOperations, operation); }
GLenum GetBlendFactor(int factor)           { return LookUpGLValue(kGLBlendFactors, factor); }
GLenum GetTopology(int topology)            { return LookUpGLValue(kGLTopologies, topology); }
GLenum GetBufferTarget(int target)          { return LookUpGLValue(kGLBufferTargets, target); }
GLenum GetShaderStage(int stage)            { return LookUpGLValue(kGLShaderStages, stage); }

GLenum GetLabelIdentifier(int kind, bool khrDebug)
{
    return khrDebug ? LookUpGLValue(kGLLabelIdentifiersKHR, kind) : LookUpGLValue(kGLLabelIdentifiersEXT, kind);
}

// Operations come in two ranges: 0 to 4 index kBasic, and those from 21 on index the advanced
// table after subtracting 21, so 21 is GL_MULTIPLY_KHR and 35 is GL_HSL_LUMINOSITY_KHR. Values
// from 5 to 20 go to kBasic too, fall outside its five entries and give kGLNoEquivalent.
GLenum GetBlendOperation(int operation)
{
    static const GLenum kBasic[] = { GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX };
    const int kFirstAdvanced = 21;
    if (operation < kFirstAdvanced)
        return LookUpGLValue(kBasic, operation);
    return LookUpGLValue(kGLAdvancedBlendOperations, operation - kFirstAdvanced);
}

int GetShaderStageFromGL(GLenum type)
{
    for (int stage = 0; stage < kGLStageCount; ++stage)
    {
        if (kGLShaderStages[stage] == type)
            return stage;
    }
    // As a 32-bit int this value is negative, so it cannot be mistaken for a stage and fails the
    // range check in GetShaderStageName.
    return static_cast<int>(kGLNoEquivalent);
}

const char* GetShaderStageName(int stage)
{
    return stage >= 0 && stage < kGLStageCount ? kGLShaderStageNames[stage] : "";
}

GLenum GetTarget(int index)
{
    // Without multisample blits both framebuffer indices give the same target, so binding one of
    // them then replaces the other.
    const bool separate = GetGraphicsCapsGLES().hasFramebufferBlitMultisample;
    switch (index)
    {
        case kGLTargetDrawFramebuffer:  return separate ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
        case kGLTargetReadFramebuffer:  return separate ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER;
        case kGLTarget2D:               return GL_TEXTURE_2D;
        case kGLTarget3D:               return GetGraphicsCaps().has3DTexture ? GLenum(GL_TEXTURE_3D) : GLenum(kGLNoEquivalent);
        case kGLTargetCube:             return GL_TEXTURE_CUBE_MAP;
        default:                        return kGLNoEquivalent;
    }
}

GLenum GetReadBuffer(int selector)
{
    if (selector == 0)
        return GL_NONE;
    if (selector == 2)
        return GL_BACK;
    // The colour attachment constants are consecutive, so selector 3 gives attachment 0 and
    // selector 10 gives attachment 7. Selector 1 matches no branch and has no equivalent.
    if (selector >= 3 && selector <= 10)
        return GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(selector - 3);
    return kGLNoEquivalent;
}

GLenum GetMagnificationFilter(int filter)
{
    // Magnification has no mipmap choice, so bilinear (1) and trilinear (2) both become GL_LINEAR.
    return filter == 0 ? GL_NEAREST : GL_LINEAR;
}

GLenum GetMinificationFilter(int filter, bool hasMipmaps)
{
    static const GLenum kMipmapped[] = { GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR };
    // Without mipmaps a mipmapped filter would leave the texture incomplete, so the plain filter
    // is used and trilinear falls back to GL_LINEAR.
    return hasMipmaps ? LookUpGLValue(kMipmapped, filter) : GetMagnificationFilter(filter);
}

GLenum GetWrapMode(int wrap)
{
    return wrap == 0 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
}

// The argument is an index, not a set of bits: 3 selects depth and stencil together, while 1 and 2
// select them singly. An index outside the table gives kGLNoEquivalent, not an empty mask.
GLbitfield GetBlitMask(int mask)
{
    static const GLenum kMasks[] = { GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT, GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT };
    return LookUpGLValue(kMasks, mask);
}

GLBlendStateRecord TranslateBlendState(const GfxBlendState& state)
{
    GLBlendStateRecord record;
    record.source = state;
    record.srcColor = GetBlendFactor(state.srcBlend);
    record.dstColor = GetBlendFactor(state.dstBlend);
    record.srcAlpha = GetBlendFactor(state.srcBlendAlpha);
    record.dstAlpha = GetBlendFactor(state.dstBlendAlpha);
    record.colorOperation = GetBlendOperation(state.blendOp);
    record.alphaOperation = GetBlendOperation(state.blendOpAlpha);
    record.flags = 0;
    // These numbers must agree with GetBlendOperation: 3 and 4 are the positions of GL_MIN and
    // GL_MAX in kBasic, and 21 is the first advanced operation.
    const auto isMinMax = [](int operation) { return operation == 3 || operation == 4; };
    const auto isAdvanced = [](int operation) { return operation >= 21; };
    // Either channel is enough to set a flag, and both flags can be set: colour operation 35 with
    // alpha operation 3 gives 1 | 2 = 3.
    if (isMinMax(state.blendOp) || isMinMax(state.blendOpAlpha))
        record.flags |= kGLBlendUsesMinMax;
    if (isAdvanced(state.blendOp) || isAdvanced(state.blendOpAlpha))
        record.flags |= kGLBlendUsesAdvanced;
    return record;
}

// Front and back faces are translated independently, so a record can hold different functions and
// operations for each.
GLStencilStateRecord TranslateStencilState(const GfxStencilState& state)
{
    GLStencilStateRecord record;
    record.source = state;
    record.functionFront = GetCompareFunction(state.stencilFuncFront);
    record.functionBack = GetCompareFunction(state.stencilFuncBack);
    record.passFront = GetStencilOperation(state.stencilPassOpFront);
    record.failFront = GetStencilOperation(state.stencilFailOpFront);
    record.depthFailFront = GetStencilOperation(state.stencilZFailOpFront);
    record.passBack = GetStencilOperation(state.stencilPassOpBack);
    record.failBack = GetStencilOperation(state.stencilFailOpBack);
    record.depthFailBack = GetStencilOperation(state.stencilZFailOpBack);
    return record;
}
}
