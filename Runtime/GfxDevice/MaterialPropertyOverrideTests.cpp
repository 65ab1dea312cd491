/*
 * Checks the override's parameter buffers and its requests to restore the pass, then the
 * serialized form of the property values. TestValues builds a set of values by hand, Prepare lays
 * it over a small fixed parameter set, and ReadBuffer turns the resulting bytes into short strings
 * that a test can compare. Parameter names have the form "p" and a number, which a resolver
 * installed for the length of a test turns into that number. The restore tests depend on call
 * order: a pass, a first override, perhaps another pass, then a second override.
 */
#include "Runtime/GfxDevice/MaterialPropertyOverride.h"

#include "Runtime/GfxDevice/GfxPropertyValues.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// "p<n>" names property n.
int ResolveNumberedName(const char* name)
{
    // "p90" gives 90; a name that does not begin with p gives -1.
    return name[0] == 'p' ? std::atoi(name + 1) : -1;
}

// A sheet's arrays built by hand: names and values appended kind by kind.
struct TestValues
{
    std::vector<int32_t> names, offsets;
    std::vector<uint8_t> bytes;
    GfxPropertyValues view;

    // Moves the start of the later kinds up by one and puts the name and offset at the end of
    // their own kind, while the bytes go to the end of the store. Offsets therefore need not
    // ascend: a texture and then a vector give the order vector, texture with offsets 28 and 0.
    void Add(int kind, int name, const void* value, uint32_t size)
    {
        for (int later = kind + 1; later <= GfxPropertyValues::kKindCount; ++later)
            view.kindBegin[later]++;
        const size_t at = static_cast<size_t>(view.kindBegin[kind + 1] - 1);
        names.insert(names.begin() + static_cast<long>(at), name);
        offsets.insert(offsets.begin() + static_cast<long>(at), static_cast<int32_t>(bytes.size()));
        const uint8_t* source = static_cast<const uint8_t*>(value);
        bytes.insert(bytes.end(), source, source + size);
    }
    void Float(int name, float value) { Add(GfxPropertyValues::kFloat, name, &value, 4); }
    void Vector(int name, float x, float y, float z, float w) { const float v[4] = {x, y, z, w}; Add(GfxPropertyValues::kVector, name, v, 16); }
    void Matrix(int name, float first) { float m[16] = {first}; Add(GfxPropertyValues::kMatrix, name, m, 64); }
    // A texture value as a sheet stores it: seven words, the TextureID first.
    void Texture(int name, int32_t id) { const int32_t t[7] = {id, 2, 2, -1, -1, -1, -1}; Add(GfxPropertyValues::kTexture, name, t, 28); }
    const GfxPropertyValues& View()
    {
        // The pointers are taken afresh on each call, because an Add may move the vectors'
        // storage; a view is good until the next Add.
        view.names = names.data();
        view.offsets = offsets.data();
        view.values = bytes.data();
        view.valueSize = static_cast<uint32_t>(bytes.size());
        return view;
    }
};

// The parameter buffer read back: "b<block>:<index>=<first float>" per value, "t<unit>/<sampler>=<id>"
// per texture, then "end" after the buffer terminator.
std::vector<std::string> ReadBuffer(const uint8_t* at, int blockCount, const std::vector<int>& matrixIndices)
{
    // Captures the cursor by reference, so these reads and the steps over values below move the
    // same position.
    auto readInt = [&at]() { int32_t v; std::memcpy(&v, at, 4); at += 4; return v; };
    std::vector<std::string> entries;
    for (int block = 0; block < blockCount; ++block)
    {
        for (int32_t index = readInt(); index != -1; index = readInt())
        {
            float first;
            std::memcpy(&first, at, 4);
            // The buffer does not say how long a value is, so the caller names the indices that
            // hold 64 bytes; the others are stepped over as 16.
            bool matrix = false;
            for (int m : matrixIndices)
                matrix = matrix || m == index;
            at += matrix ? 64 : 16;
            char text[64];
            std::snprintf(text, sizeof(text), "b%d:%d=%g", block, index, first);
            entries.push_back(text);
        }
    }
    const int32_t textures = readInt();
    for (int32_t i = 0; i < textures; ++i)
    {
        const int32_t unit = readInt(), sampler = readInt(), id = readInt();
        entries.push_back("t" + std::to_string(unit) + "/" + std::to_string(sampler) + "=" + std::to_string(id));
    }
    // A wrong step over a value earlier on would most likely miss this terminator, and "end" would
    // be absent from the result.
    if (readInt() == -1)
        entries.push_back("end");
    return entries;
}

class MaterialPropertyOverrideTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before the parameters below hand over their names as text; TearDown takes it
        // out again, since it is shared beyond this fixture.
        SetGpuProgramNameResolver(ResolveNumberedName);
        // Global block: p1 float at 10, p2 vector at 11, p3 matrix at 12; block 0 ("p90"): p4
        // vector at byte 16; textures p5 (unit 0, sampler 3) and p6 (unit 1, sampler 4).
        m_Params.AddVectorParam(10, 0, 1, "p1", -1, nullptr);
        m_Params.AddVectorParam(11, 0, 4, "p2", -1, nullptr);
        m_Params.AddMatrixParam(12, 0, "p3", 4, 4, -1, nullptr);
        m_Params.AddConstantBuffer("p90", 64);
        // The 0 near the end places p4 in constant buffer 0, where -1 above meant the global
        // block. ReadBuffer prints it as b1, because the global block is counted as 0.
        m_Params.AddVectorParam(16, 0, 4, "p4", 0, nullptr);
        m_Params.AddTextureParam(0, 3, "p5", 2, nullptr);
        m_Params.AddTextureParam(1, 4, "p6", 2, nullptr);
        m_Params.MakeReady();
    }
    void TearDown() override { SetGpuProgramNameResolver(nullptr); }

    std::vector<std::string> Apply(TestValues& values, bool& restore)
    {
        const uint8_t* buffer = m_Override.Prepare(m_Params, values.View(), restore);
        // Two blocks are read, the global one and "p90", and index 12 is the matrix p3. A null
        // buffer becomes an empty list.
        return buffer != nullptr ? ReadBuffer(buffer, 2, {12}) : std::vector<std::string>{};
    }

    GpuProgramParameters m_Params;
    MaterialPropertyOverride m_Override;
};

TEST_F(MaterialPropertyOverrideTest, ValuesReachTheParametersOfTheirNamesBlockByBlock)
{
    // Added out of order on purpose. By kind the fitting values come as p1, p4, p2, p3; p4 belongs
    // to block 1, so the sort moves it behind p2 and p3, which keep their order.
    TestValues values;
    values.Texture(6, 41);
    values.Vector(4, 7, 0, 0, 0);       // in the constant buffer: written after the global block
    values.Float(1, 2.5f);
    values.Matrix(3, 9);
    values.Vector(2, 3, 4, 5, 6);
    values.Vector(77, 1, 1, 1, 1);      // not a parameter of the program
    values.Float(2, 8);                 // a float for a vector parameter: left out
    values.Texture(5, 0);               // no texture: the pass's stays
    // Starts as true, so the check for false below proves that Prepare writes it.
    bool restore = true;
    const std::vector<std::string> expected = {"b0:10=2.5", "b0:11=3", "b0:12=9", "b1:16=7", "t1/4=41", "end"};
    EXPECT_EQ(expected, Apply(values, restore));
    EXPECT_FALSE(restore);
    EXPECT_TRUE(m_Override.IsActive());
}

TEST_F(MaterialPropertyOverrideTest, NothingOfTheProgramGivesNoBuffer)
{
    TestValues values;
    // Neither value finds a fitting parameter, so Prepare answers null and not a buffer made of
    // terminators alone.
    values.Float(50, 1);
    values.Matrix(2, 1);                // a matrix for a vector parameter
    bool restore = true;
    EXPECT_EQ(nullptr, m_Override.Prepare(m_Params, values.View(), restore));
    EXPECT_FALSE(restore);
    EXPECT_FALSE(m_Override.IsActive());
}

struct RestoreCase
{
    const char* name;
    bool secondHasVector;
    bool secondHasTexture;
    bool passBetween;
    bool restore;
};

TEST_F(MaterialPropertyOverrideTest, AnOverrideLeavingOutWhatTheLastSetPutsThePassBackFirst)
{
    const RestoreCase cases[] = {
        {"same names", true, true, false, false},
        {"vector left out", false, true, false, true},
        {"texture left out", true, false, false, true},
        {"a pass came between", false, false, true, false},
    };
    // Any bytes will do: Prepare does not read the pass's buffer, and the test only compares it
    // afterwards.
    const uint8_t passBuffer[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const RestoreCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Ends the override left by the case before, so the cases do not affect one another.
        m_Override.PassApplied(passBuffer, sizeof(passBuffer));
        TestValues first;
        first.Vector(2, 1, 1, 1, 1);
        first.Texture(5, 30);
        bool restore = true;
        Apply(first, restore);
        EXPECT_FALSE(restore);
        if (c.passBetween)
            m_Override.PassApplied(passBuffer, sizeof(passBuffer));
        TestValues second;
        // p1 is new in the second override of every case; adding a parameter must not ask for a
        // restore, as "same names" shows.
        second.Float(1, 4);
        if (c.secondHasVector)
            second.Vector(2, 2, 2, 2, 2);
        if (c.secondHasTexture)
            second.Texture(5, 31);
        Apply(second, restore);
        EXPECT_EQ(c.restore, restore);
        ASSERT_NE(nullptr, m_Override.GetPassBuffer());
        EXPECT_EQ(0, std::memcmp(passBuffer, m_Override.GetPassBuffer(), sizeof(passBuffer)));
    }
}

