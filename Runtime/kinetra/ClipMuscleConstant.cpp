/*
 * Repairs a freshly read muscle constant in place, clip first and index array second, because the
 * curves left in the clip decide which indices are still valid.
 */
#include "Runtime/kinetra/ClipMuscleConstant.h"

#include "Runtime/Logging/LogAssert.h"

namespace kinetra
{
bool ValidateStoredClipMuscleConstant(ClipMuscleConstant& constant)
{
    Clip* clip = constant.m_Clip.Get();
    bool sound = clip == nullptr || ValidateStoredClip(*clip);
    const uint64_t curveCount = clip != nullptr ? GetClipCurveCount(*clip) : 0;
    // A missing or already emptied clip counts zero curves, so its array lengths are not held
    // against it.
    if (curveCount != 0 && (constant.m_ValueArrayDeltaCount < curveCount || constant.m_ValueArrayReferencePoseCount < curveCount))
    {
        ErrorString("A stored clip's start and stop values or reference pose are fewer than its curves: the clip is emptied");
        EmptyClip(*clip);
        sound = false;
    }
    // Counted again because the clip may just have been emptied. With three curves index 2 stays
    // and 3 becomes -1; with none, every index does.
    const int64_t curves = int64_t(clip != nullptr ? GetClipCurveCount(*clip) : 0);
    bool indicesSound = true;
    for (int32_t& index : constant.m_IndexArray.m_Data)
    {
        if (index < -1 || index >= curves)
        {
            index = -1;
            indicesSound = false;
        }
    }
    if (!indicesSound)
        ErrorString("A stored clip maps animator values to curves it does not have: those values are left unanimated");
    return sound && indicesSound;
}
}
