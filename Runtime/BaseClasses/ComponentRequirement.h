#pragma once

#include "Runtime/Allocator/STLAllocator.h"

#include <vector>

// Which engine components may sit together on one game object: the classes a class requires
// (added with it), the classes it conflicts with, and the classes allowed more than once. A rule
// for a class holds for every class derived from it. The tables are filled on the first query,
// after every class is registered; script components bring their own rules through attributes.

typedef std::vector<int, stl_allocator<int, MemLabelIdentifier_Resource, 16>> ComponentClassList;

// Ascending class IDs without duplicates; empty for a class without requirements.
const ComponentClassList& GetComponentRequirements(int classID);
// In the order the rules were entered; empty when none.
const ComponentClassList& GetComponentConflicts(int classID);
// Exact membership: a class derived from a member is not a member.
bool AllowsMultipleComponents(int classID);

// One rule, stored under the class and every registered class derived from it.
void AddComponentRequirement(int classID, int requiredClassID);
void AddComponentConflict(int classID, int conflictingClassID);   // nothing when either is -1
// The one-time filling of the built-in rules.
void InitComponentRequirementTables();
