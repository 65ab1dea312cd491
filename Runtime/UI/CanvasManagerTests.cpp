#include "Runtime/UI/CanvasManager.h"

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Camera/TestFixtures/CameraTestSupport.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/UI/TestFixtures/UITestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
class CanvasManagerTest : public UITest
{
protected:
    static void SetUpTestSuite()
    {
        UITest::SetUpTestSuite();
        static bool camerasRegistered = false;
        if (camerasRegistered)
            return;
        camerasRegistered = true;
        // The message table is made anew from the handlers registered since the last one: the
        // UI classes register theirs again beside the camera's.
        Camera::RegisterClassA();
        PlayerSettings::RegisterClassA();
        Object::InitializeAllClasses();
        Camera::InitializeClass();
        RectTransform::InitializeClass();
        CanvasRenderer::InitializeClass();
        CanvasGroup::InitializeClass();
        Canvas::InitializeClass();
        Tolva::GameObject::InitializeMessageHandlers();
    }
    void SetUp() override
    {
        UITest::SetUp();
        CreateJobQueue("Tolva Job System", "Worker Thread", 2);
    }
    void TearDown() override
    {
        DestroyJobSystem();
        UITest::TearDown();
        m_World.reset();
    }

    // A root canvas of the mode; camera canvases get their own camera and the plane distance.
    Canvas& NewCanvas(const char* name, int mode, int order, float distance = 100)
    {
        Canvas& canvas = Add<Canvas>(NewUIObject(name));
        if (mode == kRenderModeCamera)
        {
            canvas.SetCamera(m_World->MakeCamera().GetInstanceID());
            canvas.SetPlaneDistance(distance);
        }
        canvas.SetRenderMode(mode);
        canvas.SetSortingOrder(order);
        return canvas;
    }
    std::vector<std::string> ListedNames() const
    {
        std::vector<std::string> names;
        for (const Canvas* canvas : GetCanvasManagerPtr()->GetCanvases())
            names.push_back(canvas->GetGameObject().GetName());
        return names;
    }

    std::unique_ptr<CameraWorld> m_World = std::make_unique<CameraWorld>();
};

