#pragma once

// Connects the profiler to this part: the object statistics start counting, each collected frame
// gets its statistics from CollectProfilerFrameStatistics, each finished frame goes to the editor
// and the editor's memory requests are answered. Called where the player starts (and by tests
// that need the statistics or the editor).

void InstallProfilerProviders();
// The frame cycle then leaves the statistics zero and sends frames nowhere; memory requests get
// no reply.
void RemoveProfilerProviders();
