#include "Runtime/Profiler/InstrumentationManager.h"

#include "Runtime/Profiler/ProfilerScripting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Writes a relative call (E8) at code + at to target.
void WriteCall(uint8_t* code, size_t at, const void* target)
{
    const int64_t displacement = reinterpret_cast<intptr_t>(target) - reinterpret_cast<intptr_t>(code + at + 5);
    const int32_t rel32 = static_cast<int32_t>(displacement);
    code[at] = 0xE8;
    std::memcpy(code + at + 1, &rel32, 4);
}

void ForgetInstrumentation()
{
    ResetInstrumentedFunctions();
    SetAutoInstrumentMask(0);
}

class InstrumentationManagerTest : public testing::Test
{
protected:
    void SetUp() override { ForgetInstrumentation(); }
    void TearDown() override { ForgetInstrumentation(); }

    static std::string Normalized(const char* fullName)
    {
        dynamic_array<char> name(kMemTempAlloc);
        NormalizeInstrumentedMethodName(fullName, name);
        return std::string(name.data(), name.size());
    }
    static std::vector<uint32_t> List()
    {
        dynamic_array<uint32_t> words(kMemTempAlloc);
        ListInstrumentedFunctions(words);
        return std::vector<uint32_t>(words.begin(), words.end());
    }
    // The words of a text: its bytes, a zero and zeros up to a whole word.
    static void AppendText(std::vector<uint32_t>& words, const char* text)
    {
        std::vector<uint32_t> textWords(std::strlen(text) / 4 + 1, 0);
        std::memcpy(textWords.data(), text, std::strlen(text));
        words.insert(words.end(), textWords.begin(), textWords.end());
    }
    uint8_t m_Code[64] = {};
};
}

TEST_F(InstrumentationManagerTest, RuntimeNamesBecomeDottedWithoutTheSpaceBeforeTheParameters)
{
    const struct
    {
        const char* fullName;
        const char* name;
    } cases[] = {
        {"Game.Hero:Update ()", "Game.Hero.Update()"},
        {"Hero:Move (single,int)", "Hero.Move(single,int)"},
        {"Outer/Inner:.ctor ()", "Outer/Inner..ctor()"},
        {"Hero:Say (string) ", "Hero.Say(string) "},
        {"(wrapper managed-to-native) Hero:Native ()", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.name, Normalized(c.fullName)) << c.fullName;
    EXPECT_EQ("", Normalized(nullptr));
}

// 1, 2, "", the count, then each name (in name order) with its measured flag; the words worked
// by hand from the reply's layout.
TEST_F(InstrumentationManagerTest, TheListHoldsEveryCompiledMethodOnce)
{
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 0, 0}), List());
    profiler_method_compiled("Hero:Update ()", m_Code, 16, kInstrumentationUserAssembly);
    profiler_method_compiled("Cam:Go ()", m_Code + 16, 8, kInstrumentationEngineAssembly);
    profiler_method_compiled("(wrapper runtime-invoke) object:runtime_invoke_void ()", m_Code + 32, 8, kInstrumentationEngineAssembly);
    profiler_method_compiled("Hero:Null ()", nullptr, 8, kInstrumentationUserAssembly);
    // Compiled again: one entry, with the new code.
    profiler_method_compiled("Hero:Update ()", m_Code + 40, 24, kInstrumentationUserAssembly);

    std::vector<uint32_t> expected = {1, 2, 0, 2};
    AppendText(expected, "Cam.Go()");
    expected.push_back(0);
    AppendText(expected, "Hero.Update()");
    expected.push_back(0);
    EXPECT_EQ(expected, List());

    InstrumentedFunctionInfo info = {};
    ASSERT_TRUE(FindInstrumentedFunction("Hero.Update()", info));
    EXPECT_EQ(m_Code + 40, info.codeStart);
    EXPECT_EQ(24u, info.codeSize);
    EXPECT_EQ(uint32_t(kInstrumentationUserAssembly), info.assemblyKind);
    EXPECT_FALSE(info.enabled);
    EXPECT_FALSE(FindInstrumentedFunction("Hero.Null()", info));
}

