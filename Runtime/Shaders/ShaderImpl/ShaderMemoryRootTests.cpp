#include "Runtime/Shaders/ShaderImpl/ShaderMemoryRoot.h"

#include "Runtime/Allocator/AllocationRoots.h"
#include "Runtime/Profiler/MemoryProfiler.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderPass.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(ShaderMemoryRootTest, PassesAndInternedNamesAreChargedToTheShaderRuntime)
{
    ASSERT_NE(GetMemoryProfiler(), nullptr);
    InitializeFastPropertyNames();
    AllocationRootReference* root = GetShaderMemoryRootReference();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->objectName.c_str(), "Tintforge");

    Tintforge::Pass* pass = Tintforge::Pass::NewPass();
    EXPECT_EQ(get_root_reference(pass, kMemNewDelete), root);
    pass->Release();

    // A name longer than a quarter of the names' shared blocks gets a copy of its own.
    const std::string longName = "_MemoryRootTest" + std::string(20000, 'x');
    const Tintforge::FastPropertyName name(longName.c_str());
    EXPECT_EQ(get_root_reference(name.GetName(), kMemShader), root);

    // Outside a scope nothing is charged to it.
    int* other = new int(3);
    EXPECT_NE(get_root_reference(other, kMemNewDelete), root);
    delete other;
    {
        ShaderMemoryRootScope scope;
        int* inside = new int(4);
        EXPECT_EQ(get_root_reference(inside, kMemNewDelete), root);
        delete inside;
    }
}
}
