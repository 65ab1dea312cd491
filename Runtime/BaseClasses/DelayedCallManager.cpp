/*
 * Keeps scheduled callbacks in a set ordered by due time, with a second index from object ID to
 * that object's records, and runs the due ones pass by pass. CallDelayed works out the due time
 * and hands a record to Insert; Update walks the set from the front and removes or re-inserts what
 * it runs; the cancel methods find records through the index or a handle. Insert and Remove keep
 * the two containers in step, and only ClearAllCalls empties them directly. Callbacks can change
 * the set during a pass, so the pass goes on from m_NextToRun, which Remove moves off a dying
 * record.
 */
#include "Runtime/BaseClasses/DelayedCallManager.h"

#include "Runtime/BaseClasses/GameClock.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// The object of a call, when it exists; nothing is loaded.
Object* LiveObject(PPtr<Object> object)
{
    // Calls hold an object by its instance ID, so one destroyed since the scheduling comes back as
    // null here and not as a dangling pointer.
    return Object::IDToPointer(object.GetInstanceID());
}

// What is kept of a record once Remove has destroyed it: enough to run its clean-up.
struct Cleanup
{
    DelayedCallCleanup* cleanup;
    void* userData;
};

struct FilterMatch
{
    DelayedCallFunction* function;
    DelayedCallFilter* filter;
    void* filterData;
};

struct EitherMatch
{
    DelayedCallFunction* function;
    DelayedCallFunction* otherFunction;
};

void DestroyDelayedObject(Object* object, void*)
{
    DestroyObjectHighLevel(object, false);
}
}

DelayedCallManager::DelayedCallManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_NextToRun(m_Calls.end())
    , m_PassCounter(0)
    , m_NextSequence(0)
{
}

DelayedCallHandle DelayedCallManager::CallDelayed(DelayedCallFunction* function, PPtr<Object> object, float delay, void* userData,
                                                  float repeatRate, DelayedCallCleanup* cleanup, int mode)
{
    // A due time that is not a number would break the ordering of the set.
    if (!std::isfinite(delay))
    {
        DebugStringToFile("A delayed call was given a delay that is not a finite number; it is due at once", 0, __FILE__, __LINE__,
                          kLogModeWarning, object.GetInstanceID());
        delay = 0.0f;
    }
    const GameClock& clock = GetGameClock();
    // DBL_MAX gives way to whichever clock the mode names. With both clock bits the earlier one
    // wins: fixed time 5, frame time 10 and a delay of 1 give a due time of 6.
    double base = DBL_MAX;
    if (mode & kDelayedCallFixedStep)
        base = clock.GetFixedTime();
    if (mode & kDelayedCallPerFrame)
        base = clock.GetFrameTime() < base ? clock.GetFrameTime() : base;
    if (!(mode & (kDelayedCallFixedStep | kDelayedCallPerFrame)))
        base = clock.GetCurrentTime();

    Record record;
    record.time = base + static_cast<double>(delay);
    // Scheduled in frame 7 with the not-this-frame bit, a call gets 8 here, and Update passes it
    // over while the frame count is lower.
    record.frame = (mode & kDelayedCallNotThisFrame) ? clock.GetFrameCount() + 1 : -1;
    record.repeatRate = repeatRate;
    record.repeat = repeatRate != 0.0f && !std::isnan(repeatRate);
    record.userData = userData;
    record.function = function;
    record.cleanup = cleanup;
    record.object = object;
    record.mode = mode;
    // Update raises the counter before it looks at records, so a call scheduled by a callback
    // carries the number of the running pass and waits for a later one.
    record.passStamp = m_PassCounter;
    const Calls::iterator inserted = Insert(record);
    DelayedCallHandle handle;
    handle.time = inserted->time;
    handle.sequence = inserted->sequence;
    return handle;
}

DelayedCallManager::Calls::iterator DelayedCallManager::Insert(Record record)
{
    // A repetition gets a new number too, so it queues behind equal times already scheduled, and
    // the handle of the earlier run does not name it.
    record.sequence = m_NextSequence++;
    record.objectSlot = 0;
    const Calls::iterator inserted = m_Calls.insert(record);
    const std::pair<CallsByObject::iterator, bool> place = m_ByObject.try_emplace(record.object.GetInstanceID());
    ObjectCalls& calls = place.first->second;
    if (place.second)
    {
        // objectSlot takes no part in the ordering, so it may change while the record sits in the
        // set.
        inserted->objectSlot = 0;
        calls.first = inserted;
    }
    else
    {
        inserted->objectSlot = calls.Count();
        calls.rest.push_back(inserted);
    }
    return inserted;
}