// Twenty canvases of every effective mode (overlays with repeated orders, world canvases,
// camera canvases with repeated distances, and a camera-mode canvas without a camera, which is
// an overlay): over every triple the comparison is irreflexive, asymmetric, transitive, and
// leaves equivalence transitive. A comparison that ties canvases of different modes breaks the
// last: overlay -3 ~ world ~ overlay 5, yet -3 goes before 5.
TEST_F(CanvasManagerTest, TheComparisonIsAStrictWeakOrderOverMixedCanvases)
{
    std::vector<Canvas*> canvases;
    const int orders[] = {5, -3, 0, 5, -3, 12, -30};
    for (int i = 0; i < 7; ++i)
        canvases.push_back(&NewCanvas("overlay", kRenderModeOverlay, orders[i]));
    for (int i = 0; i < 5; ++i)
        canvases.push_back(&NewCanvas("world", kRenderModeWorld, i));
    const float distances[] = {10, 100, 10, 50, 100, 0.5f, 1000};
    for (float distance : distances)
        canvases.push_back(&NewCanvas("camera", kRenderModeCamera, 0, distance));
    Canvas& orphan = NewCanvas("cameraless", kRenderModeWorld, 0);
    orphan.SetRenderMode(kRenderModeCamera);
    canvases.push_back(&orphan);
    ASSERT_EQ(20u, canvases.size());
    ASSERT_EQ(kRenderModeOverlay, orphan.GetRenderMode());

    auto less = &CanvasManager::CompareSortingCanvases;
    auto equivalent = [less](const Canvas* a, const Canvas* b) { return !less(a, b) && !less(b, a); };
    int failures = 0;
    for (const Canvas* a : canvases)
    {
        failures += less(a, a) ? 1 : 0;
        for (const Canvas* b : canvases)
        {
            failures += less(a, b) && less(b, a) ? 1 : 0;
            for (const Canvas* c : canvases)
            {
                failures += less(a, b) && less(b, c) && !less(a, c) ? 1 : 0;
                failures += equivalent(a, b) && equivalent(b, c) && !equivalent(a, c) ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(0, failures);
}

// After a sort, overlays go by sorting order (-3 before 5) and camera canvases farther first (100
// before 10); world canvases keep their order.
TEST_F(CanvasManagerTest, SortingPutsLowerOverlayOrdersAndFartherCameraCanvasesFirst)
{
    NewCanvas("near", kRenderModeCamera, 0, 10);
    NewCanvas("front", kRenderModeOverlay, 5);
    NewCanvas("worldA", kRenderModeWorld, 0);
    NewCanvas("far", kRenderModeCamera, 0, 100);
    NewCanvas("back", kRenderModeOverlay, -3);
    NewCanvas("worldB", kRenderModeWorld, 0);
    GetCanvasManagerPtr()->SortCanvases();
    EXPECT_EQ((std::vector<std::string>{"back", "front", "far", "near", "worldA", "worldB"}), ListedNames());
}

// A canvas's inherited alpha gates its batch build: above 0 its one element makes one batch, at 0
// (a canvas group above the canvas) it has none.
TEST_F(CanvasManagerTest, ACanvasOfAlphaZeroBuildsNoBatches)
{
    struct Case
    {
        float groupAlpha;
        size_t batches;
    };
    const Case cases[] = {{1, 1}, {0.5f, 1}, {0, 0}};
    for (const Case& c : cases)
    {
        Tolva::GameObject& holder = NewUIObject("holder");
        Add<CanvasGroup>(holder).SetAlpha(c.groupAlpha);
        Tolva::GameObject& root = NewUIObject("root", &holder);
        Canvas& canvas = Add<Canvas>(root);
        canvas.SetRenderMode(kRenderModeOverlay);
        NewElement("quad", root, &NewRectMesh(0, 0, 10, 10), &NewMaterial());
        CanvasManager::BuildBatch(canvas, false);
        canvas.GetBatchData().Sync();
        EXPECT_EQ(c.batches, canvas.GetBatchData().batches.size()) << "group alpha " << c.groupAlpha;
        EXPECT_EQ(0, canvas.GetCanvasData().dirtyFlag & kBatchDirty);
    }
}

// A rebuild while the previous chain of the canvas may still run: the second build changes the
// element (a new mesh) and waits for the first chain before it syncs it into the instruction.
TEST_F(CanvasManagerTest, ARebuildRightAfterABuildSeesTheNewGeometry)
{
    Tolva::GameObject& root = NewUIObject("root");
    Canvas& canvas = Add<Canvas>(root);
    canvas.SetRenderMode(kRenderModeOverlay);
    CanvasRenderer& element = NewElement("quad", root, &NewRectMesh(0, 0, 10, 10), &NewMaterial());
    CanvasManager::BuildBatch(canvas, false);
    element.SetMesh(&NewRectMesh(0, 0, 30, 20));
    CanvasManager::BuildBatch(canvas, false);
    canvas.GetBatchData().Sync();
    const MinMaxAABB bounds = canvas.GetBatchData().bounds;
    EXPECT_EQ(Vector3f(30, 20, 0), bounds.m_Max);
}
}

namespace
{
// Two camera canvases of one camera, at plane distances 10 and 100 in front of it (the camera at
// the origin looking along +z): a stand-alone render of the camera gets one renderer per batch,
// the farther canvas first (priority 1, its box at z = 100), the nearer one next (priority 2).
TEST_F(CanvasManagerTest, CameraCanvasesAreSubmittedFartherFirst)
{
    Camera& camera = m_World->MakeCamera();
    for (float distance : {10.0f, 100.0f})
    {
        Tolva::GameObject& root = NewUIObject(distance < 50 ? "near" : "far");
        Canvas& canvas = Add<Canvas>(root);
        canvas.SetCamera(camera.GetInstanceID());
        canvas.SetPlaneDistance(distance);
        canvas.SetRenderMode(kRenderModeCamera);
        // the canvas is in front of the camera already: the element goes to its origin
        CanvasRenderer& element = NewElement("quad", root, &NewRectMesh(0, 0, 10, 10), &NewMaterial());
        element.GetGameObject().QueryComponentTransform()->SetLocalPosition(Vector3f(0, 0, 0));
    }
    CanvasManager& manager = *GetCanvasManagerPtr();
    manager.SortCanvases();
    manager.PlaceCameraCanvases();
    for (Canvas* canvas : manager.GetCanvases())
        CanvasManager::BuildBatch(*canvas, false);
    manager.SubmitForCamera(camera);

    IntermediateRenderers& submitted = camera.GetIntermediateRenderers();
    ASSERT_EQ(2u, submitted.GetCount());
    const float expectedDepth[2] = {100, 10};
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(i + 1, submitted.GetRenderer(i)->GetDistanceSortPriority());
        EXPECT_NEAR(expectedDepth[i], submitted.GetRenderer(i)->GetTransformInfo().worldAABB.GetCenter().z, 1e-3f);
    }
    submitted.ClearAll();
}

// World canvases go to every camera (the scene's list), one renderer per batch; a world canvas
// of alpha 0 submits nothing, and a canvas without elements neither.
TEST_F(CanvasManagerTest, WorldCanvasesGoToTheScenesListWhenTheyHaveSomethingToDraw)
{
    struct Case
    {
        float alpha;
        bool element;
        size_t renderers;
    };
    const Case cases[] = {{1, true, 1}, {0, true, 0}, {1, false, 0}};
    for (const Case& c : cases)
    {
        Tolva::GameObject& holder = NewUIObject("holder");
        Add<CanvasGroup>(holder).SetAlpha(c.alpha);
        Tolva::GameObject& root = NewUIObject("world", &holder);
        Canvas& canvas = Add<Canvas>(root);
        canvas.SetRenderMode(kRenderModeWorld);
        if (c.element)
            NewElement("quad", root, &NewRectMesh(0, 0, 10, 10), &NewMaterial());
        CanvasManager::BuildBatch(canvas, false);
        IntermediateRenderers& scene = GetSceneIntermediateRenderers();
        scene.ClearAll();
        GetCanvasManagerPtr()->SubmitWorldSpaceCanvases();
        EXPECT_EQ(c.renderers, scene.GetCount()) << "alpha " << c.alpha << (c.element ? " with" : " without") << " an element";
        scene.ClearAll();
        DestroyObjectHighLevel(&root, true);
    }
}
}

// Six overlay canvases A..F of sorting orders 2 0 1 0 2 1 list as B D C F A E (each group of
// equal orders in creation order). Steps: '-' destroys a canvas's game object, '~' disables the
// canvas, '^' enables it again (an overlay goes back before the first listed canvas of a greater
// order). The rest keep their order and each canvas's render order is its place.
TEST_F(CanvasManagerTest, RemovingCanvasesAmongOthersKeepsTheRestInOrder)
{
    struct Case
    {
        const char* steps;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"-B", {"D", "C", "F", "A", "E"}},
        {"-C", {"B", "D", "F", "A", "E"}},
        {"-E", {"B", "D", "C", "F", "A"}},
        {"-F-B-E", {"D", "C", "A"}},
        {"~C-C", {"B", "D", "F", "A", "E"}},
        {"~D^D", {"B", "D", "C", "F", "A", "E"}},
        {"~A^A", {"B", "D", "C", "F", "E", "A"}},
        {"~B^B", {"D", "B", "C", "F", "A", "E"}},
        {"-D~B-A^B", {"B", "C", "F", "E"}},
    };
    const int orders[] = {2, 0, 1, 0, 2, 1};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.steps);
        std::vector<Canvas*> canvases;
        for (int i = 0; i < 6; ++i)
            canvases.push_back(&NewCanvas(std::string(1, char('A' + i)).c_str(), kRenderModeOverlay, orders[i]));
        ASSERT_EQ((std::vector<std::string>{"B", "D", "C", "F", "A", "E"}), ListedNames());
        std::vector<CanvasRenderer*> hidden;
        const std::string steps = c.steps;
        for (size_t i = 0; i + 1 < steps.size(); i += 2)
        {
            Canvas*& canvas = canvases[size_t(steps[i + 1] - 'A')];
            if (steps[i] == '-')
            {
                DestroyObjectHighLevel(&canvas->GetGameObject(), true);
                canvas = nullptr;
            }
            else
                canvas->SetEnabled(steps[i] == '^');
        }
        EXPECT_EQ(c.expected, ListedNames());
        for (size_t place = 0; place < c.expected.size(); ++place)
            EXPECT_EQ(int(place), GetCanvasManagerPtr()->GetRenderOrder(canvases[size_t(c.expected[place][0] - 'A')]));
        for (Canvas* canvas : canvases)
        {
            if (canvas != nullptr)
                DestroyObjectHighLevel(&canvas->GetGameObject(), true);
        }
        ASSERT_TRUE(GetCanvasManagerPtr()->GetCanvases().empty());
    }
}

