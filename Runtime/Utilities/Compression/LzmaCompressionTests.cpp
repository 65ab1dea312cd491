/*
 * Checks the LZMA decompressor against blocks made by the SDK's encoder, through both the one-shot
 * call and the streaming calls. The fixture encodes one set of sample bytes twice, without and
 * with an end mark, and shares the results between tests. Outputs are followed by guard bytes to
 * expose overruns, and captured log lines show whether a failure was reported. The Stream helper
 * drives a complete streaming decode, feeding back whatever input the decoder left unread. Its
 * state stays in the fixture, so a later stream in the same test reuses it and TearDown releases
 * it.
 */
#include "Runtime/Utilities/Compression/Compression.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/SystemAllocation.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Utilities/Compression/TestFixtures/CompressionTestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
const uint8_t kGuard = 0x5A;
const size_t kGuardBytes = 64;

class LzmaCompressionTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        m_Decompressor = CreateDecompressor(kCompressionLzma, kMemFile);
        // The sample is static and encoding is slow compared with a test, so just the first SetUp
        // fills it. Tests that damage a block must work on a copy.
        if (m_Data.empty())
        {
            m_Data = MakeCompressibleBytes(48 * 1024, 3);
            m_Block = MakeLzmaBlock(m_Data, false);
            m_MarkedBlock = MakeLzmaBlock(m_Data, true);
        }
        // MakeLzmaBlock returns an empty vector when the encoder fails; stopping here keeps the
        // tests from indexing into it.
        ASSERT_FALSE(m_Block.empty());
        ASSERT_FALSE(m_MarkedBlock.empty());
    }
    void TearDown() override
    {
        // Runs before the decompressor is deleted, since it is a call on that object. The state is
        // still null in tests that never stream, which EndStreaming accepts.
        m_Decompressor->EndStreaming(m_State);
        TOLVA_DELETE(m_Decompressor, kMemFile);
        LogCapture::TearDown();
    }

    // A destination of capacity bytes followed by guard bytes.
    uint8_t* Destination(size_t capacity)
    {
        // Refills the whole buffer with the guard value and may move it, so a pointer from an
        // earlier call must not be used afterwards.
        m_Output.assign(capacity + kGuardBytes, kGuard);
        return m_Output.data();
    }
    void ExpectGuardIntact(size_t capacity) const
    {
        for (size_t i = capacity; i < m_Output.size(); ++i)
            ASSERT_EQ(m_Output[i], kGuard) << "written past the destination at " << i;
    }
    bool ErrorLogged() const
    {
        // Looks at everything captured since the last clear, so a test with several failing steps
        // clears s_Console between them.
        for (const Line& line : s_Console)
            if (line.type == LogType_Error && line.text.find("LZMA") != TolvaStr::npos)
                return true;
        return false;
    }
    // Decodes the whole block as a stream: a first chunk of firstChunk bytes, then chunks of
    // chunk bytes, each call asking for all the output still missing.
    bool Stream(const std::vector<uint8_t>& block, size_t firstChunk, size_t chunk, size_t* produced)
    {
        EXPECT_TRUE(m_Decompressor->BeginStreaming(&m_State));
        uint8_t* out = Destination(m_Data.size());
        size_t read = 0;
        *produced = 0;
        while (*produced < m_Data.size())
        {
            // With firstChunk 5 and chunk 4096, the first call gets the header alone and later
            // calls get up to 4096 bytes, less at the end of the block.
            const size_t available = std::min(block.size() - read, read == 0 ? firstChunk : chunk);
            uint32_t sourceSize = static_cast<uint32_t>(available);
            uint32_t destinationSize = static_cast<uint32_t>(m_Data.size() - *produced);
            // True once this chunk reaches the end of the block, which makes missing data an error
            // instead of a request for more.
            const bool last = read + available == block.size();
            if (!m_Decompressor->DecompressStream(m_State, block.data() + read, &sourceSize, out + *produced,
                                                  &destinationSize, last))
                return false;
            EXPECT_LE(sourceSize, available);
            // Advances by what was consumed, not by what was offered, so unread bytes are offered
            // again in the next call.
            read += sourceSize;
            *produced += destinationSize;
            // Consuming input without output is normal, as with a chunk that holds only the
            // header. Neither moving would repeat the same call forever.
            if (sourceSize == 0 && destinationSize == 0)
            {
                ADD_FAILURE() << "no progress after " << read << " bytes";
                return false;
            }
        }
        ExpectGuardIntact(m_Data.size());
        return true;
    }

    Decompressor* m_Decompressor = nullptr;
    // Kept between Stream calls: null makes BeginStreaming allocate, anything else makes it reuse
    // the state.
    void* m_State = nullptr;
    // Encoded once for the whole suite.
    inline static std::vector<uint8_t> m_Data;
    inline static std::vector<uint8_t> m_Block;
    inline static std::vector<uint8_t> m_MarkedBlock;
    std::vector<uint8_t> m_Output;
};
}

