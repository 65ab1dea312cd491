/*
 * Runs the unit steps and their decibel and power helpers on small arrays, with no device and no
 * mixer thread, and compares them with values worked out beforehand. A test typically zeroes a
 * record, sets the fields its case needs, processes one or two blocks, and then checks the samples
 * written and the state left behind. That state matters as much as the output: current gain, send
 * level, detector level and hold-off counter carry from one block to the next, so the order of the
 * process calls inside a test is part of the test.
 */
#include "Runtime/Audio/mixer/AudioMixerUnits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The fast power helpers give the values of their polynomials (worked in python3), within
// 0.7 % of the exact powers of two.
TEST(AudioMixerUnitsTest, FastPowersFollowTheirPolynomials)
{
    // The two columns differ on purpose: at 0.5 the polynomial gives 1.42057 and the exact power
    // is 1.41421, about 0.45 % apart. At whole exponents such as -10 and 0 they agree, as the
    // polynomial then has no fraction to approximate.
    const struct { float x; double polynomial, exact; } kCases[] = {
        {0.5f, 1.42056753, 1.4142135623730951},
        {-3.322996f, 0.10047038400715066, 0.09992600584739184},
        {3.3f, 9.8662137824, 9.849155306759329},
        {-10.0f, 0.0009765625, 0.0009765625},
        {0.0f, 1.0, 1.0},
    };
    for (const auto& c : kCases)
    {
        // The tight bound pins the polynomial itself, so a change of its coefficients fails here
        // even if the result stays within the promised 0.7 %.
        EXPECT_NEAR(c.polynomial, FastExp2(c.x), c.polynomial * 1e-6) << c.x;
        EXPECT_NEAR(c.exact, FastExp2(c.x), c.exact * 7e-3) << c.x;
    }
    // These are the helper's own values, not the true logarithms: log2 of 10 is about 3.32193, so
    // a more exact helper would fail here.
    EXPECT_NEAR(3.322996f, FastLog2(10.0f), 1e-6f);
    EXPECT_NEAR(-1.73615505896, FastLog2(0.3f), 1e-6);
    EXPECT_EQ(FastExp2(-127.0f), FastExp2(-1000.0f));   // clamped at 2^-127
}

TEST(AudioMixerUnitsTest, DecibelsBecomeGainsWithASilentFloor)
{
    // The floor includes -80 itself and gives an exact zero, which lets a level be compared with 0
    // and lets a send start from true silence.
    EXPECT_EQ(0.0f, DecibelToLinear(-80.0f));
    EXPECT_EQ(0.0f, DecibelToLinear(-120.0f));
    EXPECT_FLOAT_EQ(1.0f, DecibelToLinear(0.0f));
    EXPECT_NEAR(0.49992694530695253, DecibelToLinear(-6.02f), 1e-6);   // about 10^(-6.02/20) = 0.49992
    EXPECT_NEAR(10.028144866627924, DecibelToLinear(20.0f), 1e-5);
    // Just above the floor the gain is small, about 0.0001, but not zero.
    EXPECT_GT(DecibelToLinear(-79.9f), 0.0f);
}

TEST(AudioMixerUnitsTest, FaderCoefficientsFollowTheSampleRate)
{
    AudioMixerFader fader = {};
    InitializeFaderCoefficients(fader, 48000.0f);
    // By the fast helpers (python3): about 1 - 0.01^(1/(0.3 s)), 0.1^(1/(1.7 s)) and 10^(-0.5/s).
    EXPECT_NEAR(0.00030388924835089703, fader.smoothing, 0.0003039 * 2e-4);
    // The exact value would be about 0.9999718. The tolerance is narrower than that gap, so this
    // too holds the coefficient to the fast helpers.
    EXPECT_NEAR(0.9999731801420251, fader.peakRelease, 2e-7);
    EXPECT_NEAR(0.9999772038816118, fader.holdDecay, 2e-7);
    // Two seconds of samples: 2 * 48000.
    EXPECT_EQ(96000, fader.holdLength);
    // With no time to smooth over, the coefficient is 1 and a follower takes its input at once.
    EXPECT_EQ(1.0f, SmoothingCoefficient(0.5f, 0.0f));
}

// The count is in interleaved samples, so callers multiply frames by channels themselves.
std::vector<float> Constant(size_t samples, float value)
{
    return std::vector<float>(samples, value);
}

