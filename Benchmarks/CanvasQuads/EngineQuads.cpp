/*
 * Puts one mesh-carrying element per quad under an overlay canvas and draws that canvas one frame
 * per call. Start has to succeed before DrawFrame, because it fills the material, canvas, manager
 * and renderer pointers the frame works through. DrawFrame recolours the renderers if a rebuild is
 * on, batches the canvas and has the manager draw it; ReadFrame then fetches a picture of the
 * layout's size.
 */
#include "Benchmarks/CanvasQuads/EngineQuads.h"

#include "Benchmarks/CanvasQuads/CanvasQuadsLayout.h"
#include "Benchmarks/Common/OffscreenEngine.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/UIModule.h"

using namespace canvasquads;

std::string EngineQuads::Start()
{
    // The last argument keeps a value already set in the environment, so a run can choose another
    // thread count. It comes before the engine starts because llvmpipe reads the variable when it
    // sets itself up.
    setenv("LP_NUM_THREADS", "1", 0);
    ModuleManager::Get().ProvideModule("UI", &RegisterModule_UI);
    const std::string started = offscreenengine::StartEngine(kWidth, kHeight, false, TOLVA_PLAYER_DATA_FOLDER);
    if (!started.empty())
        return started;
    Shader* shader = offscreenengine::LoadShader(TOLVA_UI_DEFAULT_SHADER);
    if (shader == nullptr)
        return "the UI/Default shader did not load";
    m_Material = Tolva::Material::CreateMaterial(*shader, 0);
    Tolva::GameObject& root = CreateGameObject("Canvas", "RectTransform", "Canvas", static_cast<const char*>(nullptr));
    m_Canvas = root.QueryComponent<Canvas>();
    m_Canvas->SetRenderMode(kRenderModeOverlay);
    m_Manager = GetCanvasManagerPtr();
    if (m_Canvas == nullptr || m_Manager == nullptr)
        return "no canvas";
    m_Manager->UpdateCanvasRectTransforms();
    for (int i = 0; i < kQuads; ++i)
    {
        Tolva::GameObject& element = CreateGameObject("Quad", "RectTransform", "CanvasRenderer", static_cast<const char*>(nullptr));
        Transform& transform = *element.QueryComponentTransform();
        // Position and scale are set after the parent, so they are relative to the canvas. They
        // stay neutral: a quad's place on the screen is in its mesh vertices alone.
        transform.SetParent(root.QueryComponentTransform());
        transform.SetLocalPosition(Vector3f(0, 0, 0));
        transform.SetLocalScale(Vector3f(1, 1, 1));
        float x0, y0, x1, y1;
        QuadRect(i, x0, y0, x1, y1);
        // the overlay canvas's origin is the screen's centre
        x0 -= kWidth / 2, x1 -= kWidth / 2, y0 -= kHeight / 2, y1 -= kHeight / 2;
        Mesh* mesh = offscreenengine::Produce<Mesh>();
        // The corners run bottom left, top left, top right, bottom right, and the triangles share
        // the diagonal 0-2. Quad 0 covers pixels 2 to 14 by 2 to 17, which is -318 to -306 by -238
        // to -223 here.
        const Vector3f corners[4] = {Vector3f(x0, y0, 0), Vector3f(x0, y1, 0), Vector3f(x1, y1, 0), Vector3f(x1, y0, 0)};
        const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
        mesh->SetVertices(corners, 4);
        mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles);
        CanvasRenderer& renderer = *element.QueryComponent<CanvasRenderer>();
        renderer.SetMesh(mesh);
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(m_Material, 0);
        renderer.SetColor(QuadColor(i, 0));
        // Kept in quad order, so that DrawFrame can recolour quad i by its index.
        m_Renderers.push_back(&renderer);
    }
    return std::string();
}
void EngineQuads::DrawFrame()
{
    if (m_Rebuild)
    {
        // Start gave the colours of frame 0, so the first rebuilt frame shows frame 1. PlainQuads
        // counts the same way, which keeps the two pictures alike.
        ++m_Frame;
        for (int i = 0; i < kQuads; ++i)
            m_Renderers[size_t(i)]->SetColor(QuadColor(i, m_Frame));
    }
    GfxDevice& device = GetGfxDevice();
    device.BeginFrame();
    device.SetViewport(RectInt(0, 0, kWidth, kHeight));
    device.Clear(kGfxClearAll, kBackground, 1, 0);
    CanvasManager::BuildBatch(*m_Canvas, false);
    m_Manager->RenderOverlaysForDisplay(0);
    device.EndFrame();
    device.FinishRendering();
    device.ResetDynamicVBs(AdvanceDynamicVBOFrame() & 1);
}

std::vector<uint8_t> EngineQuads::ReadFrame()
{
    return offscreenengine::ReadFrame(kWidth, kHeight);
}
