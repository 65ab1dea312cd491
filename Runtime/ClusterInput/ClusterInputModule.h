#pragma once

// The cluster input module: the manager's class, the script bindings and, once the graphics are
// up in a player built for cluster rendering, the devices and the frame hook that reads them.

extern "C" void RegisterModule_ClusterInput();

// The hook's frame step: the master (or a player outside a cluster) reads the devices; the
// other nodes get the values in the cluster's frame state.
void ClusterInputFrameUpdate();
