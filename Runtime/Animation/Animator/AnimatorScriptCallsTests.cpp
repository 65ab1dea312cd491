/*
 * Checks the table of internal calls and the name hash without a scripting runtime. The table test
 * builds the full list of qualified names from a hand-kept order and compares it with a walk of
 * kAnimatorInternalCalls, so a call added, removed or moved in the table needs the same change
 * here. The hash tests take zlib's CRC-32 of hand-written UTF-8 bytes as the reference and feed
 * the same text to Animator::StringToHash as UTF-16.
 */
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorScriptCalls.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The managed Animator's calls in the order the runtime registers them (the class's own calls,
// then AnimatorClipInfo's one).
const char* const kManagedOrder[] = {
    "get_isOptimizable", "get_isHuman", "get_hasRootMotion",
    "get_isRootPositionOrRotationControlledByCurves", "get_humanScale", "get_isInitialized",
    "INTERNAL_get_deltaPosition", "INTERNAL_get_deltaRotation", "INTERNAL_get_velocity",
    "INTERNAL_get_angularVelocity", "INTERNAL_get_rootPosition", "INTERNAL_set_rootPosition",
    "INTERNAL_get_rootRotation", "INTERNAL_set_rootRotation", "get_applyRootMotion", "set_applyRootMotion",
    "get_linearVelocityBlending", "set_linearVelocityBlending", "get_updateMode", "set_updateMode",
    "get_hasTransformHierarchy", "get_allowConstantClipSamplingOptimization",
    "set_allowConstantClipSamplingOptimization", "get_gravityWeight", "INTERNAL_get_bodyPosition",
    "INTERNAL_set_bodyPosition", "INTERNAL_get_bodyRotation", "INTERNAL_set_bodyRotation",
    "INTERNAL_CALL_GetIKPositionInternal", "INTERNAL_CALL_SetIKPositionInternal",
    "INTERNAL_CALL_GetIKRotationInternal", "INTERNAL_CALL_SetIKRotationInternal",
    "GetIKPositionWeightInternal", "SetIKPositionWeightInternal", "GetIKRotationWeightInternal",
    "SetIKRotationWeightInternal", "INTERNAL_CALL_GetIKHintPositionInternal",
    "INTERNAL_CALL_SetIKHintPositionInternal", "GetHintWeightPositionInternal",
    "SetIKHintPositionWeightInternal", "INTERNAL_CALL_SetLookAtPositionInternal", "SetLookAtWeightInternal",
    "INTERNAL_CALL_SetBoneLocalRotationInternal", "GetBehaviour", "GetBehaviours", "get_stabilizeFeet",
    "set_stabilizeFeet", "get_layerCount", "GetLayerName", "GetLayerIndex", "GetLayerWeight",
    "SetLayerWeight", "GetCurrentAnimatorStateInfo", "GetNextAnimatorStateInfo", "GetAnimatorTransitionInfo",
    "GetCurrentAnimatorClipInfo", "GetNextAnimatorClipInfo", "IsInTransition", "get_parameters",
    "get_parameterCount", "get_feetPivotActive", "set_feetPivotActive", "get_pivotWeight",
    "INTERNAL_get_pivotPosition", "INTERNAL_CALL_MatchTarget", "InterruptMatchTarget",
    "get_isMatchingTarget", "get_speed", "set_speed", "CrossFadeInFixedTime", "CrossFade", "PlayInFixedTime",
    "Play", "SetTarget", "INTERNAL_get_targetPosition", "INTERNAL_get_targetRotation", "IsControlled",
    "IsBoneTransform", "get_avatarRoot", "GetBoneTransform", "get_cullingMode", "set_cullingMode",
    "StartPlayback", "StopPlayback", "get_playbackTime", "set_playbackTime", "StartRecording",
    "StopRecording", "get_recorderStartTime", "set_recorderStartTime", "get_recorderStopTime",
    "set_recorderStopTime", "get_recorderMode", "get_runtimeAnimatorController",
    "set_runtimeAnimatorController", "HasState", "get_avatar", "set_avatar", "GetStats",
    "CheckIfInIKPassInternal", "SetFloatString", "SetFloatID", "GetFloatString", "GetFloatID",
    "SetBoolString", "SetBoolID", "GetBoolString", "GetBoolID", "SetIntegerString", "SetIntegerID",
    "GetIntegerString", "GetIntegerID", "SetTriggerString", "SetTriggerID", "ResetTriggerString",
    "ResetTriggerID", "IsParameterControlledByCurveString", "IsParameterControlledByCurveID",
    "SetFloatStringDamp", "SetFloatIDDamp", "get_layersAffectMassCenter", "set_layersAffectMassCenter",
    "get_leftFeetBottomHeight", "get_rightFeetBottomHeight", "Update", "Rebind", "ApplyBuiltinRootMotion",
    "ResolveHash", "get_logWarnings", "set_logWarnings", "get_fireEvents", "set_fireEvents",
};


