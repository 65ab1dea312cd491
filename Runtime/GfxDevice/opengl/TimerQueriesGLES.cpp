/*
 * Measures GPU time as the difference between two timestamps, each written by a query at the point
 * where it was issued. While a frame is open, the owner links each issued query to the one before
 * it, and GetElapsed later reads both ends and caches the difference. The links outlive EndFrame,
 * so results can be read in later frames. Deletion has to go through DeleteQuery, which unlinks a
 * query from its followers before freeing it.
 */
#include "Runtime/GfxDevice/opengl/TimerQueriesGLES.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/opengl/ApiGLES.h"

#include <algorithm>

TimerQueryGLES::TimerQueryGLES(TimerQueriesGLES& owner, ApiGLES& api)
    : m_Owner(owner)
    , m_Api(api)
    , m_Query(0)
    , m_Issued(false)
    , m_TimestampKnown(false)
    , m_Disjoint(false)
    , m_Timestamp(0)
    , m_Elapsed(-1)
    , m_Previous(nullptr)
{
    m_Api.gl.glGenQueries(1, &m_Query);
}

TimerQueryGLES::~TimerQueryGLES()
{
    m_Api.gl.glDeleteQueries(1, &m_Query);
}

void TimerQueryGLES::Issue()
{
    m_Issued = true;
    m_TimestampKnown = false;
    m_Disjoint = false;
    m_Elapsed = -1;
    m_Owner.Issued(*this);
    m_Api.gl.glQueryCounter(m_Query, GL_TIMESTAMP);
}

bool TimerQueryGLES::ReadTimestamp(bool wait)
{
    if (m_TimestampKnown)
        return true;
    if (!wait)
    {
        GLuint available = 0;
        m_Api.gl.glGetQueryObjectuiv(m_Query, GL_QUERY_RESULT_AVAILABLE, &available);
        if (available == 0)
            return false;
    }
    GLuint64 timestamp = 0;
    m_Api.gl.glGetQueryObjectui64v(m_Query, GL_QUERY_RESULT, &timestamp);
    m_Timestamp = timestamp;
    m_TimestampKnown = true;
    return true;
}

int64_t TimerQueryGLES::GetElapsed(bool wait)
{
    if (m_Elapsed >= 0)
        return m_Elapsed;
    // Forget clears m_Previous when it marks a query disjoint, so this test must come before the
    // null test below, which would otherwise return a raw timestamp.
    if (!m_Issued || m_Disjoint)
        return kTimerQueryDisjoint;
    if (!ReadTimestamp(wait))
        return kTimerQueryNotReady;
    if (m_Previous == nullptr)
    {
        m_Elapsed = static_cast<int64_t>(m_Timestamp);
        return m_Elapsed;
    }
    if (!m_Previous->ReadTimestamp(wait))
        return kTimerQueryNotReady;
    // Timestamps of 1000 and 1600 give 600; a predecessor that reads larger gives 0 instead of
    // wrapping in unsigned arithmetic.
    m_Elapsed = m_Timestamp >= m_Previous->m_Timestamp ? static_cast<int64_t>(m_Timestamp - m_Previous->m_Timestamp) : 0;
    return m_Elapsed;
}

// Queries that others made through CreateQuery stay alive here and remain theirs to delete.
void TimerQueriesGLES::Clear()
{
    while (!m_FrameStarts.empty())
    {
        DeleteQuery(m_FrameStarts.front());
        m_FrameStarts.pop_front();
    }
    m_Open = false;
}

TimerQueryGLES* TimerQueriesGLES::CreateQuery()
{
    TimerQueryGLES* query = TOLVA_NEW(TimerQueryGLES, kMemGfxDevice)(*this, m_Api);
    m_Live.push_back(query);
    return query;
}

void TimerQueriesGLES::DeleteQuery(TimerQueryGLES* query)
{
    if (query == nullptr)
        return;
    Forget(query);
    TOLVA_DELETE(query, kMemGfxDevice);
}

void TimerQueriesGLES::Forget(TimerQueryGLES* query)
{
    m_Live.erase(std::remove(m_Live.begin(), m_Live.end(), query), m_Live.end());
    // Queries measured from this one can no longer be read.
    for (TimerQueryGLES* live : m_Live)
    {
        if (live->m_Previous == query)
        {
            live->m_Previous = nullptr;
            // A time already worked out no longer needs the predecessor and stays valid; only a
            // query without one becomes disjoint.
            live->m_Disjoint = live->m_Elapsed < 0;
        }
    }
    if (m_Last == query)
        m_Last = nullptr;
}

void TimerQueriesGLES::Issued(TimerQueryGLES& query)
{
    query.m_Previous = m_Open ? m_Last : nullptr;
    // Outside an open frame a query has nothing to be measured from.
    query.m_Disjoint = !m_Open;
    if (m_Open)
        m_Last = &query;
}

void TimerQueriesGLES::BeginFrame()
{
    if (m_Open)
        EndFrame();
    // The fifth frame deletes the first frame's opening query, so a time measured from it and
    // still unread turns disjoint.
    if (m_FrameStarts.size() >= kKeptFrames)
    {
        TimerQueryGLES* oldest = m_FrameStarts.front();
        m_FrameStarts.pop_front();
        DeleteQuery(oldest);
    }
    TimerQueryGLES* start = CreateQuery();
    m_FrameStarts.push_back(start);
    // Both members must be set before Issue: an open frame keeps the opening query from being
    // disjoint, and an empty m_Last leaves it without a predecessor.
    m_Open = true;
    m_Last = nullptr;
    start->Issue();
}

void TimerQueriesGLES::EndFrame()
{
    m_Open = false;
    m_Last = nullptr;
}
