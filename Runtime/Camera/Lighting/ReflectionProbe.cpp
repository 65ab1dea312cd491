/*
 * Keeps a reflection probe's capture settings within range, picks the texture it shows, and turns
 * changes and render requests into updates queued with the shared probe manager. Changing the
 * mode, refresh mode or a stored texture marks the probe dirty, and for a real-time probe that
 * also queues a complete update. RenderProbe can instead queue the faces, the filtering and the
 * finish as separate steps. The probe's own render texture is shown only after
 * MarkRealtimeTextureFinished has run; until then GetTexture gives the black cube.
 */
#include "Runtime/Camera/Lighting/ReflectionProbe.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Lighting/ReflectionProbes.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures/BuiltinTextures.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/TextureDecodeValues.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cmath>

namespace
{
void AddReflectionProbeRegistration(void*)
{
    AddCoreClassRegistration(&ReflectionProbe::RegisterClassCallbacks);
}

// Constructed during static initialisation, this only hands over the function above; the class
// itself is registered when that function is run. There is no cleanup step.
InitCleanupRegistration gReflectionProbeRegistration(AddReflectionProbeRegistration, nullptr);

// One bit for each of the six cube faces: 1 + 2 + 4 + 8 + 16 + 32 = 63. A single face is 1 <<
// face.
const int kAllFaces = 63;
const ColorRGBAf kDefaultBackground(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f);
}

// Reset repeats these defaults, so a changed default has to be changed in both places. The fields
// that are not stored get their initial values in the class declaration.
ReflectionProbe::ReflectionProbe(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Type(kReflectionProbeCube), m_Mode(kReflectionProbeBaked), m_RefreshMode(kRefreshOnAwake),
      m_TimeSlicingMode(kTimeSliceAllFacesAtOnce), m_Resolution(128), m_UpdateFrequency(0), m_Importance(1),
      m_BoxSize(10.0f, 10.0f, 10.0f), m_BoxOffset(0.0f, 0.0f, 0.0f), m_NearClip(0.3f), m_FarClip(1000.0f), m_ShadowDistance(100.0f),
      m_ClearFlags(1), m_BackGroundColor(kDefaultBackground), m_CullingMask(0xFFFFFFFFu), m_IntensityMultiplier(1.0f),
      m_BlendDistance(1.0f), m_HDR(true), m_BoxProjection(false), m_RenderDynamicObjects(false), m_UseOcclusionCulling(true)
{
}

ReflectionProbe::~ReflectionProbe()
{
    DestroyRealtimeTexture();
}

void ReflectionProbe::Reset()
{
    Super::Reset();
    m_Type = kReflectionProbeCube;
    m_Mode = kReflectionProbeBaked;
    m_RefreshMode = kRefreshOnAwake;
    m_TimeSlicingMode = kTimeSliceAllFacesAtOnce;
    m_Resolution = 128;
    m_UpdateFrequency = 0;
    m_Importance = 1;
    m_BoxSize = Vector3f(10.0f, 10.0f, 10.0f);
    m_BoxOffset = Vector3f(0.0f, 0.0f, 0.0f);
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_ShadowDistance = 100.0f;
    m_ClearFlags = 1;
    m_BackGroundColor = kDefaultBackground;
    m_CullingMask.m_Bits = 0xFFFFFFFFu;
    m_IntensityMultiplier = 1.0f;
    m_BlendDistance = 1.0f;
    m_HDR = true;
    m_BoxProjection = false;
    m_RenderDynamicObjects = false;
    m_UseOcclusionCulling = true;
    // Of the fields that are not stored, only this one is put back; the texture references and the
    // dirty and pending flags keep their values.
    m_LastQueuedFrame = -1;
}

void ReflectionProbe::CheckConsistency()
{
    Super::CheckConsistency();
    // Only a lower bound: 0 and -5 become 2, while 100 stays 100 and is not rounded to a power of
    // two.
    if (m_Resolution <= 2)
        m_Resolution = 2;
    if (m_UpdateFrequency <= 0)
        m_UpdateFrequency = 0;
    if (double(m_NearClip) <= 0.01)
        m_NearClip = 0.01f;
    if (m_ShadowDistance <= 0.0f)
        m_ShadowDistance = 0.0f;
    // Relies on the near plane having been clamped already: near -1 and far 0 first give near
    // 0.01, then far 0.01001.
    if (m_FarClip <= m_NearClip)
        m_FarClip = float(double(m_NearClip) + 1e-5);
    if (m_IntensityMultiplier < 0.0f)
        m_IntensityMultiplier = 0.0f;
    if (m_BlendDistance < 0.0f)
        m_BlendDistance = 0.0f;
}

void ReflectionProbe::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // A probe refreshed by script gets no update queued on load; it waits for a RenderProbe call.
    if (m_RefreshMode != kRefreshViaScripting)
        SetDirty();
    if (m_Mode == kReflectionProbeRealtime && m_HDR)
    {
        const int format = GetGfxDevice().GetDefaultHDRRTFormat();
        const GraphicsCaps& caps = GetGraphicsCaps();
        // The range test must come first, because the format is used as an index into the support
        // table.
        if (format < 0 || format >= GraphicsCaps::kRenderTextureFormatCount || !caps.supportsRenderTextureFormat[format])
        {
            WarningString("HDR Render Texture not supported, disabling HDR on reflection probe.");
            m_HDR = false;
        }
    }
}

