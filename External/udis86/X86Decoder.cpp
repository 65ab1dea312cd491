#include "External/udis86/X86Decoder.h"

#include <capstone/capstone.h>

namespace
{
const uint8_t kRelativeCallOpcode = 0xE8;
const uint32_t kRelativeCallLength = 5;

bool InGroup(const cs_insn& instruction, uint8_t group)
{
    for (uint8_t i = 0; i < instruction.detail->groups_count; i++)
        if (instruction.detail->groups[i] == group)
            return true;
    return false;
}
}

X86Decoder::X86Decoder(const uint8_t* code, size_t size, uint64_t address, bool is64Bit)
    : m_Handle(0), m_Instruction(nullptr), m_Code(code), m_Remaining(code != nullptr ? size : 0), m_Address(address), m_Is64Bit(is64Bit)
{
    csh handle = 0;
    if (cs_open(CS_ARCH_X86, is64Bit ? CS_MODE_64 : CS_MODE_32, &handle) != CS_ERR_OK)
    {
        m_Remaining = 0;
        return;
    }
    cs_option(handle, CS_OPT_DETAIL, CS_OPT_ON);
    m_Handle = handle;
    m_Instruction = cs_malloc(handle);
    if (m_Instruction == nullptr)
        m_Remaining = 0;
}

X86Decoder::~X86Decoder()
{
    if (m_Instruction != nullptr)
        cs_free(static_cast<cs_insn*>(m_Instruction), 1);
    if (m_Handle != 0)
    {
        csh handle = m_Handle;
        cs_close(&handle);
    }
}

bool X86Decoder::Next(X86Instruction& instruction)
{
    if (m_Remaining == 0)
        return false;
    cs_insn* decoded = static_cast<cs_insn*>(m_Instruction);
    if (!cs_disasm_iter(m_Handle, &m_Code, &m_Remaining, &m_Address, decoded))
    {
        m_Remaining = 0;
        return false;
    }
    instruction.address = decoded->address;
    instruction.length = decoded->size;
    instruction.isCall = InGroup(*decoded, CS_GRP_CALL);
    instruction.isJump = InGroup(*decoded, CS_GRP_JUMP);
    instruction.isReturn = InGroup(*decoded, CS_GRP_RET) || InGroup(*decoded, CS_GRP_IRET);
    instruction.isRipRelative = false;
    for (uint8_t i = 0; i < decoded->detail->x86.op_count; i++)
    {
        const cs_x86_op& operand = decoded->detail->x86.operands[i];
        instruction.isRipRelative = instruction.isRipRelative || (operand.type == X86_OP_MEM && operand.mem.base == X86_REG_RIP);
    }
    instruction.isRelativeCall = decoded->size == kRelativeCallLength && decoded->bytes[0] == kRelativeCallOpcode;
    instruction.target = 0;
    if (instruction.isRelativeCall)
    {
        int32_t displacement = 0;
        for (int i = 4; i >= 1; i--)
            displacement = static_cast<int32_t>((static_cast<uint32_t>(displacement) << 8) | decoded->bytes[i]);
        instruction.target = decoded->address + kRelativeCallLength + static_cast<uint64_t>(static_cast<int64_t>(displacement));
        if (!m_Is64Bit)
            instruction.target &= 0xFFFFFFFFu;
    }
    return true;
}
