/*
 * Answers questions about Direct3D 9 codes and formats from constants, with no device involved.
 * Result codes are searched in a table; formats and sample counts run through plain comparisons.
 * Unknown input still gets an answer, and GetD3DFormatBits and SampleCountToD3DMultisample also
 * log it through ErrorString.
 */
#include "Runtime/GfxDevice/d3d/D3D9Utils.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstdio>

namespace
{
struct ResultText
{
    HRESULT code;
    const char* text;
};

// Searched from the top, so the order is free as long as no code appears twice. The casts are
// needed because HRESULT is signed and codes from 0x80000000 up do not fit it.
const ResultText kResultTexts[] = {
    {static_cast<HRESULT>(0x0876086Fu), "no mipmap autogen"},
    {static_cast<HRESULT>(0x88760818u), "wrong texture format"},
    {static_cast<HRESULT>(0x88760819u), "unsupported color op"},
    {static_cast<HRESULT>(0x8876081Au), "unsupported color arg"},
    {static_cast<HRESULT>(0x8876081Bu), "unsupported alpha op"},
    {static_cast<HRESULT>(0x8876081Cu), "unsupported alpha arg"},
    {static_cast<HRESULT>(0x8876081Du), "too many texture operations"},
    {static_cast<HRESULT>(0x8876081Eu), "conflicting texture filters"},
    {static_cast<HRESULT>(0x8876081Fu), "unsupported factor value"},
    {static_cast<HRESULT>(0x88760821u), "conflicting render states"},
    {static_cast<HRESULT>(0x88760822u), "unsupported texture filter"},
    {static_cast<HRESULT>(0x88760826u), "conflicting texture palettes"},
    {static_cast<HRESULT>(0x88760827u), "internal driver error"},
    {static_cast<HRESULT>(0x88760866u), "requested item not found"},
    {static_cast<HRESULT>(0x88760867u), "more data than fits into buffer"},
    {static_cast<HRESULT>(0x88760868u), "device lost"},
    {static_cast<HRESULT>(0x88760869u), "device not reset"},
    {static_cast<HRESULT>(0x8876086Au), "queried technique not available"},
    {static_cast<HRESULT>(0x8876017Cu), "out of VRAM"},
    {static_cast<HRESULT>(0x8876086Bu), "invalid device"},
    {static_cast<HRESULT>(0x8876086Cu), "invalid call"},
    {static_cast<HRESULT>(0x8876086Du), "driver invalid call"},
    {static_cast<HRESULT>(0x8876021Cu), "was still drawing"},
    {static_cast<HRESULT>(0x00000000u), "S_OK"},
    {static_cast<HRESULT>(0x80004005u), "E_FAIL"},
    {static_cast<HRESULT>(0x80070057u), "E_INVALIDARG"},
    {static_cast<HRESULT>(0x8007000Eu), "out of memory"},
};
}

const char* D3DHRESULTToString(HRESULT result)
{
    for (const ResultText& entry : kResultTexts)
    {
        if (entry.code == result)
            return entry.text;
    }
    // Per thread, so a text in use is never rewritten by another thread's lookup.
    thread_local char unknown[48];
    // The longest text is 22 characters, 8 hex digits and the end mark, 31 of the 48 bytes.
    std::snprintf(unknown, sizeof(unknown), "unknown error, code 0x%X", static_cast<unsigned>(result));
    return unknown;
}

int GetD3DFormatBits(D3DFORMAT format)
{
    // The DXT and kD3DFormat values are not listed here; they are compared one by one after the
    // switch.
    switch (static_cast<DWORD>(format))
    {
        case 0:
            return 0;
        case 20: case 21: case 22: case 31: case 32: case 35: case 75: case 77: case 79: case 112: case 114:
            return 32;
        case 23: case 24: case 25: case 26: case 30: case 51: case 70: case 73: case 80: case 81: case 111:
            return 16;
        case 28: case 50:
            return 8;
        case 113: case 115:
            return 64;
        case 116:
            return 128;
        default:
            break;
    }
    if (format == kD3DFormatNULL)
        return 0;
    if (format == kD3DFormatINTZ)
        return 32;
    if (format == kD3DFormatDF16)
        return 16;
    // Block formats store 4 by 4 pixels together: 16 bytes per block make 128 / 16 = 8 bits per
    // pixel, and DXT1 with 8 bytes makes 4.
    if (format == D3DFMT_DXT3 || format == D3DFMT_DXT5)
        return 8;
    if (format == D3DFMT_DXT1)
        return 4;
    ErrorString(Format("Unknown D3D format %x", static_cast<unsigned>(format)).c_str());
    return 32;
}

int GetStencilBitsFromD3DFormat(D3DFORMAT format)
{
    // These bits are part of the 32 that GetD3DFormatBits reports for both formats, not extra.
    if (format == D3DFMT_D24S8 || format == kD3DFormatINTZ)
        return 8;
    if (format == D3DFMT_D24X4S4)
        return 4;
    if (format == D3DFMT_D15S1)
        return 1;
    return 0;
}

D3DMULTISAMPLE_TYPE SampleCountToD3DMultisample(int samples)
{
    // One sample must not be cast like the higher counts: the Direct3D value 1 is
    // D3DMULTISAMPLE_NONMASKABLE, another mode.
    if (samples == 0 || samples == 1)
        return D3DMULTISAMPLE_NONE;
    // From 2 to 16 the enum value equals the count, so 4 casts to four samples.
    if (samples >= 2 && samples <= 16)
        return static_cast<D3DMULTISAMPLE_TYPE>(samples);
    ErrorString("Unknown sample count");
    return D3DMULTISAMPLE_NONE;
}
