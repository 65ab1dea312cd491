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
    return Object::IDToPointer(object.GetInstanceID());
}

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

void DelayedCallManager::CallDelayed(DelayedCallFunction* function, PPtr<Object> object, float delay, void* userData, float repeatRate,
                                     DelayedCallCleanup* cleanup, int mode)
{
    // A due time that is not a number would break the ordering of the set.
    if (!std::isfinite(delay))
    {
        DebugStringToFile("A delayed call was given a delay that is not a finite number; it is due at once", 0, __FILE__, __LINE__,
                          kLogModeWarning, object.GetInstanceID());
        delay = 0.0f;
    }
    const GameClock& clock = GetGameClock();
    double base = DBL_MAX;
    if (mode & kDelayedCallFixedStep)
        base = clock.GetFixedTime();
    if (mode & kDelayedCallPerFrame)
        base = clock.GetFrameTime() < base ? clock.GetFrameTime() : base;
    if (!(mode & (kDelayedCallFixedStep | kDelayedCallPerFrame)))
        base = clock.GetCurrentTime();

    Record record;
    record.time = base + static_cast<double>(delay);
    record.frame = (mode & kDelayedCallNotThisFrame) ? clock.GetFrameCount() + 1 : -1;
    record.repeatRate = repeatRate;
    record.repeat = repeatRate != 0.0f && !std::isnan(repeatRate);
    record.userData = userData;
    record.function = function;
    record.cleanup = cleanup;
    record.object = object;
    record.mode = mode;
    record.passStamp = m_PassCounter;
    Insert(record);
}

void DelayedCallManager::Insert(Record record)
{
    record.sequence = m_NextSequence++;
    m_ByObject.emplace(record.object.GetInstanceID(), m_Calls.insert(record));
}

void DelayedCallManager::Remove(Calls::iterator record)
{
    if (record == m_NextToRun)
        ++m_NextToRun;
    const std::pair<CallsByObject::iterator, CallsByObject::iterator> places = m_ByObject.equal_range(record->object.GetInstanceID());
    for (CallsByObject::iterator place = places.first; place != places.second; ++place)
    {
        if (place->second == record)
        {
            m_ByObject.erase(place);
            break;
        }
    }
    m_Calls.erase(record);
}

void DelayedCallManager::CancelMatching(PPtr<Object> object, RecordMatch match, const void* context)
{
    dynamic_array<Calls::iterator> matched(kMemTempAlloc);
    const std::pair<CallsByObject::iterator, CallsByObject::iterator> places = m_ByObject.equal_range(object.GetInstanceID());
    for (CallsByObject::iterator place = places.first; place != places.second; ++place)
    {
        if (match(*place->second, context))
            matched.push_back(place->second);
    }
    if (matched.empty())
        return;
    // The clean-ups run in the set's order: by due time, equal times in scheduling order.
    std::sort(matched.begin(), matched.end(), [](Calls::iterator a, Calls::iterator b) {
        return a->time < b->time || (!(b->time < a->time) && a->sequence < b->sequence);
    });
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

bool DelayedCallManager::IsCallPending(PPtr<Object> object, DelayedCallFunction* function, DelayedCallFilter* filter, void* filterData) const
{
    const std::pair<CallsByObject::const_iterator, CallsByObject::const_iterator> places = m_ByObject.equal_range(object.GetInstanceID());
    for (CallsByObject::const_iterator place = places.first; place != places.second; ++place)
    {
        const Record& record = *place->second;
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
    while (it != m_Calls.end() && !(it->time > now))
    {
        m_NextToRun = std::next(it);
        const bool eligible = (it->mode & passMask) != 0 && it->passStamp != m_PassCounter && frame >= it->frame;
        if (eligible)
        {
            Record record = *it;
            Object* object = LiveObject(record.object);
            if (object == nullptr)
            {
                Remove(it);
                if (record.cleanup != nullptr)
                    record.cleanup(record.userData);
            }
            else if (!record.repeat)
            {
                Remove(it);
                record.function(object, record.userData);
                if (record.cleanup != nullptr)
                    record.cleanup(record.userData);
            }
            else
            {
                Record next = record;
                next.time += next.repeatRate;
                if (next.mode & kDelayedCallNotThisFrame)
                    next.frame = frame + 1;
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
        m_NextToRun = m_Calls.end();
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
    manager->CallDelayed(DestroyDelayedObject, PPtr<Object>(object), delay, nullptr, 0.0f, nullptr,
                         kDelayedCallFixedStep | kDelayedCallPerFrame | kDelayedCallOnClear);
}
