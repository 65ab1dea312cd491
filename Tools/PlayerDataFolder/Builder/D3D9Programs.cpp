/*
 * Takes the assembly out of a shader script's Direct3D 9 and 11 sub-programs, puts a
 * GpuProgramIndex in its place and gathers the assembled programs in one compressed blob.
 * BuildD3D9Programs walks the script from front to back: NextBlock finds a sub-program, Assemble
 * turns its string into device code, ParseBindings has the engine's parser read the rest of the
 * block, and Record joins the two. The index written into the text is the record's position in the
 * blob, so both must keep the same order. AddShaderScriptFields stores the rewritten script and
 * the blob as JSON fields.
 */
#include "Tools/PlayerDataFolder/Builder/D3D9Programs.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderParser/BinarySubProgram.h"
#include "Runtime/Shaders/ShaderParser/ParsedShader.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseEntry.h"
#include "Runtime/Utilities/Compression/Compression.h"
#include "Tools/D3D9ShaderAssembler/D3D9ShaderAssembler.h"
#include "Tools/DXBCAssembler/DXBCAssembler.h"
#include "Tools/PlayerDataFolder/Builder/DescriptionJSON.h"

#include <algorithm>
#include <memory>

namespace d3d9programs
{
// Where one "d3d9" sub-program's parts lie in the text.
struct Block
{
    // The positions refer to the text as it was when NextBlock read it. They no longer hold once
    // the program string has been replaced.
    size_t open;            // its '{'
    size_t close;           // its '}'
    size_t stringBegin;     // its last string, quotes included
    // One past the closing quote, so stringEnd - stringBegin is the length with both quotes.
    size_t stringEnd;
    std::string platform;   // the sub-program's platform text
    // Chooses the assembler and names the program in error messages. The platform text can be
    // longer than this, since the search takes any platform that starts with d3d9.
    std::string kind;       // "d3d9" or "d3d11"
};

// Lines count from 1, by the line breaks before the position, which must not lie beyond the end of
// the text.
int LineOf(const std::string& text, size_t at)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// The end of the string whose opening quote is at begin (just past the closing quote), or npos.
size_t StringEnd(const std::string& text, size_t begin)
{
    for (size_t at = begin + 1; at < text.size(); ++at)
    {
        // A backslash takes the next character with it, so an escaped quote does not end the
        // string.
        if (text[at] == '\\')
            ++at;
        else if (text[at] == '"')
            return at + 1;
    }
    return std::string::npos;
}

// The next "d3d9" or "d3d11 " sub-program from at; false when there is none or its block does not close.
bool NextBlock(const std::string& text, size_t at, Block& block, bool& found)
{
    // The opening quote is part of the head, so the platform has to start with the searched name.
    // The space after d3d11 keeps d3d11_9x from matching.
    static const std::string kHead = "SubProgram \"";
    found = false;
    const size_t d3d9 = text.find(kHead + "d3d9", at);
    // npos is the largest size_t, so the minimum is the nearer of the two matches, and npos when
    // neither is found.
    const size_t head = std::min(d3d9, text.find(kHead + "d3d11 ", at));
    // Having no further sub-program is the normal end of the walk, hence true with found still
    // false.
    if (head == std::string::npos)
        return true;
    found = true;
    // Set before the first return of false, because the caller puts the kind into its error
    // message.
    block.kind = head == d3d9 ? "d3d9" : "d3d11";
    const size_t platformBegin = head + kHead.size();
    // StringEnd wants the position of the opening quote, which is the last character of the head.
    const size_t platformEnd = StringEnd(text, platformBegin - 1);
    if (platformEnd == std::string::npos)
        return false;
    block.platform = text.substr(platformBegin, platformEnd - 1 - platformBegin);
    block.open = text.find('{', platformEnd);
    if (block.open == std::string::npos)
        return false;
    block.stringBegin = block.stringEnd = std::string::npos;
    for (size_t i = block.open + 1; i < text.size(); ++i)
    {
        // Strings are stepped over whole, so braces inside a program or a name do not count as the
        // block's own.
        if (text[i] == '"')
        {
            const size_t end = StringEnd(text, i);
            if (end == std::string::npos)
                return false;
            // Every string overwrites the one before it, so the last one in the block remains. In
            // a block with Bind "vertex" Vertex, a buffer name and then the assembly, that is the
            // assembly.
            block.stringBegin = i;
            block.stringEnd = end;
            // Leaves i on the closing quote, and the loop's increment moves past it.
            i = end - 1;
        }
        else if (text[i] == '}')
        {
            block.close = i;
            // A block that closes without any string has no program to assemble and counts as a
            // fault.
            return block.stringBegin != std::string::npos;
        }
        else if (text[i] == '{')
        {
            // Keywords { ... } nest one level.
            const size_t inner = text.find('}', i);
            if (inner == std::string::npos)
                return false;
            // Continues after the inner closing brace, which would otherwise be taken for the end
            // of the sub-program.
            i = inner;
        }
    }
    return false;
}

// Skips leading white space and compares the six characters after it, so a string that starts with
// a line break before vs_3_0 is still recognized. The result 0 means no known version, which
// AssembleD3D9 reports as an error.
int D3D9ProgramType(const std::string& assembly)
{
    const size_t at = assembly.find_first_not_of(" \t\r\n");
    const std::string version = at == std::string::npos ? std::string() : assembly.substr(at, 6);
    if (version == "vs_2_0")
        return kShaderGpuProgramDX9VertexSM20;
    if (version == "vs_3_0")
        return kShaderGpuProgramDX9VertexSM30;
    if (version == "ps_2_0")
        return kShaderGpuProgramDX9PixelSM20;
    if (version == "ps_3_0")
        return kShaderGpuProgramDX9PixelSM30;
    return 0;
}

struct RecordWriter
{
    std::vector<uint8_t> bytes;
    // Writes the low byte first whatever the host's byte order: 0x00010050 becomes the bytes 50 00
    // 01 00.
    void Word(uint32_t word)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(word >> shift));
    }
    // The length written is the one without padding. Zeros then fill up to a multiple of four,
    // which keeps the next word aligned: in an empty writer, 5 bytes give 4 + 5 + 3 = 12. This
    // relies on everything before it having been written through these methods.
    void Bytes(const void* data, size_t length)
    {
        Word(static_cast<uint32_t>(length));
        const uint8_t* at = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), at, at + length);
        bytes.resize((bytes.size() + 3) & ~static_cast<size_t>(3), 0);
    }
    void Text(const std::string& text) { Bytes(text.data(), text.size()); }
    // Vectors and matrices share this layout and are told apart by the matrix flag. Vectors are
    // passed with one row, matrices with four columns.
    void Parameter(const std::string& name, int type, int rows, int columns, bool matrix, int index)
    {
        Text(name);
        Word(static_cast<uint32_t>(type));
        Word(static_cast<uint32_t>(rows));
        Word(static_cast<uint32_t>(columns));
        Word(matrix ? 1 : 0);
        Word(0);
        Word(static_cast<uint32_t>(index));
    }
};

