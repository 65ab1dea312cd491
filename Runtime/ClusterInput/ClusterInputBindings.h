#pragma once

// The internal calls of TolvaEngine.ClusterInput.
void RegisterClusterInputBindings();
