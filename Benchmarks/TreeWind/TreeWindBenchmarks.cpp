// One frame of 1,000 tree winds: each takes a new target, advances 1/30 s and fills its renderer's
// wind sheet (61 floats, with the renderer's ten clocks), as the wind manager and the Tree
// component do, against a plain loop that does the same sums into flat arrays of 61 floats. The
// two are checked to give the same values before timing. (Either side's values are hashed when
// a renderer is drawn, not here.)

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Terrain/SpeedTreeWind.h"
#include "Runtime/Terrain/SpeedTreeWindManager.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Runs the same 1,000 winds through the engine's classes and through a plain loop on flat arrays,
// and times a frame of each. FillParams and TargetOf feed both sides identical curves and targets.
// In a frame each wind takes its target, advances its blends and clocks, and writes 61 floats.
// State carries over from frame to frame, so frames must be run in rising order from 0.
// CheckSameValues compares the results byte for byte, so the order of the float operations in the
// plain loop matters.
constexpr int kWinds = 1000;
constexpr double kStep = 1.0 / 30.0;

// Curves that differ from wind to wind, rising with the strength.
void FillParams(SParams& p, int n)
{
    const float base = float(n % 17) * 0.1f;
    for (int k = 0; k < 10; ++k)
        for (int i = 0; i < 10; ++i)
            p.oscillation[k][i] = base + float(k + i) * 0.5f;
    for (int i = 0; i < 10; ++i)
    {
        const float v = base + float(i) * 0.05f;
        p.globalDistance[i] = p.globalDirectionAdherence[i] = p.frondRippleDistance[i] = v;
        for (SBranchWindLevel& level : p.branchLevel)
            level.distance[i] = level.directionAdherence[i] = level.whip[i] = v;
        for (SWindGroup& group : p.leafGroup)
            group.rippleDistance[i] = group.tumbleFlip[i] = group.tumbleTwist[i] = group.tumbleDirectionAdherence[i] = group.twitchThrow[i] = v;
    }
}

// A target that turns and swells from frame to frame.
Vector4f TargetOf(int n, int frame)
{
    // frame / 20 is an integer division, so a target holds for 20 frames and then jumps by 0.7
    // radians. The strength cycles through 0.25, 0.45, 0.65, 0.85 and 1.05; the last lies above 1
    // and exercises the clamp.
    const float angle = float(n) * 0.01f + float(frame / 20) * 0.7f;
    return Vector4f(std::cos(angle), 0.0f, std::sin(angle), 0.25f + float((n + frame / 20) % 5) * 0.2f);
}

// ---- The plain loop: the same state and sums in flat arrays ---------------------------------

struct PlainWind
{
    SParams p;
    Vector3f anchor = Vector3f(0, 0, 0);
    float maxLength = 0.0f;
    bool directional1 = false, directional2 = false;
    float strength = 0, startStrength = 0, strengthTarget = 0;
    // A turn runs in two legs, from start to mid and from mid to target; direction is the blended
    // result and the starting point of the next turn.
    Vector3f direction = Vector3f(1, 0, 0), target = Vector3f(1, 0, 0), mid = Vector3f(1, 0, 0), start = Vector3f(1, 0, 0);
    // last = -1 means that no frame has run yet. An equal start and end means that no blend is set
    // up.
    double last = -1, dStart = 0, dEnd = 0, sStart = 0, sEnd = 0;
    // time sums the wind's own clocks; the sheet takes the renderer's clocks instead.
    float inc[10] = {}, time[10] = {};
};

// Reads a curve of ten samples spread over 0 to 1. For s = 0.5, f is 4.5 and the result is the
// mean of samples 4 and 5. For s = 1, j would be 10, so both indices fall back to 9 and nothing
// past the end is read.
inline float Curve(const float* c, float s)
{
    const float f = s * 9.0f;
    int i = int(f), j = i + 1;
    float frac;
    if (j >= 10) { i = j = 9; frac = 0.0f; }
    else if (i < 0) { i = j = 0; frac = 0.0f; }
    else frac = f - float(i);
    return c[j] * frac + c[i] * (1.0f - frac);
}

