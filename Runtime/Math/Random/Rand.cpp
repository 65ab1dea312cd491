#include "Runtime/Math/Random/Rand.h"

#include <ctime>

namespace
{
const uint32_t kSeedMultiplier = 1812433253u;
// The single-precision value of 1 / 8,388,607 (0x1.000002p-23).
const double kUnitScale = 1.1920930376163597e-07;
}

void Rand::SetSeed(uint32_t seed)
{
    m_X = seed;
    m_Y = kSeedMultiplier * m_X + 1;
    m_Z = kSeedMultiplier * m_Y + 1;
    m_W = kSeedMultiplier * m_Z + 1;
}

uint32_t Rand::Get()
{
    const uint32_t t = m_X ^ (m_X << 11);
    m_X = m_Y;
    m_Y = m_Z;
    m_Z = m_W;
    m_W = m_W ^ (m_W >> 19) ^ t ^ (t >> 8);
    return m_W;
}

float Rand::GetFloatFromInt(uint32_t value)
{
    // The product of a 23-bit integer and a 24-bit mantissa is exact in double: one rounding.
    return static_cast<float>(static_cast<double>(value & 0x007FFFFFu) * kUnitScale);
}

float Rand::GetSignedFloat()
{
    const double f = GetFloat();
    return static_cast<float>(f * 2.0 - 1.0);
}

int32_t RandomIntInRange(Rand& rand, int32_t min, int32_t max)
{
    // The span is taken in unsigned arithmetic: a signed difference overflows for wide ranges.
    const uint32_t umin = static_cast<uint32_t>(min);
    const uint32_t umax = static_cast<uint32_t>(max);
    if (min < max)
        return static_cast<int32_t>(umin + rand.Get() % (umax - umin));
    if (max < min)
        return static_cast<int32_t>(umin - rand.Get() % (umin - umax));
    return min;
}

float RandomFloatInRange(Rand& rand, float a, float b)
{
    const double d = rand.GetFloat();
    return static_cast<float>(d * a + (1.0 - d) * b);
}

Rand& GetScriptingRand()
{
    static Rand s_ScriptingRand(static_cast<uint32_t>(std::time(nullptr)));
    return s_ScriptingRand;
}
