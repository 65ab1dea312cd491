#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/TestFixtures/SceneTestSupport.h"

#include <algorithm>

namespace SceneTests
{
namespace
{
class ComponentRequirementTest : public SceneTest
{
protected:
    static std::vector<int> List(const ComponentClassList& list) { return std::vector<int>(list.begin(), list.end()); }
    static bool Contains(const ComponentClassList& list, int classID)
    {
        return std::find(list.begin(), list.end(), classID) != list.end();
    }
};

TEST_F(ComponentRequirementTest, RequirementsAreInheritedSortedAndUnique)
{
    EXPECT_EQ(std::vector<int>{4}, List(GetComponentRequirements(23)));        // MeshRenderer, through Renderer when registered
    EXPECT_EQ((std::vector<int>{4, 23}), List(GetComponentRequirements(102)));  // TextMesh
    EXPECT_EQ((std::vector<int>{4, 50}), List(GetComponentRequirements(233)));  // HingeJoint2D, through Joint2D
    EXPECT_EQ(std::vector<int>{54}, List(GetComponentRequirements(59)));        // HingeJoint, through Joint
    EXPECT_EQ(std::vector<int>{4}, List(GetComponentRequirements(65)));         // BoxCollider, through Collider
    EXPECT_EQ(std::vector<int>{224}, List(GetComponentRequirements(223)));      // Canvas
    EXPECT_TRUE(GetComponentRequirements(310).empty());
}

TEST_F(ComponentRequirementTest, ConflictsAreInheritedAndOneSided)
{
    const ComponentClassList& box = GetComponentConflicts(65);
    for (int classID : {50, 53, 230})
        EXPECT_TRUE(Contains(box, classID)) << classID;
    EXPECT_TRUE(Contains(GetComponentConflicts(61), 54));      // BoxCollider2D through Collider2D
    EXPECT_TRUE(Contains(GetComponentConflicts(248), 248));    // an effector conflicts with any other
    EXPECT_TRUE(Contains(GetComponentConflicts(246), 57));
    EXPECT_FALSE(Contains(GetComponentConflicts(246), 75));    // but not with ConstantForce
    EXPECT_TRUE(GetComponentConflicts(310).empty());
}

TEST_F(ComponentRequirementTest, MultipleInclusionIsExactMembership)
{
    EXPECT_TRUE(AllowsMultipleComponents(65));
    EXPECT_TRUE(AllowsMultipleComponents(114));
    for (int classID : {56, 54, 4, 310})
        EXPECT_FALSE(AllowsMultipleComponents(classID)) << classID;
}

TEST_F(ComponentRequirementTest, ClassIDsOutsideEveryRuleHaveNone)
{
    for (int classID : {-2, -1, 0, 100000, 0x7FFFFFFF})
    {
        EXPECT_TRUE(GetComponentRequirements(classID).empty()) << classID;
        EXPECT_TRUE(GetComponentConflicts(classID).empty()) << classID;
        EXPECT_FALSE(AllowsMultipleComponents(classID)) << classID;
    }
}
}
}