// A zero vector stays zero instead of being divided by its length. That happens for mid when the
// new target is exactly opposite the current direction.
inline Vector3f Unit(const Vector3f& v)
{
    const float l = Magnitude(v);
    return l > 0.0f ? v / l : Vector3f(0, 0, 0);
}

void PlainFrame(PlainWind& w, const Vector4f& v, double t, float* out, float* instanceClocks)
{
    // An exact comparison, so the blend restarts only when the target changes; restarting it in
    // each frame would keep the wind from ever completing a turn.
    if (v.x != w.target.x || v.y != w.target.y || v.z != w.target.z)
    {
        w.start = w.direction;
        w.target = Vector3f(v.x, v.y, v.z);
        // f is 0 for an unchanged direction and 1 for the opposite one. The turn then takes
        // between half of r and the whole of it: at 90 degrees f is 0.5 and the turn lasts 0.75 r.
        const float f = 1.0f - (Dot(w.direction, w.target) + 1.0f) * 0.5f;
        const float r = w.p.directionResponse;
        // The blend starts at the previous frame's time, so this block has to run before last is
        // updated below.
        w.dStart = w.last;
        w.dEnd = w.last + ((r * 0.5f) * (1.0f - f) + r * f);
        w.mid = Unit((w.target + w.direction) * 0.5f);
    }
    if (v.w != w.strengthTarget)
    {
        w.sStart = w.last;
        // Measured from the strength reached so far, not from the old target, so a blend cut short
        // goes on without a jump. A change of 0.4 takes 0.7 r.
        const float d = std::fabs(v.w - w.strength);
        w.startStrength = w.strength;
        const float r = w.p.strengthResponse;
        w.sEnd = w.last + ((r * 0.5f) * (1.0f - d) + r * d);
        w.strengthTarget = v.w;
    }
    // The first frame has no predecessor, so its step is 0 and the clocks do not move.
    const float dt = w.last == -1.0 ? 0.0f : float(t - w.last);
    w.last = t;
    // Equal ends would divide zero by zero; 1 stands for a finished turn.
    const float x = w.dStart == w.dEnd ? 1.0f : float(std::clamp((t - w.dStart) / (w.dEnd - w.dStart), 0.0, 1.0));
    // The mean of a smooth step and a straight line. At x = 0.25 these are 0.156 and 0.25, so y is
    // 0.203 and a is 0.406: about two fifths of the way from start to mid.
    const float y = 0.5f * ((3.0f - 2.0f * x) * x * x) + 0.5f * x;
    const float a = y < 0.5f ? 2.0f * y : 2.0f * (y - 0.5f);
    w.direction = Unit(y < 0.5f ? w.mid * a + w.start * (1.0f - a) : w.target * a + w.mid * (1.0f - a));
    // With equal ends the fraction is 0 here, not 1 as for the direction, so the strength stays at
    // startStrength.
    const float xs = w.sStart == w.sEnd ? 0.0f : float(std::clamp((t - w.sStart) / (w.sEnd - w.sStart), 0.0, 1.0));
    const float ss = (3.0f - 2.0f * xs) * xs * xs;
    w.strength = w.startStrength * (1.0f - ss) + w.strengthTarget * ss;
    // Only the copy used for reading curves is clamped; the stored strength may reach 1.05.
    const float s = std::clamp(w.strength, 0.0f, 1.0f);
    for (int k = 0; k < 10; ++k)
    {
        // Clocks add up rate times step. Multiplying the total time by the current rate would make
        // them leap whenever the strength changes.
        w.inc[k] = Curve(w.p.oscillation[k], s) * dt;
        w.time[k] += w.inc[k];
        instanceClocks[k] += w.inc[k];      // the renderer's own clocks
    }
    const SBranchWindLevel& b1 = w.p.branchLevel[0];
    const SBranchWindLevel& b2 = w.p.branchLevel[1];
    const SWindGroup& g1 = w.p.leafGroup[0];
    const SWindGroup& g2 = w.p.leafGroup[1];
    // out[0] is a leading 1, so o numbers the remaining 60 values from 0.
    float* o = out + 1;
    // Slots not assigned below, such as o[18] and o[27], must be zero because the check compares
    // all 61 values.
    std::memset(out, 0, 61 * sizeof(float));
    out[0] = 1.0f;
    o[0] = w.direction.x; o[1] = w.direction.y; o[2] = w.direction.z; o[3] = s;
    o[5] = Curve(w.p.globalDistance, s);
    o[6] = w.p.globalHeight == 0.0f ? 1.0f : 1.0f / w.p.globalHeight;
    o[7] = w.p.globalHeightExponent;
    o[9] = Curve(b1.distance, s); o[11] = Curve(b2.distance, s);
    o[12] = b1.twitch; o[13] = b1.twitchFreqScale; o[14] = b2.twitch; o[15] = b2.twitchFreqScale;
    o[16] = Curve(b1.whip, s); o[17] = Curve(b2.whip, s);
    const Vector3f n = Unit(Vector3f(w.direction.x, w.direction.y + w.p.anchorOffset, w.direction.z));
    const Vector3f anchor = n * w.maxLength * w.p.anchorDistanceScale + w.anchor;
    const float length = Magnitude(anchor);
    // Here maxLength and anchor stay 0, so the length is 0 and o[20] to o[23] keep their zeros.
    // The test also prevents a division by zero.
    if (length != 0.0f)
    {
        o[20] = anchor.x / length; o[21] = anchor.y / length; o[22] = anchor.z / length; o[23] = length;
    }
    o[24] = Curve(w.p.globalDirectionAdherence, s);
    o[25] = Curve(b1.directionAdherence, s) * (w.directional1 ? w.maxLength : 1.0f);
    o[26] = Curve(b2.directionAdherence, s) * (w.directional2 ? w.maxLength : 1.0f);
    o[28] = b1.turbulence; o[29] = b2.turbulence;
    o[33] = Curve(g1.rippleDistance, s); o[34] = g1.leewardScalar;
    o[37] = Curve(g1.tumbleFlip, s); o[38] = Curve(g1.tumbleTwist, s); o[39] = Curve(g1.tumbleDirectionAdherence, s);
    // Sharpness is multiplied by the period, one over the rate. A rate close to zero gives 0
    // instead of a huge value.
    const float t1 = Curve(w.p.oscillation[5], s), t2 = Curve(w.p.oscillation[8], s);
    o[40] = Curve(g1.twitchThrow, s); o[41] = t1 < FLT_EPSILON ? 0.0f : (1.0f / t1) * g1.twitchSharpness * 10.0f;
    o[45] = Curve(g2.rippleDistance, s); o[46] = g2.leewardScalar;
    o[49] = Curve(g2.tumbleFlip, s); o[50] = Curve(g2.tumbleTwist, s); o[51] = Curve(g2.tumbleDirectionAdherence, s);
    o[52] = Curve(g2.twitchThrow, s); o[53] = t2 < FLT_EPSILON ? 0.0f : (1.0f / t2) * g2.twitchSharpness * 10.0f;
    o[57] = Curve(w.p.frondRippleDistance, s); o[58] = w.p.frondRippleTile; o[59] = w.p.frondRippleLightingScalar;
    // Where each of the ten clocks goes in o; these are the slots passed over above.
    const int clockSlots[10] = {4, 8, 10, 32, 36, 42, 44, 48, 54, 56};
    for (int k = 0; k < 10; ++k)
        o[clockSlots[k]] = instanceClocks[k];
}