// The record of a sub-program: its bindings as the parser read them, its type and tokens.
std::vector<uint8_t> Record(const ParsedSubProgram& parsed, int type, const std::vector<uint8_t>& code)
{
    // The order of the fields is the format that ReadBinarySubProgram reads back. Lists are
    // preceded by their count, so a field added or moved here needs the same change in the reader.
    RecordWriter w;
    w.Word(kBinarySubProgramMagic);
    w.Word(static_cast<uint32_t>(type));
    w.Word(0);
    w.Word(0);
    w.Word(0);
    w.Word(static_cast<uint32_t>(parsed.keywords.size()));
    for (const std::string& keyword : parsed.keywords)
        w.Text(keyword);
    w.Bytes(code.data(), code.size());
    // The channel table is indexed by target and has -1 where nothing is bound. The bound ones are
    // gathered first because their number has to be written before the pairs of source and target.
    std::vector<std::pair<int, int>> bindings;
    for (int target = 0; target < kParsedChannelTargetCount; ++target)
        if (parsed.channels.source[target] != -1)
            bindings.push_back({parsed.channels.source[target], target});
    w.Word(parsed.channels.sourceMask);
    w.Word(static_cast<uint32_t>(bindings.size()));
    for (const auto& binding : bindings)
    {
        w.Word(static_cast<uint32_t>(binding.first));
        w.Word(static_cast<uint32_t>(binding.second));
    }
    // The global block (model 2.0 and 3.0 programs have no other), then the constant buffers.
    w.Word(static_cast<uint32_t>(1 + parsed.constantBuffers.size()));
    w.Text("");
    w.Word(0);
    // The count covers vectors and matrices together, so the loops below must write exactly these
    // two lists, vectors first.
    w.Word(static_cast<uint32_t>(parsed.vectorParams.size() + parsed.matrixParams.size()));
    for (const ParsedVectorParam& p : parsed.vectorParams)
        w.Parameter(p.name, p.type, 1, p.columns, false, p.index);
    for (const ParsedMatrixParam& p : parsed.matrixParams)
        w.Parameter(p.name, p.type, p.rows, 4, true, p.index);
    for (const ParsedConstantBuffer& buffer : parsed.constantBuffers)
    {
        w.Text(buffer.name);
        w.Word(static_cast<uint32_t>(buffer.size));
        w.Word(static_cast<uint32_t>(buffer.vectorParams.size() + buffer.matrixParams.size()));
        for (const ParsedVectorParam& p : buffer.vectorParams)
            w.Parameter(p.name, p.type, 1, p.columns, false, p.index);
        for (const ParsedMatrixParam& p : buffer.matrixParams)
            w.Parameter(p.name, p.type, p.rows, 4, true, p.index);
    }
    // Bindings: textures (kind 0), constant buffers (1) and buffers (2).
    w.Word(static_cast<uint32_t>(parsed.textureParams.size() + parsed.constantBufferBindings.size() + parsed.bufferParams.size()));
    for (const ParsedTextureParam& p : parsed.textureParams)
    {
        w.Text(p.name);
        w.Word(0);
        w.Word(static_cast<uint32_t>(p.index));
        // The sampler index shares its word with the dimension and has the upper 24 bits. A
        // negative index, meaning none, becomes 24 set bits. Sampler 1 with dimension 2 gives
        // 0x00000102, no sampler with dimension 2 gives 0xFFFFFF02.
        const uint32_t sampler = p.samplerIndex < 0 ? 0xFFFFFFu : static_cast<uint32_t>(p.samplerIndex);
        w.Word(sampler << 8 | static_cast<uint32_t>(p.dimension & 0xFF));
    }
    for (const ParsedConstantBufferBinding& p : parsed.constantBufferBindings)
    {
        w.Text(p.name);
        w.Word(1);
        w.Word(static_cast<uint32_t>(p.bindPoint));
        // Constant buffers and buffers have no sampler or dimension, but the word is still written
        // so that all three kinds of binding have the same length after the name.
        w.Word(0);
    }
    for (const ParsedBufferParam& p : parsed.bufferParams)
    {
        w.Text(p.name);
        w.Word(2);
        w.Word(static_cast<uint32_t>(p.index));
        w.Word(0);
    }
    return w.bytes;
}

