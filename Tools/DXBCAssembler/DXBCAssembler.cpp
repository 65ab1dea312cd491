/*
 * Assembles shader model 4 and 5 text into a DXBC container. Assemble reads the version line, then
 * passes the other lines to Assembler::Line, which dispatches on the instruction name;
 * ParseOperand turns operand text into tokens and Emit puts the instruction token before them.
 * Declarations also raise the slot counts in the caller's Program and fill the input and output
 * signatures. The version has to come first because many checks read program.kind, and ret has to
 * come last, since the container is built only if the program ended with it.
 */
#include "Tools/DXBCAssembler/DXBCAssembler.h"

#include "Tools/DXBCWriter/DXBCWriter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace
{
// The values are written unshifted into the low bits of the instruction token, so they belong to
// the output format and cannot be renumbered.
enum Opcode : uint32_t
{
    kOpAdd = 0, kOpAnd = 1, kOpDiscard = 13, kOpDp3 = 16, kOpDp4 = 17, kOpEq = 24, kOpGe = 29, kOpIAdd = 30, kOpIEq = 32, kOpIGe = 33, kOpILt = 34,
    kOpINe = 39, kOpIShl = 41, kOpLt = 49, kOpMad = 50, kOpMin = 51, kOpMax = 52, kOpMov = 54, kOpMovc = 55, kOpMul = 56, kOpNe = 57, kOpNot = 59,
    kOpOr = 60, kOpRet = 62, kOpSample = 69, kOpULt = 79, kOpUGe = 80,
    kOpDclResource = 88, kOpDclConstantBuffer = 89, kOpDclSampler = 90, kOpDclInput = 95, kOpDclInputSgv = 96, kOpDclInputPs = 98, kOpDclOutput = 101,
    kOpDclOutputSiv = 103, kOpDclTemps = 104, kOpDclGlobalFlags = 106, kOpDclThreadGroup = 155, kOpDclStructuredView = 158, kOpDclStructuredResource = 162,
    kOpLdStructured = 167, kOpStoreStructured = 168,
};
// OperandToken places these at bit 12; the checks in Arithmetic, Sample and LoadStructured read
// the type back from there.
enum OperandType : uint32_t
{
    kTemp = 0, kInput = 1, kOutput = 2, kImmediate = 4, kSampler = 6, kResource = 7, kConstantBuffer = 8, kUnorderedAccess = 30,
    kThreadId = 32,
};
const uint32_t kOneComponent = 1;
const uint32_t kFourComponents = 2;
// How an operand picks its components: by a write mask, by a four-way swizzle, or as one single
// component, which the discards use.
const uint32_t kSelectMask = 0, kSelectSwizzle = 1, kSelectOne = 2;
// This flag, kSaturate and kTestNonZero already sit at their place in the instruction token, so
// Emit can or them in. kInterpolationLinear and the resource dimensions are plain values and are
// shifted by 11 where they are used.
const uint32_t kRefactoringAllowed = 1u << 11;
const uint32_t kSaturate = 1u << 13;
const uint32_t kTestNonZero = 1u << 18;
const uint32_t kInterpolationLinear = 2;
const uint32_t kSystemValuePosition = 1, kSystemValueVertexId = 6;
const uint32_t kComponentUint = 1, kComponentSint = 2;
const uint32_t kResourceTexture2D = 3, kResourceTextureCube = 6;
const uint32_t kReturnFloat4 = 0x5555;   // float in each component's four bits
// Exclusive limits: t127, s15 and u63 are the highest registers a declaration accepts.
const uint32_t kResourceSlots = 128, kSamplerSlots = 16, kUnorderedAccessSlots = 64;

// The carriage return is among the trimmed characters, so text with CR LF line ends parses the
// same. Once a first character to keep is found, a last one exists too, so the length cannot wrap.
std::string Trim(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return std::string();
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// The comma-separated arguments, commas inside l(...) and [...] kept.
std::vector<std::string> Arguments(const std::string& text)
{
    std::vector<std::string> out;
    std::string current;
    int depth = 0;
    for (const char c : text)
    {
        if (c == '(' || c == '[')
            ++depth;
        else if (c == ')' || c == ']')
            --depth;
        if (c == ',' && depth == 0)
        {
            out.push_back(Trim(current));
            current.clear();
        }
        else
            current += c;
    }
    // The last argument is added only when it is not blank, so empty text gives no arguments,
    // while a blank one between two commas is kept. "r0, l(1, 0, 0, 1)" gives two.
    if (!Trim(current).empty())
        out.push_back(Trim(current));
    return out;
}

// At most nine digits keep the value within 32 bits. On failure value is left untouched, which
// Semantic relies on. Signs and points are refused, which sends "-1" and "1.0" in a literal to the
// float path.
bool Number(const std::string& text, uint32_t& value)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
    return true;
}

// Gives 0 to 3, or -1 for another character. Zero is tested apart because strchr would find the
// terminator.
int Component(char c)
{
    const char* const names = "xyzw";
    const char* at = c != 0 ? std::strchr(names, c) : nullptr;
    return at == nullptr ? -1 : static_cast<int>(at - names);
}

// What ParseOperand yields: tokens ready to copy into the stream, the operand token first, then
// register indices or literal values. mask stays 0xF for sources. reg is the first index, so it is
// 2 for cb2[8], and it stays 0 for literals and vThreadID.
struct Operand
{
    std::vector<uint32_t> tokens;
    uint8_t mask = 0xF;
    uint32_t reg = 0;
};

// A register and its suffix: "v0.xy" gives type, index "0" and suffix "xy".
bool SplitRegister(const std::string& text, const char* prefix, std::string& index, std::string& suffix)
{
    const size_t length = std::strlen(prefix);
    if (text.compare(0, length, prefix) != 0)
        return false;
    // For "cb0[4].xyz" the index is "0[4]" and the suffix "xyz". Just the prefix is tested here;
    // whether the index is a number is for the caller to check.
    const size_t dot = text.find('.');
    index = text.substr(length, dot == std::string::npos ? std::string::npos : dot - length);
    suffix = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    return true;
}

// Bit 0 is x and bit 3 is w, so ".xz" gives 5. Letters have to come in x, y, z, w order; no suffix
// means all four.
bool ParseMask(const std::string& suffix, uint8_t& mask)
{
    if (suffix.empty())
    {
        mask = 0xF;
        return true;
    }
    mask = 0;
    int last = -1;
    for (const char c : suffix)
    {
        const int component = Component(c);
        // last starts at -1 and Component gives -1 for a foreign letter, so this one test refuses
        // bad, repeated and descending letters.
        if (component <= last)
            return false;
        mask = static_cast<uint8_t>(mask | (1u << component));
        last = component;
    }
    return true;
}

// Takes one letter, which fills all four places, or exactly four; ".xy" is refused. Two bits are
// packed for each place, the first lowest: ".yzwx" is 1 | 2 << 2 | 3 << 4 | 0 << 6 = 0x39. No
// suffix gives 0xE4, which is xyzw.
bool ParseSwizzle(const std::string& suffix, uint32_t& swizzle)
{
    if (suffix.empty())
    {
        swizzle = 0xE4;
        return true;
    }
    if (suffix.size() != 1 && suffix.size() != 4)
        return false;
    swizzle = 0;
    for (size_t i = 0; i < 4; ++i)
    {
        const int component = Component(suffix[suffix.size() == 1 ? 0 : i]);
        if (component < 0)
            return false;
        swizzle |= static_cast<uint32_t>(component) << (2 * i);
    }
    return true;
}

// Component kind in bits 0-1, selection mode from bit 2, mask or swizzle from bit 4, type from bit
// 12 and the number of indices from bit 20. The destination r0.xy is 0x00100032 and the source r1
// is 0x00100E46.
uint32_t OperandToken(uint32_t type, uint32_t selection, uint32_t bits, uint32_t dimension)
{
    return kFourComponents | selection << 2 | bits << 4 | type << 12 | dimension << 20;
}

// The role decides what a suffix means and which registers are legal. kDeclaration takes a mask
// like kDestination but also allows the v registers.
enum Role { kSource, kDestination, kDeclaration };

// A register operand; destinations and declarations take a write mask, sources a swizzle.
bool ParseOperand(const std::string& text, Role role, Operand& operand)
{
    const bool destination = role != kSource;
    operand = Operand();
    // text.back() is reached only after "l(" has matched, so text is not empty there.
    if (text.compare(0, 2, "l(") == 0 && !destination && text.back() == ')')
    {
        const std::vector<std::string> values = Arguments(text.substr(2, text.size() - 3));
        // One value is one component: a whole number's integer, or a float's bits.
        uint32_t whole;
        // The number of values changes their meaning: l(1) stores the integer 1, l(1.0) stores
        // 0x3F800000, and l(1, 1, 1, 1) stores those float bits four times, as a whole number is
        // an integer only when it stands alone. l(-1) is a float too, because Number takes no
        // sign.
        if (values.size() == 1 && Number(values[0], whole))
        {
            operand.tokens = {kOneComponent | kImmediate << 12, whole};
            return true;
        }
        if (values.size() != 4 && values.size() != 1)
            return false;
        operand.tokens.push_back(values.size() == 1 ? kOneComponent | kImmediate << 12 : OperandToken(kImmediate, 0, 0, 0));
        for (const std::string& value : values)
        {
            char* end = nullptr;
            const float number = std::strtof(value.c_str(), &end);
            if (value.empty() || *end != 0)
                return false;
            uint32_t bits;
            std::memcpy(&bits, &number, sizeof(bits));
            operand.tokens.push_back(bits);
        }
        return true;
    }
    std::string index, suffix;
    uint32_t type;
    // The thread's index in the dispatch has no register number.
    if (SplitRegister(text, "vThreadID", index, suffix))
    {
        // Nothing may stand between the name and its suffix. This case comes before the one for
        // "v", which would match as well and take "ThreadID" for a register number.
        if (!index.empty())
            return false;
        uint32_t swizzle;
        if (role == kDeclaration && ParseMask(suffix, operand.mask))
            operand.tokens.push_back(OperandToken(kThreadId, kSelectMask, operand.mask, 0));
        else if (role == kSource && ParseSwizzle(suffix, swizzle))
            operand.tokens.push_back(OperandToken(kThreadId, kSelectSwizzle, swizzle, 0));
        else
            return false;
        return true;
    }
    if (SplitRegister(text, "cb", index, suffix))
        type = kConstantBuffer;
    else if (SplitRegister(text, "t", index, suffix))
        type = kResource;
    else if (SplitRegister(text, "s", index, suffix))
        type = kSampler;
    else if (SplitRegister(text, "r", index, suffix))
        type = kTemp;
    else if (SplitRegister(text, "v", index, suffix))
        type = kInput;
    else if (SplitRegister(text, "o", index, suffix))
        type = kOutput;
    else if (SplitRegister(text, "u", index, suffix))
        type = kUnorderedAccess;
    else
        return false;
    uint32_t first = 0, second = 0;
    if (type == kConstantBuffer)
    {
        // "0[4]" splits at the bracket into slot 0 and second index 4. The tests run in this order
        // for a reason: a found '[' means index is not empty, so back() is valid, and a ']' at the
        // end means size - open - 2 cannot wrap.
        const size_t open = index.find('[');
        if (open == std::string::npos || index.back() != ']' || !Number(index.substr(0, open), first) ||
            !Number(index.substr(open + 1, index.size() - open - 2), second))
            return false;
    }
    else if (!Number(index, first))
        return false;
    // A sampler has no components; a resource is read through a swizzle.
    if (type == kSampler || type == kResource)
    {
        // Samplers and resources are refused for declarations as well as destinations, so their
        // dcl lines parse them with kSource.
        if (destination || (type == kSampler && !suffix.empty()))
            return false;
        uint32_t swizzle;
        if (type == kSampler)
            operand.tokens.push_back(type << 12 | 1u << 20);
        else if (!ParseSwizzle(suffix, swizzle))
            return false;
        else
            operand.tokens.push_back(OperandToken(type, kSelectSwizzle, swizzle, 1));
        operand.tokens.push_back(first);
        operand.reg = first;
        return true;
    }
    if (destination)
    {
        // An input register may be named with a mask in a declaration, but no instruction may
        // write it.
        const bool writable = type == kOutput || type == kTemp || type == kUnorderedAccess || (role == kDeclaration && type == kInput);
        if (!writable || !ParseMask(suffix, operand.mask))
            return false;
        operand.tokens.push_back(OperandToken(type, kSelectMask, operand.mask, 1));
    }
    else
    {
        uint32_t swizzle;
        // Outputs and unordered access views cannot be read as sources. A constant buffer operand
        // has two indices, its slot and the place inside it, so its token says 2 and a second
        // index follows below.
        if (type == kOutput || type == kUnorderedAccess || !ParseSwizzle(suffix, swizzle))
            return false;
        operand.tokens.push_back(OperandToken(type, kSelectSwizzle, swizzle, type == kConstantBuffer ? 2 : 1));
    }
    operand.tokens.push_back(first);
    if (type == kConstantBuffer)
        operand.tokens.push_back(second);
    operand.reg = first;
    return true;
}

// "NAME3" as the name and index 3; a name without digits has index 0.
dxbcwriter::SignatureEntry Semantic(const std::string& text, uint32_t reg, uint8_t mask)
{
    dxbcwriter::SignatureEntry entry;
    // Digits are peeled off the end: "TEXCOORD1" gives "TEXCOORD" and 1. Without digits Number
    // fails and leaves semanticIndex as it was constructed. readWriteMask starts equal to the
    // mask, which inputs keep and outputs replace.
    size_t digits = text.size();
    while (digits > 0 && text[digits - 1] >= '0' && text[digits - 1] <= '9')
        --digits;
    entry.semanticName = text.substr(0, digits);
    Number(text.substr(digits), entry.semanticIndex);
    entry.reg = reg;
    entry.mask = mask;
    entry.readWriteMask = mask;
    return entry;
}

// The state of one assembly. program is the caller's object, held by reference and updated while
// lines are read; tokens, inputs and outputs are gathered until Assemble builds the container.
// returned turns true at ret and blocks further lines.
struct Assembler
{
    dxbcasm::Program& program;
    std::vector<uint32_t> tokens;
    std::vector<dxbcwriter::SignatureEntry> inputs, outputs;
    bool returned = false;

    // The length field counts the instruction token too, hence the + 1: ret alone is 0x0100003E,
    // and "mov r0, r1", with two tokens an operand, starts with 0x05000036. controls must already
    // be shifted into place.
    void Emit(uint32_t opcode, uint32_t controls, const std::vector<uint32_t>& operands)
    {
        tokens.push_back(opcode | controls | static_cast<uint32_t>(operands.size() + 1) << 24);
        tokens.insert(tokens.end(), operands.begin(), operands.end());
    }

    // A declared register and, after " : ", its semantic.
    bool Declared(const std::string& text, bool output, Operand& operand, std::string& semantic)
    {
        // A missing ':' leaves semantic empty and is no error here; the callers decide whether one
        // is needed. The first letter is tested because ParseOperand would also accept other
        // registers in a declaration, such as r0.
        const size_t colon = text.find(':');
        semantic = colon == std::string::npos ? std::string() : Trim(text.substr(colon + 1));
        const std::string reg = Trim(text.substr(0, colon));
        return !reg.empty() && reg[0] == (output ? 'o' : 'v') && ParseOperand(reg, kDeclaration, operand);
    }

    // Handles one trimmed line that is not empty. args is the text split at commas, while rest
    // keeps it whole for statements that are not a plain comma list. A name not matched here goes
    // to Arithmetic, which reports the unknown ones.
    bool Line(const std::string& line, std::string& error)
    {
        const size_t space = line.find_first_of(" \t");
        const std::string name = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : Trim(line.substr(space));
        std::vector<std::string> args = Arguments(rest);
        if (returned)
            return Fail(error, "an instruction after ret");
        if (name == "dcl_globalFlags")
        {
            if (rest != "refactoringAllowed")
                return Fail(error, "unknown global flags '" + rest + "'");
            Emit(kOpDclGlobalFlags, kRefactoringAllowed, {});
            return true;
        }
        if (name == "dcl_temps")
        {
            uint32_t count;
            if (!Number(rest, count))
                return Fail(error, "dcl_temps wants a count");
            Emit(kOpDclTemps, 0, {count});
            return true;
        }
        if (name == "dcl_constantbuffer")
        {
            Operand operand;
            // In this statement the bracket in "cb0[4]" holds the buffer's size. ParseOperand
            // reads it like any second index, so it lands in the token where the size belongs.
            if (args.size() != 2 || args[1] != "immediateIndexed" || args[0].compare(0, 2, "cb") != 0 ||
                !ParseOperand(args[0], kSource, operand))
                return Fail(error, "dcl_constantbuffer wants cb<n>[<size>], immediateIndexed");
            // The slot counts are the highest declared slot plus one and not the number of
            // declarations: cb0 and cb2 alone give 3. Samplers, resource views and unordered
            // access views follow the same rule.
            program.constantBuffers = std::max(program.constantBuffers, operand.reg + 1);
            Emit(kOpDclConstantBuffer, 0, operand.tokens);
            return true;
        }
        if (name == "dcl_input" || name == "dcl_input_ps" || name == "dcl_output" || name == "dcl_output_siv")
            return Declaration(name, rest, args, error);
        if (name == "dcl_sampler")
        {
            Operand operand;
            if (args.size() != 2 || args[1] != "mode_default" || args[0].compare(0, 1, "s") != 0 || !ParseOperand(args[0], kSource, operand) ||
                operand.reg >= kSamplerSlots)
                return Fail(error, "dcl_sampler wants s<n>, mode_default, n below 16");
            program.samplers = std::max(program.samplers, operand.reg + 1);
            Emit(kOpDclSampler, 0, operand.tokens);
            return true;
        }
        if (name == "dcl_resource_texture2d" || name == "dcl_resource_texturecube")
        {
            static const std::string kFloat4 = "(float,float,float,float)";
            Operand operand;
            // The type list is matched as one piece, so it must be written without spaces inside.
            // What follows it is the register; if the list does not match, reg is empty and the
            // test below fails.
            const std::string reg = rest.compare(0, kFloat4.size(), kFloat4) == 0 ? Trim(rest.substr(kFloat4.size())) : std::string();
            if (reg.compare(0, 1, "t") != 0 || reg.find('.') != std::string::npos || !ParseOperand(reg, kSource, operand) ||
                operand.reg >= kResourceSlots)
                return Fail(error, name + " wants (float,float,float,float) t<n>, n below 128");
            program.resourceViews = std::max(program.resourceViews, operand.reg + 1);
            const uint32_t dimension = name == "dcl_resource_texture2d" ? kResourceTexture2D : kResourceTextureCube;
            // Clearing the low twelve bits removes the components and the swizzle that parsing as
            // a source put in: t0 goes from 0x00107E46 to 0x00107000. That is also why a written
            // suffix is refused above, as it would be lost here.
            Emit(kOpDclResource, dimension << 11, {operand.tokens[0] & ~0xFFFu, operand.tokens[1], kReturnFloat4});
            return true;
        }
        if (name == "dcl_thread_group")
        {
            uint32_t counts[3];
            if (program.kind != dxbcasm::kCompute || args.size() != 3 || !Number(args[0], counts[0]) || !Number(args[1], counts[1]) ||
                !Number(args[2], counts[2]) || counts[0] == 0 || counts[1] == 0 || counts[2] == 0)
                return Fail(error, "dcl_thread_group wants a compute program and three counts above 0");
            Emit(kOpDclThreadGroup, 0, {counts[0], counts[1], counts[2]});
            return true;
        }
        if (name == "dcl_uav_structured")
        {
            Operand operand;
            uint32_t stride;
            // Compute programs and vs_5_0 may declare such a view. It is parsed as a declaration
            // because ParseOperand refuses a view as a source. A stride of 16 passes, while 0 and
            // 6 do not.
            const bool stage = program.kind == dxbcasm::kCompute || (program.kind == dxbcasm::kVertex && program.major == 5);
            if (!stage || args.size() != 2 || args[0].compare(0, 1, "u") != 0 || args[0].find('.') != std::string::npos ||
                !ParseOperand(args[0], kDeclaration, operand) || operand.reg >= kUnorderedAccessSlots || !Number(args[1], stride) ||
                stride == 0 || stride % 4 != 0)
                return Fail(error, "dcl_uav_structured wants a compute program (or vs_5_0), u<n> (n below 64) and a stride of whole 4-byte words");
            program.unorderedAccessViews = std::max(program.unorderedAccessViews, operand.reg + 1);
            // A view's declaration has no components.
            Emit(kOpDclStructuredView, 0, {operand.tokens[0] & ~0xFFFu, operand.tokens[1], stride});
            return true;
        }
        if (name == "dcl_resource_structured")
        {
            Operand operand;
            uint32_t stride;
            if (program.kind == dxbcasm::kPixel || args.size() != 2 || args[0].compare(0, 1, "t") != 0 || args[0].find('.') != std::string::npos ||
                !ParseOperand(args[0], kSource, operand) || operand.reg >= kResourceSlots || !Number(args[1], stride) || stride == 0 ||
                stride % 4 != 0)
                return Fail(error, "dcl_resource_structured wants a compute program (or a vertex one), t<n> (n below 128) and a stride of whole 4-byte words");
            program.resourceViews = std::max(program.resourceViews, operand.reg + 1);
            Emit(kOpDclStructuredResource, 0, {operand.tokens[0] & ~0xFFFu, operand.tokens[1], stride});
            return true;
        }
        if (name == "sample")
            return Sample(args, error);
        if (name == "ld_structured")
            return LoadStructured(args, error);
        if (name == "dcl_input_sgv")
            return VertexId(args, error);
        // With text after it, ret is not taken here; it falls through to Arithmetic and fails as
        // an unknown instruction.
        if (name == "ret" && rest.empty())
        {
            Emit(kOpRet, 0, {});
            returned = true;
            return true;
        }
        if (name == "discard_nz" || name == "discard_z")
        {
            // The tested component is selected alone, as one component of a four-component register.
            Operand operand;
            const size_t dot = args.empty() ? std::string::npos : args[0].find('.');
            const int component = dot == std::string::npos || dot + 2 != args[0].size() ? -1 : Component(args[0][dot + 1]);
            if (program.kind != dxbcasm::kPixel || args.size() != 1 || component < 0 || !ParseOperand(args[0], kSource, operand) ||
                (operand.tokens[0] & 3) != kFourComponents)
                return Fail(error, name + " wants a pixel program and one component of a register to test");
            // ParseOperand has read the single letter as a repeated swizzle, so r0.y arrives as
            // 0x00100556. Clearing bits 2 to 11 and writing mode 2 and component 1 gives
            // 0x0010001A.
            operand.tokens[0] = (operand.tokens[0] & ~0xFFCu) | kSelectOne << 2 | static_cast<uint32_t>(component) << 4;
            Emit(kOpDiscard, name == "discard_nz" ? kTestNonZero : 0, operand.tokens);
            return true;
        }
        return Arithmetic(name, args, error);
    }

    // The instructions of a destination and sources; the float ones may saturate (name_sat).
    bool Arithmetic(const std::string& fullName, const std::vector<std::string>& args, std::string& error)
    {
        // sources leaves out the destination, so a line must have sources + 1 operands. saturates
        // tells whether the _sat form exists.
        struct Form
        {
            const char* name;
            uint32_t opcode;
            size_t sources;
            bool saturates;
        };
        static const Form kForms[] = {
            {"mov", kOpMov, 1, true}, {"add", kOpAdd, 2, true}, {"mul", kOpMul, 2, true}, {"mad", kOpMad, 3, true},
            {"dp3", kOpDp3, 2, true}, {"dp4", kOpDp4, 2, true}, {"min", kOpMin, 2, true}, {"max", kOpMax, 2, true},
            {"movc", kOpMovc, 3, true}, {"lt", kOpLt, 2, false}, {"ge", kOpGe, 2, false}, {"eq", kOpEq, 2, false},
            {"ne", kOpNe, 2, false}, {"ilt", kOpILt, 2, false}, {"ige", kOpIGe, 2, false}, {"ieq", kOpIEq, 2, false},
            {"ine", kOpINe, 2, false}, {"ult", kOpULt, 2, false}, {"uge", kOpUGe, 2, false}, {"and", kOpAnd, 2, false},
            {"or", kOpOr, 2, false}, {"not", kOpNot, 1, false}, {"iadd", kOpIAdd, 2, false}, {"ishl", kOpIShl, 2, false},
            {"store_structured", kOpStoreStructured, 3, false},
        };
        static const std::string kSat = "_sat";
        // The size test keeps a bare "_sat" from turning into an empty name. "mad_sat" is looked
        // up as "mad" and sets bit 13; "lt_sat" is found as "lt" and refused, since its row does
        // not saturate.
        const bool saturate = fullName.size() > kSat.size() && fullName.compare(fullName.size() - kSat.size(), kSat.size(), kSat) == 0;
        const std::string name = saturate ? fullName.substr(0, fullName.size() - kSat.size()) : fullName;
        for (const Form& a : kForms)
        {
            if (name != a.name)
                continue;
            if (saturate && !a.saturates)
                return Fail(error, name + " does not saturate");
            if (args.size() != a.sources + 1)
                return Fail(error, fullName + " wants " + std::to_string(a.sources + 1) + " operands");
            std::vector<uint32_t> operands;
            for (size_t i = 0; i < args.size(); ++i)
            {
                Operand operand;
                if (!ParseOperand(args[i], i == 0 ? kDestination : kSource, operand))
                    return Fail(error, "bad operand '" + args[i] + "'");
                // Only a structured store writes a view, and it writes nothing else.
                const bool view = (operand.tokens[0] >> 12 & 0xFF) == kUnorderedAccess;
                // Both sides must agree for the first operand: "mov u0, r1" fails because mov may
                // not write a view, and store_structured with r0 first fails because it must.
                if (i == 0 && view != (a.opcode == kOpStoreStructured))
                    return Fail(error, name + (view ? " cannot write '" : " wants u<n> to write, not '") + args[i] + "'");
                operands.insert(operands.end(), operand.tokens.begin(), operand.tokens.end());
            }
            Emit(a.opcode, saturate ? kSaturate : 0, operands);
            return true;
        }
        return Fail(error, "unknown instruction '" + fullName + "'");
    }

    // sample dest, address, t<n>.<swizzle>, s<n>
    bool Sample(const std::vector<std::string>& args, std::string& error)
    {
        // The first two entries are padding that keeps the index equal to the operand's position;
        // operands 0 and 1 are tested against a different rule below.
        static const uint32_t kTypes[] = {0, 0, kResource, kSampler};
        if (args.size() != 4)
            return Fail(error, "sample wants 4 operands");
        std::vector<uint32_t> operands;
        for (size_t i = 0; i < args.size(); ++i)
        {
            Operand operand;
            if (!ParseOperand(args[i], i == 0 ? kDestination : kSource, operand))
                return Fail(error, "bad operand '" + args[i] + "'");
            const uint32_t type = operand.tokens[0] >> 12 & 0xFF;
            const bool fits = i < 2 ? type != kResource && type != kSampler : type == kTypes[i];
            if (!fits)
                return Fail(error, "sample wants a register, an address, t<n> and s<n>, not '" + args[i] + "'");
            operands.insert(operands.end(), operand.tokens.begin(), operand.tokens.end());
        }
        Emit(kOpSample, 0, operands);
        return true;
    }

    // ld_structured dest, element, byte offset, t<n>.<swizzle>
    bool LoadStructured(const std::vector<std::string>& args, std::string& error)
    {
        if (args.size() != 4)
            return Fail(error, "ld_structured wants 4 operands");
        std::vector<uint32_t> operands;
        for (size_t i = 0; i < args.size(); ++i)
        {
            Operand operand;
            if (!ParseOperand(args[i], i == 0 ? kDestination : kSource, operand))
                return Fail(error, "bad operand '" + args[i] + "'");
            const uint32_t type = operand.tokens[0] >> 12 & 0xFF;
            // The destination must be r<n> or o<n>. The element and the byte offset may be
            // registers or literals, but not t<n> or s<n>.
            const bool fits = i == 0 ? type == kTemp || type == kOutput : i < 3 ? type != kResource && type != kSampler : type == kResource;
            if (!fits)
                return Fail(error, "ld_structured wants a register, an element, a byte offset and t<n>, not '" + args[i] + "'");
            operands.insert(operands.end(), operand.tokens.begin(), operand.tokens.end());
        }
        Emit(kOpLdStructured, 0, operands);
        return true;
    }

    // dcl_input_sgv v<n>.<mask>, vertex_id: the vertex's number, one unsigned integer.
    bool VertexId(const std::vector<std::string>& args, std::string& error)
    {
        // The mask must be 1, so the register is written with .x, and a semantic is refused
        // because the name SV_VertexID is supplied here. The system value goes both into the
        // instruction and into the input signature.
        Operand operand;
        std::string semantic;
        if (program.kind != dxbcasm::kVertex || args.size() != 2 || args[1] != "vertex_id" || !Declared(args[0], false, operand, semantic) ||
            !semantic.empty() || operand.mask != 1)
            return Fail(error, "dcl_input_sgv wants a vertex program, v<n>.x, vertex_id");
        Emit(kOpDclInputSgv, 0, {operand.tokens[0], operand.tokens[1], kSystemValueVertexId});
        dxbcwriter::SignatureEntry entry = Semantic("SV_VertexID", operand.reg, operand.mask);
        entry.systemValue = kSystemValueVertexId;
        entry.componentType = kComponentUint;
        inputs.push_back(entry);
        return true;
    }

    bool Declaration(const std::string& name, const std::string& rest, const std::vector<std::string>& args, std::string& error)
    {
        // The ten letters cover dcl_output and dcl_output_siv alike, so the compute test below
        // applies to both.
        const bool output = name.compare(0, 10, "dcl_output") == 0;
        Operand operand;
        std::string semantic;
        if (output && program.kind == dxbcasm::kCompute)
            return Fail(error, "a compute program has no outputs");
        if (name == "dcl_output_siv")
        {
            if (args.size() != 2 || args[1] != "position" || !Declared(args[0], true, operand, semantic) || !semantic.empty())
                return Fail(error, "dcl_output_siv wants o<n>.<mask>, position");
            Emit(kOpDclOutputSiv, 0, {operand.tokens[0], operand.tokens[1], kSystemValuePosition});
            dxbcwriter::SignatureEntry entry = Semantic("SV_Position", operand.reg, operand.mask);
            entry.systemValue = kSystemValuePosition;
            // For outputs readWriteMask holds the components that are not in the mask: .xyz (7)
            // gives 8 and .xyzw gives 0. The & 0xF drops the high bits that ~ sets once the mask
            // is widened to int.
            entry.readWriteMask = static_cast<uint8_t>(~operand.mask & 0xF);
            outputs.push_back(entry);
            return true;
        }
        std::string target = rest;
        uint32_t controls = 0;
        if (name == "dcl_input_ps")
        {
            if (program.kind != dxbcasm::kPixel || rest.compare(0, 7, "linear ") != 0)
                return Fail(error, "dcl_input_ps wants a pixel program and linear v<n>.<mask> : SEMANTIC");
            // With "linear " cut off, the remainder has the same form as the other declarations
            // and goes through Declared below.
            target = Trim(rest.substr(7));
            controls = kInterpolationLinear << 11;
        }
        else if (name == "dcl_input" && program.kind == dxbcasm::kCompute)
        {
            // A compute program's one input is the thread's index; it has no signature.
            if (rest.compare(0, 9, "vThreadID") != 0 || !ParseOperand(rest, kDeclaration, operand))
                return Fail(error, "a compute program's dcl_input wants vThreadID.<mask>");
            // The thread index has no register number, so its operand is one token. Returning here
            // keeps it out of inputs.
            Emit(kOpDclInput, 0, {operand.tokens[0]});
            return true;
        }
        else if (name == "dcl_input" && program.kind != dxbcasm::kVertex)
            return Fail(error, "a pixel program declares its inputs with dcl_input_ps");

        if (!Declared(target, output, operand, semantic))
            return Fail(error, name + " wants " + (output ? "o" : "v") + "<n>.<mask>");
        uint32_t componentType = 3;
        const size_t open = semantic.find('(');
        if (open != std::string::npos)
        {
            // The type must be cut off before Semantic looks for digits at the end:
            // "BLENDINDICES1(uint)" ends in ')', so its index would not be found.
            const std::string type = semantic.substr(open);
            if (output || program.kind != dxbcasm::kVertex || (type != "(int)" && type != "(uint)"))
                return Fail(error, "only a vertex program's input takes a type, (int) or (uint), after its semantic");
            componentType = type == "(int)" ? kComponentSint : kComponentUint;
            semantic = Trim(semantic.substr(0, open));
        }
        const bool pixelTarget = output && program.kind == dxbcasm::kPixel;
        // The two cases ask for opposites: a pixel program's output must have no semantic, while
        // the other registers that get here must have one.
        if (pixelTarget ? !semantic.empty() : semantic.empty())
            return Fail(error, pixelTarget ? "a pixel program's outputs are its targets, named by register"
                                           : name + " wants ' : SEMANTIC' after its register");
        Emit(output ? kOpDclOutput : name == "dcl_input" ? kOpDclInput : kOpDclInputPs, controls, {operand.tokens[0], operand.tokens[1]});
        // For o2 in a pixel program the text "SV_Target2" is built here, and Semantic splits it
        // again into the name and index 2, so the target's index follows its register.
        dxbcwriter::SignatureEntry entry = Semantic(pixelTarget ? "SV_Target" + std::to_string(operand.reg) : semantic, operand.reg, operand.mask);
        entry.componentType = componentType;
        if (output)
            entry.readWriteMask = static_cast<uint8_t>(~operand.mask & 0xF);
        (output ? outputs : inputs).push_back(entry);
        return true;
    }

    // Returns false in all cases, so that a caller can set the message and leave in one statement.
    static bool Fail(std::string& error, const std::string& message)
    {
        error = message;
        return false;
    }
};
}