void DelayedCallManager::Remove(Calls::iterator record)
{
    // Erasing the record a running pass goes to next would leave that pass with an invalid
    // iterator.
    if (record == m_NextToRun)
        ++m_NextToRun;
    const CallsByObject::iterator place = m_ByObject.find(record->object.GetInstanceID());
    ObjectCalls& calls = place->second;
    const size_t last = calls.Count() - 1;
    // The object's last record fills the gap: removing slot 0 of three moves the record of slot 2
    // there and leaves two. Slot order is therefore not due order.
    if (record->objectSlot != last)
    {
        const Calls::iterator moved = calls.At(last);
        moved->objectSlot = record->objectSlot;
        calls.At(record->objectSlot) = moved;
    }
    if (last == 0)
        m_ByObject.erase(place);
    else
        calls.rest.pop_back();
    m_Calls.erase(record);
}

void DelayedCallManager::CancelMatching(PPtr<Object> object, RecordMatch match, const void* context)
{
    const CallsByObject::const_iterator place = m_ByObject.find(object.GetInstanceID());
    if (place == m_ByObject.end())
        return;
    // Matches are collected first because Remove reorders the slots walked here. A caller's filter
    // runs in the middle of this walk, so it must not schedule or cancel calls itself.
    dynamic_array<Calls::iterator> matched(kMemTempAlloc);
    for (size_t slot = 0; slot < place->second.Count(); ++slot)
    {
        if (match(*place->second.At(slot), context))
            matched.push_back(place->second.At(slot));
    }
    if (matched.empty())
        return;
    // The clean-ups run in the set's order: by due time, equal times in scheduling order.
    std::sort(matched.begin(), matched.end(), [](Calls::iterator a, Calls::iterator b) { return *a < *b; });
    // Clean-ups are user code that may cancel other calls, so every match leaves the set before
    // the first clean-up runs.
    dynamic_array<Cleanup> cleanups(kMemTempAlloc);
    for (Calls::iterator record : matched)
    {
        if (record->cleanup != nullptr)
            cleanups.push_back(Cleanup{record->cleanup, record->userData});
        Remove(record);
    }
    for (const Cleanup& cleanup : cleanups)
        cleanup.cleanup(cleanup.userData);
}

void DelayedCallManager::CancelCallDelayed(PPtr<Object> object, DelayedCallFunction* function, DelayedCallFilter* filter, void* filterData)
{
    // The lambda captures nothing, so that it converts to the plain RecordMatch pointer; its
    // arguments travel in this local, which outlives the call.
    const FilterMatch context{function, filter, filterData};
    CancelMatching(object, [](const Record& record, const void* data) {
        const FilterMatch& m = *static_cast<const FilterMatch*>(data);
        return record.function == m.function && (m.filter == nullptr || m.filter(record.userData, m.filterData));
    }, &context);
}

void DelayedCallManager::CancelCallDelayedEither(PPtr<Object> object, DelayedCallFunction* function, DelayedCallFunction* otherFunction)
{
    const EitherMatch context{function, otherFunction};
    CancelMatching(object, [](const Record& record, const void* data) {
        const EitherMatch& m = *static_cast<const EitherMatch*>(data);
        return record.function == m.function || record.function == m.otherFunction;
    }, &context);
}

void DelayedCallManager::CancelCall(const DelayedCallHandle& handle)
{
    // The ordering compares time and sequence alone, so a key with just these two finds the
    // record.
    Record key{};
    key.time = handle.time;
    key.sequence = handle.sequence;
    const Calls::iterator record = m_Calls.find(key);
    if (record == m_Calls.end())
        return;
    const Cleanup cleanup{record->cleanup, record->userData};
    Remove(record);
    if (cleanup.cleanup != nullptr)
        cleanup.cleanup(cleanup.userData);
}

