#include "External/DXGI/ComBase.h"

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace
{
std::atomic<long> gLiveObjects(0);
}

long GetLiveGraphicsRuntimeObjectCount()
{
    return gLiveObjects.load();
}

RuntimeRefCount::RuntimeRefCount() : m_Count(1)
{
    ++gLiveObjects;
}

RuntimeRefCount::~RuntimeRefCount()
{
    --gLiveObjects;
}
