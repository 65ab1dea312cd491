/*
 * Turns Direct3D 9 shader text into its stream of 32-bit tokens. Assemble strips comments, takes
 * the first statement as the version and hands the later ones to Assembler::Statement, which picks
 * the dcl, def or table-driven path. Those paths share Register, Destination and Source to turn
 * operand text into parameter tokens. The parsers report failure by returning false and may leave
 * tokens already appended, so Assemble is the place that clears the output and builds the message.
 */
#include "Tools/D3D9ShaderAssembler/D3D9ShaderAssembler.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace d3d9asm
{
namespace
{
// Values from 8 up need more than three bits, which is why RegisterToken splits the type over two
// fields. Type 3 serves both a0 and the t registers.
enum RegisterType : uint32_t
{
    kTemp = 0, kInput = 1, kConst = 2, kAddressOrTexture = 3, kRasterOut = 4, kAttributeOut = 5,
    kTexcoordOut = 6, kConstInt = 7, kColorOut = 8, kDepthOut = 9, kSampler = 10, kConstBool = 14,
};

// sources counts the operands after the destination; -1 marks an instruction with no operands at
// all, not even a destination.
struct Opcode
{
    const char* name;
    uint32_t code;
    int sources;
};

const Opcode kOpcodes[] = {
    {"nop", 0, -1}, {"mov", 1, 1}, {"add", 2, 2}, {"sub", 3, 2}, {"mad", 4, 3}, {"mul", 5, 2}, {"rcp", 6, 1},
    {"rsq", 7, 1}, {"dp3", 8, 2}, {"dp4", 9, 2}, {"min", 10, 2}, {"max", 11, 2}, {"m4x4", 20, 2}, {"texld", 66, 2},
};

// The position in this list is the usage number that Declaration writes, so entries cannot be
// reordered.
const char* const kUsages[] = {"position", "blendweight", "blendindices", "normal", "psize", "texcoord", "tangent",
                               "binormal", "tessfactor", "positiont", "color", "fog", "depth", "sample"};

const uint32_t kEnd = 0x0000FFFFu;
const uint32_t kParameter = 0x80000000u;

std::string Trim(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

// std::getline yields nothing for empty text but one blank part for text of spaces; clearing the
// latter gives no operands in both cases. A blank part between two commas is kept and counts as an
// operand.
std::vector<std::string> SplitOperands(const std::string& text)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, ','))
        parts.push_back(Trim(part));
    if (parts.size() == 1 && parts[0].empty())
        parts.clear();
    return parts;
}

