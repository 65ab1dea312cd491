#include "Runtime/kinetra/ValueNames.h"

#include "Runtime/Utilities/CRC32.h"
#include "Runtime/kinetra/Human.h"
#include "Runtime/kinetra/HumanTraits.h"

#include <algorithm>
#include <cstdio>

namespace kinetra
{
namespace
{
const char* const kCoreIdentifierNames[kCoreIdentifierCount] = {
    "T", "Q", "S", "A", "B", "C", "D", "E", "X", "Y", "Z", "W",
    "Result", "Min", "Max", "Value", "MinMin", "MinMax", "MaxMin", "MaxMax", "In", "Out",
    "RangeA", "RangeB", "RangeC", "RangeD", "RangeE", "WeightA", "WeightB", "WeightC", "WeightD", "WeightE",
    "OutA", "OutB", "OutC", "OutD", "OutE",
    "Num", "Den", "Rem", "DampTime", "DeltaTime", "PreviousValue", "GravityWeight",
    "SrcRefX", "DstRefX", "SrcPivotX", "DstPivotX", "RefWeight", "PivotWeight", "XI", "XO",
    "Condition", "StateTime", "StateSpeed", "StateExitTime", "DoTransition", "NextStateStartTime", "TransitionDuration",
    "TransitionOffset", "TransitionStartTime", "StateMachineWeight", "TransitionTime",
    "BlendWeight", "StateWeight", "StabilizeFeet", "RootX", "LeftFoot.WeightT", "LeftFoot.WeightR", "RightFoot.WeightT",
    "RightFoot.WeightR", "ComputeSource", "LookAt",
    "LeftFootX", "RightFootX", "LeftFootSpeedT", "LeftFootSpeedQ", "RightFootSpeedT", "RightFootSpeedQ", "LeftFootStableT",
    "LeftFootStableQ", "RightFootStableT", "RightFootStableQ", "RootSpeedT", "RootSpeedQ", "RootStableT", "RootStableQ",
    "LeftFootProjX", "RightFootProjX", "PlantFeet", "LeftFootSafeX", "RightFootSafeX",
    "PositionX", "PositionY", "PositionZ", "QuaternionX", "QuaternionY", "QuaternionZ", "QuaternionW", "ScaleX", "ScaleY",
    "ScaleZ", "DynamicCurve",
};

struct AnimatorValueTables
{
    char            m_Names[kAnimatorValueCount][kAnimatorValueNameSize];
    AnimatorValueId m_Ids[kAnimatorValueCount];

    AnimatorValueTables()
    {
        BuildNames();
        for (int i = 0; i < kAnimatorValueCount; ++i)
            m_Ids[i] = {i, ComputeStringCRC32(m_Names[i])};
        std::sort(m_Ids, m_Ids + kAnimatorValueCount, [](const AnimatorValueId& a, const AnimatorValueId& b) { return a.m_ID < b.m_ID; });
    }

    // Writes the concatenated pieces into the next slot, cut to the slot's size.
    void Name(int& index, const char* a, const char* b = "", const char* c = "", const char* d = "")
    {
        std::snprintf(m_Names[index], kAnimatorValueNameSize, "%s%s%s%s", a, b, c, d);
        m_Names[index][kAnimatorValueNameSize - 1] = '\0';
        ++index;
    }
    // prefix + T + .x .y .z, then prefix + Q + .x .y .z .w.
    void TransformNames(int& index, const char* prefix)
    {
        for (const char* axis : {".x", ".y", ".z"})
            Name(index, prefix, "T", axis);
        for (const char* axis : {".x", ".y", ".z", ".w"})
            Name(index, prefix, "Q", axis);
    }
    void BuildNames()
    {
        int index = 0;
        TransformNames(index, "Motion");
        TransformNames(index, "Root");
        for (int goal = 0; goal < kGoalCount; ++goal)
            TransformNames(index, GetHumanBoneName(GetGoalBones(goal).m_Goal));
        for (int muscle = 0; muscle < kMuscleCount; ++muscle)
            Name(index, GetMuscleName(muscle));
        for (const char* hand : {"LeftHand.", "RightHand."})
            for (int finger = 0; finger < kFingerCount; ++finger)
                for (int value = 0; value < kFingerDoFPerFinger; ++value)
                    Name(index, hand, GetFingerName(finger), ".", GetFingerDoFName(value));
        for (int tdof = 0; tdof < kTDoFBoneCount; ++tdof)
            for (const char* axis : {".x", ".y", ".z"})
                Name(index, GetHumanBoneName(GetTDoFBone(uint32_t(tdof))), "TDOF", axis);
    }
};

const AnimatorValueTables& GetAnimatorValueTables()
{
    static const AnimatorValueTables tables;
    return tables;
}

struct CoreIdentifierTable
{
    CoreIdentifier m_Records[kCoreIdentifierCount];

    CoreIdentifierTable()
    {
        for (int i = 0; i < kCoreIdentifierCount; ++i)
            m_Records[i] = {ComputeStringCRC32(kCoreIdentifierNames[i]), kCoreIdentifierNames[i]};
    }
};
}

const char* GetAnimatorValueName(int index)         { return GetAnimatorValueTables().m_Names[index]; }
const AnimatorValueId* GetAnimatorValueIds()        { return GetAnimatorValueTables().m_Ids; }

int32_t FindAnimatorValueIndex(uint32_t id)
{
    const AnimatorValueId* ids = GetAnimatorValueIds();
    for (int i = 0; i < kAnimatorValueCount; ++i)
        if (ids[i].m_ID == id)
            return ids[i].m_Index;
    return -1;
}

const CoreIdentifier* GetCoreIdentifierTable()
{
    static const CoreIdentifierTable table;
    return table.m_Records;
}

uint32_t GetCoreIdentifier(int index)               { return GetCoreIdentifierTable()[index].m_ID; }
}
