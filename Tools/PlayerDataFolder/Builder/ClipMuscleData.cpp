/*
 * Turns the keyframed curves of a clip into the muscle clip data an animator plays. Curves of
 * rotations, vectors and single floats are first split into plain float curves, each group
 * described by one binding, and groups that never change are moved to the end. The leading curves
 * then go into a stream and the trailing ones are stored as one float each, all in memory from the
 * clip's own allocator. One curve numbering links stream, constants, deltas, reference pose and
 * bindings, so reordering must happen before any of them is filled. The clip receives the result
 * only at the end.
 */
#include "Tools/PlayerDataFolder/Builder/ClipMuscleData.h"

#include "Runtime/Animation/Bindings/AnimationClassIDs.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Serialize/BlobWrite.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/kinetra/StreamedClipBuilder.h"

#include <vector>

namespace GameBuilder
{
namespace
{
// The attribute numbers of transform bindings; a float curve's binding holds the CRC32 of its
// attribute name instead.
enum TransformAttribute : uint32_t { kBindPosition = 1, kBindRotation = 2, kBindScale = 3, kBindEuler = 4 };
const uint8_t kEulerCustomTypeBase = 10;
const uint8_t kDefaultEulerOrder = 4;

// The clip's curves as float curves in muscle clip order, with one binding per property.
struct ClipCurves
{
    // Binding b owns the curves from firstCurves[b] up to firstCurves[b + 1], or up to the end for
    // the last binding.
    std::vector<AnimationCurve>     curves;
    std::vector<GenericBinding>     bindings;
    std::vector<size_t>             firstCurves;    // per binding, its first curve

    // Call this before the binding's curves are appended: the present curve count is recorded as
    // its first curve.
    void AddBinding(uint32_t path, uint32_t attribute, uint16_t classID, PPtr<Object> script)
    {
        firstCurves.push_back(curves.size());
        GenericBinding binding;
        binding.path = path;
        binding.attribute = attribute;
        binding.classID = classID;
        binding.script = script;
        bindings.push_back(binding);
    }

