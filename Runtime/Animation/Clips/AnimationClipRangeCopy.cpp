/*
 * Cuts a time range out of each curve list of one clip and appends the pieces to another. The
 * entry point orders the range and works out a single loop time for all lists; one template then
 * handles every record type, cutting the keys before it copies bindings, sets the infinity modes
 * and adds the loop key.
 */
#include "Runtime/Animation/Clips/AnimationClipRangeCopy.h"

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/CurveUtility.h"

#include <cmath>
#include <type_traits>
#include <utility>

namespace
{
// The constexpr test keeps the float-only lines from being compiled for records such as
// Vector3Curve, which lack those fields. The cached hash of a FloatCurve is not copied and stays 0
// in the new record.
template<class Record>
void CopyBindings(const Record& source, Record& destination)
{
    destination.path = source.path;
    if constexpr (std::is_same<Record, FloatCurve>::value)
    {
        destination.attribute = source.attribute;
        destination.classID = source.classID;
        destination.script = source.script;
    }
}

// The range of every curve of source appended to destination; loopTime is negative without a loop frame.
template<class Record>
void CopyCurvesInRange(const std::vector<Record>& source, std::vector<Record>& destination, float start, float end, float loopTime)
{
    for (const Record& curve : source)
    {
        Record cut;
        if (!ExtractCurveRange(curve.curve, cut.curve, start, end))
            continue;
        CopyBindings(curve, cut);
        cut.curve.SetRotationOrder(curve.curve.GetRotationOrder());
        cut.curve.SetPreInfinityInternal(kInfinityRepeat);
        cut.curve.SetPostInfinityInternal(kInfinityRepeat);
        if (loopTime >= 0.0f)
        {
            AddLoopFrame(cut.curve, loopTime);
            // A quaternion and its negative are the same rotation, but blending between keys of
            // opposite sign would turn the long way round.
            if constexpr (std::is_same<Record, QuaternionCurve>::value)
                FixLoopFrameHemisphere(cut.curve);
        }
        destination.push_back(std::move(cut));
    }
}
}

void CopyAnimationClipCurvesInRange(const AnimationClip& source, AnimationClip& destination, float start, float end, bool addLoopFrame)
{
    if (start > end)
        std::swap(start, end);
    float loopTime = -1.0f;
    if (addLoopFrame)
    {
        const float frame = 1.0f / source.GetSampleRate();
        // A rate of 0 gives an infinite frame and a negative rate a negative one; the curves are
        // then still copied, only without the loop key. At 30 frames a second the range 1 to 2
        // gives 2 - 1 + 1/30.
        if (std::isfinite(frame) && frame > 0.0f)
            loopTime = end - start + frame;
        else
            ErrorString("A clip without a positive sample rate gets no loop frame");
    }
    CopyCurvesInRange(source.GetRotationCurves(), destination.GetRotationCurves(), start, end, loopTime);
    CopyCurvesInRange(source.GetEulerCurves(), destination.GetEulerCurves(), start, end, loopTime);
    CopyCurvesInRange(source.GetPositionCurves(), destination.GetPositionCurves(), start, end, loopTime);
    CopyCurvesInRange(source.GetScaleCurves(), destination.GetScaleCurves(), start, end, loopTime);
    CopyCurvesInRange(source.GetFloatCurves(), destination.GetFloatCurves(), start, end, loopTime);
}
