/*
 * Copies, converts, scales, clears and flips images one row at a time, and converts between 32-bit
 * and 16-bit floats. A blit looks up row functions by format and runs them over the rows. Integer
 * formats without a direct converter pass through ARGB32, and a scaled blit samples in one working
 * format, converting source rows before and destination rows after where needed. Images with float
 * or half channels take their own path, which scales only formats of four 32-bit floats. A
 * RowConverter keeps a scratch row between calls, so one object must not serve two threads at
 * once.
 */
#include "Runtime/Graphics/Images/ImageBlitter.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <array>
#include <cfenv>
#include <cstring>
#include <utility>

// ---------------------------------------------------------------------------------------------
// 16-bit floats

namespace
{
// sign and exponent bits of the half for float exponents whose half exponent is 1 to 29; the
// compiler builds it, so blits on several threads never race to make it
struct FloatToHalfBaseTable
{
    // Indexed by the top nine bits of a float, its sign and exponent. An entry of 0 means the
    // exact conversion has to run; a usable entry is never 0, because its exponent is at least 1.
    uint16_t base[512];
    constexpr FloatToHalfBaseTable() : base()
    {
        for (int i = 0; i < 512; ++i)
        {
            // 112 is the difference of the exponent biases, 127 - 15. For 1.0 the float exponent
            // 127 becomes 15 and the entry 0x3C00; for -2.0 index 384 gives 0xC000.
            const int exponent = (i & 0xFF) - 112;
            // Exponent 30 is left out although a half can hold it, since rounding up there may
            // reach infinity, which only the exact path handles.
            base[i] = exponent >= 1 && exponent <= 29 ? uint16_t((i & 0x100) << 7 | exponent << 10) : 0;
        }
    }
};

constexpr FloatToHalfBaseTable kFloatToHalfBase{};

// Handles what the table leaves out: results below the normal range, the top exponent, overflow,
// infinity and NaN.
uint16_t ConvertFloatToHalfExact(uint32_t bits)
{
    const uint32_t sign = (bits >> 16) & 0x8000;
    const int floatExponent = int((bits >> 23) & 0xFF);
    int exponent = floatExponent - 112;
    uint32_t mantissa = bits & 0x7FFFFF;
    if (exponent <= 0)
    {
        // Below this exponent even rounding up cannot reach the smallest half, so the result is 0.
        if (exponent < -10)
            return 0;
        // Makes the implicit leading one explicit and shifts it into place for a result without an
        // exponent. 2^-15 has exponent 0 here: 0x800000 >> 1 >> 13 is 0x200, which is 512 steps of
        // 2^-24.
        mantissa = (mantissa | 0x800000) >> (1 - exponent);
        // Bit 0x1000 is the highest of the 13 bits about to be dropped, and 0x2000 is the lowest
        // bit kept, so halves round away from zero. A carry out of the ten kept bits correctly
        // gives the smallest normal half.
        if (mantissa & 0x1000)
            mantissa += 0x2000;
        return uint16_t(sign | mantissa >> 13);
    }
    if (floatExponent == 255)
    {
        if (mantissa == 0)
            return uint16_t(sign | 0x7C00);
        return uint16_t(sign | (mantissa | 0x0F800000) >> 13);
    }
    if (mantissa & 0x1000)
    {
        mantissa += 0x2000;
        // Rounding overflowed the mantissa, so the value becomes the next power of two. For 65520
        // the mantissa 0x7FF000 carries and exponent 30 becomes 31, which the test below turns
        // into infinity; anything smaller in that range rounds to at most 65504.
        if (mantissa & 0x800000)
        {
            mantissa = 0;
            exponent += 1;
        }
    }
    if (exponent > 30)
    {
        // Sets the floating-point overflow flag, so code that watches these flags sees the loss of
        // range.
        std::feraiseexcept(FE_OVERFLOW);
        return uint16_t(sign | 0x7C00);
    }
    return uint16_t(sign | uint32_t(exponent) << 10 | mantissa >> 13);
}
}

// Takes the bit pattern of the float, not its value. Most ordinary values need just the table
// entry and the rounded mantissa.
uint16_t ConvertFloatToHalf(uint32_t bits)
{
    // Both zeros give 0x0000.
    if ((bits & 0x7FFFFFFF) == 0)
        return 0;
    const uint16_t base = kFloatToHalfBase.base[bits >> 23];
    if (base == 0)
        return ConvertFloatToHalfExact(bits);
    // Adding, instead of combining with |, lets a rounding carry run on into the exponent:
    // 0x3FFFFFFF, just under 2, gives 0x3C00 + 0x400 = 0x4000, exactly 2.0. Table exponents end at
    // 29, so the carry can never produce infinity.
    return uint16_t(base + (((bits & 0x7FFFFF) + 0x1000) >> 13));
}

float ConvertHalfToFloat(uint16_t half)
{
    float value;
    HalfToFloat(half, value);
    return value;
}

// ---------------------------------------------------------------------------------------------
// Row converters

void RowConverter::Convert(uint8_t* destination, const uint8_t* source, int count)
{
    // A converter without functions does nothing, so callers that must know whether a pair is
    // supported ask IsValid first.
    if (m_First == nullptr || count <= 0)
        return;
    if (m_Second == nullptr)
    {
        // Converters use only the destination, source and count; the remaining members serve the
        // samplers.
        m_First({destination, source, nullptr, count, 0, 0, 0});
        return;
    }
    // One pixel more than the row needs. The scratch buffer only grows, so converting many rows of
    // one width allocates once.
    const size_t needed = size_t(count + 1) * size_t(m_IntermediateBytes);
    if (m_Scratch.size() < needed)
        m_Scratch.assign(needed, 0);
    m_First({m_Scratch.data(), source, nullptr, count, 0, 0, 0});
    m_Second({destination, m_Scratch.data(), nullptr, count, 0, 0, 0});
}

