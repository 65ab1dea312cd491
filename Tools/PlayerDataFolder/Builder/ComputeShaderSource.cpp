/*
 * Turns the text of one compute-shader source into the "variants" field of its asset.
 * ComputeShaderFields splits the text into lines and marks where each kernel starts and ends, then
 * builds one program per kernel in which foreign lines are blanked, not removed, so line numbers
 * stay those of the file. The first kernel's program decides the kind for the whole source: GLSL
 * is stored byte by byte, while model 5.0 assembly goes through AssembleKernel, which also
 * collects the bound buffers. The first fault ends the work with a message and a false result, and
 * fields is appended to just once, after every kernel has passed.
 */
#include "Tools/PlayerDataFolder/Builder/ComputeShaderSource.h"

#include "Tools/DXBCAssembler/DXBCAssembler.h"

#include "Runtime/GfxDevice/GfxDevice.h"

#include <cctype>
#include <set>
#include <sstream>
#include <vector>

namespace GameBuilder
{
namespace
{
// The GL context level of OpenGL 4.3, the first core version with compute shaders.
const int kComputeCoreLevel = 11;

// Offsets into the source text, not copies. For "a\r\nb" the first line has begin 0, length 1 and
// end 3, the second begin 3, length 1 and end 4.
struct SourceLine
{
    size_t begin = 0;       // of the line's text in the source
    size_t length = 0;      // without the line break
    size_t end = 0;         // after the line break
};

// A final line without a break still counts, with end at the text's size; a break at the very end
// opens no further empty line, and an empty text gives no lines.
std::vector<SourceLine> SplitLines(const std::string& text)
{
    std::vector<SourceLine> lines;
    size_t at = 0;
    while (at < text.size())
    {
        const size_t brk = text.find('\n', at);
        SourceLine line;
        line.begin = at;
        line.end = brk == std::string::npos ? text.size() : brk + 1;
        line.length = (brk == std::string::npos ? text.size() : brk) - at;
        if (line.length > 0 && text[at + line.length - 1] == '\r')
            --line.length;
        lines.push_back(line);
        at = line.end;
    }
    return lines;
}

// "<path>:<line>:<column>: " of the first word of line index (the pragma it holds).
std::string PlaceOfLine(const std::string& path, const std::string& text, const SourceLine& line, size_t index)
{
    // The search may run past this line into the next, so the word counts only if it starts within
    // the line's length; a blank line gives column 1.
    const size_t word = text.find_first_not_of(" \t", line.begin);
    const size_t column = word != std::string::npos && word < line.begin + line.length ? word - line.begin + 1 : 1;
    return path + ":" + std::to_string(index + 1) + ":" + std::to_string(column) + ": ";
}

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream stream(text);
    std::vector<std::string> words;
    std::string word;
    while (stream >> word)
        words.push_back(word);
    return words;
}

bool IsIdentifier(const std::string& name)
{
    // The casts to unsigned char matter: the character functions are undefined for negative
    // values, which bytes above 127 can be as plain char.
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        return false;
    for (const char c : name)
    {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    }
    return true;
}

// The program's first line that is neither blank nor a "//" comment, from its first word.
std::string FirstLine(const std::string& program)
{
    std::istringstream lines(program);
    std::string line;
    while (std::getline(lines, line))
    {
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line.compare(first, 2, "//") == 0)
            continue;
        return line.substr(first);
    }
    return std::string();
}

bool BeginsWithVersion(const std::string& program)
{
    // A prefix test: "#version 430" passes, and a program with no code line gives an empty string,
    // which compares unequal.
    return FirstLine(program).compare(0, 8, "#version") == 0;
}

bool IsAssembly(const std::string& program)
{
    // The whole first word must match, so "cs_5_0" with a trailing comment after a space still
    // counts, while "cs_5_01" does not.
    const std::vector<std::string> words = Words(FirstLine(program));
    return !words.empty() && words[0] == "cs_5_0";
}

JSONValue PropertyName(const std::string& name)
{
    JSONValue text = Value(JSONValue::kString);
    text.text = name;
    JSONValue value = Value(JSONValue::kObject);
    value.members.emplace_back("name", text);
    return value;
}

