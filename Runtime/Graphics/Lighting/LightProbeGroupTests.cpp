// The list of enabled light probe groups: enabling puts a group first (once, however often),
// disabling or destroying takes it out, and disabling a group not listed changes nothing.

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/Graphics/Lighting/LightProbeGroup.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class LightProbeGroupTest : public ObjectTests::ObjectTest
{
protected:
    static std::vector<LightProbeGroup*> Listed()
    {
        std::vector<LightProbeGroup*> listed;
        for (LightProbeGroup& group : GetLightProbeGroups())
            listed.push_back(&group);
        return listed;
    }
};

TEST_F(LightProbeGroupTest, TheMostRecentlyEnabledGroupIsFirstAndListedOnce)
{
    LightProbeGroup* a = Produce<LightProbeGroup>();
    LightProbeGroup* b = Produce<LightProbeGroup>();
    EXPECT_TRUE(a->GetEnabled()) << "enabled when made";
    a->AddToManager();
    b->AddToManager();
    EXPECT_EQ((std::vector<LightProbeGroup*>{b, a}), Listed());
    a->AddToManager();
    EXPECT_EQ((std::vector<LightProbeGroup*>{a, b}), Listed());

    b->RemoveFromManager();
    EXPECT_EQ((std::vector<LightProbeGroup*>{a}), Listed());
    b->RemoveFromManager();
    EXPECT_EQ((std::vector<LightProbeGroup*>{a}), Listed()) << "a group not listed is left out quietly";

    DestroySingleObject(a);
    EXPECT_TRUE(Listed().empty()) << "a destroyed group leaves the list";
    DestroySingleObject(b);
}
}
