// The canvas manager's frame: the batch builds after LateUpdate, the overlays drawn after each
// display's cameras, and the world and camera canvases handed to the cameras' render loops.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Scripting/InvokeManagedMethod.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/SharedPassContext.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasBatchIntermediateRenderer.h"
#include "Runtime/UI/CanvasHooks.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/UIGeometryJobs.h"

#include <algorithm>

namespace
{
const ProfilerInformation gBuildBatchMarker("Canvas.BuildBatch", kProfilerGUI);
const ProfilerInformation gRenderOverlaysMarker("Canvas.RenderOverlays", kProfilerGUI);
const Tintforge::FastPropertyName kGUIZTestMode("tolva_GUIZTestMode");

const float kZTestAlways = 8;
const float kZTestLessEqual = 4;
const int kDefaultMaterialHideFlags = 61;

// Canvas.SendWillRenderCanvases, looked up again for every new engine image.
struct WillRenderCanvases
{
    // The image is the cache key: the class and method below were looked up in it and are used
    // only while the engine image is still this one.
    MonoImage* image = nullptr;
    ScriptingClassPtr klass = nullptr;
    ScriptingMethodMono method = {nullptr};
};
WillRenderCanvases gWillRender;

// The image is stored before the lookup, so a missing class or method is remembered too: the
// search is not repeated until the image changes, and until then each call returns at the
// empty-method test.
void SendWillRenderCanvases(MonoManager& mono)
{
    MonoImage* image = mono.GetEngineImage();
    if (image == nullptr)
        return;
    if (image != gWillRender.image)
    {
        gWillRender.image = image;
        gWillRender.klass = scripting_class_from_name(image, "TolvaEngine", "Canvas");
        gWillRender.method = gWillRender.klass != nullptr
                                 ? scripting_class_get_method_from_name(gWillRender.klass, "SendWillRenderCanvases", 0)
                                 : ScriptingMethodMono{nullptr};
    }
    if (scripting_method_is_empty(gWillRender.method))
        return;
    ScriptingExceptionPtr exception = nullptr;
    // A managed exception lands in the local and is logged below, so a throwing script handler
    // does not stop the batch builds that follow.
    InvokeManagedMethodProfiled(gWillRender.method, nullptr, nullptr, &exception, gWillRender.klass);
    if (exception != nullptr)
        Scripting::LogException(exception, 0, TolvaStr());
}

// Setting the image back to null makes the next call look everything up again, even if a new image
// has the same address as the old one.
void ForgetWillRenderCanvases()
{
    gWillRender = WillRenderCanvases();
}

// The mode goes into the default pass context, which DrawBatch hands to SetPassSlow. It stays
// there until the next call, so every entry point that draws or submits sets its own mode first.
void SetGUIZTestMode(float mode)
{
    GetDefaultPassContext().properties.SetFloat(kGUIZTestMode.index, mode);
}

// Gives null for an ID that resolves to nothing and for an object that is not a material; the
// class test has to come before the static_cast.
Tolva::Material* ResolveMaterial(int instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && object->IsDerivedFrom(Tolva::Material::GetClassIDStatic()) ? static_cast<Tolva::Material*>(object)
                                                                                           : nullptr;
}

// Passes are the outer loop: with 2 passes and 3 sub-batches, all 3 are drawn with pass 0 and then
// all 3 with pass 1. A batch whose material no longer resolves draws nothing.
void DrawBatch(CanvasBatchData& data, const Batch& batch)
{
    Tolva::Material* material = ResolveMaterial(batch.material);
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    VertexStreamSource stream;
    stream.buffer = data.vertexBuffer;
    stream.stride = data.vertexStride;
    Shader* shader = material->GetResolvedShader();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        const ChannelAssigns* channels = material->SetPassSlow(pass, GetDefaultPassContext(), subShader, true);
        if (channels == nullptr)
            continue;
        for (int s = 0; s < batch.subBatchCount; ++s)
        {
            if (data.vertexBuffer == nullptr || data.indexBuffer == nullptr)
                break;
            const SubBatch& sub = data.subBatches[batch.firstSubBatch + s];
            // Set after SetPassSlow and before the draw, because the properties belong to the
            // sub-batch while the pass is shared by the whole batch.
            device.SetShaderPropertiesCopied(*sub.properties);
            device.DrawBuffers(data.indexBuffer, &stream, 1, &sub.range, 1, data.vertexDeclaration, *channels);
        }
    }
}

