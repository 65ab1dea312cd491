/*
 * Settles once, in the constructor, whether the device must be acquired; the destructor releases
 * it by that same stored answer.
 */
#include "Runtime/GfxDevice/opengl/GfxThreadOwnershipScope.h"

#include "Runtime/GfxDevice/GfxDevice.h"

GfxThreadOwnershipScope::GfxThreadOwnershipScope()
    : m_Took(IsGfxDevice() && !IsRealGfxDeviceThread())
{
    if (m_Took)
        GetGfxDevice().AcquireThreadOwnership();
}

GfxThreadOwnershipScope::~GfxThreadOwnershipScope()
{
    if (m_Took)
        GetGfxDevice().ReleaseThreadOwnership();
}