TEST(AudioMixerUnitsTest, FaderRampsFromItsCurrentGainOverOneBlock)
{
    AudioMixerFader fader = {};
    fader.flags = kFaderApplyGain;
    // 0.998 lies 0.002 from one, outside the thousandth within which the gain stage is skipped.
    fader.targetGain = 1.0f - 0.002f;
    const unsigned int frames = 1024;
    std::vector<float> in = Constant(frames * 2, 1.0f), out(frames * 2);
    ProcessMixerFader(fader, in.data(), out.data(), frames, 2);
    // Frame j has the gain 0.998 * j / 1024: frame 0 is still at the old gain of 0, frame 97 is at
    // about 0.0945, and the target is reached after the last frame. The stride of 97 spreads the
    // checks over the block.
    for (unsigned int j = 0; j < frames; j += 97)
    {
        EXPECT_NEAR(0.998f * float(j) / 1024.0f, out[j * 2], 1e-5f) << j;
        // The ramp steps by frame, so both channels of a frame share one gain.
        EXPECT_EQ(out[j * 2], out[j * 2 + 1]);
    }
    EXPECT_NEAR(0.998f, fader.currentGain, 1e-4f);
}

TEST(AudioMixerUnitsTest, GainWithinAThousandthOfOneIsSkippedAndTheStageKeepsItsGainCurrent)
{
    AudioMixerFader fader = {};
    fader.flags = kFaderApplyGain;
    fader.targetGain = 0.9995f;
    std::vector<float> in = {0.25f, -0.5f, 0.75f, 1.0f}, out(4);
    ProcessMixerFader(fader, in.data(), out.data(), 2, 2);
    EXPECT_EQ(in, out);
    // The stage skipped is at its target: the next ramp starts at 0.9995, not at a stale 0.
    EXPECT_EQ(0.9995f, fader.currentGain);
    // The second ramp goes from 0.9995 to 0.5 over 4 frames, a step of 0.124875, so frame 1, at
    // ramp[2], has 0.874625.
    fader.targetGain = 0.5f;
    std::vector<float> ones = Constant(8, 1.0f), ramp(8);
    ProcessMixerFader(fader, ones.data(), ramp.data(), 4, 2);
    EXPECT_FLOAT_EQ(0.9995f, ramp[0]);
    EXPECT_FLOAT_EQ(0.9995f - (0.9995f - 0.5f) / 4.0f, ramp[2]);
}

TEST(AudioMixerUnitsTest, MetersFollowTheOutput)
{
    AudioMixerFader fader = {};
    InitializeFaderCoefficients(fader, 48000.0f);
    // The gain flag is left out, so the zeroed gains of the record do not silence the output.
    fader.flags = kFaderMeter | kFaderTrackSuspendLevel;
    fader.holdOffCounter = 300;
    const unsigned int frames = 256;
    std::vector<float> in(frames * 2), out(frames * 2);
    for (unsigned int f = 0; f < frames; ++f)
    {
        in[f * 2] = 0.5f;
        in[f * 2 + 1] = -0.25f;
    }
    ProcessMixerFader(fader, in.data(), out.data(), frames, 2);
    // A peak envelope takes a rise at once; the mean square rises by the smoothing coefficient:
    // 0.25 (1 - (1 - a)^n) on the louder channel, as does the suspend level of the frame peaks.
    const double meanSquare = 0.25 * (1.0 - std::pow(1.0 - double(fader.smoothing), frames));
    EXPECT_FLOAT_EQ(0.5f, fader.meters[0].peak);
    EXPECT_FLOAT_EQ(0.25f, fader.meters[1].peak);
    EXPECT_FLOAT_EQ(0.5f, fader.lastPeak);
    EXPECT_FLOAT_EQ(0.5f, fader.lastPeakHold);
    EXPECT_NEAR(meanSquare, fader.lastMeanSquare, meanSquare * 1e-4);
    // Channel 1 has half the amplitude, hence a quarter of the power: 0.0625 against 0.25.
    EXPECT_NEAR(meanSquare / 4.0, fader.meters[1].meanSquare, meanSquare * 1e-4);
    EXPECT_NEAR(meanSquare, fader.suspendLevel, meanSquare * 1e-4);
    EXPECT_EQ(300 - 256, fader.holdOffCounter);
    // The first block left 44 samples on the counter and this one has 256, so a plain subtraction
    // would go negative, where -1 already means suspended.
    ProcessMixerFader(fader, in.data(), out.data(), frames, 2);
    EXPECT_EQ(0, fader.holdOffCounter);             // counts down to 0, not below
    EXPECT_EQ(in, out);                             // metering alone leaves the samples
}

