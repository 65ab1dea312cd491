/*
 * Turns a wind target, a direction in xyz and a strength in w, into a table of floats for the
 * shader. SetDirectionAndStrength only starts transitions from the current values; Advance moves
 * along them, steps the oscillation clocks at rates read from the curves and rewrites the table.
 * Transition times are absolute and share the time base of the t passed to Advance.
 * AccumulateInstanceTimes lets a caller keep its own clocks running on the steps of the last
 * enabled Advance.
 */
#include "Runtime/Terrain/SpeedTreeWind.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace SpeedTreeWindKeys
{
// Relies on the joining of adjacent string literals, so prefix must itself be a literal:
// "Oscillation3" yields "Oscillation3_0" to "Oscillation3_9", one key for each of a curve's ten
// samples.
#define TOLVA_WIND_CURVE_KEYS(prefix) \
    {prefix "_0", prefix "_1", prefix "_2", prefix "_3", prefix "_4", prefix "_5", prefix "_6", prefix "_7", prefix "_8", prefix "_9"}
const CurveKeys kOscillation[10] = {
    TOLVA_WIND_CURVE_KEYS("Oscillation0"), TOLVA_WIND_CURVE_KEYS("Oscillation1"), TOLVA_WIND_CURVE_KEYS("Oscillation2"),
    TOLVA_WIND_CURVE_KEYS("Oscillation3"), TOLVA_WIND_CURVE_KEYS("Oscillation4"), TOLVA_WIND_CURVE_KEYS("Oscillation5"),
    TOLVA_WIND_CURVE_KEYS("Oscillation6"), TOLVA_WIND_CURVE_KEYS("Oscillation7"), TOLVA_WIND_CURVE_KEYS("Oscillation8"),
    TOLVA_WIND_CURVE_KEYS("Oscillation9")};
const CurveKeys kGlobalDistance = TOLVA_WIND_CURVE_KEYS("m_afGlobalDistance");
const CurveKeys kGlobalDirectionAdherence = TOLVA_WIND_CURVE_KEYS("m_afGlobalDirectionAdherence");
const CurveKeys kDistance = TOLVA_WIND_CURVE_KEYS("m_afDistance");
const CurveKeys kDirectionAdherence = TOLVA_WIND_CURVE_KEYS("m_afDirectionAdherence");
const CurveKeys kWhip = TOLVA_WIND_CURVE_KEYS("m_afWhip");
const CurveKeys kRippleDistance = TOLVA_WIND_CURVE_KEYS("m_afRippleDistance");
const CurveKeys kTumbleFlip = TOLVA_WIND_CURVE_KEYS("m_afTumbleFlip");
const CurveKeys kTumbleTwist = TOLVA_WIND_CURVE_KEYS("m_afTumbleTwist");
const CurveKeys kTumbleDirectionAdherence = TOLVA_WIND_CURVE_KEYS("m_afTumbleDirectionAdherence");
const CurveKeys kTwitchThrow = TOLVA_WIND_CURVE_KEYS("m_afTwitchThrow");
const CurveKeys kFrondRippleDistance = TOLVA_WIND_CURVE_KEYS("m_afFrondRippleDistance");
#undef TOLVA_WIND_CURVE_KEYS

// Sized by kOptionCount: a surplus name does not compile, but a missing one silently leaves a null
// pointer at the end.
const char* const kOptions[SpeedTreeWind::kOptionCount] = {
    "GLOBAL_WIND", "GLOBAL_PRESERVE_SHAPE",
    "BRANCH_SIMPLE_1", "BRANCH_DIRECTIONAL_1", "BRANCH_DIRECTIONAL_FROND_1", "BRANCH_TURBULENCE_1", "BRANCH_WHIP_1", "BRANCH_OSC_COMPLEX_1",
    "BRANCH_SIMPLE_2", "BRANCH_DIRECTIONAL_2", "BRANCH_DIRECTIONAL_FROND_2", "BRANCH_TURBULENCE_2", "BRANCH_WHIP_2", "BRANCH_OSC_COMPLEX_2",
    "LEAF_RIPPLE_VERTEX_NORMAL_1", "LEAF_RIPPLE_COMPUTED_1", "LEAF_TUMBLE_1", "LEAF_TWITCH_1", "LEAF_OCCLUSION_1",
    "LEAF_RIPPLE_VERTEX_NORMAL_2", "LEAF_RIPPLE_COMPUTED_2", "LEAF_TUMBLE_2", "LEAF_TWITCH_2", "LEAF_OCCLUSION_2",
    "FROND_RIPPLE_ONE_SIDED", "FROND_RIPPLE_TWO_SIDED", "FROND_RIPPLE_ADJUST_LIGHTING", "ROLLING"};
}

