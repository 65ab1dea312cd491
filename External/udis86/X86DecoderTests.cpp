#include "External/udis86/X86Decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<X86Instruction> DecodeAll(const std::vector<uint8_t>& code, uint64_t address, bool is64Bit)
{
    X86Decoder decoder(code.data(), code.size(), address, is64Bit);
    std::vector<X86Instruction> instructions;
    X86Instruction instruction;
    while (decoder.Next(instruction))
        instructions.push_back(instruction);
    return instructions;
}
}

// Hand-assembled: push rbp; mov rbp,rsp; call +0x10; jne -2; jmp qword [rip]; ret.
TEST(X86Decoder, InstructionsCarryTheirLengthsAndFlowKinds)
{
    const std::vector<uint8_t> code = {0x55, 0x48, 0x89, 0xE5, 0xE8, 0x10, 0x00, 0x00, 0x00, 0x75, 0xFE, 0xFF, 0x25, 0x00, 0x00, 0x00, 0x00, 0xC3};
    const std::vector<X86Instruction> decoded = DecodeAll(code, 0x1000, true);
    ASSERT_EQ(6u, decoded.size());
    const uint32_t lengths[] = {1, 3, 5, 2, 6, 1};
    const uint64_t addresses[] = {0x1000, 0x1001, 0x1004, 0x1009, 0x100B, 0x1011};
    for (size_t i = 0; i < 6; i++)
    {
        EXPECT_EQ(lengths[i], decoded[i].length) << i;
        EXPECT_EQ(addresses[i], decoded[i].address) << i;
    }
    EXPECT_FALSE(decoded[0].isCall || decoded[0].isJump || decoded[0].isReturn);
    EXPECT_TRUE(decoded[2].isCall && decoded[2].isRelativeCall);
    // 0x1004 + 5 + 0x10
    EXPECT_EQ(0x1019u, decoded[2].target);
    EXPECT_TRUE(decoded[3].isJump);
    EXPECT_TRUE(decoded[4].isJump && !decoded[4].isRelativeCall);
    EXPECT_TRUE(decoded[5].isReturn);
}

// A backward call: 0x2000 + 5 - 0x100; in 32-bit code the target wraps at 4 GiB.
TEST(X86Decoder, RelativeCallTargetsGoBackwardAndWrapIn32BitCode)
{
    const std::vector<uint8_t> back = {0xE8, 0x00, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(0x1F05u, DecodeAll(back, 0x2000, true).at(0).target);
    EXPECT_EQ(0x1F05u, DecodeAll(back, 0x2000, false).at(0).target);
    const std::vector<uint8_t> wrap = {0xE8, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(0x00000004u, DecodeAll(wrap, 0xFFFFFFFFu, false).at(0).target);
    // jecxz in 32-bit code is a jump too.
    const std::vector<uint8_t> jecxz = {0xE3, 0x00};
    EXPECT_TRUE(DecodeAll(jecxz, 0, false).at(0).isJump);
}

TEST(X86Decoder, DecodingStopsAtTheEndAndAtBytesThatAreNoInstruction)
{
    EXPECT_TRUE(DecodeAll({}, 0, true).empty());
    EXPECT_TRUE(DecodeAll({0xE8, 0x00}, 0, true).empty());
    // 0x06 (push es) does not exist in 64-bit code.
    EXPECT_EQ(1u, DecodeAll({0x90, 0x06, 0x90}, 0, true).size());
    X86Decoder none(nullptr, 16, 0, true);
    X86Instruction instruction;
    EXPECT_FALSE(none.Next(instruction));
}
