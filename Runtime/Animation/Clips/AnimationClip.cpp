/*
 * Keeps a clip's keyframed curves and events beside the muscle clip built for evaluation, and
 * keeps what is derived from them in step. Edits go through NotifyModified or ClipWasModified,
 * which mark the cached range stale and tell the clip's users and the registered callback;
 * GetRange then rescans when asked. The segment table is derived from the muscle clip's stream,
 * made without a lock by whichever thread asks first, and has to be dropped before the muscle clip
 * changes. The other functions report statistics, pick the events a time step passes, and pack
 * rotation curves for storage.
 */
#include "Runtime/Animation/Clips/AnimationClip.h"

#include "Runtime/Animation/Clips/FiringChangeStamp.h"

#include "Runtime/Animation/Bindings/AnimationClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/CurveUtility.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/kinetra/ClipSampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
const int32_t kLastRootMotionValue = 13;            // animator values 0-13 are motion and root values
const float kInfinity = std::numeric_limits<float>::infinity();
const std::pair<float, float> kStaleRange(kInfinity, -kInfinity);

// One callback serves all clips, and setting another replaces it. Null means that nobody listens,
// so it is tested before each call.
AnimationClip::ClipModifiedCallback gClipModifiedCallback = nullptr;

void AddAnimationClipRegistration(void*)
{
    AddCoreClassRegistration(&Motion::RegisterClassCallbacks);
    AddCoreClassRegistration(&AnimationClip::RegisterClassCallbacks);
}

InitCleanupRegistration gAnimationClipRegistration(AddAnimationClipRegistration, nullptr);