// A root canvas R draws, in hierarchy order, its element r, nested canvases A..E holding one
// element each (a..e; C also holds a nested canvas G with element g after c) and its element z.
// Every step of a case happens between two builds: '-' destroys a canvas's game object, '~'
// disables the canvas (its element is no longer drawn: depth -1) and '^' enables it again, '<' and
// '>' make it R's first or last child, '/' moves it under C as C's last child, and '*' builds in
// the middle of the wave (its canvas is ignored). After the last build every drawn element's
// absolute depth is its place in the draw order, which is the hierarchy order, and R's nested
// canvases are listed in that order.
TEST_F(CanvasManagerTest, NestedCanvasesChangedInOneWaveKeepTheirDepthsAndOrder)
{
    struct Case
    {
        const char* steps;
        const char* drawOrder;      // the elements, depth 0 first
        const char* nestedOrder;    // R's nested canvases
    };
    const Case cases[] = {
        {"", "rabcgdez", "ABCDE"},
        {"-B", "racgdez", "ACDE"},
        {"-A-E", "rbcgdz", "BCD"},
        {"-C", "rabdez", "ABDE"},
        {">A", "rbcgdeza", "BCDEA"},
        {"<E", "erabcgdz", "EABCD"},
        {"~B", "racgdez", "ACDE"},
        {"-B>A<D", "drcgeza", "DCEA"},
        {"-D~B>C", "raezcg", "AEC"},
        {">B>A", "rcgdezba", "CDEBA"},
        {"-A-B-C-D-E", "rz", ""},
        {"~B^B", "rabcgdez", "ABCDE"},
        {"-A~B^B", "rbcgdez", "BCDE"},
        {"~A~E^A", "rabcgdz", "ABCD"},
        {"/A", "rbcgadez", "BCDE"},
        {"<D/B", "dracgbez", "DACE"},
        {"-A*A-E>B", "rcgdzb", "CDB"},
        {"~C*C^C-B", "racgdez", "ACDE"},
    };
    Tolva::Material& material = NewMaterial();
    Mesh& quad = NewRectMesh(0, 0, 10, 10);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.steps);
        Tolva::GameObject& rootObject = NewUIObject("R");
        Canvas& root = Add<Canvas>(rootObject);
        std::map<char, CanvasRenderer*> elements;
        std::map<char, Canvas*> canvases;
        elements['r'] = &NewElement("r", rootObject, &quad, &material);
        for (const char name : std::string("ABCDE"))
        {
            Tolva::GameObject& nestedObject = NewUIObject(std::string(1, name).c_str(), &rootObject);
            canvases[name] = &Add<Canvas>(nestedObject);
            const char element = char(name - 'A' + 'a');
            elements[element] = &NewElement(std::string(1, element).c_str(), nestedObject, &quad, &material);
            if (name == 'C')
            {
                Tolva::GameObject& innerObject = NewUIObject("G", &nestedObject);
                Add<Canvas>(innerObject);
                elements['g'] = &NewElement("g", innerObject, &quad, &material);
            }
        }
        elements['z'] = &NewElement("z", rootObject, &quad, &material);
        CanvasManager::BuildBatch(root, false);
        ASSERT_EQ(7, elements['z']->GetAbsoluteDepth());

        std::map<char, CanvasRenderer*> hidden;
        const std::string steps = c.steps;
        for (size_t i = 0; i + 1 < steps.size(); i += 2)
        {
            if (steps[i] == '*')
            {
                CanvasManager::BuildBatch(root, false);
                continue;
            }
            const char name = steps[i + 1];
            Tolva::GameObject& gameObject = canvases[name]->GetGameObject();
            if (steps[i] == '^')
            {
                canvases[name]->SetEnabled(true);
                elements[char(name - 'A' + 'a')] = hidden[char(name - 'A' + 'a')];
                hidden.erase(char(name - 'A' + 'a'));
            }
            else if (steps[i] == '/')
                gameObject.QueryComponentTransform()->SetParent(canvases['C']->GetGameObject().QueryComponentTransform());
            else if (steps[i] == '-')
            {
                DestroyObjectHighLevel(&gameObject, true);
                elements.erase(char(name - 'A' + 'a'));
                if (name == 'C')
                    elements.erase('g');
            }
            else if (steps[i] == '~')
            {
                canvases[name]->SetEnabled(false);
                hidden[char(name - 'A' + 'a')] = elements[char(name - 'A' + 'a')];
                elements.erase(char(name - 'A' + 'a'));
            }
            else if (steps[i] == '<')
                gameObject.QueryComponentTransform()->SetAsFirstSibling();
            else
                gameObject.QueryComponentTransform()->SetAsLastSibling();
        }
        CanvasManager::BuildBatch(root, false);

        const std::string drawOrder = c.drawOrder;
        ASSERT_EQ(drawOrder.size(), elements.size());
        for (size_t depth = 0; depth < drawOrder.size(); ++depth)
            EXPECT_EQ(int(depth), elements[drawOrder[depth]]->GetAbsoluteDepth()) << drawOrder[depth];
        for (const auto& element : hidden)
            EXPECT_EQ(-1, element.second->GetAbsoluteDepth()) << element.first;
        std::string nestedOrder;
        for (const Canvas* nested : root.GetNestedCanvases())
            nestedOrder += nested->GetGameObject().GetName();
        EXPECT_EQ(c.nestedOrder, nestedOrder);
        DestroyObjectHighLevel(&rootObject, true);
    }
}

