/*
 * Chooses which patches of a terrain to draw and at what detail, using a quadtree whose level 0 is
 * the finest and whose root sits at m_Levels. RenderStep1 marks nodes as split or drawn by
 * distance and error, RenderStep2 splits more until drawn neighbours are at most one level apart,
 * and RenderStep3 emits renderers and recycles the buffers of patches no longer drawn. The steps
 * run in that order. Linked terrains read and change each other's nodes, so each step should
 * finish on all of them before the next begins on any.
 */
#include "Runtime/Terrain/TerrainRenderer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Terrain/TerrainData.h"

#include <cmath>

// Null data is accepted: the tree stays empty and the render steps select and emit nothing.
TerrainRenderer::TerrainRenderer(TerrainData* data, const Vector3f& position)
    : m_Nodes(kMemTerrain), m_Position(position), m_TerrainData(data), m_FreeVertexBuffers(kMemTerrain)
{
    // Scale 1 and offset 0, which leaves lightmap coordinates unchanged.
    for (Vector4f& st : m_LightmapST)
        st = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    m_LightmapIndices.index[kStaticLightmap] = kNoLightmap;
    m_LightmapIndices.index[kDynamicLightmap] = kNoLightmap;
    m_Levels = data != nullptr ? data->GetHeightmap().GetLevels() : 0;
    SetupVertexLayout();
    BuildNodes();
}

TerrainRenderer::~TerrainRenderer()
{
    for (QuadTreeNode& node : m_Nodes)
        RecycleNode(node);
    ReleaseDeviceBuffers();
}

// Stores plain pointers in one direction. The other terrain needs the matching link back for both
// sides of the border to agree, and a neighbour has to be unlinked before it is destroyed.
void TerrainRenderer::SetNeighbors(TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right, TerrainRenderer* bottom)
{
    m_Neighbors[kLeft] = left;
    m_Neighbors[kTop] = top;
    m_Neighbors[kRight] = right;
    m_Neighbors[kBottom] = bottom;
}

// Needs m_Levels to match the heightmap already, because Node computes indices from it. Nodes that
// survive the resize keep their states and buffers, so ReloadAll clears those first.
void TerrainRenderer::BuildNodes()
{
    // A heightmap without its patch tree (heights only) draws nothing.
    const Heightmap* heightmap = m_TerrainData != nullptr ? &m_TerrainData->GetHeightmap() : nullptr;
    const size_t count = heightmap != nullptr && heightmap->HasPatches() ? size_t(heightmap->GetPatchCount()) : 0;
    m_Nodes.resize_initialized(count, QuadTreeNode());
    if (count == 0)
        return;
    for (int level = 0; level <= m_Levels; ++level)
    {
        // Each level has half the patches per side of the one below: with m_Levels = 3 the sides
        // are 8, 4, 2 and 1, giving 64 + 16 + 4 + 1 = 85 nodes.
        const int side = 1 << (m_Levels - level);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
            {
                QuadTreeNode& node = Node(x, y, level);
                node.x = x;
                node.y = y;
                node.level = level;
                node.error = heightmap->GetPrecomputedError(x, y, level);
                const AABB bounds = heightmap->GetPatchBounds(x, y, level);
                // Terrain is only moved, never rotated or scaled, so shifting the centre is
                // enough.
                node.worldBounds = AABB(bounds.GetCenter() + m_Position, bounds.GetExtent());
            }
    }
}

// Clearing previousState too makes the next RenderStep3 treat each drawn patch as new and
// regenerate it.
void TerrainRenderer::ResetNodes()
{
    for (QuadTreeNode& node : m_Nodes)
    {
        if (node.state == QuadTreeNode::kDrawn)
            RecycleNode(node);
        node.state = node.previousState = QuadTreeNode::kNotDrawn;
    }
}

