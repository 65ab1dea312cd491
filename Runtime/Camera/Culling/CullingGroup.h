#pragma once

// Scripts' culling groups: each reads the script's own array of bounding spheres in place and,
// whenever a camera culls, gets per sphere a state byte: bit 7 visible to the group's target
// camera, bits 0-6 the distance band (how many band distances the sphere lies beyond). After the
// target camera's cull the changes since the last report go to the group's event sink in two
// batches, spheres that became visible first. Main thread only, apart from the culling jobs,
// which write only the state bytes of their own sphere ranges.

#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

namespace Umbra { struct OcclusionBuffer; }

enum { kCullingGroupVisibleBit = 0x80, kCullingGroupBandMask = 0x7F, kMaxCullingGroupBoundingDistances = 127 };

// One change handed to the script: 8 bytes.
struct CullingGroupEvent
{
    int32_t index;
    uint8_t previousState;
    uint8_t currentState;
    uint8_t padding[2];
};
static_assert(sizeof(CullingGroupEvent) == 8, "the managed CullingGroupEvent is 8 bytes");

class CullingGroup
{
public:
    CullingGroup();                                     // enabled
    ~CullingGroup();                                    // leaves the manager, frees its handles
    CullingGroup(const CullingGroup&) = delete;
    CullingGroup& operator=(const CullingGroup&) = delete;

    bool IsEnabled() const                              { return m_Index != -1; }
    void SetEnabled(bool enabled);
    int  GetTargetCamera() const                        { return m_TargetCamera; }      // instance ID, 0 none
    void SetTargetCamera(int instanceID)                { m_TargetCamera = instanceID; }
    // The script's array (read in place); arrayHandle keeps it there and is freed with the next one.
    void SetBoundingSpheres(Sphere* spheres, int length, uint32_t arrayHandle);
    // refused with a warning above the array length; new states are 0
    void SetBoundingSphereCount(int count);
    int  GetBoundingSphereCount() const                 { return m_BoundingSphereCount; }
    // the last sphere (and its states) moves into index; out of range logs an error
    void EraseSwapBack(int index);
    // ascending, at most 127; refused with an error otherwise
    void SetBoundingDistances(const float* distances, int count);
    void SetDistanceReferencePoint(const Vector3f& point);
    void SetDistanceReferenceTransform(int instanceID)  { m_DistanceReferenceTransform = instanceID; }
    // Matches among spheres first .. (first + length or the count); options bit 0 ignores
    // visibility, bit 1 the band. Writes to result when given; returns the number of matches.
    int  QueryIndices(bool visible, int band, int options, int* result, int first, int length) const;
    uint8_t GetState(int index) const                   { return m_States[size_t(index)]; }

    uint32_t GetScriptHandle() const                    { return m_ScriptHandle; }
    void SetScriptHandle(uint32_t handle)               { m_ScriptHandle = handle; }

private:
    friend class CullingGroupManager;

    uint32_t m_ScriptHandle;
    int m_Index;
    int m_TargetCamera;
    Sphere* m_BoundingSpheres;
    int m_BoundingSphereArrayLength;
    int m_BoundingSphereCount;
    dynamic_array<uint8_t> m_States;
    dynamic_array<uint8_t> m_PreviousStates;
    Vector3f m_DistanceReferencePoint;
    int m_DistanceReferenceTransform;
    dynamic_array<float> m_BoundingDistances;           // squared
    bool m_LastBoundingDistanceIsInfinite;
    uint32_t m_BoundingSphereArrayHandle;
};

class CullingGroupManager
{
public:
    // Receives one batch of a group's changes; the events live only during the call.
    typedef void (*EventSink)(CullingGroup& group, const CullingGroupEvent* events, int count);
    // Frees a script handle of a group (the scripting side installs it).
    typedef void (*HandleRelease)(uint32_t handle);

    static void SetEventSink(EventSink sink);
    static void SetHandleRelease(HandleRelease release);
    static void ReleaseHandle(uint32_t handle);

    int  GetGroupCount() const                          { return static_cast<int>(m_Groups.size()); }
    // Culls every enabled group for the camera (instance ID): visibility and events for the
    // groups it targets, distance bands for every group with band distances. Visibility is
    // tested against the occlusion buffer of the camera's occlusion query when it has one, else
    // against its planes. Destructions queued from other threads are carried out first.
    void CullAndSendEvents(const CullingParameters& parameters, int cameraInstanceID, const Umbra::OcclusionBuffer* occlusion = nullptr);
    // Destroys the group on the main thread before the next cull (for the collector's thread).
    void QueueDestroy(CullingGroup* group);
    void DestroyQueued();

private:
    friend class CullingGroup;
    void Add(CullingGroup& group);
    void Remove(CullingGroup& group);

    dynamic_array<CullingGroup*> m_Groups = dynamic_array<CullingGroup*>(kMemCulling);
};

CullingGroupManager& GetCullingGroupManager();
