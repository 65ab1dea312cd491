/*
 * Turns timestamps that the GPU writes into elapsed times. Measure ends a timestamp and lists the
 * query as measured; EndFrame gives the measured queries their tick rate and moves them to the
 * pending list; ResolvePending reads them from there, oldest first, into m_Elapsed. State and
 * queries hold plain pointers to each other, so each side unlinks itself when destroyed. The list
 * of all living queries lets their native objects be released and made again while callers keep
 * their query objects.
 */
#include "Runtime/GfxDevice/d3d11/TimerQueriesD3D11.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d11/D3D11Context.h"
#include "Runtime/GfxDevice/d3d11/D3D11GfxDevice.h"

#include <algorithm>

namespace
{
// A GPU that never answers must not hang the device thread.
const int kMaxWaitPolls = 1000000;

// Gives null without a device or when creation fails. Measure then skips the query, and ReadResult
// treats it as a failed read.
ID3D11Query* CreateNativeQuery(D3D11_QUERY kind)
{
    ID3D11Device* device = GetD3D11Device();
    const D3D11_QUERY_DESC desc = {kind, 0};
    ID3D11Query* query = nullptr;
    if (device != nullptr)
        device->CreateQuery(&desc, &query);
    return query;
}

template <class T> void Erase(T& list, const D3D11TimerQuery* query)
{
    list.erase(std::remove(list.begin(), list.end(), query), list.end());
}
}

D3D11TimerQuery::D3D11TimerQuery(D3D11TimerQueryState* state)
    : m_State(state), m_Query(CreateNativeQuery(D3D11_QUERY_TIMESTAMP)), m_Elapsed(0), m_NsPerTick(0.0f), m_Pending(false)
{
    if (m_State != nullptr)
        m_State->Add(this);
}

// m_State is null here when the state was destroyed first; otherwise the query must leave the
// state's lists, which would keep a dangling pointer.
D3D11TimerQuery::~D3D11TimerQuery()
{
    SafeRelease(m_Query);
    if (m_State != nullptr)
        m_State->Remove(this);
}

void D3D11TimerQuery::Issue()
{
    if (m_State != nullptr)
        m_State->Measure(*this);
}

// Even with wait the answer can be kTimerQueryNotReady: a query measured in a frame that has not
// ended is not in the pending list yet, so there is nothing to wait for.
int64_t D3D11TimerQuery::GetElapsed(bool wait)
{
    if (m_Pending && m_State != nullptr)
        m_State->ResolvePending(this, wait);
    return m_Pending ? kTimerQueryNotReady : m_Elapsed;
}

D3D11TimerQueryState::~D3D11TimerQueryState()
{
    // Deletes the ring's own queries, which take themselves out of m_All. The loop below then
    // meets only queries owned by callers, and cuts their link so that their destructors don't
    // reach into a dead state.
    ReleaseQueries();
    for (D3D11TimerQuery* query : m_All)
    {
        query->m_State = nullptr;
        SafeRelease(query->m_Query);
    }
}

void D3D11TimerQueryState::Remove(D3D11TimerQuery* query)
{
    Erase(m_All, query);
    Erase(m_Measured, query);
    Erase(m_Pending, query);
}

void D3D11TimerQueryState::Measure(D3D11TimerQuery& query)
{
    // Collects an earlier result already handed on by EndFrame, because ending the native query
    // again would discard it.
    query.GetElapsed(true);
    ID3D11DeviceContext* context = GetD3D11Context();
    if (query.m_Query == nullptr || context == nullptr)
        return;
    m_Measured.push_back(&query);
    context->End(query.m_Query);
    query.m_Pending = true;
    query.m_Elapsed = kTimerQueryNotReady;
}

// False means only "not arrived yet, and not waiting". A failure, or running out of polls, counts
// as resolved with 0, so a broken query can't block those behind it.
bool D3D11TimerQueryState::ReadResult(D3D11TimerQuery& query, bool wait)
{
    ID3D11DeviceContext* context = GetD3D11Context();
    uint64_t timestamp = 0;
    // Stays in place when the loop never runs, which sends a missing context or native query down
    // the failure path.
    HRESULT result = DXGI_ERROR_INVALID_CALL;
    for (int poll = 0; context != nullptr && query.m_Query != nullptr && poll < kMaxWaitPolls; ++poll)
    {
        result = context->GetData(query.m_Query, &timestamp, sizeof(timestamp), wait ? 0u : D3D11_ASYNC_GETDATA_DONOTFLUSH);
        if (result != S_FALSE)
            break;
        if (!wait)
            return false;
    }
    if (result != S_OK)
    {
        query.m_Elapsed = 0;
        m_LastTimestamp = 0;
        return true;
    }
    // The ticks are subtracted as 64-bit integers before the conversion to float, which could not
    // hold a large timestamp exactly. At 1,000 ns a tick, 5 ticks give 5,000.
    query.m_Elapsed = m_LastTimestamp != 0 ? static_cast<int64_t>(query.m_NsPerTick * static_cast<float>(timestamp - m_LastTimestamp)) : 0;
    m_LastTimestamp = timestamp;
    return true;
}

