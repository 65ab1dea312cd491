#include "Tools/PlayerDataFolder/Builder/ClipMuscleData.h"

#include "Runtime/Animation/AnimationClassIDs.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Serialize/BlobWrite.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/kinetra/StreamedClipBuilder.h"

#include <vector>

namespace GameBuilder
{
namespace
{
enum TransformAttribute : uint32_t { kBindPosition = 1, kBindRotation = 2, kBindScale = 3, kBindEuler = 4 };

// The clip's curves as float curves in muscle clip order, with one binding per property.
struct ClipCurves
{
    std::vector<AnimationCurve>     curves;
    std::vector<GenericBinding>     bindings;

    void AddBinding(uint32_t path, uint32_t attribute, uint16_t classID, PPtr<Object> script)
    {
        GenericBinding binding;
        binding.path = path;
        binding.attribute = attribute;
        binding.classID = classID;
        binding.script = script;
        bindings.push_back(binding);
    }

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
    AddVectorCurves(curves, clip.GetEulerCurves(), kBindEuler);
    std::vector<int32_t> animatorValues;            // curve index -> animator value, -1 for none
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

    const uint32_t curveCount = uint32_t(curves.curves.size());
    clip.ClipWasModified();                         // no muscle clip, the range of the curves read
    const std::pair<float, float> range = clip.GetRange();
    kinetra::BlobAllocator& allocator = clip.GetMuscleClipAllocator();
    kinetra::ClipMuscleConstant* constant = allocator.Construct<kinetra::ClipMuscleConstant>();
    kinetra::Clip* data = allocator.Construct<kinetra::Clip>();
    kinetra::ValueDelta* deltas = allocator.ConstructArray<kinetra::ValueDelta>(curveCount);
    float* reference = allocator.ConstructArray<float>(curveCount);
    if (constant == nullptr || data == nullptr || deltas == nullptr || reference == nullptr)
        return;
    constant->m_Clip.Set(data);
    size_t keyCount = 0;                            // a leading and a trailing key and one per segment
    for (const AnimationCurve& curve : curves.curves)
        keyCount += size_t(curve.GetKeyCount()) + 1;
    kinetra::StreamedClipBuilder builder(curveCount, keyCount);
    for (uint32_t i = 0; i < curveCount; ++i)
    {
        const AnimationCurve& curve = curves.curves[i];
        kinetra::AddCurve(builder, curve, i);
        deltas[i].m_Start = curve.IsValid() ? curve.Evaluate(range.first) : 0.0f;
        deltas[i].m_Stop = curve.IsValid() ? curve.Evaluate(range.second) : 0.0f;
        reference[i] = deltas[i].m_Start;
        if (animatorValues[i] >= 0)
            constant->m_IndexArray[size_t(animatorValues[i])] = int32_t(i);
    }
    if (!kinetra::BuildStreamedClip(builder, data->m_StreamedClip, allocator))
        return;
    constant->m_ValueArrayDelta.Set(deltas);
    constant->m_ValueArrayDeltaCount = curveCount;
    constant->m_ValueArrayReferencePose.Set(reference);
    constant->m_ValueArrayReferencePoseCount = curveCount;
    constant->m_StartTime = range.first;
    constant->m_StopTime = range.second;
    clip.SetMuscleClip(constant, uint32_t(BlobWrite::MeasureBlob(*constant)));
    for (const GenericBinding& binding : curves.bindings)
        clip.GetBindingConstant().genericBindings.push_back(binding);
}
}