TEST_F(LzmaCompressionTest, OneShotDecodesABlockAndCountsTheHeader)
{
    for (const std::vector<uint8_t>* block : {&m_Block, &m_MarkedBlock})
    {
        uint32_t sourceSize = static_cast<uint32_t>(block->size());
        uint32_t destinationSize = static_cast<uint32_t>(m_Data.size());
        ASSERT_TRUE(m_Decompressor->Decompress(block->data(), &sourceSize, Destination(m_Data.size()), &destinationSize));
        // A full destination stops the decoder before the range coder's last bytes and the
        // end mark.
        EXPECT_LE(sourceSize, block->size());
        EXPECT_GE(sourceSize + 16, block->size());
        ASSERT_EQ(destinationSize, m_Data.size());
        EXPECT_EQ(0, std::memcmp(m_Output.data(), m_Data.data(), m_Data.size()));
        ExpectGuardIntact(m_Data.size());
    }
}

TEST_F(LzmaCompressionTest, OneShotStopsWhenTheDestinationIsFullOrAtTheEndMark)
{
    uint32_t sourceSize = static_cast<uint32_t>(m_Block.size());
    // Far less than the 49152 bytes the block holds; a full destination counts as success, not as
    // an error.
    uint32_t destinationSize = 1000;
    ASSERT_TRUE(m_Decompressor->Decompress(m_Block.data(), &sourceSize, Destination(1000), &destinationSize));
    EXPECT_EQ(destinationSize, 1000u);
    EXPECT_LT(sourceSize, m_Block.size());
    EXPECT_EQ(0, std::memcmp(m_Output.data(), m_Data.data(), 1000));
    ExpectGuardIntact(1000);

    sourceSize = static_cast<uint32_t>(m_MarkedBlock.size());
    // With 4096 bytes to spare the destination never fills, so it is the end mark that stops the
    // decoder and the reported size drops to 49152.
    destinationSize = static_cast<uint32_t>(m_Data.size() + 4096);
    ASSERT_TRUE(m_Decompressor->Decompress(m_MarkedBlock.data(), &sourceSize, Destination(destinationSize), &destinationSize));
    EXPECT_EQ(destinationSize, m_Data.size());
    EXPECT_EQ(sourceSize, m_MarkedBlock.size());
}

TEST_F(LzmaCompressionTest, OneShotRefusesShortTruncatedAndDamagedBlocks)
{
    // The highest valid property byte is (4 * 5 + 4) * 9 + 8 = 224, so 225 is the first invalid
    // one.
    std::vector<uint8_t> badProperties = m_Block;
    badProperties[0] = 225; // lc/lp/pb beyond 9 * 5 * 5
    std::vector<uint8_t> garbage = m_Block;
    // Starts after the header, which stays valid. Byte 5 becomes 5 * 131 = 655, cut to 143, while
    // an LZMA stream has to begin with a zero byte.
    for (size_t i = 5; i < garbage.size(); i += 3)
        garbage[i] = static_cast<uint8_t>(i * 131);
    // In order: shorter than the header, header only, half a block, one byte missing, bad
    // properties, overwritten stream bytes. The index printed on a failure refers to this order.
    const std::vector<uint8_t> cases[] = {
        std::vector<uint8_t>(m_Block.begin(), m_Block.begin() + 4),
        std::vector<uint8_t>(m_Block.begin(), m_Block.begin() + 5),
        std::vector<uint8_t>(m_Block.begin(), m_Block.begin() + m_Block.size() / 2),
        std::vector<uint8_t>(m_Block.begin(), m_Block.end() - 1),
        badProperties,
        garbage,
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        // Drops the previous case's errors, which would otherwise satisfy ErrorLogged for this
        // one.
        s_Console.clear();
        const uint32_t givenSource = static_cast<uint32_t>(cases[i].size());
        uint32_t sourceSize = givenSource;
        uint32_t destinationSize = static_cast<uint32_t>(m_Data.size());
        EXPECT_FALSE(m_Decompressor->Decompress(cases[i].data(), &sourceSize, Destination(m_Data.size()), &destinationSize)) << i;
        // A failed call must leave both sizes as they were given.
        EXPECT_EQ(sourceSize, givenSource) << i;
        EXPECT_EQ(destinationSize, m_Data.size()) << i;
        EXPECT_TRUE(ErrorLogged()) << i;
        ExpectGuardIntact(m_Data.size());
    }
}