namespace
{
bool IsFloatOrHalfFormat(int format)
{
    return IsFloatTextureFormat(format) || IsHalfTextureFormat(format);
}

// Assembles the word lowest byte first whatever the machine's byte order, and reads exactly the
// bytes of the pixel, so the last 3-byte pixel of a buffer is not overrun.
uint32_t LoadPixelWord(const uint8_t* p, int bytes)
{
    switch (bytes)
    {
        case 1:  return p[0];
        case 2:  return uint32_t(p[0]) | uint32_t(p[1]) << 8;
        case 3:  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
        default: return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
}

void StorePixelWord(uint8_t* p, int bytes, uint32_t v)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// an integer channel widened to 8 bits by bit replication
uint32_t WidenChannel(uint32_t value, uint32_t bits)
{
    // Copies the top bits downwards until 8 are filled, so full scale becomes 255. A 5-bit 0x13
    // becomes 0x98 | 0x04 = 0x9C, and a 4-bit 0xA becomes 0xAA. It expects 1 to 8 bits; the
    // callers handle 0 themselves.
    uint32_t wide = value << (8 - bits);
    for (uint32_t have = bits; have < 8; have += bits)
        wide |= wide >> bits;
    return wide & 0xFF;
}

uint32_t ReadChannel8(uint32_t word, const TextureFormatChannel& channel, uint32_t missing)
{
    return channel.bits == 0 ? missing : WidenChannel((word & channel.mask) >> channel.shift, channel.bits);
}

uint32_t PlaceChannel8(uint32_t value, const TextureFormatChannel& channel)
{
    // Keeps the top bits and drops the rest without rounding: 200 in 5 bits is 25. A channel
    // widened by WidenChannel gets its original bits back this way.
    return channel.bits == 0 ? 0 : ((value >> (8 - channel.bits)) << channel.shift) & channel.mask;
}

// Byte offsets of the channels of the formats whose channels are whole bytes; -1 for a missing
// channel (colour 0, alpha 255).
struct ByteLayout
{
    int bytes, a, r, g, b;
};

constexpr ByteLayout GetByteLayout(int format)
{
    switch (format)
    {
        case kTexFormatAlpha8:  return { 1, 0, -1, -1, -1 };
        case kTexFormatRGB24:   return { 3, -1, 0, 1, 2 };
        case kTexFormatRGBA32:  return { 4, 3, 0, 1, 2 };
        case kTexFormatARGB32:  return { 4, 0, 1, 2, 3 };
        case kTexFormatBGR24:   return { 3, -1, 2, 1, 0 };
        case kTexFormatBGRA32:  return { 4, 3, 2, 1, 0 };
        default:                return { 0, -1, -1, -1, -1 };
    }
}

// The order defines the indices of kShuffleRows. ARGB32 has to stay at index 3, which
// GetToARGB32Row and GetFromARGB32Row use as a plain number.
constexpr int kByteFormats[6] = { kTexFormatAlpha8, kTexFormatRGB24, kTexFormatRGBA32, kTexFormatARGB32, kTexFormatBGR24, kTexFormatBGRA32 };

int ByteFormatIndex(int format)
{
    for (int i = 0; i < 6; ++i)
        if (kByteFormats[i] == format)
            return i;
    return -1;
}

// The value of one channel of a byte-layout pixel: missing colour is 0, missing alpha 255.
template<int Offset, uint32_t Missing>
uint32_t ShuffleChannel(const uint8_t* src)
{
    // Decided at compile time, so a missing channel costs no read and its offset of -1 is never
    // used.
    if constexpr (Offset >= 0)
        return src[Offset];
    else
        return Missing;
}

template<int SourceIndex, int DestinationIndex>
uint32_t ShufflePixel(const uint8_t* src)
{
    constexpr ByteLayout s = GetByteLayout(kByteFormats[SourceIndex]);
    constexpr ByteLayout d = GetByteLayout(kByteFormats[DestinationIndex]);
    // Byte n of the destination pixel sits in bits 8n and up, which a little-endian machine stores
    // at offset n. From RGB24 to BGRA32 the blue byte src[2] goes to the lowest byte and the alpha
    // 255 to the highest.
    uint32_t word = 0;
    if constexpr (d.a >= 0) word |= ShuffleChannel<s.a, 255>(src) << (8 * d.a);
    if constexpr (d.r >= 0) word |= ShuffleChannel<s.r, 0>(src) << (8 * d.r);
    if constexpr (d.g >= 0) word |= ShuffleChannel<s.g, 0>(src) << (8 * d.g);
    if constexpr (d.b >= 0) word |= ShuffleChannel<s.b, 0>(src) << (8 * d.b);
    return word;
}

template<int SourceIndex, int DestinationIndex>
void ShuffleBytesRow(const BlitterRow& row)
{
    constexpr ByteLayout s = GetByteLayout(kByteFormats[SourceIndex]);
    constexpr ByteLayout d = GetByteLayout(kByteFormats[DestinationIndex]);
    const uint8_t* src = row.source;
    uint8_t* dst = row.destination;
    // 3-byte pixels are stored as whole words but the last: the spare byte lands where the next
    // pixel is stored afterwards
    constexpr size_t stored = d.bytes == 3 ? 4 : size_t(d.bytes);
    // The last 3-byte pixel is left for the code after the loop, which writes just 3 bytes and so
    // stays inside the row. The spare byte of the other writes also means that source and
    // destination must not overlap.
    const int wordCount = d.bytes == 3 ? row.count - 1 : row.count;
    for (int i = 0; i < wordCount; ++i, src += s.bytes, dst += d.bytes)
    {
        const uint32_t word = ShufflePixel<SourceIndex, DestinationIndex>(src);
        std::memcpy(dst, &word, stored);
    }
    // After the loop src and dst point at the last pixel. The count test matters because a row of
    // 0 pixels has no last one.
    if (d.bytes == 3 && row.count > 0)
    {
        const uint32_t word = ShufflePixel<SourceIndex, DestinationIndex>(src);
        std::memcpy(dst, &word, 3);
    }
}

template<size_t... I>
constexpr std::array<BlitterRowFunction, 36> MakeShuffleTable(std::index_sequence<I...>)
{
    return { { &ShuffleBytesRow<int(I / 6), int(I % 6)>... } };
}
}

namespace
{
const std::array<BlitterRowFunction, 36> kShuffleRows = MakeShuffleTable(std::make_index_sequence<36>());

// Any integer format to ARGB32 bytes (a, r, g, b), through its pixel layout.
template<int Format>
void IntegerToARGB32Row(const BlitterRow& row)
{
    const TextureFormatLayout& layout = GetTextureFormatLayout(Format);
    const int bytes = int(layout.bytesPerPixel);
    const uint8_t* src = row.source;
    uint8_t* dst = row.destination;
    for (int i = 0; i < row.count; ++i, src += bytes, dst += 4)
    {
        // The channel masks refer to this little-endian word. A format without alpha, such as
        // RGB565, comes out with alpha 255.
        const uint32_t word = LoadPixelWord(src, bytes);
        dst[0] = uint8_t(ReadChannel8(word, layout.alpha, 255));
        dst[1] = uint8_t(ReadChannel8(word, layout.red, 0));
        dst[2] = uint8_t(ReadChannel8(word, layout.green, 0));
        dst[3] = uint8_t(ReadChannel8(word, layout.blue, 0));
    }
}

template<int Format>
void ARGB32ToIntegerRow(const BlitterRow& row)
{
    const TextureFormatLayout& layout = GetTextureFormatLayout(Format);
    const int bytes = int(layout.bytesPerPixel);
    const uint8_t* src = row.source;
    uint8_t* dst = row.destination;
    for (int i = 0; i < row.count; ++i, src += 4, dst += bytes)
    {
        // For RGB565 the bytes 255, 200, 100, 50 give red 25, green 25 and blue 6, the word
        // 0xCB26; alpha has no bits there and drops out.
        const uint32_t word = PlaceChannel8(src[0], layout.alpha) | PlaceChannel8(src[1], layout.red)
            | PlaceChannel8(src[2], layout.green) | PlaceChannel8(src[3], layout.blue);
        StorePixelWord(dst, bytes, word);
    }
}

// Null for a format that is neither a whole-byte nor a listed 16-bit one; GetRowConverter then
// returns a converter that does nothing.
BlitterRowFunction GetToARGB32Row(int format)
{
    const int index = ByteFormatIndex(format);
    // Column 3 of the table: any whole-byte source to ARGB32.
    if (index >= 0)
        return kShuffleRows[size_t(index) * 6 + 3];
    switch (format)
    {
        case kTexFormatARGB4444: return &IntegerToARGB32Row<kTexFormatARGB4444>;
        case kTexFormatRGB565:   return &IntegerToARGB32Row<kTexFormatRGB565>;
        case kTexFormatRGBA4444: return &IntegerToARGB32Row<kTexFormatRGBA4444>;
        default:                 return nullptr;
    }
}

BlitterRowFunction GetFromARGB32Row(int format)
{
    const int index = ByteFormatIndex(format);
    // Row 3 of the table: ARGB32 to any whole-byte destination.
    if (index >= 0)
        return kShuffleRows[3 * 6 + size_t(index)];
    switch (format)
    {
        case kTexFormatARGB4444: return &ARGB32ToIntegerRow<kTexFormatARGB4444>;
        case kTexFormatRGB565:   return &ARGB32ToIntegerRow<kTexFormatRGB565>;
        case kTexFormatRGBA4444: return &ARGB32ToIntegerRow<kTexFormatRGBA4444>;
        default:                 return nullptr;
    }
}

// Float and half pixels by meaning: r, g, b, a, channels a format lacks reading as 1.
struct FloatPixel
{
    float c[4];
};

int ComponentOf(const TextureFormatChannel& channel)
{
    // For float and half formats shift is used as the channel's position within the pixel, counted
    // in components, not bits; the readers multiply it by 2 or 4 to get a byte offset.
    return channel.bits == 0 ? -1 : int(channel.shift);
}

struct FloatComponents
{
    bool half;
    int bytes;
    int index[4];   // component of r, g, b, a; -1 when missing
};

FloatComponents GetFloatComponents(int format)
{
    const TextureFormatLayout& layout = GetTextureFormatLayout(format);
    return { layout.kind == kTexLayoutHalf, int(layout.bytesPerPixel),
             { ComponentOf(layout.red), ComponentOf(layout.green), ComponentOf(layout.blue), ComponentOf(layout.alpha) } };
}

void ReadFloatPixel(const FloatComponents& f, const uint8_t* p, float out[4])
{
    for (int c = 0; c < 4; ++c)
    {
        if (f.index[c] < 0)
            out[c] = 1.0f;
        else if (f.half)
        {
            uint16_t h;
            // memcpy reads the component without asking for any alignment of the pixel.
            std::memcpy(&h, p + 2 * f.index[c], 2);
            out[c] = ConvertHalfToFloat(h);
        }
        else
            std::memcpy(&out[c], p + 4 * f.index[c], 4);
    }
}

void WriteFloatPixel(const FloatComponents& f, uint8_t* p, const float in[4])
{
    for (int c = 0; c < 4; ++c)
    {
        // Channels the destination lacks are dropped, so writing to a one-channel format keeps a
        // single value.
        if (f.index[c] < 0)
            continue;
        if (f.half)
        {
            uint32_t bits;
            std::memcpy(&bits, &in[c], 4);
            const uint16_t h = ConvertFloatToHalf(bits);
            std::memcpy(p + 2 * f.index[c], &h, 2);
        }
        else
            std::memcpy(p + 4 * f.index[c], &in[c], 4);
    }
}

template<int Source, int Destination>
void FloatToFloatRow(const BlitterRow& row)
{
    const FloatComponents s = GetFloatComponents(Source);
    const FloatComponents d = GetFloatComponents(Destination);
    const uint8_t* src = row.source;
    uint8_t* dst = row.destination;
    for (int i = 0; i < row.count; ++i, src += s.bytes, dst += d.bytes)
    {
        // Between half formats the 16 bits are moved as they are, which avoids a round trip
        // through float and leaves the values unchanged.
        if (s.half && d.half)
        {
            for (int c = 0; c < 4; ++c)
            {
                if (d.index[c] < 0)
                    continue;
                // 0x3C00 is 1.0 as a half, the value of a channel the source lacks.
                uint16_t h = 0x3C00;
                if (s.index[c] >= 0)
                    std::memcpy(&h, src + 2 * s.index[c], 2);
                std::memcpy(dst + 2 * d.index[c], &h, 2);
            }
            continue;
        }
        float value[4];
        ReadFloatPixel(s, src, value);
        WriteFloatPixel(d, dst, value);
    }
}

template<int Format>
void FloatToARGB32Row(const BlitterRow& row)
{
    const FloatComponents s = GetFloatComponents(Format);
    const uint8_t* src = row.source;
    uint8_t* dst = row.destination;
    for (int i = 0; i < row.count; ++i, src += s.bytes, dst += 4)
    {
        float value[4];
        ReadFloatPixel(s, src, value);
        // The output order is a, r, g, b while value is r, g, b, a, hence index 3 first. Missing
        // channels become 255, in line with their reading as 1.
        dst[0] = s.index[3] < 0 ? 255 : uint8_t(NormalizedToByte(value[3]));
        for (int c = 0; c < 3; ++c)
            dst[1 + c] = s.index[c] < 0 ? 255 : uint8_t(NormalizedToByte(value[c]));
    }
}

template<int Format>
void ARGB32ToFloatRow(const BlitterRow& row)
{
    const FloatComponents d = GetFloatComponents(Format);
    const uint8_t* src = row.source;
    uint8_t* dst = row.destination;
    for (int i = 0; i < row.count; ++i, src += 4, dst += d.bytes)
    {
        // The factor is 1/255, so 255 becomes 1.0. The byte order a, r, g, b is turned into r, g,
        // b, a here.
        const float value[4] = { src[1] * 0.003921569f, src[2] * 0.003921569f, src[3] * 0.003921569f, src[0] * 0.003921569f };
        WriteFloatPixel(d, dst, value);
    }
}

// The position in this list is the index into the three float tables, which are generated from it
// and so follow a change of order by themselves; a change of length needs the table sizes and
// loops changed too.
constexpr int kFloatFormats[8] = { kTexFormatRFloat, kTexFormatRGFloat, kTexFormatRGBFloat, kTexFormatRGBAFloat,
                                   kTexFormatARGBFloat, kTexFormatRHalf, kTexFormatRGHalf, kTexFormatRGBAHalf };

int FloatFormatIndex(int format)
{
    for (int i = 0; i < 8; ++i)
        if (kFloatFormats[i] == format)
            return i;
    return -1;
}

template<size_t... I>
constexpr std::array<BlitterRowFunction, 64> MakeFloatTable(std::index_sequence<I...>)
{
    return { { &FloatToFloatRow<kFloatFormats[I / 8], kFloatFormats[I % 8]>... } };
}

template<size_t... I>
constexpr std::array<BlitterRowFunction, 8> MakeFloatToARGB32Table(std::index_sequence<I...>)
{
    return { { &FloatToARGB32Row<kFloatFormats[I]>... } };
}

template<size_t... I>
constexpr std::array<BlitterRowFunction, 8> MakeARGB32ToFloatTable(std::index_sequence<I...>)
{
    return { { &ARGB32ToFloatRow<kFloatFormats[I]>... } };
}

const std::array<BlitterRowFunction, 64> kFloatRows = MakeFloatTable(std::make_index_sequence<64>());
const std::array<BlitterRowFunction, 8> kFloatToARGB32Rows = MakeFloatToARGB32Table(std::make_index_sequence<8>());
const std::array<BlitterRowFunction, 8> kARGB32ToFloatRows = MakeARGB32ToFloatTable(std::make_index_sequence<8>());
}

// Finds the shortest chain. Two whole-byte formats convert directly; other pairs go through
// ARGB32, with the step left out on a side that already is ARGB32. RGB565 to RGB24 takes two steps
// with 4 bytes per pixel between them, RGB565 to ARGB32 takes one.
RowConverter GetRowConverter(int sourceFormat, int destinationFormat)
{
    const int sourceIndex = ByteFormatIndex(sourceFormat);
    const int destinationIndex = ByteFormatIndex(destinationFormat);
    if (sourceIndex >= 0 && destinationIndex >= 0)
        return RowConverter(kShuffleRows[size_t(sourceIndex) * 6 + size_t(destinationIndex)]);
    const BlitterRowFunction first = GetToARGB32Row(sourceFormat);
    const BlitterRowFunction second = GetFromARGB32Row(destinationFormat);
    // If either half of the chain is missing the whole pair is unsupported.
    if (first == nullptr || second == nullptr)
        return RowConverter();
    if (sourceFormat == kTexFormatARGB32)
        return RowConverter(second);
    if (destinationFormat == kTexFormatARGB32)
        return RowConverter(first);
    return RowConverter(first, second, 4);
}

RowConverter GetFloatRowConverter(int sourceFormat, int destinationFormat)
{
    const int s = FloatFormatIndex(sourceFormat);
    const int d = FloatFormatIndex(destinationFormat);
    if (s < 0 || d < 0)
        return RowConverter();
    return RowConverter(kFloatRows[size_t(s) * 8 + size_t(d)]);
}

// Every pair goes through 8-bit ARGB32, so a float reaching a 16-bit format is reduced to bytes
// first and then cut to the channel's bits.
RowConverter GetFloatToIntegerRowConverter(int sourceFormat, int destinationFormat)
{
    const int s = FloatFormatIndex(sourceFormat);
    const BlitterRowFunction second = GetFromARGB32Row(destinationFormat);
    if (s < 0 || second == nullptr)
        return RowConverter();
    if (destinationFormat == kTexFormatARGB32)
        return RowConverter(kFloatToARGB32Rows[size_t(s)]);
    return RowConverter(kFloatToARGB32Rows[size_t(s)], second, 4);
}

// The mirror of GetFloatToIntegerRowConverter: integer pixels are widened to ARGB32 bytes and then
// divided down to 0..1.
RowConverter GetIntegerToFloatRowConverter(int sourceFormat, int destinationFormat)
{
    const int d = FloatFormatIndex(destinationFormat);
    const BlitterRowFunction first = GetToARGB32Row(sourceFormat);
    if (d < 0 || first == nullptr)
        return RowConverter();
    if (sourceFormat == kTexFormatARGB32)
        return RowConverter(kARGB32ToFloatRows[size_t(d)]);
    return RowConverter(first, kARGB32ToFloatRows[size_t(d)], 4);
}

// ---------------------------------------------------------------------------------------------
// Samplers

namespace
{
template<int Bytes>
void NearestRow(const BlitterRow& row)
{
    // Positions are 16.16 fixed point: the upper 16 bits are the source column and the lower 16
    // the fraction, so columns up to 65535 can be addressed.
    uint32_t pos = row.x;
    uint8_t* dst = row.destination;
    for (int i = 0; i < row.count; ++i, pos += row.xStep, dst += Bytes)
        std::memcpy(dst, row.source + size_t(pos >> 16) * Bytes, Bytes);
}

uint32_t LerpFixed(uint32_t a, uint32_t b, uint32_t f, uint32_t one)
{
    // The weights add up to one, so a weight of 0 returns a unchanged. The division truncates, and
    // as f stays below one the result does not quite reach b when the two differ.
    return (a * (one - f) + b * f) / one;
}

// Bilinear sampling of formats whose channels are whole bytes: 8-bit weights.
template<int Bytes>
void BilinearBytesRow(const BlitterRow& row)
{
    // Only the top 8 bits of the fraction count, giving weights 0 to 255 out of 256.
    const uint32_t fy = row.yFraction >> 8;
    uint32_t pos = row.x;
    uint8_t* dst = row.destination;
    for (int i = 0; i < row.count; ++i, pos += row.xStep, dst += Bytes)
    {
        const size_t x = pos >> 16;
        const uint32_t fx = (pos & 0xFFFF) >> 8;
        const uint8_t* a0 = row.source + x * Bytes;
        const uint8_t* a1 = row.sourceBelow + x * Bytes;
        // a zero weight never reads the neighbour, so the last column reads only itself
        const uint8_t* b0 = fx != 0 ? a0 + Bytes : a0;
        const uint8_t* b1 = fx != 0 ? a1 + Bytes : a1;
        // Each byte is weighted alike, so the order of the channels does not matter and formats of
        // equal size can share this function.
        for (int c = 0; c < Bytes; ++c)
        {
            const uint32_t top = LerpFixed(a0[c], b0[c], fx, 256);
            const uint32_t bottom = LerpFixed(a1[c], b1[c], fx, 256);
            dst[c] = uint8_t(LerpFixed(top, bottom, fy, 256));
        }
    }
}

// Bilinear sampling of 16-bit packed formats: every field of the word alike, with weights of
// FractionBits bits.
template<int FractionBits, uint32_t... Masks>
void BilinearPackedRow(const BlitterRow& row)
{
    constexpr uint32_t one = 1u << FractionBits;
    // Five fraction bits give weights 0 to 31 out of 32, four give 0 to 15 out of 16.
    const uint32_t fy = row.yFraction >> (16 - FractionBits);
    uint32_t pos = row.x;
    uint8_t* dst = row.destination;
    for (int i = 0; i < row.count; ++i, pos += row.xStep, dst += 2)
    {
        const size_t x = pos >> 16;
        const uint32_t fx = (pos & 0xFFFF) >> (16 - FractionBits);
        const uint8_t* p0 = row.source + x * 2;
        const uint8_t* p1 = row.sourceBelow + x * 2;
        const uint32_t a0 = LoadPixelWord(p0, 2), a1 = LoadPixelWord(p1, 2);
        // As in the byte version, the right neighbour is loaded only for a nonzero weight, which
        // keeps the last column inside the row.
        const uint32_t b0 = fx != 0 ? LoadPixelWord(p0 + 2, 2) : a0;
        const uint32_t b1 = fx != 0 ? LoadPixelWord(p1 + 2, 2) : a1;
        uint32_t result = 0;
        for (uint32_t mask : { Masks... })
        {
            // Counts the zero bits below the field, 5 for 0x07E0. The field is moved down before
            // weighting so that its product cannot run into other fields. The mask must not be 0,
            // for which the builtin is undefined.
            const uint32_t shift = uint32_t(__builtin_ctz(mask));
            const uint32_t top = LerpFixed((a0 & mask) >> shift, (b0 & mask) >> shift, fx, one);
            const uint32_t bottom = LerpFixed((a1 & mask) >> shift, (b1 & mask) >> shift, fx, one);
            result |= (LerpFixed(top, bottom, fy, one) << shift) & mask;
        }
        StorePixelWord(dst, 2, result);
    }
}

BlitterRowFunction GetNearestSampler(int format)
{
    // Nearest sampling moves pixels without looking inside them, so the size alone picks the
    // function. Sizes above 4 bytes have none.
    switch (GetBytesFromTextureFormat(format))
    {
        case 1:  return &NearestRow<1>;
        case 2:  return &NearestRow<2>;
        case 3:  return &NearestRow<3>;
        case 4:  return &NearestRow<4>;
        default: return nullptr;
    }
}

BlitterRowFunction GetBilinearSampler(int format)
{
    // RGB24 and BGR24 share a sampler, as do the three 32-bit orders, because their channels are
    // weighted alike.
    switch (format)
    {
        case kTexFormatAlpha8:   return &BilinearBytesRow<1>;
        case kTexFormatRGB565:   return &BilinearPackedRow<5, 0xF800, 0x07E0, 0x001F>;
        case kTexFormatRGB24:
        case kTexFormatBGR24:    return &BilinearBytesRow<3>;
        case kTexFormatARGB4444:
        case kTexFormatRGBA4444: return &BilinearPackedRow<4, 0xF000, 0x0F00, 0x00F0, 0x000F>;
        case kTexFormatARGB32:
        case kTexFormatBGRA32:
        case kTexFormatRGBA32:   return &BilinearBytesRow<4>;
        default:                 return nullptr;
    }
}

BlitterRowFunction GetSampler(int format, int mode)
{
    // In YUY2 neighbouring pixels share colour samples, so single pixels cannot be picked or
    // blended on their own.
    if (format == kTexFormatYUY2)
        return nullptr;
    return mode == ImageReference::kBlitNearest ? GetNearestSampler(format) : GetBilinearSampler(format);
}

// Start and step of the 16.16 source position along one axis.
void ScalePositions(int sourceSize, int destinationSize, int mode, uint32_t& start, uint32_t& step)
{
    // Starts half a step in, at the centre of each destination pixel. From 4 to 2 the step is 2.0
    // and the start 1.0, so columns 1 and 3 are taken; from 2 to 4 the positions 0.25, 0.75, 1.25
    // and 1.75 take columns 0, 0, 1, 1.
    if (mode == ImageReference::kBlitNearest)
    {
        const int32_t signedStep = int32_t((int64_t(sourceSize) << 16) / destinationSize);
        step = uint32_t(signedStep);
        start = uint32_t(signedStep >> 1);
    }
    else if (destinationSize < sourceSize)
    {
        // Shrinking also aligns pixel centres, with half a source pixel taken off because the
        // fraction counts from a pixel's centre. From 4 to 2 the positions are 0.5 and 2.5, so
        // each result averages two neighbours. The last position stays at or below sourceSize - 1,
        // so the row samplers need no column check.
        const int32_t signedStep = int32_t((int64_t(sourceSize) << 16) / destinationSize);
        step = uint32_t(signedStep);
        start = uint32_t((signedStep >> 1) - 0x8000);
    }
    else
    {
        // Enlarging maps the first and last pixels onto each other. From 2 to 4 the step is 65536
        // / 3 = 21845, and the last position is 65535, just short of column 1; the truncated step
        // can never pass the last column. A destination of one pixel would otherwise divide by 0.
        const uint32_t divisor = destinationSize > 1 ? uint32_t(destinationSize - 1) : 1u;
        step = (uint32_t(sourceSize - 1) << 16) / divisor;
        start = 0;
    }
}

int OverlapWidth(const ImageReference& a, const ImageReference& b)
{
    return std::min(a.GetWidth(), b.GetWidth());
}

int OverlapHeight(const ImageReference& a, const ImageReference& b)
{
    return std::min(a.GetHeight(), b.GetHeight());
}

uint8_t* BlitterRowOf(const ImageReference& image, int y)
{
    // The 64-bit product keeps the offset of a row in a large image from overflowing.
    return image.GetImageData() + int64_t(y) * image.GetRowBytes();
}

// Converts only the top-left area both images have. The converter comes by reference so that its
// scratch buffer is reused from row to row.
void ConvertBlitterRows(RowConverter& converter, const ImageReference& source, ImageReference& destination)
{
    const int width = OverlapWidth(source, destination);
    const int height = OverlapHeight(source, destination);
    for (int y = 0; y < height; ++y)
        converter.Convert(BlitterRowOf(destination, y), BlitterRowOf(source, y), width);
}

bool IsScaling(const ImageReference& source, const ImageReference& destination, int mode)
{
    // With equal sizes a scaling mode counts as a plain copy or conversion.
    const bool sizeDiffers = source.GetWidth() != destination.GetWidth() || source.GetHeight() != destination.GetHeight();
    return sizeDiffers && (mode == ImageReference::kBlitNearest || mode == ImageReference::kBlitBilinear);
}

bool IsBlitterImageEmpty(const ImageReference& image)
{
    return image.GetWidth() <= 0 || image.GetHeight() <= 0 || image.GetImageData() == nullptr;
}
}

TextureFormat ChooseScaleFormat(const ImageReference& source, const ImageReference& destination, int mode)
{
    const TextureFormat s = source.GetFormat();
    const TextureFormat d = destination.GetFormat();
    // Nearest sampling can run in either format, so the conversion goes where the rows are
    // narrower. From 64 to 256 pixels the source row is converted, 64 pixels instead of 256; when
    // shrinking, the sampled row is converted instead.
    if (s == d || mode == ImageReference::kBlitNearest)
        return s != d && destination.GetWidth() >= source.GetWidth() ? d : s;
    // For bilinear scaling the first entry that matches either side wins, so at most one side
    // needs converting if one is listed. Formats with 8-bit channels come before the packed ones,
    // so blending RGB565 into RGBA32 happens with 8-bit channels.
    static const TextureFormat kPreferred[] = { kTexFormatARGB32, kTexFormatBGRA32, kTexFormatRGBA32, kTexFormatRGB24, kTexFormatBGR24,
                                                kTexFormatRGB565, kTexFormatARGB4444, kTexFormatRGBA4444, kTexFormatAlpha8 };
    for (TextureFormat format : kPreferred)
        if (format == s || format == d)
            return format;
    return kTexFormatARGB32;
}

// Tries the cheapest way first: a row copy, then the float path, then conversion without scaling,
// and finally scaling. An unsupported pair of formats leaves the destination untouched.
void BlitIntegerImage(const ImageReference& source, ImageReference& destination, int mode)
{
    if (IsBlitterImageEmpty(source) || IsBlitterImageEmpty(destination))
        return;
    const bool formatDiffers = source.GetFormat() != destination.GetFormat();
    const bool scale = IsScaling(source, destination, mode);
    // Comes before the float test, so float images of one format are copied here too. memmove
    // allows the source and target of a row to overlap.
    if (!formatDiffers && !scale)
    {
        const size_t bytes = size_t(OverlapWidth(source, destination)) * size_t(GetBytesFromTextureFormat(source.GetFormat()));
        for (int y = 0, height = OverlapHeight(source, destination); y < height; ++y)
            std::memmove(BlitterRowOf(destination, y), BlitterRowOf(source, y), bytes);
        return;
    }
    if (IsFloatOrHalfFormat(source.GetFormat()) || IsFloatOrHalfFormat(destination.GetFormat()))
    {
        BlitFloatImage(source, destination, mode);
        return;
    }
    if (!scale)
    {
        RowConverter converter = GetRowConverter(source.GetFormat(), destination.GetFormat());
        ConvertBlitterRows(converter, source, destination);
        return;
    }

    TextureFormat work = ChooseScaleFormat(source, destination, mode);
    BlitterRowFunction sampler = GetSampler(work, mode);
    // Without a sampler for the chosen format the work moves to ARGB32, which then needs
    // converters for both sides. YUY2 has none, so scaling it ends at the validity check below.
    if (sampler == nullptr)
    {
        work = kTexFormatARGB32;
        sampler = GetSampler(work, mode);
    }
    const bool convertSource = work != source.GetFormat();
    const bool convertDestination = work != destination.GetFormat();
    RowConverter sourceConverter, destinationConverter;
    if (convertSource)
        sourceConverter = GetRowConverter(source.GetFormat(), work);
    if (convertDestination)
        destinationConverter = GetRowConverter(work, destination.GetFormat());
    if ((convertSource && !sourceConverter.IsValid()) || (convertDestination && !destinationConverter.IsValid()))
        return;

    const size_t workBytes = size_t(GetBytesFromTextureFormat(work));
    const bool bilinear = mode == ImageReference::kBlitBilinear;
    // Every scratch row is sized for the wider image plus one pixel, so the same size serves
    // converted source rows and the sampled destination row.
    const size_t rowBytes = (size_t(std::max(source.GetWidth(), destination.GetWidth())) + 1) * workBytes;
    // Bilinear sampling needs two converted source rows at a time, nearest only one.
    const int sourceSlots = convertSource ? (bilinear ? 2 : 1) : 0;
    std::vector<uint8_t> scratch(rowBytes * size_t(sourceSlots + (convertDestination ? 1 : 0)), 0);
    // No scratch rows (and no slots) when the source rows are read as they are.
    uint8_t* slot[2] = { nullptr, nullptr };
    if (convertSource)
    {
        slot[0] = scratch.data();
        slot[1] = scratch.data() + (bilinear ? rowBytes : 0);
    }
    // No source row has number -1, so both slots start out as not filled.
    int slotRow[2] = { -1, -1 };
    uint8_t* destinationScratch = convertDestination ? scratch.data() + rowBytes * size_t(sourceSlots) : nullptr;

    uint32_t xStart, xStep, yPos, yStep;
    ScalePositions(source.GetWidth(), destination.GetWidth(), mode, xStart, xStep);
    ScalePositions(source.GetHeight(), destination.GetHeight(), mode, yPos, yStep);
    for (int y = 0; y < destination.GetHeight(); ++y, yPos += yStep)
    {
        const int sy = std::min(int(yPos >> 16), source.GetHeight() - 1);
        // On the last source row the row below is the row itself.
        const int sy1 = sy + 1 < source.GetHeight() ? sy + 1 : sy;
        const uint8_t* row0 = BlitterRowOf(source, sy);
        const uint8_t* row1 = BlitterRowOf(source, sy1);
        if (convertSource)
        {
            // Going down, the former lower row often becomes the upper one, and swapping the slots
            // saves converting it again. From row 3 to row 4 the slots hold 3 and 4; after the
            // swap slot 0 holds 4 and only row 5 is converted. When enlarging, rows that stay on
            // the same sy convert nothing.
            if (slotRow[1] == sy && bilinear)
            {
                std::swap(slot[0], slot[1]);
                std::swap(slotRow[0], slotRow[1]);
            }
            if (slotRow[0] != sy)
            {
                sourceConverter.Convert(slot[0], BlitterRowOf(source, sy), source.GetWidth());
                slotRow[0] = sy;
            }
            // Nearest sampling gets the same row twice; the bilinear case replaces row1 below.
            row0 = row1 = slot[0];
            if (bilinear)
            {
                if (slotRow[1] != sy1)
                {
                    sourceConverter.Convert(slot[1], BlitterRowOf(source, sy1), source.GetWidth());
                    slotRow[1] = sy1;
                }
                row1 = slot[1];
            }
        }
        uint8_t* target = convertDestination ? destinationScratch : BlitterRowOf(destination, y);
        // Samples into the destination row itself, or into scratch when the format still has to
        // change. The low 16 bits of yPos are the weight of the lower row.
        sampler({target, row0, row1, destination.GetWidth(), xStart, xStep, yPos & 0xFFFF});
        if (convertDestination)
            destinationConverter.Convert(BlitterRowOf(destination, y), destinationScratch, destination.GetWidth());
    }
}

// ---------------------------------------------------------------------------------------------
// Floating-point blits

namespace
{
// Bilinear scaling between two images of one 16-byte float format; false (with the message)
// for any other pair.
bool ScaleFloatImage(const ImageReference& source, ImageReference& destination)
{
    const TextureFormat s = source.GetFormat();
    const TextureFormat d = destination.GetFormat();
    if (s != d)
    {
        // Two different half formats are refused as well, but without a message.
        if (!(IsHalfTextureFormat(s) && IsHalfTextureFormat(d)))
            ErrorString("Bilinear floating-point blitter is not supported for different pixel formats");
        return false;
    }
    // The loops below treat every pixel as four 32-bit floats through a plain pointer cast, so
    // other sizes are refused. The rows have to be aligned for float access.
    if (GetBytesFromTextureFormat(s) != 16)
    {
        ErrorString("Bilinear floating-point blitter is only supported for RGBA float formats");
        return false;
    }
    uint32_t xStart, xStep, yPos, yStep;
    ScalePositions(source.GetWidth(), destination.GetWidth(), ImageReference::kBlitBilinear, xStart, xStep);
    ScalePositions(source.GetHeight(), destination.GetHeight(), ImageReference::kBlitBilinear, yPos, yStep);
    const int lastColumn = source.GetWidth() - 1;
    for (int y = 0; y < destination.GetHeight(); ++y, yPos += yStep)
    {
        const int sy = std::min(int(yPos >> 16), source.GetHeight() - 1);
        // Unlike the integer samplers this keeps all 16 bits of the fraction.
        const float fy = float(yPos & 0xFFFF) / 65536.0f;
        const float* row0 = reinterpret_cast<const float*>(BlitterRowOf(source, sy));
        const float* row1 = sy + 1 < source.GetHeight() ? reinterpret_cast<const float*>(BlitterRowOf(source, sy + 1)) : row0;
        float* out = reinterpret_cast<float*>(BlitterRowOf(destination, y));
        uint32_t pos = xStart;
        for (int i = 0; i < destination.GetWidth(); ++i, pos += xStep, out += 4)
        {
            // Columns are clamped to the last one, because both neighbours are read here even if
            // their weight is 0.
            const int x = std::min(int(pos >> 16), lastColumn);
            const int x1 = std::min(x + 1, lastColumn);
            const float fx = float(pos & 0xFFFF) / 65536.0f;
            // The four components are blended alike, so their order within the pixel does not
            // matter.
            for (int c = 0; c < 4; ++c)
                out[c] = (row1[x1 * 4 + c] * fx + row1[x * 4 + c] * (1 - fx)) * fy
                       + (row0[x1 * 4 + c] * fx + row0[x * 4 + c] * (1 - fx)) * (1 - fy);
        }
    }
    return true;
}
}

// Chooses by which side is floating point. Since ScaleFloatImage needs one format on both sides, a
// float source is scaled before it is converted to integers, and an integer source is converted
// before it is scaled.
void BlitFloatImage(const ImageReference& source, ImageReference& destination, int mode)
{
    if (IsBlitterImageEmpty(source) || IsBlitterImageEmpty(destination))
        return;
    const bool scale = IsScaling(source, destination, mode);
    const bool sourceFloat = IsFloatOrHalfFormat(source.GetFormat());
    const bool destinationFloat = IsFloatOrHalfFormat(destination.GetFormat());
    if (sourceFloat && destinationFloat)
    {
        if (!scale)
        {
            RowConverter converter = GetFloatRowConverter(source.GetFormat(), destination.GetFormat());
            ConvertBlitterRows(converter, source, destination);
        }
        else
            ScaleFloatImage(source, destination);
        return;
    }
    if (sourceFloat)
    {
        if (!scale)
        {
            RowConverter converter = GetFloatToIntegerRowConverter(source.GetFormat(), destination.GetFormat());
            ConvertBlitterRows(converter, source, destination);
            return;
        }
        // A temporary image of the destination's size in the source's format; if the scaling is
        // refused, the destination keeps its content.
        Image scaled(destination.GetWidth(), destination.GetHeight(), source.GetFormat());
        if (scaled.HasPixels() && ScaleFloatImage(source, scaled))
        {
            RowConverter converter = GetFloatToIntegerRowConverter(source.GetFormat(), destination.GetFormat());
            ConvertBlitterRows(converter, scaled, destination);
        }
        return;
    }
    if (!scale)
    {
        RowConverter converter = GetIntegerToFloatRowConverter(source.GetFormat(), destination.GetFormat());
        ConvertBlitterRows(converter, source, destination);
        return;
    }
    // A temporary image of the source's size in the destination's format, so integer pixels are
    // blended as floats.
    Image converted(source.GetWidth(), source.GetHeight(), destination.GetFormat());
    if (!converted.HasPixels())
        return;
    RowConverter converter = GetIntegerToFloatRowConverter(source.GetFormat(), destination.GetFormat());
    ConvertBlitterRows(converter, source, converted);
    ScaleFloatImage(converted, destination);
}

// ---------------------------------------------------------------------------------------------
// Clearing and flipping

void ClearIntegerImage(ImageReference& image, const ColorRGBA32& color, int clearMode)
{
    const TextureFormat format = image.GetFormat();
    // This test comes before the one for empty images, so the message appears for a float view
    // without pixels too.
    if (IsFloatOrHalfFormat(format))
    {
        ErrorString("Clearing float images not supported in player");
        return;
    }
    if (IsBlitterImageEmpty(image) || format == kTexFormatYUY2)
        return;
    const TextureFormatLayout& layout = GetTextureFormatLayout(format);
    // Collects the bits that may change; the rest of each pixel is kept. With clearMode 2 an
    // ARGB32 pixel changes just its alpha, and an RGB565 pixel, which has no alpha bits, stays as
    // it is.
    uint32_t mask = 0;
    if (clearMode & 1)
        mask |= layout.red.mask | layout.green.mask | layout.blue.mask;
    if (clearMode & 2)
        mask |= layout.alpha.mask;
    // The colour is brought into the format's own bits once, before the loops: opaque red is
    // 0xF800 in RGB565.
    const uint32_t value = PlaceChannel8(color.r, layout.red) | PlaceChannel8(color.g, layout.green)
        | PlaceChannel8(color.b, layout.blue) | PlaceChannel8(color.a, layout.alpha);
    const int bytes = int(layout.bytesPerPixel);
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        uint8_t* p = BlitterRowOf(image, y);
        for (int x = 0; x < image.GetWidth(); ++x, p += bytes)
            StorePixelWord(p, bytes, (value & mask) | (LoadPixelWord(p, bytes) & ~mask));
    }
}

void FlipImageRows(ImageReference& image)
{
    if (IsBlitterImageEmpty(image))
        return;
    // Only the pixels are exchanged; bytes between the end of a row and the next row stay where
    // they are, which matters for a view into a wider image.
    const size_t bytes = size_t(image.GetWidth()) * size_t(GetBytesFromTextureFormat(image.GetFormat()));
    // Walks inwards from both ends. Of 5 rows, 0 swaps with 4 and 1 with 3, while row 2 stays in
    // place.
    for (int i = 0, j = image.GetHeight() - 1; i < j; ++i, --j)
        std::swap_ranges(BlitterRowOf(image, i), BlitterRowOf(image, i) + bytes, BlitterRowOf(image, j));
}