TEST(AudioMixerUnitsTest, ChannelsBeyondTheEighthAreNotMetered)
{
    AudioMixerFader fader = {};
    InitializeFaderCoefficients(fader, 48000.0f);
    fader.flags = kFaderMeter;
    std::vector<float> in(10, 0.0f), out(10);
    // One frame of ten channels: the loud sample is in the tenth, past the eight meters of the
    // record. It must reach the output but neither a meter nor the largest peak.
    in[9] = 1.0f;
    ProcessMixerFader(fader, in.data(), out.data(), 1, 10);
    EXPECT_EQ(0.0f, fader.lastPeak);
    EXPECT_EQ(1.0f, out[9]);
}

TEST(AudioMixerUnitsTest, SendFadesItsLevelInOverOneBlockIntoTheSideChain)
{
    std::vector<float> sideChain(8, 0.25f);
    AudioMixerEffectRecord send = {};
    send.wetLevel = DecibelToLinear(0.0f);
    // -80 dB becomes exactly 0, so the fade starts from silence.
    send.sendRampLevel = DecibelToLinear(-80.0f);
    send.sideChainBuffer = sideChain.data();
    send.sideChainLength = 8;
    std::vector<float> in = Constant(8, 2.0f), out(8);
    // The send level moves per interleaved sample, unlike the fader's gain. Sample 4 is sent at
    // 4/8 and added to what the slice holds: 0.25 + 2 * 0.5 = 1.25.
    ProcessMixerSend(send, in.data(), out.data(), 4, 2);
    EXPECT_EQ(in, out);
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(0.25f + 2.0f * float(i) / 8.0f, sideChain[i]) << i;
    EXPECT_FLOAT_EQ(1.0f, send.sendRampLevel);
}

TEST(AudioMixerUnitsTest, ReceiveAddsItsSideChainAndASendBeyondItsSliceFeedsNothing)
{
    std::vector<float> sideChain = {1.0f, 2.0f, 3.0f, 4.0f};
    AudioMixerEffectRecord receive = {};
    receive.sideChainBuffer = sideChain.data();
    receive.sideChainLength = 2;                    // a block longer than the slice reads only the slice
    std::vector<float> in = Constant(4, 0.5f), out(4);
    ProcessMixerReceive(receive, in.data(), out.data(), 2, 2);
    EXPECT_EQ((std::vector<float>{1.5f, 2.5f, 0.5f, 0.5f}), out);
    AudioMixerEffectRecord send = {};
    send.wetLevel = 1.0f;
    // Ramp level and wet level are equal, so the send adds at a constant level of 1.
    send.sendRampLevel = 1.0f;
    send.sideChainBuffer = sideChain.data();
    send.sideChainLength = 2;
    ProcessMixerSend(send, in.data(), out.data(), 2, 2);
    // The send fills the two floats of its slice and leaves 3 and 4 alone. The sums start from 1
    // and 2, which also shows that the receive did not change the side-chain it read.
    EXPECT_EQ((std::vector<float>{1.5f, 2.5f, 3.0f, 4.0f}), sideChain);
}

// Attack, release and makeup stay 0, so the detector follows its input at once and the gain is
// that of the curve alone. The slice length exceeds the blocks used here.
AudioMixerDuckState Duck(float threshold, float ratio, float knee, float mix)
{
    AudioMixerDuckState duck = {};
    duck.threshold = threshold;
    duck.ratio = ratio;
    duck.knee = knee;
    duck.sideChainMix = mix;
    duck.sideChainLength = 1024;
    return duck;
}