TEST_F(LzmaCompressionTest, StreamDecodesInChunksOfAnySize)
{
    // Header alone and then single bytes, header plus one stream byte, header alone and then large
    // chunks, and the whole block at once. In the last case the first call yields all the output,
    // so the chunk size of 0 is not used.
    const struct
    {
        size_t first;
        size_t chunk;
    } cases[] = {{5, 1}, {6, 1}, {5, 4096}, {m_Block.size(), 0}};
    for (const auto& c : cases)
    {
        size_t produced = 0;
        ASSERT_TRUE(Stream(m_Block, c.first, c.chunk, &produced)) << c.first << "/" << c.chunk;
        ASSERT_EQ(produced, m_Data.size());
        EXPECT_EQ(0, std::memcmp(m_Output.data(), m_Data.data(), m_Data.size()));
    }
}

TEST_F(LzmaCompressionTest, StreamStopsAtTheEndMark)
{
    ASSERT_TRUE(m_Decompressor->BeginStreaming(&m_State));
    uint32_t sourceSize = static_cast<uint32_t>(m_MarkedBlock.size());
    // The 100 spare bytes stay unfilled although this is the last chunk; meeting the end mark
    // keeps that from counting as truncation.
    uint32_t destinationSize = static_cast<uint32_t>(m_Data.size() + 100);
    ASSERT_TRUE(m_Decompressor->DecompressStream(m_State, m_MarkedBlock.data(), &sourceSize, Destination(destinationSize),
                                                 &destinationSize, true));
    EXPECT_EQ(destinationSize, m_Data.size());
    EXPECT_EQ(sourceSize, m_MarkedBlock.size());
}

TEST_F(LzmaCompressionTest, StreamFirstChunkMustHoldTheHeader)
{
    size_t produced = 0;
    // Four bytes are one short of the header, so the call fails before any table is allocated.
    EXPECT_FALSE(Stream(m_Block, 4, 1, &produced));
    EXPECT_TRUE(ErrorLogged());

    ASSERT_TRUE(m_Decompressor->BeginStreaming(&m_State));
    uint32_t sourceSize = static_cast<uint32_t>(m_Block.size());
    // With no output requested, the call reads the header and skips the decode loop, so exactly 5
    // bytes are consumed even though the whole block is offered.
    uint32_t destinationSize = 0;
    ASSERT_TRUE(m_Decompressor->DecompressStream(m_State, m_Block.data(), &sourceSize, Destination(0), &destinationSize, false));
    EXPECT_EQ(sourceSize, 5u);
    EXPECT_EQ(destinationSize, 0u);
}

TEST_F(LzmaCompressionTest, StreamRefusesTruncatedAndDamagedData)
{
    size_t produced = 0;
    // The cut block's final chunk is passed as the last one, so running out of input with output
    // still missing has to fail.
    const std::vector<uint8_t> truncated(m_Block.begin(), m_Block.begin() + m_Block.size() / 2);
    EXPECT_FALSE(Stream(truncated, 64, 64, &produced));
    EXPECT_TRUE(ErrorLogged());
    ExpectGuardIntact(m_Data.size());

    s_Console.clear();
    std::vector<uint8_t> damaged = m_Block;
    // Offset 40 lies well past the header, so the refusal has to come from decoding the stream and
    // not from reading the properties.
    for (size_t i = 40; i < damaged.size(); i += 5)
        damaged[i] ^= 0xFF;
    EXPECT_FALSE(Stream(damaged, 64, 64, &produced));
    EXPECT_TRUE(ErrorLogged());
    ExpectGuardIntact(m_Data.size());

    s_Console.clear();
    std::vector<uint8_t> badProperties = m_Block;
    // 255 is above the valid maximum of 224. The dictionary check lets such a header through, and
    // LzmaDec_Allocate then rejects it.
    badProperties[0] = 0xFF;
    EXPECT_FALSE(Stream(badProperties, 64, 64, &produced));
    EXPECT_TRUE(ErrorLogged());
}

