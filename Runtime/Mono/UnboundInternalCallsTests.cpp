#include "Runtime/Mono/UnboundInternalCalls.h"

#include "Runtime/Mono/AssemblyClasses.h"
#include "Runtime/Mono/TestFixtures/MonoTestRuntime.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
void RegisteredProbe() {}

// Declared here, registered by the runtime's start; its two neighbours are registered by nobody.
ScriptingInternalCallRegistrar gRegistered("TolvaTests.BindingCheckProbe/Nested::Registered", SCRIPTING_ICALL(RegisteredProbe));

class UnboundInternalCallsTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartMonoTestRuntime()); }

    // A method of the probe class, or of a class nested in it.
    static MonoMethod* ProbeMethod(const char* nested, const char* name)
    {
        MonoClass* probe = mono_class_from_name(GetMonoTestImage("TolvaTests.dll"), "TolvaTests", "BindingCheckProbe");
        MonoClass* klass = nested == nullptr ? probe : nullptr;
        for (MonoClass* candidate : GetAssemblyImageClasses(GetMonoTestImage("TolvaTests.dll")))
        {
            if (nested != nullptr && mono_class_get_nesting_type(candidate) == probe && std::string(mono_class_get_name(candidate)) == nested)
                klass = candidate;
        }
        return klass != nullptr ? mono_class_get_method_from_name(klass, name, -1) : nullptr;
    }
};
}

TEST_F(UnboundInternalCallsTest, NamesAMethodAsTheRuntimeLooksItsInternalCallUp)
{
    MonoMethod* outer = ProbeMethod(nullptr, "Unregistered");
    MonoMethod* nested = ProbeMethod("Nested", "Registered");
    ASSERT_NE(nullptr, outer);
    ASSERT_NE(nullptr, nested);
    MonoMethod* outerToo = ProbeMethod(nullptr, "Plain");
    MonoMethod* nestedToo = ProbeMethod("Nested", "UnregisteredToo");
    ASSERT_NE(nullptr, outerToo);
    ASSERT_NE(nullptr, nestedToo);
    // One writer for all: each name whole, whether its class is the last one's or not.
    InternalCallNameWriter names;
    EXPECT_STREQ("TolvaTests.BindingCheckProbe::Unregistered", names.NameOf(outer).c_str());
    EXPECT_STREQ("TolvaTests.BindingCheckProbe::Plain", names.NameOf(outerToo).c_str());
    EXPECT_STREQ("TolvaTests.BindingCheckProbe/Nested::Registered", names.NameOf(nested).c_str());
    EXPECT_STREQ("TolvaTests.BindingCheckProbe/Nested::UnregisteredToo", names.NameOf(nestedToo).c_str());
    EXPECT_STREQ("TolvaTests.BindingCheckProbe::Unregistered", names.NameOf(outer).c_str());
}

TEST_F(UnboundInternalCallsTest, FindsEveryInternalCallWithoutARegisteredFunctionAndNoOther)
{
    ASSERT_TRUE(IsInternalCallRegistered("TolvaTests.BindingCheckProbe/Nested::Registered"));
    ASSERT_TRUE(IsInternalCallRegistered("TolvaTests.InternalCallProbe::NativeCombine"));
    // Of the probes, only the check's two unregistered calls: not its registered one nor its plain
    // method, nor the calls another probe registers here. (Probes whose tests register their calls
    // elsewhere are left out.)
    std::vector<std::string> unbound;
    for (const TolvaStr& name : FindUnboundInternalCalls(GetMonoTestImage("TolvaTests.dll")))
    {
        const std::string text = name.c_str();
        if (text.rfind("TolvaTests.BindingCheckProbe", 0) == 0 || text.rfind("TolvaTests.InternalCallProbe", 0) == 0)
            unbound.push_back(text);
    }
    std::sort(unbound.begin(), unbound.end());
    const std::vector<std::string> expected = {"TolvaTests.BindingCheckProbe/Nested::UnregisteredToo",
                                               "TolvaTests.BindingCheckProbe::Unregistered"};
    EXPECT_EQ(expected, unbound);
}
