#pragma once

#include <cstdint>

// Float colour; nominally 0..1 but never clamped (HDR colours exceed 1).
struct ColorRGBAf
{
    float r, g, b, a;

    ColorRGBAf() = default;
    constexpr ColorRGBAf(float inR, float inG, float inB, float inA = 1.0f) : r(inR), g(inG), b(inB), a(inA) {}

    ColorRGBAf& operator+=(const ColorRGBAf& c) { r += c.r; g += c.g; b += c.b; a += c.a; return *this; }
    ColorRGBAf& operator*=(float s)             { r *= s; g *= s; b *= s; a *= s; return *this; }
    bool operator==(const ColorRGBAf& c) const  { return r == c.r && g == c.g && b == c.b && a == c.a; }  // exact compare
    bool operator!=(const ColorRGBAf& c) const  { return !(*this == c); }

    static const char* GetTypeString() { return "ColorRGBAf"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);     // "r", "g", "b", "a" as floats
};

inline ColorRGBAf operator+(const ColorRGBAf& a, const ColorRGBAf& b) { return ColorRGBAf(a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a); }
inline ColorRGBAf operator*(const ColorRGBAf& c, float s)             { return ColorRGBAf(c.r * s, c.g * s, c.b * s, c.a * s); }

// Byte colour in memory order r, g, b, a: as a little-endian 32-bit value r is the lowest byte,
// so opaque red is 0xFF0000FF.
struct ColorRGBA32
{
    uint8_t r, g, b, a;

    ColorRGBA32() = default;
    constexpr ColorRGBA32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) : r(inR), g(inG), b(inB), a(inA) {}
    explicit ColorRGBA32(uint32_t packed) { SetPacked(packed); }

    // the colour as one little-endian 32-bit value
    uint32_t GetPacked() const { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24; }
    // sets all four channels from a little-endian 32-bit value
    void SetPacked(uint32_t v) { r = uint8_t(v); g = uint8_t(v >> 8); b = uint8_t(v >> 16); a = uint8_t(v >> 24); }
    bool operator==(const ColorRGBA32& c) const { return GetPacked() == c.GetPacked(); }
    bool operator!=(const ColorRGBA32& c) const { return !(*this == c); }

    static const char* GetTypeString() { return "ColorRGBA"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);     // version 2: "rgba", the four bytes as one unsigned int
};

template<class TransferFunction>
void ColorRGBAf::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(r, "r");
    transfer.Transfer(g, "g");
    transfer.Transfer(b, "b");
    transfer.Transfer(a, "a");
}

template<class TransferFunction>
void ColorRGBA32::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    uint32_t rgba = GetPacked();
    transfer.Transfer(rgba, "rgba");
    // Streams of either byte order keep the bytes r, g, b, a: undo a byte-swapping reader's swap.
    if (transfer.ConvertEndianess())
        rgba = (rgba >> 24) | ((rgba >> 8) & 0xFF00u) | ((rgba << 8) & 0xFF0000u) | (rgba << 24);
    SetPacked(rgba);
}
