/*
 * Mirrors GL state on the CPU so that redundant calls are dropped. A state setter compares its
 * argument with the recorded value, returns when they match, and otherwise records the new value
 * and calls GL. Framebuffers and stencil have their own rules; the other checks count only while
 * m_Trusted is set, which Reset does last, after pushing a full default state past them. The
 * delete methods unbind an object through the same setters first, because GL may hand out a freed
 * name again and a stale record would then hide a needed bind.
 */
#include "Runtime/GfxDevice/opengl/ApiGLES.h"

#include "PlatformDependent/Win/GLContextLevels.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengl/GLNames.h"

#include <algorithm>
#include <iterator>


void ApiGLES::Reset()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    const bool core = IsGLCoreLevel(m_Level, kGLContextLevelCore32);

    // With the flag down, Enable, Disable and the binds that test it stop filtering, so state
    // changed behind the mirror's back is overwritten as well.
    m_Trusted = false;
    m_EnabledCapabilities = 0;
    Disable(kGLDepthTest);
    Disable(kGLBlend);
    Disable(kGLStencilTest);
    Disable(kGLPolygonOffsetFill);
    Disable(kGLScissorTest);
    if (gles.hasFramebufferSRGBEnable)
        Disable(kGLFramebufferSRGB);
    Enable(kGLDither);
    if (core && caps.hasMultiSample)
        Enable(kGLMultisample);
    if (gles.isDesktopContext)
        Enable(kGLTextureCubeMapSeamless);
    // GL_NEVER would reject every fragment, but the depth test was disabled above, so the function
    // has no effect until that test is enabled.
    gl.glDepthFunc(GL_NEVER);
    gl.glDepthMask(GL_FALSE);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    gl.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    for (GLenum face : { GL_FRONT, GL_BACK })
    {
        gl.glStencilFuncSeparate(face, GL_ALWAYS, 0, 255);
        gl.glStencilOpSeparate(face, GL_KEEP, GL_KEEP, GL_KEEP);
    }
    gl.glStencilMask(255);
    // The stencil calls above bypass SetStencilState, so m_Stencil no longer describes GL;
    // clearing the flag makes the next call issue its state in full.
    m_StencilKnown = false;
    SetCullMode(kGLCullBack);
    gl.glFrontFace(GL_CW);
    if (gles.hasAntiAliasedLines)
    {
        Disable(kGLPolygonOffsetLine);
        gl.glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }

    // Taking the smaller of the driver's limit and the array size keeps the loops inside the
    // mirror arrays. With a limit of 2, units 0 and 1 are reset.
    const int textureUnits = std::min(caps.maxTexUnits, static_cast<int>(kGLMaxTextureUnits));
    // Entries the loop below does not reach keep a name that no live sampler has, so the first
    // real bind there gets through to GL. The buffer records are treated the same way.
    std::fill(std::begin(m_Samplers), std::end(m_Samplers), kGLDeletedName);
    if (gles.hasSamplerObjects)
    {
        for (int unit = 0; unit < textureUnits; ++unit)
            BindSampler(unit, 0);
    }
    std::fill(std::begin(m_Buffers), std::end(m_Buffers), kGLDeletedName);
    BindBuffer(kGLBufferArray, 0);
    BindBuffer(kGLBufferElementArray, 0);
    // Optional targets are touched only where the context has them, since an unknown target is a
    // GL error.
    if (gles.hasQueryBufferObject)
        BindBuffer(kGLBufferQuery, 0);
    if (gles.hasIndirectParameters)
        BindBuffer(kGLBufferParameter, 0);
    if (gles.hasIndirectDraw)
        BindBuffer(kGLBufferDrawIndirect, 0);
    if (gles.hasCopyBuffer)
    {
        BindBuffer(kGLBufferCopyRead, 0);
        BindBuffer(kGLBufferCopyWrite, 0);
    }
    if (gles.hasUniformBuffer)
    {
        for (int i = 0; i < std::min(gles.maxUniformBufferBindings, static_cast<int>(kGLMaxUniformBufferBindings)); ++i)
            BindUniformBuffer(i, 0);
    }
    if (gles.hasGPUSkinning)
    {
        for (int i = 0; i < std::min(gles.maxTransformFeedbackBuffers, static_cast<int>(kGLMaxTransformFeedbackBindings)); ++i)
            BindTransformFeedbackBuffer(i, 0);
    }
    if (gles.hasComputeShader)
    {
        for (int i = 0; i < std::min(gles.maxShaderStorageBufferBindings, static_cast<int>(kGLMaxShaderStorageBindings)); ++i)
            BindShaderStorageBuffer(i, 0);
        for (int i = 0; i < std::min(gles.maxAtomicCounterBufferBindings, static_cast<int>(kGLMaxAtomicCounterBindings)); ++i)
            BindAtomicCounterBuffer(i, 0);
        BindBuffer(kGLBufferDispatchIndirect, 0);
    }
    m_PatchVertices = 0;
    BindProgram(0, false);
    // Counting down leaves unit 0 active when the loop ends.
    for (int unit = textureUnits - 1; unit >= 0; --unit)
    {
        ActivateTextureUnit(unit);
        BindTexture(0, GL_TEXTURE_2D);
    }
    // ES 2.0 itself does not define GL_UNPACK_ROW_LENGTH, so the call is left out there.
    if (m_Level != kGLContextLevelES20)
        gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Alignment 1 means tightly packed rows: three RGB pixels of one byte per channel take 9
    // bytes, not the 12 that GL's default alignment of 4 gives.
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // BindFramebuffer compares without looking at m_Trusted, so the records are spoiled here to
    // make the next bind reach GL.
    m_Framebuffers[kGLFramebufferDraw] = kGLDeletedName;
    m_Framebuffers[kGLFramebufferRead] = kGLDeletedName;
    BindFramebuffer(kGLFramebufferDraw, m_DefaultFramebuffer);
    BindFramebuffer(kGLFramebufferRead, 0);
    // Attribute enables are stored in the bound vertex array, so the default one is bound before
    // the attributes are disabled.
    if (gles.hasVertexArrayObject)
        BindVertexArray(m_DefaultVertexArray);
    for (int attribute = 0; attribute < std::min(gles.maxVertexAttribs, static_cast<int>(kGLMaxVertexAttributes)); ++attribute)
        DisableVertexAttrib(attribute);
    // A layout no call can match: the first set-up of every attribute reaches GL.
    for (AttributeLayout& layout : m_Attributes)
        layout = AttributeLayout{ -1, -1, kGLDeletedName, 0xFFFFFFFFu };
    m_VertexInputDirty = true;
    m_Trusted = true;
}