void D3D11TimerQueryState::ResolvePending(const D3D11TimerQuery* target, bool wait)
{
    while (!m_Pending.empty() && (target == nullptr || target->m_Pending))
    {
        D3D11TimerQuery* oldest = m_Pending.front();
        if (!ReadResult(*oldest, wait))
            return;
        oldest->m_Pending = false;
        m_Pending.pop_front();
    }
}

// The disjoint query has to begin before the frame query's timestamp so that its tick rate covers
// it. The ring index runs 0, 1, 2, 0, so a frame query is reused, and perhaps waited for, only
// three frames later.
void D3D11TimerQueryState::BeginFrame()
{
    ResolvePending(nullptr, false);
    ID3D11DeviceContext* context = GetD3D11Context();
    if (context == nullptr)
        return;
    if (m_Disjoint == nullptr)
        m_Disjoint = CreateNativeQuery(D3D11_QUERY_TIMESTAMP_DISJOINT);
    if (m_Disjoint != nullptr)
        context->Begin(m_Disjoint);
    D3D11TimerQuery*& frame = m_FrameQueries[m_RingIndex];
    if (frame == nullptr)
        frame = new D3D11TimerQuery(this);
    Measure(*frame);
    m_RingIndex = (m_RingIndex + 1) % 3;
}

void D3D11TimerQueryState::EndFrame()
{
    ID3D11DeviceContext* context = GetD3D11Context();
    if (context != nullptr && m_Disjoint != nullptr)
    {
        context->End(m_Disjoint);
        D3D11_QUERY_DATA_TIMESTAMP_DISJOINT data = {0, TRUE};
        HRESULT result = S_FALSE;
        for (int poll = 0; result == S_FALSE && poll < kMaxWaitPolls; ++poll)
            result = context->GetData(m_Disjoint, &data, sizeof(data), 0);
        if (result == S_OK && !data.Disjoint && data.Frequency != 0)
        {
            // A frequency of 1,000,000 ticks a second gives 1e9 / 1e6 = 1,000 ns a tick.
            const float nsPerTick = static_cast<float>(1e9 / static_cast<double>(data.Frequency));
            for (D3D11TimerQuery* query : m_Measured)
                query->m_NsPerTick = nsPerTick;
        }
    }
    m_Pending.insert(m_Pending.end(), m_Measured.begin(), m_Measured.end());
    m_Measured.clear();
}

void D3D11TimerQueryState::ReleaseQueries()
{
    SafeRelease(m_Disjoint);
    // Deleting a frame query changes m_All through Remove, so this must be finished before m_All
    // is walked below.
    for (D3D11TimerQuery*& frame : m_FrameQueries)
    {
        delete frame;
        frame = nullptr;
    }
    m_Measured.clear();
    m_Pending.clear();
    for (D3D11TimerQuery* query : m_All)
    {
        query->m_Pending = false;
        query->m_Elapsed = 0;
        SafeRelease(query->m_Query);
    }
    m_RingIndex = 0;
}

// Covers the callers' queries only; BeginFrame makes the disjoint and frame queries again when it
// finds them null.
void D3D11TimerQueryState::RecreateQueries()
{
    for (D3D11TimerQuery* query : m_All)
    {
        SafeRelease(query->m_Query);
        query->m_Query = CreateNativeQuery(D3D11_QUERY_TIMESTAMP);
    }
}

GfxTimerQuery* D3D11GfxDevice::CreateTimerQuery()
{
    return GetGraphicsCaps().hasTimerQuery ? new D3D11TimerQuery(&m_TimerQueries) : nullptr;
}

void D3D11GfxDevice::DeleteTimerQuery(GfxTimerQuery* query)
{
    delete query;
}

void D3D11GfxDevice::BeginTimerQueries()
{
    if (GetGraphicsCaps().hasTimerQuery)
        m_TimerQueries.BeginFrame();
}

void D3D11GfxDevice::EndTimerQueries()
{
    if (GetGraphicsCaps().hasTimerQuery)
        m_TimerQueries.EndFrame();
}