namespace
{
// The sample of the curve at strength s, between its two nearest samples.
inline float SampleCurve(const SpeedTreeWindCurve& curve, float s)
{
    // Ten samples span strengths 0 to 1 in nine steps: s = 0.5 gives f = 4.5, the average of
    // samples 4 and 5. At s = 1 the next index would be 10, past the end, so the last sample is
    // used alone. Advance clamps the strength before it gets here.
    const float f = s * 9.0f;
    int i = static_cast<int>(f);
    int j = i + 1;
    float frac;
    if (j >= 10)
    {
        i = j = 9;
        frac = 0.0f;
    }
    else if (i < 0)
    {
        i = j = 0;
        frac = 0.0f;
    }
    else
        frac = f - static_cast<float>(i);
    return curve[j] * frac + curve[i] * (1.0f - frac);
}

// Expects x in 0..1, as TransitionFraction returns it; outside that range the cubic leaves 0..1 as
// well.
inline float Smoothstep(float x)
{
    return (3.0f - 2.0f * x) * x * x;
}

// Where t lies between start and end, 0 .. 1; whenEqual for a transition of no length.
float TransitionFraction(double t, double start, double end, float whenEqual)
{
    if (start == end)
        return whenEqual;
    // Clamping holds the value at its end once the transition is over, so Advance can evaluate it
    // on every call.
    return static_cast<float>(std::clamp((t - start) / (end - start), 0.0, 1.0));
}

// A leaf group's ripple, tumble and twitch vectors (twelve entries, three not written) from its
// three clocks; the twitch is sharper the slower its clock, and absent without one.
inline void WriteLeafGroup(float* at, const SWindGroup& group, const float* clocks, float twitchSpeed, float s)
{
    // Entries 3 and 11 keep what they held. The third clock goes to entry 10, behind the twitch
    // throw and sharpness.
    at[0] = clocks[0];
    at[1] = SampleCurve(group.rippleDistance, s);
    at[2] = group.leewardScalar;
    at[4] = clocks[1];
    at[5] = SampleCurve(group.tumbleFlip, s);
    at[6] = SampleCurve(group.tumbleTwist, s);
    at[7] = SampleCurve(group.tumbleDirectionAdherence, s);
    at[8] = SampleCurve(group.twitchThrow, s);
    // twitchSpeed is the rate of the group's third clock: a speed of 2 and a sharpness of 0.5 give
    // 2.5. The test avoids dividing by a speed near zero.
    at[9] = twitchSpeed < FLT_EPSILON ? 0.0f : (1.0f / twitchSpeed) * group.twitchSharpness * 10.0f;
    at[10] = clocks[2];
}

inline Vector3f NormalizeOrZero(const Vector3f& v)
{
    // Opposite directions average to a zero vector, which is returned as zero instead of being
    // divided by its length.
    const float length = Magnitude(v);
    return length > 0.0f ? v / length : Vector3f::zero;
}
}

// Still air along +x. A last time of -1 marks that Advance has not run yet, and equal start and
// end times mean that no transition is under way.
SpeedTreeWind::SpeedTreeWind()
    : m_BranchAnchor(0, 0, 0), m_MaxBranchLevel1Length(0.0f), m_Options(), m_CurrentStrength(0.0f), m_CurrentDirection(1, 0, 0),
      m_LastTime(-1.0), m_StrengthTarget(0.0f), m_StrengthStartTime(0.0), m_StrengthEndTime(0.0), m_StartStrength(0.0f),
      m_DirectionTarget(1, 0, 0), m_MidDirection(1, 0, 0), m_DirectionStartTime(0.0), m_DirectionEndTime(0.0),
      m_StartDirection(1, 0, 0), m_OscillationIncrements(), m_OscillationTimes(), m_ShaderTable()
{
}

// Copies the settings only. The current wind, transitions, clocks and shader table stay this
// object's own, so new settings do not make the motion jump.
void SpeedTreeWind::CopyStoredPart(const SpeedTreeWind& other)
{
    m_Params = other.m_Params;
    m_BranchAnchor = other.m_BranchAnchor;
    m_MaxBranchLevel1Length = other.m_MaxBranchLevel1Length;
    std::memcpy(m_Options, other.m_Options, sizeof(m_Options));
}