    // Splits one keyed vector or quaternion curve into kComponents float curves with the same key
    // times. The component function gives the address of the first float, and the others are read
    // from the floats that follow it.
    template<class T, int kComponents>
    void AddComponents(const AnimationCurveTpl<T>& curve, const float* (*component)(const T&))
    {
        for (int c = 0; c < kComponents; ++c)
        {
            AnimationCurve& out = curves.emplace_back();
            for (int i = 0; i < curve.GetKeyCount(); ++i)
            {
                const KeyframeTpl<T>& key = curve.GetKey(i);
                AnimationCurve::Keyframe single(key.time, component(key.value)[c]);
                single.inSlope = component(key.inSlope)[c];
                single.outSlope = component(key.outSlope)[c];
                out.AddKeyBackFast(single);
            }
            out.SetPreInfinityInternal(curve.GetPreInfinityInternal());
            out.SetPostInfinityInternal(curve.GetPostInfinityInternal());
        }
    }
};

// A curve without keys, or whose keys hold one value with flat tangents.
bool IsConstantCurve(const AnimationCurve& curve)
{
    // With no keys the loop doesn't run and the curve counts as constant. Equal values alone are
    // not enough: two keys of 1 with a slope of 0.5 still bend between them, so the slopes must be
    // zero too.
    for (int i = 0; i < curve.GetKeyCount(); ++i)
    {
        const AnimationCurve::Keyframe& key = curve.GetKey(i);
        if (key.value != curve.GetKey(0).value || key.inSlope != 0.0f || key.outSlope != 0.0f)
            return false;
    }
    return true;
}

// The bindings whose every curve is constant move after the others, their curves with them, so
// that they form the muscle clip's constant part; returns how many curves stay animated.
uint32_t MoveConstantBindingsLast(ClipCurves& curves, std::vector<int32_t>& animatorValues)
{
    // A stable partition: both groups keep their relative order, and animatorValues is moved in
    // step with the curves.
    ClipCurves animated, constant;
    std::vector<int32_t> animatedValues, constantValues;
    for (size_t b = 0; b < curves.bindings.size(); ++b)
    {
        const size_t first = curves.firstCurves[b];
        const size_t end = b + 1 < curves.bindings.size() ? curves.firstCurves[b + 1] : curves.curves.size();
        // A binding moves whole, since its curves must stay adjacent. A position going from (0, 0,
        // 0) to (0, 2, 0) has flat x and z curves, yet all three stay animated because y changes.
        bool flat = true;
        for (size_t c = first; c < end; ++c)
            flat = flat && IsConstantCurve(curves.curves[c]);
        ClipCurves& into = flat ? constant : animated;
        std::vector<int32_t>& values = flat ? constantValues : animatedValues;
        into.firstCurves.push_back(into.curves.size());
        into.bindings.push_back(curves.bindings[b]);
        into.curves.insert(into.curves.end(), curves.curves.begin() + long(first), curves.curves.begin() + long(end));
        values.insert(values.end(), animatorValues.begin() + long(first), animatorValues.begin() + long(end));
    }
    const uint32_t animatedCount = uint32_t(animated.curves.size());
    // The constant group counted its first curves from 0, so they shift by the animated count:
    // with 4 animated curves, a constant binding at 3 ends up at 7.
    for (size_t b = 0; b < constant.bindings.size(); ++b)
        animated.firstCurves.push_back(constant.firstCurves[b] + animatedCount);
    animated.bindings.insert(animated.bindings.end(), constant.bindings.begin(), constant.bindings.end());
    animated.curves.insert(animated.curves.end(), constant.curves.begin(), constant.curves.end());
    animatedValues.insert(animatedValues.end(), constantValues.begin(), constantValues.end());
    curves = animated;
    animatorValues = animatedValues;
    return animatedCount;
}

const float* VectorComponents(const Vector3f& v)        { return &v.x; }
const float* QuaternionComponents(const Quaternionf& q) { return &q.x; }

template<class Records>
void AddVectorCurves(ClipCurves& out, const Records& records, uint32_t attribute)
{
    for (const Vector3Curve& record : records)
    {
        out.AddBinding(ComputeStringCRC32(record.path.c_str()), attribute, kTransformClassID, PPtr<Object>());
        out.AddComponents<Vector3f, 3>(record.curve, VectorComponents);
    }
}
}

void BuildClipMuscleData(AnimationClip& clip)
{
    // The second condition also makes a repeated call on a finished clip do nothing.
    if (clip.IsLegacy() || clip.GetMuscleClip() != nullptr)
        return;
    ClipCurves curves;
    for (const QuaternionCurve& record : clip.GetRotationCurves())
    {
        curves.AddBinding(ComputeStringCRC32(record.path.c_str()), kBindRotation, kTransformClassID, PPtr<Object>());
        curves.AddComponents<Quaternionf, 4>(record.curve, QuaternionComponents);
    }
    AddVectorCurves(curves, clip.GetPositionCurves(), kBindPosition);
    AddVectorCurves(curves, clip.GetScaleCurves(), kBindScale);
    // Marks where the Euler bindings begin, so that the loop below leaves the rotations, positions
    // and scales before them alone.
    const size_t eulerBindings = curves.bindings.size();
    AddVectorCurves(curves, clip.GetEulerCurves(), kBindEuler);
    // Euler curves carry their rotation order in the custom type, after 10: the default order.
    for (size_t b = eulerBindings; b < curves.bindings.size(); ++b)
        curves.bindings[b].customType = kEulerCustomTypeBase + kDefaultEulerOrder;
    std::vector<int32_t> animatorValues;            // curve index -> animator value, -1 for none
    // Covers the transform curves added so far; from here each float curve appends exactly one
    // entry, which keeps both lists the same length.
    animatorValues.resize(curves.curves.size(), -1);
    for (const FloatCurve& record : clip.GetFloatCurves())
    {
        const uint32_t attribute = ComputeStringCRC32(record.attribute.c_str());
        const bool animator = record.classID == kAnimatorClassID;
        curves.AddBinding(animator ? 0 : ComputeStringCRC32(record.path.c_str()), attribute, uint16_t(record.classID), PPtr<Object>(record.script.GetInstanceID()));
        animatorValues.push_back(animator ? kinetra::FindAnimatorValueIndex(attribute) : -1);
        curves.curves.push_back(record.curve);
    }
    if (curves.curves.empty())
        return;
    const uint32_t animatedCount = MoveConstantBindingsLast(curves, animatorValues);

    const uint32_t curveCount = uint32_t(curves.curves.size());
    clip.ClipWasModified();                         // no muscle clip, the range of the curves read
    const std::pair<float, float> range = clip.GetRange();
    kinetra::BlobAllocator& allocator = clip.GetMuscleClipAllocator();
    kinetra::ClipMuscleConstant* constant = allocator.Construct<kinetra::ClipMuscleConstant>();
    kinetra::Clip* data = allocator.Construct<kinetra::Clip>();
    kinetra::ValueDelta* deltas = allocator.ConstructArray<kinetra::ValueDelta>(curveCount);
    float* reference = allocator.ConstructArray<float>(curveCount);
    // Returning here or at a later failure leaves the clip without a muscle clip, as SetMuscleClip
    // has not been called.
    if (constant == nullptr || data == nullptr || deltas == nullptr || reference == nullptr)
        return;
    constant->m_Clip.Set(data);
    // A curve of n keys has n - 1 segments, plus two makes n + 1: two keys give 3. Constant curves
    // are counted as well.
    size_t keyCount = 0;                            // a leading and a trailing key and one per segment
    for (const AnimationCurve& curve : curves.curves)
        keyCount += size_t(curve.GetKeyCount()) + 1;
    kinetra::StreamedClipBuilder builder(animatedCount, keyCount);
    // Null is expected when no curve is constant, so the check below treats it as a failure only
    // when there are some.
    float* constants = curveCount > animatedCount ? allocator.ConstructArray<float>(curveCount - animatedCount) : nullptr;
    if (curveCount > animatedCount && constants == nullptr)
        return;
    for (uint32_t i = 0; i < curveCount; ++i)
    {
        const AnimationCurve& curve = curves.curves[i];
        if (i < animatedCount)
            kinetra::AddCurve(builder, curve, i);
        else
            constants[i - animatedCount] = curve.GetKeyCount() != 0 ? curve.GetKey(0).value : 0.0f;
        // A curve that isn't valid, such as one without keys, contributes 0 at both ends.
        deltas[i].m_Start = curve.IsValid() ? curve.Evaluate(range.first) : 0.0f;
        deltas[i].m_Stop = curve.IsValid() ? curve.Evaluate(range.second) : 0.0f;
        reference[i] = deltas[i].m_Start;
        // Maps an animator value to its curve's index after the reordering; negative entries have
        // no slot to write.
        if (animatorValues[i] >= 0)
            constant->m_IndexArray[size_t(animatorValues[i])] = int32_t(i);
    }
    if (!kinetra::BuildStreamedClip(builder, data->m_StreamedClip, allocator))
        return;
    data->m_ConstantClip.m_CurveCount = curveCount - animatedCount;
    data->m_ConstantClip.m_Data.Set(constants);
    constant->m_ValueArrayDelta.Set(deltas);
    constant->m_ValueArrayDeltaCount = curveCount;
    constant->m_ValueArrayReferencePose.Set(reference);
    constant->m_ValueArrayReferencePoseCount = curveCount;
    constant->m_StartTime = range.first;
    constant->m_StopTime = range.second;
    // The size is measured once every pointer and count is set.
    clip.SetMuscleClip(constant, uint32_t(BlobWrite::MeasureBlob(*constant)));
    // Appended in the reordered sequence, so that walking the bindings yields the curve numbers
    // used above.
    for (const GenericBinding& binding : curves.bindings)
        clip.GetBindingConstant().genericBindings.push_back(binding);
}
}
