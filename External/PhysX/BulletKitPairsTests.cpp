#include "External/PhysX/BulletKitState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// The kit's record of touching pairs, driven directly: pairs begun as the step begins them, shapes
// released as releasing an actor or detaching a shape does, the lost touches read from the reports.
namespace
{
// A floor F under a 3 × 3 grid of boxes, rows abc, def, ghi (e the middle, touching b, d, f, h):
// each box rests on the floor and touches the boxes beside it in its row and column; the trigger
// T overlaps a, b and e. Filler pairs between other shapes are begun before, between and after
// them, so that the map grows through several bucket counts while the pile's pairs are in it.
const char* const kPile[][2] = {
    {"a", "F"}, {"b", "F"}, {"c", "F"}, {"d", "F"}, {"e", "F"}, {"f", "F"}, {"g", "F"}, {"h", "F"}, {"i", "F"},
    {"a", "b"}, {"b", "c"}, {"d", "e"}, {"e", "f"}, {"g", "h"}, {"h", "i"},
    {"a", "d"}, {"d", "g"}, {"b", "e"}, {"e", "h"}, {"c", "f"}, {"f", "i"},
    {"T", "a"}, {"b", "T"}, {"T", "e"},
};
const int kFillers = 300;

class Pile
{
public:
    Pile()
    {
        for (const char* name : {"F", "a", "b", "c", "d", "e", "f", "g", "h", "i", "T"})
            Make(name);
        m_Shapes["T"]->flags = kKitShapeTrigger;
        for (int i = 0; i < kFillers; ++i)
            Make("x" + std::to_string(i));
        for (int i = 0; i < kFillers / 3; ++i)
            Begin("x" + std::to_string(i), "x" + std::to_string(i + 1));
        for (size_t i = 0; i < std::size(kPile); ++i)
        {
            Begin(kPile[i][0], kPile[i][1]);
            Begin("x" + std::to_string(kFillers / 3 + int(i)), "x" + std::to_string(kFillers / 3 + int(i) + 100));
        }
        for (int i = kFillers / 2; i + 1 < kFillers; ++i)
            Begin("x" + std::to_string(i), "x" + std::to_string(i + 1));
    }

    void Begin(const std::string& first, const std::string& second)
    {
        BulletShape* a = m_Shapes.at(first);
        BulletShape* b = m_Shapes.at(second);
        BulletPairState pair;
        pair.pairFlags = kKitPairSolveContact | kKitTouchLost;
        pair.trigger = ((a->flags | b->flags) & kKitShapeTrigger) != 0;
        pair.triggerFirst = (a->flags & kKitShapeTrigger) != 0;
        pair.shapes[0] = a;
        pair.shapes[1] = b;
        pair.actors[0] = a->actor;
        pair.actors[1] = b->actor;
        const auto added = m_State.touching.emplace(BulletPairKey{a, b}, pair);
        ASSERT_TRUE(added.second) << first << "+" << second;
        m_State.NoteTouching(added.first);
    }

    // Releases the shape; its lost touches as "first+second" with the removed one marked by a
    // star, in the order reported. The order must be the walk's through every pair just before.
    std::vector<std::string> Release(const std::string& name)
    {
        const BulletShape* shape = m_Shapes.at(name);
        std::vector<std::string> walk;
        for (const auto& entry : m_State.touching)
        {
            if (entry.first.first == shape || entry.first.second == shape)
                walk.push_back(NameOf(entry.first.first) + "+" + NameOf(entry.first.second));
        }
        const size_t before = m_State.touching.size();
        m_State.contactReports.clear();
        m_State.triggerReports.clear();
        m_State.ForgetPairsOf(*shape);
        std::vector<std::string> lost, order;
        for (const KitContactPair& report : m_State.contactReports)
        {
            EXPECT_EQ(uint32_t(kKitTouchLost), report.events);
            const std::string first = NameOf(&Of(*report.shapes[0])), second = NameOf(&Of(*report.shapes[1]));
            order.push_back(first + "+" + second);
            lost.push_back(Marked(first, (report.flags & kKitRemovedShape0) != 0) + "+" + Marked(second, (report.flags & kKitRemovedShape1) != 0));
        }
        std::vector<std::string> triggerOrder;
        for (const KitTriggerPair& report : m_State.triggerReports)
        {
            EXPECT_EQ(uint32_t(kKitTouchLost), report.status);
            const std::string trigger = NameOf(&Of(*report.triggerShape)), other = NameOf(&Of(*report.otherShape));
            const bool triggerFirst = std::find(walk.begin(), walk.end(), trigger + "+" + other) != walk.end();
            triggerOrder.push_back(triggerFirst ? trigger + "+" + other : other + "+" + trigger);
            lost.push_back(Marked(trigger, report.flags == kKitRemovedShape0) + "~" + Marked(other, report.flags == kKitRemovedShape1));
        }
        // Contacts and triggers go to separate lists; the walk orders each.
        std::vector<std::string> expectedOrder, expectedTriggerOrder;
        for (const std::string& pair : walk)
        {
            if (std::find(order.begin(), order.end(), pair) != order.end())
                expectedOrder.push_back(pair);
            if (std::find(triggerOrder.begin(), triggerOrder.end(), pair) != triggerOrder.end())
                expectedTriggerOrder.push_back(pair);
        }
        EXPECT_EQ(expectedOrder, order) << "released " << name;
        EXPECT_EQ(expectedTriggerOrder, triggerOrder) << "released " << name;
        EXPECT_EQ(before - lost.size(), m_State.touching.size()) << "released " << name;
        EXPECT_TRUE(shape->pairs.empty()) << "released " << name;
        return lost;
    }

