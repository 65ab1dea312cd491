#pragma once

// The profiler's table of managed-runtime services, met over the Mono runtime: method and class
// names for the markers of managed calls, object sizes and instance IDs, and the runtime's
// garbage-collection and allocation events.

// Gives the profiler the table and installs its hooks into the runtime; called by the runtime's
// start once the root domain exists.
void InstallMonoProfilerHooks();
