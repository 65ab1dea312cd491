/*
 * Packs one billboard picture per tree prototype side by side into a single render texture and
 * redraws them when the viewing camera turns. The constructor fixes the layout with ComputeLayout
 * and creates the texture and a disabled camera; from then on strip i belongs to prototype i.
 * UpdateImposters compares the viewer's pitch and yaw with those of the last render and, after a
 * large enough turn, clears the whole texture and lets RenderPrototype place the camera for each
 * tree. The pitch remembered there also feeds GetBillboardParams.
 */
#include "Runtime/Terrain/ImposterRenderTexture.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Drawing/DrawUtil.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPassOptions.h"
#include "Runtime/Shaders/SharedPassContext.h"
#include "Runtime/Terrain/TerrainHideFlags.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kNeverRendered = std::numeric_limits<float>::infinity();
constexpr float kImposterPi = 3.14159265358979f;
constexpr float kImposterRadiansToDegrees = 57.2957763671875f;
// A turn below 0.1 degree keeps the pictures.
constexpr float kRenderThreshold = 0.0017453292f;

// Brings an angle into (-pi, pi], so the difference of two Euler angles becomes the short way
// round: 359.98 - 0.03 = 359.95 degrees turns into -0.05. fmod keeps the sign of its argument,
// hence the extra turn for results at or below zero.
float WrapImposterAngle(float radians)
{
    float a = std::fmod(radians + kImposterPi, 2.0f * kImposterPi);
    if (a <= 0.0f)
        a += 2.0f * kImposterPi;
    return a - kImposterPi;
}

RenderTexture* CreateImposterTexture(int width, int height, bool mipmaps)
{
    RenderTexture* texture = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    if (texture == nullptr)
        return nullptr;
    // Reset supplies the defaults that the setters then override; AwakeFromLoad comes last so that
    // it sees the final settings.
    texture->Reset();
    texture->SetHideFlags(kTerrainHideFlags);
    texture->SetName("Tree Imposter Texture");
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(RenderTextureFormat(0));
    texture->SetDepthFormat(DepthBufferFormat(1));
    texture->SetMipMap(mipmaps);
    texture->SetMipMapBias(-1.0f);
    texture->SetSRGBReadWrite(false);
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return texture;
}
}

int ImposterRenderTexture::ComputeLayout(const std::vector<float>& aspects, std::vector<Rectf>& areas)
{
    areas.clear();
    float total = 0.0f;
    for (float aspect : aspects)
        total += std::min(aspect, 1.0f) * float(kTextureHeight) + 1.0f;
    const int n = int(total + 0.5f);
    int upper = 1;
    while (upper < n && upper < (1 << 30))
        upper <<= 1;
    const int lower = upper / 2;
    // Aspects 1 and 0.5 give 257 + 129 = 386, between 256 and 512: 130 is not less than 126, so
    // the width is 512. The strict comparison sends a tie upwards.
    const int width = std::min(n - lower < upper - n ? lower : upper, int(kMaxTextureWidth));
    // With no prototypes the width is 0 and areas stays empty; returning here avoids dividing by
    // either.
    if (total <= 0.0f)
        return width;
    const float pixel = 1.0f / float(width);
    float cursor = 0.0f;
    for (float aspect : aspects)
    {
        // The share leaves out the extra texel counted in the total, so the strips end just short
        // of the right edge: 256/386 + 128/386 = 384/386. The cursor advances by the full share
        // and only the rectangle is inset, which leaves two texels between neighbouring pictures.
        const float w = float(kTextureHeight) * std::min(aspect, 1.0f) / total;
        areas.push_back(Rectf(cursor + pixel, 0.0f, w - 2.0f * pixel, 1.0f));
        cursor += w;
    }
    return width;
}

bool ImposterRenderTexture::NeedsRender(float lastPitch, float lastYaw, float pitch, float yaw)
{
    // Must come first: infinity minus an angle makes fmod return NaN, whose comparisons are false,
    // and the first render would never happen.
    if (lastPitch == kNeverRendered || lastYaw == kNeverRendered)
        return true;
    return std::fabs(WrapImposterAngle(lastPitch - pitch)) >= kRenderThreshold || std::fabs(WrapImposterAngle(lastYaw - yaw)) >= kRenderThreshold;
}

