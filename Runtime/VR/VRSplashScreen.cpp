/*
 * Shows a splash in the headset while the first scene loads and reports when it is over. The
 * constructor makes a camera, starts the device and places a root object in front of the camera;
 * StartLoading begins the load, and Update is then called until it returns true. The first Update
 * builds the quads and starts the clock, later ones hide them and let the scene activate. Scene
 * objects are held by instance ID and looked up at each use, since they may be destroyed in the
 * meantime.
 */
#include "Runtime/VR/VRSplashScreen.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Meshes/MeshFilter.h"
#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Preload/BuiltinResources.h"
#include "Runtime/Preload/FirstSceneLoad.h"
#include "Runtime/Preload/LoadSceneOperation.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/VR/VRDevice.h"

#include <chrono>
#include <cmath>

namespace
{
const char kCubeImageName[] = "TolvaSplash-cube.png";
const char kTextImageName[] = "TolvaSplash-text.png";
const char kQuadMeshName[] = "Quad.fbx";
const char kQuadShaderName[] = "Internal-GUITexture.shader";
const int kQuadMaterialHideFlags = 61;    // hidden and never saved

PreloadManagerOperation* LoadFirstSceneBehindSplash()
{
    return LoadFirstSceneAsync();
}

// A steady clock does not jump when the system time is changed; its values are useful only as
// differences.
double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The game's own VR splash image; null when none is assigned or it is not loaded.
Texture2D* GameSplashImage()
{
    const PlayerSettings* settings = GetPlayerSettings();
    if (settings == nullptr || settings->m_VirtualRealitySplashScreen.instanceID == 0)
        return nullptr;
    return dynamic_cast<Texture2D*>(Object::IDToPointer(settings->m_VirtualRealitySplashScreen.instanceID));
}

// Null when the resource is missing or of another class; the class check is what makes the
// static_cast valid.
template<class T>
T* BuiltinResource(const char* name)
{
    Object* object = GetBuiltinResources().GetResource(T::GetClassIDStatic(), name);
    return object != nullptr && object->IsDerivedFrom(T::GetClassIDStatic()) ? static_cast<T*>(object) : nullptr;
}

Transform* TransformOf(int gameObjectID)
{
    Tolva::GameObject* gameObject = dynamic_cast<Tolva::GameObject*>(Object::IDToPointer(gameObjectID));
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}
}

// In seconds, as measured by the realtime source.
const float VRSplashScreen::kDuration = 4.5f;
const ColorRGBAf VRSplashScreen::kBackground(77.0f / 255.0f, 77.0f / 255.0f, 77.0f / 255.0f, 0.0f);

// The loader and the clock are reached through these two functions, so a caller can pass others to
// the constructor.
const VRSplashSources& GetPlayerSplashSources()
{
    static const VRSplashSources sources = {&LoadFirstSceneBehindSplash, &SteadySeconds};
    return sources;
}

VRSplashScreen::VRSplashScreen(VRDevice& device, float duration, const ColorRGBAf& background, const Vector3f& position, float scale,
                               const VRSplashSources& sources)
    : m_Sources(sources), m_CameraObject(0), m_RootObject(0), m_Loading(nullptr), m_StartTime(0.0), m_QuadsVisible(true),
      m_Started(false), m_Duration(duration), m_QuadMaterials{0, 0}
{
    Tolva::GameObject& cameraObject = CreateGameObject("camera", "Transform", "Camera", nullptr);
    m_CameraObject = cameraObject.GetInstanceID();
    Camera* camera = cameraObject.QueryComponent<Camera>();
    camera->SetClearFlags(Camera::kSolidColor);
    // The game's own image gets a black background; the built-in images get the one passed in.
    camera->SetBackgroundColor(GameSplashImage() != nullptr ? ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f) : background);
    if (IsGfxDevice())
        camera->Clear();
    device.Start();

    Tolva::GameObject& root = CreateGameObject("SplashRootObject", "Transform", nullptr);
    m_RootObject = root.GetInstanceID();
    Transform* rootTransform = root.QueryComponent<Transform>();
    // Parented to the camera just long enough to place it: position and scale are set relative to
    // the camera, then the root is detached with its world transform kept. With the camera at (0,
    // 1.6, 0), unrotated, and position (0, 0, 2), it stays at (0, 1.6, 2) and does not follow the
    // head.
    rootTransform->SetParent(cameraObject.QueryComponent<Transform>(), Transform::kKeepWorldTransform);
    rootTransform->SetLocalPosition(position);
    rootTransform->SetLocalScale(Vector3f(scale, scale, 1.0f));
    rootTransform->SetParent(nullptr, Transform::kKeepWorldTransform);
}

VRSplashScreen::~VRSplashScreen()
{
    if (m_Loading != nullptr)
    {
        // A load that is still held back gets permission to activate before this reference is
        // dropped, so ending the splash early does not leave the scene waiting.
        m_Loading->SetAllowSceneActivation(true);
        m_Loading->Release();
    }
    // The quads refer to these materials but do not own them, so they are destroyed by the IDs
    // kept in AddQuad.
    for (int materialID : m_QuadMaterials)
        DestroySingleObject(Object::IDToPointer(materialID));
}

