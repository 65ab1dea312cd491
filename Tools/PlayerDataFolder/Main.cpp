// MakeSampleGlobalGameManagers <file>
// Writes the sample game's "globalgamemanagers": a serialized file of the current format with no
// managers in it yet (the player starts on defaults). It grows as the managers are written.

#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <file>\n", argv[0]);
        return 2;
    }
    const std::vector<uint8_t> bytes = SerializedFileWriter::Write(SerializedFileWriter::File());
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr)
    {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written)
    {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