bool StartsWith(const TolvaStr& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

void Widen(std::pair<float, float>& range, float start, float stop)
{
    range.first = std::min(range.first, start);
    range.second = std::max(range.second, stop);
}

template<class Curves>
void WidenByCurves(std::pair<float, float>& range, const Curves& curves)
{
    for (const auto& record : curves)
    {
        const std::pair<float, float> own = record.curve.GetRange();
        Widen(range, own.first, own.second);
    }
}

// The pointer leads into the vector, so it is good only until records are added or erased. Null
// means that no record has this path.
template<class Curves>
typename Curves::value_type* FindPath(Curves& curves, const TolvaStr& path)
{
    for (auto& record : curves)
    {
        if (record.path == path)
            return &record;
    }
    return nullptr;
}

// The transform property an attribute names, with its record vector and component count.
enum TransformProperty { kNotTransform, kRotationProperty, kEulerProperty, kPositionProperty, kScaleProperty };

struct TransformPropertyText
{
    const char* stored;                 // the serialized name
    const char* script;                 // the script's name
    const char* removeError;            // the text before and after the attribute
    const char* removeErrorEnd;
};

// Indexed by TransformProperty, so the rows must stay in the order of the enum. The first row
// stands for kNotTransform and keeps the others in step.
const TransformPropertyText kTransformProperties[] = {
    {"", "", "", ""},
    {"m_LocalRotation", "localRotation", "Can't remove individual animation rotation curve ",
     " you must remove the entire animation curve with m_LocalRotation."},
    {"m_LocalEuler", "localEuler", "Can't remove individual rotation animation curve ",
     " you must remove the entire animation curve with m_LocalEuler."},
    {"m_LocalPosition", "localPosition", "Can't remove individual position animation curve ",
     " you must remove the entire animation curve with m_LocalPosition."},
    {"m_LocalScale", "localScale", "Can't remove individual scale animation curve ",
     " you must remove the entire animation curve with m_LocalScale."},
};

// Matches by prefix, so that the component suffix does not matter: "m_LocalPosition.x" and
// "localPosition.x" both name the position.
bool NamesProperty(const TolvaStr& attribute, TransformProperty property)
{
    const TransformPropertyText& text = kTransformProperties[property];
    return StartsWith(attribute, text.stored) || StartsWith(attribute, text.script);
}

TransformProperty TransformPropertyOf(int classID, const TolvaStr& attribute)
{
    const bool transform = classID == kTransformClassID || classID == kRectTransformClassID;
    if (transform && NamesProperty(attribute, kRotationProperty))
        return kRotationProperty;
    if (transform && NamesProperty(attribute, kEulerProperty))
        return kEulerProperty;
    // Position is tested for plain transforms only. On a RectTransform, "m_LocalPosition.x" ends
    // as kNotTransform, and SetCurve then keeps it as a float curve.
    if (classID == kTransformClassID && NamesProperty(attribute, kPositionProperty))
        return kPositionProperty;
    if (transform && NamesProperty(attribute, kScaleProperty))
        return kScaleProperty;
    return kNotTransform;
}

// The component the last character of an attribute names: x, y, z (and w when allowed) are 0-3.
int ComponentOf(const TolvaStr& attribute, bool allowW)
{
    const char last = attribute.empty() ? '\0' : attribute.back();
    const char* const kNames = "xyzw";
    // Without w the loop stops at z, so "localRotation.w" gives 3 where w is allowed, while
    // "localPosition.w" gives -1. An empty attribute matches none of the letters and also gives
    // -1.
    for (int i = 0; i < (allowW ? 4 : 3); ++i)
    {
        if (last == kNames[i])
            return i;
    }
    return -1;
}

// Merges curve into one component of the path's record (made when missing); false, logged, for
// an attribute that names no component.
template<class Record>
bool SetTransformComponent(std::vector<Record>& records, const TolvaStr& path, const TolvaStr& attribute,
                           const AnimationCurve& curve, bool allowW)
{
    Record* record = FindPath(records, path);
    if (record == nullptr)
    {
        records.push_back(Record());
        // Taken after push_back, which may move the records to new storage.
        record = &records.back();
        record->path = path;
    }
    const int component = ComponentOf(attribute, allowW);
    if (component < 0)
    {
        ErrorString(("Can't assign curve because " + attribute + " is not a valid Transform property.").c_str());
        return false;
    }
    SetCurveComponent(curve, component, record->curve);
    return true;
}

// Erases the path's record when the attribute is the whole property; false, logged, otherwise.
template<class Record>
bool RemoveTransformCurve(std::vector<Record>& records, const TolvaStr& path, const TolvaStr& attribute, TransformProperty property)
{
    const TransformPropertyText& text = kTransformProperties[property];
    // The components share one curve record, so only the whole property can go: "localPosition" is
    // accepted, "localPosition.x" is refused.
    if (attribute != text.stored && attribute != text.script)
    {
        ErrorString((text.removeError + attribute + text.removeErrorEnd).c_str());
        return false;
    }
    for (size_t i = 0; i < records.size(); ++i)
    {
        if (records[i].path == path)
        {
            records.erase(records.begin() + i);
            break;
        }
    }
    // A path without a record also counts as removed, so SetCurve still goes on to its
    // notification.
    return true;
}

// Orders by time alone, so events of equal time are equivalent to the sort and to the search in
// AddEvent.
bool EventEarlier(const AnimationEvent& a, const AnimationEvent& b)
{
    return a.time < b.time;
}
}

// A null segment table means that none was made yet, which differs from kNoSegmentTable, the mark
// of a refused one.
AnimationClip::AnimationClip(MemLabelId label, ObjectCreationMode mode)
    : Motion(label, mode)
    , m_Allocator(kMemAnimation, 4096)
    , m_SampleRate(60.0f)
    , m_Compressed(false)
    , m_UseHighQualityCurve(true)
    , m_WrapMode(0)
    , m_Legacy(false)
    , m_MuscleClip(nullptr)
    , m_MuscleClipSize(0)
    , m_SegmentTable(nullptr)
    , m_CachedRange(0.0f, 0.0f)
    , m_Bounds(Vector3f(0, 0, 0), Vector3f(0, 0, 0))
{
}

// The segment table is held by a bare atomic pointer that frees nothing itself, so it has to be
// dropped here.
AnimationClip::~AnimationClip()
{
    ClearMuscleClip();
}

void AnimationClip::InitializeClass()
{
    // Data that stored the flag under the older name still reads into m_Compressed, the name
    // Transfer asks for.
    RegisterAllowNameConversion(GetClassStringStatic(), "m_UseCompression", "m_Compressed");
    RegisterAllowNameConversion(GetClassStringStatic(), "m_MuscleClipInfo", "m_AnimationClipSettings");
}

