#include "Runtime/Profiler/InstrumentationHooks.h"

#include "Runtime/Profiler/InstrumentationManager.h"
#include "Runtime/Profiler/PerThreadProfiler.h"
#include "Runtime/Profiler/TestFixtures/ProfilerFixture.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Hand-assembled x86-64 functions, each at its own 64-byte slot of one executable page.
const uint8_t kAdd[] = {0x55, 0x48, 0x89, 0xE5,     // push rbp; mov rbp, rsp
                        0x8D, 0x04, 0x37,           // lea eax, [rdi + rsi]
                        0x5D, 0xC3};                // pop rbp; ret
const uint8_t kAddFloats[] = {0x55, 0x48, 0x89, 0xE5, 0xF3, 0x0F, 0x58, 0xC1,   // addss xmm0, xmm1
                              0x5D, 0xC3};
// Calls its argument (a function of no arguments) with the stack aligned, returns 5.
const uint8_t kCallArgument[] = {0x55, 0x48, 0x89, 0xE5, 0x48, 0x83, 0xEC, 0x10,   // sub rsp, 16
                                 0xFF, 0xD7,                                         // call rdi
                                 0xB8, 0x05, 0x00, 0x00, 0x00,                      // mov eax, 5
                                 0x48, 0x83, 0xC4, 0x10, 0x5D, 0xC3};
const uint8_t kStartsWithCall[] = {0xE8, 0x00, 0x00, 0x00, 0x00, 0xC3};
const uint8_t kReturnsEarly[] = {0x55, 0x5D, 0xC3, 0x90, 0x90, 0x90};
const uint8_t kReadsNearCode[] = {0x48, 0x8B, 0x05, 0x00, 0x00, 0x00, 0x00, 0xC3};  // mov rax, [rip]
const uint8_t kShortJump[] = {0x55, 0xEB, 0x00, 0x5D, 0xC3, 0x90};

enum Slot
{
    kSlotAdd,
    kSlotAddFloats,
    kSlotCallArgument,
    kSlotStartsWithCall,
    kSlotReturnsEarly,
    kSlotReadsNearCode,
    kSlotShortJump,
    kSlotImportStub,
    kSlotCount,
};

int gDepthSeen = -1;
void NoteDepth() { gDepthSeen = InstrumentationHooks::GetReturnStackDepth(); }

class InstrumentationHooksTest : public ProfilerFixture
{
protected:
    void SetUp() override
    {
        ProfilerFixture::SetUp();
        void* page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(MAP_FAILED, page);
        m_Code = static_cast<uint8_t*>(page);
        std::memset(m_Code, 0xCC, 4096);
        Place(kSlotAdd, kAdd, sizeof(kAdd));
        Place(kSlotAddFloats, kAddFloats, sizeof(kAddFloats));
        Place(kSlotCallArgument, kCallArgument, sizeof(kCallArgument));
        Place(kSlotStartsWithCall, kStartsWithCall, sizeof(kStartsWithCall));
        Place(kSlotReturnsEarly, kReturnsEarly, sizeof(kReturnsEarly));
        Place(kSlotReadsNearCode, kReadsNearCode, sizeof(kReadsNearCode));
        Place(kSlotShortJump, kShortJump, sizeof(kShortJump));
        // An import stub: jmp [rip + 0] to the address stored behind it, the adding function.
        uint8_t stub[14] = {0xFF, 0x25, 0x00, 0x00, 0x00, 0x00};
        const uint8_t* target = At(kSlotAdd);
        std::memcpy(stub + 6, &target, 8);
        Place(kSlotImportStub, stub, sizeof(stub));
    }
    void TearDown() override
    {
        InstrumentationHooks::UninstrumentAll();
        munmap(m_Code, 4096);
        ProfilerFixture::TearDown();
    }
    void Place(Slot slot, const uint8_t* bytes, size_t size) { std::memcpy(At(slot), bytes, size); }
    uint8_t* At(Slot slot) const { return m_Code + 64 * slot; }
    std::vector<uint8_t> Bytes(Slot slot) const { return std::vector<uint8_t>(At(slot), At(slot) + 64); }