void SpeedTreeWind::SetDirectionAndStrength(const Vector4f& target)
{
    // Compared with the previous target, not with the current direction, so passing the same
    // target every frame does not restart the transition.
    if (target.x != m_DirectionTarget.x || target.y != m_DirectionTarget.y || target.z != m_DirectionTarget.z)
    {
        m_StartDirection = m_CurrentDirection;
        m_DirectionTarget = Vector3f(target.x, target.y, target.z);
        // 0 for the same direction, 1 for the opposite one: half the response to all of it.
        const float f = 1.0f - (Dot(m_CurrentDirection, m_DirectionTarget) + 1.0f) * 0.5f;
        const float response = m_Params.directionResponse;
        m_DirectionStartTime = m_LastTime;
        // A response of 2 takes 1 for no turn, 1.5 for a right angle and 2 for a reversal. This
        // presumes a target of unit length, since otherwise the dot product can leave -1..1.
        m_DirectionEndTime = m_LastTime + ((response * 0.5f) * (1.0f - f) + response * f);
        m_MidDirection = NormalizeOrZero((m_DirectionTarget + m_CurrentDirection) * 0.5f);
    }
    if (target.w != m_StrengthTarget)
    {
        m_StrengthStartTime = m_LastTime;
        const float d = std::fabs(target.w - m_CurrentStrength);
        m_StartStrength = m_CurrentStrength;
        const float response = m_Params.strengthResponse;
        // The same blend by the size of the change: from 0.2 to 0.7 with a response of 4 it is 2 *
        // 0.5 + 4 * 0.5 = 3.
        m_StrengthEndTime = m_LastTime + ((response * 0.5f) * (1.0f - d) + response * d);
        m_StrengthTarget = target.w;
    }
}

bool SpeedTreeWind::IsChanging() const
{
    return m_CurrentDirection.x != m_DirectionTarget.x || m_CurrentDirection.y != m_DirectionTarget.y ||
           m_CurrentDirection.z != m_DirectionTarget.z || m_CurrentStrength != m_StrengthTarget;
}

void SpeedTreeWind::AccumulateInstanceTimes(float* clocks) const
{
    // Adds the increments of the last enabled Advance, so call it once per step; a second call
    // would count the step twice. clocks needs kClockCount entries.
    for (int k = 0; k < kClockCount; ++k)
        clocks[k] += m_OscillationIncrements[k];
}

void SpeedTreeWind::Advance(bool enabled, double t)
{
    // The first call has no earlier time to measure from and must not move the clocks by the whole
    // of t.
    const float dt = m_LastTime == -1.0 ? 0.0f : static_cast<float>(t - m_LastTime);
    // Stored even while disabled, so that the first step after enabling again is one frame long
    // and not the entire pause.
    m_LastTime = t;
    if (!enabled)
    {
        WriteRestTable();
        return;
    }

    // Direction: eased half on a smoothstep, half linearly, through the mid direction.
    const float x = TransitionFraction(t, m_DirectionStartTime, m_DirectionEndTime, 1.0f);
    const float y = 0.5f * Smoothstep(x) + 0.5f * x;
    Vector3f direction;
    // The first half blends start to mid, the second mid to target. At x = 0.25 the smoothstep is
    // 0.156 and y is 0.203, so a = 0.406: 41 percent mid and 59 percent start.
    if (y < 0.5f)
    {
        const float a = 2.0f * y;
        direction = m_MidDirection * a + m_StartDirection * (1.0f - a);
    }
    else
    {
        const float a = 2.0f * (y - 0.5f);
        direction = m_DirectionTarget * a + m_MidDirection * (1.0f - a);
    }
    m_CurrentDirection = NormalizeOrZero(direction);

    const float s = Smoothstep(TransitionFraction(t, m_StrengthStartTime, m_StrengthEndTime, 0.0f));
    // At s = 1 this is exactly the target, which IsChanging depends on for its exact comparison of
    // strengths.
    m_CurrentStrength = m_StartStrength * (1.0f - s) + m_StrengthTarget * s;

    // Only the sampled strength is clamped; m_CurrentStrength keeps its value so that it can still
    // reach a target outside 0..1.
    const float strength = std::clamp(m_CurrentStrength, 0.0f, 1.0f);
    for (int k = 0; k < kClockCount; ++k)
    {
        // The clocks sum rate times step instead of multiplying the rate by the total time, so a
        // change of strength alters the speed without a jump in phase.
        m_OscillationIncrements[k] = SampleCurve(m_Params.oscillation[k], strength) * dt;
        m_OscillationTimes[k] += m_OscillationIncrements[k];
    }
    WriteTable(strength, m_CurrentDirection);
}