void AnimationClip::SetClipModifiedCallback(ClipModifiedCallback callback)
{
    gClipModifiedCallback = callback;
}

float AnimationClip::GetAverageDuration() const
{
    return m_MuscleClip != nullptr ? m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime : 0.0f;
}

float AnimationClip::GetAverageAngularSpeed() const
{
    return m_MuscleClip != nullptr ? m_MuscleClip->m_AverageAngularSpeed : 0.0f;
}

Vector3f AnimationClip::GetAverageSpeed() const
{
    if (m_MuscleClip == nullptr)
        return Vector3f(0, 0, 0);
    const kinetra::float4& speed = m_MuscleClip->m_AverageSpeed;
    return Vector3f(speed.x, speed.y, speed.z);
}

// Turning raises the result with the square of half the angular speed: a speed of (3, 0, 4) has
// length 5, and with an angular speed of 2 the turn is 1, which gives 5 * (1 + 1) = 10.
float AnimationClip::GetApparentSpeed() const
{
    const Vector3f speed = GetAverageSpeed();
    const float turn = GetAverageAngularSpeed() * 0.5f;
    return std::sqrt(speed.x * speed.x + speed.y * speed.y + speed.z * speed.z) * (1.0f + turn * turn);
}

bool AnimationClip::IsLooping() const
{
    return m_MuscleClip != nullptr && m_MuscleClip->m_LoopTime;
}

// Transfer also asks this while it reads an older clip, and renames the root motion curves only
// when the answer is false.
bool AnimationClip::IsHumanMotion() const
{
    for (const FloatCurve& curve : m_FloatCurves)
    {
        // Attributes are looked up by the CRC32 of their name. A curve for value 13 leaves the
        // question open, one for value 14 settles it as human.
        if (curve.classID == kAnimatorClassID && kinetra::FindAnimatorValueIndex(ComputeStringCRC32(curve.attribute.c_str())) > kLastRootMotionValue)
            return true;
    }
    if (m_MuscleClip == nullptr)
        return false;
    for (const GenericBinding& binding : m_ClipBindingConstant.genericBindings)
    {
        if (binding.classID == kAnimatorClassID)
            return true;
    }
    return false;
}

// Not const, since it fills the cache. An edit that goes round NotifyModified, such as one made
// through the curve getters, keeps the old range until ClipWasModified is called.
std::pair<float, float> AnimationClip::GetRange()
{
    if (m_CachedRange != kStaleRange)
        return m_CachedRange;
    std::pair<float, float> range = kStaleRange;
    WidenByCurves(range, m_RotationCurves);
    WidenByCurves(range, m_EulerCurves);
    WidenByCurves(range, m_PositionCurves);
    WidenByCurves(range, m_ScaleCurves);
    WidenByCurves(range, m_FloatCurves);
    for (const PPtrCurve& curve : m_PPtrCurves)
    {
        // An object reference has no later key to blend to, so the last one is given one frame to
        // show: with a last key at 2.0 and 60 samples a second, the stop is about 2.0167.
        if (!curve.curve.empty())
            Widen(range, curve.curve[0].time, curve.curve.back().time + 1.0f / m_SampleRate);
    }
    // The first and last events bound the rest because the events are kept sorted by time.
    if (!m_Events.empty())
        Widen(range, m_Events.front().time, m_Events.back().time);
    // Nothing widened the range, so a length of one second stands in. This also keeps the stale
    // mark out of the cache, which would force a rescan on each call.
    if (range == kStaleRange)
        range = std::make_pair(0.0f, 1.0f);
    m_CachedRange = range;
    return range;
}

// For a legacy clip this is the stop time, not the stop minus the start: curves from 1 to 3 give a
// length of 3. The muscle clip's length does subtract its start.
float AnimationClip::GetLength()
{
    if (!m_Legacy && m_MuscleClip != nullptr)
        return m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime;
    return GetRange().second;
}

void AnimationClip::SetSampleRate(float rate)
{
    // GetRange divides by the sample rate, so a rate of zero must not get in here.
    if (rate < 0.00001f)
    {
        DebugStringToFile("Framerate of 0 or less is not allowed", 0, __FILE__, __LINE__, kLogModeLog, GetInstanceID());
        return;
    }
    m_SampleRate = rate;
}

