#include "Runtime/Terrain/DetailDatabase.h"

#include "Runtime/BaseClasses/GameObject.h"

void DetailPrototype::UpgradeFromVersion1()
{
    usePrototypeMesh = static_cast<Tolva::GameObject*>(prototype) != nullptr ? 1 : 0;
}
