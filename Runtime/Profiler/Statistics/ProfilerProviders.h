#pragma once

// Connects the profiler's frame cycle to this part: each collected frame gets its statistics
// from CollectProfilerFrameStatistics and each finished frame goes to the editor. Called where the
// player starts (and by tests that need the statistics or the editor).

void InstallProfilerProviders();
// The frame cycle then leaves the statistics zero and sends frames nowhere.
void RemoveProfilerProviders();