void ReflectionProbe::AddToManager()
{
    GetReflectionProbes().AddProbe(*this);
}

// The probe leaves the manager before its texture is destroyed. A real-time probe that is enabled
// again therefore shows the black cube until a new render finishes.
void ReflectionProbe::RemoveFromManager()
{
    ReflectionProbes& manager = GetReflectionProbes();
    manager.RemoveProbe(*this);
    DestroyRealtimeTexture();
    manager.ReleaseRenderTarget(*this);
}

Texture* ReflectionProbe::GetTexture() const
{
    switch (m_Mode)
    {
        case kReflectionProbeBaked:
            return m_BakedTexture;
        case kReflectionProbeRealtime:
            if (RenderTexture* texture = m_RealtimeTexture)
            {
                // A texture that exists but has not been finished counts as missing, so a partly
                // rendered cube is not shown.
                if (m_RealtimeTextureValid)
                    return texture;
            }
            return GetBlackCubeTexture();
        case kReflectionProbeCustom:
            return m_CustomBakedTexture;
        default:
            ErrorString(Format("Unknown probe mode: %d", int(m_Mode)).c_str());
            return nullptr;
    }
}

Vector4f ReflectionProbe::GetTextureHDRDecodeValues() const
{
    const Texture* texture = GetTexture();
    if (texture == nullptr)
        return GetTextureDecodeValues(kTexUsageNone, 0);
    // The texture's stored colour space counts only when the active one is 1; otherwise 0 is
    // passed, whatever the texture holds.
    const int colorSpace = GetActiveColorSpace() == 1 ? texture->GetStoredColorSpace() : 0;
    return GetTextureDecodeValuesWithIntensity(texture->GetUsageMode(), colorSpace, m_IntensityMultiplier);
}