// Needs terrain data to be present. Drawn patches keep their buffers until DrawNode sees the flag
// and refills them.
void TerrainRenderer::ReloadPrecomputedError()
{
    const Heightmap& heightmap = m_TerrainData->GetHeightmap();
    for (QuadTreeNode& node : m_Nodes)
    {
        node.error = heightmap.GetPrecomputedError(node.x, node.y, node.level);
        node.flags |= QuadTreeNode::kRegenerateVertices;
    }
}

// Updates the world boxes used for distances; the local boxes are refreshed by UpdateNode when a
// patch is regenerated.
void TerrainRenderer::ReloadBounds()
{
    const Heightmap& heightmap = m_TerrainData->GetHeightmap();
    for (QuadTreeNode& node : m_Nodes)
    {
        const AABB bounds = heightmap.GetPatchBounds(node.x, node.y, node.level);
        node.worldBounds = AABB(bounds.GetCenter() + m_Position, bounds.GetExtent());
    }
}

// All vertex buffers must be back on the free list before BuildNodes resizes the array, or those
// of removed nodes would be lost. The index buffers stay, as they depend on the edge mask alone.
void TerrainRenderer::ReloadAll()
{
    ResetNodes();
    // Nodes that stay (a smaller tree keeps the front of the array) keep their buffers to recycle.
    for (QuadTreeNode& node : m_Nodes)
        RecycleNode(node);
    m_Levels = m_TerrainData != nullptr ? m_TerrainData->GetHeightmap().GetLevels() : 0;
    BuildNodes();
}

// Does no range check; GetNode is the variant for coordinates that may be outside.
QuadTreeNode& TerrainRenderer::Node(int x, int y, int level)
{
    return m_Nodes[size_t(Heightmap::GetPatchIndex(x, y, level, m_Levels))];
}

QuadTreeNode* TerrainRenderer::GetNode(int x, int y, int level)
{
    if (m_Nodes.empty() || level < 0 || level > m_Levels)
        return nullptr;
    const int side = 1 << (m_Levels - level);
    return x >= 0 && y >= 0 && x < side && y < side ? &Node(x, y, level) : nullptr;
}

// Finds a patch whose coordinates may lie one step outside this terrain, and reports which terrain
// holds it. With four patches per side, (4, 2) becomes (0, 2) of the right neighbour. A corner
// such as (-1, 4) goes left to (3, 4), then up to (3, 0). Rely on owner only when the result is
// not null.
QuadTreeNode* TerrainRenderer::FindNodeWithOwner(int x, int y, int level, TerrainRenderer*& owner)
{
    owner = this;
    if (level < 0)
        return nullptr;
    TerrainRenderer* current = this;
    // At most two steps: one across an edge, one more for a corner.
    for (int step = 0; step < 3 && current != nullptr && level <= current->m_Levels; ++step)
    {
        const int side = 1 << (current->m_Levels - level);
        if (x >= 0 && y >= 0 && x < side && y < side)
        {
            owner = current;
            return current->GetNode(x, y, level);
        }
        TerrainRenderer* next = nullptr;
        if (x == -1 && (next = current->m_Neighbors[kLeft]) != nullptr)
            x = (1 << (next->m_Levels - level)) - 1;
        else if (x == side && (next = current->m_Neighbors[kRight]) != nullptr)
            x = 0;
        else if (y == side && (next = current->m_Neighbors[kTop]) != nullptr)
            y = 0;
        else if (y == -1 && (next = current->m_Neighbors[kBottom]) != nullptr)
            y = (1 << (next->m_Levels - level)) - 1;
        else
            return nullptr;
        // Terrains of other level counts are not joined: their edges stay full.
        if (next->m_Levels != current->m_Levels)
            return nullptr;
        current = next;
        owner = current;
    }
    return nullptr;
}

QuadTreeNode* TerrainRenderer::FindNode(int x, int y, int level)
{
    TerrainRenderer* owner = nullptr;
    return FindNodeWithOwner(x, y, level, owner);
}