// ---- The engine ------------------------------------------------------------------------------

struct EngineWinds
{
    // The three vectors run in parallel: entry n of each belongs to wind n.
    std::vector<std::unique_ptr<SpeedTreeWind>> winds;
    std::vector<std::unique_ptr<ShaderPropertySheet>> sheets;
    std::vector<SpeedTreeWindInstance> instances;

    EngineWinds()
    {
        InitializeMemory();
        ExecuteInitializations();
        for (int n = 0; n < kWinds; ++n)
        {
            winds.emplace_back(new SpeedTreeWind());
            FillParams(winds.back()->GetParams(), n);
            sheets.emplace_back(new ShaderPropertySheet());
            SetupWindPropertySheet(*sheets.back(), false);
        }
        instances.resize(kWinds);
    }
    void Frame(int frame)
    {
        const double t = double(frame) * kStep;
        for (int n = 0; n < kWinds; ++n)
        {
            SpeedTreeWind& wind = *winds[size_t(n)];
            // The target is set before the time advances, as in the plain loop, and the clocks are
            // added up before the sheet is filled, so the sheet shows this frame's clocks.
            wind.SetDirectionAndStrength(TargetOf(n, frame));
            wind.Advance(true, t);
            wind.AccumulateInstanceTimes(instances[size_t(n)].clocks);
            FillWindPropertySheet(*sheets[size_t(n)], false, &wind, instances[size_t(n)]);
        }
    }
};

