#pragma once

// GPU timer queries of the legacy GL device: elapsed-time queries whose names come from a pool
// filled 128 at a time, the started ones resolved oldest first, and the per-frame timing that runs
// only where the capabilities report timer queries.

#include "Runtime/Profiler/ProfilerGPUDevice.h"

#include <list>
#include <vector>

class GLTimerQueries;

class TimerQueryGL : public GfxTimerQuery
{
public:
    TimerQueryGL(GLTimerQueries& owner, unsigned name) : m_Owner(owner), m_Query(name) {}
    // Ends the running elapsed-time query and begins this one.
    void    Issue() override;
    // The time (nanoseconds since the query before it), all ones while unknown.
    int64_t GetElapsed(bool wait) override;
    unsigned GetName() const { return m_Query; }

private:
    friend class GLTimerQueries;
    GLTimerQueries& m_Owner;
    unsigned        m_Query;
    int64_t         m_Time = -1;
    bool            m_Started = false;
};

class GLTimerQueries
{
public:
    enum { kPoolSize = 128, kFrameQueries = 3 };
    ~GLTimerQueries();

    TimerQueryGL* Create();
    void          Destroy(TimerQueryGL* query);
    void          Started(TimerQueryGL* query);         // to the end of the started list
    // Reads results oldest first until the query is out of the list (or, not waiting, until one is
    // not yet available).
    void          Resolve(TimerQueryGL* query, bool wait);
    void          BeginFrame();
    void          EndFrame();
    bool          IsFrameOpen() const { return m_FrameOpen; }

private:
    std::vector<unsigned>       m_FreeNames;
    std::list<TimerQueryGL*>    m_Started;
    TimerQueryGL*               m_Frames[kFrameQueries] = {};
    int                         m_NextFrame = 0;
    bool                        m_FrameOpen = false;
    int64_t                     m_LastResult = 0;
};
