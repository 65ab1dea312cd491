#pragma once

// One renderer's entry in the renderer scene and in the other renderer arrays culling reads.

#include <cstdint>

class BaseRenderer;

struct SceneNode
{
    BaseRenderer* renderer = nullptr;   // null in a placeholder
    int32_t layer = 0;                  // 0..31
    int32_t pvsHandle = -1;             // static object of the occlusion data; -1 for none
    uint16_t lodGroupSetIndex = 0;      // LOD culling data set of lodGroupIndex
    uint16_t lodGroupIndex = 0;         // the renderer's LOD group in that set
    uint32_t lodIndexMask = 0;          // bit i: member of LOD level i; 0: in no LOD group
    bool needsCullCallback = false;     // the game object has an OnWillRenderObject script
    bool dirtyAABB = false;             // the bounds are stale and queued
    bool disable = false;               // removal pending; culling skips the node
};
