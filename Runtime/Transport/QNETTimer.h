#pragma once

// The timing wheel of a host: per slot three intrusive lists (connection attempts, pings and
// time-outs, retransmissions). An entry is in at most one list; unlinking is constant time.

#include "Runtime/Transport/QNETTypes.h"

#include <vector>

struct QNETTimerNode
{
    QNETTimerNode* prev = nullptr;
    QNETTimerNode* next = nullptr;
    void*          owner = nullptr;     // the connection or the in-flight message

    bool IsLinked() const   { return prev != nullptr; }
    void Unlink();
};

enum QNETTimerList { kTimerConnect = 0, kTimerPing = 1, kTimerRetransmit = 2, kTimerListCount = 3 };

class QNETTimerHandler
{
public:
    virtual void OnConnectDue(void* owner, QNETTime now) = 0;
    virtual void OnPingDue(void* owner, QNETTime now) = 0;
    virtual void OnRetransmitDue(void* owner, QNETTime now) = 0;
protected:
    ~QNETTimerHandler() = default;
};

class QNETTimer
{
public:
    // tick: ms per slot; span: the longest delay (slot count span / tick + 1); start: first tick.
    QNETTimer(uint32_t tick, uint32_t span, QNETTime start);
    ~QNETTimer();
    QNETTimer(const QNETTimer&) = delete;
    QNETTimer& operator=(const QNETTimer&) = delete;

    // Links the node `delay` ms ahead (at least one tick); a delay past the span goes into the
    // farthest slot, logged, and returns false; a linked node is left where it is (logged, false).
    bool     AddConnection(QNETTimerNode& node, uint32_t delay, int connectionId);
    bool     AddPing(QNETTimerNode& node, uint32_t delay, int connectionId);
    bool     AddRetransmission(QNETTimerNode& node, uint32_t delay);

    // Handles every slot whose tick has passed: connect, then ping, then retransmission entries,
    // each unlinked before its handler runs.
    void     Process(QNETTime now, QNETTimerHandler& handler);

    uint32_t GetSlotCount() const   { return uint32_t(m_Slots.size()); }
    // The slot index a node sits in, or -1 (for tests and diagnostics).
    int      FindSlot(const QNETTimerNode& node) const;

private:
    struct Slot { QNETTimerNode heads[kTimerListCount]; };
    bool     Add(QNETTimerNode& node, uint32_t delay, QNETTimerList list, const char* tooBig, const char* already, int connectionId);

    uint32_t          m_Tick;
    std::vector<Slot> m_Slots;
    uint32_t          m_Current;
    QNETTime          m_NextTick;
};