// Draws a canvas and, recursively, its nested canvases. A batch flagged isNestedCanvas has no
// geometry of its own but marks where the next nested canvas belongs: batches A, marker, B with
// one nested canvas C draw A, then all of C, then B. The nested list must therefore be in the
// order of the markers.
void RenderOverlays(Canvas& canvas)
{
    ProfilerAutoSample sample(&gRenderOverlaysMarker, canvas.GetInstanceID());
    GfxDevice& device = GetGfxDevice();
    device.BeginProfileEvent("Canvas.RenderOverlays");
    CanvasBatchData& data = canvas.GetBatchData();
    // The batches are written by jobs, which have to be finished before the list is read.
    data.Sync();
    const std::vector<Canvas*>& nested = canvas.GetNestedCanvases();
    size_t next = 0;
    // Without batches there are no markers to lead to the nested canvases, so they are drawn
    // directly in list order.
    if (data.batches.empty())
    {
        for (Canvas* child : nested)
            RenderOverlays(*child);
    }
    for (const Batch& batch : data.batches)
    {
        if (batch.isNestedCanvas)
        {
            if (next < nested.size())
                RenderOverlays(*nested[next++]);
            continue;
        }
        // Set again for every batch, since a nested canvas drawn in between leaves its own
        // projection on the device.
        device.SetProjectionMatrix(canvas.GetOverlayMatrix());
        device.SetWorldMatrix(Matrix4x4f::identity);
        device.SetViewMatrix(Matrix4x4f::identity);
        DrawBatch(data, batch);
    }
    device.EndProfileEvent();
}

// State passed by reference through the recursion of one submission. A null camera sends the
// batches to the scene's list; force skips the test that the camera is added to its manager.
struct Submission
{
    Camera* camera;
    uint16_t counter;
    bool force;
};

// The box, sorting layer and sorting order come from the sorting canvas, not from the canvas that
// owns the batch, so all canvases sharing a sorting canvas are submitted with the same values.
void SubmitBatch(Canvas& canvas, const Batch& batch, const Matrix4x4f& matrix, int layer, Submission& submission)
{
    const MinMaxAABB box = canvas.GetSortingCanvas()->GetBounds();
    const float inf = Vector3f::infinityVec.x;
    // Bounds still at plus infinity for the minimum or minus infinity for the maximum enclose
    // nothing and have no usable centre, so the batch is dropped. Its counter value is already
    // spent, which leaves a gap but keeps the order.
    if ((box.m_Min.x == inf && box.m_Min.y == inf && box.m_Min.z == inf) || (box.m_Max.x == -inf && box.m_Max.y == -inf && box.m_Max.z == -inf))
        return;
    CanvasBatchData& data = canvas.GetBatchData();
    const Canvas& sorting = *canvas.GetSortingCanvas();
    CanvasBatchIntermediateRenderer* renderer = TOLVA_NEW(CanvasBatchIntermediateRenderer, kMemRenderer)();
    renderer->Initialize(data.vertexBuffer, data.vertexDeclaration, kUIVertexStride, data.indexBuffer, matrix, submission.counter,
                         box.GetCenter(), box.GetExtent(), PPtr<Tolva::Material>(batch.material), layer,
                         sorting.GetCachedSortingLayerValue(), sorting.GetSortingOrder());
    for (int s = 0; s < batch.subBatchCount; ++s)
    {
        const SubBatch& sub = data.subBatches[batch.firstSubBatch + s];
        renderer->AddSubBatch(sub.range, *sub.properties);
    }
    IntermediateRenderers& list =
        submission.camera != nullptr ? submission.camera->GetIntermediateRenderers() : GetSceneIntermediateRenderers();
    // The list receives the raw pointer; nothing here deletes the renderer afterwards.
    list.Add(renderer);
}