std::vector<std::string> RegisteredNames()
{
    std::vector<std::string> names;
    // The end of the table is a null name pointer, not an empty string; without that last entry
    // the walk would run past the array.
    for (const AnimatorInternalCall* call = kAnimatorInternalCalls; call->name != nullptr; ++call)
        names.push_back(call->name);
    return names;
}

// Order counts as well as content: two swapped entries fail just as a missing one does.
TEST(AnimatorScriptCalls, TableFollowsTheManagedOrderAndBindsThemAll)
{
    const std::vector<std::string> names = RegisteredNames();
    std::vector<std::string> expected;
    // The list holds bare names, so the class is put in front: "Play" becomes
    // "TolvaEngine.Animator::Play".
    for (const char* name : kManagedOrder)
        expected.push_back(std::string("TolvaEngine.Animator::") + name);
    // These two stay out of kManagedOrder: the first belongs to another class, and StringToHash,
    // though an Animator call, comes after it in the table.
    expected.push_back("TolvaEngine.AnimatorClipInfo::ClipInstanceToScriptingObject");
    expected.push_back("TolvaEngine.Animator::StringToHash");
    EXPECT_EQ(expected, names);
    // A matching name says nothing about its function, so each entry is also checked for a null
    // pointer; EXPECT_NE lets the loop go on and report every unbound name.
    for (const AnimatorInternalCall* call = kAnimatorInternalCalls; call->name != nullptr; ++call)
        EXPECT_NE(nullptr, call->function) << call->name;
}

// Starts from zlib's initial value 0 and covers size() bytes, so the string's terminating zero is
// not hashed.
uint32_t ZlibCRC(const std::string& utf8)
{
    return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(utf8.data()), uInt(utf8.size())));
}

// One name in both encodings; the two fields must spell the same text, or the comparison means
// nothing.
struct HashCase
{
    std::u16string  name;
    std::string     utf8;
};

TEST(AnimatorStringToHash, EqualsZlibCRCOfTheUTF8Name)
{
    // 600 letters and a final two-byte character make 602 bytes from 601 UTF-16 units, so the
    // checksum has to carry over from one piece to the next.
    std::string longName(600, 'a');
    longName += "\xC3\xA9";      // a non-ASCII name longer than one conversion piece
    std::u16string longWide(600, u'a');
    longWide += u'\u00E9';
    // The names cover UTF-8 sequences of one to four bytes, the last from a surrogate pair. The
    // literal is split before "e" because a hex escape takes every hex digit that follows, and
    // \x9Fe would be one escape.
    const HashCase cases[] = {
        {u"Speed", "Speed"},
        {u"Base Layer.Idle", "Base Layer.Idle"},
        {u"Gr\u00F6\u00DFe", "Gr\xC3\xB6\xC3\x9F" "e"},
        {u"\u65E5\u672C", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {u"\U0001F600x", "\xF0\x9F\x98\x80x"},
        {longWide, longName},
    };
    // The length passed is in UTF-16 units, not characters or bytes: the emoji name gives 3 units
    // for 2 characters and 5 bytes.
    for (const HashCase& c : cases)
        EXPECT_EQ(ZlibCRC(c.utf8), Animator::StringToHash(c.name.data(), c.name.size())) << c.utf8;
}

// Zero is what CRC-32 gives for no bytes, so this agrees with the zlib reference.
TEST(AnimatorStringToHash, EmptyAndNullNamesHashToZero)
{
    EXPECT_EQ(0u, Animator::StringToHash(u"", 0));
    // Null is paired with length 0 here; the test sets no expectation for null with any other
    // length.
    EXPECT_EQ(0u, Animator::StringToHash(nullptr, 0));
}
} // namespace
