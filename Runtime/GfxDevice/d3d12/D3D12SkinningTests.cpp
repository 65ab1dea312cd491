// The Direct3D 12 device's skinning program table by channels and bone count.

#include "Runtime/GfxDevice/d3d12/D3D12Skinning.h"
#include "Runtime/GfxDevice/d3d12/D3D12SkinningPrograms.h"
#include "Runtime/GfxDevice/d3d11/DXBCContainer.h"
#include "Runtime/Logging/LogCapture.h"

#include <vector>

namespace
{
const char kUnsupported[] = "Unsupported vertex format for GPU skinning.";

// A texture-coordinate channel (bit 3) with the position.
const int kPositionAndUV = 1 | (1 << 3);
}

class D3D12SkinningTableTest : public LogCapture
{
};

TEST_F(D3D12SkinningTableTest, TheEntryIsTheBonesGroupTimesFourPlusTheMaskIndex)
{
    const struct
    {
        int mask, bones, entry, stride;
    } cases[] = {
        {1, 1, 0, 12},   {3, 1, 1, 24},  {131, 1, 2, 40}, {129, 1, 3, 28}, {1, 2, 4, 12},
        {3, 2, 5, 24},   {131, 2, 6, 40}, {129, 2, 7, 28}, {1, 4, 8, 12},  {3, 4, 9, 24},
        {131, 4, 10, 40}, {129, 4, 11, 28}, {3, 3, 9, 24},   // three bones read as four
    };
    for (const auto& c : cases)
    {
        const D3D12SkinningShader shader = GetSkinningShader(c.mask, c.bones);
        EXPECT_EQ(c.entry, shader.index) << c.mask << ", " << c.bones;
        EXPECT_EQ(c.stride, shader.stride) << c.mask << ", " << c.bones;
        EXPECT_EQ(GetD3D12SkinningProgram(c.entry).data, shader.bytecode);
        ASSERT_NE(nullptr, shader.bytecode);
        EXPECT_TRUE(IsValidDXBCContainer(shader.bytecode, shader.size)) << c.entry;
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(D3D12SkinningTableTest, AMaskWithTextureCoordinatesLogsAndUsesThePositionOnlyProgram)
{
    EXPECT_EQ(0, GetSkinningShader(kPositionAndUV, 1).index);
    const D3D12SkinningShader four = GetSkinningShader(kPositionAndUV, 4);
    EXPECT_EQ(8, four.index);
    EXPECT_EQ(12, four.stride);
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(2u, errors.size());
    EXPECT_EQ(kUnsupported, errors[0]);
}

TEST_F(D3D12SkinningTableTest, ABoneCountWithoutAProgramHasNoEntry)
{
    for (const int bones : {0, 5, -1})
    {
        const D3D12SkinningShader shader = GetSkinningShader(3, bones);
        EXPECT_EQ(-1, shader.index);
        EXPECT_EQ(nullptr, shader.bytecode);
        EXPECT_EQ(0, shader.stride);
    }
    EXPECT_EQ(3u, Errors().size());
    EXPECT_EQ(nullptr, GetD3D12SkinningProgram(12).data);
}
