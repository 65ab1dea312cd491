#include "Runtime/UI/Canvas.h"

#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/UI/TestFixtures/UITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
class CanvasTest : public UITest
{
protected:
    Canvas& NewStandaloneCanvas()
    {
        Canvas* canvas = static_cast<Canvas*>(Object::Produce(Canvas::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        m_Standalone.push_back(canvas);
        return *canvas;
    }
    void TearDown() override
    {
        for (Canvas* canvas : m_Standalone)
            DestroySingleObject(canvas);
        m_Standalone.clear();
        UITest::TearDown();
    }
    // Every stored field away from its default.
    static void SetStoredFields(Canvas& canvas)
    {
        canvas.SetRenderMode(kRenderModeCamera);
        canvas.SetCamera(4242);
        canvas.SetPlaneDistance(7.5f);
        canvas.SetPixelPerfect(true);
        canvas.SetOverridePixelPerfect(true);
        canvas.SetSortingOrder(-300);
        canvas.SetRenderMode(kRenderModeWorld);     // sorting layer and display apply off overlay only
        canvas.SetSortingLayerID(0);
    }
    static void ExpectStoredFields(const Canvas& canvas)
    {
        EXPECT_EQ(kRenderModeWorld, canvas.GetRenderMode());
        EXPECT_EQ(4242, canvas.GetCamera());
        EXPECT_EQ(7.5f, canvas.GetPlaneDistance());
        EXPECT_TRUE(canvas.GetPixelPerfect());
        EXPECT_TRUE(canvas.GetOverridePixelPerfect());
        EXPECT_EQ(-300, canvas.GetSortingOrder());
    }
    template<int kSwap>
    void RoundTripStreamed(Canvas& from, Canvas& into)
    {
        dynamic_array<uint8_t> bytes;
        ByteArrayCacheWriter sink(bytes);
        StreamedBinaryWrite<kSwap> writer;
        writer.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
        from.VirtualRedirectTransfer(writer);
        writer.GetCachedWriter().CompleteWriting();
        ByteArrayCacheReader source(bytes);
        StreamedBinaryRead<kSwap> reader;
        reader.GetCachedReader().InitRead(source, 0, bytes.size());
        into.VirtualRedirectTransfer(reader);
        EXPECT_EQ(bytes.size(), reader.GetCachedReader().End());
    }

    std::vector<Canvas*> m_Standalone;
};

// The stored fields, in order after the behaviour's, with their types, version 2 and the
// reference's and sorting fields' meta flags.
TEST_F(CanvasTest, TheTypeTreeListsTheStoredFieldsInOrder)
{
    Canvas& canvas = NewStandaloneCanvas();
    TypeTree tree;
    BuildTypeTreeForObject(canvas, tree, kNoTransferInstructionFlags, sizeof(Canvas));
    const TypeTreeIterator root = tree.Root();
    EXPECT_STREQ("Canvas", root.Type());
    EXPECT_EQ(2, root.GetNode().m_Version);
    std::vector<std::string> fields;
    TypeTreeIterator field = root.Children();
    while (!field.IsNull() && std::string(field.Name()) != "m_RenderMode")
        field = field.Next();
    const struct
    {
        const char* name;
        const char* type;
        uint32_t flag;
    } expected[] = {{"m_RenderMode", "int", 0},       {"m_Camera", "PPtr<Camera>", 0x800}, {"m_PlaneDistance", "float", 0},
                    {"m_PixelPerfect", "bool", 0},     {"m_ReceivesEvents", "bool", 0},     {"m_OverrideSorting", "bool", 0},
                    {"m_OverridePixelPerfect", "bool", 0}, {"m_SortingLayerID", "int", 1}, {"m_SortingOrder", "SInt16", 1},
                    {"m_TargetDisplay", "SInt8", 1}};
    for (const auto& e : expected)
    {
        ASSERT_FALSE(field.IsNull()) << e.name;
        EXPECT_STREQ(e.name, field.Name());
        EXPECT_STREQ(e.type, field.Type()) << e.name;
        EXPECT_EQ(e.flag, field.GetNode().m_MetaFlag & e.flag) << e.name;
        field = field.Next();
    }
    EXPECT_TRUE(field.IsNull());
}

// The fields come back through the plain and the byte-swapped streamed transfers, and through
// the safe reader guided by the stored type tree.
TEST_F(CanvasTest, StoredFieldsRoundTripThroughEveryReader)
{
    Canvas& stored = NewStandaloneCanvas();
    SetStoredFields(stored);
    Canvas& plain = NewStandaloneCanvas();
    RoundTripStreamed<0>(stored, plain);
    ExpectStoredFields(plain);
    Canvas& swapped = NewStandaloneCanvas();
    RoundTripStreamed<1>(stored, swapped);
    ExpectStoredFields(swapped);

    Canvas& safe = NewStandaloneCanvas();
    TypeTree tree;
    BuildTypeTreeForObject(stored, tree, kNoTransferInstructionFlags, sizeof(Canvas));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(stored, bytes, kNoTransferInstructionFlags);
    ByteArrayCacheReader source(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemDefault).InitRead(source, 0, bytes.size());
    safe.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
    ExpectStoredFields(safe);
}

// The reference visit sees the camera (and the component's game object) only, and writes back.
TEST_F(CanvasTest, TheReferenceVisitReachesTheCamera)
{
    struct Collect : GenerateIDFunctor
    {
        int32_t GenerateInstanceID(int32_t id, TransferMetaFlags) override
        {
            seen.push_back(id);
            return id == 4242 ? 17 : id;
        }
        std::vector<int32_t> seen;
    } collect;
    Canvas& canvas = NewStandaloneCanvas();
    canvas.SetCamera(4242);
    RemapPPtrTransfer remap(kNoTransferInstructionFlags, true);
    remap.SetGenerateIDFunctor(&collect);
    canvas.VirtualRedirectTransfer(remap);
    EXPECT_EQ((std::vector<int32_t>{0, 4242}), collect.seen);
    EXPECT_EQ(17, canvas.GetCamera());
}

// A root with two nested canvases and elements between them: the instruction list follows the
// hierarchy with one injection for the nested canvas at its first element's place, and the
// absolute depths number the root's slots and the nested canvas's in one sequence, the nested
// canvas's at the place of its injection.
TEST_F(CanvasTest, TheOrderRebuildInjectsNestedCanvasesAndNumbersAllSlots)
{
    Tolva::GameObject& root = NewUIObject("Root");
    Canvas& canvas = Add<Canvas>(root);
    Tolva::Material& material = NewMaterial();
    Mesh& quad = NewRectMesh(0, 0, 10, 10);
    CanvasRenderer& first = NewElement("First", root, &quad, &material);
    Tolva::GameObject& nestedObject = NewUIObject("Nested", &root);
    Canvas& nested = Add<Canvas>(nestedObject);
    CanvasRenderer& inner1 = NewElement("Inner1", nestedObject, &quad, &material);
    CanvasRenderer& inner2 = NewElement("Inner2", nestedObject, &quad, &material);
    CanvasRenderer& last = NewElement("Last", root, &quad, &material);

    ASSERT_EQ(&canvas, nested.GetParentCanvas());
    ASSERT_EQ(1u, canvas.GetNestedCanvases().size());
    EXPECT_EQ(1u, GetCanvasManagerPtr()->GetCanvases().size());
    PrepareCanvas(canvas);
    const CanvasData& data = canvas.GetCanvasData();
    ASSERT_EQ(3u, data.instructions.size());
    EXPECT_EQ(0, data.instructions[0].isCanvasInjectionIndex);
    EXPECT_EQ(1, data.instructions[1].isCanvasInjectionIndex);
    EXPECT_EQ(0, first.GetRelativeDepth());
    EXPECT_EQ(2, last.GetRelativeDepth());
    EXPECT_EQ(0.0f, nested.GetInjectionIndex());
    EXPECT_EQ(2u, nested.GetCanvasData().instructions.size());
    EXPECT_EQ(0, first.GetAbsoluteDepth());
    EXPECT_EQ(1, inner1.GetAbsoluteDepth());
    EXPECT_EQ(2, inner2.GetAbsoluteDepth());
    EXPECT_EQ(3, last.GetAbsoluteDepth());
    // the injection stands for the nested canvas's rect: a new rect transform is 100 x 100 about
    // its pivot at the origin
    EXPECT_EQ(-50.0f, data.instructions[1].overlapLow[0]);
    EXPECT_EQ(50.0f, data.instructions[1].overlapHigh[1]);
}

// Reparenting a root canvas below another active canvas moves it from the manager's list into
// the new parent's nested list; the parent rebuilds its order on the next build.
TEST_F(CanvasTest, ReparentingBelowACanvasNestsIt)
{
    Tolva::GameObject& a = NewUIObject("A");
    Canvas& outer = Add<Canvas>(a);
    Tolva::GameObject& b = NewUIObject("B");
    Canvas& inner = Add<Canvas>(b);
    EXPECT_EQ(2u, GetCanvasManagerPtr()->GetCanvases().size());
    PrepareCanvas(outer);
    EXPECT_EQ(0, outer.GetCanvasData().dirtyFlag & kOrderDirty);
    b.QueryComponentTransform()->SetParent(a.QueryComponentTransform());
    EXPECT_EQ(&outer, inner.GetParentCanvas());
    EXPECT_EQ(1u, GetCanvasManagerPtr()->GetCanvases().size());
    EXPECT_EQ(kOrderDirty, outer.GetCanvasData().dirtyFlag & kOrderDirty);
    // a nested canvas without override sorting keeps its order; with it, it is listed again
    inner.SetSortingOrder(12);
    EXPECT_EQ(0, inner.GetSortingOrder());
    inner.SetOverrideSorting(true);
    inner.SetSortingOrder(12);
    EXPECT_EQ(12, inner.GetSortingOrder());
    EXPECT_EQ(2u, GetCanvasManagerPtr()->GetCanvases().size());
    EXPECT_TRUE(outer.GetNestedCanvases().empty());
}

// Properties forward to the root and keep their bounds.
TEST_F(CanvasTest, RootPropertiesAreForwardedAndBounded)
{
    Tolva::GameObject& a = NewUIObject("A");
    Canvas& outer = Add<Canvas>(a);
    Canvas& inner = Add<Canvas>(NewUIObject("B", &a));
    inner.SetScaleFactor(0.00001f);
    EXPECT_EQ(0.0001f, outer.GetScaleFactor());
    inner.SetScaleFactor(std::nanf(""));
    EXPECT_EQ(0.0001f, outer.GetScaleFactor());
    inner.SetReferencePixelsPerUnit(50);
    EXPECT_EQ(50.0f, outer.GetReferencePixelsPerUnit());
    inner.SetRenderMode(kRenderModeCamera);     // no camera: counts as overlay
    EXPECT_EQ(kRenderModeOverlay, inner.GetRenderMode());
    outer.SetTargetDisplay(3);
    EXPECT_EQ(3, inner.GetTargetDisplay());
    inner.SetTargetDisplay(5);                  // not a root
    EXPECT_EQ(3, outer.GetTargetDisplay());
    outer.CheckConsistency();
    EXPECT_EQ(0.001f, outer.GetScaleFactor());
}

// An overlay root covers the screen's size in canvas units, centred; without a screen manager
// the screen is empty, so the rect is 0 x 0 at the origin, scaled by the scale factor.
TEST_F(CanvasTest, AnOverlayRootDrivesItsRectTransform)
{
    Tolva::GameObject& a = NewUIObject("A");
    Canvas& canvas = Add<Canvas>(a);
    canvas.SetRenderMode(kRenderModeOverlay);
    canvas.SetScaleFactor(2);
    RectTransform& rect = *static_cast<RectTransform*>(a.QueryComponentTransform());
    EXPECT_EQ(Vector2f(0.5f, 0.5f), rect.GetPivot());
    EXPECT_EQ(Vector2f(0, 0), rect.GetAnchorMax());
    EXPECT_EQ(Vector3f(2, 2, 2), rect.GetLocalScale());
}
}
