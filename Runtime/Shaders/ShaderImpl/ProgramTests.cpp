/*
 * Checks variant scoring, the match cache, and how the programs of a pass recover when the device
 * cannot create a variant. The ProgramTest cases run on a fake device that decides from the first
 * code byte whether a program is usable, unsupported or refused, and counts the attempts. Variants
 * built by the helper are handed to a Program, which owns them and creates their device programs
 * when they are chosen. Programs and passes are released while the device is still installed,
 * since destruction goes through it.
 */
#include "Runtime/Shaders/ShaderImpl/Program.h"

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GfxNullDevice.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/Shaders/ShaderImpl/PassVariants.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace
{
using Tintforge::Pass;
using Tintforge::Program;
using Tintforge::SubProgram;

const uint8_t kCompiles = 1;
const uint8_t kFailsToCompile = 2;          // the device makes an unsupported program
const uint8_t kRefused = 3;                 // the device makes none
const uint8_t kCompilesForGL = 4;           // a program of the GL program classes

class FakeGpuProgram : public GpuProgram
{
public:
    FakeGpuProgram(bool supported, int implType)
    {
        m_NotSupported = !supported;
        m_ImplType = implType;
    }
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
};

// An OpenGL core device whose programs compile as the first byte of their code says; the
// programs made are counted.
class ProgramDevice : public RecordingGfxDevice
{
public:
    ProgramDevice() : RecordingGfxDevice("glcore45") {}
    GpuProgram* CreateGpuProgram(int, const uint8_t* code, size_t size, CreateGpuProgramOutput& output) override
    {
        // Counts attempts, so refused programs are included; the check of the ten rounds relies on
        // that.
        m_Created++;
        output.CreateParams();
        if (size == 0 || code[0] == kRefused)
            return nullptr;
        return new FakeGpuProgram(code[0] != kFailsToCompile, code[0] == kCompilesForGL ? 6 : 1);
    }
    int m_Created = 0;
};

ShaderKeywordSet Keywords(std::initializer_list<int> keywords)
{
    ShaderKeywordSet set;
    for (int keyword : keywords)
        set.Enable(keyword);
    return set;
}

// The caller owns the result until AddSubProgram takes it. There is no property list, so creation
// is handed null for it.
SubProgram* Variant(std::initializer_list<int> keywords, uint8_t code = kCompiles)
{
    return new SubProgram(6, std::vector<uint8_t>{code}, Keywords(keywords), nullptr);
}

class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeShaderTags();
        SetGfxDevice(&m_Device);
    }
    // m_Device dies with the fixture, so the global pointer to it has to be cleared first.
    void TearDown() override { SetGfxDevice(nullptr); }

    // Declared before m_Device, so it is built first and destroyed last and spans the device's
    // whole life.
    GraphicsCapsRestorer m_Caps;
    ProgramDevice m_Device;
};

TEST(FindBestMatchTest, RequestedKeywordsScoreOneAndUnrequestedOnesCostSixteen)
{
    const int A = 3, B = 40;
    struct Case
    {
        std::vector<ShaderKeywordSet> candidates;
        ShaderKeywordSet requested;
        std::vector<ShaderKeywordSet> excluded;
        int best;
    };
    // Scores row by row: 0 and 1; 0 and -16; 0 and -16; -16 twice, where the first wins; 1, 2 and
    // 1; 1 and an excluded 2, so 1 wins. The last two rows have no candidate left and give -1.
    const Case cases[] = {
        {{Keywords({}), Keywords({A})}, Keywords({A}), {}, 1},
        {{Keywords({}), Keywords({A})}, Keywords({}), {}, 0},
        {{Keywords({}), Keywords({A})}, Keywords({B}), {}, 0},
        {{Keywords({A}), Keywords({B})}, Keywords({}), {}, 0},
        {{Keywords({A}), Keywords({A, B}), Keywords({B})}, Keywords({A, B}), {}, 1},
        {{Keywords({A}), Keywords({A, B})}, Keywords({A, B}), {Keywords({A, B})}, 0},
        {{Keywords({A})}, Keywords({A}), {Keywords({A})}, -1},
        {{}, Keywords({A}), {}, -1},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++)
        EXPECT_EQ(Tintforge::FindBestMatch(cases[i].requested, cases[i].candidates, cases[i].excluded), cases[i].best) << i;
}