void ImposterRenderTexture::ComputeBillboardParams(float pitch, float& pitchOffset, float& squashScale)
{
    // Euler pitch arrives as 0 to 360 degrees, so looking up by 20 reads as 340 and is wrapped to
    // -20. The cosine is the same either way; the wrap matters for the squash, which uses the
    // absolute angle.
    float degrees = pitch * 0.5f / kImposterPi * 360.0f;
    if (degrees > 90.0f)
        degrees -= 360.0f;
    pitchOffset = 1.0f - std::cos(degrees / kImposterRadiansToDegrees);
    const float t = std::fabs(degrees);
    float squash = 0.0f;
    if (t >= 40.0f)
    {
        // Smoothstep from 40 to 90 degrees: 65 gives s = 0.5 and 0.75 - 0.25 = 0.5. Steeper angles
        // stay at 1, and results below 0.1 are raised to it.
        const float s = std::min(std::max((t - 40.0f) / 50.0f, 0.0f), 1.0f);
        squash = 3.0f * s * s - 2.0f * s * s * s;
    }
    squashScale = squash > 0.1f ? squash : 0.1f;
}

ImposterRenderTexture::ImposterRenderTexture(TreeDatabase& trees)
    : m_Trees(trees)
    , m_CameraObject(0)
    , m_Supported(false)
    , m_LastPitch(kNeverRendered)
    , m_LastYaw(kNeverRendered)
    , m_RenderCount(0)
{
    m_CameraToWorld.SetIdentity();
    if (!GetGraphicsCaps().hasRenderToTexture)
        return;
    m_Supported = true;
    std::vector<float> aspects;
    for (const TreeDatabase::Prototype& prototype : trees.GetPrototypes())
        aspects.push_back(prototype.treeAspectRatio);
    // The layout is computed only here, in prototype order; later changes to the prototype list do
    // not move or add strips.
    const int width = ComputeLayout(aspects, m_Areas);
    RenderTexture* texture = CreateImposterTexture(width, kTextureHeight, true);
    m_Texture = texture;

    Tolva::GameObject& cameraObject = CreateGameObject("Imposter Camera", "Transform", "Camera", nullptr);
    cameraObject.SetHideFlags(kTerrainHideFlags);
    m_CameraObject = cameraObject.GetInstanceID();
    Camera* camera = cameraObject.QueryComponent<Camera>();
    m_Camera = camera;
    if (camera == nullptr)
        return;
    camera->SetTargetTexture(texture);
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.2f, 0.2f, 0.2f, 0.0f));
    camera->SetOrthographic(true);
    camera->SetCullingMask(0);
    // Disabled and with an empty culling mask, the camera serves only the explicit setup and mesh
    // draws of UpdateImposters.
    camera->SetEnabled(false);
}

RenderTexture* ImposterRenderTexture::GetTexture() const
{
    return m_Texture;
}

ImposterRenderTexture::~ImposterRenderTexture()
{
    // Both lookups give null for an object that is already gone, so nothing is destroyed twice.
    if (Object* cameraObject = Object::IDToPointer(m_CameraObject))
        DestroyObjectHighLevel(cameraObject);
    if (RenderTexture* texture = m_Texture)
        DestroySingleObject(texture);
}

void ImposterRenderTexture::GetBillboardParams(float& pitchOffset, float& squashScale) const
{
    ComputeBillboardParams(m_LastPitch, pitchOffset, squashScale);
}

