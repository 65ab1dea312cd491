/*
 * Fills the gl table with driver function addresses by asking the resolver for names in order of
 * preference. Three helpers set the rules: one overwrites the entry even with null, one fills only
 * an empty entry, and one replaces an entry only if the new name exists. The overwriting lookup of
 * a function therefore comes first and its fallbacks follow. Lookups that depend on QueryExtension
 * come last, when the basic entries are loaded. An entry for which no name resolved ends up null,
 * so callers must check the matching capability before using it.
 */
#include "Runtime/GfxDevice/opengl/ApiGLES.h"

#include "PlatformDependent/Win/GLContextLevels.h"

namespace
{
// Stores whatever the resolver returns. A null is stored too, which drops the address from an
// earlier Load and leaves the entry open for a fallback name.
template<typename Entry>
void LoadGLEntry(Entry& entry, GLProcResolver resolver, const char* name)
{
    entry = reinterpret_cast<Entry>(resolver(name));
}

// Only while the entry is still empty.
template<typename Entry>
void LoadGLEntryIfEmpty(Entry& entry, GLProcResolver resolver, const char* name)
{
    if (entry == nullptr)
        LoadGLEntry(entry, resolver, name);
}

// Only when the driver exports the name: the entry loaded before is replaced.
template<typename Entry>
void ReplaceGLEntryIfExported(Entry& entry, GLProcResolver resolver, const char* name)
{
    // The name is looked up before anything is written, so a missing one leaves the earlier
    // address in place.
    if (void* address = resolver(name))
        entry = reinterpret_cast<Entry>(address);
}
}

