/*
 * Checks the byte queue on its own first, then the streams over a real loopback connection whose
 * other end is driven with raw socket calls. The queue tests count blocks and bytes, so they
 * depend on the exact growth steps. The stream tests cover the peer's close, a queue much smaller
 * than the data, a peer that never reads, and pumping by hand through Poll.
 */
#include "Runtime/Network/TestFixtures/LoopbackPair.h"
#include "Runtime/Network/ThreadedSocketStream.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <thread>
#include <vector>

namespace
{
// The shifted term keeps the bytes from repeating every 256: byte 0 is 0 but byte 256 is 1, so
// data displaced by a whole block of 256 or 1,024 does not compare equal.
std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t((i * 131) ^ (i >> 8));
    return bytes;
}

size_t ReadAll(SocketRingBuffer& buffer, std::vector<uint8_t>& out)
{
    // Sized to the bytes held, so a single Read drains the queue.
    out.resize(buffer.GetBytesHeld());
    return buffer.Read(out.data(), out.size());
}

// Blocking raw read of exactly size bytes from the socket; false on close or error.
bool ReadExactly(TSocketHandle handle, uint8_t* to, size_t size)
{
    while (size > 0)
    {
        const ssize_t got = ::recv(handle, to, size, 0);
        if (got <= 0)
            return false;
        to += got;
        size -= size_t(got);
    }
    return true;
}

TEST(SocketRingBuffer, ThreeThousandBytesGrowByDoublingAndLeaveTheLastBlock)
{
    SocketRingBuffer buffer(8 * 1024 * 1024);
    const std::vector<uint8_t> bytes = Pattern(3000);
    EXPECT_EQ(3000u, buffer.Write(bytes.data(), bytes.size()));
    // Blocks of 1,024, 1,024 and 2,048 bytes: 4,096 together.
    EXPECT_EQ(3, buffer.GetBlockCount());
    // Growth adds the current capacity: 1,024 + 1,024 + 2,048. The last block takes the remaining
    // 952 bytes.
    EXPECT_EQ(4096u, buffer.GetCapacity());
    EXPECT_EQ(3000u, buffer.GetBytesHeld());
    std::vector<uint8_t> read;
    EXPECT_EQ(3000u, ReadAll(buffer, read));
    EXPECT_EQ(bytes, read);
    // Draining frees the two full blocks, while the block still being written stays although it is
    // empty.
    EXPECT_EQ(1, buffer.GetBlockCount());
    EXPECT_EQ(2048u, buffer.GetCapacity());
}

TEST(SocketRingBuffer, HoldsNoMoreThanItsLimitAndPeeksAcrossBlocksAndWraps)
{
    SocketRingBuffer buffer(1500, 1024);
    const std::vector<uint8_t> bytes = Pattern(4000);
    // The first block takes 1,024 bytes and its successor only 476, where the limit stops the
    // copy.
    EXPECT_EQ(1500u, buffer.Write(bytes.data(), bytes.size()));
    uint8_t* at = nullptr;
    EXPECT_EQ(0u, buffer.GetWriteSpan(at));
    EXPECT_FALSE(buffer.WaitForRoom(0));
    // Consume 1,000 bytes, then write 1,000 more: the first block's bytes wrap past its end.
    std::vector<uint8_t> out(1000);
    ASSERT_TRUE(buffer.Peek(out.data(), out.size()));
    EXPECT_TRUE(std::equal(out.begin(), out.end(), bytes.begin()));
    const uint8_t* readAt = nullptr;
    size_t consumed = 0;
    while (consumed < 1000)
    {
        const size_t span = std::min<size_t>(1000 - consumed, buffer.GetReadSpan(readAt));
        buffer.CommitRead(span);
        consumed += span;
    }
    EXPECT_TRUE(buffer.WaitForRoom(0));
    // 548 bytes fill the second block and a third one takes 452. With the 24 bytes left in the
    // first, the following Peek crosses three blocks.
    EXPECT_EQ(1000u, buffer.Write(bytes.data() + 1500, 1000));
    std::vector<uint8_t> rest(1500);
    ASSERT_TRUE(buffer.Peek(rest.data(), rest.size()));
    EXPECT_TRUE(std::equal(rest.begin(), rest.end(), bytes.begin() + 1000));
    // One byte more than is held must fail instead of giving a shorter result.
    EXPECT_FALSE(buffer.Peek(rest.data(), 1501));
}