QuadTreeNode* TerrainRenderer::GetNeighborNode(const QuadTreeNode& node, int side, TerrainRenderer*& owner)
{
    // Rows are left, right, top and bottom, with top towards larger y. The row number is also the
    // bit ComputeEdgeMask uses for that side.
    static const int kSteps[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    return FindNodeWithOwner(node.x + kSteps[side][0], node.y + kSteps[side][1], node.level, owner);
}

void TerrainRenderer::RenderStep1(Camera& camera, int maximumLevel, float pixelError, float baseMapDistance)
{
    RenderStep1(camera.GetPosition(), camera.GetFov(), camera.GetNear(), camera.GetCameraRect().height, maximumLevel, pixelError,
                baseMapDistance);
}

void TerrainRenderer::RenderStep1(const Vector3f& cameraPosition, float fieldOfView, float nearPlane, float screenHeight, int maximumLevel,
                                  float pixelError, float baseMapDistance)
{
    // Despite its name this is the finest level allowed, since level 0 has the most detail. The
    // clamp to 0..m_Levels guarantees that SelectLOD meets it on the way down and stops before
    // running out of children.
    m_MaximumLevel = maximumLevel < 0 ? 0 : maximumLevel < m_Levels ? maximumLevel : m_Levels;
    m_CameraPosition = cameraPosition;
    const float halfFieldOfView = fieldOfView * 0.5f;
    const float tangent = std::tan(halfFieldOfView / 360.0f * 2.0f * 3.1415927f);
    m_BaseMapDistanceSquared = baseMapDistance * baseMapDistance;
    const float viewScale = nearPlane / std::fabs(tangent * nearPlane);
    const float pixelScale = 2.0f * pixelError / screenHeight;
    // Works out as screenHeight / (2 * pixelError * tan(fov / 2)), with the angle in degrees. At
    // 90 degrees, 1000 pixels and a pixelError of 5 the factor is 100, so a patch with error 2
    // splits within 200 units. The near plane cancels out but must not be zero. A pixelError of 0
    // makes the factor infinite and splits everything down to m_MaximumLevel.
    m_LODFactor = viewScale / pixelScale;
    if (!m_Nodes.empty())
        SelectLOD(Node(0, 0, m_Levels));
}

// Marks a node as drawn, near or not: kNear is set only when its box is closer than the base map
// distance, and cleared otherwise. RenderNode picks the materials by that flag.
void TerrainRenderer::DrawAsNear(QuadTreeNode& node)
{
    const bool near = m_BaseMapDistanceSquared > CalculateSqrDistance(m_CameraPosition, node.worldBounds);
    node.state = QuadTreeNode::kDrawn;
    node.flags = uint8_t(near ? node.flags | QuadTreeNode::kNear : node.flags & ~QuadTreeNode::kNear);
    SetChildrenState(node, QuadTreeNode::kNotDrawn);
}

void TerrainRenderer::SelectLOD(QuadTreeNode& node)
{
    const float distanceSquared = CalculateSqrDistance(m_CameraPosition, node.worldBounds);
    const float scaled = node.error * m_LODFactor;
    const float threshold = scaled * scaled;
    // Both sides are squared, which avoids a root. With the camera inside the box the distance is
    // 0, so the node splits however small its error, until the level limit.
    if (distanceSquared > threshold || node.level == m_MaximumLevel)
    {
        DrawAsNear(node);
        return;
    }
    node.state = QuadTreeNode::kSplit;
    for (int child = 0; child < 4; ++child)
        SelectLOD(Child(node, child));
}

void TerrainRenderer::SetChildrenState(QuadTreeNode& node, int state)
{
    if (node.level == 0)
        return;
    for (int child = 0; child < 4; ++child)
    {
        QuadTreeNode& c = Child(node, child);
        // Stopping here is enough when clearing: nothing below an undrawn node is drawn or split.
        // previousState is left alone, as RenderStep3 still needs it to find buffers.
        if (c.state == state)
            continue;
        c.state = state;
        SetChildrenState(c, state);
    }
}

void TerrainRenderer::RenderStep2()
{
    if (!m_Nodes.empty())
        EnforceNeighbors(Node(0, 0, m_Levels));
}

// Walks down to the drawn nodes and checks their four sides, crossing into linked terrains.
void TerrainRenderer::EnforceNeighbors(QuadTreeNode& node)
{
    if (node.state == QuadTreeNode::kSplit)
    {
        for (int child = 0; child < 4; ++child)
            EnforceNeighbors(Child(node, child));
        return;
    }
    if (node.state != QuadTreeNode::kDrawn)
        return;
    for (int side = 0; side < 4; ++side)
    {
        TerrainRenderer* owner = nullptr;
        QuadTreeNode* neighbor = GetNeighborNode(node, side, owner);
        // A neighbour that is drawn or split is at least as fine as this node, so there is nothing
        // to do. A root has no parent to look at.
        if (neighbor == nullptr || neighbor->state != QuadTreeNode::kNotDrawn || neighbor->level == owner->m_Levels)
            continue;
        // An undrawn neighbour is covered by something coarser. If its parent is the drawn one,
        // the gap is one level, which the edge mask can handle; if the parent is undrawn as well,
        // the gap is wider and the covering node must split. For neighbour (5, 2) at level 0 the
        // parent is (2, 1) at level 1.
        QuadTreeNode& parent = owner->Node(neighbor->x / 2, neighbor->y / 2, neighbor->level + 1);
        if (parent.state == QuadTreeNode::kNotDrawn)
            ForceSplitParent(*owner, parent);
    }
}

// Makes the given node drawn by splitting the ancestor that covers it. The recursion climbs to the
// drawn ancestor first, then splits one level at a time on the way back.
void TerrainRenderer::ForceSplitParent(TerrainRenderer& renderer, QuadTreeNode& node)
{
    if (node.level >= renderer.m_Levels)
        return;
    QuadTreeNode& parent = renderer.Node(node.x / 2, node.y / 2, node.level + 1);
    if (parent.state == QuadTreeNode::kNotDrawn)
        ForceSplitParent(renderer, parent);
    // The parent may have been split already, in which case the node needs no help.
    if (parent.state != QuadTreeNode::kDrawn)
        return;
    for (int child = 0; child < 4; ++child)
        renderer.DrawAsNear(renderer.Child(parent, child));
    // The new children are finer than what stood here, so their own neighbours may now be too
    // coarse; the splitting can spread outwards from here.
    for (int child = 0; child < 4; ++child)
        renderer.EnforceNeighbors(renderer.Child(parent, child));
    parent.state = QuadTreeNode::kSplit;
}

void TerrainRenderer::RenderStep3(IntermediateRenderers& into, int layer, bool castShadows, int reflectionProbeUsage, Transform* probeAnchor,
                                  const PPtr<Tolva::Material>* splatMaterials, int splatMaterialCount, PPtr<Tolva::Material> baseMapMaterial)
{
    if (m_Nodes.empty())
        return;
    const FrameContext context{&into, layer, castShadows, reflectionProbeUsage, probeAnchor, splatMaterials, splatMaterialCount, baseMapMaterial};
    RenderNode(Node(0, 0, m_Levels), context);
}

// Compares this frame's state with the last one to decide what to regenerate and what to recycle,
// then records the state for next time.
void TerrainRenderer::RenderNode(QuadTreeNode& node, const FrameContext& context)
{
    if (node.state == QuadTreeNode::kDrawn)
    {
        // A patch that was not drawn last time has no vertices of its own yet. One whose error is
        // infinite is regenerated every time it is drawn.
        const bool regenerate = node.previousState != QuadTreeNode::kDrawn || node.error == INFINITY;
        UpdateNode(node, regenerate, ComputeEdgeMask(node));
        if ((node.flags & QuadTreeNode::kNear) != 0)
        {
            // Near patches get one renderer per splat material, distant ones a single renderer
            // with the base map.
            for (int i = 0; i < context.splatMaterialCount; ++i)
                AddNodeRenderer(node, context.splatMaterials[i], context);
        }
        else
        {
            AddNodeRenderer(node, context.baseMapMaterial, context);
        }
        // The children were replaced by this node. The walk does not go below a drawn node, so
        // their buffers have to be collected here.
        if (node.previousState == QuadTreeNode::kSplit)
        {
            for (int child = 0; child < 4; ++child)
            {
                QuadTreeNode& c = Child(node, child);
                if (c.previousState == QuadTreeNode::kDrawn)
                    RecycleNode(c);
                else if (c.previousState == QuadTreeNode::kSplit)
                    for (int grandchild = 0; grandchild < 4; ++grandchild)
                        RecycleSubtree(Child(c, grandchild));
                // Lets the child count as new when it is next drawn, so that its vertices are
                // generated again.
                c.previousState = QuadTreeNode::kNotDrawn;
            }
        }
    }
    else if (node.state == QuadTreeNode::kSplit)
    {
        if (node.previousState == QuadTreeNode::kDrawn)
            RecycleNode(node);
        for (int child = 0; child < 4; ++child)
            RenderNode(Child(node, child), context);
    }
    else
    {
        if (node.previousState == QuadTreeNode::kSplit)
        {
            for (int child = 0; child < 4; ++child)
                RecycleSubtree(Child(node, child));
        }
        else if (node.previousState == QuadTreeNode::kDrawn)
        {
            RecycleNode(node);
        }
    }
    node.previousState = node.state;
}

// A set bit means a full edge: the neighbour is as fine, finer or absent. A clear bit means it is
// coarser. With only the left one coarser, the mask is 2 + 4 + 8 = 14. One bit cannot say how much
// coarser, so RenderStep2 must have limited the gap to one level.
int TerrainRenderer::ComputeEdgeMask(const QuadTreeNode& node)
{
    int mask = 0;
    for (int side = 0; side < 4; ++side)
    {
        TerrainRenderer* owner = nullptr;
        const QuadTreeNode* neighbor = GetNeighborNode(node, side, owner);
        if (neighbor == nullptr || neighbor->state != QuadTreeNode::kNotDrawn)
            mask |= 1 << side;
    }
    return mask;
}

// Sets flags and leaves the uploads to DrawNode. Vertices and indices are tracked apart, so a
// neighbour changing level costs no new vertices.
void TerrainRenderer::UpdateNode(QuadTreeNode& node, bool regenerate, int edgeMask)
{
    if (regenerate)
    {
        node.localBounds = m_TerrainData->GetHeightmap().GetPatchBounds(node.x, node.y, node.level);
        node.flags |= QuadTreeNode::kRegenerateVertices;
    }
    if (edgeMask != node.edgeMask)
    {
        node.edgeMask = edgeMask;
        node.flags |= QuadTreeNode::kRefetchIndices;
    }
}

// Harmless to call twice, as the pointer is cleared after the buffer is put on the free list. Both
// flags can be dropped because DrawNode also rebuilds when a pointer is null.
void TerrainRenderer::RecycleNode(QuadTreeNode& node)
{
    if (node.vertexBuffer != nullptr)
        m_FreeVertexBuffers.push_back(node.vertexBuffer);
    node.indexBuffer = nullptr;
    node.vertexBuffer = nullptr;
    node.vertexStride = 0;
    node.flags &= uint8_t(~(QuadTreeNode::kRegenerateVertices | QuadTreeNode::kRefetchIndices));
}

// Goes by previousState, since state already describes the new frame. In last frame's tree a drawn
// node ends its branch, so the descent continues only through nodes that were split.
void TerrainRenderer::RecycleSubtree(QuadTreeNode& node)
{
    if (node.previousState == QuadTreeNode::kNotDrawn)
        return;
    if (node.previousState == QuadTreeNode::kDrawn)
        RecycleNode(node);
    else if (node.level > 0)
        for (int child = 0; child < 4; ++child)
            RecycleSubtree(Child(node, child));
    node.previousState = QuadTreeNode::kNotDrawn;
}
