/*
 * Holds one replaceable callback and runs it on request; null makes that a no-op.
 */
#include "Runtime/Preload/ResourceLoadWait.h"

namespace
{
ResourceLoadWait gResourceLoadWait = nullptr;
}

void SetResourceLoadWait(ResourceLoadWait wait)
{
    gResourceLoadWait = wait;
}

void RunResourceLoadWait()
{
    if (gResourceLoadWait != nullptr)
        gResourceLoadWait();
}
