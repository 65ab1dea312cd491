/*
 * Forwards timer query calls to the real query, either as commands that carry the shared record or
 * directly when the client has no render thread. On the direct path the real query may be null,
 * and then issuing does nothing and reading answers kTimerQueryNotReady.
 */
#include "Runtime/GfxDevice/threaded/ThreadedTimerQuery.h"

#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

ThreadedTimerQuery::ThreadedTimerQuery(GfxClientDevice& client)
    : m_Client(client)
    , m_Record(new TimerQueryRecord)
{
    if (m_Client.IsThreaded())
        m_Client.WriteTimerQueryCommand(kGfxCmd_CreateTimerQuery, m_Record, 0);
    else
        m_Record->deviceQuery = m_Client.GetRealDevice()->CreateTimerQuery();
}

ThreadedTimerQuery::~ThreadedTimerQuery()
{
    if (m_Client.IsThreaded())
    {
        m_Client.WriteTimerQueryCommand(kGfxCmd_DeleteTimerQuery, m_Record, 0);
        // The record must outlive this object, because commands already queued still point to it.
        return;
    }
    if (m_Record->deviceQuery != nullptr)
        m_Client.GetRealDevice()->DeleteTimerQuery(m_Record->deviceQuery);
    delete m_Record;
}

void ThreadedTimerQuery::Issue()
{
    if (m_Client.IsThreaded())
        m_Client.WriteTimerQueryCommand(kGfxCmd_MeasureTimerQuery, m_Record, 0);
    else if (m_Record->deviceQuery != nullptr)
        m_Record->deviceQuery->Issue();
}

int64_t ThreadedTimerQuery::GetElapsed(bool wait)
{
    if (!m_Client.IsThreaded())
        return m_Record->deviceQuery != nullptr ? m_Record->deviceQuery->GetElapsed(wait) : kTimerQueryNotReady;
    // A resolved result is answered from the record, with no command sent.
    if (!m_Record->pending.load() && m_Record->elapsed.load() != kTimerQueryNotReady)
        return m_Record->elapsed.load();
    // With wait, the reply flag holds the client here until the record is filled, so the loads
    // below see the answer. Without it the command is only a request, and a later call may find
    // the result.
    m_Client.WriteTimerQueryCommand(kGfxCmd_GetTimerQueryElapsed, m_Record, wait ? kTimerQueryWaitForResult | kTimerQueryReply : 0);
    return m_Record->pending.load() ? kTimerQueryNotReady : m_Record->elapsed.load();
}
