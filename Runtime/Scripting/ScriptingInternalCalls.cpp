#include "Runtime/Scripting/ScriptingInternalCalls.h"

#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/InternalCallNameSet.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace
{
struct InternalCall
{
    const char* name;
    const void* function;
};

// The managed classes of each core bindings file, in the file's order, ended by a null entry.
// Classes are named by namespace and class as in the internal-call names.
const char* const kBaseClassClasses[] = {"TolvaEngine.SystemInfo", "TolvaEngine.Coroutine", "TolvaEngine.ScriptableObject",
                                         "TolvaEngine.Profiler", nullptr};
const char* const kLayerMaskClasses[] = {"TolvaEngine.LayerMask", nullptr};
const char* const kSortingLayerClasses[] = {"TolvaEngine.SortingLayer", nullptr};
const char* const kCrashReportClasses[] = {"TolvaEngine.CrashReport", nullptr};
const char* const kAssetBundleClasses[] = {"TolvaEngine.AssetBundleCreateRequest", "TolvaEngine.AssetBundle", nullptr};
const char* const kAssetBundleManifestClasses[] = {"TolvaEngine.AssetBundleManifest", nullptr};
const char* const kCachingClasses[] = {"TolvaEngine.Caching", nullptr};
const char* const kGradientClasses[] = {"TolvaEngine.Gradient", nullptr};
const char* const kCullingGroupClasses[] = {"TolvaEngine.CullingGroup", nullptr};
const char* const kGraphicsClasses[] = {
    "TolvaEngine.OcclusionArea", "TolvaEngine.OcclusionPortal", "TolvaEngine.RenderSettings", "TolvaEngine.QualitySettings",
    "TolvaEngine.MeshFilter", "TolvaEngine.CombineInstance", "TolvaEngine.Mesh", "TolvaEngine.SkinnedMeshRenderer",
    "TolvaEngine.LensFlare", "TolvaEngine.Renderer", "TolvaEngine.Projector", "TolvaEngine.Skybox",
    "TolvaEngine.TrailRenderer", "TolvaEngine.LineRenderer", "TolvaEngine.MaterialPropertyBlock", "TolvaEngine.RenderBufferHelper",
    "TolvaEngine.Graphics", "TolvaEngine.LightProbes", "TolvaEngine.LightmapSettings", "TolvaEngine.GeometryUtility",
    "TolvaEngine.Screen", "TolvaEngine.GL", "TolvaEngine.MeshRenderer", "TolvaEngine.StaticBatchingUtility", nullptr};
const char* const kReflectionProbeClasses[] = {"TolvaEngine.ReflectionProbe", nullptr};
const char* const kRenderingClassesClasses[] = {"TolvaEngine.Rendering.GraphicsSettings", nullptr};
const char* const kTextureClasses[] = {"TolvaEngine.Texture", "TolvaEngine.Texture2D", "TolvaEngine.Cubemap", "TolvaEngine.Texture3D",
                                       "TolvaEngine.SparseTexture", "TolvaEngine.RenderTexture", nullptr};
const char* const kGUIElementClasses[] = {"TolvaEngine.RectOffset", "TolvaEngine.GUIElement", "TolvaEngine.GUITexture",
                                          "TolvaEngine.GUILayer", nullptr};
const char* const kGizmoClasses[] = {"TolvaEngine.Gizmos", nullptr};
const char* const kMathClasses[] = {"TolvaEngine.Vector3", "TolvaEngine.Quaternion", "TolvaEngine.Matrix4x4", "TolvaEngine.Bounds",
                                    "TolvaEngine.Mathf", "TolvaEngine.AnimationCurve", nullptr};
const char* const kColorUtilityClasses[] = {"TolvaEngine.ColorUtility", nullptr};
const char* const kAsyncOperationClasses[] = {"TolvaEngine.AsyncOperation", nullptr};
const char* const kObjectClasses[] = {"TolvaEngine.Object", nullptr};
const char* const kCameraClasses[] = {"TolvaEngine.Camera", nullptr};
const char* const kComponentClasses[] = {"TolvaEngine.Component", nullptr};
const char* const kComputeShaderClasses[] = {"TolvaEngine.ComputeShader", "TolvaEngine.ComputeBuffer", nullptr};
const char* const kGameObjectClasses[] = {"TolvaEngine.GameObject", nullptr};
const char* const kMonoBehaviourClasses[] = {"TolvaEngine.MonoBehaviour", nullptr};
const char* const kTransformClasses[] = {"TolvaEngine.Transform", nullptr};
const char* const kLODClasses[] = {"TolvaEngine.LODGroup", nullptr};
const char* const kShaderClasses[] = {"TolvaEngine.Shader", "TolvaEngine.Material", "TolvaEngine.ShaderVariantCollection/ShaderVariant",
                                      "TolvaEngine.ShaderVariantCollection", nullptr};
const char* const kTimeClasses[] = {"TolvaEngine.Time", nullptr};
const char* const kBehaviourClasses[] = {"TolvaEngine.Behaviour", nullptr};
const char* const kDebugClasses[] = {"TolvaEngine.DebugLogHandler", "TolvaEngine.Debug", nullptr};
const char* const kDisplayClasses[] = {"TolvaEngine.Display", nullptr};
const char* const kLightClasses[] = {"TolvaEngine.Light", nullptr};
const char* const kDynamicGIClasses[] = {"TolvaEngine.DynamicGI", nullptr};
const char* const kGIDebugVisualisationClasses[] = {"TolvaEngineInternal.GIDebugVisualisation", nullptr};
const char* const kRandomClasses[] = {"TolvaEngine.Random", nullptr};
const char* const kInputClasses[] = {"TolvaEngine.Gyroscope", "TolvaEngine.LocationService", "TolvaEngine.Compass", "TolvaEngine.Input",
                                     nullptr};
const char* const kApplicationClasses[] = {"TolvaEngine.WeakListenerBindings", "TolvaEngine.Application", nullptr};
const char* const kSpritesClasses[] = {"TolvaEngine.Sprite", "TolvaEngine.SpriteRenderer", "TolvaEngine.Sprites.DataUtility", nullptr};
const char* const kLightProbeClasses[] = {"TolvaEngine.LightProbeGroup", nullptr};
const char* const kCursorClasses[] = {"TolvaEngine.Cursor", nullptr};
const char* const kPlayerPrefsClasses[] = {"TolvaEngine.PlayerPrefs", nullptr};
const char* const kBillboardRendererClasses[] = {"TolvaEngine.BillboardAsset", "TolvaEngine.BillboardRenderer", nullptr};
const char* const kDirectorPlayerClasses[] = {"TolvaEngine.Experimental.Director.DirectorPlayer", nullptr};
const char* const kPlayableClasses[] = {"TolvaEngine.Experimental.Director.Playable", nullptr};
const char* const kRenderingCommandBufferClasses[] = {"TolvaEngine.Rendering.CommandBuffer", nullptr};
const char* const kRectTransformClasses[] = {"TolvaEngine.RectTransform", nullptr};
const char* const kSphericalHarmonicsL2Classes[] = {"TolvaEngine.Rendering.SphericalHarmonicsL2", nullptr};
const char* const kRuntimeUndoClasses[] = {"TolvaEngine.RuntimeUndo", nullptr};
const char* const kResourcesClasses[] = {"TolvaEngine.Resources", nullptr};
const char* const kNetworkingClasses[] = {"TolvaEngine.NetworkPlayer", "TolvaEngine.NetworkViewID", "TolvaEngine.Ping",
                                          "TolvaEngine.NetworkView", "TolvaEngine.Network", "TolvaEngine.BitStream",
                                          "TolvaEngine.MasterServer", "TolvaEngine.NetworkMessageInfo", nullptr};
const char* const kTextAssetClasses[] = {"TolvaEngine.TextAsset", nullptr};
const char* const kUtilsClasses[] = {"TolvaEngine.Hash128", "TolvaEngine.WWW", "TolvaEngine.TolvaLogWriter",
                                     "TolvaEngine.TolvaEventQueueSystem", nullptr};
const char* const kSubstanceUtilityClasses[] = {"TolvaEngine.ProceduralMaterial", "TolvaEngine.ProceduralTexture", nullptr};
const char* const kWindZoneClasses[] = {"TolvaEngine.WindZone", nullptr};
const char* const kSceneClasses[] = {"TolvaEngine.SceneManagement.Scene", nullptr};
const char* const kSceneManagerClasses[] = {"TolvaEngine.SceneManagement.SceneManager", nullptr};

// Indexed by CoreBindingsFile.
const char* const* const kCoreBindingsFileClasses[] = {
    kBaseClassClasses, kLayerMaskClasses, kSortingLayerClasses, kCrashReportClasses, kAssetBundleClasses,
    kAssetBundleManifestClasses, kCachingClasses, kGradientClasses, kCullingGroupClasses, kGraphicsClasses,
    kReflectionProbeClasses, kRenderingClassesClasses, kTextureClasses, kGUIElementClasses, kGizmoClasses,
    kMathClasses, kColorUtilityClasses, kAsyncOperationClasses, kObjectClasses, kCameraClasses,
    kComponentClasses, kComputeShaderClasses, kGameObjectClasses, kMonoBehaviourClasses, kTransformClasses,
    kLODClasses, kShaderClasses, kTimeClasses, kBehaviourClasses, kDebugClasses,
    kDisplayClasses, kLightClasses, kDynamicGIClasses, kGIDebugVisualisationClasses, kRandomClasses,
    kInputClasses, kApplicationClasses, kSpritesClasses, kLightProbeClasses, kCursorClasses,
    kPlayerPrefsClasses, kBillboardRendererClasses, kDirectorPlayerClasses, kPlayableClasses, kRenderingCommandBufferClasses,
    kRectTransformClasses, kSphericalHarmonicsL2Classes, kRuntimeUndoClasses, kResourcesClasses, kNetworkingClasses,
    kTextAssetClasses, kUtilsClasses, kSubstanceUtilityClasses, kWindZoneClasses, kSceneClasses,
    kSceneManagerClasses};
static_assert(std::size(kCoreBindingsFileClasses) == kCoreBindingsFileCount, "one class list for each bindings file");

// Both filled by file-scope registrars before main, read once at the runtime's start.
const size_t kMaxInternalCalls = 4096;
InternalCall gInternalCalls[kMaxInternalCalls];
size_t gInternalCallCount = 0;

const size_t kMaxBindingsFileParts = 256;
CoreBindingsFilePart gBindingsFileParts[kMaxBindingsFileParts];
size_t gBindingsFilePartCount = 0;

const size_t kMaxCallSets = 32;
void (*gCallSets[kMaxCallSets])();
size_t gCallSetCount = 0;

// Every name handed to the runtime, for the start-up check of the engine's declarations, in
// their order.
InternalCallNameSet& RegisteredNames()
{
    static InternalCallNameSet names;
    return names;
}
}