void AnimationClip::GetStatistics(AnimationClipStats& stats) const
{
    stats = AnimationClipStats();
    stats.size = int32_t(m_MuscleClipSize);
    const kinetra::ClipMuscleConstant* muscle = GetMuscleClip();
    if (muscle == nullptr)
        return;
    for (const GenericBinding& binding : m_ClipBindingConstant.genericBindings)
    {
        if (binding.classID == kTransformClassID)
        {
            // Both arrays are indexed by the binding's attribute, 1 to 4; entry 0 is a filler. A
            // transform binding counts once in its own counter but by its components in the total:
            // one position and one quaternion binding add 3 + 4 = 7 to totalCurves.
            int32_t* counter[] = {nullptr, &stats.positionCurves, &stats.quaternionCurves, &stats.scaleCurves, &stats.eulerCurves};
            const int32_t curves[] = {0, 3, 4, 3, 3};
            if (binding.attribute >= 1 && binding.attribute <= 4)
            {
                *counter[binding.attribute] += 1;
                stats.totalCurves += curves[binding.attribute];
            }
            continue;
        }
        // Object references are tested first, so such a binding on an animator counts as a
        // reference and not as a muscle. Each binding handled here is a single value and adds 1 to
        // the total.
        if (binding.isPPtrCurve)
            stats.pptrCurves += 1;
        else if (binding.classID == kAnimatorClassID && binding.customType == 8)
            stats.muscleCurves += 1;
        else
            stats.genericCurves += 1;
        stats.totalCurves += 1;
    }
    if (const kinetra::Clip* clip = muscle->m_Clip.Get())
    {
        stats.streamedCurves = int32_t(clip->m_StreamedClip.m_CurveCount);
        stats.denseCurves = int32_t(clip->m_DenseClip.m_CurveCount);
        stats.constantCurves = int32_t(clip->m_ConstantClip.m_CurveCount);
    }
}

// A transform attribute edits one component of a record shared by the whole property, while any
// other attribute owns a float curve of its own. A null curve asks for removal. With notify false
// a caller can make several edits and then call ClipWasModified once; until then the muscle clip
// and the cached range are those from before the edits.
void AnimationClip::SetCurve(const TolvaStr& path, int classID, PPtr<MonoScript> script, const TolvaStr& attribute,
                             const AnimationCurve* curve, bool notify)
{
    if (!m_Legacy)
    {
        ErrorString("Can't use AnimationClip::SetCurve at Runtime on non Legacy AnimationClips");
        return;
    }
    ObjectAllocationRootScope root(*this);
    if (classID == -1)
    {
        ErrorString("Can't assign curve because the type does not inherit from Component.");
        return;
    }
    const TransformProperty property = TransformPropertyOf(classID, attribute);
    if (property != kNotTransform)
    {
        // Indexed by TransformProperty. Rotation has a null entry because its records are of
        // another type, so it is handled apart before the array is used.
        Vector3Curves* vectors[] = {nullptr, nullptr, &m_EulerCurves, &m_PositionCurves, &m_ScaleCurves};
        if (curve != nullptr)
        {
            if (property == kRotationProperty)
                SetTransformComponent(m_RotationCurves, path, attribute, *curve, true);
            else
                SetTransformComponent(*vectors[property], path, attribute, *curve, false);
        }
        else
        {
            const bool removed = property == kRotationProperty ? RemoveTransformCurve(m_RotationCurves, path, attribute, property)
                                                       : RemoveTransformCurve(*vectors[property], path, attribute, property);
            if (!removed)
                return;
            // Removing an Euler curve tells the users whatever notify says, and leaves the range
            // to be computed by the next GetRange.
            if (property == kEulerProperty)
            {
                ClearMuscleClip();
                NotifyModified();
                return;
            }
        }
        if (notify)
            ClipWasModified();
        return;
    }
    // The script is part of the key, so curves that agree in path, class and attribute but belong
    // to different scripts stay separate.
    FloatCurves::iterator found = m_FloatCurves.begin();
    while (found != m_FloatCurves.end() &&
           !(found->classID == classID && found->path == path && found->attribute == attribute && found->script == script))
        ++found;
    if (curve != nullptr)
    {
        if (found == m_FloatCurves.end())
        {
            // insert may move the vector's storage, so the iterator is taken anew from its result.
            found = m_FloatCurves.insert(m_FloatCurves.end(), FloatCurve());
            found->path = path;
            found->attribute = attribute;
            found->classID = classID;
            found->script = script;
        }
        found->curve = *curve;
    }
    else
    {
        // Nothing was there to remove, so the muscle clip stays and nobody is told.
        if (found == m_FloatCurves.end())
            return;
        m_FloatCurves.erase(found);
    }
    if (notify)
        ClipWasModified();
}

