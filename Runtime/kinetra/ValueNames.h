#pragma once

#include <cstdint>

// The names of the animator values that humanoid and root-motion clips carry, and the core
// identifier table, each identified by the CRC-32 of its name. The tables are built on first use
// (thread-safe) and read-only from then on.
namespace kinetra
{
enum
{
    kAnimatorValueCount = 155,
    kAnimatorValueNameSize = 128,                   // slot size; longer names are cut
    kMotionTIndex = 0,
    kMotionQIndex = 3,
    kRootTIndex = 7,
    kRootQIndex = 10,
    kGoalValueIndex = 14,                           // goal g: T at 14 + 7g, Q at 17 + 7g
    kMuscleValueIndex = 42,
    kLeftFingerValueIndex = 94,
    kRightFingerValueIndex = 114,
    kTDoFValueIndex = 134,                          // translation bone t at 134 + 3t
    kLastRootMotionValueIndex = 13,                 // at or below: motion and root values; above: humanoid values
    kCoreIdentifierCount = 103,
};

struct AnimatorValueId
{
    int32_t     m_Index;
    uint32_t    m_ID;
};

struct CoreIdentifier
{
    uint32_t    m_ID;
    const char* m_Name;
};

const char*             GetAnimatorValueName(int index);    // index 0-154
const AnimatorValueId*  GetAnimatorValueIds();               // 155 pairs sorted by identifier, ascending
int32_t                 FindAnimatorValueIndex(uint32_t id); // the value index of the identifier, or -1

const CoreIdentifier*   GetCoreIdentifierTable();            // 103 records in their fixed order
uint32_t                GetCoreIdentifier(int index);        // index 0-102
}
