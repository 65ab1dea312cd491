/*
 * Turns key lists into colours with integer arithmetic: a time becomes a word in 0..65535, a
 * search yields the keys around it and a fraction in 0..256, and the channels are blended by that
 * fraction. Setters convert, sort and then validate, which leaves at least two keys of each kind
 * for the search. OptimizedGradient::Init samples a gradient into a table that keeps no link to
 * it, so Init has to run again after the gradient changes.
 */
#include "Runtime/Math/Gradient.h"

#include "Runtime/Math/FloatConversion.h"

#include <algorithm>

namespace
{
const uint16_t kTimeEnd = 65535;
const ColorRGBA32 kWhite(255, 255, 255, 255);

// c0 + floor((c1 - c0) * f / 256) for a fraction f in 0..256; always within 0..255
inline uint8_t BlendChannel(uint8_t c0, uint8_t c1, int f)
{
    // The bias keeps the dividend positive so the shift floors.
    return uint8_t(c0 + (((int(c1) - int(c0)) * f + 65536) >> 8) - 256);
}

inline ColorRGBA32 Blend(const ColorRGBA32& a, const ColorRGBA32& b, int f)
{
    return ColorRGBA32(BlendChannel(a.r, b.r, f), BlendChannel(a.g, b.g, f), BlendChannel(a.b, b.b, f), BlendChannel(a.a, b.a, f));
}

// Segment i (keys i - 1 and i) and fraction 0..256 of word time w over the first count times.
// Stored times need not be sorted: the fraction is clamped so a damaged file cannot overflow it.
void FindSegment(const uint16_t* times, int count, uint32_t w, int& segment, int& fraction)
{
    // Needs count >= 2, because the search starts at segment 1. With unsorted times the last key's
    // bound wins, since it is applied second.
    uint32_t e = times[0] < w ? w : times[0];
    if (times[count - 1] < e)
        e = times[count - 1];
    int i = 1;
    // Stops at the first key not before e: for times 0, 100, 200 and e = 100 that is segment 1
    // with fraction 256, not segment 2 with fraction 0.
    while (i < count - 1 && times[i] < e)
        ++i;
    int64_t d = int64_t(times[i]) - int64_t(times[i - 1]);
    if (d == 0)
        d = 1;
    // 64 bits are needed: 65535 * 65536 does not fit a 32-bit signed integer.
    const int64_t f = ((int64_t(e) - int64_t(times[i - 1])) * 65536 / d) >> 8;
    segment = i;
    fraction = int(std::clamp<int64_t>(f, 0, 256));
}

// Stable exchange sort of the first count keys by time; exchange(j) swaps keys j and j + 1.
template<class Exchange>
void SortKeysByTime(uint16_t* times, int count, Exchange exchange)
{
    int j = 0;
    while (j < count - 1)
    {
        if (times[j] > times[j + 1])
        {
            std::swap(times[j], times[j + 1]);
            exchange(j);
            // The key moved down may also belong before its new neighbour, so look back one pair.
            // Equal times are not exchanged, which keeps their order.
            if (j > 0)
                --j;
        }
        else
        {
            ++j;
        }
    }
}
}

uint32_t NormalizedToWord(float time)
{
    float t = time;
    if (!(t >= 0.0f))
        t = 0.0f;
    else if (t > 1.0f)
        t = 1.0f;
    const float scaled = t * 65535.0f;
    return uint32_t(scaled + 0.5f);
}

ColorRGBA32 operator+(const ColorRGBA32& a, const ColorRGBA32& b)
{
    auto add = [](uint8_t x, uint8_t y) { return uint8_t(std::min(int(x) + int(y), 255)); };
    return ColorRGBA32(add(a.r, b.r), add(a.g, b.g), add(a.b, b.b), add(a.a, b.a));
}

Gradient::Gradient() : m_NumColorKeys(2), m_NumAlphaKeys(2)
{
    for (int i = 0; i < kMaxKeys; ++i)
    {
        // Transfer writes all eight slots whatever the counts are, so the unused ones get defined
        // values too.
        m_Keys[i] = i < 2 ? kWhite : ColorRGBA32(0, 0, 0, 0);
        m_ColorTimes[i] = m_AlphaTimes[i] = i == 1 ? kTimeEnd : 0;
    }
}

void Gradient::SetColorKeys(const GradientColorKey* keys, int count)
{
    // A negative count becomes 0; then keys is not read and slot 0 keeps its colour.
    const int taken = std::clamp(count, 0, int(kMaxKeys));
    for (int i = 0; i < taken; ++i)
    {
        m_Keys[i].r = uint8_t(NormalizedToByte(keys[i].color.r));
        m_Keys[i].g = uint8_t(NormalizedToByte(keys[i].color.g));
        m_Keys[i].b = uint8_t(NormalizedToByte(keys[i].color.b));
        m_ColorTimes[i] = uint16_t(NormalizedToWord(keys[i].time));
    }
    m_NumColorKeys = uint8_t(taken);
    SortKeysByTime(m_ColorTimes, taken, [this](int j) {
        std::swap(m_Keys[j].r, m_Keys[j + 1].r);
        std::swap(m_Keys[j].g, m_Keys[j + 1].g);
        std::swap(m_Keys[j].b, m_Keys[j + 1].b);
    });
    ValidateColorKeys();
}