// The events stay, so the next range comes from them, or is (0, 1) when there are none.
void AnimationClip::ClearCurves()
{
    m_RotationCurves.clear();
    m_EulerCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_PPtrCurves.clear();
    ClearMuscleClip();
    NotifyModified();
}

void AnimationClip::EnsureQuaternionContinuity()
{
    // The leading :: picks the global function, which the member of the same name hides inside the
    // class.
    for (QuaternionCurve& curve : m_RotationCurves)
        ::EnsureQuaternionContinuity(curve.curve);
    // Only the callback is told here: the muscle clip, the segment table and the cached range stay
    // as they are.
    if (gClipModifiedCallback != nullptr)
        gClipModifiedCallback(this, m_States);
}

// Insertion keeps the order by time that GetRange and CollectEventsToFire rely on. It may move the
// events, so pointers collected earlier must not be used afterwards.
void AnimationClip::AddEvent(const AnimationEvent& event)
{
    Events::iterator at = std::lower_bound(m_Events.begin(), m_Events.end(), event, EventEarlier);
    m_Events.insert(at, event);
    NotifyModified();
}

// The source must not lie inside m_Events, since assign may overwrite or free it while copying.
// Events of equal time may end in any order among themselves, as std::sort is not stable.
void AnimationClip::SetEvents(const AnimationEvent* events, size_t count)
{
    m_Events.assign(events, events + count);
    std::sort(m_Events.begin(), m_Events.end(), EventEarlier);
    NotifyModified();
}

// Relies on the events being sorted by time. The results point into m_Events and last only until
// the events next change, and whatever the array held before is dropped.
void AnimationClip::CollectEventsToFire(float from, float to, bool reverse, dynamic_array<const AnimationEvent*>& events) const
{
    events.clear();
    if (from == to)
        return;
    const AnimationEvent* const first = m_Events.data();
    const AnimationEvent* const last = first + m_Events.size();
    if (!reverse)
    {
        if (from < to)
        {
            // The start is left out and the end taken in, so steps that follow each other fire an
            // event once: one at 0.5 fires in the step from 0 to 0.5 and not again in the step
            // from 0.5 to 1.
            for (const AnimationEvent* e = first; e != last && e->time <= to; ++e)
                if (e->time > from)
                    events.push_back(e);
            return;
        }
        // The step ran over the end, so the tail of the clip comes first: going from 0.9 to 0.1,
        // an event at 0.95 is listed before one at 0.05.
        for (const AnimationEvent* e = first; e != last; ++e)
            if (e->time > from)
                events.push_back(e);
        for (const AnimationEvent* e = first; e != last && e->time < to; ++e)
            events.push_back(e);
        return;
    }
    if (from > to)
    {
        for (const AnimationEvent* e = last; e != first;)
        {
            --e;
            if (e->time < from)
                events.push_back(e);
            if (e->time <= to)
                break;
        }
        return;
    }
    // The mirror of the forward wrap: in reverse from 0.1 to 0.9, an event at 0.05 is listed
    // before one at 0.95.
    for (const AnimationEvent* e = last; e != first;)
        if ((--e)->time < from)
            events.push_back(e);
    for (const AnimationEvent* e = last; e != first && (e - 1)->time > to;)
        events.push_back(--e);
}

void AnimationClip::NotifyModified()
{
    GetUserList().SendMessageA(kDidModifyMotion);
    // Marked stale before the callback runs, so that a callback asking for the range gets one
    // computed from the present curves.
    m_CachedRange = kStaleRange;
    MoveFiringChangeStamp();
    if (gClipModifiedCallback != nullptr)
        gClipModifiedCallback(this, m_States);
}