// Gains by the compression curve (python3): a constant 0.5 is a power of 0.25.
TEST(AudioMixerUnitsTest, DuckCompressesByTheCurveAboveAndInsideTheKnee)
{
    // w is the power over the threshold's power: -20 dB is 0.01, and 0.25 / 0.01 = 25, or about 14
    // dB over. A ratio of 4 takes away three quarters of that, about 10.5 dB, which is a gain of
    // 0.299.
    const struct { float threshold, knee; double gain; } kCases[] = {
        {-20.0f, 0.0f, 0.2990697562442441},     // w = 25 above the knee: 25^((1/4 - 1)/2)
        {-10.0f, 10.0f, 0.6558285970017584},    // w = 2.5 inside a 10 dB knee: 10^(e^2 o)
        {0.0f, 0.0f, 1.0},                      // w = 0.25 below the threshold: unity
    };
    for (const auto& c : kCases)
    {
        AudioMixerDuckState duck = Duck(c.threshold, 4.0f, c.knee, 0.0f);
        std::vector<float> in = Constant(64, 0.5f), out(64);
        // With a mix of 0 the duck hears its own input, and the side-chain may be null.
        ProcessMixerDuck(duck, nullptr, 48000.0f, in.data(), out.data(), 32, 2);
        EXPECT_NEAR(0.5 * c.gain, out[63], 1e-5) << c.threshold;
        EXPECT_NEAR(0.5 * c.gain, out[0], 1e-5) << "attack time 0 makes the detector jump";
        EXPECT_NEAR(c.gain, duck.gain, 1e-5);
    }
}

TEST(AudioMixerUnitsTest, DuckWithFullSideChainMixListensOnlyToTheSideChain)
{
    AudioMixerDuckState quiet = Duck(-20.0f, 4.0f, 0.0f, 1.0f);
    std::vector<float> in = Constant(16, 0.5f), out(16), silence(16, 0.0f), loud(16, 0.5f);
    ProcessMixerDuck(quiet, silence.data(), 48000.0f, in.data(), out.data(), 8, 2);
    EXPECT_EQ(in, out);
    // A fresh state, so the detector level of the silent run does not carry over.
    AudioMixerDuckState ducked = Duck(-20.0f, 4.0f, 0.0f, 1.0f);
    std::vector<float> zeros(16, 0.0f);
    // The input is silent, so the gain found can come from the side-chain alone.
    ProcessMixerDuck(ducked, loud.data(), 48000.0f, zeros.data(), out.data(), 8, 2);
    EXPECT_NEAR(0.2990697562442441, ducked.gain, 1e-5);
    EXPECT_EQ(zeros, out);
}

TEST(AudioMixerUnitsTest, DuckDetectorAttacksByItsTimeAcrossInterleavedSamples)
{
    // Threshold 0 dB and ratio 1 leave the signal uncompressed, which isolates the detector.
    AudioMixerDuckState duck = Duck(0.0f, 1.0f, 0.0f, 0.0f);
    duck.attackTime = 0.001f;
    const float rate = 1000.0f;
    std::vector<float> in = Constant(2, 1.0f), out(2);
    // One stereo frame is two detector steps: 0 to 0.9, then to 0.99.
    ProcessMixerDuck(duck, nullptr, rate, in.data(), out.data(), 1, 2);
    // The coefficient 1 - 0.01^(1/(t r c)) = 1 - 0.01^(1/2) = 0.9 per interleaved sample.
    const double level = 1.0 - 0.1 * 0.1;
    EXPECT_NEAR(level, duck.level, 1e-4);
}

TEST(AudioMixerUnitsTest, BuiltinDefinitionsAreNamedAndFlagged)
{
    EXPECT_STREQ("EmbeddedFader", GetMixerFaderDefinition(true).name);
    EXPECT_STREQ("VUFader", GetMixerFaderDefinition(false).name);
    EXPECT_STREQ("Send", GetMixerSendDefinition().name);
    EXPECT_EQ(0u, GetMixerSendDefinition().flags);
    EXPECT_EQ(uint32_t(kAudioEffectDefinitionFlags_IsSideChainTarget), GetMixerReceiveDefinition().flags);
    const AudioEffectDefinition& duck = GetMixerDuckDefinition();
    EXPECT_STREQ("Duck Volume", duck.name);
    // An assertion that ends the test, since the checks below index the seventh parameter.
    ASSERT_EQ(7u, duck.numparameters);
    EXPECT_EQ(0, std::strncmp("Sidechain Mix", duck.paramdefs[6].name, 16));
    EXPECT_EQ(100.0f, duck.paramdefs[6].displayscale);
    EXPECT_EQ(-10.0f, duck.paramdefs[0].defaultval);
}
}
