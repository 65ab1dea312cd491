// Curve, gradient and burst values as scripts write and read them. Expected values are worked in
// the comments from the conversion rules: two constants are stored as one-key curves of the
// constants over the larger (at least 0.001), that larger one the multiplier; colours go to bytes
// clamped, times 255, rounded.

#include "Runtime/Logging/LogCapture.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/ParticleScriptValues.h"

#include <gtest/gtest.h>

namespace
{
ScriptingMinMaxCurve TwoConstants(float low, float high)
{
    ScriptingMinMaxCurve record = {};
    record.mode = kCurveStateRandomConstants;
    record.constantMin = low;
    record.constantMax = high;
    return record;
}

struct TwoConstantsCase
{
    float low, high;
    float scalar, lowKey, highKey;
};

// (2, 5): 2/5, 5/5 with 5; (0, 0): 0.001 and keys 0; (-4, -1): 0.001 and keys -4/0.001, -1/0.001
// (rounded to float, about -4000 and -1000); (5, 2): the minimum is the larger, 5: keys 1 and 0.4.
const TwoConstantsCase kTwoConstants[] = {
    {2.0f, 5.0f, 5.0f, 0.4f, 1.0f},
    {0.0f, 0.0f, 0.001f, 0.0f, 0.0f},
    {-4.0f, -1.0f, 0.001f, float(-4.0 / double(0.001f)), float(-1.0 / double(0.001f))},
    {5.0f, 2.0f, 5.0f, 1.0f, 0.4f},
};

class ParticleScriptValuesTest : public LogCapture
{
};
}

TEST_F(ParticleScriptValuesTest, TwoConstantsAreKeysOverTheLargerAndReadBackExactly)
{
    for (const TwoConstantsCase& c : kTwoConstants)
    {
        MinMaxCurve curve;
        ASSERT_TRUE(ConvertMinMaxCurveFromScripting(TwoConstants(c.low, c.high), curve));
        EXPECT_EQ(curve.minMaxState, kCurveStateRandomConstants);
        EXPECT_FLOAT_EQ(curve.scalar, c.scalar) << c.low << " " << c.high;
        ASSERT_EQ(curve.minCurve.GetKeyCount(), 1);
        ASSERT_EQ(curve.maxCurve.GetKeyCount(), 1);
        EXPECT_FLOAT_EQ(curve.minCurve.GetKey(0).value, c.lowKey);
        EXPECT_FLOAT_EQ(curve.maxCurve.GetKey(0).value, c.highKey);
        ScriptingMinMaxCurve read = {};
        ConvertMinMaxCurveToScripting(curve, read);
        EXPECT_EQ(read.mode, kCurveStateRandomConstants);
        EXPECT_EQ(read.constantMin, c.low);
        EXPECT_EQ(read.constantMax, c.high);
    }
}

TEST_F(ParticleScriptValuesTest, AConstantReadsBackAsZeroAndItself)
{
    ScriptingMinMaxCurve written = TwoConstants(3.0f, 7.0f);
    written.mode = kCurveStateConstant;
    MinMaxCurve curve;
    ASSERT_TRUE(ConvertMinMaxCurveFromScripting(written, curve));
    EXPECT_EQ(curve.scalar, 7.0f);
    ScriptingMinMaxCurve read = TwoConstants(9.0f, 9.0f);
    ConvertMinMaxCurveToScripting(curve, read);
    EXPECT_EQ(read.mode, kCurveStateConstant);
    EXPECT_EQ(read.constantMin, 0.0f);
    EXPECT_EQ(read.constantMax, 7.0f);
}

TEST_F(ParticleScriptValuesTest, ACurveReadsOnlyItsModeAndLogs)
{
    MinMaxCurve curve;
    curve.minMaxState = kCurveStateCurve;
    ScriptingMinMaxCurve read = TwoConstants(1.5f, 2.5f);
    read.curveScalar = 4.0f;
    ConvertMinMaxCurveToScripting(curve, read);
    EXPECT_EQ(read.mode, kCurveStateCurve);
    EXPECT_EQ(read.constantMin, 1.5f);
    EXPECT_EQ(read.constantMax, 2.5f);
    EXPECT_EQ(read.curveScalar, 4.0f);
    ASSERT_EQ(s_Console.size(), 1u);
    EXPECT_NE(s_Console[0].text.find("Reading particle curves from script is unsupported unless they are in constant mode"), TolvaStr::npos);
}

// (1.2, -0.1, 0.5, 1): clamped to (1, 0, 0.5, 1), times 255 plus 0.5 truncated: 255, 0, 128, 255;
// read back as bytes over 255.
TEST_F(ParticleScriptValuesTest, AColourIsStoredInBytesAndReadBackOverTheirRange)
{
    ScriptingMinMaxGradient written = {};
    written.mode = 0;
    written.colorMax = ColorRGBAf(1.2f, -0.1f, 0.5f, 1.0f);
    MinMaxGradient gradient;
    ASSERT_TRUE(ConvertMinMaxGradientFromScripting(written, gradient));
    EXPECT_EQ(gradient.maxColor.r, 255);
    EXPECT_EQ(gradient.maxColor.g, 0);
    EXPECT_EQ(gradient.maxColor.b, 128);
    EXPECT_EQ(gradient.maxColor.a, 255);
    ScriptingMinMaxGradient read = {};
    read.colorMin = ColorRGBAf(0.25f, 0.25f, 0.25f, 0.25f);
    ConvertMinMaxGradientToScripting(gradient, read);
    EXPECT_EQ(read.colorMax.r, 1.0f);
    EXPECT_EQ(read.colorMax.g, 0.0f);
    EXPECT_EQ(read.colorMax.b, float(128.0 / 255.0));
    EXPECT_EQ(read.colorMin.r, 0.25f);
}
