/*
 * Holds values as one array per kind (bool, int, float, position, quaternion, scale) and shapes,
 * copies, masks and blends them. A constant lists typed entries; counting them per kind sizes the
 * value, mask and weight records, so records made from the same constant line up index by index. A
 * weighted blend starts with ready marks at false, runs ValueArrayAccumulate once per input, then
 * ValueArrayBlendDefault to fill missing weight and normalize rotations. ValueArrayLayerBlend
 * stacks layers onto an output, with pending marks telling which entries still have to start from
 * the defaults. The blends leave bools alone; the plain, masked and mapped copies can carry them.
 */
#include "Runtime/kinetra/ValueArray.h"

#include "Runtime/kinetra/PoseMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kinetra
{
namespace
{
// A run of 8 to 32 marks is set by 8-byte stores, the last one ending where the run ends; a
// longer or shorter run as bytes.
void FillMarks(bool* marks, uint32_t count, bool value)
{
    // Below 8 marks an 8-byte store would run past the array, so this lower bound is needed for
    // correctness; the upper bound only picks the method.
    if (count < 8 || count > 32)
    {
        std::fill(marks, marks + count, value);
        return;
    }
    // Eight bool bytes of value 1 or 0. The bytes are equal, so byte order does not matter.
    const uint64_t word = value ? 0x0101010101010101ull : 0u;
    // The strict comparison leaves the final 8 marks to the store after the loop. For 20 marks the
    // loop writes at 0 and 8, and the last store at 12 covers 12 to 19, overlapping four marks
    // already set to the same value. For 8 marks the loop does not run.
    for (uint32_t i = 0; i + 8 < count; i += 8)
        std::memcpy(marks + i, &word, 8);
    std::memcpy(marks + count - 8, &word, 8);
}

// The marks of a thread's scratch masks, laid out for the shape of the last one that fitted.
struct ThreadScratchMask
{
    // Its mark pointers are set to places inside marks below, so the two belong together for the
    // life of the thread.
    ValueArrayMask  mask;
    // Raised while a ScratchValueArrayMask works on these marks; a second one built on the thread
    // in that time gets its fallback instead.
    bool            inUse = false;
    bool            marks[ScratchValueArrayMask::kMarks];
};

// One per thread, so the inUse flag needs no lock: it only guards against nested use on the same
// thread.
thread_local ThreadScratchMask tScratchMask;

// The thread's marks laid out for shape, as CreateValueArrayMask lays out a mask; false, the layout
// left as it was, when the shape has more marks than the thread holds.
__attribute__((noinline)) bool ShapeThreadScratchMask(ThreadScratchMask& scratch, const ValueArray& shape)
{
    // Summed in 64 bits, since five 32-bit counts could wrap and pass the size test. Bools are
    // left out because these masks carry no bool marks.
    const uint64_t marks = uint64_t(shape.m_IntCount) + shape.m_FloatCount + shape.m_PositionCount + shape.m_QuaternionCount + shape.m_ScaleCount;
    // Tested before anything is written, so a shape that is too large leaves the previous layout
    // usable for the next caller with that shape.
    if (marks > ScratchValueArrayMask::kMarks)
        return false;
    ValueArrayMask& own = scratch.mask;
    bool* next = scratch.marks;
    // Hands out consecutive runs of the marks. With 2 ints, 3 floats, no positions and 4
    // quaternions, the runs start at 0, 2, null and 5; a kind with no entries gets a null pointer
    // and does not move next.
    const auto place = [&](uint32_t count, uint32_t& storedCount, OffsetPtr<bool>& pointer) {
        storedCount = count;
        pointer.Set(count != 0 ? next : nullptr);
        next += count;
    };
    place(shape.m_IntCount, own.m_IntCount, own.m_IntValues);
    place(shape.m_FloatCount, own.m_FloatCount, own.m_FloatValues);
    place(shape.m_PositionCount, own.m_PositionCount, own.m_PositionValues);
    place(shape.m_QuaternionCount, own.m_QuaternionCount, own.m_QuaternionValues);
    place(shape.m_ScaleCount, own.m_ScaleCount, own.m_ScaleValues);
    return true;
}

// fn over the five kinds int to scale, as (count, elements) pairs of one record.
template<class Record, class Function>
void ForNonBoolKinds(Record& record, Function fn)
{
    // A kind with no entries is still visited, with count 0 and possibly a null pointer, so fn has
    // to cope with that.
    fn(record.m_IntCount, record.m_IntValues.Get());
    fn(record.m_FloatCount, record.m_FloatValues.Get());
    fn(record.m_PositionCount, record.m_PositionValues.Get());
    fn(record.m_QuaternionCount, record.m_QuaternionValues.Get());
    fn(record.m_ScaleCount, record.m_ScaleValues.Get());
}

// fn over the five kinds of two records of the same shape: (count a, elements a, count b, elements b).
template<class RecordA, class RecordB, class Function>
void ForNonBoolKindPairs(RecordA& a, RecordB& b, Function fn)
{
    // The counts are handed over separately and not compared here; an fn that can meet records of
    // different sizes must bound its own walk.
    fn(a.m_IntCount, a.m_IntValues.Get(), b.m_IntCount, b.m_IntValues.Get());
    fn(a.m_FloatCount, a.m_FloatValues.Get(), b.m_FloatCount, b.m_FloatValues.Get());
    fn(a.m_PositionCount, a.m_PositionValues.Get(), b.m_PositionCount, b.m_PositionValues.Get());
    fn(a.m_QuaternionCount, a.m_QuaternionValues.Get(), b.m_QuaternionCount, b.m_QuaternionValues.Get());
    fn(a.m_ScaleCount, a.m_ScaleValues.Get(), b.m_ScaleCount, b.m_ScaleValues.Get());
}

// Adds bools to the other five kinds. Both records must have a bool array of a type fn accepts,
// which is why fn is usually a generic lambda here.
template<class RecordA, class RecordB, class Function>
void ForAllKindPairs(RecordA& a, RecordB& b, Function fn)
{
    fn(a.m_BoolCount, a.m_BoolValues.Get(), b.m_BoolCount, b.m_BoolValues.Get());
    ForNonBoolKindPairs(a, b, fn);
}

// q turned onto the hemisphere of reference (the sign bit of their four-lane dot).
inline float4 OnHemisphereOf(const float4& reference, const float4& q)
{
    // q and -q are the same rotation, but summing them would cancel out, so the one closer to the
    // reference is used. The sign bit also counts a dot of -0.0 as negative, which is harmless to
    // the rotation.
    return std::signbit(Dot(reference, q)) ? -q : q;
}

// Works in double and rounds once at the end. With a 2, b 10 and weight 0.25 it gives 0.75 * 2 +
// 0.25 * 10 = 4.
inline float BlendFloat(double a, double b, double weight) { return float((1.0 - weight) * a + weight * b); }

// The selected entries i of count values: fn(i). The mask's count bounds the walk too.
template<class Function>
void ForSelected(uint32_t count, uint32_t maskCount, const bool* mask, Function fn)
{
    // When either count is 0 the mask is not read, so a kind without entries may pass a null mask.
    const uint32_t n = std::min(count, maskCount);
    for (uint32_t i = 0; i < n; ++i)
    {
        if (mask[i])
            fn(i);
    }
}

// Copies one value between the arrays of its kind. The indices are places within that kind's
// array, not entry numbers of a constant. An index outside either array, or an unknown kind,
// copies nothing and reports nothing.
void CopyValue(const ValueArray& source, uint32_t sourceIndex, ValueArray& destination, uint32_t destinationIndex, uint32_t kind)
{
    switch (kind)
    {
    case kFloatType:
        if (sourceIndex < source.m_FloatCount && destinationIndex < destination.m_FloatCount)
            destination.m_FloatValues[destinationIndex] = source.m_FloatValues[sourceIndex];
        break;
    case kIntType:
        if (sourceIndex < source.m_IntCount && destinationIndex < destination.m_IntCount)
            destination.m_IntValues[destinationIndex] = source.m_IntValues[sourceIndex];
        break;
    // Triggers live in the bool array, so both kinds share one index range; CountKinds counts them
    // together for the same reason.
    case kBoolType:
    case kTriggerType:
        if (sourceIndex < source.m_BoolCount && destinationIndex < destination.m_BoolCount)
            destination.m_BoolValues[destinationIndex] = source.m_BoolValues[sourceIndex];
        break;
    case kPositionType:
        if (sourceIndex < source.m_PositionCount && destinationIndex < destination.m_PositionCount)
            destination.m_PositionValues[destinationIndex] = source.m_PositionValues[sourceIndex];
        break;
    case kQuaternionType:
        if (sourceIndex < source.m_QuaternionCount && destinationIndex < destination.m_QuaternionCount)
            destination.m_QuaternionValues[destinationIndex] = source.m_QuaternionValues[sourceIndex];
        break;
    case kScaleType:
        if (sourceIndex < source.m_ScaleCount && destinationIndex < destination.m_ScaleCount)
            destination.m_ScaleValues[destinationIndex] = source.m_ScaleValues[sourceIndex];
        break;
    default:
        break;
    }
}

// Entry counts per kind of a constant (bools and triggers together).
struct KindCounts
{
    uint32_t bools = 0, ints = 0, floats = 0, positions = 0, quaternions = 0, scales = 0;
};

// Sizes come from the number of entries of a kind, not from their highest m_Index. A constant with
// two floats indexed 0 and 5 yields two float slots, and CopyValue then skips index 5. A null
// entry array gives all zeros, and entries of unknown type are not counted.
KindCounts CountKinds(const ValueArrayConstant& constant)
{
    KindCounts counts;
    const ValueConstant* entries = constant.m_ValueArray.Get();
    for (uint32_t i = 0; entries != nullptr && i < constant.m_Count; ++i)
    {
        switch (entries[i].m_Type)
        {
        case kFloatType:        ++counts.floats; break;
        case kIntType:          ++counts.ints; break;
        case kBoolType:
        case kTriggerType:      ++counts.bools; break;
        case kPositionType:     ++counts.positions; break;
        case kQuaternionType:   ++counts.quaternions; break;
        case kScaleType:        ++counts.scales; break;
        default:                break;
        }
    }
    return counts;
}

// One typed array of count elements, each value; false when the allocator failed.
template<class T>
bool AllocateKind(RuntimeAllocator& allocator, uint32_t count, uint32_t& storedCount, OffsetPtr<T>& pointer, const T& value)
{
    // Cleared first and set only after the allocation succeeds, so a failed kind never shows a
    // count without an array behind it, and clean-up finds a null pointer.
    storedCount = 0;
    pointer.Set(nullptr);
    // An empty kind is a success with a null array, not a failure; nothing is asked of the
    // allocator.
    if (count == 0)
        return true;
    T* elements = AllocateArray<T>(allocator, count);
    if (elements == nullptr)
        return false;
    std::fill(elements, elements + count, value);
    storedCount = count;
    pointer.Set(elements);
    return true;
}

// Serves complete records and those CreateShaped gives up on halfway, so some array pointers
// passed to Deallocate can be null. The arrays go before the record, because their pointers are
// read from it. The record and its arrays must come from this same allocator.
template<class Record>
void DestroyRecord(Record* record, RuntimeAllocator& allocator)
{
    if (record == nullptr)
        return;
    allocator.Deallocate(record->m_BoolValues.Get());
    ForNonBoolKinds(*record, [&](uint32_t, auto* elements) { allocator.Deallocate(elements); });
    allocator.Deallocate(record);
}

// A record shaped by counts (bools only when withBools), every element value; null on failure.
template<class Record, class B, class I, class F, class V>
Record* CreateShaped(const KindCounts& counts, bool withBools, const B& b, const I& i, const F& f, const V& p, const V& q, const V& s,
                     RuntimeAllocator& allocator)
{
    Record* record = AllocateRecord<Record>(allocator);
    if (record == nullptr)
        return nullptr;
    // The && chain stops at the first kind that fails. Later kinds then keep the pointers
    // AllocateRecord gave them, and DestroyRecord hands those to Deallocate too, so a fresh record
    // must start with pointers that can be released.
    const bool made = AllocateKind(allocator, withBools ? counts.bools : 0, record->m_BoolCount, record->m_BoolValues, b) &&
                      AllocateKind(allocator, counts.ints, record->m_IntCount, record->m_IntValues, i) &&
                      AllocateKind(allocator, counts.floats, record->m_FloatCount, record->m_FloatValues, f) &&
                      AllocateKind(allocator, counts.positions, record->m_PositionCount, record->m_PositionValues, p) &&
                      AllocateKind(allocator, counts.quaternions, record->m_QuaternionCount, record->m_QuaternionValues, q) &&
                      AllocateKind(allocator, counts.scales, record->m_ScaleCount, record->m_ScaleValues, s);
    if (made)
        return record;
    DestroyRecord(record, allocator);
    return nullptr;
}
}

// Sets int, float, position, quaternion and scale marks; bool marks are not touched. It is also
// the way to give a scratch mask known contents, as taking one does not clear it.
void ValueArrayMaskFill(ValueArrayMask& mask, bool value)
{
    // A kind the mask has none of costs no look at its array.
    const auto fill = [value](uint32_t count, OffsetPtr<bool>& marks) {
        if (count != 0)
            FillMarks(marks.Get(), count, value);
    };
    fill(mask.m_IntCount, mask.m_IntValues);
    fill(mask.m_FloatCount, mask.m_FloatValues);
    fill(mask.m_PositionCount, mask.m_PositionValues);
    fill(mask.m_QuaternionCount, mask.m_QuaternionValues);
    fill(mask.m_ScaleCount, mask.m_ScaleValues);
}

// Starts on the caller's fallback and moves to the thread's marks when they are free and large
// enough. The marks keep whatever the last holder left, so they must be written before they are
// read. The fallback is not checked against shape; the caller has to supply one that fits.
ScratchValueArrayMask::ScratchValueArrayMask(const ValueArray& shape, ValueArrayMask* fallback) : m_Mask(fallback)
{
    ThreadScratchMask& scratch = tScratchMask;
    // With no fallback the mask stays null even if the thread's marks are free. Nested use also
    // stops here, since sharing the marks would overwrite the outer holder's.
    if (fallback == nullptr || scratch.inUse)
        return;
    const ValueArrayMask& own = scratch.mask;
    // Five equal counts mean the pointers are already right, so repeated use with one shape skips
    // the layout step.
    const bool sameShape = own.m_IntCount == shape.m_IntCount && own.m_FloatCount == shape.m_FloatCount && own.m_PositionCount == shape.m_PositionCount &&
                           own.m_QuaternionCount == shape.m_QuaternionCount && own.m_ScaleCount == shape.m_ScaleCount;
    if (!sameShape && !ShapeThreadScratchMask(scratch, shape))
        return;
    scratch.inUse = true;
    // Set only on this path, so an object working on its fallback is not handed a flag that
    // another holder raised.
    m_Held = &scratch.inUse;
    m_Mask = &scratch.mask;
}

// Only the range both masks have is copied; extra destination marks keep their old values. Bool
// marks are not copied.
void ValueArrayMaskCopy(ValueArrayMask& destination, const ValueArrayMask& source)
{
    ForNonBoolKindPairs(destination, source, [](uint32_t count, bool* d, uint32_t sourceCount, const bool* s) {
        std::copy(s, s + std::min(count, sourceCount), d);
    });
}

// Marks of a beyond the end of b become false, as if b did not select them: with 5 marks in a and
// 3 in b, marks 3 and 4 are cleared. The bound is tested before y is read.
void ValueArrayMaskAnd(ValueArrayMask& a, const ValueArrayMask& b)
{
    ForNonBoolKindPairs(a, b, [](uint32_t count, bool* x, uint32_t otherCount, const bool* y) {
        for (uint32_t i = 0; i < count; ++i)
            x[i] = x[i] && i < otherCount && y[i];
    });
}

// Flips the five non-bool kinds in place; bool marks stay as they are.
void ValueArrayMaskInvert(ValueArrayMask& mask)
{
    ForNonBoolKinds(mask, [](uint32_t count, bool* elements) {
        for (uint32_t i = 0; i < count; ++i)
            elements[i] = !elements[i];
    });
}

void ValueArrayWeightFill(ValueArrayWeight& weights, float value)
{
    ForNonBoolKinds(weights, [&](uint32_t count, float* elements) { std::fill(elements, elements + count, value); });
}

// Unlike the mask copy this includes bools. Differing sizes are allowed: the shorter array of each
// kind sets how much is copied, and the rest of the destination is kept.
void ValueArrayCopy(const ValueArray& source, ValueArray& destination)
{
    ForAllKindPairs(source, destination, [](uint32_t count, const auto* s, uint32_t destinationCount, auto* d) {
        std::copy(s, s + std::min(count, destinationCount), d);
    });
}

// An index is copied only if source, destination and mask all reach it and its mark is set. Masks
// from CreateValueArrayMask have no bool marks, so with those the bool values, triggers included,
// are not copied.
void ValueArrayCopyMasked(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask)
{
    auto copy = [](uint32_t sourceCount, const auto* s, uint32_t count, auto* d, uint32_t maskCount, const bool* m) {
        ForSelected(std::min(count, sourceCount), maskCount, m, [&](uint32_t i) { d[i] = s[i]; });
    };
    copy(source.m_BoolCount, source.m_BoolValues.Get(), destination.m_BoolCount, destination.m_BoolValues.Get(), mask.m_BoolCount, mask.m_BoolValues.Get());
    copy(source.m_IntCount, source.m_IntValues.Get(), destination.m_IntCount, destination.m_IntValues.Get(), mask.m_IntCount, mask.m_IntValues.Get());
    copy(source.m_FloatCount, source.m_FloatValues.Get(), destination.m_FloatCount, destination.m_FloatValues.Get(), mask.m_FloatCount, mask.m_FloatValues.Get());
    copy(source.m_PositionCount, source.m_PositionValues.Get(), destination.m_PositionCount, destination.m_PositionValues.Get(), mask.m_PositionCount, mask.m_PositionValues.Get());
    copy(source.m_QuaternionCount, source.m_QuaternionValues.Get(), destination.m_QuaternionCount, destination.m_QuaternionValues.Get(), mask.m_QuaternionCount, mask.m_QuaternionValues.Get());
    copy(source.m_ScaleCount, source.m_ScaleValues.Get(), destination.m_ScaleCount, destination.m_ScaleValues.Get(), mask.m_ScaleCount, mask.m_ScaleValues.Get());
}

// Here map is indexed by destination entry and gives the source entry, so it must have one number
// per destination entry. A negative or too large number leaves that destination value as it was.
// One source entry may feed several destinations.
void ValueArrayCopyByConstant(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                              const ValueArrayConstant& destinationConstant, ValueArray& destination, const int32_t* map)
{
    for (uint32_t i = 0; i < destinationConstant.m_Count; ++i)
    {
        const int32_t from = map[i];
        if (from < 0 || uint32_t(from) >= sourceConstant.m_Count)
            continue;
        const ValueConstant& to = destinationConstant.m_ValueArray[i];
        const ValueConstant& entry = sourceConstant.m_ValueArray[uint32_t(from)];
        // Types have to match exactly: a bool is not copied to a trigger although both sit in the
        // bool array.
        if (to.m_Type == entry.m_Type)
            CopyValue(source, entry.m_Index, destination, to.m_Index, to.m_Type);
    }
}

// The same copy with map turned round: indexed by source entry, giving the destination entry. If
// two source entries name one destination, the later one in source order wins.
void ValueArrayCopyByConstantFromSource(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                                        const ValueArrayConstant& destinationConstant, ValueArray& destination, const int32_t* map)
{
    for (uint32_t i = 0; i < sourceConstant.m_Count; ++i)
    {
        const int32_t into = map[i];
        if (into < 0 || uint32_t(into) >= destinationConstant.m_Count)
            continue;
        const ValueConstant& entry = sourceConstant.m_ValueArray[i];
        const ValueConstant& to = destinationConstant.m_ValueArray[uint32_t(into)];
        if (to.m_Type == entry.m_Type)
            CopyValue(source, entry.m_Index, destination, to.m_Index, to.m_Type);
    }
}

// Returns the entry's position in the constant, not its m_Index into a typed array. With duplicate
// ids the first entry is found; a null constant, a null entry array or an unknown id gives -1.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
{
    if (constant == nullptr)
        return -1;
    const ValueConstant* entries = constant->m_ValueArray.Get();
    for (uint32_t i = 0; entries != nullptr && i < constant->m_Count; ++i)
    {
        if (entries[i].m_ID == id)
            return int32_t(i);
    }
    return -1;
}

// Adds one input at weight x to a running sum. Selected entries whose ready mark is false are
// reset first, so old contents of sum and weights do not matter; entries no input selects keep
// theirs. Only the sum and the input mask bound the walk, so weights, ready and input must have at
// least as many elements as the entries walked.
void ValueArrayAccumulate(ValueArray& sum, ValueArrayWeight& weights, ValueArrayMask& ready,
                          const ValueArray& input, const ValueArrayMask& inputMask, float x)
{
    // Vectors: positions and scales add, quaternions add on the sum's hemisphere.
    auto vectors = [&](uint32_t count, float4* s, float* w, bool* r, const float4* in, uint32_t maskCount, const bool* m, bool rotation) {
        ForSelected(count, maskCount, m, [&](uint32_t i) {
            if (!r[i])
            {
                s[i] = float4(0.0f);
                w[i] = 0.0f;
                r[i] = true;
            }
            // Keeps the total weight, which ValueArrayBlendDefault compares with 1. The sum is not
            // divided by it, and a rotation sum is not of unit length until that later step.
            w[i] += x;
            s[i] = s[i] + (rotation ? OnHemisphereOf(s[i], in[i]) : in[i]) * x;
        });
    };
    vectors(sum.m_PositionCount, sum.m_PositionValues.Get(), weights.m_PositionValues.Get(), ready.m_PositionValues.Get(),
            input.m_PositionValues.Get(), inputMask.m_PositionCount, inputMask.m_PositionValues.Get(), false);
    vectors(sum.m_QuaternionCount, sum.m_QuaternionValues.Get(), weights.m_QuaternionValues.Get(), ready.m_QuaternionValues.Get(),
            input.m_QuaternionValues.Get(), inputMask.m_QuaternionCount, inputMask.m_QuaternionValues.Get(), true);
    vectors(sum.m_ScaleCount, sum.m_ScaleValues.Get(), weights.m_ScaleValues.Get(), ready.m_ScaleValues.Get(),
            input.m_ScaleValues.Get(), inputMask.m_ScaleCount, inputMask.m_ScaleValues.Get(), false);

    float* floats = sum.m_FloatValues.Get();
    float* floatWeights = weights.m_FloatValues.Get();
    bool* floatReady = ready.m_FloatValues.Get();
    ForSelected(sum.m_FloatCount, inputMask.m_FloatCount, inputMask.m_FloatValues.Get(), [&](uint32_t i) {
        if (!floatReady[i])
        {
            floats[i] = 0.0f;
            floatWeights[i] = 0.0f;
            floatReady[i] = true;
        }
        floatWeights[i] += x;
        floats[i] += x * input.m_FloatValues[i];
    });

    int32_t* ints = sum.m_IntValues.Get();
    float* intWeights = weights.m_IntValues.Get();
    bool* intReady = ready.m_IntValues.Get();
    // Ints cannot be averaged, so the input with the largest weight wins, and the stored weight is
    // that maximum rather than a total. Values 7, 8 and 9 at weights 0.3, 0.5 and 0.5 give 8,
    // since a tie keeps the earlier input.
    ForSelected(sum.m_IntCount, inputMask.m_IntCount, inputMask.m_IntValues.Get(), [&](uint32_t i) {
        if (!intReady[i])
        {
            // Starts below zero so that an input of weight 0 still beats the empty start and
            // supplies a value.
            intWeights[i] = -1.0f;
            ints[i] = 0;
            intReady[i] = true;
        }
        if (x > intWeights[i])
        {
            intWeights[i] = x;
            ints[i] = input.m_IntValues[i];
        }
    });
}

// Finishes a sum: entries with total weight below 1 get the defaults for the remainder, then
// rotations are normalized. A float sum of 3 at weight 0.6 with default 10 becomes 3 + 0.4 * 10 =
// 7. A total of 1 or more is left unscaled. Entries that are not ready are skipped, and ints keep
// their winning value.
void ValueArrayBlendDefault(ValueArray& sum, const ValueArrayMask& ready, const ValueArrayWeight& weights, const ValueArray* defaults)
{
    if (defaults != nullptr)
    {
        auto vectors = [&](uint32_t count, float4* s, const float* w, const float4* d, uint32_t readyCount, const bool* r, bool rotation) {
            ForSelected(count, readyCount, r, [&](uint32_t i) {
                if (w[i] < 1.0f)
                {
                    const float rest = float(1.0 - double(w[i]));
                    s[i] = s[i] + (rotation ? OnHemisphereOf(s[i], d[i]) : d[i]) * rest;
                }
            });
        };
        vectors(sum.m_PositionCount, sum.m_PositionValues.Get(), weights.m_PositionValues.Get(), defaults->m_PositionValues.Get(),
                ready.m_PositionCount, ready.m_PositionValues.Get(), false);
        vectors(sum.m_QuaternionCount, sum.m_QuaternionValues.Get(), weights.m_QuaternionValues.Get(), defaults->m_QuaternionValues.Get(),
                ready.m_QuaternionCount, ready.m_QuaternionValues.Get(), true);
        vectors(sum.m_ScaleCount, sum.m_ScaleValues.Get(), weights.m_ScaleValues.Get(), defaults->m_ScaleValues.Get(),
                ready.m_ScaleCount, ready.m_ScaleValues.Get(), false);
        float* floats = sum.m_FloatValues.Get();
        ForSelected(sum.m_FloatCount, ready.m_FloatCount, ready.m_FloatValues.Get(), [&](uint32_t i) {
            const double w = weights.m_FloatValues[i];
            if (w < 1.0)
                floats[i] = float(double(floats[i]) + (1.0 - w) * double(defaults->m_FloatValues[i]));
        });
    }
    // Runs even without defaults, because the weighted sum of rotations generally lacks unit
    // length. It must follow the default step, whose share has to go into the sum at its true
    // weight.
    float4* quaternions = sum.m_QuaternionValues.Get();
    ForSelected(sum.m_QuaternionCount, ready.m_QuaternionCount, ready.m_QuaternionValues.Get(),
                [&](uint32_t i) { quaternions[i] = Normalize4(quaternions[i]); });
}

// Puts one layer on the output, so calls must be made in layer order. With default 2, a first
// layer of 10 at x 0.25 gives 4, and a second of 0 at x 0.5 starts from that 4 and gives 2.
// Unmasked entries stay pending and their output is not written. The other arrays and pending must
// cover the entries walked.
void ValueArrayLayerBlend(const ValueArray& defaults, const ValueArray& layer, const ValueArrayMask& layerMask, float x,
                          bool additive, ValueArray& output, ValueArrayMask& pending)
{
    auto vectors = [&](uint32_t count, float4* out, const float4* d, const float4* l, uint32_t maskCount, const bool* m, bool* p, bool rotation) {
        ForSelected(count, maskCount, m, [&](uint32_t i) {
            // A pending output entry holds nothing meaningful yet, so the default stands in for
            // it; after the first write, the output itself is the base.
            const float4 base = p[i] ? d[i] : out[i];
            // Tested before the weight, so an additive layer at full weight still adds to the base
            // and does not replace it. The layer should then hold differences, in the form
            // ValueArraySubtractReference produces.
            if (additive)
                out[i] = rotation ? QuatMul(base, ScaleRotationAxes(l[i], float4(x))) : base + l[i] * x;
            else if (x < 1.0f)
                out[i] = rotation ? QuatLerp(base, l[i], float4(x)) : base + (l[i] - base) * x;
            else
                out[i] = l[i];
            // Cleared only after base was read, so that the next layer builds on this result.
            p[i] = false;
        });
    };
    vectors(output.m_PositionCount, output.m_PositionValues.Get(), defaults.m_PositionValues.Get(), layer.m_PositionValues.Get(),
            layerMask.m_PositionCount, layerMask.m_PositionValues.Get(), pending.m_PositionValues.Get(), false);
    vectors(output.m_QuaternionCount, output.m_QuaternionValues.Get(), defaults.m_QuaternionValues.Get(), layer.m_QuaternionValues.Get(),
            layerMask.m_QuaternionCount, layerMask.m_QuaternionValues.Get(), pending.m_QuaternionValues.Get(), true);
    vectors(output.m_ScaleCount, output.m_ScaleValues.Get(), defaults.m_ScaleValues.Get(), layer.m_ScaleValues.Get(),
            layerMask.m_ScaleCount, layerMask.m_ScaleValues.Get(), pending.m_ScaleValues.Get(), false);

    float* floats = output.m_FloatValues.Get();
    bool* floatPending = pending.m_FloatValues.Get();
    ForSelected(output.m_FloatCount, layerMask.m_FloatCount, layerMask.m_FloatValues.Get(), [&](uint32_t i) {
        const double base = floatPending[i] ? defaults.m_FloatValues[i] : floats[i];
        const double value = layer.m_FloatValues[i];
        if (additive)
            floats[i] = float(base + value * double(x));
        else if (x < 1.0f)
            floats[i] = BlendFloat(base, value, x);
        else
            floats[i] = float(value);
        floatPending[i] = false;
    });

    int32_t* ints = output.m_IntValues.Get();
    bool* intPending = pending.m_IntValues.Get();
    ForSelected(output.m_IntCount, layerMask.m_IntCount, layerMask.m_IntValues.Get(), [&](uint32_t i) {
        const int32_t base = intPending[i] ? defaults.m_IntValues[i] : ints[i];
        // Ints switch rather than mix: at exactly 0.5 the base stays. The base is written back
        // even then, which puts a pending default into the output before its mark is cleared. The
        // additive flag has no effect on ints.
        ints[i] = x > 0.5f ? layer.m_IntValues[i] : base;
        intPending[i] = false;
    });
}

// Turns values into differences from the reference, in place. Unselected entries stay absolute, as
// do ints and bools, so the same mask should decide where the result is later added.
void ValueArraySubtractReference(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask)
{
    float4* positions = values.m_PositionValues.Get();
    ForSelected(values.m_PositionCount, mask.m_PositionCount, mask.m_PositionValues.Get(),
                [&](uint32_t i) { positions[i] = positions[i] - reference.m_PositionValues[i]; });
    float4* scales = values.m_ScaleValues.Get();
    ForSelected(values.m_ScaleCount, mask.m_ScaleCount, mask.m_ScaleValues.Get(),
                [&](uint32_t i) { scales[i] = scales[i] - reference.m_ScaleValues[i]; });
    float* floats = values.m_FloatValues.Get();
    ForSelected(values.m_FloatCount, mask.m_FloatCount, mask.m_FloatValues.Get(),
                [&](uint32_t i) { floats[i] -= reference.m_FloatValues[i]; });
    float4* quaternions = values.m_QuaternionValues.Get();
    ForSelected(values.m_QuaternionCount, mask.m_QuaternionCount, mask.m_QuaternionValues.Get(), [&](uint32_t i) {
        // The conjugate undoes a unit rotation, so this is the turn from the reference to the
        // value. It stands on the right when applied: reference times difference gives the value
        // back, the order ValueArrayLayerBlend uses.
        quaternions[i] = Normalize4(QuatMul(QuatConj(reference.m_QuaternionValues[i]), quaternions[i]));
    });
}

// Moves the output by x times the step from b to a: a float of 1 with a 5, b 3 and x 0.5 becomes
// 2. Ints and bools are untouched. a and b must cover the output entries that the mask selects.
void ValueArrayAddDifference(const ValueArray& a, const ValueArray& b, ValueArray& output, float x, const ValueArrayMask& mask)
{
    float4* positions = output.m_PositionValues.Get();
    ForSelected(output.m_PositionCount, mask.m_PositionCount, mask.m_PositionValues.Get(), [&](uint32_t i) {
        positions[i] = positions[i] + (a.m_PositionValues[i] - b.m_PositionValues[i]) * x;
    });
    float4* scales = output.m_ScaleValues.Get();
    ForSelected(output.m_ScaleCount, mask.m_ScaleCount, mask.m_ScaleValues.Get(), [&](uint32_t i) {
        scales[i] = scales[i] + (a.m_ScaleValues[i] - b.m_ScaleValues[i]) * x;
    });
    float* floats = output.m_FloatValues.Get();
    ForSelected(output.m_FloatCount, mask.m_FloatCount, mask.m_FloatValues.Get(), [&](uint32_t i) {
        floats[i] = float(double(floats[i]) + (double(a.m_FloatValues[i]) - double(b.m_FloatValues[i])) * double(x));
    });
    float4* quaternions = output.m_QuaternionValues.Get();
    ForSelected(output.m_QuaternionCount, mask.m_QuaternionCount, mask.m_QuaternionValues.Get(), [&](uint32_t i) {
        // The step from b to a in b's own frame, hence the multiplication on the right below.
        // Swapping the factors would turn about different axes.
        const float4 difference = QuatMul(QuatConj(b.m_QuaternionValues[i]), a.m_QuaternionValues[i]);
        quaternions[i] = Normalize4(QuatMul(quaternions[i], ScaleRotationAxes(difference, float4(x))));
    });
}

// Makes entries of a single kind, numbered so that entry i uses slot i of that kind's array. Null
// means an allocation failed; a count of 0 gives a valid record without an entry array.
ValueArrayConstant* CreateValueArrayConstant(uint32_t kind, uint32_t count, RuntimeAllocator& allocator)
{
    ValueArrayConstant* constant = AllocateRecord<ValueArrayConstant>(allocator);
    if (constant == nullptr || count == 0)
        return constant;
    ValueConstant* entries = AllocateArray<ValueConstant>(allocator, count);
    if (entries == nullptr)
    {
        // The record is released here because the caller only sees null and could not free it.
        allocator.Deallocate(constant);
        return nullptr;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        entries[i].m_ID = 0;
        entries[i].m_TypeID = 0;
        entries[i].m_Type = kind;
        entries[i].m_Index = i;
    }
    constant->m_Count = count;
    constant->m_ValueArray.Set(entries);
    return constant;
}

// Copies the first count entries, or fewer if the source is shorter: asking for 5 of 3 gives 3.
// The kind 0 passed on is a filler that the copy overwrites, and m_Index values are kept as they
// were in the source.
ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant& source, uint32_t count, RuntimeAllocator& allocator)
{
    count = std::min(count, source.m_Count);
    ValueArrayConstant* constant = CreateValueArrayConstant(0, count, allocator);
    if (constant != nullptr && count != 0)
        std::copy(source.m_ValueArray.Get(), source.m_ValueArray.Get() + count, constant->m_ValueArray.Get());
    return constant;
}