void SubmitBatches(Canvas& canvas, Submission& submission)
{
    CanvasBatchData& data = canvas.GetBatchData();
    data.Sync();
    if (!submission.force && submission.camera != nullptr && !submission.camera->IsAddedToManager())
        return;
    const int layer = canvas.GetGameObject().GetLayer();
    // The root's matrix is used for nested canvases as well, so their vertices have to be in the
    // root's space. The layer above is the canvas's own.
    const Matrix4x4f matrix = canvas.GetRootCanvas().GetGameObject().QueryComponentTransform()->GetLocalToWorldMatrix();
    const std::vector<Canvas*>& nested = canvas.GetNestedCanvases();
    size_t next = 0;
    for (const Batch& batch : data.batches)
    {
        if (batch.isNestedCanvas)
        {
            if (next < nested.size())
                SubmitBatches(*nested[next++], submission);
            continue;
        }
        // Counts real batches only, across nested canvases: for A, a marker for a canvas holding
        // C1 and C2, then B, the numbers are A 1, C1 2, C2 3, B 4. This carries the drawing order
        // over to the renderers.
        ++submission.counter;
        SubmitBatch(canvas, batch, matrix, layer, submission);
    }
}

// An ID rather than a pointer, so that a destroyed material resolves to null and is made anew; 0
// until the first one is made.
int gDefaultMaterialID = 0;
bool gDefaultMaterialMissingLogged = false;
}

void CanvasManager::BuildBatches()
{
    MonoManager* mono = GetMonoManagerPtr();
    if (mono == nullptr)
        return;
    // Runs before any build, so that what scripts change in their handlers is picked up by the
    // builds below.
    SendWillRenderCanvases(*mono);
    // a script's handler may add or remove canvases: walk a copy
    const std::vector<Canvas*> canvases = m_Canvases.Entries();
    for (Canvas* canvas : canvases)
    {
        // The copy may still hold a canvas that has been removed since, so membership is tested
        // before the pointer is followed. Canvases added meanwhile wait for the next call.
        if (m_Canvases.Contains(canvas))
            BuildBatch(*canvas, false);
    }
}

// Depths are renumbered once for the whole tree, after the recursion, and only if the order
// changed somewhere in it.
void CanvasManager::BuildBatch(Canvas& canvas, bool force)
{
    if (BuildBatchTree(canvas, force))
        canvas.RenumberSortingDepths();
}

// Builds the canvas before its nested ones and returns true if any of them was reordered. Once a
// canvas has a dirty rect transform, force is on for everything below it.
bool CanvasManager::BuildBatchTree(Canvas& canvas, bool force)
{
    ProfilerAutoSample sample(&gBuildBatchMarker, canvas.GetInstanceID());
    // the order rebuild and the syncs rewrite instructions that the previous jobs may still read
    canvas.GetBatchData().Sync();
    if (force || canvas.IsRectTransformDirty())
    {
        canvas.UpdateCanvasRectTransform(true);
        canvas.SetRectTransformDirty(false);
        force = true;
    }
    const float alpha = canvas.GetInheritedAlpha();
    // The order comes first because it settles which instruction each renderer's slot refers to;
    // the sync then writes into those instructions.
    bool reordered = canvas.RebuildBatchOrder();
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->SyncDirtyRenderers(&canvas);
    CanvasData& data = canvas.GetCanvasData();
    // Tested after the sync, since syncing renderers can itself mark the batch dirty.
    if (data.dirtyFlag & kBatchDirty)
    {
        canvas.GetBatchData().Sync();
        // With an inherited alpha of zero no instructions are given to the jobs, so an invisible
        // canvas costs no batching.
        const int count = alpha > 0 ? int(data.instructions.size()) : 0;
        // The jobs get a pointer into the instruction vector, which must be neither resized nor
        // rewritten until the batch data is synced again.
        ScheduleCanvasJobs(canvas.GetBatchData(), count, data.instructions.data(), alpha, data.totalVertexCount, data.totalIndexCount,
                           canvas.GetRenderMode() != kRenderModeWorld);
        data.dirtyFlag &= uint16_t(~kBatchDirty);
        canvas.MarkBoundsDirty();
    }
    const std::vector<Canvas*> nested = canvas.GetNestedCanvases();
    // The call stands left of the || on purpose: the other way round, a true reordered would
    // short-circuit it and leave the remaining nested canvases unbuilt.
    for (Canvas* child : nested)
        reordered = BuildBatchTree(*child, force) || reordered;
    return reordered;
}