// The bindings of the block, read by the engine's parser from a shader of that sub-program alone.
std::unique_ptr<ParsedSubProgram> ParseBindings(const std::string& text, const Block& block)
{
    // Joins what lies before and after the program string, so the parser sees the keywords and
    // bindings without the assembly.
    const std::string items = text.substr(block.open + 1, block.stringBegin - block.open - 1) +
                              text.substr(block.stringEnd, block.close - block.stringEnd);
    // The block goes into a "vp" program even when it holds a pixel program. That does no harm, as
    // the caller takes the type from the assembly and just the bindings from here.
    const std::string shader = "Shader \"D3D9\" { SubShader { Pass { Program \"vp\" { SubProgram \"" + block.platform + "\" {" + items +
                               " \"\" } } } } }";
    ShaderErrors errors;
    std::unique_ptr<ParsedShader> parsed = ParseShaderText(shader.data(), shader.size(), &errors, [](const char*) { return false; });
    // Warnings are let through; the first real error rejects the block.
    for (const ShaderError& found : errors.GetErrors())
        if (!found.warning)
            return nullptr;
    // Each level is checked before the next is reached through it, and the pass kind before the
    // cast below, which is valid for a normal pass alone.
    if (parsed == nullptr || parsed->subShaders.empty() || parsed->subShaders[0]->passes.empty() ||
        parsed->subShaders[0]->passes[0]->kind != kParsedNormalPass)
        return nullptr;
    ParsedNormalPass& pass = static_cast<ParsedNormalPass&>(*parsed->subShaders[0]->passes[0]);
    if (!pass.programs[1] || pass.programs[1]->subPrograms.size() != 1)
        return nullptr;
    // Moves the sub-program out of the parsed shader, which is destroyed when this function
    // returns.
    return std::move(pass.programs[1]->subPrograms[0]);
}

