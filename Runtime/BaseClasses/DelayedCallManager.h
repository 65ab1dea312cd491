#pragma once

#include "Runtime/BaseClasses/DelayedCallHandle.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/MemoryPoolAllocator.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <set>
#include <unordered_map>

// Delayed calls: a callback that belongs to an object runs later, after a delay on one of the game
// clocks (GameClock.h), once or at a fixed rate, and only in the passes of the frame its mode
// names, and only while its object exists. Scripts use it for delayed and repeated invocation and
// coroutine waits; the engine for destroying an object after a delay. The manager is a global game
// manager in context slot 8 with no stored data. Main thread only; callbacks may schedule, cancel
// and query calls, but not run a pass of their own.

typedef void DelayedCallFunction(Object* object, void* userData);
typedef void DelayedCallCleanup(void* userData);
typedef bool DelayedCallFilter(void* userData, void* filterData);

// Mode bits of a call; the same bits form the pass mask of DelayedCallManager::Update.
enum DelayedCallMode
{
    kDelayedCallFixedStep = 0x1,    // timed on the fixed-step clock; runs after each fixed step
    kDelayedCallPerFrame = 0x2,     // timed on the frame clock (the earlier of both with 0x1); runs after the behaviour updates
    kDelayedCallFrameStart = 0x4,   // runs at the start of the frame
    kDelayedCallNotThisFrame = 0x8, // never in the frame it is scheduled (or repeated) in
    kDelayedCallAfterLoad = 0x10,   // runs after a level load has completed
    kDelayedCallEndOfFrame = 0x20,  // runs at the end of the frame
    kDelayedCallOnClear = 0x40,     // runs when all calls are cleared, if its object exists
};

class DelayedCallManager : public GlobalGameManager
{
    TOLVA_DECLARE_OBJECT_CLASS(DelayedCallManager, GlobalGameManager, 98, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    DelayedCallManager(MemLabelId label, ObjectCreationMode mode);

    // Schedules function(object, userData) after delay seconds (a delay that is not a finite number
    // is 0, with a warning), repeated every repeatRate seconds when the rate is not 0 (a rate that
    // is not a number is no repeat). cleanup(userData) runs when the call is dropped without running
    // again. Calls due at the same time run in the order they were scheduled. The handle names this
    // scheduling (a repetition is a new one).
    DelayedCallHandle CallDelayed(DelayedCallFunction* function, PPtr<Object> object, float delay, void* userData, float repeatRate,
                     DelayedCallCleanup* cleanup, int mode);
    // Removes the object's calls of the function (for which the filter, when given, answers true),
    // running each one's clean-up after it is removed.
    void CancelCallDelayed(PPtr<Object> object, DelayedCallFunction* function, DelayedCallFilter* filter, void* filterData);
    // The same for calls of either function, without a filter.
    void CancelCallDelayedEither(PPtr<Object> object, DelayedCallFunction* function, DelayedCallFunction* otherFunction);
    // Removes the call the handle names, when it is still pending, running its clean-up after.
    void CancelCall(const DelayedCallHandle& handle);
    // Whether CancelCallDelayed would remove anything.
    bool IsCallPending(PPtr<Object> object, DelayedCallFunction* function, DelayedCallFilter* filter, void* filterData) const;

    // One pass: runs the due calls whose mode shares a bit with the mask.
    virtual void Update(int passMask);
    // Runs the on-clear calls whose objects exist and every clean-up once, until no call is left.
    void ClearAllCalls();

    void MainThreadCleanup() override;          // clears all calls, then leaves the context

    int GetPendingCallCount() const             { return static_cast<int>(m_Calls.size()); }

protected:
    ~DelayedCallManager() override {}

private:
    struct Record
    {
        double time;                // due time in seconds
        int frame;                  // runs only from this frame count on; -1 for no limit
        float repeatRate;
        bool repeat;
        void* userData;
        DelayedCallFunction* function;
        DelayedCallCleanup* cleanup; // may be null
        PPtr<Object> object;
        int mode;
        int passStamp;              // the pass counter when the record was made
        uint64_t sequence;          // the scheduling order, which orders equal times
        mutable size_t objectSlot;  // its place among its object's records (ObjectCalls)

        bool operator<(const Record& other) const
        {
            return DelayedCallHandle{time, sequence} < DelayedCallHandle{other.time, other.sequence};
        }
    };
    typedef std::multiset<Record, std::less<Record>, memory_pool_allocator<Record>> Calls;
    typedef bool (*RecordMatch)(const Record& record, const void* context);
    // An object's records, the first held inline. Each record keeps its slot here, so that one
    // leaves without a search: the last takes its slot.
    struct ObjectCalls
    {
        Calls::iterator first;
        dynamic_array<Calls::iterator> rest;

        size_t Count() const                            { return rest.size() + 1; }
        Calls::iterator& At(size_t slot)                { return slot == 0 ? first : rest[slot - 1]; }
        const Calls::iterator& At(size_t slot) const    { return slot == 0 ? first : rest[slot - 1]; }
    };
    typedef std::unordered_map<int, ObjectCalls, std::hash<int>, std::equal_to<int>,
                               memory_pool_allocator<std::pair<const int, ObjectCalls>>> CallsByObject;

    // Removes the matching records of the object, then runs their clean-ups in set order.
    void CancelMatching(PPtr<Object> object, RecordMatch match, const void* context);
    Calls::iterator Insert(Record record);      // a new scheduling: the next sequence number
    void Remove(Calls::iterator record);        // moves m_NextToRun on first when it is that record

    Calls m_Calls;                              // ascending due time, equal times in scheduling order
    CallsByObject m_ByObject;                   // every record of m_Calls
    Calls::iterator m_NextToRun;                // during a pass, the record it looks at next; else the end
    int m_PassCounter;
    uint64_t m_NextSequence;
};

DelayedCallManager* GetDelayedCallManager();    // the manager in context slot 8; null before it is loaded

// Destroys the object after delay seconds (in the first fixed-step or per-frame pass that is due,
// or when all calls are cleared). A null object schedules a call that destroys nothing.
void DestroyObjectDelayed(Object* object, float delay);
