#include "Runtime/Shaders/ShaderParser/BinarySubProgram.h"

#include "Runtime/Shaders/ShaderParser/ParsedShader.h"

#include <string>

namespace
{
class RecordReader
{
public:
    RecordReader(const uint8_t* bytes, size_t size) : m_Bytes(bytes), m_Size(size) {}

    bool Word(uint32_t& word)
    {
        if (Remaining() < 4)
            return false;
        const uint8_t* at = m_Bytes + m_At;
        word = static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
               static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
        m_At += 4;
        return true;
    }

    bool Int(int& value)
    {
        uint32_t word;
        if (!Word(word))
            return false;
        value = static_cast<int>(word);
        return true;
    }

    // A length and that many bytes, padded to a multiple of four.
    bool Bytes(const uint8_t*& data, size_t& length)
    {
        uint32_t word;
        if (!Word(word) || word > Remaining())
            return false;
        length = word;
        const size_t padded = (length + 3) & ~static_cast<size_t>(3);
        if (padded > Remaining())
            return false;
        data = m_Bytes + m_At;
        m_At += padded;
        return true;
    }

    bool Text(std::string& text)
    {
        const uint8_t* data;
        size_t length;
        if (!Bytes(data, length))
            return false;
        text.assign(reinterpret_cast<const char*>(data), length);
        return true;
    }

private:
    size_t Remaining() const    { return m_Size - m_At; }

    const uint8_t*  m_Bytes;
    size_t          m_Size;
    size_t          m_At = 0;
};

bool ReadParameter(RecordReader& reader, std::vector<ParsedVectorParam>& vectors, std::vector<ParsedMatrixParam>& matrices)
{
    std::string name;
    int type, rows, columns, isMatrix, unused, index;
    if (!reader.Text(name) || !reader.Int(type) || !reader.Int(rows) || !reader.Int(columns) ||
        !reader.Int(isMatrix) || !reader.Int(unused) || !reader.Int(index))
        return false;
    if (isMatrix != 0)
        matrices.push_back({name, type, index, rows});
    else
        vectors.push_back({name, type, index, columns});
    return true;
}

bool ReadConstantBuffers(RecordReader& reader, ParsedSubProgram& program)
{
    uint32_t count;
    if (!reader.Word(count))
        return false;
    for (uint32_t i = 0; i < count; i++)
    {
        std::string name;
        int size;
        uint32_t parameters;
        if (!reader.Text(name) || !reader.Int(size) || !reader.Word(parameters))
            return false;
        // The first buffer's parameters are the global ones.
        std::vector<ParsedVectorParam>* vectors = &program.vectorParams;
        std::vector<ParsedMatrixParam>* matrices = &program.matrixParams;
        if (i > 0)
        {
            program.constantBuffers.push_back({name, size, {}, {}});
            vectors = &program.constantBuffers.back().vectorParams;
            matrices = &program.constantBuffers.back().matrixParams;
        }
        for (uint32_t p = 0; p < parameters; p++)
            if (!ReadParameter(reader, *vectors, *matrices))
                return false;
    }
    return true;
}

bool ReadBindingRecords(RecordReader& reader, ParsedSubProgram& program)
{
    uint32_t count;
    if (!reader.Word(count))
        return false;
    for (uint32_t i = 0; i < count; i++)
    {
        std::string name;
        uint32_t kind, a, b;
        if (!reader.Text(name) || !reader.Word(kind) || !reader.Word(a) || !reader.Word(b))
            return false;
        const int index = static_cast<int>(a);
        if (kind == 0)
        {
            const int sampler = b >= 0xFFFFFF00u ? -1 : static_cast<int>(b >> 8);
            program.textureParams.push_back({name, index, sampler, static_cast<int>(b & 0xFF)});
        }
        else if (kind == 1)
            program.constantBufferBindings.push_back({name, index});
        else if (kind == 2)
            program.bufferParams.push_back({name, index});
    }
    return true;
}

bool ReadRecord(RecordReader& reader, ParsedSubProgram& program)
{
    uint32_t magic, unused;
    if (!reader.Word(magic) || magic != kBinarySubProgramMagic || !reader.Int(program.gpuProgramType))
        return false;
    for (int i = 0; i < 3; i++)
        if (!reader.Word(unused))
            return false;

    uint32_t keywords;
    if (!reader.Word(keywords))
        return false;
    for (uint32_t i = 0; i < keywords; i++)
    {
        std::string keyword;
        if (!reader.Text(keyword))
            return false;
        program.keywords.push_back(keyword);
    }

    const uint8_t* code;
    size_t codeLength;
    if (!reader.Bytes(code, codeLength))
        return false;
    program.programData.assign(code, code + codeLength);

    uint32_t sourceMask, bindings;
    if (!reader.Word(sourceMask) || !reader.Word(bindings))
        return false;
    for (uint32_t i = 0; i < bindings; i++)
    {
        int source, target;
        if (!reader.Int(source) || !reader.Int(target))
            return false;
        BindParsedChannel(program.channels, source, target);
    }
    program.channels.sourceMask |= sourceMask;

    return ReadConstantBuffers(reader, program) && ReadBindingRecords(reader, program);
}
}

std::unique_ptr<ParsedSubProgram> ReadBinarySubProgram(const uint8_t* bytes, size_t size)
{
    if (bytes == nullptr)
        return nullptr;
    std::unique_ptr<ParsedSubProgram> program(new ParsedSubProgram());
    RecordReader reader(bytes, size);
    if (!ReadRecord(reader, *program))
        return nullptr;
    return program;
}