void Gradient::SetAlphaKeys(const GradientAlphaKey* keys, int count)
{
    const int taken = std::clamp(count, 0, int(kMaxKeys));
    for (int i = 0; i < taken; ++i)
    {
        m_Keys[i].a = uint8_t(NormalizedToByte(keys[i].alpha));
        m_AlphaTimes[i] = uint16_t(NormalizedToWord(keys[i].time));
    }
    m_NumAlphaKeys = uint8_t(taken);
    SortKeysByTime(m_AlphaTimes, taken, [this](int j) { std::swap(m_Keys[j].a, m_Keys[j + 1].a); });
    ValidateAlphaKeys();
}

void Gradient::SetKeys(const GradientColorKey* colorKeys, int colorCount, const GradientAlphaKey* alphaKeys, int alphaCount)
{
    SetColorKeys(colorKeys, colorCount);
    SetAlphaKeys(alphaKeys, alphaCount);
}

void Gradient::ValidateColorKeys()
{
    if (m_NumColorKeys > kMaxKeys)
        m_NumColorKeys = kMaxKeys;
    // A lone key's own time is dropped: a key at 0.4 ends up at 0 and 65535, giving one colour
    // throughout.
    if (m_NumColorKeys >= 2)
        return;
    m_NumColorKeys = 2;
    m_Keys[1].r = m_Keys[0].r;
    m_Keys[1].g = m_Keys[0].g;
    m_Keys[1].b = m_Keys[0].b;
    m_ColorTimes[0] = 0;
    m_ColorTimes[1] = kTimeEnd;
}

void Gradient::ValidateAlphaKeys()
{
    if (m_NumAlphaKeys > kMaxKeys)
        m_NumAlphaKeys = kMaxKeys;
    if (m_NumAlphaKeys >= 2)
        return;
    m_NumAlphaKeys = 2;
    m_Keys[1].a = m_Keys[0].a;
    m_AlphaTimes[0] = 0;
    m_AlphaTimes[1] = kTimeEnd;
}

ColorRGBA32 Gradient::Evaluate(float time) const
{
    ColorRGBA32 result = kWhite;
    const uint32_t w = NormalizedToWord(time);
    int segment, fraction;
    if (m_NumColorKeys > 1)
    {
        FindSegment(m_ColorTimes, m_NumColorKeys, w, segment, fraction);
        // Blend mixes the a bytes of these slots as well, at colour key times; the alpha lookup
        // below replaces that value.
        result = Blend(m_Keys[segment - 1], m_Keys[segment], fraction);
    }
    if (m_NumAlphaKeys > 1)
    {
        FindSegment(m_AlphaTimes, m_NumAlphaKeys, w, segment, fraction);
        result.a = BlendChannel(m_Keys[segment - 1].a, m_Keys[segment].a, fraction);
    }
    return result;
}

void OptimizedGradient::Init(const Gradient& gradient)
{
    uint32_t count = 0;
    for (int i = 0; i < gradient.GetNumColorKeys(); ++i)
        m_Times[count++] = gradient.GetColorTime(i);
    for (int i = 0; i < gradient.GetNumAlphaKeys(); ++i)
        m_Times[count++] = gradient.GetAlphaTime(i);
    // Both kinds often share times such as 0 and 65535; unique needs them sorted and leaves
    // strictly rising times.
    std::sort(m_Times, m_Times + count);
    m_Count = uint32_t(std::unique(m_Times, m_Times + count) - m_Times);

    // Dividing by 65535 and rounding again in NormalizedToWord returns the same word, so this
    // samples exactly at the key.
    for (uint32_t j = 0; j < m_Count; ++j)
        m_Colors[j] = gradient.Evaluate(float(m_Times[j]) / 65535.0f);
    for (uint32_t j = 0; j + 1 < m_Count; ++j)
    {
        const uint32_t d = m_Times[j + 1] - m_Times[j];
        // The + 1 offsets the truncated division, so the end of a segment reaches fraction 256:
        // for d = 16577, 16577 * 1013 >> 16 is 256, while 1012 would give 255. The product is at
        // most 2^24 + d, so it fits 32 bits and the fraction cannot reach 257.
        m_Reciprocals[j] = (1u << 24) / (d == 0 ? 1 : d) + 1;
    }
}

ColorRGBA32 OptimizedGradient::Evaluate(float time) const
{
    if (m_Count < 2)
        return kWhite;
    uint32_t w = NormalizedToWord(time);
    w = std::clamp(w, m_Times[0], m_Times[m_Count - 1]);
    uint32_t i = 1;
    while (i < m_Count - 1 && m_Times[i] < w)
        ++i;
    // After the clamp and the search w is not below m_Times[i - 1], so the unsigned difference
    // cannot wrap.
    const uint32_t f = ((w - m_Times[i - 1]) * m_Reciprocals[i - 1]) >> 16;
    return Blend(m_Colors[i - 1], m_Colors[i], int(f));
}