    // Every shape's list holds exactly the map's pairs that name it.
    void ExpectListsMatchTheMap() const
    {
        for (const auto& named : m_Shapes)
        {
            size_t count = 0;
            for (const auto& entry : m_State.touching)
                count += (entry.first.first == named.second || entry.first.second == named.second) ? 1 : 0;
            ASSERT_EQ(count, named.second->pairs.size()) << named.first;
            for (size_t i = 0; i < named.second->pairs.size(); ++i)
            {
                const BulletPairState& pair = *named.second->pairs[i];
                const int side = pair.shapes[0] == named.second ? 0 : 1;
                ASSERT_EQ(named.second, pair.shapes[side]) << named.first;
                ASSERT_EQ(uint32_t(i), pair.places[side]) << named.first;
                ASSERT_EQ(1u, m_State.touching.count(BulletPairKey{pair.shapes[0], pair.shapes[1]})) << named.first;
            }
        }
    }

private:
    void Make(const std::string& name)
    {
        m_Actors.emplace_back();
        BulletActor& actor = m_Actors.back();
        actor.object = &actor.staticObject;
        actor.staticObject.setUserPointer(&actor);
        actor.shapes.emplace_back(new BulletShape());
        actor.shapes.back()->actor = &actor;
        m_Shapes[name] = actor.shapes.back().get();
        m_Names[actor.shapes.back().get()] = name;
    }
    std::string NameOf(const BulletShape* shape) const { return m_Names.at(shape); }
    static std::string Marked(const std::string& name, bool removed) { return removed ? name + "*" : name; }

    BulletPhysicsKit::State m_State;
    std::deque<BulletActor> m_Actors;
    std::map<std::string, BulletShape*> m_Shapes;
    std::map<const BulletShape*, std::string> m_Names;
};

struct Release
{
    const char* shape;
    std::vector<std::string> lost;                   // sorted; contacts "a+b", triggers "T~a", removed starred
};

struct ReleaseCase
{
    const char* what;
    std::vector<Release> releases;
};
}

// A released shape ends exactly its own pairs, reported lost in the order of the walk through
// every pair and flagged on its side; what it leaves stays whole for the releases after it.
TEST(BulletKitPairs, ReleasedShapeEndsItsOwnPairsInTheWalksOrder)
{
    const ReleaseCase cases[] = {
        {"the middle box, then its neighbours",
         {{"e", {"T~e*", "b+e*", "d+e*", "e*+F", "e*+f", "e*+h"}},
          {"b", {"T~b*", "a+b*", "b*+F", "b*+c"}},
          {"h", {"g+h*", "h*+F", "h*+i"}}}},
        {"the first box begun, then the last",
         {{"a", {"T~a*", "a*+F", "a*+b", "a*+d"}},
          {"i", {"f+i*", "h+i*", "i*+F"}}}},
        {"the floor, in a pair with every box",
         {{"F", {"a+F*", "b+F*", "c+F*", "d+F*", "e+F*", "f+F*", "g+F*", "h+F*", "i+F*"}},
          {"e", {"T~e*", "b+e*", "d+e*", "e*+f", "e*+h"}}}},
        {"the trigger, then a box it overlapped",
         {{"T", {"T*~a", "T*~b", "T*~e"}},
          {"a", {"a*+F", "a*+b", "a*+d"}}}},
        {"a box twice",
         {{"c", {"b+c*", "c*+F", "c*+f"}},
          {"c", {}}}},
    };
    for (const ReleaseCase& c : cases)
    {
        Pile pile;
        for (const Release& release : c.releases)
        {
            std::vector<std::string> lost = pile.Release(release.shape);
            std::sort(lost.begin(), lost.end());
            std::vector<std::string> expected = release.lost;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(expected, lost) << c.what << ", released " << release.shape;
            pile.ExpectListsMatchTheMap();
        }
    }
}

// A shape released and touching again ends only its new pairs; one in a single pair ends it.
TEST(BulletKitPairs, ShapeTouchingAgainAfterItsReleaseEndsOnlyItsNewPairs)
{
    Pile pile;
    pile.Release("e");
    pile.Begin("e", "F");
    pile.Begin("f", "e");
    pile.ExpectListsMatchTheMap();
    std::vector<std::string> lost = pile.Release("e");
    std::sort(lost.begin(), lost.end());
    EXPECT_EQ((std::vector<std::string>{"e*+F", "f+e*"}), lost);
    pile.Begin("e", "b");
    EXPECT_EQ((std::vector<std::string>{"e*+b"}), pile.Release("e"));
    pile.ExpectListsMatchTheMap();
}