    int Add(int a, int b) const { return reinterpret_cast<int (*)(int, int)>(At(kSlotAdd))(a, b); }

    uint8_t* m_Code = nullptr;
};

TEST_F(InstrumentationHooksTest, AHookedFunctionComputesAsBeforeAndIsMeasuredOnce)
{
    const std::vector<uint8_t> before = Bytes(kSlotAdd);
    ASSERT_TRUE(InstrumentationHooks::Instrument("Test.Add(int,int)", At(kSlotAdd), sizeof(kAdd)));
    EXPECT_EQ(0xE9, At(kSlotAdd)[0]) << "the entry jumps to the trampoline";
    BeginFrame();
    EXPECT_EQ(7, Add(3, 4));
    EXPECT_EQ(-1, Add(2, -3));
    EXPECT_EQ(0, InstrumentationHooks::GetReturnStackDepth());
    int measured = 0;
    for (int i = 0; i < m_Recorder->GetUsedSampleCount(); ++i)
    {
        const ProfilerInformation* information = Sample(i).information;
        measured += information != nullptr && std::string(information->name) == "Test.Add(int,int)" ? 1 : 0;
    }
    EXPECT_EQ(2, measured) << "one sample a call";
    InstrumentationHooks::Uninstrument("Test.Add(int,int)");
    EXPECT_EQ(before, Bytes(kSlotAdd)) << "the function's bytes are back exactly";
    EXPECT_FALSE(InstrumentationHooks::IsInstrumented("Test.Add(int,int)"));
    EXPECT_EQ(7, Add(3, 4));
}

TEST_F(InstrumentationHooksTest, VectorArgumentsAndResultsPassThroughTheTrampoline)
{
    ASSERT_TRUE(InstrumentationHooks::Instrument("Test.AddFloats", At(kSlotAddFloats), sizeof(kAddFloats)));
    const auto addFloats = reinterpret_cast<float (*)(float, float)>(At(kSlotAddFloats));
    EXPECT_EQ(3.75f, addFloats(1.5f, 2.25f));
}

TEST_F(InstrumentationHooksTest, TheReturnStackHoldsTheCallInProgress)
{
    ASSERT_TRUE(InstrumentationHooks::Instrument("Test.CallArgument", At(kSlotCallArgument), sizeof(kCallArgument)));
    gDepthSeen = -1;
    EXPECT_EQ(5, reinterpret_cast<int (*)(void (*)())>(At(kSlotCallArgument))(NoteDepth));
    EXPECT_EQ(1, gDepthSeen);
    EXPECT_EQ(0, InstrumentationHooks::GetReturnStackDepth());
}

TEST_F(InstrumentationHooksTest, FunctionsWhoseFirstBytesCannotMoveAreNotHooked)
{
    const struct
    {
        Slot slot;
        size_t size;
        const char* why;
    } kCases[] = {
        {kSlotStartsWithCall, sizeof(kStartsWithCall), "a call first"},
        {kSlotReturnsEarly, sizeof(kReturnsEarly), "a return within five bytes"},
        {kSlotReadsNearCode, sizeof(kReadsNearCode), "an address relative to the instruction pointer"},
        {kSlotShortJump, sizeof(kShortJump), "a jump within five bytes"},
        {kSlotAdd, 3, "fewer than five bytes of code"},
    };
    for (const auto& entry : kCases)
    {
        const std::vector<uint8_t> before = Bytes(entry.slot);
        EXPECT_FALSE(InstrumentationHooks::Instrument(entry.why, At(entry.slot), entry.size)) << entry.why;
        EXPECT_FALSE(InstrumentationHooks::IsInstrumented(entry.why)) << entry.why;
        EXPECT_EQ(before, Bytes(entry.slot)) << entry.why;
    }
    EXPECT_FALSE(InstrumentationHooks::Instrument("", At(kSlotAdd), sizeof(kAdd)));
    EXPECT_FALSE(InstrumentationHooks::Instrument("Test.Null", nullptr, 16));
}