// A model 4.0 or 5.0 program as the Direct3D 11-family devices take it: the flag byte 1, the
// counts of resource views, constant buffers, samplers and unordered-access views, the container.
bool AssembleD3D11(const std::string& assembly, int& type, std::vector<uint8_t>& code, std::string& error)
{
    dxbcasm::Program program;
    if (!dxbcasm::Assemble(assembly, program, error))
        return false;
    // The row is chosen by whether the program is a vertex program, the column by major version 5:
    // ps_5_0 takes row 0, column 1, which is kShaderGpuProgramDX11PixelSM50.
    static const int kTypes[2][2] = {{kShaderGpuProgramDX11PixelSM40, kShaderGpuProgramDX11PixelSM50},
                                     {kShaderGpuProgramDX11VertexSM40, kShaderGpuProgramDX11VertexSM50}};
    type = kTypes[program.kind == dxbcasm::kVertex ? 1 : 0][program.major == 5 ? 1 : 0];
    code = {1, static_cast<uint8_t>(program.resourceViews), static_cast<uint8_t>(program.constantBuffers), static_cast<uint8_t>(program.samplers), 0};
    code.insert(code.end(), program.container.begin(), program.container.end());
    return true;
}

bool AssembleD3D9(const std::string& assembly, int& type, std::vector<uint8_t>& code, std::string& error)
{
    type = D3D9ProgramType(assembly);
    if (type == 0)
    {
        error = "no vs_2_0, vs_3_0, ps_2_0 or ps_3_0 version";
        return false;
    }
    std::vector<uint32_t> tokens;
    if (!d3d9asm::Assemble(assembly, tokens, error))
        return false;
    // The tokens are stored byte for byte as they lie in memory, four bytes each, and copied
    // because the token vector ends with this function.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(tokens.data());
    code.assign(bytes, bytes + tokens.size() * sizeof(uint32_t));
    return true;
}

bool Assemble(const Block& block, const std::string& assembly, int& type, std::vector<uint8_t>& code, std::string& error)
{
    const bool d3d11 = block.kind == "d3d11";
    std::string message;
    if (d3d11 ? AssembleD3D11(assembly, type, code, message) : AssembleD3D9(assembly, type, code, message))
        return true;
    error = block.kind + " program: " + message;
    return false;
}

bool Compress(const std::vector<uint8_t>& blob, D3D9ProgramBlob& out)
{
    std::unique_ptr<Compressor> compressor(CreateCompressor(kCompressionLz4, kMemTempAlloc));
    if (!compressor)
        return false;
    // size is first the room in the output buffer and, after Compress, the number of bytes used.
    // The buffer is made for the worst case and cut to the real length afterwards.
    uint32_t size = compressor->GetMaxCompressedSize(static_cast<uint32_t>(blob.size()));
    out.compressed.resize(size);
    if (size == 0 || !compressor->Compress(blob.data(), static_cast<uint32_t>(blob.size()), out.compressed.data(), &size) || size == 0)
        return false;
    out.compressed.resize(size);
    out.decompressedSize = static_cast<uint32_t>(blob.size());
    return true;
}
}

