#pragma once

// Vertex declarations and input layouts. A declaration holds the eight input elements of a
// channel layout and one input layout per (input signature, bone count) it met. Input signatures
// are cut out of vertex programs once and shared: equal signatures are one blob, so they share
// layouts. A blob is a minimal container holding only the program's input-signature chunk.

#include "External/D3D11/D3D11.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <map>
#include <set>
#include <utility>

typedef dynamic_array<uint8_t> D3D11InputSignature;

class VertexDeclarationD3D11 : public VertexDeclaration
{
public:
    enum { kElementCount = 8 };

    explicit VertexDeclarationD3D11(const VertexChannelsLayout& layout);
    ~VertexDeclarationD3D11() override;             // releases every cached layout

    // The cached or new layout of the elements (and, skinned, the bone elements of slot 1) for
    // the signature; null without a signature or when the runtime refuses the elements.
    ID3D11InputLayout* GetInputLayout(const D3D11InputSignature* signature, bool skinned, int bonesPerVertex);
    const D3D11_INPUT_ELEMENT_DESC* GetElements() const { return m_Elements; }
    size_t GetLayoutCount() const { return m_Layouts.size(); }

private:
    D3D11_INPUT_ELEMENT_DESC m_Elements[kElementCount];
    std::map<std::pair<const D3D11InputSignature*, int>, ID3D11InputLayout*> m_Layouts;
};

class VertexDeclarationCacheD3D11 : public VertexDeclarationCache
{
public:
    ~VertexDeclarationCacheD3D11() override;

    // The shared blob of the program's input signature ("ISGN", else "ISG1"); null when the
    // bytecode is no valid container or has neither chunk.
    const D3D11InputSignature* GetInputSignature(const void* bytecode, size_t size);
    size_t GetInputSignatureCount() const { return m_Signatures.size(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;

private:
    // By byte size, then by bytes.
    struct SignatureLess
    {
        bool operator()(const D3D11InputSignature& a, const D3D11InputSignature& b) const;
    };
    std::set<D3D11InputSignature, SignatureLess> m_Signatures;
};
