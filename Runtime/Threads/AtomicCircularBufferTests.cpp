/*
 * Checks the ring's arithmetic and ordering on rings small enough to trace by hand: what fits,
 * where a record wraps, what a read sees before and after a commit, and how a waiting writer is
 * released. Cases that provoke a logged error run inside CaptureLogInChild and print their
 * results, so the log and the results are checked together in the returned text. The other cases
 * reserve, commit and read directly, some after AdvancePositions has moved both positions to a
 * chosen offset. Two cases add a second thread that shares a small struct with the test and
 * reports its progress through atomics.
 */
#include "Runtime/Threads/AtomicCircularBuffer.h"

#include "Runtime/Threads/TestFixtures/CaptureLogInChild.h"
#include "Runtime/Threads/TestFixtures/ThreadTestSupport.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <vector>

namespace
{
typedef MultiWriterSingleReaderAtomicCircularBuffer Ring;

// Writes and reads one record of size bytes, moving both positions on by size rounded + 4.
void AdvancePositions(Ring& ring, uint32_t size)
{
    // The 4 spare bytes leave room for the padding Read copies along with the data, and keep the
    // vector non-empty when size is 0. The ring must be empty on entry, because Read takes the
    // oldest record rather than the one just committed.
    std::vector<uint8_t> bytes(size + 4, 0);
    void* header = ring.ReserveSpace(size);
    ASSERT_NE(nullptr, header);
    ring.Commit(header, bytes.data(), 0, size);
    ASSERT_TRUE(ring.Read(bytes.data(), static_cast<uint32_t>(bytes.size())));
}

// Gives the plain size only before the commit; afterwards the same word also carries the complete
// flag in its top bit.
uint32_t HeaderSize(const void* header)
{
    uint32_t size;
    std::memcpy(&size, header, sizeof(size));
    return size;
}
}

TEST(AtomicCircularBuffer, ReadOfAnEmptyRingReturnsFalseAndCopiesNothing)
{
    Ring ring(64);
    uint8_t destination[16];
    // A fill pattern that is not zero shows up even a copy of the ring's zeroed free space.
    std::memset(destination, 0xAB, sizeof(destination));
    EXPECT_FALSE(ring.Read(destination, sizeof(destination)));
    for (uint8_t byte : destination)
        EXPECT_EQ(0xAB, byte);
}

TEST(AtomicCircularBuffer, RecordSizesThatFitARingOf64Bytes)
{
    const struct
    {
        // A ring of 64 takes at most 64 - 8 = 56 bytes of data. 53 rounds up to 56 and, with its
        // header, uses exactly the 60 bytes allowed; 57 rounds up to 60 and would need 64.
        // 0xFFFFFFFF rounds up to 2^32, which has to be computed in 64 bits: in 32 bits it would
        // wrap to 0 and appear to fit.
        uint32_t size;
        bool fits;
    } cases[] = {{0, true}, {1, true}, {53, true}, {56, true}, {57, false}, {60, false}, {100, false}, {0xFFFFFFFF, false}};
    for (const auto& c : cases)
    {
        // Each size gets a new ring, so a refusal can only come from the size and not from space
        // an earlier case took.
        const std::string log = CaptureLogInChild([&] {
            Ring ring(64);
            std::printf("fits=%d\n", ring.ReserveSpace(c.size) != nullptr);
        });
        EXPECT_NE(std::string::npos, log.find(c.fits ? "fits=1" : "fits=0")) << c.size << log;
        // The message tells the two kinds of null apart: a size that can never fit is logged,
        // while a ring that is merely full returns null silently.
        EXPECT_EQ(!c.fits, log.find("can never fit") != std::string::npos) << c.size << log;
    }
}

TEST(AtomicCircularBuffer, ReserveStoresTheUnroundedSizeAndStopsShortOfTheReadPosition)
{
    Ring ring(64);
    void* header = ring.ReserveSpace(56);
    ASSERT_NE(nullptr, header);
    EXPECT_EQ(56u, HeaderSize(header));
    // Positions now read 0, reserve 60: even an empty record would reach the read position.
    EXPECT_EQ(nullptr, ring.ReserveSpace(56));
    EXPECT_EQ(nullptr, ring.ReserveSpace(0));
}