// The muscle clip was built from the former curves, so it goes before anybody is told and no
// listener finds it still in place. The closing GetRange fills the cache at once.
void AnimationClip::ClipWasModified()
{
    ClearMuscleClip();
    NotifyModified();
    GetRange();
}

namespace
{
// A shared segment table above this size is not made: the memories keep their own segments.
const size_t kMaxSegmentTableBytes = 256 * 1024;
// Stands for a table that was refused, so that no later call tries again.
const kinetra::StreamedSegmentTable kNoSegmentTable;
}

// m_SegmentTable has three states: null for not tried yet, kNoSegmentTable for tried without a
// result, and a real table. The acquire load pairs with the release in the exchange below, so a
// thread that sees the pointer also sees the finished table.
const kinetra::StreamedSegmentTable* AnimationClip::GetStreamedSegmentTable() const
{
    const kinetra::StreamedSegmentTable* table = m_SegmentTable.load(std::memory_order_acquire);
    if (table == nullptr)
    {
        const kinetra::ClipMuscleConstant* muscle = GetMuscleClip();
        kinetra::HeapRuntimeAllocator heap(kMemAnimation);
        kinetra::StreamedSegmentTable* made = muscle != nullptr && !muscle->m_Clip.IsNull()
            ? kinetra::CreateStreamedSegmentTable(muscle->m_Clip->m_StreamedClip, kMaxSegmentTableBytes, heap) : nullptr;
        // A failure is stored as well, so a clip without a stream pays for one attempt only. When
        // the exchange below fails, it writes the other thread's pointer into table, so both
        // branches leave table at the one that was kept.
        const kinetra::StreamedSegmentTable* mine = made != nullptr ? made : &kNoSegmentTable;
        // Two threads may make one at once: the first kept is the one every memory reads.
        if (m_SegmentTable.compare_exchange_strong(table, mine, std::memory_order_acq_rel, std::memory_order_acquire))
            table = mine;
        else
            kinetra::DestroyStreamedSegmentTable(made, heap);
    }
    // The mark for a refused table stays inside the class; callers get null for it.
    return table != &kNoSegmentTable ? table : nullptr;
}

// Frees the table, so pointers handed out by GetStreamedSegmentTable end here and no thread may
// still be reading through one. Null afterwards lets the next call make a table for the new muscle
// clip.
void AnimationClip::DropSegmentTable()
{
    const kinetra::StreamedSegmentTable* table = m_SegmentTable.exchange(nullptr, std::memory_order_acq_rel);
    // kNoSegmentTable is a static object and must not reach the heap.
    if (table == nullptr || table == &kNoSegmentTable)
        return;
    kinetra::HeapRuntimeAllocator heap(kMemAnimation);
    kinetra::DestroyStreamedSegmentTable(const_cast<kinetra::StreamedSegmentTable*>(table), heap);
}

// The old table describes the old stream, so it goes first. The bindings are not touched: the
// caller fills them through GetBindingConstant.
void AnimationClip::SetMuscleClip(kinetra::ClipMuscleConstant* constant, uint32_t size)
{
    DropSegmentTable();
    m_MuscleClip = constant;
    m_MuscleClipSize = size;
}

void AnimationClip::ClearMuscleClip()
{
    DropSegmentTable();
    // The constant lives in m_Allocator's memory, so the pointer is cleared before the allocator
    // lets go of it.
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_Allocator.Release();
    dynamic_array<GenericBinding>(kMemDynamicArray).swap(m_ClipBindingConstant.genericBindings);   // storage freed
    dynamic_array<PPtr<Object>>(kMemDynamicArray).swap(m_ClipBindingConstant.pptrCurveMapping);
}

// Runs from Transfer for data of version 4 or less. Only animator curves whose whole attribute
// matches are renamed: "MotionT.x" becomes "RootT.x", while a property of that name on another
// class is left alone.
void AnimationClip::ConvertLegacyRootMotionNames()
{
    static const char* const kOlder[] = {"MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x", "MotionQ.y", "MotionQ.z", "MotionQ.w"};
    static const char* const kNewer[] = {"RootT.x", "RootT.y", "RootT.z", "RootQ.x", "RootQ.y", "RootQ.z", "RootQ.w"};
    for (FloatCurve& curve : m_FloatCurves)
    {
        if (curve.classID != kAnimatorClassID)
            continue;
        for (size_t i = 0; i < std::size(kOlder); ++i)
        {
            if (curve.attribute == kOlder[i])
            {
                curve.attribute = kNewer[i];
                break;
            }
        }
    }
}

