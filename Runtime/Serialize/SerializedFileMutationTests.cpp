#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

namespace
{
namespace W = SerializedFileWriter;

// Opens bytes from memory; the sanitizers catch any read outside them.
int OpenBytes(const dynamic_array<uint8_t>& bytes)
{
    ByteArrayCacheReader* reader = new ByteArrayCacheReader(bytes);
    SerializedFile* file = new SerializedFile();
    const int result = file->OpenForReading(std::unique_ptr<CacheReaderBase>(reader), 0, 0, -1);
    file->Release();
    return result;
}

class SerializedFileMutation : public LogCapture {};

// Every truncation and every byte replaced by a few hostile values, for every format version and
// byte order: the reader answers opened or unreadable and never reads outside the bytes.
TEST_F(SerializedFileMutation, DamagedFilesNeverCrashOrOverRead)
{
    size_t opened = 0, refused = 0;
    for (uint32_t version = 2; version <= 15; ++version)
        for (bool bigEndian : {false, true})
        {
            const std::vector<uint8_t> seed = W::Write(W::SampleFile(version, bigEndian));
            dynamic_array<uint8_t> bytes;
            for (uint8_t b : seed)
                bytes.push_back(b);
            ASSERT_EQ(SerializedFile::kOpened, OpenBytes(bytes)) << version;
            for (size_t length = 0; length < seed.size(); ++length)
            {
                dynamic_array<uint8_t> cut;
                for (size_t i = 0; i < length; ++i)
                    cut.push_back(seed[i]);
                const int result = OpenBytes(cut);
                ASSERT_TRUE(result == 0 || result == -1) << version << " " << length;
                (result == 0 ? opened : refused)++;
            }
            for (size_t at = 0; at < seed.size(); ++at)
                for (uint8_t value : {uint8_t(0x00), uint8_t(0x7F), uint8_t(0x80), uint8_t(0xFF)})
                {
                    const uint8_t kept = bytes[at];
                    bytes[at] = value;
                    const int result = OpenBytes(bytes);
                    ASSERT_TRUE(result >= -1 && result <= 1) << version << " " << at;
                    (result == 0 ? opened : refused)++;
                    bytes[at] = kept;
                }
        }
    // Both outcomes occur: the sweep reaches past the header checks.
    EXPECT_GT(opened, 0u);
    EXPECT_GT(refused, 0u);
}
}