// Calling it again keeps the running load. False means the loader gave no operation; Update then
// ends the splash after its time without waiting for a scene.
bool VRSplashScreen::StartLoading()
{
    if (m_Loading == nullptr)
        m_Loading = m_Sources.loadFirstScene();
    return m_Loading != nullptr;
}

// True means finished. The steps run in order over several calls: build, wait, hide, activate,
// done.
bool VRSplashScreen::Update()
{
    // With its camera destroyed the splash cannot be seen, so it ends at once.
    if (Object::IDToPointer(m_CameraObject) == nullptr)
        return true;
    if (!m_Started)
    {
        m_Started = true;
        BuildQuads();
        // Read after the quads are built, so the time spent building does not shorten the splash.
        m_StartTime = m_Sources.realtime();
        return false;
    }
    // Started at 10.0 with a duration of 4.5, the quads stay at least until 14.5.
    if (m_Sources.realtime() < m_StartTime + m_Duration)
        return false;
    if (m_QuadsVisible)
    {
        // A load that has not left the queue keeps the quads up beyond their time, so the view
        // does not go empty before work on the scene has begun.
        if (m_Loading != nullptr && m_Loading->GetState() == PreloadManagerOperation::kStateQueued)
            return false;
        if (Tolva::GameObject* root = dynamic_cast<Tolva::GameObject*>(Object::IDToPointer(m_RootObject)))
            root->SetSelfActive(false);
        // Returning here leaves one call with the quads hidden before the scene may activate.
        m_QuadsVisible = false;
        return false;
    }
    if (m_Loading == nullptr)
        return true;
    m_Loading->SetAllowSceneActivation(true);
    if (!m_Loading->IsDone())
        return false;
    m_Loading->Release();
    // Cleared so that the destructor does not release the operation a second time.
    m_Loading = nullptr;
    return true;
}

void VRSplashScreen::BuildQuads()
{
    if (Texture2D* image = GameSplashImage())
    {
        const float width = float(image->GetDataWidth());
        const float height = float(image->GetDataHeight());
        // Dividing both sides by the diagonal keeps the image's proportions and makes the quad's
        // own diagonal just under 1, whatever the resolution: 1920 by 1080 gives about 0.872 by
        // 0.490. The added 1 keeps the divisor above zero for an empty image.
        const float diagonal = std::sqrt(width * width + height * height + 1.0f);
        AddQuad(image->GetInstanceID(), Vector3f(0.0f, 0.0f, 3.0f), Vector3f(width / diagonal, height / diagonal, 1.0f), 0);
        return;
    }
    const Texture2D* cube = BuiltinResource<Texture2D>(kCubeImageName);
    const Texture2D* text = BuiltinResource<Texture2D>(kTextImageName);
    // A missing image is passed as ID 0, which AddQuad skips, so the other one is still shown. The
    // text sits lower and one unit further away than the cube.
    AddQuad(cube != nullptr ? cube->GetInstanceID() : 0, Vector3f(0.0f, 0.0f, 3.0f), Vector3f(1.0f, 1.0f, 1.0f), 0);
    AddQuad(text != nullptr ? text->GetInstanceID() : 0, Vector3f(0.0f, -0.75f, 4.0f), Vector3f(1.0f, 0.21f, 1.0f), 1);
}

// Everything needed is checked before anything is created, so a missing resource leaves no
// half-built quad. Each slot must be used once: a second use would overwrite the material ID that
// the destructor needs.
void VRSplashScreen::AddQuad(int imageID, const Vector3f& localPosition, const Vector3f& localScale, int slot)
{
    Mesh* mesh = BuiltinResource<Mesh>(kQuadMeshName);
    Shader* shader = BuiltinResource<Shader>(kQuadShaderName);
    Transform* root = TransformOf(m_RootObject);
    if (imageID == 0 || mesh == nullptr || shader == nullptr || root == nullptr)
        return;
    Tolva::Material* material = Tolva::Material::CreateMaterial(*shader, kQuadMaterialHideFlags);
    material->SetTexture("_MainTex", PPtr<Object>(imageID));
    m_QuadMaterials[slot] = material->GetInstanceID();

    Tolva::GameObject& quad = CreateGameObject("Quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    MeshRenderer* renderer = quad.QueryComponent<MeshRenderer>();
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Tolva::Material>(material->GetInstanceID()), 0);
    quad.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh->GetInstanceID()));
    Transform* transform = quad.QueryComponent<Transform>();
    // Parented first, so the local values below count from the root. With a root scale of 2, a
    // local (0, -0.75, 4) lies 1.5 below the root and still 4 ahead, as the root's z scale is 1.
    transform->SetParent(root, Transform::kKeepWorldTransform);
    transform->SetLocalPosition(localPosition);
    transform->SetLocalScale(localScale);
}