// Canvases R and D are roots, A, B and C are nested in R and E in D. Steps: 'b' builds every
// listed canvas (which clears their order flags), 'm' marks every order dirty, 'r', 'd' and 't'
// move a canvas under R, under D or to the top, '~' and '^' disable and enable it, '-' destroys
// it. After every mark each canvas reached from the list, walked here from the listed canvases
// down their nested lists, holds kOrderDirty.
TEST_F(CanvasManagerTest, MarkingEveryOrderDirtyReachesCanvasesNestedSinceTheLastMark)
{
    const char* const cases[] = {
        "bm",
        "bmrDm",
        "bmtAm",
        "bmdAdBm",
        "bm~Am^Am",
        "bm-Bm",
        "bmtA-Am",
        "bmrDdAm-Dm",
        "bmdCmbtCrCm",
        "bm~R^Rm",
        "bmtEm-Em",
    };
    const auto reachedWithoutFlag = [] {
        std::string missing;
        std::vector<const Canvas*> pending(GetCanvasManagerPtr()->GetCanvases().begin(), GetCanvasManagerPtr()->GetCanvases().end());
        while (!pending.empty())
        {
            const Canvas* canvas = pending.back();
            pending.pop_back();
            if ((const_cast<Canvas*>(canvas)->GetCanvasData().dirtyFlag & kOrderDirty) == 0)
                missing += canvas->GetGameObject().GetName();
            pending.insert(pending.end(), canvas->GetNestedCanvases().begin(), canvas->GetNestedCanvases().end());
        }
        return missing;
    };
    for (const char* steps : cases)
    {
        SCOPED_TRACE(steps);
        std::map<char, int> ids;        // the canvases' instance IDs: destroying one destroys its children
        const auto canvasOf = [&ids](char name) { return static_cast<Canvas*>(Object::IDToPointer(ids[name])); };
        ids['R'] = Add<Canvas>(NewUIObject("R")).GetInstanceID();
        ids['D'] = Add<Canvas>(NewUIObject("D")).GetInstanceID();
        for (const char name : std::string("ABCE"))
        {
            Tolva::GameObject& parent = canvasOf(name == 'E' ? 'D' : 'R')->GetGameObject();
            ids[name] = Add<Canvas>(NewUIObject(std::string(1, name).c_str(), &parent)).GetInstanceID();
        }
        ASSERT_EQ(3u, canvasOf('R')->GetNestedCanvases().size());
        for (const char* step = steps; *step != '\0'; ++step)
        {
            if (*step == 'b')
            {
                const std::vector<Canvas*> listed = GetCanvasManagerPtr()->GetCanvases();
                for (Canvas* canvas : listed)
                    CanvasManager::BuildBatch(*canvas, false);
                continue;
            }
            if (*step == 'm')
            {
                GetCanvasManagerPtr()->MarkAllOrderDirty();
                EXPECT_EQ("", reachedWithoutFlag()) << "at mark " << step - steps;
                continue;
            }
            const char action = *step++;
            Canvas* canvas = canvasOf(*step);
            ASSERT_NE(nullptr, canvas) << *step;
            Transform& transform = *canvas->GetGameObject().QueryComponentTransform();
            if (action == 'r' || action == 'd')
                transform.SetParent(canvasOf(action == 'r' ? 'R' : 'D')->GetGameObject().QueryComponentTransform());
            else if (action == 't')
                transform.SetParent(nullptr);
            else if (action == '-')
                DestroyObjectHighLevel(&canvas->GetGameObject(), true);
            else
                canvas->SetEnabled(action == '^');
        }
        for (const auto& entry : ids)
        {
            Canvas* canvas = canvasOf(entry.first);
            if (canvas != nullptr && canvas->GetGameObject().QueryComponentTransform()->GetParent() == nullptr)
                DestroyObjectHighLevel(&canvas->GetGameObject(), true);
        }
        ASSERT_TRUE(GetCanvasManagerPtr()->GetCanvases().empty());
    }
}
