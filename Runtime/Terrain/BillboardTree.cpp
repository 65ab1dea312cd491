/*
 * Divides a terrain's mesh trees by planes across x or z into a binary tree, then walks it for a
 * view to choose how each part is drawn. Only leaves hold trees, as indices into the caller's
 * instances, so reordering that vector makes leaves name other trees. Building, inserting and
 * culling share one convention: left is the strictly positive side of a node's plane, right is the
 * rest. A node's bounds enclose its whole subtree, which lets the walk drop it with one distance
 * test.
 */
#include "Runtime/Terrain/BillboardTree.h"

#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/PlaneIntersection.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <cmath>

namespace
{
Vector3f WorldPosition(const TreeInstance& tree, const TreeSpace& space)
{
    return space.position + Scale(tree.position, space.size);
}

// Null for an instance that no longer exists or whose prototype is gone.
const TreeDatabase::Prototype* PrototypeOf(const std::vector<TreeInstance>& instances, const TreePrototypeRecords& prototypes, int index)
{
    if (index < 0 || size_t(index) >= instances.size())
        return nullptr;
    const int prototype = instances[size_t(index)].index;
    if (prototype < 0 || size_t(prototype) >= prototypes.size())
        return nullptr;
    return &prototypes[size_t(prototype)];
}

AABB TreeWorldBounds(const TreeInstance& tree, const TreeDatabase::Prototype& prototype, const TreeSpace& space)
{
    const Vector3f scale(tree.widthScale, tree.heightScale, tree.widthScale);
    // The centre is scaled with the extent, so the box keeps its place relative to the pivot: a
    // centre 2 up with height scale 0.5 ends 1 up.
    return AABB(WorldPosition(tree, space) + Scale(prototype.bounds.GetCenter(), scale), Scale(prototype.bounds.GetExtent(), scale));
}

// Each index in the node must have a prototype, since the result of PrototypeOf is used unchecked;
// BuildBillboardTree filters the list for this.
void Split(BillboardTreeNode& node, const std::vector<TreeInstance>& instances, const TreePrototypeRecords& prototypes, const TreeSpace& space,
           size_t capacity)
{
    node.bounds = MinMaxAABB();
    MinMaxAABB positions;
    for (int index : node.instances)
    {
        const TreeInstance& tree = instances[size_t(index)];
        node.bounds.Encapsulate(TreeWorldBounds(tree, *PrototypeOf(instances, prototypes, index), space));
        positions.Encapsulate(WorldPosition(tree, space));
    }
    if (node.instances.empty())
        node.bounds = MinMaxAABB(space.position, space.position);
    if (node.instances.size() <= capacity)
        return;
    const float hx = (positions.GetMax().x - positions.GetMin().x) * 0.5f;
    const float hz = (positions.GetMax().z - positions.GetMin().z) * 0.5f;
    // Trees that share one x and z cannot be parted by an upright plane, so such a leaf may exceed
    // the capacity.
    if (std::fabs(hx) <= 1e-6f && std::fabs(hz) <= 1e-6f)
        return;
    const Vector3f normal = hx > hz ? Vector3f(1.0f, 0.0f, 0.0f) : Vector3f(0.0f, 0.0f, 1.0f);
    // The plane goes through the middle of the pivots, not of the tree boxes. For x from 0 to 100
    // the distance is -50: a tree at 80 gives 30 and goes left, one at 50 gives 0 and goes right.
    const float distance = -Dot(normal, positions.GetCenter());
    std::vector<int> positive, negative;
    for (int index : node.instances)
        (Dot(normal, WorldPosition(instances[size_t(index)], space)) + distance > 0.0f ? positive : negative).push_back(index);
    // Rounding can put all the pivots on one side. Returning before the node is changed keeps it a
    // complete leaf and avoids recursing on the same set.
    if (positive.empty() || negative.empty())
        return;
    node.normal = normal;
    node.distance = distance;
    node.instances.clear();
    node.instances.shrink_to_fit();
    node.left.reset(new BillboardTreeNode);
    node.left->instances = std::move(positive);
    node.right.reset(new BillboardTreeNode);
    node.right->instances = std::move(negative);
    Split(*node.left, instances, prototypes, space, capacity);
    Split(*node.right, instances, prototypes, space, capacity);
}

// Over x and z only: the part of the eye's offset from the box beyond its half size, squared.
float HorizontalDistanceSq(const MinMaxAABB& box, const Vector3f& eye)
{
    const Vector3f center = box.GetCenter();
    const Vector3f half = (box.GetMax() - box.GetMin()) * 0.5f;
    // An axis on which the eye is within the box adds nothing. For a box from 0 to 10 and an eye
    // at x 13, z 14 the parts are 3 and 4, so the result is 25.
    const float dx = std::fmax(std::fabs(eye.x - center.x) - half.x, 0.0f);
    const float dz = std::fmax(std::fabs(eye.z - center.z) - half.z, 0.0f);
    return dx * dx + dz * dz;
}

// Holds what stays the same during one walk, so the recursion passes only the node. It keeps
// references to the caller's data and must not outlive the call.
struct CullWalk
{
    const Plane* planes;
    Vector3f eye;
    float meshEndSq;
    float treeDistanceSq;
    std::vector<TreeInstance>& instances;
    const TreePrototypeRecords& prototypes;
    const TreeSpace& space;
    BillboardTreeCulling& out;