// Line indexes count from 0 and the range is half open: the kernel's own code is the lines after
// firstLine and before endLine.
struct Kernel
{
    std::string name;
    size_t firstLine = 0;   // the "#pragma kernel" line
    size_t endLine = 0;     // one past its last line
};

JSONValue Resource(const std::string& name, uint32_t bindPoint)
{
    // The name is itself an object: buffer "Result" at u0 becomes {"name": {"name": "Result"},
    // "bindPoint": 0}.
    JSONValue value = Value(JSONValue::kObject);
    value.members.emplace_back("name", PropertyName(name));
    value.members.emplace_back("bindPoint", Integer(bindPoint));
    return value;
}

// A model 5.0 kernel: its program assembled once its "#pragma bind <name> u<n>|t<n>" lines (the
// buffers it writes and reads by name) are left empty; the bound registers must be declared.
// Faults name the file's line.
bool AssembleKernel(const std::string& path, const std::string& program, JSONValue& kernel, std::string& error)
{
    std::istringstream lines(program);
    std::string line, text;
    JSONValue outputs = Value(JSONValue::kArray), inputs = Value(JSONValue::kArray);
    // Kept until the program is assembled, since the number of declared registers is known only
    // then.
    std::vector<std::pair<uint32_t, bool>> bound;   // register, written
    std::set<std::string> names;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        const std::vector<std::string> words = Words(line);
        if (words.size() < 2 || words[0] != "#pragma" || words[1] != "bind")
        {
            text += line + '\n';
            continue;
        }
        // An empty line takes the place of the bind line, so the assembler's line numbers still
        // fit the file.
        text += '\n';
        const std::string at = path + ":" + std::to_string(number) + ":1: ";
        uint32_t reg = 0;
        const bool written = words.size() == 4 && words[3][0] == 'u';
        const std::string digits = words.size() == 4 ? words[3].substr(1) : std::string();
        // The word count is tested first because the later terms index words[2] and words[3]. At
        // most two digits are let through, so the register is 0 to 99 and std::stoul can neither
        // throw nor overflow.
        if (words.size() != 4 || !IsIdentifier(words[2]) || (words[3][0] != 'u' && words[3][0] != 't') || digits.empty() || digits.size() > 2 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
        {
            error = at + "\"#pragma bind\" names a buffer and the register it is bound to, u<n> (written) or t<n> (read)";
            return false;
        }
        reg = static_cast<uint32_t>(std::stoul(digits));
        // One set serves both directions, so a name cannot be bound as u0 and again as t0.
        if (!names.insert(words[2]).second)
        {
            error = at + "the buffer \"" + words[2] + "\" is bound twice";
            return false;
        }
        bound.emplace_back(reg, written);
        (written ? outputs : inputs).elements.push_back(Resource(words[2], reg));
    }
    dxbcasm::Program assembled;
    std::string fault;
    if (!dxbcasm::Assemble(text, assembled, fault))
    {
        // "line <n>: <fault>" counts the file's lines: the other kernels' are empty.
        const bool numbered = fault.compare(0, 5, "line ") == 0 && fault.find(':') != std::string::npos;
        error = numbered ? path + ":" + fault.substr(5, fault.find(':') - 5) + ":1:" + fault.substr(fault.find(':') + 1) : path + ": " + fault;
        return false;
    }
    for (const std::pair<uint32_t, bool>& entry : bound)
    {
        // The assembled counts are limits for the index: with one unordered access view declared,
        // u0 passes and u1 is refused.
        if (entry.first >= (entry.second ? assembled.unorderedAccessViews : assembled.resourceViews))
        {
            error = path + ": a buffer is bound to " + (entry.second ? "u" : "t") + std::to_string(entry.first) + ", which the kernel does not declare";
            return false;
        }
    }
    JSONValue code = Value(JSONValue::kArray);
    for (const uint8_t byte : assembled.container)
        code.elements.push_back(Integer(byte));
    // The members are added only after the last check, so a failed kernel gains no buffers or
    // code.
    kernel.members.emplace_back("inBuffers", std::move(inputs));
    kernel.members.emplace_back("outBuffers", std::move(outputs));
    kernel.members.emplace_back("code", std::move(code));
    return true;
}
}