dynamic_array<PPtr<AnimationClip>> AnimationClip::GetAnimationClips()
{
    dynamic_array<PPtr<AnimationClip>> clips(kMemDynamicArray);
    clips.push_back(PPtr<AnimationClip>(this));
    return clips;
}

void AnimationClip::SetName(const char* name)
{
    // Compared before the base class stores the new name, since afterwards the two would agree. A
    // null name counts as an empty one.
    const bool changed = std::strcmp(name != nullptr ? name : "", GetName()) != 0;
    Super::SetName(name);
    if (changed)
        GetUserList().SendMessageA(kDidModifyMotion);
}

void AnimationClip::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Reading replaces the curves and events without touching the cache, so the range has to be
    // marked stale here.
    NotifyModified();
}

void AnimationClip::MainThreadCleanup()
{
    // The states hear of the deletion before they leave the list, so that none keeps the clip.
    if (gClipModifiedCallback != nullptr)
        gClipModifiedCallback(nullptr, m_States);
    // Removing a state unlinks it, so the head moves on with each pass until the list is empty.
    while (!m_States.IsEmpty())
        m_States.GetNext()->RemoveFromList();
    GetUserList().SendMessageA(kDidDeleteMotion);
    Super::MainThreadCleanup();
}

void CompressRotationCurves(const AnimationClip& clip, const AnimationClip::QuaternionCurves& curves,
                            std::vector<CompressedAnimationCurve>& compressed)
{
    compressed.resize(curves.size());
    bool warned = false;
    // Record i holds curve i, and a curve with negative times is packed all the same after the
    // warning. The small tolerance lets rounding noise through: a first key at -0.000001 is
    // silent, one at -0.01 is reported.
    for (size_t i = 0; i < curves.size(); ++i)
    {
        const AnimationCurveQuat& curve = curves[i].curve;
        if (!warned && curve.GetKeyCount() != 0 && curve.GetKey(0).time < -1e-5f)
        {
            warned = true;
            const TolvaStr message = Format("Animation Clip %s contains negative time keys. This may cause your animation to look wrong, "
                                            "as negative time keys are not supported in compressed animation clips!", clip.GetName());
            DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kLogModeLog, clip.GetInstanceID());
        }
        CompressQuaternionCurve(compressed[i], curves[i]);
    }
}

void DecompressRotationCurves(const std::vector<CompressedAnimationCurve>& compressed, AnimationClip::QuaternionCurves& curves)
{
    curves.clear();
    curves.reserve(compressed.size());
    for (const CompressedAnimationCurve& record : compressed)
    {
        QuaternionCurve curve;
        // A record that does not unpack is left out, so there may be fewer curves than records and
        // the indices need not agree.
        if (DecompressQuaternionCurve(record, curve))
            curves.push_back(curve);
    }
}

void AnimationClip::VirtualRedirectTransfer(StreamedBinaryWrite<1>&) {}
// Forwards to the Transfer template, so that a call through the base class reaches the version
// compiled for this kind of transfer.
void AnimationClip::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) { transfer.Transfer(*this, "Base"); }
void AnimationClip::VirtualRedirectTransfer(SafeBinaryRead& transfer)
{
    ObjectAllocationRootScope root(*this);
    transfer.Transfer(*this, "Base");
}
void AnimationClip::VirtualRedirectTransfer(ProxyTransfer& transfer)          { transfer.Transfer(*this, "Base"); }
// For this kind Transfer skips the muscle clip at compile time but still visits the curves and the
// binding constant.
void AnimationClip::VirtualRedirectTransfer(RemapPPtrTransfer& transfer)      { transfer.Transfer(*this, "Base"); }
TOLVA_IMPLEMENT_OBJECT_STREAMED_READ_SERIALIZE(AnimationClip)