TEST(SubProgramMatchCacheTest, KeysHashAsTabledAndTheTableStaysAtMostHalfFull)
{
    // Computed by hand from the first 64 bits: k * 4097 + 0x7ED55D16, folded, times 33 + 0x165667B1.
    EXPECT_EQ(Tintforge::HashKeywordSetForMatchCache(ShaderKeywordSet{{1, 0, 0, 0}}), 0x069F26C2u);
    EXPECT_EQ(Tintforge::HashKeywordSetForMatchCache(ShaderKeywordSet{{0, 0, 0, 0}}), 0x069D16A1u);
    // The low half of k * 4097 + 0x7ED55D16 is 0xD671338E, whose top 13 bits are 0x1ACE; x becomes
    // 0x1110EB7C, and x * 33 + 0x165667B1 gives 0x4984C2AD. The words 7 and 9 play no part.
    EXPECT_EQ(Tintforge::HashKeywordSetForMatchCache(ShaderKeywordSet{{0x12345678, 0x9ABCDEF0, 7, 9}}), 0x4984C2ADu);

    Tintforge::SubProgramMatchCache cache;
    EXPECT_EQ(cache.GetBucketCount(), 32u);
    SubProgram* values[40];
    for (int i = 0; i < 40; i++)
    {
        // Made-up, distinct, non-null addresses will do, because the cache stores and returns
        // pointers without following them.
        values[i] = reinterpret_cast<SubProgram*>(static_cast<uintptr_t>(i + 1) * 8);
        cache.Insert(ShaderKeywordSet{{static_cast<uint32_t>(i), 0, static_cast<uint32_t>(i % 3), 0}}, values[i]);
        // Growth comes with the 17th and the 33rd key, as 2 * 17 > 32 and 2 * 33 > 64.
        EXPECT_EQ(cache.GetBucketCount(), i < 16 ? 32u : (i < 32 ? 64u : 128u)) << i;
    }
    // Looking every key up after two growths shows that rehashing loses no entry.
    for (int i = 0; i < 40; i++)
    {
        SubProgram* found = nullptr;
        ASSERT_TRUE(cache.Find(ShaderKeywordSet{{static_cast<uint32_t>(i), 0, static_cast<uint32_t>(i % 3), 0}}, found));
        EXPECT_EQ(found, values[i]);
    }
    SubProgram* found = nullptr;
    // The key stored for 1 has 1 as its third word. This one hashes alike and differs only there,
    // so it is a miss only if whole keys are compared.
    EXPECT_FALSE(cache.Find(ShaderKeywordSet{{1, 0, 2, 0}}, found));
    // The empty key is never stored.
    cache.Insert(ShaderKeywordSet{{0xFFFFFFFF, 0xFFFFFFFF, 0, 0}}, values[0]);
    EXPECT_FALSE(cache.Find(ShaderKeywordSet{{0xFFFFFFFF, 0xFFFFFFFF, 0, 0}}, found));
    EXPECT_EQ(cache.GetCount(), 40u);
    cache.Clear();
    EXPECT_EQ(cache.GetBucketCount(), 32u);
    EXPECT_FALSE(cache.Find(ShaderKeywordSet{{1, 0, 1, 0}}, found));
}

TEST_F(ProgramTest, ChoicesAreRememberedPerRequestedSetAndCreatedOnce)
{
    Program* program = new Program();
    program->AddSubProgram(Variant({}));
    program->AddSubProgram(Variant({5}));
    ShaderKeywordSet chosen;
    int status = -1;
    // {} scores 0 and {5} scores 1, since neither has 9; only the winner gets a device program.
    SubProgram* first = program->GetMatchingSubProgram(Keywords({5, 9}), chosen, status);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(status, Tintforge::kSubProgramMatched);
    EXPECT_EQ(chosen, Keywords({5}));
    EXPECT_NE(first->GetGpuProgram(), nullptr);
    EXPECT_EQ(m_Device.m_Created, 1);

    // The remembered choice comes back without a new scoring, even once its set is excluded.
    program->AddFailedKeywordSet(Keywords({5}));
    EXPECT_EQ(program->GetMatchingSubProgram(Keywords({5, 9}), chosen, status), first);
    EXPECT_EQ(m_Device.m_Created, 1);
    // A new request is scored and avoids the excluded set.
    EXPECT_EQ(program->GetMatchingSubProgram(Keywords({5}), chosen, status), &program->GetSubProgram(0));
    EXPECT_EQ(chosen, Keywords({}));
    program->Release();
}