TEST(AtomicCircularBuffer, RecordLargerThanTheFreeSpaceIsRefusedInsteadOfOverwritingUnreadData)
{
    Ring ring(64);
    AdvancePositions(ring, 12); // read = reserve = 16
    void* unread = ring.ReserveSpace(12);
    ASSERT_NE(nullptr, unread); // reserve = 32, read = 16
    const uint8_t data[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ring.Commit(unread, data, 0, sizeof(data));

    // 100 bytes exceed the limit of 56, so the call is refused before the reserve position moves
    // and the checks below still start from read 16, reserve 32.
    const std::string log = CaptureLogInChild([&] { std::printf("reserved=%d\n", ring.ReserveSpace(100) != nullptr); });
    EXPECT_NE(std::string::npos, log.find("reserved=0")) << log;
    EXPECT_EQ(nullptr, ring.ReserveSpace(44)); // needs 48 bytes, 32 are free but 4 must stay
    // 16 bytes in use plus 44 make exactly 60, the most allowed. The new record runs from offset
    // 32 round to offset 12, stopping 4 bytes short of the unread header at 16, so the read below
    // must still find the first record whole.
    ASSERT_NE(nullptr, ring.ReserveSpace(40));

    uint8_t destination[12];
    ASSERT_TRUE(ring.Read(destination, sizeof(destination)));
    EXPECT_EQ(0, std::memcmp(data, destination, sizeof(data)));
}

TEST(AtomicCircularBuffer, RecordDataWrapsToTheBufferStart)
{
    Ring ring(64);
    AdvancePositions(ring, 52); // positions 56: the next header lies 8 bytes before the end
    uint8_t* header = static_cast<uint8_t*>(ring.ReserveSpace(36));
    ASSERT_NE(nullptr, header);
    // Position 56 is also offset 56 in a ring of 64, so stepping back from the header gives the
    // buffer's start and lets the test look at the raw bytes.
    uint8_t* start = header - 56;

    uint8_t first[16];
    uint8_t second[20];
    for (int i = 0; i < 16; ++i)
        first[i] = static_cast<uint8_t>(i + 1);
    for (int i = 0; i < 20; ++i)
        second[i] = static_cast<uint8_t>(i + 101);
    // The data begins at offset 60, so the copy is split: 4 bytes go before the end and the other
    // 12 to the start.
    ASSERT_TRUE(ring.WriteData(header, first, 0, sizeof(first)));
    EXPECT_EQ(0, std::memcmp(start + 60, first, 4));
    EXPECT_EQ(0, std::memcmp(start, first + 4, 12));
    // Offset 16 in the data lies at 56 + 4 + 16 = 76, already past the end, so this piece goes
    // whole to 76 - 64 = 12. It takes the other branch of WriteData from the split copy above.
    ring.Commit(header, second, 16, sizeof(second));
    EXPECT_EQ(0, std::memcmp(start + 12, second, 20));

    uint8_t destination[36];
    ASSERT_TRUE(ring.Read(destination, sizeof(destination)));
    EXPECT_EQ(0, std::memcmp(destination, first, 16));
    EXPECT_EQ(0, std::memcmp(destination + 16, second, 20));
    EXPECT_FALSE(ring.Read(destination, sizeof(destination)));
}

TEST(AtomicCircularBuffer, WritesOutsideTheRecordAreRefused)
{
    const std::string log = CaptureLogInChild([] {
        Ring ring(64);
        void* header = ring.ReserveSpace(8);
        const uint8_t data[16] = {};
        // The second write covers bytes 4 to 12 of an 8-byte record. It would still lie inside the
        // buffer, so only the check against the record's own size refuses it.
        std::printf("inside=%d outside=%d\n", ring.WriteData(header, data, 0, 8), ring.WriteData(header, data, 4, 8));
    });
    EXPECT_NE(std::string::npos, log.find("inside=1 outside=0")) << log;
    EXPECT_NE(std::string::npos, log.find("Circular buffer write outside its record.")) << log;
}

TEST(AtomicCircularBuffer, RecordLargerThanTheReaderDestinationIsDroppedAndTheNextIsRead)
{
    const std::string log = CaptureLogInChild([] {
        Ring ring(128);
        const uint8_t big[40] = {9};
        const uint8_t small[6] = {1, 2, 3, 4, 5, 6};
        // The two records take 44 and 12 bytes, so both reservations fit in the 124 usable bytes
        // and their results can go straight to Commit.
        ring.Commit(ring.ReserveSpace(sizeof(big)), big, 0, sizeof(big));
        ring.Commit(ring.ReserveSpace(sizeof(small)), small, 0, sizeof(small));
        uint8_t destination[8] = {};
        // One call does both: it drops the 40-byte record, then loops and returns the next. The 6
        // bytes are padded to 8, which fills the destination exactly.
        const bool read = ring.Read(destination, sizeof(destination));
        // The last Read finds the ring empty and leaves destination alone, so the result is the
        // same whichever argument is evaluated first.
        std::printf("read=%d match=%d more=%d\n", read, std::memcmp(destination, small, 6) == 0,
                    ring.Read(destination, sizeof(destination)));
    });
    EXPECT_NE(std::string::npos, log.find("read=1 match=1 more=0")) << log;
    EXPECT_NE(std::string::npos, log.find("record of 40 bytes does not fit the reader's 8 bytes; dropped")) << log;
}

TEST(AtomicCircularBuffer, RecordsBecomeReadableInReservationOrder)
{
    struct Writer
    {
        Ring* ring;
        void* header;
        // Set only after Commit has returned, so seeing it true proves that the commit did not
        // wait for the earlier record.
        std::atomic<bool> committed{false};
    };
    Ring ring(128);
    const uint32_t a = 0xA0A0A0A0u;
    const uint32_t b = 0xB0B0B0B0u;
    // Reserved before B's space, which alone decides that A is read first; the commits come in the
    // opposite order.
    void* headerA = ring.ReserveSpace(sizeof(a));
    Writer writer = {&ring, ring.ReserveSpace(sizeof(b))};
    ASSERT_NE(nullptr, headerA);
    ASSERT_NE(nullptr, writer.header);

    Thread thread;
    ASSERT_TRUE(thread.Run(
        [](void* data) -> void* {
            Writer* w = static_cast<Writer*>(data);
            // The lambda captures nothing and so cannot take the address of the outer b; it keeps
            // its own copy of the value.
            const uint32_t value = 0xB0B0B0B0u;
            w->ring->Commit(w->header, &value, 0, sizeof(value));
            w->committed = true;
            return nullptr;
        },
        &writer));
    // B's writer is not held up by A's, which has not committed (a descheduled writer); B's
    // record waits in the ring until A's is complete.
    ASSERT_TRUE(WaitUntil([&] { return writer.committed.load(); }));
    uint32_t value = 0;
    // Read looks only at the oldest header. A's has no complete flag yet, so B's finished record
    // behind it stays out of reach.
    EXPECT_FALSE(ring.Read(&value, sizeof(value)));
    ring.Commit(headerA, &a, 0, sizeof(a));
    ASSERT_TRUE(ring.Read(&value, sizeof(value)));
    EXPECT_EQ(a, value);
    ASSERT_TRUE(ring.Read(&value, sizeof(value)));
    EXPECT_EQ(b, value);
    EXPECT_FALSE(ring.Read(&value, sizeof(value)));
    thread.WaitForExit();
}

// A writer that finds the ring full sleeps in WaitForSpace until the reader frees space.
TEST(AtomicCircularBuffer, AWriterWaitingForSpaceWakesWhenTheReaderFreesIt)
{
    struct Waiter
    {
        Ring* ring;
        // Stays 0 until the thread has stored its own id, so the test does not look up a thread
        // state before there is one to look up.
        std::atomic<ThreadId> id{0};
        std::atomic<bool> done{false};
        std::atomic<bool> room{false};
    };
    Ring ring(64);
    // Each record takes 28 bytes, so two leave 56 of the 60 usable bytes in use and a third cannot
    // be reserved.
    uint8_t bytes[24] = {};
    void* header = ring.ReserveSpace(sizeof(bytes));
    ASSERT_NE(nullptr, header);
    ring.Commit(header, bytes, 0, sizeof(bytes));
    header = ring.ReserveSpace(sizeof(bytes));
    ASSERT_NE(nullptr, header);
    ring.Commit(header, bytes, 0, sizeof(bytes));
    ASSERT_EQ(nullptr, ring.ReserveSpace(sizeof(bytes)));

    Waiter waiter = {&ring};
    Thread thread;
    ASSERT_TRUE(thread.Run(
        [](void* data) -> void* {
            Waiter* w = static_cast<Waiter*>(data);
            w->id = Thread::GetCurrentThreadID();
            w->room = w->ring->WaitForSpace(24, 60.0);
            w->done = true;
            return nullptr;
        },
        &waiter));
    // The writer is asleep in its wait before the reader frees anything.
    EXPECT_TRUE(WaitUntil([&] { return waiter.id != 0 && ReadThreadStatField(waiter.id, 3) == "S"; }));
    uint8_t out[24];
    // One read is enough to wake the writer: 28 bytes stay in use, which is within half the ring
    // (32), so FreeRecord wakes it at once. The 28 bytes it asks for then bring the total to 56,
    // which fits.
    EXPECT_TRUE(ring.Read(out, sizeof(out)));
    // Far inside the writer's wait: only the reader's wake-up ends it this soon.
    EXPECT_TRUE(WaitUntil([&] { return waiter.done.load(); }));
    thread.WaitForExit();
    EXPECT_TRUE(waiter.room);
    // WaitForSpace only reports room and takes none, so the space is still there to reserve.
    EXPECT_NE(nullptr, ring.ReserveSpace(sizeof(bytes)));
}

TEST(AtomicCircularBuffer, WaitingForSpaceGivesUpWhenTheReaderFreesNone)
{
    Ring ring(64);
    uint8_t bytes[52] = {};
    void* header = ring.ReserveSpace(sizeof(bytes));
    ASSERT_NE(nullptr, header);
    ring.Commit(header, bytes, 0, sizeof(bytes));
    // 56 bytes are in use and this record needs 12 more, which exceeds 60. No reader runs, so the
    // deadline is never extended and the wait ends after 20 ms.
    EXPECT_FALSE(ring.WaitForSpace(8, 0.02));
    EXPECT_TRUE(ring.WaitForSpace(0, 0.02)); // a bare header still fits
    uint8_t out[52];
    ASSERT_TRUE(ring.Read(out, sizeof(out)));
    EXPECT_TRUE(ring.WaitForSpace(52, 0.02));
    // A record that never fits is not waited for.
    EXPECT_FALSE(ring.WaitForSpace(60, 600.0));
}

TEST(AtomicCircularBuffer, FreedSpaceHoldsNoStaleCompleteRecords)
{
    // Records of other sizes land where earlier ones lay; a reserved record not yet committed
    // is never read from what an earlier lap left there.
    Ring ring(64);
    for (uint32_t lap = 0; lap < 40; ++lap)
    {
        // Sizes run from 4 to 27 in a scattered order, so headers keep landing on offsets where
        // earlier laps had data.
        const uint32_t size = 4 + (lap * 7) % 24;
        // The top bit of each byte is set, so a leftover data word taken for a header would carry
        // the complete flag.
        std::vector<uint8_t> bytes(size, uint8_t(0x80 | lap));
        void* header = ring.ReserveSpace(size);
        ASSERT_NE(nullptr, header) << lap;
        std::vector<uint8_t> out(64);
        EXPECT_FALSE(ring.Read(out.data(), 64)) << "an uncommitted record was read at lap " << lap;
        ring.Commit(header, bytes.data(), 0, size);
        ASSERT_TRUE(ring.Read(out.data(), 64)) << lap;
        EXPECT_EQ(0, std::memcmp(out.data(), bytes.data(), size)) << lap;
    }
}

// A new ring of 16 MiB takes memory only where its records went: of the pages from 1 MiB on,
// which no record reached, next to none is resident, and the free space there reads as empty.
TEST(AtomicCircularBuffer, PagesNoRecordReachedTakeNoMemory)
{
    const uint32_t capacity = 16u << 20;
    Ring ring(capacity);
    ASSERT_EQ(capacity, ring.GetCapacity());
    // The first record lies at position 0, the buffer's start.
    uint8_t* start = static_cast<uint8_t*>(ring.ReserveSpace(16));
    ASSERT_NE(nullptr, start);
    const uint8_t payload[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ring.Commit(start, payload, 0, sizeof(payload));
    uint8_t out[16] = {};
    ASSERT_TRUE(ring.Read(out, sizeof(out)));
    EXPECT_EQ(0, std::memcmp(out, payload, sizeof(out)));
    EXPECT_FALSE(ring.Read(out, sizeof(out)));

    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // mincore needs a page-aligned address, so the start is rounded up and the end below is
    // rounded down; only whole pages inside the ring are counted.
    const uintptr_t from = (reinterpret_cast<uintptr_t>(start) + (1u << 20) + page - 1) & ~uintptr_t(page - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(start) + capacity) & ~uintptr_t(page - 1);
    const size_t pages = (to - from) / page;
    std::vector<unsigned char> resident(pages);
    // Asks the kernel about the pages without touching them; reading the bytes directly could make
    // them resident and spoil the count.
    ASSERT_EQ(0, mincore(reinterpret_cast<void*>(from), to - from, resident.data()));
    size_t residentPages = 0;
    for (unsigned char flags : resident)
        residentPages += flags & 1;
    EXPECT_LT(residentPages, pages / 16) << residentPages << " of " << pages << " pages resident";
}

TEST(AtomicCircularBuffer, CapacityThatIsNotAPowerOfTwoIsRoundedUp)
{
    const std::string log = CaptureLogInChild([] {
        Ring ring(100);
        // 120 is the largest record for 128 bytes, while a ring of 100 would stop at 92, so the
        // reservation shows that the rounded capacity is really in use.
        std::printf("capacity=%u fits=%d\n", ring.GetCapacity(), ring.ReserveSpace(120) != nullptr);
    });
    EXPECT_NE(std::string::npos, log.find("capacity=128 fits=1")) << log;
    EXPECT_NE(std::string::npos, log.find("Circular buffer capacity 100 is not a power of two")) << log;
}