// The reload of the assemblies frees the compiled code: no method, and no callee read from it,
// outlives it; the mask does.
TEST_F(InstrumentationManagerTest, TheReloadOfTheAssembliesForgetsTheMethodsButNotTheMask)
{
    SetAutoInstrumentMask(8);
    std::memset(m_Code, 0x90, sizeof(m_Code));
    WriteCall(m_Code, 0, m_Code + 32);
    profiler_method_compiled("Hero:Update ()", m_Code, 5, kInstrumentationUserAssembly);
    profiler_method_compiled("Hero:Move ()", m_Code + 32, 1, kInstrumentationUserAssembly);
    ClearMonoProfilerMethodCache();
    EXPECT_EQ(8u, GetAutoInstrumentMask());
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 0, 0}), List());
    InstrumentedFunctionInfo info = {};
    EXPECT_FALSE(FindInstrumentedFunction("Hero.Update()", info));
    dynamic_array<uint32_t> words(kMemTempAlloc);
    ListInstrumentedCallees("Hero.Update()", words);
    EXPECT_EQ(0u, words.back());
}

// A calls C, B, C again and an address no method starts at; the reply lists B and C once each,
// in name order, after 1, 2 and A's name.
TEST_F(InstrumentationManagerTest, CalleesAreTheCompiledMethodsACodeCallsDirectly)
{
    std::memset(m_Code, 0x90, sizeof(m_Code));
    WriteCall(m_Code, 0, m_Code + 48);
    WriteCall(m_Code, 5, m_Code + 32);
    WriteCall(m_Code, 10, m_Code + 48);
    WriteCall(m_Code, 15, m_Code + 40);
    m_Code[20] = 0xC3;
    profiler_method_compiled("Game.A:Run ()", m_Code, 21, kInstrumentationUserAssembly);
    profiler_method_compiled("Game.B:Go (int)", m_Code + 32, 1, kInstrumentationUserAssembly);
    profiler_method_compiled("Game.C:Do ()", m_Code + 48, 1, kInstrumentationUserAssembly);

    dynamic_array<uint32_t> words(kMemTempAlloc);
    ListInstrumentedCallees("Game.A.Run()", words);
    std::vector<uint32_t> expected = {1, 2};
    AppendText(expected, "Game.A.Run()");
    expected.push_back(2);
    AppendText(expected, "Game.B.Go(int)");
    expected.push_back(0);
    AppendText(expected, "Game.C.Do()");
    expected.push_back(0);
    EXPECT_EQ(expected, std::vector<uint32_t>(words.begin(), words.end()));

    words.clear();
    ListInstrumentedCallees("Game.Unknown()", words);
    expected = {1, 2};
    AppendText(expected, "Game.Unknown()");
    expected.push_back(0);
    EXPECT_EQ(expected, std::vector<uint32_t>(words.begin(), words.end()));
}

// Compilations from before the first request, from before a mask and from after it count in the
// order they came: the last code of a method is its entry's, whichever way each was kept.
TEST_F(InstrumentationManagerTest, EveryCompilationCountsInItsOrderWhenMeasuringBeginsBetweenThem)
{
    profiler_method_compiled("Hero:Update ()", m_Code, 16, kInstrumentationUserAssembly);
    profiler_method_compiled("Cam:Go ()", m_Code + 16, 8, kInstrumentationEngineAssembly);
    // Measures other assemblies only: neither method gets hooked.
    SetAutoInstrumentMask(kInstrumentationOtherAssembly);
    profiler_method_compiled("Hero:Update ()", m_Code + 40, 24, kInstrumentationUserAssembly);
    SetAutoInstrumentMask(0);
    profiler_method_compiled("Cam:Go ()", m_Code + 32, 4, kInstrumentationEngineAssembly);

    InstrumentedFunctionInfo info = {};
    ASSERT_TRUE(FindInstrumentedFunction("Hero.Update()", info));
    EXPECT_EQ(m_Code + 40, info.codeStart);
    EXPECT_EQ(24u, info.codeSize);
    EXPECT_FALSE(info.enabled);
    ASSERT_TRUE(FindInstrumentedFunction("Cam.Go()", info));
    EXPECT_EQ(m_Code + 32, info.codeStart);
    EXPECT_EQ(4u, info.codeSize);

    // Compiled after the table was read, and again after the reload forgot them.
    profiler_method_compiled("Cam:Go ()", m_Code + 48, 2, kInstrumentationEngineAssembly);
    ASSERT_TRUE(FindInstrumentedFunction("Cam.Go()", info));
    EXPECT_EQ(m_Code + 48, info.codeStart);
    profiler_method_compiled("Hero:Update ()", m_Code, 16, kInstrumentationUserAssembly);
    ResetInstrumentedFunctions();
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 0, 0}), List());
}