struct PlainWinds
{
    std::vector<PlainWind> winds;
    std::vector<float> values;
    std::vector<float> clocks;

    PlainWinds() : winds(kWinds), values(size_t(kWinds) * 61), clocks(size_t(kWinds) * 10)
    {
        for (int n = 0; n < kWinds; ++n)
            FillParams(winds[size_t(n)].p, n);
    }
    void Frame(int frame)
    {
        const double t = double(frame) * kStep;
        for (int n = 0; n < kWinds; ++n)
        {
            PlainFrame(winds[size_t(n)], TargetOf(n, frame), t, &values[size_t(n) * 61], &clocks[size_t(n) * 10]);
        }
    }
};

// Both sides run 90 frames and must then hold the same 61 values for every wind.
void CheckSameValues()
{
    EngineWinds engine;
    PlainWinds plain;
    // 90 frames are 3 seconds and take in the target changes at frames 20, 40, 60 and 80. Only the
    // last frame is compared, but directions, strengths and clocks carry earlier differences into
    // it.
    for (int frame = 0; frame < 90; ++frame)
    {
        engine.Frame(frame);
        plain.Frame(frame);
    }
    for (int n = 0; n < kWinds; ++n)
    {
        const float* e = reinterpret_cast<const float*>(engine.sheets[size_t(n)]->GetValueData());
        if (std::memcmp(e, &plain.values[size_t(n) * 61], 61 * sizeof(float)) != 0)
        {
            std::fprintf(stderr, "wind %d: the engine's sheet and the plain loop differ\n", n);
            std::abort();
        }
    }
}

void BM_EngineWindsAndSheets(benchmark::State& state)
{
    // The library may call this function several times while it settles on an iteration count; the
    // static makes the check run once, before timing.
    static const bool checked = (CheckSameValues(), true);
    (void)checked;
    EngineWinds engine;
    int frame = 0;
    for (auto _ : state)
    {
        engine.Frame(frame++);
        benchmark::DoNotOptimize(engine.sheets.front()->GetValueData());
        // Forces the sheets' writes to count as used, so the compiler cannot drop them.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWinds);
}

void BM_PlainLoopOfTheSameSums(benchmark::State& state)
{
    // New winds for each call, made outside the timed loop; the frame number then rises across
    // iterations, as in the engine's benchmark.
    PlainWinds plain;
    int frame = 0;
    for (auto _ : state)
    {
        plain.Frame(frame++);
        benchmark::DoNotOptimize(plain.values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWinds);
}

BENCHMARK(BM_EngineWindsAndSheets)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoopOfTheSameSums)->Unit(benchmark::kMicrosecond);
}
