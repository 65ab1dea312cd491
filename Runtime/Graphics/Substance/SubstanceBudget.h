#pragma once

// The memory budget and core usage that the procedural-texture kit computes under: budget levels
// 0 to 3 are 128 MiB, 256 MiB, 512 MiB and no limit (0); any other level is 1 byte.

#include "External/Substance/SubstanceKit.h"

#include <cstdint>

const int kSubstanceBudgetNoLimitLevel = 3;

uint32_t SubstanceBudgetBytes(int level);
// The budget a level gives while a material computes: a 1-byte budget becomes 128 MiB.
uint32_t SubstanceActiveBudgetBytes(int level);

// The kit's 88-byte resource record: per core 0 to 31 the byte 9 (may use) or 1 (must not) --
// usage 2 allows the first half of the processors (at least one), usage 1 core 0 only, any other
// usage every core -- and the budget at bytes 68 to 71.
void BuildSubstanceHardwareRecord(int processorUsage, int processorCount, uint32_t budget, uint8_t record[kSubstanceHardwareRecordSize]);
