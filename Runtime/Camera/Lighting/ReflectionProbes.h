#pragma once

// The process's reflection-probe manager: the probes listed while enabled and active, turned
// once a frame into flat sample arrays; for each renderer the one or two probes it samples and
// their blend weight; the default reflection (the render settings' custom cube map or the
// reflection generated from the sky) for objects outside every probe; and the rendering of
// real-time probes through a hidden capture camera, a pool of capture textures and a queue of
// update requests that spreads a capture and its filtering over frames. Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Lighting/ReflectionProbeSample.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

class Camera;
class ReflectionProbe;
class RenderTexture;
class Texture;
class Transform;

enum ProbeUpdateKind
{
    kProbeUpdateRenderFaces = 0,        // capture the masked faces
    kProbeUpdateFirstFilter = 1,        // blur mip 1
    kProbeUpdateFinish = 2,             // blur and convolve mips 2 and up, then store the result
    kProbeUpdateComplete = 3,           // all of it, once per reflection bounce
};

struct ProbeUpdateRequest
{
    ReflectionProbe* probe;
    int faceMask;                       // bit f: cube face f; 63 all six
    int kind;                           // a ProbeUpdateKind
};

// A pooled pair of capture textures of one description: the capture and the convolution's work texture.
struct ProbeRenderTarget
{
    uint64_t key[2];
    bool free;
    PPtr<RenderTexture> capture;
    PPtr<RenderTexture> work;
};

// The per-frame flat description of the listed probes, indexed by their sample indices; cube and
// card probes are counted apart.
struct ReflectionProbeSampleData
{
    struct Cube
    {
        TextureID texture;
        Vector4f decode;
        Vector4f position;              // w: 1 with box projection
        int importance;
    };
    struct CardPlane
    {
        Vector3f position;
        Vector3f normal;
    };
    struct Card
    {
        Vector3f xAxis;                 // divided by the world scale, at least 0.01
        Vector3f yAxis;
        TextureID texture;
        Vector4f decode;
    };
    std::vector<AABB> cubeBounds;
    std::vector<Cube> cubes;
    std::vector<CardPlane> cardPlanes;
    std::vector<Card> cards;
};

// A probe overlapping a renderer's box and its share.
struct ReflectionProbeBlendInfo
{
    ReflectionProbe* probe;
    float weight;
};

class ReflectionProbes
{
public:
    ReflectionProbes() = default;
    ~ReflectionProbes();
    ReflectionProbes(const ReflectionProbes&) = delete;
    ReflectionProbes& operator=(const ReflectionProbes&) = delete;

    // Listing. Removal takes the probe's requests with it; the last probe fills its place.
    void AddProbe(ReflectionProbe& probe);              // a listed probe is not listed again
    void RemoveProbe(ReflectionProbe& probe);
    bool IsRegistered(const ReflectionProbe& probe) const;
    const std::vector<ReflectionProbe*>& GetProbes() const  { return m_Probes; }

    // Stores the default cube map (null for none) and its intensity and rebuilds the sample data.
    void SetDefaultReflection(Texture* cubemap, float intensity);
    Texture* GetDefaultReflection() const;      // null when none is set or it is gone
    float GetDefaultReflectionIntensity() const { return m_DefaultIntensity; }
    // Both probes of the sample describe the default reflection: over all space, its cube (the
    // black cube without one, texture 0 before that exists) with its decode values at the default
    // intensity, no box projection; blend 0.
    void GetDefaultSample(ReflectionProbeSample& sample) const;

    // The flat arrays from the listed probes, in list order; each probe gets its sample index.
    void RebuildSampleData();
    void UpdateSampleData(ReflectionProbe& probe, int index);   // nothing for index -1
    // The probe's entry shows the texture (black when null) until the next rebuild.
    void SetSampleTexture(ReflectionProbe& probe, Texture* texture);
    const ReflectionProbeSampleData& GetSampleData() const      { return m_SampleData; }