namespace dxbcasm
{
// error is written only on failure, with the line number where one line is to blame. program is
// reset first; after a failure its container is still the fresh one, though kind, major and the
// slot counts may already be set.
bool Assemble(const std::string& text, Program& program, std::string& error)
{
    program = Program();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool versioned = false;
    Assembler assembler{program, {}, {}, {}};
    while (std::getline(lines, line))
    {
        ++number;
        line = Trim(line.substr(0, line.find("//")));
        if (line.empty())
            continue;
        std::string message;
        if (!versioned)
        {
            const bool compute = line == "cs_5_0";
            // Compute has the one form cs_5_0; for the others the major may be 4 or 5 and the
            // minor must be 0, so "vs_4_1" fails on its last character. The size is tested first,
            // which makes the indexing below valid.
            if (!compute && (line.size() != 6 || (line.compare(0, 3, "vs_") != 0 && line.compare(0, 3, "ps_") != 0) || line[4] != '_' ||
                             (line[3] != '4' && line[3] != '5') || line[5] != '0'))
            {
                error = "line " + std::to_string(number) + ": not a vs_4_0, vs_5_0, ps_4_0, ps_5_0 or cs_5_0 version";
                return false;
            }
            program.kind = compute ? kCompute : line[0] == 'v' ? kVertex : kPixel;
            program.major = static_cast<uint32_t>(line[3] - '0');
            versioned = true;
            continue;
        }
        if (!assembler.Line(line, message))
        {
            error = "line " + std::to_string(number) + ": " + message;
            return false;
        }
    }
    if (!versioned || !assembler.returned)
    {
        error = versioned ? "the program does not end with ret" : "no version line";
        return false;
    }
    // Both signature chunks are made even when their lists are empty, as they are for a compute
    // program, whose declarations add no entries.
    const std::vector<dxbcwriter::Chunk> chunks = {
        dxbcwriter::SignatureChunk("ISGN", assembler.inputs), dxbcwriter::SignatureChunk("OSGN", assembler.outputs),
        dxbcwriter::ProgramChunk("SHEX", program.kind, program.major, program.minor, assembler.tokens),
    };
    program.container = dxbcwriter::Container(chunks);
    return true;
}
}
