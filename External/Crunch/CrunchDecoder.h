#pragma once

#include "External/Crunch/CrunchContainer.h"

#include <cstdint>

// Decoding of crunched texture containers into DXT blocks.

struct CrunchTextureInfo
{
    uint32_t structSize;      // set to sizeof(CrunchTextureInfo) by the caller
    uint32_t width;
    uint32_t height;
    uint32_t levels;
    uint32_t faces;
    uint32_t bytesPerBlock;
    uint32_t userData0;
    uint32_t userData1;
    uint32_t format;          // CrunchFormat
};

struct CrunchUnpackContext;

// Reads the container's header; false for a bad header or a record of another size.
bool CrunchGetTextureInfo(const void* data, uint32_t dataSize, CrunchTextureInfo* info);
// Starts unpacking; null when the header or the payload size is wrong.
CrunchUnpackContext* CrunchUnpackBegin(const void* data, uint32_t dataSize);
// true for a context made by CrunchUnpackBegin that no failure has spoilt
bool CrunchIsValidContext(const CrunchUnpackContext* context);
// Unpacks one level of every face into destinations[face] (each destinationSize bytes, block rows
// rowPitch bytes apart); false (and the context spoilt) when the level or a destination does not
// fit.
bool CrunchUnpackLevel(CrunchUnpackContext* context, void** destinations, uint32_t destinationCount,
                       uint32_t destinationSize, uint32_t rowPitch, uint32_t level);
// Frees the context; false when it was not valid.
bool CrunchUnpackEnd(CrunchUnpackContext* context);