void SpeedTreeWind::WriteRestTable()
{
    float* table = m_ShaderTable;
    // The anchor length from the last WriteTable outlives the reset; all else becomes zero except
    // the neutral ones below.
    const float anchor = table[23];
    std::fill(table, table + kShaderTableSize, 0.0f);
    table[0] = 1.0f;
    table[6] = 1.0f;
    table[7] = 1.0f;
    table[23] = anchor;
    // Entries 34 and 46 are the leeward scalars of the two leaf groups, and 59 is the frond
    // lighting scalar.
    table[34] = 1.0f;
    table[46] = 1.0f;
    table[59] = 1.0f;
}

void SpeedTreeWind::WriteTable(float s, const Vector3f& direction)
{
    const SParams& p = m_Params;
    const SBranchWindLevel& level1 = p.branchLevel[0];
    const SBranchWindLevel& level2 = p.branchLevel[1];
    float* table = m_ShaderTable;
    // Clock 0 drives the global motion, 1 and 2 the branch levels, 3 to 8 the two leaf groups and
    // 9 the frond ripple. The indices must match those of the oscillation curves.
    const float* time = m_OscillationTimes;

    table[0] = direction.x;
    table[1] = direction.y;
    table[2] = direction.z;
    table[3] = s;

    table[4] = time[0];
    table[5] = SampleCurve(p.globalDistance, s);
    // Stored as a reciprocal; a height of zero falls back to 1 instead of dividing by zero.
    table[6] = p.globalHeight == 0.0f ? 1.0f : 1.0f / p.globalHeight;
    table[7] = p.globalHeightExponent;

    table[8] = time[1];
    table[9] = SampleCurve(level1.distance, s);
    table[10] = time[2];
    table[11] = SampleCurve(level2.distance, s);

    table[12] = level1.twitch;
    table[13] = level1.twitchFreqScale;
    table[14] = level2.twitch;
    table[15] = level2.twitchFreqScale;

    table[16] = SampleCurve(level1.whip, s);
    table[17] = SampleCurve(level2.whip, s);

    const Vector3f n = NormalizeOrZero(Vector3f(direction.x, direction.y + p.anchorOffset, direction.z));
    // Moves the branch anchor along the tilted wind: a length of 10 and a scale of 0.5 shift it by
    // 5. The result is stored as a unit vector in 20 to 22 and its length in 23.
    const Vector3f anchor = n * m_MaxBranchLevel1Length * p.anchorDistanceScale + m_BranchAnchor;
    const float length = Magnitude(anchor);
    if (length == 0.0f)
        std::fill(table + 20, table + 24, 0.0f);
    else
    {
        table[20] = anchor.x / length;
        table[21] = anchor.y / length;
        table[22] = anchor.z / length;
        table[23] = length;
    }

    table[24] = SampleCurve(p.globalDirectionAdherence, s);
    table[25] = SampleCurve(level1.directionAdherence, s);
    // With the directional option on, the adherence is scaled by the level 1 branch length; level
    // 2 below uses that same length.
    if (m_Options[kBranchDirectional1])
        table[25] *= m_MaxBranchLevel1Length;
    table[26] = SampleCurve(level2.directionAdherence, s);
    if (m_Options[kBranchDirectional2])
        table[26] *= m_MaxBranchLevel1Length;

    table[28] = level1.turbulence;
    table[29] = level2.turbulence;

    // Leaf group g's twelve entries start at 32 + 12g; its clocks are 3 + 3g to 5 + 3g.
    for (int g = 0; g < 2; ++g)
        WriteLeafGroup(table + 32 + 12 * g, p.leafGroup[g], time + 3 + 3 * g, SampleCurve(p.oscillation[5 + 3 * g], s), s);

    table[56] = time[9];
    table[57] = SampleCurve(p.frondRippleDistance, s);
    table[58] = p.frondRippleTile;
    table[59] = p.frondRippleLightingScalar;
}