// The order of the steps is the order of preference, so moving a lookup can change which variant
// of a function is used. Moving an overwriting lookup below its fallbacks would throw away what
// they found.
void ApiGLES::Load(int level, GLProcResolver resolver)
{
    m_Level = level;
    GLEntryTable& t = gl;
// Each row of the entry lists becomes one lookup, and #name turns the table member into the string
// to resolve. A member must therefore be spelled exactly like its GL function.
#define TOLVA_GL_LOAD_ENTRY(type, name) LoadGLEntry(t.name, resolver, #name);
    TOLVA_GL_ENTRIES_BASE(TOLVA_GL_LOAD_ENTRY)
    TOLVA_GL_ENTRIES_ES3(TOLVA_GL_LOAD_ENTRY)
    TOLVA_GL_ENTRIES_SEPARATE(TOLVA_GL_LOAD_ENTRY)
#undef TOLVA_GL_LOAD_ENTRY
    LoadGLEntry(t.glPatchParameteri, resolver, "glPatchParameteri");
    // If a driver exports only the EXT name, the core lookup stores null, this one stores null
    // again and the next fills the entry. If the core name exists, both fallbacks are skipped.
    LoadGLEntryIfEmpty(t.glPatchParameteri, resolver, "glPatchParameteriOES");
    LoadGLEntryIfEmpty(t.glPatchParameteri, resolver, "glPatchParameteriEXT");
    LoadGLEntry(t.glPatchParameterfv, resolver, "glPatchParameterfv");
    LoadGLEntryIfEmpty(t.glPatchParameterfv, resolver, "glPatchParameterfvOES");
    LoadGLEntryIfEmpty(t.glPatchParameterfv, resolver, "glPatchParameterfvEXT");

// These lookups must run before the EXT names below: they overwrite, so in the other order a
// missing core name would erase a fallback already found.
#define TOLVA_GL_LOAD_ENTRY(type, name) LoadGLEntry(t.name, resolver, #name);
    TOLVA_GL_ENTRIES_DSA(TOLVA_GL_LOAD_ENTRY)
#undef TOLVA_GL_LOAD_ENTRY

    // The direct-state-access extension's names for what the core names did not give.
#define TOLVA_GL_LOAD_EXT(name) LoadGLEntryIfEmpty(t.name, resolver, #name "EXT");
    TOLVA_GL_LOAD_EXT(glTextureStorage1D) TOLVA_GL_LOAD_EXT(glTextureStorage2D)
    TOLVA_GL_LOAD_EXT(glTextureStorage2DMultisample) TOLVA_GL_LOAD_EXT(glTextureStorage3D)
    TOLVA_GL_LOAD_EXT(glTextureStorage3DMultisample) TOLVA_GL_LOAD_EXT(glTextureSubImage1D)
    TOLVA_GL_LOAD_EXT(glTextureSubImage2D) TOLVA_GL_LOAD_EXT(glTextureSubImage3D)
    TOLVA_GL_LOAD_EXT(glTextureBuffer) TOLVA_GL_LOAD_EXT(glTextureBufferRange)
    TOLVA_GL_LOAD_EXT(glTextureParameteri) TOLVA_GL_LOAD_EXT(glTextureParameteriv)
    TOLVA_GL_LOAD_EXT(glTextureParameterIiv) TOLVA_GL_LOAD_EXT(glTextureParameterIuiv)
    TOLVA_GL_LOAD_EXT(glTextureParameterf) TOLVA_GL_LOAD_EXT(glTextureParameterfv)
    TOLVA_GL_LOAD_EXT(glCompressedTextureSubImage1D) TOLVA_GL_LOAD_EXT(glCompressedTextureSubImage2D)
    TOLVA_GL_LOAD_EXT(glCompressedTextureSubImage3D) TOLVA_GL_LOAD_EXT(glCopyTextureSubImage1D)
    TOLVA_GL_LOAD_EXT(glCopyTextureSubImage2D) TOLVA_GL_LOAD_EXT(glCopyTextureSubImage3D)
    TOLVA_GL_LOAD_EXT(glGenerateTextureMipmap) TOLVA_GL_LOAD_EXT(glGetCompressedTextureImage)
    TOLVA_GL_LOAD_EXT(glGetTextureImage) TOLVA_GL_LOAD_EXT(glGetTextureLevelParameterfv)
    TOLVA_GL_LOAD_EXT(glGetTextureLevelParameteriv) TOLVA_GL_LOAD_EXT(glGetTextureParameterfv)
    TOLVA_GL_LOAD_EXT(glGetTextureParameteriv)
    LoadGLEntryIfEmpty(t.glTexturePageCommitment, resolver, "glTexturePageCommitmentARB");
    // The ARB name was tried just before, so this one counts only when that is missing.
    LoadGLEntryIfEmpty(t.glTexturePageCommitment, resolver, "glTexturePageCommitmentEXT");
    LoadGLEntryIfEmpty(t.glNamedBufferStorage, resolver, "glNamedBufferStorage");
    // The macro joins the name and its suffix as adjacent string literals, so this row asks for
    // glNamedBufferStorageEXT and glNamedBufferDataEXT.
    TOLVA_GL_LOAD_EXT(glNamedBufferStorage) TOLVA_GL_LOAD_EXT(glNamedBufferData)
    TOLVA_GL_LOAD_EXT(glNamedBufferSubData) TOLVA_GL_LOAD_EXT(glFlushMappedNamedBufferRange)
    TOLVA_GL_LOAD_EXT(glMapNamedBufferRange) TOLVA_GL_LOAD_EXT(glUnmapNamedBuffer)
    TOLVA_GL_LOAD_EXT(glCheckNamedFramebufferStatus) TOLVA_GL_LOAD_EXT(glGetNamedFramebufferParameteriv)
    TOLVA_GL_LOAD_EXT(glGetNamedFramebufferAttachmentParameteriv) TOLVA_GL_LOAD_EXT(glNamedRenderbufferStorage)
    TOLVA_GL_LOAD_EXT(glNamedRenderbufferStorageMultisample)
#undef TOLVA_GL_LOAD_EXT

#define TOLVA_GL_LOAD_ENTRY(type, name) LoadGLEntry(t.name, resolver, #name);
    TOLVA_GL_ENTRIES_DESKTOP(TOLVA_GL_LOAD_ENTRY)
#undef TOLVA_GL_LOAD_ENTRY
    LoadGLEntry(t.glBufferStorage, resolver, "glBufferStorage");
    // Reached after the desktop list, so the EXT variant serves contexts without the core
    // function.
    LoadGLEntryIfEmpty(t.glBufferStorage, resolver, "glBufferStorageEXT");

    // Multisampled rendering into textures: the EXT storage entry pairs with the EXT attachment one.
    ReplaceGLEntryIfExported(t.glRenderbufferStorageMultisample, resolver, "glRenderbufferStorageMultisampleEXT");
    // The attachment entry starts from the EXT name and is null without it, which lets the IMG
    // name below fill it. For the storage entry, IMG, APPLE and NV are tried in that order, and
    // only if neither the core nor the EXT name was found.
    LoadGLEntry(t.glFramebufferTexture2DMultisample, resolver, "glFramebufferTexture2DMultisampleEXT");
    LoadGLEntryIfEmpty(t.glRenderbufferStorageMultisample, resolver, "glRenderbufferStorageMultisampleIMG");
    LoadGLEntryIfEmpty(t.glFramebufferTexture2DMultisample, resolver, "glFramebufferTexture2DMultisampleIMG");
    LoadGLEntryIfEmpty(t.glRenderbufferStorageMultisample, resolver, "glRenderbufferStorageMultisampleAPPLE");
    LoadGLEntryIfEmpty(t.glResolveMultisampleFramebufferAPPLE, resolver, "glResolveMultisampleFramebufferAPPLE");
    LoadGLEntryIfEmpty(t.glRenderbufferStorageMultisample, resolver, "glRenderbufferStorageMultisampleNV");

    // Debug output: the KHR names on ES contexts, the core names on desktop ones, ARB for the rest.
    const bool es = IsGfxLevelES(level, kGLContextLevelES20);
    // A level that is neither ES nor core skips the block below and relies on the ARB names after
    // it. Those cover the three message functions, but not labels or groups.
    const bool core = IsGLCoreLevel(level, kGLContextLevelCore32);
    if (es || core)
    {
        // On ES, glObjectLabel is looked up as glObjectLabelKHR; on a core context the suffix is
        // empty and the plain name is used.
        const char* const suffix = es ? "KHR" : "";
        const TolvaStr s(suffix);
        // The joined string is a temporary that lives until the end of the statement, so the
        // pointer is valid during the resolver call and must not be kept by it.
        LoadGLEntry(t.glDebugMessageControl, resolver, ("glDebugMessageControl" + s).c_str());
        LoadGLEntry(t.glDebugMessageCallback, resolver, ("glDebugMessageCallback" + s).c_str());
        LoadGLEntry(t.glDebugMessageInsert, resolver, ("glDebugMessageInsert" + s).c_str());
        LoadGLEntry(t.glObjectLabel, resolver, ("glObjectLabel" + s).c_str());
        LoadGLEntry(t.glGetObjectLabel, resolver, ("glGetObjectLabel" + s).c_str());
        LoadGLEntry(t.glPushDebugGroup, resolver, ("glPushDebugGroup" + s).c_str());
        LoadGLEntry(t.glPopDebugGroup, resolver, ("glPopDebugGroup" + s).c_str());
    }
    // Fills what the block above left empty, so a core context that lacks the plain names can
    // still get debug messages.
    LoadGLEntryIfEmpty(t.glDebugMessageControl, resolver, "glDebugMessageControlARB");
    LoadGLEntryIfEmpty(t.glDebugMessageCallback, resolver, "glDebugMessageCallbackARB");
    LoadGLEntryIfEmpty(t.glDebugMessageInsert, resolver, "glDebugMessageInsertARB");

    // Markers, labels and timer queries of extensions.
    LoadGLEntryIfEmpty(t.glPushGroupMarkerEXT, resolver, "glPushGroupMarkerEXT");
    LoadGLEntryIfEmpty(t.glPopGroupMarkerEXT, resolver, "glPopGroupMarkerEXT");
    LoadGLEntryIfEmpty(t.glLabelObjectEXT, resolver, "glLabelObjectEXT");
    LoadGLEntryIfEmpty(t.glGetObjectLabelEXT, resolver, "glGetObjectLabelEXT");
    // The timer query extension repeats the query functions under its own names; a core function
    // found earlier stays in use.
    LoadGLEntryIfEmpty(t.glGenQueries, resolver, "glGenQueriesEXT");
    LoadGLEntryIfEmpty(t.glDeleteQueries, resolver, "glDeleteQueriesEXT");
    LoadGLEntryIfEmpty(t.glBeginQuery, resolver, "glBeginQueryEXT");
    LoadGLEntryIfEmpty(t.glEndQuery, resolver, "glEndQueryEXT");
    LoadGLEntryIfEmpty(t.glQueryCounter, resolver, "glQueryCounterEXT");
    LoadGLEntryIfEmpty(t.glGetQueryObjectui64v, resolver, "glGetQueryObjectui64vEXT");
    LoadGLEntryIfEmpty(t.glGetQueryObjectuiv, resolver, "glGetQueryObjectuivEXT");
    // The NV names come after the EXT ones and count only where those were missing.
    LoadGLEntryIfEmpty(t.glQueryCounter, resolver, "glQueryCounterNV");
    LoadGLEntryIfEmpty(t.glGetQueryObjectui64v, resolver, "glGetQueryObjectui64vNV");

    // Names that only an extension of the context offers.
    if (QueryExtension("GL_OES_texture_3D"))
    {
        LoadGLEntryIfEmpty(t.glTexImage3D, resolver, "glTexImage3DOES");
        LoadGLEntryIfEmpty(t.glTexSubImage3D, resolver, "glTexSubImage3DOES");
    }
    if (QueryExtension("GL_OES_vertex_array_object"))
    {
        // The three vertex array functions are taken under one condition, but each is still filled
        // separately, so a core address already present is kept.
        LoadGLEntryIfEmpty(t.glBindVertexArray, resolver, "glBindVertexArrayOES");
        LoadGLEntryIfEmpty(t.glDeleteVertexArrays, resolver, "glDeleteVertexArraysOES");
        LoadGLEntryIfEmpty(t.glGenVertexArrays, resolver, "glGenVertexArraysOES");
    }
    if (QueryExtension("GL_EXT_disjoint_timer_query"))
        LoadGLEntryIfEmpty(t.glGenQueries, resolver, "glGenQueriesEXT");
    // The choice follows the advertised extension, not the lookup: if EXT is advertised, the NV
    // name is not tried even when the EXT name fails to resolve.
    if (QueryExtension("GL_EXT_draw_buffers"))
        LoadGLEntryIfEmpty(t.glDrawBuffers, resolver, "glDrawBuffersEXT");
    else if (QueryExtension("GL_NV_draw_buffers"))
        LoadGLEntryIfEmpty(t.glDrawBuffers, resolver, "glDrawBuffersNV");
    if (QueryExtension("GL_NV_read_buffer"))
        LoadGLEntryIfEmpty(t.glReadBuffer, resolver, "glReadBufferNV");
    if (QueryExtension("GL_NV_framebuffer_blit"))
        LoadGLEntryIfEmpty(t.glBlitFramebuffer, resolver, "glBlitFramebufferNV");
    // The discard function takes the same target, count and attachment list as
    // glInvalidateFramebuffer, so it can stand behind that entry.
    if (QueryExtension("GL_EXT_discard_framebuffer"))
        LoadGLEntryIfEmpty(t.glInvalidateFramebuffer, resolver, "glDiscardFramebufferEXT");
    if (QueryExtension("GL_EXT_map_buffer_range"))
    {
        LoadGLEntryIfEmpty(t.glMapBufferRange, resolver, "glMapBufferRangeEXT");
        LoadGLEntryIfEmpty(t.glFlushMappedBufferRange, resolver, "glFlushMappedBufferRangeEXT");
        // The range extension has no unmap function of its own; it relies on the one from the OES
        // buffer mapping extension, so that name is tried first.
        LoadGLEntryIfEmpty(t.glUnmapBuffer, resolver, "glUnmapBufferOES");
        LoadGLEntryIfEmpty(t.glUnmapBuffer, resolver, "glUnmapBufferEXT");
    }
    if (QueryExtension("GL_OES_map_buffer"))
    {
        // If the range extension already supplied glUnmapBuffer, that address stays and only
        // glMapBuffer is added here.
        LoadGLEntryIfEmpty(t.glMapBuffer, resolver, "glMapBufferOES");
        LoadGLEntryIfEmpty(t.glUnmapBuffer, resolver, "glUnmapBufferOES");
    }
    if (QueryExtension("GL_OES_get_program_binary"))
    {
        LoadGLEntryIfEmpty(t.glGetProgramBinary, resolver, "glGetProgramBinaryOES");
        LoadGLEntryIfEmpty(t.glProgramBinary, resolver, "glProgramBinaryOES");
    }
    // The OES variant wins if both are advertised. These entries serve DrawElements when the base
    // vertex is not 0.
    if (QueryExtension("GL_OES_draw_elements_base_vertex"))
    {
        LoadGLEntryIfEmpty(t.glDrawElementsBaseVertex, resolver, "glDrawElementsBaseVertexOES");
        LoadGLEntryIfEmpty(t.glDrawElementsInstancedBaseVertex, resolver, "glDrawElementsInstancedBaseVertexOES");
    }
    else if (QueryExtension("GL_EXT_draw_elements_base_vertex"))
    {
        LoadGLEntryIfEmpty(t.glDrawElementsBaseVertex, resolver, "glDrawElementsBaseVertexEXT");
        LoadGLEntryIfEmpty(t.glDrawElementsInstancedBaseVertex, resolver, "glDrawElementsInstancedBaseVertexEXT");
    }
    // This is the variant that works on the bound texture. The one that names the texture was
    // looked up further up without asking for the extension.
    if (QueryExtension("GL_ARB_sparse_texture"))
        LoadGLEntryIfEmpty(t.glTexPageCommitment, resolver, "glTexPageCommitmentARB");
    else if (QueryExtension("GL_EXT_sparse_texture"))
        LoadGLEntryIfEmpty(t.glTexPageCommitment, resolver, "glTexPageCommitmentEXT");
    if (QueryExtension("GL_EXT_texture_storage"))
    {
        LoadGLEntryIfEmpty(t.glTexStorage2D, resolver, "glTexStorage2DEXT");
        LoadGLEntryIfEmpty(t.glTexStorage3D, resolver, "glTexStorage3DEXT");
    }

    // Unlike the blocks before, this overwrites the entry, so an advertised extension's barrier
    // replaces any address found earlier. KHR goes before NV, and with neither advertised the
    // entry stays as it was.
    if (QueryExtension("GL_KHR_blend_equation_advanced"))
        LoadGLEntry(t.glBlendBarrier, resolver, "glBlendBarrierKHR");
    else if (QueryExtension("GL_NV_blend_equation_advanced"))
        LoadGLEntry(t.glBlendBarrier, resolver, "glBlendBarrierNV");
}
