#pragma once

// Whole x86 instructions of a code range, one at a time: each one's address, length and whether
// it changes the flow (a call, a jump of any kind, a return) with its target when that is a
// relative displacement. Decodes 64-bit code, or 32-bit code when asked.

#include <cstddef>
#include <cstdint>

struct X86Instruction
{
    uint64_t address;
    uint32_t length;
    bool isCall;
    bool isJump;            // unconditional, conditional and the counter jumps
    bool isReturn;
    bool isRelativeCall;    // a call by a 32-bit displacement (E8)
    bool isRipRelative;     // an operand addresses memory relative to the instruction pointer
    uint64_t target;        // the relative call's target
};

class X86Decoder
{
public:
    // Decodes code of size bytes that runs at address.
    X86Decoder(const uint8_t* code, size_t size, uint64_t address, bool is64Bit);
    ~X86Decoder();
    X86Decoder(const X86Decoder&) = delete;
    X86Decoder& operator=(const X86Decoder&) = delete;

    // The next instruction; false at the end of the range or at bytes that are no instruction.
    bool Next(X86Instruction& instruction);

private:
    size_t m_Handle;
    void* m_Instruction;
    const uint8_t* m_Code;
    size_t m_Remaining;
    uint64_t m_Address;
    bool m_Is64Bit;
};