bool ComputeShaderFields(const std::string& path, const std::string& text, JSONValue& fields, std::string& error)
{
    const std::vector<SourceLine> lines = SplitLines(text);
    std::vector<Kernel> kernels;
    std::set<std::string> names;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const std::vector<std::string> words = Words(text.substr(lines[i].begin, lines[i].length));
        if (words.size() < 2 || words[0] != "#pragma" || words[1] != "kernel")
            continue;
        const std::string at = PlaceOfLine(path, text, lines[i], i);
        if (words.size() != 3 || !IsIdentifier(words[2]))
        {
            error = at + "\"#pragma kernel\" names one kernel, of letters, digits and underscores";
            return false;
        }
        if (!names.insert(words[2]).second)
        {
            error = at + "the kernel \"" + words[2] + "\" is named twice";
            return false;
        }
        // A new kernel line closes the kernel before it; the last one keeps the end it was given
        // below, the number of lines.
        if (!kernels.empty())
            kernels.back().endLine = i;
        kernels.push_back(Kernel{words[2], i, lines.size()});
    }
    // The loop below reads kernels.front(), so an empty list has to end here.
    if (kernels.empty())
    {
        error = path + ":1:1: no kernel (each kernel begins at a line \"#pragma kernel <name>\")";
        return false;
    }

    JSONValue kernelValues = Value(JSONValue::kArray);
    bool assembly = false;
    for (const Kernel& kernel : kernels)
    {
        std::string program;
        for (size_t i = 0; i < lines.size(); ++i)
        {
            // With kernel lines at 1 and 4 of six lines, the first kernel owns 0, 2 and 3 and the
            // second 0 and 5; all others become bare line breaks.
            const bool own = i < kernels.front().firstLine || (i > kernel.firstLine && i < kernel.endLine);
            if (own)
                program.append(text, lines[i].begin, lines[i].end - lines[i].begin);
            else
                program += '\n';
        }
        JSONValue value = Value(JSONValue::kObject);
        value.members.emplace_back("name", PropertyName(kernel.name));
        // The loop goes by reference, so comparing addresses finds the first kernel. Its kind is
        // fixed here because the single variant has one target renderer, which every later kernel
        // must share.
        if (&kernel == &kernels.front())
            assembly = IsAssembly(program);
        if (assembly != IsAssembly(program))
        {
            error = PlaceOfLine(path, text, lines[kernel.firstLine], kernel.firstLine) + "the kernel \"" + kernel.name +
                    "\" is not model 5.0 assembly like the first kernel";
            return false;
        }
        if (assembly)
        {
            if (!AssembleKernel(path, program, value, error))
                return false;
            kernelValues.elements.push_back(std::move(value));
            continue;
        }
        if (!BeginsWithVersion(program))
        {
            error = PlaceOfLine(path, text, lines[kernel.firstLine], kernel.firstLine) + "the kernel \"" + kernel.name +
                    "\" does not begin with a \"#version\" line (the lines before the first kernel begin every kernel)";
            return false;
        }
        JSONValue code = Value(JSONValue::kArray);
        code.elements.reserve(program.size());
        // Each byte becomes a number from 0 to 255; without the cast a byte such as 0xC3 could
        // come out as -61 instead of 195.
        for (const char c : program)
            code.elements.push_back(Integer(static_cast<unsigned char>(c)));
        value.members.emplace_back("code", std::move(code));
        kernelValues.elements.push_back(std::move(value));
    }
    JSONValue variant = Value(JSONValue::kObject);
    variant.members.emplace_back("targetRenderer", Integer(assembly ? kGfxRendererD3D12 : kGfxRendererOpenGLCore));
    variant.members.emplace_back("targetLevel", Integer(assembly ? 0 : kComputeCoreLevel));
    variant.members.emplace_back("kernels", std::move(kernelValues));
    // Set only for assembly, whose kernels carry their buffer lists already; GLSL kernels are
    // stored with just a name and code.
    if (assembly)
        variant.members.emplace_back("resourcesResolved", Boolean(true));
    JSONValue variants = Value(JSONValue::kArray);
    variants.elements.push_back(std::move(variant));
    fields.members.emplace_back("variants", std::move(variants));
    return true;
}
}