ValueArray* CreateValueArray(const ValueArrayConstant& constant, RuntimeAllocator& allocator)
{
    // The fill values must have exactly the element type of their arrays, because AllocateKind
    // deduces one type from both; hence int32_t(0) and 0.0f. Rotations start at identity and
    // scales at one, so an unwritten entry is a neutral transform rather than a collapsed one.
    return CreateShaped<ValueArray>(CountKinds(constant), true, false, int32_t(0), 0.0f, float4(0.0f), QuatIdentity(), float4(1.0f), allocator);
}

// Compares only the counts per kind. Two constants with different ids or entry order but equal
// counts pass, so a match does not show that slots mean the same thing.
bool ValueArrayHasShape(const ValueArray& values, const ValueArrayConstant& constant)
{
    const KindCounts counts = CountKinds(constant);
    return values.m_BoolCount == counts.bools && values.m_IntCount == counts.ints && values.m_FloatCount == counts.floats &&
           values.m_PositionCount == counts.positions && values.m_QuaternionCount == counts.quaternions && values.m_ScaleCount == counts.scales;
}

ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, RuntimeAllocator& allocator)
{
    // Marks start false, so nothing is selected until the mask is filled. Bools get count 0,
    // whatever the constant holds.
    return CreateShaped<ValueArrayMask>(CountKinds(constant), false, false, false, false, false, false, false, allocator);
}

ValueArrayWeight* CreateValueArrayWeight(const ValueArrayConstant& constant, RuntimeAllocator& allocator)
{
    // Shaped like the mask, without bools, so an index valid in one is valid in the other when
    // both come from the same constant.
    return CreateShaped<ValueArrayWeight>(CountKinds(constant), false, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, allocator);
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, RuntimeAllocator& allocator)
{
    if (constant == nullptr)
        return;
    // The entry pointer is stored in the record, so the entries have to be released first.
    allocator.Deallocate(constant->m_ValueArray.Get());
    allocator.Deallocate(constant);
}

void DestroyValueArray(ValueArray* values, RuntimeAllocator& allocator)          { DestroyRecord(values, allocator); }
void DestroyValueArrayMask(ValueArrayMask* mask, RuntimeAllocator& allocator)     { DestroyRecord(mask, allocator); }
// Weights are released through an overload of the mask's name; the pointer type selects it. Null
// is accepted, as in the two above.
void DestroyValueArrayMask(ValueArrayWeight* weights, RuntimeAllocator& allocator) { DestroyRecord(weights, allocator); }
}
