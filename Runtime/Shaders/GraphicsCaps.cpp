/*
 * Holds the single capabilities record, constructed on the first call.
 */
#include "Runtime/Shaders/GraphicsCaps.h"

GraphicsCaps& GetGraphicsCaps()
{
    static GraphicsCaps caps;
    return caps;
}
