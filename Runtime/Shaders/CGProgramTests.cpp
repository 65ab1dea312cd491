/*
 * Checks the CGProgram class through the running object system. The suite setup brings up memory,
 * initializers and classes once; the tests then query the class tables and send one produced
 * object through a read and a write.
 */
#include "Runtime/Shaders/CGProgram.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class CGProgramTest : public LogCapture
{
protected:
    static void SetUpTestSuite()
    {
        InitializeMemory();
        // The order matters: the initializers run the callback that queues CGProgram, so they must
        // come before the classes are registered and initialized.
        ExecuteInitializations();
        RegisterBuiltinClasses();
        Object::InitializeAllClasses();
    }

    // A stored string: its length, its bytes, zero padding to 4.
    static void AppendStoredString(dynamic_array<uint8_t>& bytes, const char* text)
    {
        const int32_t length = static_cast<int32_t>(std::strlen(text));
        const size_t start = bytes.size();
        // Adding 3 and clearing the low two bits rounds up to a multiple of 4: "Lit" has 3 bytes,
        // takes 4, and fills 8 with its length.
        bytes.resize_initialized(start + 4 + ((static_cast<size_t>(length) + 3) & ~size_t(3)), 0);
        std::memcpy(bytes.data() + start, &length, 4);
        std::memcpy(bytes.data() + start + 4, text, static_cast<size_t>(length));
    }
};

TEST_F(CGProgramTest, IsATextAssetUnderItsOwnClassID)
{
    EXPECT_EQ(109, Object::StringToClassID("CGProgram"));
    EXPECT_EQ(49, Object::GetSuperClassID(109));
    EXPECT_FALSE(Object::ClassIDToRTTI(109)->isAbstract);
    EXPECT_FALSE(Object::IsClassIDSealed(109));
}

TEST_F(CGProgramTest, AStoredProgramLoadsWithItsTextAndDeclaresNoName)
{
    dynamic_array<uint8_t> stored(kMemTempAlloc);
    // The strings must follow the order in which the class reads them: name, script, path.
    AppendStoredString(stored, "Lit");
    AppendStoredString(stored, "Program \"vp\" { SubProgram { } }");
    AppendStoredString(stored, "Assets/Lit.cginc");

    Object* object = Object::Produce(109, 0, kMemBaseObject, kObjectCreateDefault);
    ASSERT_NE(nullptr, object);
    CGProgram* program = dynamic_cast<CGProgram*>(object);
    ASSERT_NE(nullptr, program);
    ReadObjectFromBytes(*program, stored, kNoTransferInstructionFlags);
    EXPECT_EQ("Lit", TolvaStr(program->GetName()));
    EXPECT_EQ("Program \"vp\" { SubProgram { } }", program->GetScript());
    EXPECT_EQ("Assets/Lit.cginc", program->GetPathName());
    EXPECT_EQ("", program->GetDeclaredName());

    // It writes back exactly the text asset's layout: nothing of its own.
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBytes(*program, written, kNoTransferInstructionFlags);
    // Asserting equal sizes first keeps the memcmp below within both arrays.
    ASSERT_EQ(stored.size(), written.size());
    EXPECT_EQ(0, std::memcmp(stored.data(), written.data(), stored.size()));
    EXPECT_TRUE(Errors().empty());
    DestroySingleObject(program);
}
}