bool DelayedCallManager::IsCallPending(PPtr<Object> object, DelayedCallFunction* function, DelayedCallFilter* filter, void* filterData) const
{
    const CallsByObject::const_iterator place = m_ByObject.find(object.GetInstanceID());
    if (place == m_ByObject.end())
        return false;
    for (size_t slot = 0; slot < place->second.Count(); ++slot)
    {
        const Record& record = *place->second.At(slot);
        if (record.function == function && (filter == nullptr || filter(record.userData, filterData)))
            return true;
    }
    return false;
}

void DelayedCallManager::Update(int passMask)
{
    const GameClock& clock = GetGameClock();
    const double now = clock.GetCurrentTime();
    const int frame = clock.GetFrameCount();
    ++m_PassCounter;

    Calls::iterator it = m_Calls.begin();
    // The set is ascending, so the first record past the current time ends the pass; one due
    // exactly now still runs.
    while (it != m_Calls.end() && !(it->time > now))
    {
        m_NextToRun = std::next(it);
        const bool eligible = (it->mode & passMask) != 0 && it->passStamp != m_PassCounter && frame >= it->frame;
        if (eligible)
        {
            // A copy, because Remove destroys the record before its function and clean-up are
            // called.
            Record record = *it;
            Object* object = LiveObject(record.object);
            if (object == nullptr)
            {
                // A repeating call is dropped here as well, since its object cannot come into play
                // again.
                Remove(it);
                if (record.cleanup != nullptr)
                    record.cleanup(record.userData);
            }
            else if (!record.repeat)
            {
                // Once removed, the call is no longer pending while its function runs, so a cancel
                // from inside cannot run the clean-up a second time.
                Remove(it);
                record.function(object, record.userData);
                if (record.cleanup != nullptr)
                    record.cleanup(record.userData);
            }
            else
            {
                Record next = record;
                // Counted from the old due time and not from now, so a late pass does not shift
                // the rhythm: due at 11.0 with a rate of 0.5 and run at 11.2, the call is next due
                // at 11.5.
                next.time += next.repeatRate;
                if (next.mode & kDelayedCallNotThisFrame)
                    next.frame = frame + 1;
                // The repetition is pending before the function runs, so the function can cancel
                // it. The user data passes on to it, which is why no clean-up runs here.
                Insert(next);
                Remove(it);
                record.function(object, record.userData);
            }
        }
        it = m_NextToRun;
    }
}

void DelayedCallManager::ClearAllCalls()
{
    // The calls run user code that may cancel and schedule calls: each round works on the set as it
    // was, and calls scheduled meanwhile are cleared by the next round.
    while (!m_Calls.empty())
    {
        Calls clearing;
        clearing.swap(m_Calls);
        m_ByObject.clear();
        // The end also stops a pass whose own callback asked for the clearing.
        m_NextToRun = m_Calls.end();
        // The cancel methods no longer reach this round's records, so a callback cannot make one
        // of their clean-ups run twice.
        for (const Record& record : clearing)
        {
            if (record.mode & kDelayedCallOnClear)
            {
                if (Object* object = LiveObject(record.object))
                    record.function(object, record.userData);
            }
            if (record.cleanup != nullptr)
                record.cleanup(record.userData);
        }
    }
    m_NextToRun = m_Calls.end();
}

void DelayedCallManager::MainThreadCleanup()
{
    // Callbacks run by the clearing may still look the manager up, so this comes before it leaves
    // its slot.
    ClearAllCalls();
    GlobalGameManager::MainThreadCleanup();
}

TOLVA_IMPLEMENT_EMPTY_MANAGER_SERIALIZE(DelayedCallManager)

DelayedCallManager* GetDelayedCallManager()
{
    return static_cast<DelayedCallManager*>(GetManagerFromContext(ManagerContext::kDelayedCallManager));
}

void DestroyObjectDelayed(Object* object, float delay)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr)
    {
        ErrorStringObject("An object cannot be destroyed after a delay before the delayed call manager is loaded",
                          object != nullptr ? object->GetInstanceID() : 0);
        return;
    }
    // There is no user data and so no clean-up. The on-clear bit makes sure the object is
    // destroyed even when its time never comes.
    manager->CallDelayed(DestroyDelayedObject, PPtr<Object>(object), delay, nullptr, 0.0f, nullptr,
                         kDelayedCallFixedStep | kDelayedCallPerFrame | kDelayedCallOnClear);
}
