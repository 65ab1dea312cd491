#pragma once

// The selection records of the active LOD groups and, per camera, which levels of each group are
// drawn and how far a cross-fade between two of them has come. Record 0 is reserved (all zero):
// it stands for a disabled group, whose renderers are never drawn. Per-camera arrays are indexed
// like the records, so adding and removing a group costs one swap per camera. Main thread only;
// culling jobs read a camera's finished arrays.

#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class LODGroup;

enum { kMaximumLODLevels = 8 };

// Fade markers of fadeParameters, compared by bit pattern, never as floats.
enum LODFadeMarker : uint32_t
{
    kLODFadePercentageMarker = 0x80000000u,     // tree mode: the fade is the position inside the band
    kLODFadeAnimatedFromCoarser = 0x80000001u,  // animated when entered from the next coarser level
    kLODFadeAnimatedBothWays = 0x80000003u,     // animated from the next finer or coarser level
};

// What a record is built from: the group's levels, fade settings and name for messages.
struct LODGroupDescription
{
    int lodCount = 0;                                   // 0 .. 8
    float screenRelativeHeights[kMaximumLODLevels] = {};
    float fadeTransitionWidths[kMaximumLODLevels] = {};
    int fadeMode = 0;                                   // 0 none, 1 cross-fade, 2 tree
    bool animateCrossFading = false;
    bool endsInBillboard = false;                       // last level is one billboard renderer
    int instanceID = 0;                                 // for the warning's object
};

struct LODSelectionData
{
    Vector3f worldReferencePoint;
    float    worldSize;
    float    maxDistance;                               // beyond it the group is culled
    int      lodCount;
    float    lodDistances[kMaximumLODLevels];           // worldSize / screen-relative height
    uint32_t fadeParameters[kMaximumLODLevels];         // a float's bits, or a marker
    LODGroup* lodGroup;                                 // not owned
    uint32_t forceLODMask;                              // non-zero: the forced active mask
};

struct CameraLODData
{
    const void* camera = nullptr;                       // the key
    double lastUpdateTime = 0.0;
    dynamic_array<uint8_t> activeLODMasks;
    dynamic_array<float> lodFades;
};

class LODGroupManager
{
public:
    explicit LODGroupManager(MemLabelId label);
    ~LODGroupManager();
    LODGroupManager(const LODGroupManager&) = delete;
    LODGroupManager& operator=(const LODGroupManager&) = delete;

    // Called with a record's new index when the record moved (swap removal).
    typedef void (*IndexChangedCallback)(LODGroup* group, int index);
    static void SetIndexChangedCallback(IndexChangedCallback callback);

    int  GetManagerIndex() const                        { return m_ManagerIndex; }
    // a new record (index 1 or more) filled from the description, a 0 entry for every camera
    int  AddLODGroup(LODGroup* group, const LODGroupDescription& description, const Vector3f& point, float size);
    // the last record moves into index (its group told), in the records and every camera
    void RemoveLODGroup(int index);
    // rewrites the record; the forced mask stays
    void UpdateLODGroupParameters(int index, LODGroup* group, const LODGroupDescription& description, const Vector3f& point, float size);
    void SetWorldReferencePoint(int index, const Vector3f& point) { m_SelectionData[size_t(index)].worldReferencePoint = point; }
    void SetForceLODMask(int index, uint32_t mask)      { m_SelectionData[size_t(index)].forceLODMask = mask; }
    void Clear();                                       // only the reserved record stays
    void Reserve(int count);
    int  GetRecordCount() const                         { return static_cast<int>(m_SelectionData.size()); }
    const LODSelectionData& GetRecord(int index) const  { return m_SelectionData[size_t(index)]; }

    // Quality settings: the bias is kept at least 0.0001 (a bias of 0 would cull every group).
    void  SetLODBias(float bias);
    float GetLODBias() const                            { return m_LODBias; }
    void  SetMaximumLODLevel(int level)                 { m_MaximumLODLevel = level; }
    int   GetMaximumLODLevel() const                    { return m_MaximumLODLevel; }
    void  SetCrossFadeAnimationDuration(float seconds)  { m_CrossFadeAnimationDuration = seconds; }
    float GetCrossFadeAnimationDuration() const         { return m_CrossFadeAnimationDuration; }

    // The camera's masks and fades, recomputed when more than 1 ms of real time has passed since
    // its last computation (always for a camera met the first time); deltaTime is the frame's
    // scaled delta (animated fades).
    LODDataArray PrepareLODDataForCamera(const CullingParameters& parameters, const void* camera, float deltaTime);
    void PruneCameraLODData();                          // drops cameras idle longer than the fade duration
    void RemoveCamera(const void* camera);
    void RemoveAllCameras();                            // each camera's next request selects at once
    int  GetCameraCount() const                         { return static_cast<int>(m_CameraLODData.size()); }

    // The real-time clock the manager reads (seconds); tests install their own.
    typedef double (*Clock)();
    static void SetClock(Clock clock);

private:
    void ComputeLOD(const CullingParameters& parameters, float deltaTime, CameraLODData& data) const;

    int m_ManagerIndex;
    MemLabelId m_Label;
    dynamic_array<LODSelectionData> m_SelectionData;
    float m_LODBias;
    int m_MaximumLODLevel;
    float m_CrossFadeAnimationDuration;
    dynamic_array<CameraLODData*> m_CameraLODData;
};

// The per-renderer fade of a renderer with LOD bits rendererMask in record index: positive for a
// cross-fade (within 0.0001 .. 0.4999 or 0.5001 .. 0.9999), negative for a percentage level, 0 else.
float CalculateRendererLODFade(int index, uint32_t rendererMask, const uint8_t* masks, const float* fades);

// The global manager (index 0); made at start-up.
LODGroupManager& GetLODGroupManager();
// Size of the per-camera manager list: every manager index handed out so far.
int GetLODGroupManagerSlotCount();