Vector3f ReflectionProbe::GetPosition() const
{
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f ReflectionProbe::GetExtents() const
{
    // Negative sizes still give a usable box: (10, -4, 2) becomes (5, 2, 1).
    return Abs(m_BoxSize * 0.5f);
}

AABB ReflectionProbe::GetGlobalAABB() const
{
    // The offset is added along the world axes, and the transform's rotation and scale play no
    // part. Position (1, 2, 3), offset (0, 1, 0) and size 10 give centre (1, 3, 3), with x from -4
    // to 6.
    return AABB(GetPosition() + m_BoxOffset, GetExtents());
}

void ReflectionProbe::SetMode(int mode)
{
    if (mode == m_Mode)
        return;
    // Stored before SetDirty, which reads it: a switch to real-time queues an update at once, a
    // switch away from it queues none.
    m_Mode = mode;
    SetDirty();
}

void ReflectionProbe::SetRefreshMode(int mode)
{
    if (mode == m_RefreshMode)
        return;
    m_RefreshMode = mode;
    SetDirty();
}

Texture* ReflectionProbe::GetBakedTexture() const
{
    return m_BakedTexture;
}

Texture* ReflectionProbe::GetCustomBakedTexture() const
{
    return m_CustomBakedTexture;
}

void ReflectionProbe::SetBakedTexture(Texture* texture)
{
    // Compared by instance ID with null as 0, so clearing an already empty reference is no change.
    if (m_BakedTexture.GetInstanceID() == (texture != nullptr ? texture->GetInstanceID() : 0))
        return;
    m_BakedTexture = texture;
    SetDirty();
    GetReflectionProbes().UpdateSampleData(*this, m_SampleIndex);
}

void ReflectionProbe::SetCustomBakedTexture(Texture* texture)
{
    if (m_CustomBakedTexture.GetInstanceID() == (texture != nullptr ? texture->GetInstanceID() : 0))
        return;
    m_CustomBakedTexture = texture;
    SetDirty();
    GetReflectionProbes().UpdateSampleData(*this, m_SampleIndex);
}

void ReflectionProbe::SetDirty()
{
    m_Dirty = true;
    if (m_Mode == kReflectionProbeRealtime)
        GetReflectionProbes().EnqueueUpdate(kProbeUpdateComplete, *this, kAllFaces);
}

int ReflectionProbe::RenderProbe(int timeSlicing, Texture* target, bool force)
{
    // The target passed with a refused request is ignored; the pending render keeps its own.
    if (m_RenderPending && !force)
        return m_LastQueuedFrame;
    ReflectionProbes& manager = GetReflectionProbes();
    m_ScriptTarget = target;
    m_RenderPending = false;
    // The borrowed render target is given back before new work is queued, so a forced render does
    // not start on the one held by the render it replaces.
    manager.ReleaseRenderTarget(*this);
    // This path leaves the pending flag false, so a later call is not held back by it.
    if (timeSlicing == kTimeSliceNone)
        SetDirty();
    else
    {
        if (timeSlicing == kTimeSliceIndividualFaces)
        {
            // Six entries with masks 1, 2, 4, 8, 16 and 32, against one entry of 63 otherwise. The
            // filter and finish steps are queued after the faces because they need the complete
            // cube.
            for (int face = 0; face < 6; ++face)
                manager.EnqueueUpdate(kProbeUpdateRenderFaces, *this, 1 << face);
        }
        else
            manager.EnqueueUpdate(kProbeUpdateRenderFaces, *this, kAllFaces);
        manager.EnqueueUpdate(kProbeUpdateFirstFilter, *this, kAllFaces);
        manager.EnqueueUpdate(kProbeUpdateFinish, *this, kAllFaces);
        m_RenderPending = true;
    }
    // The ID is a frame number, so two requests in one frame share it. ID 120 counts as finished
    // once a render has been marked finished at frame 120 or later.
    m_LastQueuedFrame = manager.GetFrameCount();
    return m_LastQueuedFrame;
}

Texture* ReflectionProbe::GetScriptTarget() const
{
    return m_ScriptTarget;
}

RenderTexture* ReflectionProbe::GetRealtimeTexture() const
{
    return m_RealtimeTexture;
}

void ReflectionProbe::SetRealtimeTexture(RenderTexture* texture)
{
    // The previous texture is not destroyed here; DestroyRealtimeTexture does that.
    m_RealtimeTexture = texture;
    m_RealtimeTextureValid = false;
}

void ReflectionProbe::MarkRealtimeTextureFinished(int frame)
{
    m_RealtimeTextureValid = true;
    MarkRenderFinished(frame);
}

void ReflectionProbe::DestroyRealtimeTexture()
{
    if (RenderTexture* texture = m_RealtimeTexture)
        DestroySingleObject(texture);
    // Clearing the reference makes a second call harmless, which matters because both
    // RemoveFromManager and the destructor come here.
    m_RealtimeTexture = nullptr;
    m_RealtimeTextureValid = false;
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(ReflectionProbe)