void scripting_add_internal_call(const char* name, const void* function)
{
    mono_add_internal_call(name, function);
    RegisteredNames().Insert(name);
}

std::vector<std::string> GetRegisteredInternalCallNames()
{
    const std::vector<std::string_view>& names = RegisteredNames().Names();
    return std::vector<std::string>(names.begin(), names.end());
}

bool IsInternalCallRegistered(const char* name)
{
    return name != nullptr && RegisteredNames().Contains(name);
}

void RegisterInternalCallTable(const char* const* names, const void* const* functions)
{
    for (size_t i = 0; names[i] != nullptr; ++i)
        scripting_add_internal_call(names[i], functions[i]);
}

void RegisterNewInternalCalls(const char* const* names, const void* const* functions)
{
    for (size_t i = 0; names[i] != nullptr; ++i)
    {
        if (RegisteredNames().Insert(names[i]))
            mono_add_internal_call(names[i], functions[i]);
    }
}

void RegisterAllInternalCalls()
{
    for (const CoreBindingsFilePart& part : OrderedCoreBindingsFileParts())
        part.registration();
    for (size_t i = 0; i < gInternalCallCount; ++i)
        scripting_add_internal_call(gInternalCalls[i].name, gInternalCalls[i].function);
    for (size_t i = 0; i < gCallSetCount; ++i)
        gCallSets[i]();
    // The modules' calls now, or as soon as the class registration loads the modules.
    ModuleManager::Get().RegisterICallsWhenLoaded();
}