void CanvasManager::RenderOverlaysForDisplay(int display)
{
    if (!IsGfxDevice())
        return;
    ScreenManager* screen = GetScreenManagerPtr();
    const int width = screen != nullptr ? screen->GetWidth() : 0;
    const int height = screen != nullptr ? screen->GetHeight() : 0;
    GfxDevice& device = GetGfxDevice();
    device.SetViewport(RectInt(0, 0, width, height));
    int screenParams = -1;
    // The size test also guards the divisions. A 200 by 100 screen gives (200, 100, 1.005, 1.01).
    if (width > 0 && height > 0 && IsBuiltinVectorParam("_ScreenParams", &screenParams))
        device.GetBuiltinParamValues().SetVectorParam(
            screenParams, Vector4f(float(width), float(height), 1.0f + 1.0f / float(width), 1.0f + 1.0f / float(height)));
    SetGUIZTestMode(kZTestAlways);
    const std::vector<Canvas*> canvases = m_Canvases.Entries();
    for (Canvas* canvas : canvases)
    {
        if (canvas->GetRenderMode() == kRenderModeOverlay && canvas->GetRootCanvas().GetTargetDisplay() == display)
            RenderOverlays(*canvas);
    }
}

void CanvasManager::SubmitWorldSpaceCanvases()
{
    SetGUIZTestMode(kZTestLessEqual);
    // One submission serves all canvases, so the counter runs on from one canvas to the next and
    // starts again at each call.
    Submission submission{nullptr, 0, false};
    for (Canvas* canvas : m_Canvases.Entries())
    {
        if (canvas->GetRenderMode() == kRenderModeWorld)
            SubmitBatches(*canvas, submission);
    }
}

void CanvasManager::SubmitCameraSpaceCanvases()
{
    SetGUIZTestMode(kZTestLessEqual);
    Submission submission{nullptr, 0, false};
    for (Canvas* canvas : m_Canvases.Entries())
    {
        if (canvas->GetRenderMode() != kRenderModeCamera)
            continue;
        // The camera changes per canvas while the counter carries on; a canvas without a camera is
        // not submitted here.
        submission.camera = canvas->GetRootCamera();
        if (submission.camera != nullptr)
            SubmitBatches(*canvas, submission);
    }
}

void CanvasManager::SubmitForCamera(Camera& camera)
{
    SetGUIZTestMode(kZTestLessEqual);
    // World canvases go into this camera's own list here, not the scene's, and force lets a camera
    // that is not added to its manager receive them.
    Submission submission{&camera, 0, true};
    for (Canvas* canvas : m_Canvases.Entries())
    {
        const int mode = canvas->GetRenderMode();
        if (mode == kRenderModeWorld || (mode == kRenderModeCamera && canvas->GetRootCamera() == &camera))
            SubmitBatches(*canvas, submission);
    }
}

void CanvasManager::UpdateCanvasRectTransforms()
{
    // a rect transform's messages may reach scripts that add or remove canvases
    m_Canvases.ForEach([](Canvas& canvas) { canvas.UpdateCanvasRectTransform(false); });
}

void CanvasManager::PlaceCameraCanvases()
{
    m_Canvases.ForEach([](Canvas& canvas) {
        if (canvas.GetRenderMode() != kRenderModeCamera)
            return;
        // The returned bits say what the placement changed; zero means nothing did, and no
        // transform message is sent.
        const int bits = canvas.PlaceInFrontOfCamera();
        if (bits != 0)
            canvas.GetGameObject().QueryComponentTransform()->SendTransformChanged(bits);
    });
}

void ResetCanvasScriptingLookups()
{
    ForgetWillRenderCanvases();
}

Tolva::Material* GetDefaultCanvasMaterial()
{
    if (Tolva::Material* made = ResolveMaterial(gDefaultMaterialID))
        return made;
    const ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader("UI/Default") : nullptr;
    if (shader == nullptr)
    {
        // The shader is searched for again on every call, so it may turn up later, but its absence
        // is reported once.
        if (!gDefaultMaterialMissingLogged)
            ErrorString("The default UI material could not be made: the shader \"UI/Default\" is not there.");
        gDefaultMaterialMissingLogged = true;
        return nullptr;
    }
    Tolva::Material* material = Tolva::Material::CreateMaterial(*shader, kDefaultMaterialHideFlags);
    if (material == nullptr)
        return nullptr;
    material->SetName("Default UI Material");
    gDefaultMaterialID = material->GetInstanceID();
    return material;
}