// The capability's value is its bit position in a 64-bit mask and must stay below 64. An untrusted
// call is still recorded, so the mask is right once trust returns.
void ApiGLES::Enable(GLCapability capability)
{
    const uint64_t bit = uint64_t(1) << capability;
    if (m_Trusted && (m_EnabledCapabilities & bit) != 0)
        return;
    m_EnabledCapabilities |= bit;
    gl.glEnable(gles::GetCapability(capability));
}

void ApiGLES::Disable(GLCapability capability)
{
    const uint64_t bit = uint64_t(1) << capability;
    if (m_Trusted && (m_EnabledCapabilities & bit) == 0)
        return;
    m_EnabledCapabilities &= ~bit;
    gl.glDisable(gles::GetCapability(capability));
}

// Turning culling off leaves GL's cull face alone; a later front or back mode sets the face again
// and then enables the capability.
void ApiGLES::SetCullMode(int mode)
{
    if (m_Trusted && m_CullMode == mode)
        return;
    m_CullMode = mode;
    if (mode == kGLCullOff)
    {
        Disable(kGLCullFace);
        return;
    }
    gl.glCullFace(mode == kGLCullFront ? GL_FRONT : GL_BACK);
    Enable(kGLCullFace);
}

// Skips the whole group of calls when the reference and each compared field match the last state
// issued. The check uses m_StencilKnown rather than m_Trusted, and hasTwoSidedStencil takes no
// part in it.
void ApiGLES::SetStencilState(const GfxStencilState& state, int reference)
{
    const GfxStencilState& m = m_Stencil;
    const bool same = m_StencilKnown && reference == m_StencilReference && m.stencilEnable == state.stencilEnable
        && m.readMask == state.readMask && m.writeMask == state.writeMask
        && m.stencilFuncFront == state.stencilFuncFront && m.stencilPassOpFront == state.stencilPassOpFront
        && m.stencilFailOpFront == state.stencilFailOpFront && m.stencilZFailOpFront == state.stencilZFailOpFront
        && m.stencilFuncBack == state.stencilFuncBack && m.stencilPassOpBack == state.stencilPassOpBack
        && m.stencilFailOpBack == state.stencilFailOpBack && m.stencilZFailOpBack == state.stencilZFailOpBack;
    if (same)
        return;
    m_Stencil = state;
    m_StencilReference = reference;
    m_StencilKnown = true;
    if (state.stencilEnable)
        Enable(kGLStencilTest);
    else
        Disable(kGLStencilTest);
    if (GetGraphicsCaps().hasTwoSidedStencil)
    {
        gl.glStencilFuncSeparate(GL_FRONT, gles::GetCompareFunction(state.stencilFuncFront), reference, state.readMask);
        // GL takes the operations as stencil fail, depth fail, pass, which is not the order in
        // which the comparison above lists them.
        gl.glStencilOpSeparate(GL_FRONT, gles::GetStencilOperation(state.stencilFailOpFront),
                               gles::GetStencilOperation(state.stencilZFailOpFront), gles::GetStencilOperation(state.stencilPassOpFront));
        gl.glStencilFuncSeparate(GL_BACK, gles::GetCompareFunction(state.stencilFuncBack), reference, state.readMask);
        gl.glStencilOpSeparate(GL_BACK, gles::GetStencilOperation(state.stencilFailOpBack),
                               gles::GetStencilOperation(state.stencilZFailOpBack), gles::GetStencilOperation(state.stencilPassOpBack));
    }
    else
    {
        // Without two-sided stencil the front values serve both faces and the back values are
        // ignored.
        gl.glStencilFunc(gles::GetCompareFunction(state.stencilFuncFront), reference, state.readMask);
        gl.glStencilOp(gles::GetStencilOperation(state.stencilFailOpFront), gles::GetStencilOperation(state.stencilZFailOpFront),
                       gles::GetStencilOperation(state.stencilPassOpFront));
    }
    gl.glStencilMask(state.writeMask);
}