    void Visit(const BillboardTreeNode& node)
    {
        const float dxz = HorizontalDistanceSq(node.bounds, eye);
        if (dxz > treeDistanceSq)
            return;
        if (!node.IsLeaf())
        {
            // The far side is visited first, so leaf batches come out back to front. With the
            // plane at x 50 and the eye at x 20, the left child, beyond 50, goes first.
            const bool eyeBehind = Dot(node.normal, eye) + node.distance <= 0.0f;
            Visit(eyeBehind ? *node.left : *node.right);
            Visit(eyeBehind ? *node.right : *node.left);
            return;
        }
        if (dxz > meshEndSq)
        {
            // The whole box is beyond mesh range, so the leaf is taken as one batch and its trees'
            // temporaryDistance is not updated. The stored pointer is valid only while the node
            // exists.
            if (IntersectAABBFrustum(AABB(node.bounds), planes))
                out.leafBatches.push_back(&node);
            return;
        }
        for (int index : node.instances)
        {
            const TreeDatabase::Prototype* prototype = PrototypeOf(instances, prototypes, index);
            if (prototype == nullptr)
                continue;
            TreeInstance& tree = instances[size_t(index)];
            const Vector3f at = WorldPosition(tree, space);
            const float dx = at.x - eye.x, dz = at.z - eye.z;
            tree.temporaryDistance = dx * dx + dz * dz;
            if (tree.temporaryDistance >= treeDistanceSq)
                continue;
            // The mesh list receives the trees nearer than the mesh range and also farther ones
            // whose box misses the frustum.
            if (tree.temporaryDistance >= meshEndSq && IntersectAABBFrustum(TreeWorldBounds(tree, *prototype, space), planes))
                out.looseBillboards.push_back(index);
            else
                out.meshTrees.push_back(index);
        }
    }
};
}

std::unique_ptr<BillboardTreeNode> BuildBillboardTree(const std::vector<TreeInstance>& instances, const TreePrototypeRecords& prototypes,
                                                      const TreeSpace& space, size_t capacity)
{
    std::unique_ptr<BillboardTreeNode> root(new BillboardTreeNode);
    for (size_t i = 0; i < instances.size(); ++i)
    {
        const TreeDatabase::Prototype* prototype = PrototypeOf(instances, prototypes, int(i));
        if (prototype != nullptr && prototype->type == TreeDatabase::Prototype::kMeshTree)
            root->instances.push_back(int(i));
    }
    // Callers get null, not an empty root, when the terrain has no mesh trees.
    if (root->instances.empty())
        return nullptr;
    Split(*root, instances, prototypes, space, capacity);
    return root;
}

BillboardTreeNode* InsertIntoBillboardTree(BillboardTreeNode& root, const std::vector<TreeInstance>& instances,
                                           const TreePrototypeRecords& prototypes, const TreeSpace& space, size_t capacity)
{
    if (instances.empty())
        return nullptr;
    // The new tree must already be the last element of instances.
    const int index = int(instances.size()) - 1;
    const TreeDatabase::Prototype* prototype = PrototypeOf(instances, prototypes, index);
    if (prototype == nullptr || prototype->type != TreeDatabase::Prototype::kMeshTree)
        return nullptr;
    const TreeInstance& tree = instances[size_t(index)];
    const Vector3f at = WorldPosition(tree, space);
    const AABB box = TreeWorldBounds(tree, *prototype, space);
    BillboardTreeNode* node = &root;
    for (;;)
    {
        // Bounds grow on the way down, so they stay enlarged even if the leaf reached turns out to
        // be full and null is returned.
        node->bounds.Encapsulate(box);
        if (node->IsLeaf())
            break;
        node = Dot(node->normal, at) + node->distance > 0.0f ? node->left.get() : node->right.get();
    }
    // Leaves are not split here but may fill to twice the capacity: with 16, a leaf of 31 takes
    // one more and a leaf of 32 refuses.
    if (node->instances.size() >= 2 * capacity)
        return nullptr;
    node->instances.push_back(index);
    return node;
}

void CullBillboardTree(const BillboardTreeNode& root, const Plane planes[6], const Vector3f& eye, float meshEndSq,
                       float treeDistanceSq, std::vector<TreeInstance>& instances, const TreePrototypeRecords& prototypes,
                       const TreeSpace& space, BillboardTreeCulling& out)
{
    // Results are appended to out without clearing it. Both limits are squared distances, so a
    // range of 50 is passed as 2500.
    CullWalk walk{planes, eye, meshEndSq, treeDistanceSq, instances, prototypes, space, out};
    walk.Visit(root);
}
