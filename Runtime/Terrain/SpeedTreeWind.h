#pragma once

// The wind model of a tree authored with its own wind description: the stored parameters
// (response times, ten oscillation curves, bending per branch level, leaf ripple, tumble and
// twitch, frond ripple) and the run-time state that eases towards a target direction and
// strength, runs ten oscillation clocks and writes the 60 shader values the tree shaders read
// as fifteen vectors. A curve is ten samples at strengths 0, 1/9, ..., 1. Nothing is validated:
// zero and negative values are taken as stored. Main thread only.

#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

typedef float SpeedTreeWindCurve[10];

// One branch level's bending: 33 floats.
struct SBranchWindLevel
{
    SpeedTreeWindCurve distance = {};
    SpeedTreeWindCurve directionAdherence = {};
    SpeedTreeWindCurve whip = {};
    float turbulence = 0.3f;
    float twitch = 0.75f;
    float twitchFreqScale = 0.3f;

    static const char* GetTypeString()          { return "SBranchWindLevel"; }
    static bool MightContainPPtr()              { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// One leaf group's motion: 56 floats.
struct SWindGroup
{
    SpeedTreeWindCurve rippleDistance = {};
    SpeedTreeWindCurve tumbleFlip = {};
    SpeedTreeWindCurve tumbleTwist = {};
    SpeedTreeWindCurve tumbleDirectionAdherence = {};
    SpeedTreeWindCurve twitchThrow = {};
    float twitchSharpness = 20.0f;
    float rollMaxScale = 1.0f;
    float rollMinScale = 1.0f;
    float rollSpeed = 0.3f;
    float rollSeparation = 0.005f;
    float leewardScalar = 1.0f;

    static const char* GetTypeString()          { return "SWindGroup"; }
    static bool MightContainPPtr()              { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The stored parameters: 333 floats. The rolling, gust and roll values are kept unchanged and
// have no effect in the player.
struct SParams
{
    float strengthResponse = 5.0f;
    float directionResponse = 2.5f;
    float anchorOffset = 0.0f;
    float anchorDistanceScale = 1.0f;
    SpeedTreeWindCurve oscillation[10] = {};    // the curves of the ten clocks
    float globalHeight = 50.0f;
    float globalHeightExponent = 2.0f;
    SpeedTreeWindCurve globalDistance = {};
    SpeedTreeWindCurve globalDirectionAdherence = {};
    SBranchWindLevel branchLevel[2];
    SWindGroup leafGroup[2];
    SpeedTreeWindCurve frondRippleDistance = {};
    float frondRippleTile = 10.0f;
    float frondRippleLightingScalar = 1.0f;
    float rollingNoiseSize = 0.005f;
    float rollingNoiseTwist = 9.0f;
    float rollingNoiseTurbulence = 32.0f;
    float rollingNoisePeriod = 0.4f;
    float rollingNoiseSpeed = 0.05f;
    float rollingBranchFieldMin = 0.5f;
    float rollingBranchLightingAdjust = 0.5f;
    float rollingBranchVerticalOffset = -0.5f;
    float rollingLeafRippleMin = 0.5f;
    float rollingLeafTumbleMin = 0.5f;
    float gustFrequency = 0.0f;
    float gustStrengthMin = 0.5f;
    float gustStrengthMax = 1.0f;
    float gustDurationMin = 1.0f;
    float gustDurationMax = 4.0f;
    float gustRiseScalar = 1.0f;
    float gustFallScalar = 1.0f;

    static const char* GetTypeString()          { return "SParams"; }
    static bool MightContainPPtr()              { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class SpeedTreeWind
{
public:
    // The 28 option flags in stored order; the evaluation reads the two directional ones.
    enum Option
    {
        kGlobalWind, kGlobalPreserveShape,
        kBranchSimple1, kBranchDirectional1, kBranchDirectionalFrond1, kBranchTurbulence1, kBranchWhip1, kBranchOscComplex1,
        kBranchSimple2, kBranchDirectional2, kBranchDirectionalFrond2, kBranchTurbulence2, kBranchWhip2, kBranchOscComplex2,
        kLeafRippleVertexNormal1, kLeafRippleComputed1, kLeafTumble1, kLeafTwitch1, kLeafOcclusion1,
        kLeafRippleVertexNormal2, kLeafRippleComputed2, kLeafTumble2, kLeafTwitch2, kLeafOcclusion2,
        kFrondRippleOneSided, kFrondRippleTwoSided, kFrondRippleAdjustLighting, kRolling,
        kOptionCount
    };
    enum { kClockCount = 10, kShaderTableSize = 60 };

    SpeedTreeWind();                            // stored defaults, run-time part at rest

    // Starts easing, from the last evaluation's time, towards target.xyz (a unit direction) and
    // target.w (a strength, 0 or more, may exceed 1); a component equal to the target already
    // set starts nothing.
    void SetDirectionAndStrength(const Vector4f& target);
    // Evaluates at time t: the eased direction and strength, the clocks and the shader table.
    // Disabled, only the rest column of the table is written and nothing else moves.
    void Advance(bool enabled, double t);
    // Whether the current direction or strength differs from its target (exact comparisons).
    bool IsChanging() const;
    // Takes t as the last evaluation's time without evaluating.
    void SetLastTime(double t)                  { m_LastTime = t; }
    // Adds the last evaluation's clock increments to a renderer's own ten clocks.
    void AccumulateInstanceTimes(float* clocks) const;
    // Copies other's stored part (parameters, anchor, maximum length, flags) only.
    void CopyStoredPart(const SpeedTreeWind& other);

    const float* GetShaderTable() const         { return m_ShaderTable; }
    const Vector3f& GetDirectionTarget() const  { return m_DirectionTarget; }
    float GetStrengthTarget() const             { return m_StrengthTarget; }
    const Vector3f& GetCurrentDirection() const { return m_CurrentDirection; }
    float GetCurrentStrength() const            { return m_CurrentStrength; }
    double GetLastTime() const                  { return m_LastTime; }
    const float* GetOscillationTimes() const    { return m_OscillationTimes; }

    SParams& GetParams()                        { return m_Params; }
    const SParams& GetParams() const            { return m_Params; }
    Vector3f& GetBranchAnchor()                 { return m_BranchAnchor; }
    float GetMaxBranchLevel1Length() const      { return m_MaxBranchLevel1Length; }
    void  SetMaxBranchLevel1Length(float length) { m_MaxBranchLevel1Length = length; }
    bool  GetOption(Option option) const        { return m_Options[option]; }
    void  SetOption(Option option, bool value)  { m_Options[option] = value; }

    static const char* GetTypeString()          { return "SpeedTreeWind"; }
    static bool MightContainPPtr()              { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void WriteRestTable();
    void WriteTable(float strength, const Vector3f& direction);

    // Stored.
    SParams  m_Params;
    Vector3f m_BranchAnchor;
    float    m_MaxBranchLevel1Length;
    bool     m_Options[kOptionCount];

    // Run-time, never stored.
    float    m_CurrentStrength;
    Vector3f m_CurrentDirection;
    double   m_LastTime;
    float    m_StrengthTarget;
    double   m_StrengthStartTime;
    double   m_StrengthEndTime;
    float    m_StartStrength;
    Vector3f m_DirectionTarget;
    Vector3f m_MidDirection;
    double   m_DirectionStartTime;
    double   m_DirectionEndTime;
    Vector3f m_StartDirection;
    float    m_OscillationIncrements[kClockCount];
    float    m_OscillationTimes[kClockCount];
    float    m_ShaderTable[kShaderTableSize];
};

// The keys of the stored curves and flags, in stored order.
namespace SpeedTreeWindKeys
{
typedef const char* const CurveKeys[10];
extern const CurveKeys kOscillation[10];
extern const CurveKeys kGlobalDistance, kGlobalDirectionAdherence, kDistance, kDirectionAdherence, kWhip;
extern const CurveKeys kRippleDistance, kTumbleFlip, kTumbleTwist, kTumbleDirectionAdherence, kTwitchThrow, kFrondRippleDistance;
extern const char* const kOptions[SpeedTreeWind::kOptionCount];
}

template<class TransferFunction>
void TransferWindCurve(TransferFunction& transfer, SpeedTreeWindCurve& curve, const SpeedTreeWindKeys::CurveKeys& keys)
{
    for (int i = 0; i < 10; ++i)
        transfer.Transfer(curve[i], keys[i]);
}

template<class TransferFunction>
void SBranchWindLevel::Transfer(TransferFunction& transfer)
{
    TransferWindCurve(transfer, distance, SpeedTreeWindKeys::kDistance);
    TransferWindCurve(transfer, directionAdherence, SpeedTreeWindKeys::kDirectionAdherence);
    TransferWindCurve(transfer, whip, SpeedTreeWindKeys::kWhip);
    transfer.Transfer(turbulence, "m_fTurbulence");
    transfer.Transfer(twitch, "m_fTwitch");
    transfer.Transfer(twitchFreqScale, "m_fTwitchFreqScale");
}

template<class TransferFunction>
void SWindGroup::Transfer(TransferFunction& transfer)
{
    TransferWindCurve(transfer, rippleDistance, SpeedTreeWindKeys::kRippleDistance);
    TransferWindCurve(transfer, tumbleFlip, SpeedTreeWindKeys::kTumbleFlip);
    TransferWindCurve(transfer, tumbleTwist, SpeedTreeWindKeys::kTumbleTwist);
    TransferWindCurve(transfer, tumbleDirectionAdherence, SpeedTreeWindKeys::kTumbleDirectionAdherence);
    TransferWindCurve(transfer, twitchThrow, SpeedTreeWindKeys::kTwitchThrow);
    transfer.Transfer(twitchSharpness, "m_fTwitchSharpness");
    transfer.Transfer(rollMaxScale, "m_fRollMaxScale");
    transfer.Transfer(rollMinScale, "m_fRollMinScale");
    transfer.Transfer(rollSpeed, "m_fRollSpeed");
    transfer.Transfer(rollSeparation, "m_fRollSeparation");
    transfer.Transfer(leewardScalar, "m_fLeewardScalar");
}

template<class TransferFunction>
void SParams::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(strengthResponse, "m_fStrengthResponse");
    transfer.Transfer(directionResponse, "m_fDirectionResponse");
    transfer.Transfer(anchorOffset, "m_fAnchorOffset");
    transfer.Transfer(anchorDistanceScale, "m_fAnchorDistanceScale");
    for (int k = 0; k < 10; ++k)
        TransferWindCurve(transfer, oscillation[k], SpeedTreeWindKeys::kOscillation[k]);
    transfer.Transfer(globalHeight, "m_fGlobalHeight");
    transfer.Transfer(globalHeightExponent, "m_fGlobalHeightExponent");
    TransferWindCurve(transfer, globalDistance, SpeedTreeWindKeys::kGlobalDistance);
    TransferWindCurve(transfer, globalDirectionAdherence, SpeedTreeWindKeys::kGlobalDirectionAdherence);
    transfer.Transfer(branchLevel[0], "BranchLevel1");
    transfer.Transfer(branchLevel[1], "BranchLevel2");
    transfer.Transfer(leafGroup[0], "LeafGroup1");
    transfer.Transfer(leafGroup[1], "LeafGroup2");
    TransferWindCurve(transfer, frondRippleDistance, SpeedTreeWindKeys::kFrondRippleDistance);
    transfer.Transfer(frondRippleTile, "m_fFrondRippleTile");
    transfer.Transfer(frondRippleLightingScalar, "m_fFrondRippleLightingScalar");
    transfer.Transfer(rollingNoiseSize, "m_fRollingNoiseSize");
    transfer.Transfer(rollingNoiseTwist, "m_fRollingNoiseTwist");
    transfer.Transfer(rollingNoiseTurbulence, "m_fRollingNoiseTurbulence");
    transfer.Transfer(rollingNoisePeriod, "m_fRollingNoisePeriod");
    transfer.Transfer(rollingNoiseSpeed, "m_fRollingNoiseSpeed");
    transfer.Transfer(rollingBranchFieldMin, "m_fRollingBranchFieldMin");
    transfer.Transfer(rollingBranchLightingAdjust, "m_fRollingBranchLightingAdjust");
    transfer.Transfer(rollingBranchVerticalOffset, "m_fRollingBranchVerticalOffset");
    transfer.Transfer(rollingLeafRippleMin, "m_fRollingLeafRippleMin");
    transfer.Transfer(rollingLeafTumbleMin, "m_fRollingLeafTumbleMin");
    transfer.Transfer(gustFrequency, "m_fGustFrequency");
    transfer.Transfer(gustStrengthMin, "m_fGustStrengthMin");
    transfer.Transfer(gustStrengthMax, "m_fGustStrengthMax");
    transfer.Transfer(gustDurationMin, "m_fGustDurationMin");
    transfer.Transfer(gustDurationMax, "m_fGustDurationMax");
    transfer.Transfer(gustRiseScalar, "m_fGustRiseScalar");
    transfer.Transfer(gustFallScalar, "m_fGustFallScalar");
}

template<class TransferFunction>
void SpeedTreeWind::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Params, "m_sParams");
    transfer.Transfer(m_BranchAnchor.x, "BranchWindAnchor0");
    transfer.Transfer(m_BranchAnchor.y, "BranchWindAnchor1");
    transfer.Transfer(m_BranchAnchor.z, "BranchWindAnchor2");
    transfer.Transfer(m_MaxBranchLevel1Length, "m_fMaxBranchLevel1Length");
    for (int i = 0; i < kOptionCount; ++i)
        transfer.Transfer(m_Options[i], SpeedTreeWindKeys::kOptions[i]);
}