TEST_F(LzmaCompressionTest, ALastChunkMayFillADestinationSmallerThanTheRestOfTheStream)
{
    // The whole block is the last chunk each time; the output is asked for in smaller pieces.
    for (const std::vector<uint8_t>* block : {&m_Block, &m_MarkedBlock})
    {
        ASSERT_TRUE(m_Decompressor->BeginStreaming(&m_State));
        uint8_t* out = Destination(m_Data.size());
        size_t read = 0;
        size_t produced = 0;
        // 49152 bytes in pieces of 1000 take 50 calls, the final one asking for 152. The cap of
        // 1000 calls ends the test if the decoder stops making progress.
        for (int call = 0; produced < m_Data.size() && call < 1000; ++call)
        {
            uint32_t sourceSize = static_cast<uint32_t>(block->size() - read);
            uint32_t destinationSize = static_cast<uint32_t>(std::min<size_t>(1000, m_Data.size() - produced));
            // The last flag is set although most calls end with input left over; each fills its
            // own destination, so none may be taken for truncated data.
            ASSERT_TRUE(m_Decompressor->DecompressStream(m_State, block->data() + read, &sourceSize, out + produced,
                                                         &destinationSize, true))
                << "after " << produced << " bytes";
            read += sourceSize;
            produced += destinationSize;
        }
        ASSERT_EQ(produced, m_Data.size());
        EXPECT_EQ(0, std::memcmp(out, m_Data.data(), m_Data.size()));
        // Success must also be silent: no truncation message may be logged along the way.
        EXPECT_FALSE(ErrorLogged());
    }
}

// Global because the hook below is a lambda without captures and has nowhere else to record what
// it sees.
size_t gLargestRequest = 0;

TEST_F(LzmaCompressionTest, AHeaderAskingForAnOversizedDictionaryIsRefusedBeforeAllocating)
{
    // Properties 02, dictionary 0x5D0D0BB8 bytes, then stream bytes.
    const std::vector<uint8_t> block = {0x02, 0xb8, 0x0b, 0x0d, 0x5d, 0x00, 0x00, 0x80, 0xd6};
    // A valid block with just its dictionary size, bytes 1 to 4, raised to the limit. It still
    // decodes, since a dictionary larger than the one used for encoding does no harm.
    std::vector<uint8_t> largestAllowed = m_Block;
    const uint32_t limit = 128u << 20;
    std::memcpy(largestAllowed.data() + 1, &limit, 4);

    // Started before the hook is set, so the allocation of the state is not measured.
    ASSERT_TRUE(m_Decompressor->BeginStreaming(&m_State));
    gLargestRequest = 0;
    // Records the largest request and returns false, so the permitted decode further down can
    // still get its memory.
    SetSystemAllocationFailHook([](size_t size) {
        gLargestRequest = std::max(gLargestRequest, size);
        return false;
    });
    uint32_t sourceSize = static_cast<uint32_t>(block.size());
    uint32_t destinationSize = 64;
    // The result is stored and checked later: an assertion that returned here would leave the hook
    // installed for the tests that follow.
    const bool refused = !m_Decompressor->DecompressStream(m_State, block.data(), &sourceSize, Destination(64),
                                                           &destinationSize, true);
    // Copied before the next stream, whose 128 MiB dictionary may raise the same global.
    const size_t largestForRefused = gLargestRequest;
    size_t produced = 0;
    const bool allowed = Stream(largestAllowed, 64, 64, &produced);
    SetSystemAllocationFailHook(nullptr);

    EXPECT_TRUE(refused);
    // 64 MiB is far below the roughly 1.5 GB the header asks for, so an attempt to allocate that
    // dictionary would show.
    EXPECT_LT(largestForRefused, size_t(64) << 20);
    EXPECT_TRUE(ErrorLogged());
    bool named = false;
    // 0x5D0D0BB8 is 1561136056 in decimal; the message has to name the size that was refused.
    for (const Line& line : s_Console)
        named = named || line.text.find("dictionary of 1561136056 bytes") != TolvaStr::npos;
    EXPECT_TRUE(named);
    EXPECT_TRUE(allowed) << "a 128 MiB dictionary is within the limit";
    EXPECT_EQ(produced, m_Data.size());
}

TEST_F(LzmaCompressionTest, AStateIsReusedAfterBeginStreamingAgain)
{
    size_t produced = 0;
    ASSERT_TRUE(Stream(m_Block, 100, 100, &produced));
    void* firstState = m_State;
    // The second stream uses the other block and other chunk sizes, so anything left over from the
    // first would spoil its output.
    ASSERT_TRUE(Stream(m_MarkedBlock, 5, 333, &produced));
    // BeginStreaming frees the decoder tables but keeps the state's own memory, so the pointer
    // does not change.
    EXPECT_EQ(m_State, firstState);
    EXPECT_EQ(produced, m_Data.size());
    EXPECT_EQ(0, std::memcmp(m_Output.data(), m_Data.data(), m_Data.size()));

    uint32_t sourceSize = 8;
    uint32_t destinationSize = 8;
    // A null state is refused before the sizes or buffers are looked at.
    EXPECT_FALSE(m_Decompressor->DecompressStream(nullptr, m_Block.data(), &sourceSize, Destination(8), &destinationSize, true));
}
