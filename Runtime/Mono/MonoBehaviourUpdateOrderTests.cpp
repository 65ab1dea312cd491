// Script components leaving and rejoining the update passes among several: the ones left keep the
// order they joined in, a behaviour that rejoins goes last, one destroyed during the pass before
// its turn is not called, and Start, OnDisable and OnDestroy come when they are due.

#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/Mono/TestFixtures/MonoBehaviourTestSupport.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"

#include <ostream>
#include <string>
#include <vector>

namespace
{
const char kNames[] = "ABCDE";
const int kCount = 5;

enum class Step
{
    Disable,            // the behaviour disabled from native code
    Enable,             // and enabled again
    Destroy,            // destroyed from native code, at once
    DestroySelf,        // destroys itself with Object.Destroy in its next Update
    DestroyOther,       // destroys the other with Object.Destroy in its next Update
};

struct Action
{
    Step step;
    char name;
    char other;
};

struct OrderCase
{
    const char* what;
    std::vector<Action> beforeFirstFrame;
    const char* setUpLog;               // OnEnable at the adding, then what the steps before the first frame logged
    const char* firstFrame;
    std::vector<Action> betweenFrames;
    const char* betweenLog;
    const char* secondFrame;
    const char* thirdFrame;
};

void PrintTo(const OrderCase& order, std::ostream* os)
{
    *os << order.what;
}

// The three passes of a frame over the named behaviours in the order given: the order worked out
// by hand for frames in which none leaves during the passes.
std::string Passes(const char* order)
{
    std::string log;
    for (char pass : std::string("FUL"))
    {
        for (const char* name = order; *name != '\0'; ++name)
            log += (log.empty() ? "" : " ") + std::string(1, pass) + *name;
    }
    return log;
}

std::string StartsThenPasses(const char* starts, const char* order)
{
    std::string log;
    for (const char* name = starts; *name != '\0'; ++name)
        log += std::string("S") + *name + " ";
    return log + Passes(order);
}

class MonoBehaviourUpdateOrderTest : public MonoBehaviourSuite, public ::testing::WithParamInterface<OrderCase>
{
protected:
    void AddBehaviours()
    {
        for (int i = 0; i < kCount; ++i)
            m_Behaviours[i] = AddScript(NewGameObject(std::string(1, kNames[i]).c_str()), "OrderedUpdateScript");
    }

    MonoBehaviour& Named(char name) { return *m_Behaviours[std::string(kNames).find(name)]; }

    void SetField(char name, const char* field, void* value)
    {
        MonoObject* instance = Named(name).GetInstance();
        mono_field_set_value(instance, mono_class_get_field_from_name(mono_object_get_class(instance), field), value);
    }

    void Apply(const std::vector<Action>& actions)
    {
        for (const Action& action : actions)
        {
            mono_bool yes = 1;
            switch (action.step)
            {
            case Step::Disable: Named(action.name).SetEnabled(false); break;
            case Step::Enable: Named(action.name).SetEnabled(true); break;
            case Step::Destroy: DestroyObjectHighLevel(&Named(action.name)); break;
            case Step::DestroySelf: SetField(action.name, "destroySelf", &yes); break;
            case Step::DestroyOther: SetField(action.name, "victim", Named(action.other).GetInstance()); break;
            }
        }
    }

