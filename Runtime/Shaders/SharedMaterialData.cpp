/*
 * Starts a new block, blank or copied, with a count of one, and deletes it in the Release that
 * takes the count to zero.
 */
#include "Runtime/Shaders/SharedMaterialData.h"

SharedMaterialData::SharedMaterialData()
    : shader(nullptr)
    , properties(kMemMaterial)
    , shadowCasterHash(0)
    , stateKeyHash(0)
    , passCacheDirty(false)
    , propertiesBuilt(false)
    , hashesDirty(false)
    , m_RefCount(1)
{
}

SharedMaterialData::SharedMaterialData(const SharedMaterialData& other)
    : shader(other.shader)
    , properties(kMemMaterial, other.properties)
    , shaderKeywordSet(other.shaderKeywordSet)
    , shadowCasterHash(other.shadowCasterHash)
    , stateKeyHash(other.stateKeyHash)
    , passCacheDirty(other.passCacheDirty)
    , propertiesBuilt(other.propertiesBuilt)
    , hashesDirty(other.hashesDirty)
    , m_RefCount(1)
{
}

void SharedMaterialData::Release()
{
    // fetch_sub returns the count before the drop, so 1 means the last holder.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}