void ImposterRenderTexture::UpdateImposters(const Camera& viewer)
{
    Camera* camera = m_Camera;
    RenderTexture* texture = m_Texture;
    if (!m_Supported || camera == nullptr || texture == nullptr)
        return;
    const Transform* view = viewer.GetGameObject().QueryComponentTransform();
    Transform* own = camera->GetGameObject().QueryComponentTransform();
    if (view == nullptr || own == nullptr)
        return;
    const Vector3f angles = QuaternionToEuler(view->GetRotation(), math::kDefaultRotationOrder);
    // A texture that is not created holds no pictures, so it is rendered even when the angles have
    // not changed.
    if (texture->IsCreated() && !NeedsRender(m_LastPitch, m_LastYaw, angles.x, angles.y))
        return;

    GfxDevice& device = GetGfxDevice();
    if (!device.IsInsideFrame())
        device.BeginFrame();
    m_LastPitch = angles.x;
    m_LastYaw = angles.y;
    // Roll is dropped, so the trees stand upright in their pictures however the viewer is tilted.
    own->SetLocalEulerAngles(Vector3f(angles.x * kImposterRadiansToDegrees, angles.y * kImposterRadiansToDegrees, 0.0f), math::kDefaultRotationOrder);
    // Taken after the rotation but before RenderPrototype moves the camera: the rotation belongs
    // to the new pictures, while the position is still the one left by the previous render.
    m_CameraToWorld = camera->GetCameraToWorldMatrix();

    RenderManager& renders = GetRenderManager();
    Camera* current = renders.GetCurrentCamera();
    // RenderPrototype leaves the camera with one strip's viewport and clearing turned off. Both
    // are put back so that this clear covers the whole texture.
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    camera->SetClearFlags(Camera::kSolidColor);
    renders.SetCurrentCamera(camera);
    camera->SetupRender(Camera::kRenderFlagSetTarget);
    camera->ClearNoSkybox(false);
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetupAmbient();
    for (size_t i = 0; i < m_Areas.size(); ++i)
        RenderPrototype(*camera, m_Areas[i], int(i));
    ++m_RenderCount;

    renders.SetCurrentCamera(current);
    if (current != nullptr)
        current->SetupRender(Camera::kRenderFlagSetTarget);
}

void ImposterRenderTexture::RenderPrototype(Camera& camera, const Rectf& area, int index)
{
    const std::vector<TreeDatabase::Prototype>& prototypes = m_Trees.GetPrototypes();
    // The strips were counted at construction, so the list may be shorter by now; a strip without
    // a prototype stays at the clear colour.
    if (size_t(index) >= prototypes.size())
        return;
    const TreeDatabase::Prototype& prototype = prototypes[size_t(index)];
    Mesh* mesh = prototype.mesh;
    if (prototype.imposterMaterials.empty() || mesh == nullptr)
        return;
    Transform* own = camera.GetGameObject().QueryComponentTransform();
    const Vector3f forward = own->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f));
    // The view is centred so that its top meets the visible height: height 10 and visible height 9
    // put the centre at y = 4, and a half size of 5 shows -1 to 9.
    const Vector3f centre(0.0f, prototype.treeVisibleHeight - prototype.treeHeight * 0.5f, 0.0f);
    // The mesh is drawn at the origin, so the camera backs away from it along its view direction.
    // In an orthographic view the distance does not change the size; it only keeps the whole tree
    // in front.
    own->SetPosition(centre - forward * (2.0f * (prototype.treeWidth + prototype.treeHeight)));

    camera.SetClearFlags(Camera::kDontClear);
    camera.SetNormalizedViewportRect(area);
    // The same limit as in ComputeLayout, so the view has the strip's proportions and the tree is
    // not stretched.
    camera.SetAspect(std::min(prototype.treeAspectRatio, 1.0f));
    camera.SetOrthographicSize(std::max(prototype.treeHeight, prototype.treeWidth) * 0.5f);
    camera.SetupRender(Camera::kRenderFlagSetTarget);

    const int subMeshes = int(mesh->GetSubMeshCount());
    // Material i draws submesh i; surplus materials or submeshes are left out, and a null material
    // skips its submesh.
    for (size_t i = 0; i < prototype.imposterMaterials.size() && int(i) < subMeshes; ++i)
    {
        Tolva::Material* material = prototype.imposterMaterials[i];
        if (material == nullptr)
            continue;
        for (int pass = 0; pass < material->GetPassCount(); ++pass)
        {
            if (!IsMaterialPassAvailable(*material, pass))
                continue;
            if (const ChannelAssigns* channels = material->SetPassSlow(pass, GetDefaultPassContext(), 0, true))
                DrawUtil::DrawMesh(*channels, *mesh, Vector3f(0.0f, 0.0f, 0.0f), Quaternionf::identity(), int(i));
        }
    }
}
