/*
 * Merges the bindings of several clips into one ordered set of values and records, per clip, which
 * curve feeds each value. CollectEntries gathers the distinct bindings and finds those that stay
 * constant across the clips; ClassifyAndFill numbers them, and that numbering is shared by the
 * binding arrays, the clip tables, the value description and the layer masks, so these steps must
 * keep the same order. The controller variant adds one mask per layer on top. All memory handed
 * out hangs from the AnimationSetBindings record, so a failure at any step is cleaned up by
 * destroying that record.
 */
#include "Runtime/Animation/Bindings/AnimationSetBinding.h"

#include "Runtime/Animation/Bindings/AnimationClassIDs.h"
#include "Runtime/Animation/Bindings/GenericAnimationBindingCache.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/kinetra/ControllerConstant.h"
#include "Runtime/kinetra/ValueNames.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

using namespace kinetra;

namespace SetBindingDetail
{
enum TransformAttribute : uint32_t { kPosition = 1, kRotation = 2, kScale = 3, kEuler = 4 };
// These numbers also index TypeCounts::counts, so they have to stay below its size of 11.
enum SetValueType : int32_t { kSetFloat = 1, kSetReference = 3, kSetPosition = 6, kSetRotation = 7, kSetScale = 8, kSetNone = 10 };
// A state only moves forward, from not seen to constant to animated, and never back.
enum ConstantState : int32_t { kNotSeen = 0, kConstant = 2, kAnimated = 3 };
const int kEulerOrderBase = 10;                     // an Euler binding's custom type is 10 + its rotation order
const int kHumanoidMotionValues = 7;                // the motion and root values that make a clip move the root

bool IsRotation(uint32_t attribute)                 { return attribute == kRotation || attribute == kEuler; }
// Folds Euler into rotation, so a clip with Euler curves and one with quaternion curves for the
// same node share a single value.
uint32_t RotationAsOne(uint32_t attribute)          { return attribute == kEuler ? kRotation : attribute; }
// -1 sorts transforms ahead of every other class, since a 16-bit class ID is never negative.
int32_t ClassOrder(uint16_t classID)                { return classID == kTransformClassID ? -1 : int32_t(classID); }

// How many consecutive curves a binding takes up in its clip. Every walk over a clip's bindings
// adds this up to find the next binding's first curve, so a wrong size would shift all curves
// after it.
uint32_t CurveSize(const GenericBinding& binding)
{
    if (binding.classID != kTransformClassID)
        return 1;
    return binding.attribute == kRotation ? 4 : (binding.attribute >= kPosition && binding.attribute <= kEuler ? 3 : 1);
}

// index counts within the entry's own type, not over the whole set. constant is meaningful only
// while state is kConstant.
struct SetEntry
{
    GenericBinding  binding;
    int32_t         type = kSetNone;
    int32_t         index = -1;
    int32_t         state = kNotSeen;
    float           constant[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

struct BindingLess
{
    bool operator()(const GenericBinding& a, const GenericBinding& b) const { return GenericBindingLess(a, b); }
};
// Two bindings are the same entry when neither sorts before the other, so the comparison decides
// which curves are merged. Walking the map also gives the order in which values are numbered.
typedef std::map<GenericBinding, SetEntry, BindingLess> EntrySet;

// Muscle bindings and transform attributes other than the four known ones become kSetNone: they
// get no index and no table slot, though their curves still count when a clip is walked.
int32_t Classify(const GenericBinding& binding)
{
    if (binding.classID == kTransformClassID)
        return binding.attribute == kPosition ? kSetPosition
             : IsRotation(binding.attribute) ? kSetRotation
             : binding.attribute == kScale ? kSetScale : kSetNone;
    if (binding.isPPtrCurve)
        return kSetReference;
    return GenericAnimationBindingCache::IsMuscleBinding(binding) ? kSetNone : kSetFloat;
}

// A clip numbers its streamed curves first, then the dense ones, then the constant ones, so this
// sum is also the index of the first constant curve.
uint32_t StreamedAndDenseCurves(const ClipMuscleConstant& muscle)
{
    const Clip* clip = muscle.m_Clip.Get();
    return clip != nullptr ? clip->m_StreamedClip.m_CurveCount + clip->m_DenseClip.m_CurveCount : 0;
}

// The value a constant-part curve holds, 0 beyond the stored constants.
float ConstantCurveValue(const ClipMuscleConstant& muscle, uint32_t index)
{
    const Clip* clip = muscle.m_Clip.Get();
    return clip != nullptr && index < clip->m_ConstantClip.m_CurveCount ? clip->m_ConstantClip.m_Data[index] : 0.0f;
}

// Call it only for an entry with a muscle clip. m_Muscle is taken from the clip, so m_Clip is then
// not null.
const dynamic_array<GenericBinding>& BindingsOf(const AnimationSetClip& entry)
{
    return entry.m_Clip->GetBindingConstant().genericBindings;
}

// Step 2: every clip's bindings into the ordered set, with their constant states.
void CollectEntries(const AnimationSet& set, EntrySet& entries)
{
    for (uint32_t c = 0; c < set.m_ClipCount; ++c)
    {
        const AnimationSetClip& clip = set.m_Clips[c];
        if (clip.m_Muscle == nullptr)
            continue;
        const uint32_t animatedCurves = StreamedAndDenseCurves(*clip.m_Muscle);
        uint32_t k = 0;
        for (const GenericBinding& binding : BindingsOf(clip))
        {
            // emplace leaves an existing entry alone and returns it, so a binding shared by
            // several clips accumulates its state in one place, and binding stays that of the
            // first clip.
            SetEntry& entry = entries.emplace(binding, SetEntry()).first->second;
            if (entry.state == kNotSeen)
                entry.binding = binding;
            const uint32_t size = CurveSize(binding);
            // Only transform bindings can be constant; every other binding counts as animated even
            // when its curve lies in the constant part. With 10 animated curves, a position at
            // curve 12 reads constants 2, 3 and 4.
            if (binding.classID == kTransformClassID && k >= animatedCurves)
            {
                float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                for (uint32_t i = 0; i < size && i < 4; ++i)
                    values[i] = ConstantCurveValue(*clip.m_Muscle, k - animatedCurves + i);
                if (entry.state == kNotSeen)
                {
                    std::memcpy(entry.constant, values, sizeof(values));
                    entry.state = kConstant;
                }
                else if (entry.state == kConstant && std::memcmp(entry.constant, values, sizeof(float) * std::min(size, 4u)) != 0)
                    entry.state = kAnimated;
            }
            else
                entry.state = kAnimated;
            // Advances for every binding, whatever its state, to keep k in step with the clip's
            // curves.
            k += size;
        }
    }
}

struct TypeCounts
{
    int32_t counts[11] = {};
};

// Steps 3 and 4: animated entries first, then constant ones; each typed and indexed within its
// type, and laid into the arrays of the bindings.
void ClassifyAndFill(EntrySet& entries, AnimationSetBindings& out, std::vector<SetEntry*>& order, TypeCounts& counts,
                     std::vector<float>& constants)
{
    // Numbers animated entries before constant ones, so each type has its animated values at the
    // front. If positions A, B and C sort in that order and only A is constant, B gets 0, C gets 1
    // and A gets 2.
    for (int pass = 0; pass < 2; ++pass)
    {
        const int32_t wanted = pass == 0 ? kAnimated : kConstant;
        for (auto& pair : entries)
        {
            SetEntry& entry = pair.second;
            if (entry.state != wanted)
                continue;
            entry.type = Classify(entry.binding);
            entry.index = entry.type == kSetNone ? -1 : counts.counts[entry.type]++;
            order.push_back(&entry);
        }
    }
    // Transforms are counted by class and not by type, so one with an unknown attribute is
    // included here. A muscle binding is in order too but adds to none of the three counts.
    uint32_t floats = 0, references = 0, transforms = 0;
    for (const SetEntry* entry : order)
    {
        if (entry->type == kSetReference)
            ++references;
        else if (entry->type == kSetFloat)
            ++floats;
        else if (entry->binding.classID == kTransformClassID)
            ++transforms;
    }
    out.m_FloatBindingCount = floats;
    out.m_ReferenceBindingCount = references;
    out.m_TransformBindingCount = transforms;
    // The constants are packed without gaps in the order of the constant transform bindings: a
    // position followed by a quaternion takes 3 + 4 floats, with the quaternion starting at 3. A
    // reader has to step by the same sizes.
    for (const SetEntry* entry : order)
        if (entry->state == kConstant && entry->binding.classID == kTransformClassID)
        {
            const uint32_t size = entry->binding.attribute == kRotation ? 4 : 3;
            constants.insert(constants.end(), entry->constant, entry->constant + size);
        }
}

// Relies on the counts that ClassifyAndFill has stored in out. When it returns false, the arrays
// that were allocated stay in out for the caller to release.
bool FillArrays(const std::vector<SetEntry*>& order, const std::vector<float>& constants, AnimationSetBindings& out, RuntimeAllocator& allocator)
{
    out.m_FloatBindings = AllocateArray<GenericBinding>(allocator, out.m_FloatBindingCount);
    out.m_ReferenceBindings = AllocateArray<GenericBinding>(allocator, out.m_ReferenceBindingCount);
    out.m_TransformBindings = AllocateArray<TransformBinding>(allocator, out.m_TransformBindingCount);
    out.m_ConstantValueCount = uint32_t(constants.size());
    out.m_ConstantValues = AllocateArray<float>(allocator, constants.size());
    // A null array is a failure only when its count is not zero.
    if ((out.m_FloatBindingCount != 0 && out.m_FloatBindings == nullptr) || (out.m_ReferenceBindingCount != 0 && out.m_ReferenceBindings == nullptr) ||
        (out.m_TransformBindingCount != 0 && out.m_TransformBindings == nullptr) || (!constants.empty() && out.m_ConstantValues == nullptr))
        return false;
    std::copy(constants.begin(), constants.end(), out.m_ConstantValues != nullptr ? out.m_ConstantValues : nullptr);
    uint32_t f = 0, r = 0, t = 0;
    for (const SetEntry* entry : order)
    {
        if (entry->type == kSetReference)
            out.m_ReferenceBindings[r++] = entry->binding;
        else if (entry->type == kSetFloat)
            out.m_FloatBindings[f++] = entry->binding;
        else if (entry->binding.classID == kTransformClassID)
        {
            out.m_TransformBindings[t].m_Path = entry->binding.path;
            out.m_TransformBindings[t].m_Attribute = entry->binding.attribute;
            ++t;
            // Animated transforms come first in order, so t after the last of them is their
            // number: bindings below m_AnimatedTransformCount are animated, the rest constant.
            if (entry->state == kAnimated)
                out.m_AnimatedTransformCount = t;
        }
    }
    return true;
}

// Step 5: the per-clip tables and used curve counts.
bool FillClipTables(AnimationSet& set, const EntrySet& entries, const TypeCounts& counts, RuntimeAllocator& allocator)
{
    for (uint32_t c = 0; c < set.m_ClipCount; ++c)
    {
        AnimationSetClip& clip = set.m_Clips[c];
        if (clip.m_Muscle == nullptr)
            continue;
        // The tables are sized by the set's counts and not by the clip's, so one index means the
        // same value in every clip. A value this clip has no curve for is simply not written
        // below.
        clip.m_Positions = AllocateArray<ClipValueBinding>(allocator, size_t(counts.counts[kSetPosition]));
        clip.m_Rotations = AllocateArray<ClipValueBinding>(allocator, size_t(counts.counts[kSetRotation]));
        clip.m_Scales = AllocateArray<ClipValueBinding>(allocator, size_t(counts.counts[kSetScale]));
        clip.m_Floats = AllocateArray<ClipValueBinding>(allocator, size_t(counts.counts[kSetFloat]));
        clip.m_References = AllocateArray<ClipValueBinding>(allocator, size_t(counts.counts[kSetReference]));
        if ((counts.counts[kSetPosition] && !clip.m_Positions) || (counts.counts[kSetRotation] && !clip.m_Rotations) ||
            (counts.counts[kSetScale] && !clip.m_Scales) || (counts.counts[kSetFloat] && !clip.m_Floats) ||
            (counts.counts[kSetReference] && !clip.m_References))
            return false;
        uint32_t k = 0;
        uint32_t lastAnimatedEnd = 0;
        for (const GenericBinding& binding : BindingsOf(clip))
        {
            // The lookup cannot miss: CollectEntries has inserted every binding of these same
            // clips.
            const SetEntry& entry = entries.find(binding)->second;
            // A position, a quaternion and a float in a row start at curves 0, 3 and 7 and end at
            // 8.
            const uint32_t end = k + CurveSize(binding);
            const int32_t at = entry.index;
            switch (entry.type)
            {
                case kSetPosition:  clip.m_Positions[at].m_ClipIndex = int32_t(k); break;
                case kSetScale:     clip.m_Scales[at].m_ClipIndex = int32_t(k); break;
                case kSetFloat:     clip.m_Floats[at].m_ClipIndex = int32_t(k); break;
                case kSetReference: clip.m_References[at].m_ClipIndex = int32_t(k); break;
                case kSetRotation:
                    // A quaternion and an Euler curve for the same node meet in one table entry,
                    // in separate fields, so neither overwrites the other.
                    if (binding.attribute == kRotation)
                        clip.m_Rotations[at].m_ClipIndex = int32_t(k);
                    else
                    {
                        clip.m_Rotations[at].m_EulerClipIndex = int32_t(k);
                        // A custom type of 14, for example, gives rotation order 4.
                        clip.m_Rotations[at].m_RotationOrder = int32_t(binding.customType) - kEulerOrderBase;
                    }
                    break;
                default: break;
            }
            // The state belongs to the whole set: a curve that is constant in this clip but
            // animated in the set still has to be sampled, and so extends the range.
            if (entry.state == kAnimated)
                lastAnimatedEnd = end;
            k = end;
        }
        int32_t largestHumanoid = -1;
        for (int32_t index : clip.m_Muscle->m_IndexArray.m_Data)
            largestHumanoid = std::max(largestHumanoid, index);
        // Sampling always starts at curve 0, so the count must reach past the last curve needed.
        // An animated end of 7 and a largest humanoid index of 9 give 10; with no humanoid curve,
        // -1 + 1 adds nothing. Curves beyond the count are constant across the set.
        clip.m_UsedCurveCount = std::max(lastAnimatedEnd, uint32_t(largestHumanoid + 1));
    }
    return true;
}

// Step 6: one value per binding, floats, references, then transforms.
ValueArrayConstant* MakeValueDescription(const AnimationSetBindings& out, RuntimeAllocator& allocator)
{
    // Uses the same attribute test as the loop that writes the transform values, so the array is
    // exactly as long as the number of entries filled.
    uint32_t transformValues = 0;
    for (uint32_t t = 0; t < out.m_TransformBindingCount; ++t)
        if (out.m_TransformBindings[t].m_Attribute >= kPosition && out.m_TransformBindings[t].m_Attribute <= kEuler)
            ++transformValues;
    const uint32_t count = out.m_FloatBindingCount + out.m_ReferenceBindingCount + transformValues;
    ValueArrayConstant* values = CreateValueArrayConstant(kSetNone, count, allocator);
    if (values == nullptr)
        return nullptr;
    ValueConstant* entries = values->m_ValueArray.Get();
    uint32_t v = 0;
    for (uint32_t i = 0; i < out.m_FloatBindingCount; ++i, ++v)
    {
        // Floats and references are identified by their attribute, transform values by their path.
        entries[v].m_ID = out.m_FloatBindings[i].attribute;
        entries[v].m_Type = kFloatType;
        entries[v].m_Index = i;
    }
    for (uint32_t i = 0; i < out.m_ReferenceBindingCount; ++i, ++v)
    {
        entries[v].m_ID = out.m_ReferenceBindings[i].attribute;
        entries[v].m_Type = kIntType;
        entries[v].m_Index = i;
    }
    uint32_t perType[3] = {0, 0, 0};
    for (uint32_t t = 0; t < out.m_TransformBindingCount; ++t)
    {
        const uint32_t attribute = out.m_TransformBindings[t].m_Attribute;
        if (attribute < kPosition || attribute > kEuler)
            continue;
        // Position gives 0, rotation and Euler both give 1, scale gives 2. Counting per kind in
        // binding order repeats the numbering of ClassifyAndFill, so m_Index also fits the clip
        // tables.
        const uint32_t kind = RotationAsOne(attribute) - 1;
        entries[v].m_ID = out.m_TransformBindings[t].m_Path;
        entries[v].m_Type = kind == 0 ? kPositionType : kind == 1 ? kQuaternionType : kScaleType;
        entries[v].m_Index = perType[kind]++;
        ++v;
    }
    return values;
}

// Null for an unknown type or an index beyond the mask; the caller then leaves that value out.
bool* MaskSlot(ValueArrayMask& mask, const ValueConstant& value)
{
    switch (value.m_Type)
    {
        case kFloatType:      return value.m_Index < mask.m_FloatCount ? &mask.m_FloatValues[value.m_Index] : nullptr;
        case kIntType:        return value.m_Index < mask.m_IntCount ? &mask.m_IntValues[value.m_Index] : nullptr;
        case kPositionType:   return value.m_Index < mask.m_PositionCount ? &mask.m_PositionValues[value.m_Index] : nullptr;
        case kQuaternionType: return value.m_Index < mask.m_QuaternionCount ? &mask.m_QuaternionValues[value.m_Index] : nullptr;
        case kScaleType:      return value.m_Index < mask.m_ScaleCount ? &mask.m_ScaleValues[value.m_Index] : nullptr;
        default:              return nullptr;
    }
}

// Whether a layer's mask selects every value: the layer then needs none.
bool SelectsEverything(const ValueArrayMask& mask)
{
    // all_of is true for an empty range, so a type with no values does not stop the mask from
    // counting as full.
    const auto all = [](uint32_t count, const bool* selected) { return std::all_of(selected, selected + count, [](bool s) { return s; }); };
    return all(mask.m_IntCount, mask.m_IntValues.Get()) && all(mask.m_FloatCount, mask.m_FloatValues.Get()) &&
           all(mask.m_PositionCount, mask.m_PositionValues.Get()) && all(mask.m_QuaternionCount, mask.m_QuaternionValues.Get()) &&
           all(mask.m_ScaleCount, mask.m_ScaleValues.Get());
}

// Float values belong to every layer, and a missing or empty mask lets everything through.
// Otherwise an element with a weight above 0 must carry the value's ID as its path hash; a value
// with ID 0 needs just one such element with any hash.
bool LayerIncludes(const SkeletonMask* mask, const ValueConstant& value)
{
    if (mask == nullptr || mask->m_Count == 0 || value.m_Type == kFloatType)
        return true;
    for (uint32_t e = 0; e < mask->m_Count; ++e)
    {
        const SkeletonMaskElement& element = mask->m_Data[e];
        if (element.m_Weight > 0.0f && (value.m_ID == 0 || element.m_PathHash == value.m_ID))
            return true;
    }
    return false;
}
} // namespace SetBindingDetail

using namespace SetBindingDetail;

// A strict order, as std::map requires. Two transform bindings are compared by attribute and then
// path and by nothing else, so an Euler and a quaternion binding of one node are equal here
// despite their custom types. That equality is what merges them into one value.
bool GenericBindingLess(const GenericBinding& a, const GenericBinding& b)
{
    if (a.classID == kTransformClassID && b.classID == kTransformClassID)
    {
        if (a.attribute != b.attribute && !(IsRotation(a.attribute) && IsRotation(b.attribute)))
            return RotationAsOne(a.attribute) < RotationAsOne(b.attribute);
        return a.path < b.path;
    }
    if (a.classID != b.classID)
        return ClassOrder(a.classID) < ClassOrder(b.classID);
    if (a.isPPtrCurve != b.isPPtrCurve)
        return a.isPPtrCurve < b.isPPtrCurve;
    if (a.customType != b.customType)
        return a.customType < b.customType;
    if (a.path != b.path)
        return a.path < b.path;
    if (a.script.GetInstanceID() != b.script.GetInstanceID())
        return a.script.GetInstanceID() < b.script.GetInstanceID();
    return RotationAsOne(a.attribute) < RotationAsOne(b.attribute);
}

AnimationSet* CreateAnimationSet(uint32_t clipCount, uint32_t layerCount, uint32_t parameterCount, RuntimeAllocator& allocator)
{
    AnimationSet* set = AllocateRecord<AnimationSet>(allocator);
    if (set == nullptr)
        return nullptr;
    // The counts are set only after all three allocations have succeeded, so destroying a
    // half-built set does not walk arrays that were never filled.
    set->m_Clips = AllocateArray<AnimationSetClip>(allocator, clipCount);
    set->m_ParameterCurveMap = AllocateArray<int32_t>(allocator, parameterCount);
    set->m_LayerMasks = AllocateArray<ValueArrayMask*>(allocator, layerCount);
    if ((clipCount != 0 && set->m_Clips == nullptr) || (parameterCount != 0 && set->m_ParameterCurveMap == nullptr) ||
        (layerCount != 0 && set->m_LayerMasks == nullptr))
    {
        ErrorString("Out of animation memory for an animation set");
        DestroyAnimationSet(set, allocator);
        return nullptr;
    }
    set->m_ClipCount = clipCount;
    set->m_ParameterCount = parameterCount;
    set->m_LayerCount = layerCount;
    // -1 marks a parameter without a curve, because 0 is a valid float binding.
    for (uint32_t p = 0; p < parameterCount; ++p)
        set->m_ParameterCurveMap[p] = -1;
    for (uint32_t l = 0; l < layerCount; ++l)
        set->m_LayerMasks[l] = nullptr;
    return set;
}

void DestroyAnimationSet(AnimationSet* set, RuntimeAllocator& allocator)
{
    if (set == nullptr)
        return;
    // Masks go before the array that holds them, and the clip tables before their entries. The
    // clips, their muscle data and the reference keys are only pointed to, so they are not
    // released here.
    for (uint32_t l = 0; set->m_LayerMasks != nullptr && l < set->m_LayerCount; ++l)
        DestroyValueArrayMask(set->m_LayerMasks[l], allocator);
    allocator.Deallocate(set->m_LayerMasks);
    for (uint32_t c = 0; set->m_Clips != nullptr && c < set->m_ClipCount; ++c)
    {
        AnimationSetClip& clip = set->m_Clips[c];
        for (ClipValueBinding* table : {clip.m_Positions, clip.m_Rotations, clip.m_Scales, clip.m_Floats, clip.m_References})
            allocator.Deallocate(table);
    }
    allocator.Deallocate(set->m_Clips);
    allocator.Deallocate(set->m_ParameterCurveMap);
    DestroyValueArrayConstant(set->m_Values, allocator);
    allocator.Deallocate(set);
}

AnimationSetBindings* CreateAnimationSetBindings(AnimationClip* const* clips, uint32_t clipCount, uint32_t layerCount,
                                                 const ValueArrayConstant* parameters, RuntimeAllocator& allocator)
{
    AnimationSetBindings* out = AllocateRecord<AnimationSetBindings>(allocator);
    if (out == nullptr)
        return nullptr;
    const uint32_t parameterCount = parameters != nullptr ? parameters->m_Count : 0;
    // Stored in out straight away, so the cleanup below also releases the set.
    AnimationSet* set = out->m_AnimationSet = CreateAnimationSet(clipCount, layerCount, parameterCount, allocator);
    bool built = set != nullptr;
    for (uint32_t c = 0; built && c < clipCount; ++c)
    {
        AnimationSetClip& entry = set->m_Clips[c];
        // A null clip keeps its slot, so clip indices stay those of the caller's array. Its
        // m_Muscle stays null, and the steps below pass over it.
        entry.m_Clip = clips[c];
        entry.m_Muscle = clips[c] != nullptr ? clips[c]->GetMuscleClip() : nullptr;
        if (entry.m_Muscle == nullptr)
            continue;
        // Points into the clip's own binding data without copying it, so it is valid only as long
        // as that data is.
        entry.m_ReferenceKeys = &clips[c]->GetBindingConstant().pptrCurveMapping;
        for (int i = 0; i < kHumanoidMotionValues; ++i)
            set->m_HasRootMotionCurves |= entry.m_Muscle->m_IndexArray[size_t(i)] != -1;
    }
    EntrySet entries;
    // Holds pointers into entries. A std::map does not move its elements on insertion, and none
    // are erased, so they stay good until the function returns.
    std::vector<SetEntry*> order;
    TypeCounts counts;
    std::vector<float> constants;
    if (built)
    {
        CollectEntries(*set, entries);
        ClassifyAndFill(entries, *out, order, counts, constants);
        built = FillArrays(order, constants, *out, allocator) && FillClipTables(*set, entries, counts, allocator);
    }
    if (built)
        built = (set->m_Values = MakeValueDescription(*out, allocator)) != nullptr;
    if (!built)
    {
        ErrorString("Out of animation memory for the bindings of an animation set");
        DestroyAnimationSetBindings(out, allocator);
        return nullptr;
    }
    // Step 7: animator float curves named like a parameter drive it.
    for (uint32_t f = 0; f < out->m_FloatBindingCount && parameters != nullptr; ++f)
    {
        // Only animator curves can drive a parameter; a float curve of another class is skipped
        // even if its attribute matches.
        const GenericBinding& binding = out->m_FloatBindings[f];
        if (binding.classID != kAnimatorClassID)
            continue;
        const int32_t parameter = FindValueIndex(parameters, binding.attribute);
        // Stores the index of the float binding, not a curve of any one clip: if binding 2 matches
        // parameter 5, entry 5 becomes 2. The curve itself then comes from each clip's float
        // table.
        if (parameter >= 0)
            set->m_ParameterCurveMap[parameter] = int32_t(f);
    }
    const uint32_t gravity = ComputeStringCRC32("GravityWeight");
    const int32_t gravityValue = FindValueIndex(set->m_Values, gravity);
    // m_Index is the place among the values of its type, not the position in m_Values that
    // FindValueIndex returned.
    set->m_GravityWeightIndex = gravityValue >= 0 ? int32_t(set->m_Values->m_ValueArray[gravityValue].m_Index) : -1;
    set->m_SpecialValueIndex = 4;
    return out;
}

AnimationSetBindings* CreateAnimationSetBindingsForController(const ControllerConstant& constant, AnimationClip* const* clips, uint32_t clipCount,
                                                              RuntimeAllocator& allocator)
{
    AnimationSetBindings* out = CreateAnimationSetBindings(clips, clipCount, constant.m_LayerCount, constant.m_Values.Get(), allocator);
    if (out == nullptr)
        return nullptr;
    AnimationSet& set = *out->m_AnimationSet;
    for (uint32_t l = 0; l < constant.m_LayerCount; ++l)
    {
        // The mask goes into its slot before it is filled, so destroying the bindings after a
        // later failure releases it as well.
        ValueArrayMask* mask = set.m_LayerMasks[l] = CreateValueArrayMask(*set.m_Values, allocator);
        if (mask == nullptr)
        {
            ErrorString("Out of animation memory for a layer's value mask");
            DestroyAnimationSetBindings(out, allocator);
            return nullptr;
        }
        const LayerConstant* layer = constant.m_LayerArray[l].Get();
        // A layer that is null or has no skeleton mask passes null on, and LayerIncludes then
        // accepts every value.
        const SkeletonMask* skeletonMask = layer != nullptr ? layer->m_SkeletonMask.Get() : nullptr;
        for (uint32_t v = 0; v < set.m_Values->m_Count; ++v)
        {
            const ValueConstant& value = set.m_Values->m_ValueArray[v];
            if (bool* slot = MaskSlot(*mask, value))
                *slot = LayerIncludes(skeletonMask, value);
        }
        // A null slot already stands for every value, so a full mask is dropped and readers need
        // not test it.
        if (SelectsEverything(*mask))
        {
            DestroyValueArrayMask(mask, allocator);
            set.m_LayerMasks[l] = nullptr;
        }
    }
    return out;
}

AnimationSetBindings* CreateAnimationSetBindingsFromIDs(const ControllerConstant& constant, const int32_t* clipIDs, uint32_t clipCount,
                                                        RuntimeAllocator& allocator)
{
    std::vector<AnimationClip*> clips(clipCount, nullptr);
    // An ID of 0 gives a null clip but keeps its place, so the positions still match clipIDs.
    for (uint32_t c = 0; c < clipCount; ++c)
        clips[c] = clipIDs[c] != 0 ? static_cast<AnimationClip*>(PPtr<AnimationClip>(clipIDs[c])) : nullptr;
    // The set copies the clip pointers out of this local array, so the array may go once the call
    // returns.
    return CreateAnimationSetBindingsForController(constant, clips.data(), clipCount, allocator);
}

AnimationSetBindings* CreateAnimationSetBindingsForClips(AnimationClip* const* clips, uint32_t clipCount, RuntimeAllocator& allocator)
{
    // One layer and no controller: the layer's mask stays null, so it may write every value, and
    // the parameter map is empty.
    return CreateAnimationSetBindings(clips, clipCount, 1, nullptr, allocator);
}

void DestroyAnimationSetBindings(AnimationSetBindings* bindings, RuntimeAllocator& allocator)
{
    if (bindings == nullptr)
        return;
    allocator.Deallocate(bindings->m_FloatBindings);
    allocator.Deallocate(bindings->m_ReferenceBindings);
    allocator.Deallocate(bindings->m_TransformBindings);
    allocator.Deallocate(bindings->m_ConstantValues);
    // The set may be null after a failed build, which DestroyAnimationSet accepts. The record
    // itself goes last, because it holds all the other pointers.
    DestroyAnimationSet(bindings->m_AnimationSet, allocator);
    allocator.Deallocate(bindings);
}
