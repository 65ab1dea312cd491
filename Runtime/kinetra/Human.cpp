/*
 * Supplies the starting state of a human and repairs one read from stored data. The constructor
 * fills in missing indices and normalised masses. Validation first makes the skeleton and
 * reference pose agree, then tests the bone, collider and finger indices against the counts that
 * remain, so the order of its steps matters.
 */
#include "Runtime/kinetra/Human.h"

#include "Runtime/Logging/LogAssert.h"

#include <cstdio>

namespace kinetra
{
namespace
{
// Default masses of the 24 human bones in bone order, before normalisation.
const float kDefaultBoneMass[kHumanBoneCount] = {
    12.0f, 10.0f, 10.0f, 4.0f, 4.0f, 0.8f, 0.8f, 2.5f, 24.0f, 1.0f, 4.0f, 0.5f,
    0.5f, 2.0f, 2.0f, 1.5f, 1.5f, 0.5f, 0.5f, 0.2f, 0.2f, 0.0f, 0.0f, 0.0f,
};

// Sets index to -1 when it is neither -1 nor below count; true when it had to.
bool RepairIndex(int32_t& index, uint32_t count, const char* what, int slot)
{
    // With a count of 0 the only index that passes is -1, so a human without nodes or colliders
    // loses its entries.
    if (index == -1 || (index >= 0 && uint32_t(index) < count))
        return false;
    char message[160];
    std::snprintf(message, sizeof(message), "Human %s %d refers to %d of %u: the data is corrupted and the entry is dropped", what, slot, index, count);
    ErrorString(message);
    index = -1;
    return true;
}

float DefaultMassSum()
{
    float sum = 0.0f;
    for (float mass : kDefaultBoneMass)
        sum += mass;
    return sum;
}
}

float GetDefaultHumanBoneMassFraction(int bone)
{
    // The sum is computed on the first call and kept; bone 0 then gets 12 / 82.5, about 0.145.
    static const float sum = DefaultMassSum();
    return float(double(kDefaultBoneMass[bone]) / double(sum));
}

Human::Human()
{
    for (int i = 0; i < kHumanBoneCount; ++i)
    {
        m_HumanBoneIndex[i] = -1;
        m_HumanBoneMass[i] = GetDefaultHumanBoneMassFraction(i);
        m_ColliderIndex[i] = -1;
    }
}

void ValidateStoredHuman(Human& human)
{
    Skeleton* skeleton = human.m_Skeleton.Get();
    const SkeletonPose* pose = human.m_SkeletonPose.Get();
    // A pose with more transforms than nodes is accepted, since lookups by node index stay inside
    // it.
    if (skeleton != nullptr && skeleton->m_Count != 0 && (pose == nullptr || pose->m_Count < skeleton->m_Count))
    {
        char message[160];
        std::snprintf(message, sizeof(message), "Human reference pose of %u transforms for a skeleton of %u nodes: the data is corrupted and the skeleton is left empty",
                      pose != nullptr ? pose->m_Count : 0u, skeleton->m_Count);
        ErrorString(message);
        EmptySkeletonNodes(*skeleton);
    }
    // Read after the skeleton may have been emptied, so the bone and finger indices below are
    // checked against what is left.
    const uint32_t nodes = skeleton != nullptr ? skeleton->m_Count : 0;
    for (int i = 0; i < kHumanBoneCount; ++i)
    {
        RepairIndex(human.m_HumanBoneIndex[i], nodes, "bone", i);
        RepairIndex(human.m_ColliderIndex[i], human.m_ColliderCount, "collider of bone", i);
    }
    for (Hand* hand : {human.m_LeftHand.Get(), human.m_RightHand.Get()})
        if (hand != nullptr)
            for (int f = 0; f < kHandBoneCount; ++f)
                RepairIndex(hand->m_HandBoneIndex[f], nodes, "finger bone", f);
}
}
