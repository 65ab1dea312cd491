#include "Runtime/GfxDevice/GraphicsCaps.h"

GraphicsCaps::GraphicsCaps()
    : maxTextureSize(16384), hasTimerQuery(false), videoMemoryMB(0.0f)
{
    for (bool& supported : supportsTextureFormat)
        supported = true;
}

GraphicsCaps& GetGraphicsCaps()
{
    static GraphicsCaps caps;
    return caps;
}