TEST_F(ProgramTest, AFailedVariantGivesWayToTheNextBestAndLeavesEveryProgramOfThePass)
{
    Pass* pass = Pass::NewPass();
    Program* vertex = new Program();
    vertex->AddSubProgram(Variant({}));
    // For the request {5} this variant scores 1 and is tried first. The device does return a
    // program, but an unsupported one, which counts as a failure just as none would.
    vertex->AddSubProgram(Variant({5}, kFailsToCompile));
    Program* fragment = new Program();
    fragment->AddSubProgram(Variant({}));
    fragment->AddSubProgram(Variant({5}));
    pass->SetProgram(Pass::kVertexSlot, vertex);
    pass->SetProgram(Pass::kFragmentSlot, fragment);
    // Drops the test's own references; the pass holds its own, so vertex and fragment stay usable
    // until pass->Release().
    vertex->Release();
    fragment->Release();

    SubProgram* out[Pass::kProgramSlotCount];
    EXPECT_EQ(Tintforge::ChooseSubPrograms(*pass, Keywords({5}), nullptr, out), Tintforge::kPassVariantsChosen);
    ASSERT_NE(out[Pass::kVertexSlot], nullptr);
    ASSERT_NE(out[Pass::kFragmentSlot], nullptr);
    EXPECT_EQ(out[Pass::kVertexSlot]->GetKeywords(), Keywords({}));
    EXPECT_EQ(out[Pass::kFragmentSlot]->GetKeywords(), Keywords({}));
    EXPECT_EQ(out[0], nullptr);
    EXPECT_TRUE(vertex->HasFailedVariants());
    // The failed set is gone from both programs.
    EXPECT_EQ(vertex->GetKeywordSets(), std::vector<ShaderKeywordSet>{Keywords({})});
    // The fragment's {5} would compile, yet it leaves too, so that both stages settle on the same
    // keyword set.
    EXPECT_EQ(fragment->GetKeywordSets(), std::vector<ShaderKeywordSet>{Keywords({})});
    EXPECT_FALSE(pass->IsUnsupported());
    pass->Release();
}

TEST_F(ProgramTest, AStageChosenBeforeAnotherStageFailedChoosesAgain)
{
    // The vertex stage first takes {5}; the fragment stage's {5} then fails, so {5} leaves both
    // programs, and the vertex stage must not keep the variant that goes with it.
    Pass* pass = Pass::NewPass();
    Program* vertex = new Program();
    vertex->AddSubProgram(Variant({}));
    vertex->AddSubProgram(Variant({5}));
    Program* fragment = new Program();
    fragment->AddSubProgram(Variant({}));
    fragment->AddSubProgram(Variant({5}, kFailsToCompile));
    pass->SetProgram(Pass::kVertexSlot, vertex);
    pass->SetProgram(Pass::kFragmentSlot, fragment);
    vertex->Release();
    fragment->Release();

    SubProgram* out[Pass::kProgramSlotCount];
    EXPECT_EQ(Tintforge::ChooseSubPrograms(*pass, Keywords({5}), nullptr, out), Tintforge::kPassVariantsChosen);
    ASSERT_EQ(vertex->GetSubProgramCount(), 1);
    // Comparing addresses shows that the slot holds the variant the program still owns and not the
    // one removed between rounds.
    EXPECT_EQ(out[Pass::kVertexSlot], &vertex->GetSubProgram(0));
    EXPECT_EQ(out[Pass::kFragmentSlot], &fragment->GetSubProgram(0));
    EXPECT_EQ(out[Pass::kVertexSlot]->GetKeywords(), Keywords({}));
    pass->Release();
}

