#pragma once

// The legacy Animation's side of the network views' animation states
// (IAnimationStateNetworkProvider): created and published while the legacy Animation class is
// initialised, withdrawn and freed at its cleanup. Main thread only.

void CreateAnimationStateNetworkProvider();
void DestroyAnimationStateNetworkProvider();