int CoreBindingsClassRank(CoreBindingsFile file, const char* internalCallName)
{
    const char* const* classes = kCoreBindingsFileClasses[file];
    const char* separator = std::strstr(internalCallName, "::");
    const size_t classLength = separator != nullptr ? static_cast<size_t>(separator - internalCallName) : std::strlen(internalCallName);
    int rank = 0;
    for (; classes[rank] != nullptr; ++rank)
    {
        if (std::strlen(classes[rank]) == classLength && std::strncmp(classes[rank], internalCallName, classLength) == 0)
            return rank;
    }
    return rank;
}

std::vector<CoreBindingsFilePart> OrderedCoreBindingsFileParts()
{
    std::vector<CoreBindingsFilePart> parts(gBindingsFileParts, gBindingsFileParts + gBindingsFilePartCount);
    const auto rankOf = [](const CoreBindingsFilePart& part) {
        return part.names[0] != nullptr ? CoreBindingsClassRank(part.file, part.names[0]) : 0;
    };
    std::stable_sort(parts.begin(), parts.end(), [&rankOf](const CoreBindingsFilePart& a, const CoreBindingsFilePart& b) {
        if (a.file != b.file)
            return a.file < b.file;
        return rankOf(a) < rankOf(b);
    });
    return parts;
}

ScriptingBindingsFileRegistrar::ScriptingBindingsFileRegistrar(CoreBindingsFile file, void (*registration)(), const char* const* names)
{
    if (gBindingsFilePartCount == kMaxBindingsFileParts)
    {
        ErrorString("Internal call registration failed: too many bindings files.");
        return;
    }
    gBindingsFileParts[gBindingsFilePartCount++] = CoreBindingsFilePart{file, registration, names};
}

ScriptingInternalCallRegistrar::ScriptingInternalCallRegistrar(const char* name, const void* function)
{
    if (gInternalCallCount == kMaxInternalCalls)
    {
        ErrorString("Internal call registration failed: too many internal calls.");
        return;
    }
    gInternalCalls[gInternalCallCount++] = InternalCall{name, function};
}

ScriptingInternalCallSetRegistrar::ScriptingInternalCallSetRegistrar(void (*registration)())
{
    if (gCallSetCount == kMaxCallSets)
    {
        ErrorString("Internal call registration failed: too many internal call sets.");
        return;
    }
    gCallSets[gCallSetCount++] = registration;
}
