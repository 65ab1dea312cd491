/*
 * Creates framebuffers and renderbuffers, blits between framebuffers and reads the bit depths of
 * the bound one. The capabilities decide between calls that name the object and calls that act on
 * a bind point. Framebuffer binds go through BindFramebuffer, which keeps m_Framebuffers in step
 * with the context, and a blit relies on that array to put back what was bound before.
 * Renderbuffer binds are not tracked and are reset to 0 instead.
 */
#include "Runtime/GfxDevice/opengl/ApiGLES.h"

#include "PlatformDependent/Win/GLContextLevels.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/GLNames.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"

GLuint ApiGLES::CreateFramebuffer()
{
    // Generating only reserves a name; GL creates the framebuffer object when the name is first
    // bound.
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    return framebuffer;
}

void ApiGLES::DrawBuffers(GLuint framebuffer, int count, const GLenum* buffers)
{
    // Only this branch uses the framebuffer argument. The other two change whichever framebuffer
    // is bound for drawing, so the caller must have bound the right one.
    if (GetGraphicsCapsGLES().hasDirectStateAccess)
        gl.glNamedFramebufferDrawBuffers(framebuffer, count, buffers);
    else if (count > 1 || IsGfxLevelES(m_Level, kGLContextLevelES20))
        gl.glDrawBuffers(count, buffers);
    else
        gl.glDrawBuffer(buffers[0]);
}

// Rectangles are x, y, width and height, while GL wants two corners: { 10, 20, 100, 50 } becomes
// 10, 20, 110, 70. It copies from the read binding to the draw binding, which the caller must set
// first.
void ApiGLES::BlitBound(const int* from, const int* to, GLbitfield mask, GLenum filter)
{
    gl.glBlitFramebuffer(from[0], from[1], from[0] + from[2], from[1] + from[3], to[0], to[1], to[0] + to[2], to[1] + to[3], mask, filter);
}

void ApiGLES::BlitFramebuffer(const GLBlitRequest& r)
{
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    // Only the sizes count; a copy to another position at the same size is not scaling.
    const bool scaling = r.destinationRect[2] != r.sourceRect[2] || r.destinationRect[3] != r.sourceRect[3];
    const bool named = gles.hasDirectStateAccess && !gles.avoidDirectStateAccessBlit;

    // The bindings before the blit, put back after it.
    const GLuint draw = m_Framebuffers[kGLFramebufferDraw], read = m_Framebuffers[kGLFramebufferRead];
    GLint sampleBuffers = 0;
    if (named)
    {
        gl.glGetNamedFramebufferParameteriv(r.source, GL_SAMPLE_BUFFERS, &sampleBuffers);
    }
    else
    {
        // The GL_SAMPLE_BUFFERS query describes the draw framebuffer, so the source is bound there
        // for a moment, even though it is read from later.
        BindFramebuffer(kGLFramebufferDraw, r.source);
        sampleBuffers = GetInteger(GL_SAMPLE_BUFFERS);
        if (gles.avoidDirectStateAccessBlit)
        {
            BindFramebuffer(kGLFramebufferDraw, draw);
            BindFramebuffer(kGLFramebufferRead, read);
        }
    }
    const bool multisampled = sampleBuffers > 0;
    // Plain GL refuses to resolve and scale a multisampled source in one blit. Without the
    // scaled-blit extension, a 512x512 source going to 256x256 is first resolved at 512x512 into
    // the intermediate and then scaled down from there.
    const bool twoPasses = scaling && multisampled && !gles.hasFramebufferMultisampleBlitScaled;
    const GLenum filter = scaling ? (multisampled ? GL_SCALED_RESOLVE_FASTEST_EXT : GL_LINEAR) : GL_NEAREST;
    const GLbitfield mask = gles::GetBlitMask(r.mask);
    const bool setReadBuffer = r.readBuffer != kGLReadBufferUnchanged;
    // The default framebuffer has no colour attachments, so name 0 reads from the back buffer
    // whatever was asked for.
    const GLenum readBuffer = r.source == 0 ? GL_BACK : gles::GetReadBuffer(r.readBuffer);

    if (gles.hasDirectStateAccess)
    {
        if (setReadBuffer)
            gl.glNamedFramebufferReadBuffer(r.source, readBuffer);
        const int* s = r.sourceRect;
        const int* d = r.destinationRect;
        if (twoPasses)
        {
            // The resolve keeps the source's coordinates, so the intermediate must reach as far as
            // the far corner of the source rectangle, not just its width and height.
            gl.glBlitNamedFramebuffer(r.source, r.intermediate, s[0], s[1], s[0] + s[2], s[1] + s[3], s[0], s[1], s[0] + s[2], s[1] + s[3], mask, GL_NEAREST);
            gl.glBlitNamedFramebuffer(r.intermediate, r.destination, s[0], s[1], s[0] + s[2], s[1] + s[3], d[0], d[1], d[0] + d[2], d[1] + d[3], mask, GL_LINEAR);
        }
        else
        {
            gl.glBlitNamedFramebuffer(r.source, r.destination, s[0], s[1], s[0] + s[2], s[1] + s[3], d[0], d[1], d[0] + d[2], d[1] + d[3], mask, filter);
        }
        BindFramebuffer(kGLFramebufferDraw, draw);
        return;
    }

    // Read before the source is bound, so this is the read buffer of the framebuffer that was
    // bound for reading until now.
    const GLint previousReadBuffer = GetInteger(GL_READ_BUFFER);
    BindFramebuffer(kGLFramebufferRead, r.source);
    if (setReadBuffer)
        gl.glReadBuffer(readBuffer);
    if (twoPasses)
    {
        BindFramebuffer(kGLFramebufferDraw, r.intermediate);
        BlitBound(r.sourceRect, r.sourceRect, mask, GL_NEAREST);
        // The intermediate moves from the draw to the read side, because the second pass takes its
        // pixels from it.
        BindFramebuffer(kGLFramebufferRead, r.intermediate);
        BindFramebuffer(kGLFramebufferDraw, r.destination);
        BlitBound(r.sourceRect, r.destinationRect, mask, GL_LINEAR);
    }
    else
    {
        BindFramebuffer(kGLFramebufferDraw, r.destination);
        BlitBound(r.sourceRect, r.destinationRect, mask, filter);
    }
    // The read buffer belongs to the framebuffer and not to the context, so the old framebuffer
    // must be bound again before its read buffer is put back.
    BindFramebuffer(kGLFramebufferRead, read);
    if (setReadBuffer)
        gl.glReadBuffer(static_cast<GLenum>(previousReadBuffer));
    BindFramebuffer(kGLFramebufferDraw, draw);
}

