#include "External/FMOD/ReverbBlend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Four reverbs of weights 1, 0.5, 0, 0.25 and rooms -1000, -2000, -3000, -4000 (the other
// properties 0): taken whole, the weights sum to 1.75 and the rooms to -1000 - 1000 - 1000 = -3000.
struct Entry
{
    float weight;
    int room;
};

FMOD_REVERB_PROPERTIES RoomOf(int room)
{
    FMOD_REVERB_PROPERTIES properties;
    std::memset(&properties, 0, sizeof(properties));
    properties.Room = room;
    return properties;
}

void Extend(FMOD::ReverbBlend& blend, const std::vector<Entry>& entries, std::vector<FMOD_REVERB_PROPERTIES>& kept)
{
    kept.clear();
    for (const Entry& entry : entries)
        kept.push_back(RoomOf(entry.room));
    blend.Extend(
        entries.size(), [&](size_t i) { return entries[i].weight; }, [&](size_t i) -> const FMOD_REVERB_PROPERTIES& { return kept[i]; });
}

// Steps on the list of four: "x" extends; "cN" marks entry N changed; "wN=V" sets entry N's
// weight to V (and marks it changed); "a" appends a reverb of weight 1, room -5000; "r" resets.
struct Case
{
    const char* steps;
    float total;
    double room;
};

const Case kCases[] = {
    {"x", 1.75f, -3000.0},
    {"xx", 1.75f, -3000.0},
    {"xc3x", 1.75f, -3000.0},
    {"xw3=1x", 2.5f, -6000.0},
    {"xw0=0x", 0.75f, -2000.0},
    {"xw1=0.25w2=0.5x", 2.0f, -4000.0},
    {"xax", 2.75f, -8000.0},
    {"xaw4=0.5x", 2.25f, -5500.0},
    {"xaxw4=0.5x", 2.25f, -5500.0},
    {"xaxc4c4x", 2.75f, -8000.0},
    {"xrx", 1.75f, -3000.0},
};

class ReverbBlendCases : public ::testing::TestWithParam<Case>
{
};

TEST_P(ReverbBlendCases, MatchesTheWholeListTakenAtOnce)
{
    std::vector<Entry> entries = {{1.0f, -1000}, {0.5f, -2000}, {0.0f, -3000}, {0.25f, -4000}};
    std::vector<FMOD_REVERB_PROPERTIES> kept;
    FMOD::ReverbBlend blend;
    const std::string steps = GetParam().steps;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        if (steps[i] == 'x')
            Extend(blend, entries, kept);
        else if (steps[i] == 'r')
            blend.Reset();
        else if (steps[i] == 'a')
            entries.push_back({1.0f, -5000});
        else if (steps[i] == 'c')
            blend.Changed(size_t(steps[++i] - '0'));
        else if (steps[i] == 'w')
        {
            const size_t index = size_t(steps[++i] - '0');
            size_t used = 0;
            entries[index].weight = std::stof(steps.substr(i + 2), &used);
            i += 1 + used;
            blend.Changed(index);
        }
    }
    EXPECT_EQ(entries.size(), blend.TakenCount());
    EXPECT_FLOAT_EQ(GetParam().total, blend.Total());
    EXPECT_DOUBLE_EQ(GetParam().room, blend.Sum(0));
    FMOD::ReverbBlend whole;
    Extend(whole, entries, kept);
    EXPECT_EQ(whole.Total(), blend.Total());
    for (int value = 0; value < FMOD::ReverbBlend::kValues; ++value)
        EXPECT_EQ(whole.Sum(value), blend.Sum(value)) << value;
}

INSTANTIATE_TEST_SUITE_P(Steps, ReverbBlendCases, ::testing::ValuesIn(kCases));

// Weights inexact in binary: a blend extended one reverb at a time, each set up after its first
// take (as a zone starts: made silent, then given its place and properties), holds the sums of
// the whole list to the last bit.
TEST(ReverbBlend, OneAtATimeSumsAsTheWholeList)
{
    const float weights[] = {0.1f, 0.2f, 0.3f, 0.7f, 0.9f, 0.35f};
    std::vector<Entry> entries;
    std::vector<FMOD_REVERB_PROPERTIES> kept;
    FMOD::ReverbBlend blend;
    for (size_t i = 0; i < 6; ++i)
    {
        entries.push_back({0.0f, 0});
        Extend(blend, entries, kept);
        entries[i] = {weights[i], -100 * int(i + 1) - 7};
        blend.Changed(i);
        Extend(blend, entries, kept);
    }
    FMOD::ReverbBlend whole;
    Extend(whole, entries, kept);
    EXPECT_EQ(whole.Total(), blend.Total());
    EXPECT_EQ(whole.Sum(0), blend.Sum(0));
    double room = 0.0;
    for (size_t i = 0; i < 6; ++i)
        room += weights[i] * double(-100 * int(i + 1) - 7);
    EXPECT_EQ(room, blend.Sum(0));
}
}
