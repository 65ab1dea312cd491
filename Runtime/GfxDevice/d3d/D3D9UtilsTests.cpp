/*
 * Compares the lookups with hand-written expectations; no device is needed. The fixture is
 * LogCapture itself, whose Errors list shows whether a lookup logged. Known formats and counts
 * must leave it empty, and an unknown one must add one entry.
 */
#include "Runtime/GfxDevice/d3d/D3D9Utils.h"

#include "Runtime/Logging/LogCapture.h"

#include <string>

namespace
{
using D3D9UtilsTest = LogCapture;

TEST_F(D3D9UtilsTest, ResultCodesReadAsTheirTexts)
{
    const struct
    {
        // Unsigned, since codes such as 0x88760868 would not fit the signed HRESULT without a cast
        // in each row.
        uint32_t code;
        const char* text;
    } cases[] = {
        {0x88760868u, "device lost"},      {0x88760869u, "device not reset"}, {0x8876017Cu, "out of VRAM"},
        {0x0876086Fu, "no mipmap autogen"}, {0x00000000u, "S_OK"},             {0x8007000Eu, "out of memory"},
        {0x88760827u, "internal driver error"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.text, D3DHRESULTToString(static_cast<HRESULT>(c.code))) << std::hex << c.code;
    // This code is missing from the table, so the formatted text is expected, with upper-case
    // digits.
    EXPECT_STREQ("unknown error, code 0x8876ABCD", D3DHRESULTToString(static_cast<HRESULT>(0x8876ABCDu)));
}

TEST_F(D3D9UtilsTest, FormatBitsFollowTheTableAndUnknownFormatsCountAs32WithAnError)
{
    const struct
    {
        D3DFORMAT format;
        int bits;
    } cases[] = {
        {D3DFMT_UNKNOWN, 0},   {kD3DFormatNULL, 0},  {D3DFMT_A8R8G8B8, 32}, {D3DFMT_D24S8, 32},
        {kD3DFormatINTZ, 32},  {D3DFMT_R5G6B5, 16},  {D3DFMT_D16, 16},      {kD3DFormatDF16, 16},
        {D3DFMT_A8, 8},        {D3DFMT_DXT5, 8},     {D3DFMT_DXT1, 4},      {D3DFMT_A16B16G16R16F, 64},
        {D3DFMT_A32B32G32R32F, 128},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.bits, GetD3DFormatBits(c.format)) << c.format;
    // Checked before the unknown format, so that the one error below can come from that call
    // alone.
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(32, GetD3DFormatBits(static_cast<D3DFORMAT>(MakeD3DFourCC('A', 'T', 'I', '2'))));
    ASSERT_EQ(1u, Errors().size());
    // The first character is the lowest byte: A, T, I, 2 are 0x41, 0x54, 0x49, 0x32, read as
    // 0x32495441.
    EXPECT_EQ("Unknown D3D format 32495441", Errors()[0]);
}

TEST_F(D3D9UtilsTest, StencilBitsAndSampleCounts)
{
    EXPECT_EQ(8, GetStencilBitsFromD3DFormat(D3DFMT_D24S8));
    EXPECT_EQ(8, GetStencilBitsFromD3DFormat(kD3DFormatINTZ));
    EXPECT_EQ(4, GetStencilBitsFromD3DFormat(D3DFMT_D24X4S4));
    EXPECT_EQ(1, GetStencilBitsFromD3DFormat(D3DFMT_D15S1));
    EXPECT_EQ(0, GetStencilBitsFromD3DFormat(D3DFMT_D16));
    EXPECT_EQ(0, GetStencilBitsFromD3DFormat(D3DFMT_D24X8));

    EXPECT_EQ(D3DMULTISAMPLE_NONE, SampleCountToD3DMultisample(0));
    EXPECT_EQ(D3DMULTISAMPLE_NONE, SampleCountToD3DMultisample(1));
    EXPECT_EQ(4, static_cast<int>(SampleCountToD3DMultisample(4)));
    EXPECT_EQ(16, static_cast<int>(SampleCountToD3DMultisample(16)));
    EXPECT_TRUE(Errors().empty());
    // 17 is the first count above the range; it gives none and logs.
    EXPECT_EQ(D3DMULTISAMPLE_NONE, SampleCountToD3DMultisample(17));
    EXPECT_EQ(std::vector<std::string>{"Unknown sample count"}, Errors());
}
}