TEST_F(MaterialPropertyOverrideTest, AnEmptyOverrideAfterOneUndoesItWhenThePassIsKnown)
{
    TestValues first;
    first.Float(1, 4);
    TestValues empty;
    bool restore = false;

    // Bound without a known buffer: nothing can be put back.
    m_Override.PassApplied(nullptr, 0);
    Apply(first, restore);
    // The first override is still active and p1 is left out, yet restore stays false because no
    // pass buffer is known.
    Apply(empty, restore);
    EXPECT_FALSE(restore);
    EXPECT_EQ(nullptr, m_Override.GetPassBuffer());

    const uint8_t passBuffer[4] = {9, 9, 9, 9};
    m_Override.PassApplied(passBuffer, sizeof(passBuffer));
    Apply(first, restore);
    // No buffer comes back but restore is true: in ApplyTo this leads to writing the pass's buffer
    // and nothing after it.
    EXPECT_TRUE(Apply(empty, restore).empty());
    EXPECT_TRUE(restore);
    EXPECT_FALSE(m_Override.IsActive());
}

// Captures the log, so that the tests can count the errors a refused read reports.
class GfxPropertyValuesTest : public LogCapture
{
};

TEST_F(GfxPropertyValuesTest, TheSerializedFormReadsBackAsTheSameValues)
{
    TestValues values;
    values.Float(3, 0.25f);
    values.Vector(4, 1, 2, 3, 4);
    values.Texture(5, 12);
    const GfxPropertyValues& view = values.View();
    // The view takes whole words: 7 + 3 + 3 + 48 / 4 = 25 words, or 100 bytes.
    std::vector<uint32_t> words(view.GetSerializedSize() / 4);
    ASSERT_EQ(words.size() * 4, view.GetSerializedSize());
    // Six kind words, the value size, three names, three offsets, 48 value bytes.
    EXPECT_EQ((7u + 6u) * 4u + 48u, view.GetSerializedSize());
    view.WriteTo(words.data());
    GfxPropertyValues read;
    EXPECT_TRUE(Errors().empty());
    ASSERT_TRUE(read.ReadFrom(words.data(), view.GetSerializedSize()));
    for (int kind = 0; kind <= GfxPropertyValues::kKindCount; ++kind)
        EXPECT_EQ(view.kindBegin[kind], read.kindBegin[kind]);
    ASSERT_EQ(view.valueSize, read.valueSize);
    EXPECT_EQ(0, std::memcmp(view.names, read.names, 12));
    EXPECT_EQ(0, std::memcmp(view.offsets, read.offsets, 12));
    EXPECT_EQ(0, std::memcmp(view.values, read.values, view.valueSize));
}

TEST_F(GfxPropertyValuesTest, DamagedValuesAreRefused)
{
    TestValues values;
    values.Vector(4, 1, 2, 3, 4);
    values.Float(3, 1);
    // The float is sorted before the vector, but its bytes were added later, so the offsets are 16
    // and 0 over 20 value bytes. In words: 7 of header, 2 names, 2 offsets and 5 of values, which
    // puts the vector's offset at word 10.
    const GfxPropertyValues& view = values.View();
    EXPECT_TRUE(view.IsValid());
    std::vector<uint32_t> words(view.GetSerializedSize() / 4);
    view.WriteTo(words.data());

    GfxPropertyValues read;
    EXPECT_FALSE(read.ReadFrom(words.data(), view.GetSerializedSize() - 4));      // cut short
    // A refused read leaves no values behind.
    EXPECT_EQ(0, read.GetCount());
    std::vector<uint32_t> outside = words;
    outside[7 + 2 + 1] = 8;                                                       // the vector's offset past the 20 value bytes
    EXPECT_FALSE(read.ReadFrom(outside.data(), view.GetSerializedSize()));
    std::vector<uint32_t> disordered = words;
    disordered[2] = 0;                                                            // matrices begin before vectors end
    EXPECT_FALSE(read.ReadFrom(disordered.data(), view.GetSerializedSize()));
    // Eight bytes are shorter than the seven header words alone.
    EXPECT_FALSE(read.ReadFrom(words.data(), 8));
    // Four refused reads, one error for each; the valid view logged none.
    EXPECT_EQ(4u, Errors().size());
}
}
