#pragma once

// The part of a material that render nodes hold while they draw: the built property sheet, the
// enabled keywords and the two state hashes. Counted: the last holder to let go destroys it, and
// the material copies it before changing anything while someone else holds it, so a holder keeps
// an unchanging snapshot.

#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <atomic>
#include <cstdint>

class Shader;

class SharedMaterialData
{
public:
    // Held once; no shader, an empty sheet and keyword set, both hashes 0, no bit set.
    SharedMaterialData();
    // Held once; the shader, a deep copy of the sheet, the keywords, the hashes and the bits.
    explicit SharedMaterialData(const SharedMaterialData& other);
    SharedMaterialData& operator=(const SharedMaterialData&) = delete;

    void AddRef()                       { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The holder that drops the last count destroys the block; any thread may.
    void Release();
    int  GetRefCount() const            { return m_RefCount.load(std::memory_order_acquire); }

    Shader*             shader;
    ShaderPropertySheet properties;
    ShaderKeywordSet    shaderKeywordSet;
    uint32_t            shadowCasterHash;
    uint32_t            stateKeyHash;
    bool                passCacheDirty;     // the sheet changed since pass set-ups were recorded
    bool                propertiesBuilt;    // properties were built from the shader
    bool                hashesDirty;        // the hashes must be recomputed before use

private:
    ~SharedMaterialData() = default;

    std::atomic<int>    m_RefCount;
};
