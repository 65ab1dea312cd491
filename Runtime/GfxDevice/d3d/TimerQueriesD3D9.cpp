/*
 * Turns GPU timestamps into durations by subtracting from each the one resolved before it. Measure
 * puts a query into m_CurrentFrame, EndFrame gives it the tick rate and moves it to m_Finished,
 * and ResolveFinished takes it from the front of that queue, so a frame's queries belong between
 * BeginFrame and EndFrame. The lists hold plain pointers, which is why a query and the state each
 * unhook the other on destruction.
 */
#include "Runtime/GfxDevice/d3d/TimerQueriesD3D9.h"

#include "Runtime/GfxDevice/d3d/D3D9Context.h"

#include <algorithm>

namespace
{
IDirect3DQuery9* CreateTimestamp()
{
    IDirect3DDevice9* device = GetD3DDevice();
    IDirect3DQuery9* query = nullptr;
    if (device == nullptr || device->CreateQuery(D3DQUERYTYPE_TIMESTAMP, &query) < 0)
        return nullptr;
    return query;
}

// Polls a query's 64-bit value: S_OK with it, S_FALSE while not ready (without waiting), else the
// failure.
HRESULT ReadValue(IDirect3DQuery9* query, bool wait, uint64_t& value)
{
    HRESULT result;
    // S_FALSE is a success code, so it is compared by value. D3DGETDATA_FLUSH sends queued
    // commands to the GPU; without it the wait might never end.
    while ((result = query->GetData(&value, sizeof(value), wait ? D3DGETDATA_FLUSH : 0)) == S_FALSE && wait)
        ;
    return result;
}
}

D3D9TimerQuery::D3D9TimerQuery(D3D9TimerQueryState* state) : m_State(state), m_Query(CreateTimestamp())
{
    // Registered even when CreateTimestamp gave null, so that RecreateQueries can fill it in
    // later.
    m_State->m_All.push_back(this);
}

D3D9TimerQuery::~D3D9TimerQuery()
{
    SafeRelease(m_Query);
    if (m_State == nullptr)
        return;
    for (std::vector<D3D9TimerQuery*>* list : {&m_State->m_All, &m_State->m_CurrentFrame})
        list->erase(std::remove(list->begin(), list->end(), this), list->end());
    std::deque<D3D9TimerQuery*>& finished = m_State->m_Finished;
    finished.erase(std::remove(finished.begin(), finished.end(), this), finished.end());
}

void D3D9TimerQuery::Issue()
{
    if (m_State != nullptr)
        m_State->Measure(*this);
}

int64_t D3D9TimerQuery::GetElapsed(bool wait)
{
    // Older finished queries are resolved on the way. A query of the frame still open is not in
    // m_Finished yet, so it stays not ready even when waiting.
    if (m_Pending && m_State != nullptr)
        m_State->ResolveFinished(this, wait);
    return m_Pending ? kTimerQueryNotReady : m_Elapsed;
}

D3D9TimerQueryState::~D3D9TimerQueryState()
{
    // Deleted while m_State is still set, so each ring query leaves m_All before the last loop
    // walks it.
    for (D3D9TimerQuery*& ring : m_FrameQueries)
    {
        delete ring;
        ring = nullptr;
    }
    ReleaseQueries();
    // The profiler's own queries may outlive the device; they measure nothing from now on.
    for (D3D9TimerQuery* query : m_All)
        query->m_State = nullptr;
}

void D3D9TimerQueryState::Measure(D3D9TimerQuery& query)
{
    query.GetElapsed(true);
    // Stays zero unless EndFrame reads a rate, so a failed frequency read gives a time of 0 rather
    // than one scaled by an old rate.
    query.m_NsPerTick = 0.0f;
    if (query.m_Query == nullptr || m_Frequency == nullptr)
    {
        query.m_Elapsed = 0;
        return;
    }
    m_CurrentFrame.push_back(&query);
    query.m_Query->Issue(D3DISSUE_END);
    query.m_Pending = true;
    query.m_Elapsed = kTimerQueryNotReady;
}

void D3D9TimerQueryState::ResolveFinished(const D3D9TimerQuery* target, bool wait)
{
    while (!m_Finished.empty())
    {
        D3D9TimerQuery& query = *m_Finished.front();
        uint64_t timestamp = 0;
        const HRESULT result = query.m_Query != nullptr ? ReadValue(query.m_Query, wait, timestamp) : D3DERR_INVALIDCALL;
        if (result == S_FALSE)
            return;
        if (result < 0)
        {
            query.m_Elapsed = 0;
            m_HasLastTimestamp = false;
        }
        else
        {
            // At 10,000,000 ticks a second m_NsPerTick is 100, so a timestamp of 4000 after 1000
            // gives 3000 * 100 = 300000 ns.
            query.m_Elapsed = m_HasLastTimestamp ? static_cast<int64_t>(static_cast<double>(timestamp - m_LastTimestamp) * query.m_NsPerTick) : 0;
            m_LastTimestamp = timestamp;
            m_HasLastTimestamp = true;
        }
        query.m_Pending = false;
        m_Finished.pop_front();
        if (&query == target)
            return;
    }
}

void D3D9TimerQueryState::BeginFrame()
{
    ResolveFinished(nullptr, false);
    IDirect3DDevice9* device = GetD3DDevice();
    if (m_Frequency == nullptr && device != nullptr && device->CreateQuery(D3DQUERYTYPE_TIMESTAMPFREQ, &m_Frequency) < 0)
        m_Frequency = nullptr;
    if (m_Frequency != nullptr)
        m_Frequency->Issue(D3DISSUE_END);
    D3D9TimerQuery*& ring = m_FrameQueries[m_RingIndex];
    if (ring == nullptr)
        ring = new D3D9TimerQuery(this);
    // Waits if this entry's measurement from three frames ago is still unresolved.
    Measure(*ring);
    m_RingIndex = (m_RingIndex + 1) % 3;
}

void D3D9TimerQueryState::EndFrame()
{
    if (m_Frequency != nullptr)
    {
        uint64_t ticksPerSecond = 0;
        if (ReadValue(m_Frequency, true, ticksPerSecond) == S_OK && ticksPerSecond != 0)
        {
            const float nsPerTick = static_cast<float>(1e9 / static_cast<double>(ticksPerSecond));
            for (D3D9TimerQuery* query : m_CurrentFrame)
                query->m_NsPerTick = nsPerTick;
        }
    }
    m_Finished.insert(m_Finished.end(), m_CurrentFrame.begin(), m_CurrentFrame.end());
    m_CurrentFrame.clear();
}

void D3D9TimerQueryState::ReleaseQueries()
{
    SafeRelease(m_Frequency);
    m_CurrentFrame.clear();
    m_Finished.clear();
    for (D3D9TimerQuery* query : m_All)
    {
        query->m_Pending = false;
        query->m_Elapsed = 0;
        SafeRelease(query->m_Query);
    }
    m_HasLastTimestamp = false;
}

void D3D9TimerQueryState::RecreateQueries()
{
    // m_Frequency is not remade here; the next BeginFrame does that.
    for (D3D9TimerQuery* query : m_All)
        if (query->m_Query == nullptr)
            query->m_Query = CreateTimestamp();
}
