/*
 * Keeps a framebuffer set and a default vertex array for each GL context, as neither kind of
 * object is shared between contexts. SetContext looks up or makes the record, points the API at it
 * and discards cached state; it belongs after the context itself was made current. Destroyed
 * surfaces are noted for the other contexts and purged when those are next set.
 */
#include "Runtime/GfxDevice/opengl/ContextTableGLES.h"

#include "Runtime/GfxDevice/opengl/ApiGLES.h"
#include "Runtime/GfxDevice/opengl/FrameBufferGLES.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"

ContextTableGLES::ContextTableGLES(ApiGLES& api, TexturesGLES& textures)
    : m_Api(api)
    , m_Textures(textures)
{
}

ContextTableGLES::~ContextTableGLES()
{
    DestroyAll();
}

FrameBufferGLES& ContextTableGLES::SetContext(const void* key)
{
    // The main key is an alias for the first context ever set, once there is one.
    if (key == reinterpret_cast<const void*>(static_cast<intptr_t>(kMainContextKey)) && m_MainKey != nullptr)
        key = m_MainKey;
    auto found = m_Contexts.find(key);
    if (found == m_Contexts.end())
    {
        Record record;
        record.framebuffers = std::make_unique<FrameBufferGLES>(m_Api, m_Textures);
        found = m_Contexts.emplace(key, std::move(record)).first;
        if (m_MainKey == nullptr)
        {
            m_MainKey = key;
            m_Main = found->second.framebuffers.get();
        }
    }
    // A new context, or one whose objects were lost, gets a vertex array of its own.
    if (found->second.vertexArray == 0 && GetGraphicsCapsGLES().hasVertexArrayObject)
        found->second.vertexArray = m_Api.CreateVertexArray();
    m_CurrentKey = key;
    m_Current = found->second.framebuffers.get();
    // The defaults are set before Reset, and the purge comes last, when this context's own objects
    // can be deleted.
    m_Api.SetDefaultVertexArray(found->second.vertexArray);
    m_Api.SetDefaultFramebuffer(m_Current->GetDefaultFramebuffer());
    m_Api.Reset();
    m_Current->ForgetAppliedState();
    m_Current->PurgeDestroyed();
    return *m_Current;
}

void ContextTableGLES::RecordSurfaceDestroyed(const RenderSurfaceGLES* surface)
{
    for (auto& context : m_Contexts)
    {
        if (context.first != m_CurrentKey)
            context.second.framebuffers->RecordDestroyedSurface(surface);
    }
}

void ContextTableGLES::Forget(const void* key)
{
    auto found = m_Contexts.find(key);
    if (found == m_Contexts.end())
        return;
    // The record of the current context is emptied but kept, because m_Current still points to its
    // framebuffers.
    if (key == m_CurrentKey)
    {
        found->second.framebuffers->Invalidate();
        found->second.vertexArray = 0;
        m_CurrentKey = nullptr;
        return;
    }
    if (key == m_MainKey)
    {
        m_MainKey = nullptr;
        m_Main = nullptr;
    }
    m_Contexts.erase(found);
}

void ContextTableGLES::InvalidateAll()
{
    for (auto& context : m_Contexts)
    {
        context.second.framebuffers->Invalidate();
        context.second.vertexArray = 0;
    }
    m_CurrentKey = nullptr;
    m_Current = nullptr;
}

void ContextTableGLES::DestroyAll()
{
    for (auto& context : m_Contexts)
    {
        // A vertex array name means something only in its own context, so only the current one's
        // is deleted.
        if (context.first == m_CurrentKey && GetGraphicsCapsGLES().hasVertexArrayObject)
            m_Api.DeleteVertexArray(context.second.vertexArray);
    }
    m_Contexts.clear();
    m_CurrentKey = m_MainKey = nullptr;
    m_Current = m_Main = nullptr;
}
