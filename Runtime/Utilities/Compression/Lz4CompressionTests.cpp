/*
 * Exercises the codec factory and the LZ4 codec through the public interfaces. The fixture
 * compresses 64 KiB of test data once per test, and Decode runs a block through a fresh
 * decompressor into a buffer with guard bytes behind it. The tests then feed it whole, empty,
 * truncated and damaged blocks and check the return value, the produced size, the guard and the
 * captured log.
 */
#include "Runtime/Utilities/Compression/Compression.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Utilities/Compression/TestFixtures/CompressionTestData.h"

#include <lz4hc.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
// Lets unique_ptr free codecs with the label they were created under, so every factory call held
// by these pointers has to use kMemFile.
struct CodecDeleter
{
    void operator()(Compressor* codec) const { TOLVA_DELETE(codec, kMemFile); }
    void operator()(Decompressor* codec) const { TOLVA_DELETE(codec, kMemFile); }
};
typedef std::unique_ptr<Compressor, CodecDeleter> CompressorPtr;
typedef std::unique_ptr<Decompressor, CodecDeleter> DecompressorPtr;

// Fills the output buffer before decoding; any other value found behind the destination means a
// write went too far.
const uint8_t kGuard = 0xA5;
const size_t kGuardBytes = 64;

class Lz4CompressionTest : public LogCapture
{
protected:
    void SetUp() override
    {
        // The base class prepares the log capture first, so that errors logged during a test land
        // in s_Console.
        LogCapture::SetUp();
        m_Data = MakeCompressibleBytes(64 * 1024);
        CompressorPtr compressor(CreateCompressor(kCompressionLz4, kMemFile));
        ASSERT_NE(compressor, nullptr);
        // Sized to the worst case, 65536 + 257 + 16 = 65809 bytes, so that compression cannot fail
        // for lack of room.
        m_Compressed.resize(compressor->GetMaxCompressedSize(static_cast<uint32_t>(m_Data.size())));
        uint32_t size = static_cast<uint32_t>(m_Compressed.size());
        ASSERT_TRUE(compressor->Compress(m_Data.data(), static_cast<uint32_t>(m_Data.size()), m_Compressed.data(), &size));
        // Trimmed to the real block, because the decoder treats the whole source as one block and
        // trailing bytes would break it.
        m_Compressed.resize(size);
    }

    // Decodes source into a destination of capacity bytes followed by guard bytes; the guard must
    // survive whatever the data holds.
    bool Decode(CompressionType type, const std::vector<uint8_t>& source, uint32_t capacity, uint32_t* produced)
    {
        DecompressorPtr decompressor(CreateDecompressor(type, kMemFile));
        // The guard follows directly after the capacity, so even a single byte too many is caught.
        // With capacity 0 the buffer still gives a valid pointer.
        m_Output.assign(capacity + kGuardBytes, kGuard);
        uint32_t sourceSize = static_cast<uint32_t>(source.size());
        *produced = capacity;
        const bool decoded = decompressor->Decompress(source.data(), &sourceSize, m_Output.data(), produced);
        // The LZ4 decoder leaves the source size as given, on failure as well as on success.
        EXPECT_EQ(sourceSize, source.size());
        for (size_t i = capacity; i < m_Output.size(); ++i)
            EXPECT_EQ(m_Output[i], kGuard) << "written past the destination at " << i;
        return decoded;
    }

    // The searched words are common to the "refused" and "failed" messages, so either one counts.
    bool ErrorLogged() const
    {
        for (const Line& line : s_Console)
            if (line.type == LogType_Error && line.text.find("LZ4 decompression") != TolvaStr::npos)
                return true;
        return false;
    }

    std::vector<uint8_t> m_Data;
    std::vector<uint8_t> m_Compressed;
    std::vector<uint8_t> m_Output;
};
}

TEST(CompressionFactoryTest, MakesCodecsOnlyForTheirTypes)
{
    struct Case
    {
        int type;
        bool compressor;
        bool decompressor;
        int reportedType;
    };
    // Type 3 has a decompressor that reports 2, and type 1 can be read but not written. Codes 4
    // and -1 lie outside the enum and give neither codec.
    const Case cases[] = {{0, false, false, 0}, {1, false, true, 1}, {2, true, true, 2},
                          {3, false, true, 2},  {4, false, false, 0}, {-1, false, false, 0}};
    for (const Case& c : cases)
    {
        CompressorPtr compressor(CreateCompressor(static_cast<CompressionType>(c.type), kMemFile));
        DecompressorPtr decompressor(CreateDecompressor(static_cast<CompressionType>(c.type), kMemFile));
        EXPECT_EQ(compressor != nullptr, c.compressor) << "type " << c.type;
        ASSERT_EQ(decompressor != nullptr, c.decompressor) << "type " << c.type;
        if (compressor)
        {
            EXPECT_EQ(compressor->GetCompressionType(), kCompressionLz4);
        }
        if (decompressor)
        {
            EXPECT_EQ(decompressor->GetCompressionType(), c.reportedType) << "type " << c.type;
        }
    }
}