TEST_F(ProgramTest, PassesThatCannotBeDrawnTakeTheErrorShadersVariants)
{
    Tintforge::ShaderImpl errorShader;
    Pass* errorPass = Pass::NewPass();
    for (int slot : {Pass::kVertexSlot, Pass::kFragmentSlot})
    {
        Program* program = new Program();
        program->AddSubProgram(Variant({}));
        errorPass->SetProgram(slot, program);
        program->Release();
    }
    Tintforge::SubShader* errorSubShader = new Tintforge::SubShader();
    errorSubShader->AddPass(errorPass);
    // The sub-shader keeps the pass alive, so errorPass can still be read below.
    errorPass->Release();
    errorShader.AddSubShader(errorSubShader);
    errorShader.PostLoad();
    const Tintforge::Program* errorVertex = errorPass->GetProgram(Pass::kVertexSlot);
    const Tintforge::Program* errorFragment = errorPass->GetProgram(Pass::kFragmentSlot);

    // Every variant is refused: ten rounds, then the error shader.
    Pass* failing = Pass::NewPass();
    Program* refused = new Program();
    // Against the empty request each variant scores -16, so every round tries whichever stands
    // first. Twelve outnumber the ten rounds, so it is the limit that ends the choice and not a
    // lack of variants.
    for (int i = 0; i < 12; i++)
        refused->AddSubProgram(Variant({i}, kRefused));
    failing->SetProgram(Pass::kVertexSlot, refused);
    refused->Release();
    SubProgram* out[Pass::kProgramSlotCount];
    m_Device.m_Created = 0;
    EXPECT_EQ(Tintforge::ChooseSubPrograms(*failing, Keywords({}), &errorShader, out),
              Tintforge::kPassVariantsFailedUseErrorShader);
    EXPECT_EQ(m_Device.m_Created, 10 + 2);   // ten refused, then the error shader's two
    EXPECT_EQ(out[Pass::kVertexSlot], &errorVertex->GetSubProgram(0));
    EXPECT_EQ(out[Pass::kFragmentSlot], &errorFragment->GetSubProgram(0));
    // 12 - 10 = 2: each round removes just the one variant that failed.
    EXPECT_EQ(refused->GetSubProgramCount(), 2);
    failing->Release();

    // A GL fragment variant without a vertex one cannot be drawn.
    Pass* fragmentOnly = Pass::NewPass();
    Program* fragment = new Program();
    fragment->AddSubProgram(Variant({}, kCompilesForGL));
    fragmentOnly->SetProgram(Pass::kFragmentSlot, fragment);
    fragment->Release();
    EXPECT_EQ(Tintforge::ChooseSubPrograms(*fragmentOnly, Keywords({}), &errorShader, out),
              Tintforge::kPassVariantsUnsupportedUseErrorShader);
    EXPECT_EQ(out[Pass::kFragmentSlot], &errorFragment->GetSubProgram(0));
    // Without an error shader nothing is drawn.
    EXPECT_EQ(Tintforge::ChooseSubPrograms(*fragmentOnly, Keywords({}), nullptr, out),
              Tintforge::kPassVariantsUnsupportedUseErrorShader);
    // Null has replaced the error shader's variant that the earlier call left in this slot.
    EXPECT_EQ(out[Pass::kFragmentSlot], nullptr);
    fragmentOnly->Release();
}

TEST(ProgramNullDeviceTest, CreationFailuresAreIgnoredOnTheNullDevice)
{
    NullGfxDevice device;
    SetGfxDevice(&device);
    Program* program = new Program();
    program->AddSubProgram(Variant({}));
    ShaderKeywordSet chosen;
    int status = -1;
    SubProgram* subProgram = program->GetMatchingSubProgram(Keywords({}), chosen, status);
    EXPECT_EQ(subProgram, &program->GetSubProgram(0));
    EXPECT_EQ(subProgram->GetGpuProgram(), nullptr);
    // No device program was made, yet the choice stands: IsOffNullDevice is false here, so the
    // variant is neither excluded nor reported as failed.
    EXPECT_EQ(status, Tintforge::kSubProgramMatched);
    EXPECT_FALSE(program->HasFailedVariants());
    // Released first, so that the sub-program is still destroyed through the device; the device is
    // a local and must be uninstalled before it goes out of scope.
    program->Release();
    SetGfxDevice(nullptr);
}
}

// Sub-programs leave through the device, which deletes them (and so their GPU programs) once it is
// done with what was sent before.
TEST_F(ProgramTest, RemovedAndReleasedSubProgramsAreDestroyedThroughTheDevice)
{
    m_Device.RecordGpuPrograms();
    Program* program = new Program();
    program->AddSubProgram(Variant({}));
    program->AddSubProgram(Variant({5}));
    program->AddSubProgram(Variant({7}));
    // Only {5} gets a device program, so removing it is what brings DestroyGpuProgram into the
    // log.
    program->GetSubProgram(1).EnsureGpuProgram();
    m_Device.calls.clear();

    program->RemoveSubPrograms({Keywords({5})});
    EXPECT_EQ(m_Device.calls, (std::vector<std::string>{"DestroySubProgram()", "DestroyGpuProgram(#-1)"}));
    // {7} was last and moved into the gap at index 1, which here happens to keep the order.
    EXPECT_EQ(program->GetKeywordSets(), (std::vector<ShaderKeywordSet>{Keywords({}), Keywords({7})}));
    m_Device.calls.clear();
    program->Release();
    // Neither {} nor {7} ever had a device program, so just the two sub-programs appear.
    EXPECT_EQ(m_Device.calls, (std::vector<std::string>{"DestroySubProgram()", "DestroySubProgram()"}));
}