TEST(SocketRingBuffer, ReleaseWakesAWaitingConsumer)
{
    SocketRingBuffer buffer(1024);
    // Passes whichever thread runs first, since Release leaves its flag set. The result is false
    // because no bytes ever arrive.
    std::thread consumer([&] { EXPECT_FALSE(buffer.WaitForData(-1)); });
    buffer.Release();
    consumer.join();
}

TEST(ThreadedSocketStream, PeerBytesStayReadableAfterItClosed)
{
    LoopbackPair pair;
    EXPECT_TRUE(pair.IsConnected());
    ThreadedSocketStream stream(pair.TakeAccepted(), 1 << 20, 1 << 20);
    const std::vector<uint8_t> bytes = Pattern(100);
    ASSERT_EQ(100, ::send(pair.client, bytes.data(), bytes.size(), 0));
    ::close(pair.client);
    pair.client = kInvalidSocket;
    // The reader sees the close only after the 100 bytes; wait (bounded) until it has.
    for (int i = 0; i < 100000 && !stream.HasPendingData(); ++i)
        stream.GetRecvBuffer().WaitForData(1);
    ASSERT_TRUE(stream.HasPendingData());
    EXPECT_TRUE(stream.IsConnected());
    std::vector<uint8_t> got(100);
    EXPECT_TRUE(stream.RecvAll(got.data(), got.size()));
    EXPECT_EQ(bytes, got);
    // Reading the last byte does not end the connection yet; the Recv below, which finds the queue
    // empty, does.
    EXPECT_TRUE(stream.IsConnected());
    uint8_t more = 0;
    EXPECT_EQ(0, stream.Recv(&more, 1));
    EXPECT_FALSE(stream.IsConnected());
}

TEST(ThreadedSocketStream, SendAllThroughASmallQueueArrivesWhole)
{
    LoopbackPair pair;
    EXPECT_TRUE(pair.IsConnected());
    const std::vector<uint8_t> bytes = Pattern(1 << 20);
    std::vector<uint8_t> got(bytes.size());
    bool received = false;
    // The peer must drain the socket while SendAll runs: 1 MiB is 256 times the send queue, and
    // the sender waits whenever that is full.
    std::thread peer([&] { received = ReadExactly(pair.client, got.data(), got.size()); });
    {
        ThreadedSocketStream stream(pair.TakeAccepted(), 4096, 4096);
        EXPECT_FALSE(stream.CanSendNonBlocking(4097));
        EXPECT_TRUE(stream.SendAll(bytes.data(), bytes.size()));
        // Joined while the stream still exists, so bytes left in its queue can reach the peer. The
        // join also makes the flag and the buffer, both written by the peer thread, readable here.
        peer.join();
    }
    EXPECT_TRUE(received);
    EXPECT_EQ(bytes, got);
}

TEST(ThreadedSocketStream, FullQueueTakesNothingAndABoundedSendGivesUp)
{
    LoopbackPair pair;
    EXPECT_TRUE(pair.IsConnected());
    ThreadedSocketStream stream(pair.TakeAccepted(), 4096, 4096);
    // The peer never reads: the kernel buffers fill, then the queue.
    const std::vector<uint8_t> bytes = Pattern(64 << 20);
    EXPECT_FALSE(stream.SendAll(bytes.data(), bytes.size(), 200));
    // A full queue answers 0, not a negative value, so it is not mistaken for a lost connection.
    EXPECT_EQ(0, stream.Send(bytes.data(), 1));
    EXPECT_TRUE(stream.IsConnected());
}

TEST(BufferedSocketStream, PollPumpsBothWaysAndAnEmptyReceiveWouldBlock)
{
    LoopbackPair pair;
    EXPECT_TRUE(pair.IsConnected());
    BufferedSocketStream stream(pair.TakeAccepted(), 1 << 16, 1 << 16);
    uint8_t byte = 0;
    EXPECT_EQ(-1, stream.Recv(&byte, 1));
    EXPECT_TRUE(stream.WouldBlock());
    EXPECT_EQ(5, stream.Send("hello", 5));
    // Send only filled the queue; the bytes reach the socket during this call.
    EXPECT_TRUE(stream.Poll(5));
    char text[6] = {};
    ASSERT_TRUE(ReadExactly(pair.client, reinterpret_cast<uint8_t*>(text), 5));
    EXPECT_STREQ("hello", text);
    ASSERT_EQ(3, ::send(pair.client, "abc", 3, 0));
    char got[4] = {};
    // No explicit Poll is needed, as RecvAll pumps through WaitForRecvData each time the queue is
    // empty.
    EXPECT_TRUE(stream.RecvAll(got, 3));
    EXPECT_STREQ("abc", got);
}
}