    MonoBehaviour* m_Behaviours[kCount] = {};
};

TEST_P(MonoBehaviourUpdateOrderTest, TheBehavioursLeftRunInTheOrderTheyJoined)
{
    const OrderCase& order = GetParam();
    AddBehaviours();
    Apply(order.beforeFirstFrame);
    EXPECT_EQ(order.setUpLog, TakeLog());
    Frame();
    EXPECT_EQ(order.firstFrame, TakeLog());
    Apply(order.betweenFrames);
    EXPECT_EQ(order.betweenLog, TakeLog());
    Frame();
    EXPECT_EQ(order.secondFrame, TakeLog());
    Frame();
    EXPECT_EQ(order.thirdFrame, TakeLog());
    EXPECT_TRUE(ErrorMessages().empty());
}

const char kAdded[] = "+A +B +C +D +E";
const std::string kAll = StartsThenPasses("ABCDE", "ABCDE");

const OrderCase kCases[] = {
    {"FirstDestroyed", {}, kAdded, kAll.c_str(), {{Step::Destroy, 'A', 0}}, "-A ~A", "FB FC FD FE UB UC UD UE LB LC LD LE",
     "FB FC FD FE UB UC UD UE LB LC LD LE"},
    {"MiddleDestroyed", {}, kAdded, kAll.c_str(), {{Step::Destroy, 'C', 0}}, "-C ~C", "FA FB FD FE UA UB UD UE LA LB LD LE",
     "FA FB FD FE UA UB UD UE LA LB LD LE"},
    {"LastDestroyed", {}, kAdded, kAll.c_str(), {{Step::Destroy, 'E', 0}}, "-E ~E", "FA FB FC FD UA UB UC UD LA LB LC LD",
     "FA FB FC FD UA UB UC UD LA LB LC LD"},
    // Object.Destroy disables at once; the destruction comes with the delayed calls after the updates.
    {"MiddleDestroysItselfInItsUpdate", {}, kAdded, kAll.c_str(), {{Step::DestroySelf, 'C', 0}}, "",
     "FA FB FC FD FE UA UB UC -C UD UE ~C LA LB LD LE", "FA FB FD FE UA UB UD UE LA LB LD LE"},
    {"AnEarlierOneDestroysALaterOneBeforeItsTurn", {}, kAdded, kAll.c_str(), {{Step::DestroyOther, 'B', 'D'}}, "",
     "FA FB FC FD FE UA UB -D UC UE ~D LA LB LC LE", "FA FB FC FE UA UB UC UE LA LB LC LE"},
    {"ALaterOneDestroysAnEarlierOneAfterItsTurn", {}, kAdded, kAll.c_str(), {{Step::DestroyOther, 'D', 'B'}}, "",
     "FA FB FC FD FE UA UB UC UD -B UE ~B LA LC LD LE", "FA FC FD FE UA UC UD UE LA LC LD LE"},
    {"EveryOneDestroysItselfInItsUpdate", {}, kAdded, kAll.c_str(),
     {{Step::DestroySelf, 'A', 0}, {Step::DestroySelf, 'B', 0}, {Step::DestroySelf, 'C', 0}, {Step::DestroySelf, 'D', 0},
      {Step::DestroySelf, 'E', 0}},
     "", "FA FB FC FD FE UA -A UB -B UC -C UD -D UE -E ~A ~B ~C ~D ~E", ""},
    // A behaviour that rejoins goes to the end of each pass; its Start does not run again.
    {"OneRejoins", {}, kAdded, kAll.c_str(), {{Step::Disable, 'B', 0}, {Step::Enable, 'B', 0}}, "-B +B",
     "FA FC FD FE FB UA UC UD UE UB LA LC LD LE LB", "FA FC FD FE FB UA UC UD UE UB LA LC LD LE LB"},
    {"FirstMiddleAndLastLeaveAndTheMiddleRejoins", {}, kAdded, kAll.c_str(),
     {{Step::Disable, 'A', 0}, {Step::Disable, 'C', 0}, {Step::Disable, 'E', 0}, {Step::Enable, 'C', 0}}, "-A -C -E +C",
     "FB FD FC UB UD UC LB LD LC", "FB FD FC UB UD UC LB LD LC"},
    // Disabled before its first frame: no Start until it is enabled, then Start before its first update.
    {"OneDisabledBeforeItsFirstFrame", {{Step::Disable, 'B', 0}}, "+A +B +C +D +E -B", "SA SC SD SE FA FC FD FE UA UC UD UE LA LC LD LE",
     {{Step::Enable, 'B', 0}}, "+B", "SB FA FC FD FE FB UA UC UD UE UB LA LC LD LE LB",
     "FA FC FD FE FB UA UC UD UE UB LA LC LD LE LB"},
    {"OneRejoinsTwiceBeforeItsFirstFrame", {{Step::Disable, 'B', 0}, {Step::Enable, 'B', 0}, {Step::Disable, 'B', 0}, {Step::Enable, 'B', 0}},
     "+A +B +C +D +E -B +B -B +B", "SA SC SD SE SB FA FC FD FE FB UA UC UD UE UB LA LC LD LE LB", {}, "",
     "FA FC FD FE FB UA UC UD UE UB LA LC LD LE LB", "FA FC FD FE FB UA UC UD UE UB LA LC LD LE LB"},
    {"OneDestroyedBeforeItsFirstFrame", {{Step::Destroy, 'B', 0}}, "+A +B +C +D +E -B ~B",
     "SA SC SD SE FA FC FD FE UA UC UD UE LA LC LD LE", {}, "", "FA FC FD FE UA UC UD UE LA LC LD LE",
     "FA FC FD FE UA UC UD UE LA LC LD LE"},
};

INSTANTIATE_TEST_SUITE_P(Removals, MonoBehaviourUpdateOrderTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.what); });
}
