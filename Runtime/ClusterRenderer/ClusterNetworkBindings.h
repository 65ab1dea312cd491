#pragma once

// The internal calls of TolvaEngine.ClusterNetwork.
void RegisterClusterNetworkBindings();