namespace GameBuilder
{
// The text is changed as the walk goes on, so after a failure it may already have some programs
// replaced and must not be used. Success with an empty blob means that the text had no such
// sub-programs.
bool BuildD3D9Programs(std::string& text, D3D9ProgramBlob& blob, std::string& error)
{
    using namespace d3d9programs;
    blob = D3D9ProgramBlob();
    std::vector<std::vector<uint8_t>> records;
    for (size_t at = 0;;)
    {
        Block block;
        bool found = false;
        if (!NextBlock(text, at, block, found))
        {
            error = "line " + std::to_string(LineOf(text, at)) + ": a " + block.kind + " sub-program without its closing brace or program string";
            return false;
        }
        if (!found)
            break;
        const int line = LineOf(text, block.stringBegin);
        // Leaves out the two quotes: one character at the start, two from the length.
        const std::string assembly = text.substr(block.stringBegin + 1, block.stringEnd - block.stringBegin - 2);
        std::vector<uint8_t> code;
        int type = 0;
        std::string assemblyError;
        if (!Assemble(block, assembly, type, code, assemblyError))
        {
            error = "line " + std::to_string(line) + ": " + assemblyError;
            return false;
        }
        // Has to come before the replacement below, because it cuts the text at the block's
        // positions.
        std::unique_ptr<ParsedSubProgram> bindings = ParseBindings(text, block);
        if (!bindings)
        {
            error = "line " + std::to_string(line) + ": " + block.kind + " program: its bindings do not parse";
            return false;
        }
        // The size before the push is the index of the record about to be added, so the first
        // program gets GpuProgramIndex 0.
        const std::string index = "GpuProgramIndex " + std::to_string(records.size());
        records.push_back(Record(*bindings, type, code));
        text.replace(block.stringBegin, block.stringEnd - block.stringBegin, index);
        // The search goes on right behind the inserted index. The old end of the string is no
        // longer valid, as the text has changed its length.
        at = block.stringBegin + index.size();
    }
    if (records.empty())
        return true;
    // The block: the count, (offset, length) per record, then the records.
    RecordWriter table;
    table.Word(static_cast<uint32_t>(records.size()));
    // Offsets count from the start of the uncompressed block: 4 bytes for the count and 8 for each
    // record come first. Two records of 100 and 60 bytes start at 20 and 120.
    size_t offset = 4 + records.size() * 8;
    for (const std::vector<uint8_t>& record : records)
    {
        table.Word(static_cast<uint32_t>(offset));
        table.Word(static_cast<uint32_t>(record.size()));
        offset += record.size();
    }
    // Added directly and not through Bytes, which would put a length before each record and make
    // the offsets wrong.
    for (const std::vector<uint8_t>& record : records)
        table.bytes.insert(table.bytes.end(), record.begin(), record.end());
    if (!Compress(table.bytes, blob))
    {
        error = "the Direct3D programs could not be compressed";
        return false;
    }
    return true;
}

bool AddShaderScriptFields(const std::string& text, JSONValue& fields, std::string& error)
{
    // Works on a copy, since the caller's text is const and a failed build can leave the script
    // half rewritten. The fields are added after the build has succeeded, so a failure leaves them
    // as they were.
    std::string script = text;
    D3D9ProgramBlob blob;
    if (!BuildD3D9Programs(script, blob, error))
        return false;
    fields.members.emplace_back("m_Script", Text(script));
    // A script without such programs gets m_Script alone, with neither a blob nor a size.
    if (blob.compressed.empty())
        return true;
    // The blob is written as an array with one integer from 0 to 255 per compressed byte.
    JSONValue bytes = Value(JSONValue::kArray);
    bytes.elements.reserve(blob.compressed.size());
    for (const uint8_t byte : blob.compressed)
        bytes.elements.push_back(Integer(byte));
    fields.members.emplace_back("decompressedSize", Integer(blob.decompressedSize));
    fields.members.emplace_back("m_SubProgramBlob", std::move(bytes));
    return true;
}
}
