#pragma once

#include <cstdint>

// Xorshift128 pseudo-random generator. Every user owns its own value; sequences are reproducible
// from the seed (particle systems replay their effects from stored seeds).
class Rand
{
public:
    explicit Rand(uint32_t seed = 0)                { SetSeed(seed); }

    void            SetSeed(uint32_t seed);         // spreads the seed over the four words
    uint32_t        GetSeed() const                 { return m_X; }   // word x: the seed only until the first draw

    uint32_t        Get();                          // next 32-bit value
    float           GetFloat()                      { return GetFloatFromInt(Get()); }   // next value in [0, 1]
    float           GetSignedFloat();               // next value in [-1, 1]

    static float    GetFloatFromInt(uint32_t value);    // low 23 bits mapped onto [0, 1]
    static uint8_t  GetByteFromInt(uint32_t value)  { return static_cast<uint8_t>(value >> 15); } // bits 15..22

private:
    uint32_t        m_X, m_Y, m_Z, m_W;     // state words x, y, z, w
};

// min <= max: a value in [min, max); max < min: a value in (max, min]; min == max: min without a draw.
int32_t     RandomIntInRange(Rand& rand, int32_t min, int32_t max);
// d * a + (1 - d) * b with d = GetFloat: a when d is 1, b when d is 0.
float       RandomFloatInRange(Rand& rand, float a, float b);
// GetFloat.
inline float Random01(Rand& rand) { return rand.GetFloat(); }

// The generator shared by the script random API (main thread only), seeded from the clock on first use.
Rand&       GetScriptingRand();
