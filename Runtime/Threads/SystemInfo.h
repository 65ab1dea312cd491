#pragma once

// Facts about the machine the job system sizes itself from.

// Physical processor cores of this machine (at least 1), counted once and cached.
int CountPhysicalCores();
// Distinct (package, core) pairs under cpuRoot (a folder laid out like /sys/devices/system/cpu,
// with cpuN/topology/physical_package_id and core_id); 0 when none can be read.
int CountPhysicalCoresInTopology(const char* cpuRoot);
