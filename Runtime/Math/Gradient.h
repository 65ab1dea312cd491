#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/TransferMetaFlags.h"

#include <cstdint>

// Colour key as scripts hand it over: the key's own alpha is not used.
struct GradientColorKey
{
    ColorRGBAf color;
    float time;
};

// Alpha key as scripts hand it over.
struct GradientAlphaKey
{
    float alpha;
    float time;
};

// Normalised time [0, 1] to a 32-bit colour through up to eight colour keys and eight alpha keys
// with independent times, blended linearly with integer arithmetic. Times are fractions of 65535.
// Colour key i lives in the r, g, b bytes of slot i, alpha key i in the a byte of the same slot.
class Gradient
{
public:
    static const int kMaxKeys = 8;

    Gradient();                               // white and opaque: two keys of each kind at 0 and 1

    int GetNumColorKeys() const  { return m_NumColorKeys; }
    int GetNumAlphaKeys() const  { return m_NumAlphaKeys; }
    // colour time, alpha time and slot of key i (no bounds check)
    uint16_t GetColorTime(int i) const     { return m_ColorTimes[i]; }
    uint16_t GetAlphaTime(int i) const     { return m_AlphaTimes[i]; }
    const ColorRGBA32& GetKey(int i) const { return m_Keys[i]; }

    // the first eight keys' r, g, b and times, sorted by time (stable); alpha bytes untouched
    void SetColorKeys(const GradientColorKey* keys, int count);
    // the first eight keys' alpha and times, sorted by time (stable); r, g, b untouched
    void SetAlphaKeys(const GradientAlphaKey* keys, int count);
    // SetColorKeys, then SetAlphaKeys
    void SetKeys(const GradientColorKey* colorKeys, int colorCount, const GradientAlphaKey* alphaKeys, int alphaCount);
    // colour count into 2..8: above 8 cut to 8; below 2 becomes slot 0's colour at 0 and 1
    void ValidateColorKeys();
    // alpha count into 2..8: above 8 cut to 8; below 2 becomes slot 0's alpha at 0 and 1
    void ValidateAlphaKeys();

    // the colour at time (clamped into [0, 1])
    ColorRGBA32 Evaluate(float time) const;

    static const char* GetTypeString() { return "GradientNEW"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);     // "key0".."key7", "ctime*", "atime*", the counts

private:
    ColorRGBA32 m_Keys[kMaxKeys];
    uint16_t m_ColorTimes[kMaxKeys];
    uint16_t m_AlphaTimes[kMaxKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;
};

// A gradient resampled into one table of its distinct key times with precomputed reciprocals, for
// code that evaluates it for many particles. Equals Gradient::Evaluate at the key times and stays
// within rounding of it between them.
class OptimizedGradient
{
public:
    // builds the table from the gradient's colour and alpha key times
    void Init(const Gradient& gradient);
    // the colour at time (clamped into the table's times); white when it has under two times
    ColorRGBA32 Evaluate(float time) const;

private:
    static const int kMaxTimes = 2 * Gradient::kMaxKeys;

    ColorRGBA32 m_Colors[kMaxTimes];
    uint32_t m_Times[kMaxTimes];
    uint32_t m_Reciprocals[kMaxTimes];   // 2^24 / (time j+1 - time j) + 1 for segment j
    uint32_t m_Count = 0;
};

// Normalised time [0, 1] (clamped; NaN as 0) to a 16-bit fraction of 65535, rounded.
uint32_t NormalizedToWord(float time);

// Channel-wise sum, saturated at 255.
ColorRGBA32 operator+(const ColorRGBA32& a, const ColorRGBA32& b);

template<class TransferFunction>
void Gradient::Transfer(TransferFunction& transfer)
{
    static const char* const kKeyNames[kMaxKeys] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
    static const char* const kColorTimeNames[kMaxKeys] = {"ctime0", "ctime1", "ctime2", "ctime3", "ctime4", "ctime5", "ctime6", "ctime7"};
    static const char* const kAlphaTimeNames[kMaxKeys] = {"atime0", "atime1", "atime2", "atime3", "atime4", "atime5", "atime6", "atime7"};
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(m_Keys[i], kKeyNames[i], kTransferHideInEditor);
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(m_ColorTimes[i], kColorTimeNames[i], kTransferHideInEditor);
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(m_AlphaTimes[i], kAlphaTimeNames[i], kTransferHideInEditor);
    transfer.Transfer(m_NumColorKeys, "m_NumColorKeys", kTransferHideInEditor);
    transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys", kTransferHideInEditor);
    transfer.Align();
    if (transfer.IsReading())
    {
        // A stored count above 8 would index past the key slots.
        ValidateColorKeys();
        ValidateAlphaKeys();
    }
}
