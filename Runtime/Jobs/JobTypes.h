#pragma once

// The value types of the job system: job functions and the handle of a scheduled group.

#include <cstdint>

struct JobGroup;

typedef void (*JobFunc)(void* userData);
typedef void (*JobForEachFunc)(void* userData, unsigned index);

// Names a scheduled group by its record and the version the record reaches when the group
// finishes. Stays valid after the record is reused: versions only grow, so it then reads as
// completed. A null group means there is nothing to wait for.
struct JobGroupID
{
    JobGroup* group;
    uint32_t version;

    bool IsNull() const { return group == nullptr; }
};

const JobGroupID kNullJobGroupID = {nullptr, 0};
