/*
 * Times GPU work with chained elapsed-time queries: issuing one ends the one that was running, so
 * a raw GL result covers the span after its query, and the time before a query is its
 * predecessor's result. Issued queries wait in one started list, which Resolve drains from the
 * front, handing each result on to the next query. Results must therefore be read in issue order.
 * The device methods at the end forward to this owner.
 */
#include "Runtime/GfxDevice/opengl/TimerQueriesGL.h"

#include <GL/glew.h>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/GLGfxDevice.h"

#include <algorithm>

void TimerQueryGL::Issue()
{
    glEndQueryARB(GL_TIME_ELAPSED_EXT);
    glBeginQueryARB(GL_TIME_ELAPSED_EXT, m_Query);
    m_Owner.Started(this);
    m_Time = -1;
}

int64_t TimerQueryGL::GetElapsed(bool wait)
{
    // A waiting caller gets 0 rather than -1 when there is nothing to resolve, for instance for a
    // query that was never issued.
    if (wait && m_Time == -1)
        m_Time = 0;
    if (m_Started)
        m_Owner.Resolve(this, wait);
    return m_Time;
}

GLTimerQueries::~GLTimerQueries()
{
    for (TimerQueryGL*& frame : m_Frames)
        if (frame != nullptr)
            Destroy(frame);
    if (!m_FreeNames.empty())
        glDeleteQueriesARB(static_cast<GLsizei>(m_FreeNames.size()), m_FreeNames.data());
}

TimerQueryGL* GLTimerQueries::Create()
{
    if (m_FreeNames.empty())
    {
        m_FreeNames.resize(kPoolSize);
        glGenQueriesARB(kPoolSize, m_FreeNames.data());
    }
    const unsigned name = m_FreeNames.back();
    m_FreeNames.pop_back();
    return TOLVA_NEW(TimerQueryGL, kMemGfxDevice)(*this, name);
}

void GLTimerQueries::Destroy(TimerQueryGL* query)
{
    if (query == nullptr)
        return;
    // Create takes one of 128 fresh names and leaves 127, so one Destroy fills the pool again; the
    // next deletes those 128 and keeps just its own name.
    if (m_FreeNames.size() >= kPoolSize)
    {
        glDeleteQueriesARB(static_cast<GLsizei>(m_FreeNames.size()), m_FreeNames.data());
        m_FreeNames.clear();
    }
    m_FreeNames.push_back(query->m_Query);
    m_Started.remove(query);
    for (TimerQueryGL*& frame : m_Frames)
        if (frame == query)
            frame = nullptr;
    TOLVA_DELETE(query, kMemGfxDevice);
}

void GLTimerQueries::Started(TimerQueryGL* query)
{
    // A query issued again before its result was read moves to the end instead of being listed
    // twice.
    m_Started.remove(query);
    m_Started.push_back(query);
    query->m_Started = true;
}

void GLTimerQueries::Resolve(TimerQueryGL* query, bool wait)
{
    while (query->m_Started && !m_Started.empty())
    {
        TimerQueryGL* oldest = m_Started.front();
        // Reading GL_QUERY_RESULT blocks until the GPU is done, so a caller that does not wait
        // tests availability first.
        if (!wait)
        {
            GLuint available = 0;
            glGetQueryObjectuivARB(oldest->m_Query, GL_QUERY_RESULT_AVAILABLE, &available);
            if (available == 0)
                return;
        }
        GLuint64EXT result = 0;
        glGetQueryObjectui64vEXT(oldest->m_Query, GL_QUERY_RESULT, &result);
        // With m_LastResult at 0, raw results of 500 and then 700 give the first query 0 and the
        // second 500; 700 is held for the one resolved next.
        oldest->m_Time = m_LastResult;
        m_LastResult = static_cast<int64_t>(result);
        oldest->m_Started = false;
        m_Started.pop_front();
    }
}

void GLTimerQueries::BeginFrame()
{
    TimerQueryGL*& frame = m_Frames[m_NextFrame];
    if (frame == nullptr)
        frame = Create();
    frame->Issue();
    m_NextFrame = (m_NextFrame + 1) % kFrameQueries;
    m_FrameOpen = true;
}

void GLTimerQueries::EndFrame()
{
    if (!m_FrameOpen)
        return;
    glEndQueryARB(GL_TIME_ELAPSED_EXT);
    glFlush();
    // The back of the list is the newest query, so this collects the finished results up to the
    // first one that is not ready.
    if (!m_Started.empty())
        Resolve(m_Started.back(), false);
    m_FrameOpen = false;
}

GfxTimerQuery* GLGfxDevice::CreateTimerQuery() { return m_TimerQueries->Create(); }

void GLGfxDevice::DeleteTimerQuery(GfxTimerQuery* query) { m_TimerQueries->Destroy(static_cast<TimerQueryGL*>(query)); }

void GLGfxDevice::BeginTimerQueries()
{
    if (GetGraphicsCaps().hasTimerQuery)
        m_TimerQueries->BeginFrame();
}

void GLGfxDevice::EndTimerQueries()
{
    if (GetGraphicsCaps().hasTimerQuery)
        m_TimerQueries->EndFrame();
}

bool GLGfxDevice::TimerQueriesIsActive() const
{
    return GetGraphicsCaps().hasTimerQuery && m_TimerQueries->IsFrameOpen();
}
