#pragma once

// GPU timer queries of the unified GL device: each query records a GPU timestamp where it is
// issued; its elapsed time is the distance to the query issued before it in the same frame (the
// first query of a frame, issued when the frame's queries open, keeps its raw timestamp).

#include "Runtime/GfxDevice/opengl/GLHeaders.h"
#include "Runtime/Profiler/ProfilerGPUDevice.h"

#include <cstdint>
#include <deque>
#include <vector>

class ApiGLES;
class TimerQueriesGLES;

class TimerQueryGLES : public GfxTimerQuery
{
public:
    TimerQueryGLES(TimerQueriesGLES& owner, ApiGLES& api);
    ~TimerQueryGLES() override;
    TimerQueryGLES(const TimerQueryGLES&) = delete;
    TimerQueryGLES& operator=(const TimerQueryGLES&) = delete;

    void    Issue() override;
    // kTimerQueryNotReady until the GPU got there (unless waiting), kTimerQueryDisjoint for a
    // query never issued or whose predecessor is gone.
    int64_t GetElapsed(bool wait) override;

private:
    friend class TimerQueriesGLES;
    bool    ReadTimestamp(bool wait);

    TimerQueriesGLES& m_Owner;
    ApiGLES&        m_Api;
    GLuint          m_Query;
    bool            m_Issued;
    bool            m_TimestampKnown;
    bool            m_Disjoint;
    uint64_t        m_Timestamp;
    int64_t         m_Elapsed;          // -1 until known
    TimerQueryGLES* m_Previous;
};

class TimerQueriesGLES
{
public:
    explicit TimerQueriesGLES(ApiGLES& api) : m_Api(api) {}
    ~TimerQueriesGLES() { Clear(); }
    TimerQueriesGLES(const TimerQueriesGLES&) = delete;
    TimerQueriesGLES& operator=(const TimerQueriesGLES&) = delete;

    TimerQueryGLES* CreateQuery();
    void            DeleteQuery(TimerQueryGLES* query);
    // Opens the frame's queries with a query of its own (a frame still open is closed first);
    // the opening queries of the last few frames are kept for the frames' readers.
    void            BeginFrame();
    void            EndFrame();
    // Deletes the frames' opening queries (the context is about to go).
    void            Clear();

private:
    friend class TimerQueryGLES;
    enum { kKeptFrames = 4 };

    void            Issued(TimerQueryGLES& query);
    void            Forget(TimerQueryGLES* query);

    ApiGLES&        m_Api;
    bool            m_Open = false;
    TimerQueryGLES* m_Last = nullptr;
    std::vector<TimerQueryGLES*> m_Live;
    std::deque<TimerQueryGLES*> m_FrameStarts;
};
