// Stream output: declarations checked against the program's output signature, and the
// stride a shader writes.

#include "External/D3D11/BytecodeReader.h"
#include "External/D3D11/SoftwareObjects.h"

#include <cctype>
#include <cstring>

namespace
{
// Compares without regard to case, as semantic names are matched. The caller skips null names
// first, because strlen needs a real string.
bool SameName(const std::string& a, const char* b)
{
    if (a.size() != std::strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        // The casts matter: toupper is undefined for a negative char.
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}
}

bool IsSoftwareStreamOutputValid(const void* bytecode, size_t length, const D3D11_SO_DECLARATION_ENTRY* entries, UINT entryCount,
                                 const UINT* strides, UINT strideCount)
{
    BytecodeChunk chunk;
    std::vector<SignatureElement> outputs;
    if (entries == nullptr || entryCount == 0 || strides == nullptr || strideCount == 0 || strideCount > D3D11_SO_BUFFER_SLOT_COUNT ||
        !FindContainerChunk(bytecode, length, MakeFourCC('O', 'S', 'G', 'N'), chunk) || !ReadSignature(chunk, outputs))
        return false;
    // Bytes the entries take per slot, gaps included; checked against the strides at the end.
    UINT bytes[D3D11_SO_BUFFER_SLOT_COUNT] = {};
    for (UINT i = 0; i < entryCount; ++i)
    {
        const D3D11_SO_DECLARATION_ENTRY& entry = entries[i];
        if (entry.Stream != 0 || entry.OutputSlot >= strideCount || entry.ComponentCount == 0 || entry.StartComponent + entry.ComponentCount > 4)
            return false;
        // Counted before the name test, so a gap widens the vertex too. Components are 4 bytes: 3
        // + 3 + 4 of them need 40.
        bytes[entry.OutputSlot] += entry.ComponentCount * 4u;
        // A null name is a gap of that many components.
        if (entry.SemanticName == nullptr)
            continue;
        // Mask of the components asked for: start 1 and count 2 give 0b11 << 1 = 0b0110, y and z.
        // One output element must cover them all.
        const uint8_t wanted = static_cast<uint8_t>(((1u << entry.ComponentCount) - 1u) << entry.StartComponent);
        bool found = false;
        for (const SignatureElement& output : outputs)
            found = found || (output.semanticIndex == entry.SemanticIndex && SameName(output.semanticName, entry.SemanticName) &&
                              (output.mask & wanted) == wanted);
        if (!found)
            return false;
    }
    for (UINT slot = 0; slot < strideCount; ++slot)
    {
        // A larger stride is fine, since it just leaves padding. A slot no entry uses needs 0
        // bytes.
        if (strides[slot] < bytes[slot] || strides[slot] % 4 != 0)
            return false;
    }
    return true;
}

UINT GetSoftwareStreamOutputStride(ID3D11GeometryShader* shader)
{
    // A null shader, or one made without stream output, fails the cast and reports 0.
    const SoftwareStreamOutShader* software = dynamic_cast<const SoftwareStreamOutShader*>(shader);
    return software != nullptr ? software->m_Stride : 0;
}
