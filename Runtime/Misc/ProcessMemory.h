#pragma once

// The process's private bytes (approximate on Linux: the private clean and dirty pages of
// /proc/self/smaps_rollup) in mebibytes, rounded up; 0 when the system does not tell.
int GetProcessPrivateMemoryMB();
