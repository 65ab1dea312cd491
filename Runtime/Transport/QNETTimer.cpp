/*
 * Keeps timer entries in a wheel of slots, one slot per tick, and hands them to a handler when
 * their tick has passed. Add turns a delay into a slot counted from m_Current and links the
 * caller's node there; Process moves m_Current and m_NextTick forward together and empties each
 * slot it passes. The wheel never allocates or frees entries, it only links nodes that belong to
 * the caller.
 */
#include "Runtime/Transport/QNETTimer.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

// List heads are nodes too, so a linked entry has a non-null prev even when it is first. A second
// call therefore does nothing.
void QNETTimerNode::Unlink()
{
    if (prev == nullptr)
        return;
    prev->next = next;
    if (next != nullptr)
        next->prev = prev;
    prev = next = nullptr;
}

// The extra slot lets a delay of the full span fit without wrapping onto the current slot: span
// 2000 at tick 10 gives 201 slots.
QNETTimer::QNETTimer(uint32_t tick, uint32_t span, QNETTime start)
    : m_Tick(tick == 0 ? 1 : tick)
    , m_Slots(span / (tick == 0 ? 1 : tick) + 1)
    , m_Current(0)
    , m_NextTick(start)
{
}

// The heads live inside m_Slots, so entries still linked would be left pointing into freed memory.
QNETTimer::~QNETTimer()
{
    for (Slot& slot : m_Slots)
    {
        for (QNETTimerNode& head : slot.heads)
        {
            while (head.next != nullptr)
                head.next->Unlink();
        }
    }
}

bool QNETTimer::Add(QNETTimerNode& node, uint32_t delay, QNETTimerList list, const char* tooBig, const char* already, int connectionId)
{
    if (node.IsLinked())
    {
        ErrorString(Format(already, connectionId).c_str());
        return false;
    }
    // Rounds down, so 25 ms at tick 10 is 2 ticks.
    uint32_t ticks = delay / m_Tick;
    if (ticks == 0)
        ticks = 1;
    bool fitted = true;
    const uint32_t count = uint32_t(m_Slots.size());
    // Without the clamp the modulo below would wrap a long delay round to a near slot: 201 ticks
    // in 201 slots would land on the current one.
    if (ticks >= count)
    {
        ErrorString(Format(tooBig, int(delay)).c_str());
        ticks = count - 1;
        fitted = false;
    }
    // Entries go in at the front, so within one slot and list the last one armed runs first.
    QNETTimerNode& head = m_Slots[(m_Current + ticks) % count].heads[list];
    node.next = head.next;
    node.prev = &head;
    if (head.next != nullptr)
        head.next->prev = &node;
    head.next = &node;
    return fitted;
}

bool QNETTimer::AddConnection(QNETTimerNode& node, uint32_t delay, int connectionId)
{
    return Add(node, delay, kTimerConnect, "Requested timeout for connecting request is to big: {%d}",
               "AddConnection: Connection {%d} has already in the list", connectionId);
}

bool QNETTimer::AddPing(QNETTimerNode& node, uint32_t delay, int connectionId)
{
    return Add(node, delay, kTimerPing, "Requested timeout for ping is to big: {%d}",
               "AddPing: Connection {%d} has already in the list", connectionId);
}

bool QNETTimer::AddRetransmission(QNETTimerNode& node, uint32_t delay)
{
    return Add(node, delay, kTimerRetransmit, "Requested timeout for RTO timer is too big: {%d}", "Event has already in the list", 0);
}

void QNETTimer::Process(QNETTime now, QNETTimerHandler& handler)
{
    // The comparison is strict: a slot due at 20 runs at 21. A late call catches up tick by tick,
    // and each handler gets the same now.
    while (TimeDifference(now, m_NextTick) > 0)
    {
        Slot& slot = m_Slots[m_Current];
        m_Current = (m_Current + 1) % uint32_t(m_Slots.size());
        m_NextTick += m_Tick;
        for (int list = 0; list < kTimerListCount; ++list)
        {
            // Detached first: a handler that re-arms into the farthest slot lands in this one.
            QNETTimerNode due;
            due.next = slot.heads[list].next;
            slot.heads[list].next = nullptr;
            // The first entry must point back to the local head, or its Unlink would change the
            // slot's list instead.
            if (due.next != nullptr)
                due.next->prev = &due;
            while (due.next != nullptr)
            {
                // The front is read afresh on each turn, so a handler may unlink other entries
                // that are still waiting in this list.
                QNETTimerNode* node = due.next;
                node->Unlink();
                if (list == kTimerConnect)
                    handler.OnConnectDue(node->owner, now);
                else if (list == kTimerPing)
                    handler.OnPingDue(node->owner, now);
                else
                    handler.OnRetransmitDue(node->owner, now);
            }
        }
    }
}

int QNETTimer::FindSlot(const QNETTimerNode& node) const
{
    for (size_t i = 0; i < m_Slots.size(); ++i)
    {
        for (const QNETTimerNode& head : m_Slots[i].heads)
        {
            for (const QNETTimerNode* at = head.next; at != nullptr; at = at->next)
            {
                if (at == &node)
                    return int(i);
            }
        }
    }
    return -1;
}
