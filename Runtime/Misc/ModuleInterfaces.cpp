#include "Runtime/Misc/ModuleInterfaces.h"

namespace
{
IAudio* gAudio = nullptr;
IPhysics* gPhysics = nullptr;
IPhysics2D* gPhysics2D = nullptr;
INetwork* gNetwork = nullptr;
}

IAudio* GetIAudio() { return gAudio; }
void SetIAudio(IAudio* audio) { gAudio = audio; }
IPhysics* GetIPhysics() { return gPhysics; }
void SetIPhysics(IPhysics* physics) { gPhysics = physics; }
IPhysics2D* GetIPhysics2D() { return gPhysics2D; }
void SetIPhysics2D(IPhysics2D* physics) { gPhysics2D = physics; }
INetwork* GetINetwork() { return gNetwork; }
void SetINetwork(INetwork* network) { gNetwork = network; }