// Clear values are sent only for the buffers named in bits, so color is not read unless the color
// bit is set. GL applies the current write masks and scissor to the clear.
void ApiGLES::Clear(GLbitfield bits, const float color[4], float depth, int stencil)
{
    if (bits & GL_COLOR_BUFFER_BIT)
        gl.glClearColor(color[0], color[1], color[2], color[3]);
    if (bits & GL_DEPTH_BUFFER_BIT)
    {
        if (GetGraphicsCapsGLES().hasES2Compatibility)
            gl.glClearDepthf(depth);
        else
            gl.glClearDepth(static_cast<double>(depth));
    }
    if (bits & GL_STENCIL_BUFFER_BIT)
        gl.glClearStencil(stencil);
    gl.glClear(bits);
}

// Kind 1 blocks until GL has completed its work; other values only flush the queued commands.
void ApiGLES::Submit(int kind)
{
    if (kind == 1)
        gl.glFinish();
    else
        gl.glFlush();
}

// Binds one target where draw and read are separate. Otherwise GL has a single binding, so both
// records move together and a bind for either target changes both.
void ApiGLES::BindFramebuffer(int target, GLuint framebuffer)
{
    if (m_Framebuffers[target] == framebuffer)
        return;
    const bool separate = GetGraphicsCapsGLES().hasFramebufferBlitMultisample;
    if (separate)
    {
        m_Framebuffers[target] = framebuffer;
        gl.glBindFramebuffer(target == kGLFramebufferDraw ? GL_DRAW_FRAMEBUFFER : GL_READ_FRAMEBUFFER, framebuffer);
        return;
    }
    m_Framebuffers[kGLFramebufferDraw] = framebuffer;
    m_Framebuffers[kGLFramebufferRead] = framebuffer;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

// Any target still holding the framebuffer is moved to the fallback before the delete.
void ApiGLES::DeleteFramebuffer(GLuint& framebuffer, GLuint fallback)
{
    if (!IsDeletableGLName(framebuffer))
        return;
    // A fallback equal to the doomed framebuffer would rebind it, so 0 is used instead.
    const GLuint replacement = fallback == framebuffer ? 0 : fallback;
    for (int target : { kGLFramebufferDraw, kGLFramebufferRead })
    {
        // On a single-target context the first rebind updates both records, so the second pass
        // finds nothing to do.
        if (m_Framebuffers[target] == framebuffer)
            BindFramebuffer(target, replacement);
    }
    gl.glDeleteFramebuffers(1, &framebuffer);
    framebuffer = kGLDeletedName;
}

// The tessellation flag is stored only when the program changes, so a program must be bound with
// the same flag each time. Draws use it to choose patches.
void ApiGLES::BindProgram(GLuint program, bool hasTessellation)
{
    if (m_Trusted && m_Program == program)
        return;
    m_Program = program;
    m_ProgramHasTessellation = hasTessellation;
    gl.glUseProgram(program);
}

void ApiGLES::DeleteProgram(GLuint& program)
{
    if (!IsDeletableGLName(program))
        return;
    // GL only marks a program for deletion while it is current; unbinding first lets it go at once
    // and clears the record.
    if (m_Program == program)
        BindProgram(0, false);
    gl.glDeleteProgram(program);
    program = kGLDeletedName;
}

void ApiGLES::BindBuffer(int target, GLuint buffer)
{
    if (m_Trusted && m_Buffers[target] == buffer)
        return;
    m_Buffers[target] = buffer;
    gl.glBindBuffer(gles::GetBufferTarget(target), buffer);
}

// Shared by the indexed binding methods: bindings is the mirror array that belongs to target, and
// index must lie inside it.
void ApiGLES::BindIndexedBuffer(int target, GLuint* bindings, int index, GLuint buffer)
{
    if (m_Trusted && bindings[index] == buffer)
        return;
    bindings[index] = buffer;
    gl.glBindBufferBase(gles::GetBufferTarget(target), static_cast<GLuint>(index), buffer);
}

void ApiGLES::BindUniformBuffer(int index, GLuint buffer)
{
    BindIndexedBuffer(kGLBufferUniform, m_UniformBuffers, index, buffer);
}

void ApiGLES::BindTransformFeedbackBuffer(int index, GLuint buffer)
{
    BindIndexedBuffer(kGLBufferTransformFeedback, m_TransformFeedbackBuffers, index, buffer);
}

void ApiGLES::BindShaderStorageBuffer(int index, GLuint buffer)
{
    BindIndexedBuffer(kGLBufferShaderStorage, m_ShaderStorageBuffers, index, buffer);
}

void ApiGLES::BindAtomicCounterBuffer(int index, GLuint buffer)
{
    BindIndexedBuffer(kGLBufferAtomicCounter, m_AtomicCounterBuffers, index, buffer);
}

// The index matters only for the four indexed targets; the others have a single binding.
GLuint ApiGLES::GetBufferBinding(int target, int index) const
{
    switch (target)
    {
        case kGLBufferUniform:              return m_UniformBuffers[index];
        case kGLBufferTransformFeedback:    return m_TransformFeedbackBuffers[index];
        case kGLBufferShaderStorage:        return m_ShaderStorageBuffers[index];
        case kGLBufferAtomicCounter:        return m_AtomicCounterBuffers[index];
        default:                            return m_Buffers[target];
    }
}

void ApiGLES::ForgetBuffer(GLuint buffer, int target, GLuint* bindings, int count)
{
    for (int index = 0; index < count; ++index)
    {
        if (bindings[index] == buffer)
            BindIndexedBuffer(target, bindings, index, 0);
    }
}

void ApiGLES::DeleteBuffer(GLuint& buffer)
{
    if (!IsDeletableGLName(buffer))
        return;
    // This has to be tested before the loop below, which sets the element array record to 0.
    if (m_Buffers[kGLBufferElementArray] == buffer)
        m_VertexInputDirty = true;
    for (int target = 0; target < kGLPlainBufferTargetCount; ++target)
    {
        if (m_Buffers[target] == buffer)
            BindBuffer(target, 0);
    }
    // The searches cover the whole mirror arrays rather than the driver's limits; unused slots
    // holding 0 cannot match a deletable name.
    ForgetBuffer(buffer, kGLBufferUniform, m_UniformBuffers, kGLMaxUniformBufferBindings);
    ForgetBuffer(buffer, kGLBufferTransformFeedback, m_TransformFeedbackBuffers, kGLMaxTransformFeedbackBindings);
    ForgetBuffer(buffer, kGLBufferShaderStorage, m_ShaderStorageBuffers, kGLMaxShaderStorageBindings);
    ForgetBuffer(buffer, kGLBufferAtomicCounter, m_AtomicCounterBuffers, kGLMaxAtomicCounterBindings);
    gl.glDeleteBuffers(1, &buffer);
    buffer = kGLDeletedName;
}

void ApiGLES::ActivateTextureUnit(int unit)
{
    if (m_Trusted && m_ActiveTextureUnit == unit)
        return;
    m_ActiveTextureUnit = unit;
    gl.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
}

// Acts on the active unit, so callers select it first. The mirror keeps one texture and target
// pair for each unit, and a change in either reaches GL.
void ApiGLES::BindTexture(GLuint texture, GLenum target)
{
    if (m_Trusted && m_Textures[m_ActiveTextureUnit] == texture && m_TextureTargets[m_ActiveTextureUnit] == target)
        return;
    m_Textures[m_ActiveTextureUnit] = texture;
    m_TextureTargets[m_ActiveTextureUnit] = target;
    gl.glBindTexture(target, texture);
}

void ApiGLES::DeleteTexture(GLuint& texture)
{
    if (!IsDeletableGLName(texture))
        return;
    const int active = m_ActiveTextureUnit;
    const int units = std::min(GetGraphicsCaps().maxTexUnits, static_cast<int>(kGLMaxTextureUnits));
    for (int unit = 0; unit < units; ++unit)
    {
        if (m_Textures[unit] != texture)
            continue;
        // Binding works only on the active unit, so each unit holding the texture is activated in
        // turn and cleared through the target it was recorded with.
        ActivateTextureUnit(unit);
        BindTexture(0, m_TextureTargets[unit]);
    }
    // Puts the caller's active unit back, which costs no GL call if the loop never moved it.
    ActivateTextureUnit(active);
    gl.glDeleteTextures(1, &texture);
    texture = kGLDeletedName;
}
