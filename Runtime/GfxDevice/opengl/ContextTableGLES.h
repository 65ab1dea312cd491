#pragma once

// The per-context GL state of the unified GL device: each window's context has its own
// framebuffer objects (FrameBufferGLES) and vertex array, made the first time the context is
// made current through the table. The first context registered is the main one.

#include "Runtime/GfxDevice/opengl/GLHeaders.h"

#include <map>
#include <memory>

class ApiGLES;
class FrameBufferGLES;
class TexturesGLES;
struct RenderSurfaceGLES;

class ContextTableGLES
{
public:
    enum { kMainContextKey = 1 };

    ContextTableGLES(ApiGLES& api, TexturesGLES& textures);
    ~ContextTableGLES();
    ContextTableGLES(const ContextTableGLES&) = delete;
    ContextTableGLES& operator=(const ContextTableGLES&) = delete;

    // The context of the key became current (kMainContextKey: the main one): its record, made on
    // first sight; the GL layer's state mirror is reset for it.
    FrameBufferGLES&    SetContext(const void* key);
    FrameBufferGLES*    GetMain() const { return m_Main; }
    const void*         GetCurrentKey() const { return m_CurrentKey; }
    // Every other context purges the surface's framebuffers when it is next made current.
    void                RecordSurfaceDestroyed(const RenderSurfaceGLES* surface);
    // The context of the key is destroyed, its objects with it: forgotten without GL calls, so
    // that a later context at the same address starts afresh. The current record stays (its
    // framebuffers may still be in use) but is emptied, and no key is current.
    void                Forget(const void* key);
    // The GL objects of every context are gone: forgotten without GL calls; none is current.
    void                InvalidateAll();
    // Deletes every record (their vertex arrays with the current context).
    void                DestroyAll();

private:
    struct Record
    {
        std::unique_ptr<FrameBufferGLES> framebuffers;
        GLuint vertexArray = 0;
    };

    ApiGLES&        m_Api;
    TexturesGLES&   m_Textures;
    std::map<const void*, Record> m_Contexts;
    const void*     m_CurrentKey = nullptr;
    const void*     m_MainKey = nullptr;
    FrameBufferGLES* m_Current = nullptr;
    FrameBufferGLES* m_Main = nullptr;
};
