#pragma once

// The seed files of the fuzz targets that read objects through the serialized-file reader: the
// stored objects, in the order given, as one serialized file without type trees (read streamed),
// with one type entry per class.

#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdint>
#include <vector>

inline std::vector<uint8_t> SerializedSeedFile(const std::vector<SerializedFileWriter::Object>& objects)
{
    SerializedFileWriter::File file;
    file.storeTypeTrees = false;
    for (const SerializedFileWriter::Object& object : objects)
    {
        bool known = false;
        for (const SerializedFileWriter::Type& type : file.types)
            known = known || type.typeID == object.typeID;
        if (!known)
        {
            SerializedFileWriter::Type type;
            type.typeID = object.typeID;
            file.types.push_back(type);
        }
    }
    file.objects = objects;
    return SerializedFileWriter::Write(file);
}