void ApiGLES::BlitFramebufferRect(GLuint source, GLuint destination, int width, int height, int mask)
{
    if (!GetGraphicsCapsGLES().hasFramebufferBlit)
        return;
    // Both rectangles are equal, so this never scales and the intermediate, left at 0, is never
    // used.
    GLBlitRequest request = { source, kGLReadBufferUnchanged, destination, 0, { 0, 0, width, height }, { 0, 0, width, height }, mask };
    BlitFramebuffer(request);
}

GLuint ApiGLES::CreateRenderbuffer(int samples, int formatRow, int width, int height)
{
    const bool named = GetGraphicsCapsGLES().hasDirectStateAccess;
    // Sample counts of 0 and 1 both mean ordinary storage.
    const bool multisampled = samples >= 2 && GetGraphicsCaps().hasMultiSample;
    const GLenum format = formats.GetRow(formatRow).internalFormat;
    GLuint renderbuffer = 0;
    if (named)
    {
        // Creates the object at once, where glGenRenderbuffers would only reserve a name; the
        // named storage calls need an existing object.
        gl.glCreateRenderbuffers(1, &renderbuffer);
        if (multisampled)
            gl.glNamedRenderbufferStorageMultisample(renderbuffer, samples, format, width, height);
        else
            gl.glNamedRenderbufferStorage(renderbuffer, format, width, height);
        return renderbuffer;
    }
    gl.glGenRenderbuffers(1, &renderbuffer);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    if (multisampled)
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    else
        gl.glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    // The binding ends at 0 and is not put back to an earlier renderbuffer, so callers must not
    // count on one staying bound.
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return renderbuffer;
}

void ApiGLES::DeleteRenderbuffer(GLuint& renderbuffer)
{
    if (!IsDeletableGLName(renderbuffer))
        return;
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.glDeleteRenderbuffers(1, &renderbuffer);
    // The caller's variable gets the deleted marker, unlike a vertex array name, which is set to
    // 0.
    renderbuffer = kGLDeletedName;
}

GLFramebufferBits ApiGLES::QueryFramebufferBits() const
{
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    // Starts from zeros, so a stencil, sample or coverage field whose capability is missing reads
    // 0 and the driver is not asked for it.
    GLFramebufferBits bits = {};
    bits.red = GetInteger(GL_RED_BITS);
    bits.green = GetInteger(GL_GREEN_BITS);
    bits.blue = GetInteger(GL_BLUE_BITS);
    bits.alpha = GetInteger(GL_ALPHA_BITS);
    bits.depth = GetInteger(GL_DEPTH_BITS);
    if (gles.hasStencil)
        bits.stencil = GetInteger(GL_STENCIL_BITS);
    if (GetGraphicsCaps().hasMultiSample)
    {
        bits.sampleBuffers = GetInteger(GL_SAMPLE_BUFFERS);
        bits.samples = GetInteger(GL_SAMPLES);
    }
    if (gles.hasNVCoverageSample)
    {
        bits.coverageSamples = GetInteger(GL_COVERAGE_SAMPLES_NV);
        bits.coverageBuffers = GetInteger(GL_COVERAGE_BUFFERS_NV);
    }
    return bits;
}