    // The probes a renderer of these bounds samples: a cube probe on the anchor's game object
    // takes all; else the overlapping cube probes in order, the best two blended (usage 3: the
    // best alone); the default sample when none overlaps.
    void GetSample(const AABB& bounds, Transform* anchor, int usage, ReflectionProbeSample& sample) const;
    // The listed probes of any type overlapping the bounds, best first, with their weights
    // (usage 3: 1 for the best, 0 for the rest); usage 0 leaves the list as it was.
    void GetClosestProbes(const AABB& bounds, Transform* anchor, int usage, std::vector<ReflectionProbeBlendInfo>& result) const;

    // Requests. A complete render (kind 3) of a probe joins the immediate list once; the other
    // kinds join the back of the time-sliced queue. Nothing for a probe not listed.
    void EnqueueUpdate(int kind, ReflectionProbe& probe, int faceMask);
    void QueueEveryFrameProbes();               // RenderProbe of every real-time probe refreshed every frame
    size_t GetImmediateRequestCount() const     { return m_Immediate.size(); }
    size_t GetQueuedRequestCount() const        { return m_Queue.size(); }
    const std::deque<ProbeUpdateRequest>& GetQueuedRequests() const { return m_Queue; }
    // Once a frame between the cameras that draw into textures and those that draw to the screen:
    // every-frame probes queued, sample data rebuilt, then, when the quality level allows
    // real-time probes, every immediate request and the front queued one run.
    void Update();
    void Execute(const ProbeUpdateRequest& request);

    // The sky alone (the render settings' skybox, no renderers) captured into a cube of the
    // resolution with mips and filtered as a probe's capture is: its first mip blurred, then the
    // rest blurred and convolved. The same texture is drawn again on every call; null when the
    // device cannot render it. SkyboxReflection: the last one drawn.
    Texture* RenderSkyboxReflection(int resolution);
    Texture* GetSkyboxReflection() const;

    Camera* GetCamera();                        // the hidden capture camera, made on first use

    // The frame count that render IDs and finished frames are read from: the time manager's
    // render frame count (0 before it loads), unless a clock is installed; null restores it.
    typedef int (*FrameClock)();
    void    SetFrameClock(FrameClock clock)     { m_FrameClock = clock; }
    int     GetFrameCount() const;

    // The probe's pool entry marked free again and the probe's reference to it dropped.
    void    ReleaseRenderTarget(ReflectionProbe& probe);
    size_t  GetRenderTargetCount() const        { return m_RenderTargets.size(); }
    size_t  GetRenderTargetsInUse() const;      // pool entries a probe holds

private:
    bool    PrepareSkyTextures(int resolution);
    ProbeRenderTarget* AcquireRenderTarget(ReflectionProbe& probe);
    void    RenderProbeFaces(ReflectionProbe& probe, int faceMask);
    void    Capture(ProbeRenderTarget& target, ReflectionProbe& probe, int faceMask);
    void    Filter(ReflectionProbe& probe, bool finish);
    void    FinishRender(ReflectionProbe& probe);
    void    StoreRenderResult(ReflectionProbe& probe);
    // The cube probe on the anchor's game object, or -1; the bounds move to the anchor otherwise.
    int     FindAnchorProbe(Transform* anchor, AABB& bounds) const;

    PPtr<Texture> m_DefaultReflection;
    float m_DefaultIntensity = 1.0f;
    PPtr<Camera> m_Camera;
    std::vector<ReflectionProbe*> m_Probes;
    std::unordered_map<const ReflectionProbe*, size_t> m_ProbeIndices;   // each listed probe's place in m_Probes
    std::vector<ProbeRenderTarget*> m_RenderTargets;
    std::vector<ProbeUpdateRequest> m_Immediate;
    std::deque<ProbeUpdateRequest> m_Queue;
    ReflectionProbeSampleData m_SampleData;
    int m_RealtimeProbesAllowed = -1;           // the quality level's setting as last read
    FrameClock m_FrameClock = nullptr;
    PPtr<RenderTexture> m_SkyCapture;           // the filtered sky; both kept for the run
    PPtr<RenderTexture> m_SkyWork;              // the convolution's work texture
};

ReflectionProbes& GetReflectionProbes();

// The cube map, or the built-in black cube when it is null (null before the built-in textures
// exist).
const Texture* GetCubemapOrBlackCube(const Texture* cubemap);

// Above zero while a probe is being captured.
extern int gReflectionProbeRenderDepth;
