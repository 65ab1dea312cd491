#include "Runtime/Core/Callbacks/GlobalCallbacks.h"

GlobalCallbacks& GlobalCallbacks::Get()
{
    static GlobalCallbacks callbacks;
    return callbacks;
}