// Needs at least one digit from at onwards and nothing but digits to the end, so "r" and "r1x" are
// not registers. The number has eleven bits in a register token, hence the limit of 2047.
bool ParseNumber(const std::string& text, size_t at, uint32_t& number)
{
    if (at >= text.size())
        return false;
    for (size_t i = at; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    number = static_cast<uint32_t>(std::strtoul(text.c_str() + at, nullptr, 10));
    return number < 2048;
}

// The low three bits of type go to bits 28-30 and the rest to bit 11 upwards, just above the
// number. s0 has type 10 (binary 1010): 2 << 28 and 1 << 11 with the parameter bit give
// 0xA0000800.
uint32_t RegisterToken(uint32_t type, uint32_t number)
{
    return kParameter | number | ((type & 7u) << 28) | ((type >> 3) << 11);
}

struct Assembler
{
    bool pixel = false;
    int major = 2;

    // Whole names are tried first, then prefixes followed by a number. A matching prefix is not
    // enough: "oC0" also starts with "o", but "C0" is no number, so that entry cannot take it.
    // "o1" and "oT1" give the same type and number.
    bool Register(const std::string& name, uint32_t& type, uint32_t& number) const
    {
        static const struct { const char* name; uint32_t type, number; } kFixed[] = {
            {"oPos", kRasterOut, 0}, {"oFog", kRasterOut, 1}, {"oPts", kRasterOut, 2}, {"oDepth", kDepthOut, 0}, {"a0", kAddressOrTexture, 0}};
        for (const auto& fixed : kFixed)
            if (name == fixed.name)
            {
                type = fixed.type;
                number = fixed.number;
                return true;
            }
        static const struct { const char* prefix; uint32_t type; } kNumbered[] = {
            {"oC", kColorOut}, {"oD", kAttributeOut}, {"oT", kTexcoordOut}, {"o", kTexcoordOut}, {"r", kTemp}, {"v", kInput},
            {"c", kConst}, {"i", kConstInt}, {"b", kConstBool}, {"t", kAddressOrTexture}, {"s", kSampler}};
        for (const auto& numbered : kNumbered)
        {
            const size_t length = std::strlen(numbered.prefix);
            if (name.compare(0, length, numbered.prefix) == 0 && ParseNumber(name, length, number))
            {
                type = numbered.type;
                return true;
            }
        }
        return false;
    }

    // Mask letters must rise in x, y, z, w order without repeats, so ".xz" gives 5 while ".zx" and
    // ".xx" fail. Without a dot the mask is 0xF; a dot with nothing after it is refused.
    bool Destination(const std::string& text, uint32_t& token) const
    {
        const size_t dot = text.find('.');
        uint32_t type, number;
        if (!Register(text.substr(0, dot), type, number))
            return false;
        uint32_t mask = 0xF;
        if (dot != std::string::npos)
        {
            mask = 0;
            int last = -1;
            for (char c : text.substr(dot + 1))
            {
                const char* at = std::strchr("xyzw", c);
                // strchr also finds the terminating zero, so a zero character is refused by its
                // own test.
                if (c == 0 || at == nullptr || static_cast<int>(at - "xyzw") <= last)
                    return false;
                last = static_cast<int>(at - "xyzw");
                mask |= 1u << last;
            }
            if (mask == 0)
                return false;
        }
        token = RegisterToken(type, number) | (mask << 16);
        return true;
    }

    // The swizzle holds two bits a component, x lowest. Without a suffix it is 0xE4, each
    // component in its place; a short suffix repeats its last letter, so ".xy" reads as xyyy,
    // 0x54. "-r1.x" becomes 0x81000001: modifier 1 at bit 24, swizzle 0, register 1.
    bool Source(const std::string& operand, uint32_t& token) const
    {
        std::string text = operand;
        uint32_t modifier = 0;
        if (!text.empty() && text[0] == '-')
        {
            modifier = 1;
            text = Trim(text.substr(1));
        }
        const size_t dot = text.find('.');
        uint32_t type, number;
        if (!Register(text.substr(0, dot), type, number))
            return false;
        uint32_t swizzle = 0xE4;
        if (dot != std::string::npos)
        {
            const std::string letters = text.substr(dot + 1);
            if (letters.empty() || letters.size() > 4)
                return false;
            swizzle = 0;
            for (size_t i = 0; i < 4; ++i)
            {
                const char c = letters[i < letters.size() ? i : letters.size() - 1];
                const char* at = std::strchr("xyzw", c);
                if (c == 0 || at == nullptr)
                    return false;
                swizzle |= static_cast<uint32_t>(at - "xyzw") << (2 * i);
            }
        }
        token = RegisterToken(type, number) | (swizzle << 16) | (modifier << 24);
        return true;
    }

    // length counts the tokens after this one and not this one itself: "mov r0, r1" has two
    // parameters and starts with 0x02000001.
    uint32_t InstructionToken(uint32_t opcode, size_t length) const
    {
        return opcode | (static_cast<uint32_t>(length) << 24);
    }

    // Writes a usage token and then the register. "dcl_texcoord1 v1" has usage 5 and index 1,
    // 0x80010005; "dcl_2d s0" puts 2 at bit 27, 0x90000000; a plain "dcl" leaves just the
    // parameter bit.
    bool Declaration(const std::string& mnemonic, const std::vector<std::string>& operands, std::vector<uint32_t>& out) const
    {
        if (operands.size() != 1)
            return false;
        uint32_t usageToken = kParameter;
        const std::string kind = mnemonic.size() > 3 ? mnemonic.substr(4) : std::string();
        if (kind == "2d" || kind == "cube" || kind == "volume")
            usageToken |= (kind == "2d" ? 2u : kind == "cube" ? 3u : 4u) << 27;
        else if (!kind.empty())
        {
            bool found = false;
            for (uint32_t usage = 0; usage < sizeof(kUsages) / sizeof(kUsages[0]) && !found; ++usage)
            {
                const size_t length = std::strlen(kUsages[usage]);
                if (kind.compare(0, length, kUsages[usage]) != 0)
                    continue;
                uint32_t index = 0;
                // A usage that is the start of a longer one must not end the search: "positiont"
                // first meets "position", whose remainder "t" is no number, and goes on to its own
                // entry.
                if (kind.size() > length && !ParseNumber(kind, length, index))
                    continue;
                if (index > 15)
                    return false;
                usageToken |= usage | (index << 16);
                found = true;
            }
            if (!found)
                return false;
        }
        uint32_t destination;
        if (!Destination(operands[0], destination))
            return false;
        out.push_back(InstructionToken(31, 2));
        out.push_back(usageToken);
        out.push_back(destination);
        return true;
    }

    // Values are stored as raw float bits, 1 as 0x3F800000. The tokens appended before a bad value
    // stay in out until Assemble clears them.
    bool Definition(const std::vector<std::string>& operands, std::vector<uint32_t>& out) const
    {
        uint32_t destination;
        if (operands.size() != 5 || !Destination(operands[0], destination))
            return false;
        out.push_back(InstructionToken(81, 5));
        out.push_back(destination);
        for (size_t i = 1; i < 5; ++i)
        {
            char* end = nullptr;
            const float value = std::strtof(operands[i].c_str(), &end);
            if (operands[i].empty() || *end != 0)
                return false;
            uint32_t bits;
            std::memcpy(&bits, &value, sizeof(bits));
            out.push_back(bits);
        }
        return true;
    }

    // Declarations are recognised by the prefix "dcl" because their mnemonic carries the usage;
    // the others must equal a name in full. Instructions with operands parse all of them before
    // appending, so a bad operand leaves out as it was.
    bool Statement(const std::string& line, std::vector<uint32_t>& out) const
    {
        const size_t space = line.find_first_of(" \t");
        const std::string mnemonic = line.substr(0, space);
        const std::vector<std::string> operands = SplitOperands(space == std::string::npos ? std::string() : line.substr(space + 1));
        if (mnemonic.compare(0, 3, "dcl") == 0)
            return Declaration(mnemonic, operands, out);
        if (mnemonic == "def")
            return Definition(operands, out);
        for (const Opcode& opcode : kOpcodes)
        {
            if (mnemonic != opcode.name)
                continue;
            if (opcode.sources < 0)
            {
                out.push_back(InstructionToken(opcode.code, 0));
                return operands.empty();
            }
            if (operands.size() != static_cast<size_t>(opcode.sources) + 1)
                return false;
            std::vector<uint32_t> parameters(operands.size());
            if (!Destination(operands[0], parameters[0]))
                return false;
            for (size_t i = 1; i < operands.size(); ++i)
                if (!Source(operands[i], parameters[i]))
                    return false;
            out.push_back(InstructionToken(opcode.code, parameters.size()));
            out.insert(out.end(), parameters.begin(), parameters.end());
            return true;
        }
        return false;
    }
};

// The text must match exactly, letter case included. "ps_3_0" gives 0xFFFF0300 and "vs_2_0" gives
// 0xFFFE0200.
bool ParseVersion(const std::string& line, Assembler& assembler, uint32_t& token)
{
    static const struct { const char* name; bool pixel; int major; } kVersions[] = {
        {"vs_2_0", false, 2}, {"vs_3_0", false, 3}, {"ps_2_0", true, 2}, {"ps_3_0", true, 3}};
    for (const auto& version : kVersions)
        if (line == version.name)
        {
            assembler.pixel = version.pixel;
            assembler.major = version.major;
            token = (version.pixel ? 0xFFFF0000u : 0xFFFE0000u) | (static_cast<uint32_t>(version.major) << 8);
            return true;
        }
    return false;
}
}

bool Assemble(const std::string& source, std::vector<uint32_t>& tokens, std::string& error)
{
    tokens.clear();
    error.clear();
    Assembler assembler;
    std::stringstream stream(source);
    std::string raw;
    int lineNumber = 0;
    bool versioned = false;
    while (std::getline(stream, raw))
    {
        ++lineNumber;
        // find returns npos, the largest value, for an absent marker, so min picks the earlier of
        // the two or keeps the whole line.
        std::string line = raw.substr(0, std::min(raw.find("//"), raw.find(';')));
        line = Trim(line);
        if (line.empty())
            continue;
        bool understood;
        if (!versioned)
        {
            uint32_t version = 0;
            understood = ParseVersion(line, assembler, version);
            if (understood)
                tokens.push_back(version);
            versioned = understood;
        }
        else
            understood = assembler.Statement(line, tokens);
        if (!understood)
        {
            error = "line " + std::to_string(lineNumber) + ": cannot assemble '" + line + "'";
            tokens.clear();
            return false;
        }
    }
    if (!versioned)
    {
        error = "no version statement";
        return false;
    }
    tokens.push_back(kEnd);
    return true;
}
}