TEST_F(InstrumentationHooksTest, AFunctionEnteredThroughAnImportStubIsHookedAtItsTarget)
{
    const std::vector<uint8_t> stub = Bytes(kSlotImportStub);
    ASSERT_TRUE(InstrumentationHooks::Instrument("Test.Imported", At(kSlotImportStub), 14));
    EXPECT_EQ(stub, Bytes(kSlotImportStub));
    EXPECT_EQ(0xE9, At(kSlotAdd)[0]);
    EXPECT_EQ(9, reinterpret_cast<int (*)(int, int)>(At(kSlotImportStub))(4, 5));
}

TEST_F(InstrumentationHooksTest, HookingTwiceLeavesOneHook)
{
    ASSERT_TRUE(InstrumentationHooks::Instrument("Test.Add", At(kSlotAdd), sizeof(kAdd)));
    const std::vector<uint8_t> hooked = Bytes(kSlotAdd);
    EXPECT_TRUE(InstrumentationHooks::Instrument("Test.Add", At(kSlotAdd), sizeof(kAdd)));
    EXPECT_EQ(hooked, Bytes(kSlotAdd));
    InstrumentationHooks::Uninstrument("Test.Add");
    EXPECT_EQ(0x55, At(kSlotAdd)[0]);
}

// The method table's side: enabling hooks a compiled method, the mask hooks what its kinds
// compile, and the reload of the assemblies unhooks everything but keeps measured methods listed.
TEST_F(InstrumentationHooksTest, TheMethodTableHooksWhatTheEditorAndTheMaskAskFor)
{
    SetAutoInstrumentMask(kInstrumentationUserAssembly);
    profiler_method_compiled("Hero:Add (int,int)", At(kSlotAdd), sizeof(kAdd), kInstrumentationUserAssembly);
    profiler_method_compiled("Tolva.Engine:AddFloats (single,single)", At(kSlotAddFloats), sizeof(kAddFloats),
                             kInstrumentationEngineAssembly);
    EXPECT_TRUE(InstrumentationHooks::IsInstrumented("Hero.Add(int,int)"));
    EXPECT_FALSE(InstrumentationHooks::IsInstrumented("Tolva.Engine.AddFloats(single,single)"));
    EXPECT_TRUE(EnableInstrumentedFunction("Tolva.Engine.AddFloats(single,single)"));
    EXPECT_TRUE(InstrumentationHooks::IsInstrumented("Tolva.Engine.AddFloats(single,single)"));
    profiler_method_compiled("Hero:Early ()", At(kSlotReturnsEarly), sizeof(kReturnsEarly), kInstrumentationEngineAssembly);
    EXPECT_FALSE(EnableInstrumentedFunction("Hero.Early()"));
    EXPECT_FALSE(EnableInstrumentedFunction("Hero.NeverCompiled()"));
    InstrumentedFunctionInfo info = {};
    ASSERT_TRUE(FindInstrumentedFunction("Hero.Early()", info));
    EXPECT_FALSE(info.enabled);

    DisableInstrumentedFunction("Tolva.Engine.AddFloats(single,single)");
    EXPECT_FALSE(InstrumentationHooks::IsInstrumented("Tolva.Engine.AddFloats(single,single)"));
    EXPECT_EQ(0x55, At(kSlotAddFloats)[0]);

    ResetInstrumentedFunctions();
    EXPECT_EQ(0x55, At(kSlotAdd)[0]) << "the reload unhooks";
    ASSERT_TRUE(FindInstrumentedFunction("Hero.Add(int,int)", info));
    EXPECT_TRUE(info.enabled);
    EXPECT_EQ(nullptr, info.codeStart);
    EXPECT_FALSE(FindInstrumentedFunction("Hero.Early()", info));
    SetAutoInstrumentMask(0);
    profiler_method_compiled("Hero:Add (int,int)", At(kSlotAdd), sizeof(kAdd), kInstrumentationUserAssembly);
    EXPECT_TRUE(InstrumentationHooks::IsInstrumented("Hero.Add(int,int)")) << "hooked again at its next compilation";
    DisableInstrumentedFunction("Hero.Add(int,int)");
    ResetInstrumentedFunctions();
    EXPECT_FALSE(FindInstrumentedFunction("Hero.Add(int,int)", info));
}
}