TEST(Lz4CompressorTest, MaxCompressedSizeIsTheLz4Bound)
{
    CompressorPtr compressor(CreateCompressor(kCompressionLz4, kMemFile));
    const struct
    {
        // The bound is n + n / 255 + 16 in whole numbers: 1000 gives 1000 + 3 + 16 = 1019. One
        // byte past 0x7E000000 gives 0.
        uint32_t input;
        uint32_t bound;
    } cases[] = {{0, 16}, {255, 272}, {1000, 1019}, {0x7E000000, 0x7E000000u + 0x7E000000u / 255 + 16}, {0x7E000001, 0}, {0xFFFFFFFF, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(compressor->GetMaxCompressedSize(c.input), c.bound) << c.input;
}

TEST(Lz4CompressorTest, RefusesOversizedArgumentsAndReportsAFullDestination)
{
    CompressorPtr compressor(CreateCompressor(kCompressionLz4, kMemFile));
    const std::vector<uint8_t> data = MakeCompressibleBytes(4096);
    std::vector<uint8_t> out(16);

    // The capacity is refused before the encoder runs, so the mere 16 bytes behind out are not
    // overrun.
    uint32_t size = 0x7FFFFFFF;
    EXPECT_FALSE(compressor->Compress(data.data(), 16, out.data(), &size));
    size = static_cast<uint32_t>(out.size());
    EXPECT_FALSE(compressor->Compress(data.data(), 0x7FFFFFFF, out.data(), &size));
    // A refused source size leaves the capacity in place, unlike the full destination below.
    EXPECT_EQ(size, out.size());

    // Here the encoder does run, and 4096 bytes do not fit into 16 even when compressed, so the
    // size becomes 0.
    EXPECT_FALSE(compressor->Compress(data.data(), static_cast<uint32_t>(data.size()), out.data(), &size));
    EXPECT_EQ(size, 0u);
}

TEST_F(Lz4CompressionTest, RoundTripsThroughBothLz4Types)
{
    // Both codes name the same block format, so one compressed block must decode under either.
    for (CompressionType type : {kCompressionLz4, kCompressionLz4HC})
    {
        uint32_t produced = 0;
        ASSERT_TRUE(Decode(type, m_Compressed, static_cast<uint32_t>(m_Data.size()), &produced));
        ASSERT_EQ(produced, m_Data.size());
        EXPECT_EQ(0, std::memcmp(m_Output.data(), m_Data.data(), m_Data.size()));
    }
    // Guards against an encoder that only stores literals, which would round-trip just as well.
    EXPECT_LT(m_Compressed.size(), m_Data.size() / 2);
}

TEST_F(Lz4CompressionTest, NoBytesRoundTripThroughTheOneByteEmptyBlock)
{
    CompressorPtr compressor(CreateCompressor(kCompressionLz4, kMemFile));
    std::vector<uint8_t> empty(compressor->GetMaxCompressedSize(0));
    uint32_t size = static_cast<uint32_t>(empty.size());
    // The source pointer is valid but its size is 0; the encoder still writes one token byte.
    ASSERT_TRUE(compressor->Compress(m_Data.data(), 0, empty.data(), &size));
    empty.resize(size);
    EXPECT_EQ(empty, std::vector<uint8_t>{0x00});

    // Into no room and into some room alike: 0 bytes, no error.
    for (uint32_t capacity : {0u, 16u})
    {
        s_Console.clear();
        // Decode overwrites this with the capacity, and the decoder then has to bring it to 0.
        uint32_t produced = 99;
        EXPECT_TRUE(Decode(kCompressionLz4, empty, capacity, &produced)) << capacity;
        EXPECT_EQ(produced, 0u);
        EXPECT_FALSE(ErrorLogged());
    }
}

TEST_F(Lz4CompressionTest, HighCompressionDataDecodesAsTypeThree)
{
    std::vector<uint8_t> compressed(LZ4_compressBound(static_cast<int>(m_Data.size())));
    // Calls the library's high-compression encoder directly, since the factory makes no compressor
    // for type 3.
    const int size = LZ4_compress_HC(reinterpret_cast<const char*>(m_Data.data()), reinterpret_cast<char*>(compressed.data()),
                                     static_cast<int>(m_Data.size()), static_cast<int>(compressed.size()), LZ4HC_CLEVEL_MAX);
    ASSERT_GT(size, 0);
    compressed.resize(size);
    uint32_t produced = 0;
    ASSERT_TRUE(Decode(kCompressionLz4HC, compressed, static_cast<uint32_t>(m_Data.size()), &produced));
    EXPECT_EQ(produced, m_Data.size());
    EXPECT_EQ(0, std::memcmp(m_Output.data(), m_Data.data(), m_Data.size()));
}

TEST_F(Lz4CompressionTest, TruncatedDataIsRefusedWithinTheDestination)
{
    // The cuts run from no data at all, through a lone first byte, to a block missing just its
    // last byte. An LZ4 block must end exactly with its final literals, so each of them has to
    // fail.
    for (size_t keep : {size_t(0), size_t(1), size_t(7), m_Compressed.size() / 3, m_Compressed.size() - 1})
    {
        // Cleared each round; otherwise an error from an earlier cut would satisfy the log check.
        s_Console.clear();
        const std::vector<uint8_t> truncated(m_Compressed.begin(), m_Compressed.begin() + keep);
        uint32_t produced = 0;
        EXPECT_FALSE(Decode(kCompressionLz4, truncated, static_cast<uint32_t>(m_Data.size()), &produced)) << keep;
        EXPECT_EQ(produced, 0u);
        EXPECT_TRUE(ErrorLogged()) << keep;
    }
}

TEST_F(Lz4CompressionTest, DamagedDataNeverWritesPastTheDestination)
{
    // A fixed seed makes every run damage the same bits, so a failure can be reproduced.
    uint32_t seed = 7;
    int refused = 0;
    for (int round = 0; round < 200; ++round)
    {
        // Starts each round from the intact block, so damage does not pile up beyond four flips.
        std::vector<uint8_t> damaged = m_Compressed;
        for (int flip = 0; flip < 4; ++flip)
        {
            // Unsigned arithmetic wraps modulo 2^32. From 7 the first step gives 3429651764, which
            // picks byte 13397077 modulo the block size and flips bit 3 in it.
            seed = seed * 1103515245u + 12345u;
            damaged[(seed >> 8) % damaged.size()] ^= static_cast<uint8_t>(1u << ((seed >> 4) & 7));
        }
        uint32_t produced = 0;
        if (!Decode(kCompressionLz4, damaged, static_cast<uint32_t>(m_Data.size()), &produced))
        {
            ++refused;
            EXPECT_EQ(produced, 0u);
        }
        else
        {
            // A flip inside literal bytes can leave a well-formed block that decodes to wrong
            // content, so success is allowed and only the size is checked.
            EXPECT_LE(produced, m_Data.size());
        }
    }
    // Shows that the damage reached the block's structure at least once, so the refusal path was
    // really taken.
    EXPECT_GT(refused, 0);
}

TEST_F(Lz4CompressionTest, ADestinationTooSmallIsRefused)
{
    uint32_t produced = 0;
    // One byte short is enough to fail; the decoder does not report a partial result.
    EXPECT_FALSE(Decode(kCompressionLz4, m_Compressed, static_cast<uint32_t>(m_Data.size() - 1), &produced));
    EXPECT_EQ(produced, 0u);
    EXPECT_TRUE(ErrorLogged());
}

TEST_F(Lz4CompressionTest, OversizedArgumentsAndStreamingAreRefused)
{
    DecompressorPtr decompressor(CreateDecompressor(kCompressionLz4, kMemFile));
    uint8_t out[16];
    // The claimed size is far larger than the real block, so the refusal has to come before any
    // byte is read.
    uint32_t sourceSize = 0x7FFFFFFF;
    uint32_t produced = sizeof(out);
    EXPECT_FALSE(decompressor->Decompress(m_Compressed.data(), &sourceSize, out, &produced));
    EXPECT_EQ(produced, 0u);
    EXPECT_TRUE(ErrorLogged());

    void* state = nullptr;
    EXPECT_FALSE(decompressor->BeginStreaming(&state));
    // A refused start must not leave a state behind that the caller would have to release.
    EXPECT_EQ(state, nullptr);
    sourceSize = static_cast<uint32_t>(m_Compressed.size());
    produced = sizeof(out);
    // Passes real data and the last flag, so the refusal comes from the codec and not from empty
    // input.
    EXPECT_FALSE(decompressor->DecompressStream(state, m_Compressed.data(), &sourceSize, out, &produced, true));
    decompressor->EndStreaming(state);
}
