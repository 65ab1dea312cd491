#pragma once

// Links procedural materials on the procedural-texture system's worker. PackSubstances takes a
// batch of jobs, each bound to the package that holds its prototype: every job that links comes out with
// kFlagLinkPending, a reference to one linked record shared by the whole batch (one graph, one kit
// handle, its pending integrations raised) and each input's index in that graph; a job that cannot
// be linked, or has no package or no prototype in it, comes out with kFlagBroken. Jobs already broken and jobs of behaviour 3 are left as they are.

#include <cstddef>
#include <cstdint>
#include "Runtime/Utilities/TolvaString.h"
#include <vector>

struct ProceduralMaterialData;
struct SubstanceContext;
struct SubstanceLinkedData;
struct SubstanceLinkerHandle;

struct ProceduralLinkMessage
{
    int owner;                      // the material it is about, 0 for none
    TolvaStr text;
    bool warning;
};

// What the link reports, in order; the caller logs it on the main thread.
typedef std::vector<ProceduralLinkMessage> ProceduralLinkMessages;

void PackSubstances(const std::vector<ProceduralMaterialData*>& batch, SubstanceContext* kit, ProceduralLinkMessages& messages);
// Creates the shuffled output of each of the job's outputs; the linker's first error code, 0 for none.
int ShuffleOutputs(SubstanceLinkerHandle* handle, ProceduralMaterialData& job);
// The record's bytes become a copy of these; false when the memory cannot be had.
bool CopyLinkedData(SubstanceLinkedData& record, const uint8_t* bytes, size_t size);
// The linker's identifier-change callback: the change applies to the job's inputs (kind 1) or
// outputs and alpha sources (kind 0).
void OnLinkerIdentifierChange(ProceduralMaterialData& job, unsigned kind, uint32_t oldIdentifier, uint32_t newIdentifier);
