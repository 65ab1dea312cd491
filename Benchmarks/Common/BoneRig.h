#pragma once

// A character for the animation benchmarks: a root game object with count child transforms, bone b
// named name(b).

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"

#include <vector>

template<class Name>
Tolva::GameObject& MakeBoneRig(int count, Name name, std::vector<Transform*>& bones)
{
    Tolva::GameObject& root = CreateGameObject("Character", "Transform", nullptr);
    for (int b = 0; b < count; ++b)
    {
        Tolva::GameObject& bone = CreateGameObject(name(b).c_str(), "Transform", nullptr);
        bone.QueryComponentTransform()->SetParent(root.QueryComponentTransform());
        bones.push_back(bone.QueryComponentTransform());
    }
    return root;
}
