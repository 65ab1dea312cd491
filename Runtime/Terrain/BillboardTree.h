#pragma once

// The space partition over a terrain's trees of mesh prototypes that the tree renderer culls every
// frame: a two-way split on the wider of x and z through the centre of the positions until a leaf
// holds at most the leaf capacity. A leaf lying wholly beyond the mesh range is one billboard
// batch; inside it every tree is decided on its own, as a mesh tree or a loose billboard.

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <memory>
#include <vector>

class Plane;

enum { kTreeLeafCapacity = 500 };

// Where the trees stand: a tree's world position is position + its normalised position x size.
struct TreeSpace
{
    Vector3f position;
    Vector3f size;
};

struct BillboardTreeNode
{
    std::vector<int> instances;             // empty in interior nodes
    MinMaxAABB bounds;                      // of the world bounds of the node's trees
    Vector3f normal = Vector3f(0.0f, 0.0f, 0.0f);
    float distance = 0.0f;
    std::unique_ptr<BillboardTreeNode> left;    // normal . p + distance > 0
    std::unique_ptr<BillboardTreeNode> right;

    bool IsLeaf() const { return left == nullptr; }
};

// What one camera's walk over the tree found, each list in walking order (far side of every split
// first).
struct BillboardTreeCulling
{
    std::vector<int> meshTrees;                     // instances within the mesh range, not frustum-tested
    std::vector<int> looseBillboards;               // instances between the mesh range and the tree distance
    std::vector<const BillboardTreeNode*> leafBatches;  // leaves wholly beyond the mesh range, in the frustum
};

// The trees and the prototype records of a tree database (TreeDatabase.h), which the partition
// reads; culling writes each visited tree's squared distance into its instance.
typedef std::vector<TreeDatabase::Prototype> TreePrototypeRecords;

// Null when no tree uses a mesh prototype.
std::unique_ptr<BillboardTreeNode> BuildBillboardTree(const std::vector<TreeInstance>& instances, const TreePrototypeRecords& prototypes,
                                                      const TreeSpace& space, size_t capacity);

// Files the database's newest tree (its last instance, of a mesh prototype) into the leaf its
// position falls in, growing the bounds on the way down. Returns that leaf, whose batch must be
// built anew, or null when the leaf already holds twice the capacity or more (the tree is then
// to be built again) or the tree is not one of a mesh prototype.
BillboardTreeNode* InsertIntoBillboardTree(BillboardTreeNode& root, const std::vector<TreeInstance>& instances,
                                           const TreePrototypeRecords& prototypes, const TreeSpace& space, size_t capacity);

// Culls for a camera at eye with the squared end of the mesh range and the squared tree distance;
// every visited tree's squared horizontal distance is written into its instance. Trees whose
// index or prototype no longer exists are passed over.
void CullBillboardTree(const BillboardTreeNode& root, const Plane planes[6], const Vector3f& eye, float meshEndSq,
                       float treeDistanceSq, std::vector<TreeInstance>& instances, const TreePrototypeRecords& prototypes,
                       const TreeSpace& space, BillboardTreeCulling& out);
