#pragma once

// The bits of a network instantiation: the group, the prefab's asset GUID, which of its
// components was instantiated (255: the game object itself), where, and the view IDs its network
// views take on every peer, in the order of the prefab's hierarchy.

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/NetworkLegacy/NetworkViewID.h"
#include "Runtime/Utilities/TolvaGUID.h"

#include <cstdint>
#include <vector>

namespace RakNet { class BitStream; }

struct InstantiateMessage
{
    static const uint8_t kGameObjectIndex = 255;

    int32_t group = 0;
    TolvaGUID asset;
    uint8_t componentIndex = kGameObjectIndex;
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    std::vector<NetworkViewID> viewIDs;
};

// False (nothing written) when a view ID has no compact form.
bool WriteInstantiateMessage(const InstantiateMessage& message, RakNet::BitStream& stream);
// False for a message cut short, or one whose view-ID count is negative or more than its
// remaining bits can hold; the count is checked before anything is kept for it.
bool ReadInstantiateMessage(RakNet::BitStream& stream, InstantiateMessage& message);
