/*
 * Feeds the upload and download handlers bytes directly, with no server and no request, and checks
 * what they hold or pass on. In the script handler's tests ReceiveData only queues, and Pump,
 * called here on the test's own thread, hands the queued messages to a recording receiver. The
 * record is compared as one whole list, so the order and number of calls count as much as their
 * content. Those tests need the manager running, which their fixture sees to.
 */
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/TestFixtures/Released.h"
#include "Runtime/WebRequest/DownloadHandlerScript.h"
#include "Runtime/WebRequest/UploadHandler.h"
#include "Runtime/WebRequest/WebRequestManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Stands for the script: records each call, refuses data after a number of pieces when asked.
class RecordingReceiver : public DownloadHandlerScript::Receiver
{
public:
    // The default of -1 is counted down away from zero, so the test for zero in ReceiveData is not
    // met and such a receiver takes each piece.
    RecordingReceiver(std::vector<std::string>& calls, size_t pieceLimit, int piecesBeforeRefusal = -1)
        : m_Calls(calls), m_PieceLimit(pieceLimit), m_PiecesLeft(piecesBeforeRefusal) {}

    size_t GetPieceLimit() const override { return m_PieceLimit; }
    bool ReceiveContentLength(uint32_t length) override
    {
        m_Calls.push_back("length " + std::to_string(length));
        return true;
    }
    bool ReceiveData(const uint8_t* bytes, size_t length) override
    {
        // Tested before the count goes down: with a limit of 1 the first piece is recorded and
        // leaves 0, and the second is refused.
        if (m_PiecesLeft == 0)
        {
            m_Calls.push_back("refused");
            return false;
        }
        --m_PiecesLeft;
        m_Calls.push_back("data " + std::string(reinterpret_cast<const char*>(bytes), length));
        return true;
    }
    bool CompleteContent() override
    {
        m_Calls.push_back("complete");
        return true;
    }
    float GetProgress() override { return 0.5f; }

private:
    // Held by reference, so the list has to outlive the handler: the tests declare it first.
    std::vector<std::string>& m_Calls;
    size_t m_PieceLimit;
    int m_PiecesLeft;
};

Released<DownloadHandlerScript> ScriptHandler(std::vector<std::string>& calls, size_t pieceLimit, int piecesBeforeRefusal = -1)
{
    Released<DownloadHandlerScript> handler(TOLVA_NEW(DownloadHandlerScript, kMemWebRequest)());
    handler->SetReceiver(TOLVA_NEW(RecordingReceiver, kMemWebRequest)(calls, pieceLimit, piecesBeforeRefusal));
    return handler;
}
}

TEST(UploadHandlerRaw, ReadsInTheCallersUnitsToTheEnd)
{
    const char payload[] = "0123456789";
    Released<UploadHandlerRaw> handler(TOLVA_NEW(UploadHandlerRaw, kMemWebRequest)(payload, 10));
    char buffer[8] = {};
    EXPECT_EQ(10u, handler->GetBytesToSend());
    // The buffer's unit size comes before the number of units, as in fread, but the result is in
    // bytes.
    EXPECT_EQ(4, handler->Read(buffer, 1, 4));
    EXPECT_EQ("0123", std::string(buffer, 4));
    EXPECT_FLOAT_EQ(0.4f, handler->GetProgress());
    EXPECT_EQ(4, handler->Read(buffer, 1, 4));
    // Only 2 of the 10 bytes are left after two reads of 4, so the last piece is short rather than
    // an error.
    EXPECT_EQ(2, handler->Read(buffer, 1, 4));
    EXPECT_EQ("89", std::string(buffer, 2));
    // The end of a payload reads as 0, which differs from the -1 of a handler that never had one.
    EXPECT_EQ(0, handler->Read(buffer, 1, 4));
    EXPECT_EQ(0u, handler->GetBytesToSend());
    EXPECT_EQ(10u, handler->GetBytesSent());
    EXPECT_FLOAT_EQ(1.0f, handler->GetProgress());
    handler->Rewind();
    EXPECT_EQ(10u, handler->GetBytesToSend());
    // Four units of 2 bytes give 8, not 4: bytes are returned, and they just fill the buffer.
    EXPECT_EQ(8, handler->Read(buffer, 2, 4));

    // Made without payload: no data to read, and nothing left to send.
    Released<UploadHandlerRaw> empty(TOLVA_NEW(UploadHandlerRaw, kMemWebRequest)(nullptr, 0));
    EXPECT_EQ(-1, empty->Read(buffer, 1, 4));
    EXPECT_EQ(0u, empty->GetBytesToSend());
    EXPECT_EQ(nullptr, empty->GetData());
    EXPECT_FLOAT_EQ(1.0f, empty->GetProgress());
}

TEST(DownloadHandlerBuffer, ProgressIsAHalfWithoutALengthThenTheShareThatArrived)
{
    Released<DownloadHandlerBuffer> handler(TOLVA_NEW(DownloadHandlerBuffer, kMemWebRequest)());
    EXPECT_FLOAT_EQ(0.5f, handler->GetProgress());
    handler->OnContentLength(100);
    EXPECT_EQ(100u, handler->GetContentLength());
    const std::string part(25, 'x');
    EXPECT_EQ(25u, handler->ReceiveData(part.data(), part.size()));
    // 25 of the 100 announced bytes have arrived.
    EXPECT_FLOAT_EQ(0.25f, handler->GetProgress());
    handler->OnContentLength(40);       // a smaller total keeps the room made
    EXPECT_EQ(100u, handler->GetContentLength());
    EXPECT_FALSE(handler->IsDone());
    handler->OnCompleteContent();
    EXPECT_TRUE(handler->IsDone());
    // Completion alone brings progress to 1, although 25 bytes are fewer than the announced total.
    EXPECT_FLOAT_EQ(1.0f, handler->GetProgress());
    EXPECT_EQ(25u, handler->GetBytesReceived());
    // The copy holds the 25 bytes that arrived, not the room made for 100.
    EXPECT_EQ(std::vector<uint8_t>(25, 'x'), handler->CopyData());
}

namespace
{
// A script's handler streams while the module runs; once it is shut down a handler takes nothing
// more, whichever test shut it down before.
class ScriptDownload : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(GetWebRequestManager().Initialize()); }
    void TearDown() override { GetWebRequestManager().Cleanup(); }
};
}

TEST_F(ScriptDownload, MessagesReachTheScriptInPiecesOfItsBufferAfterTheLength)
{
    struct Case
    {
        size_t pieceLimit;
        std::vector<std::string> expected;
    };
    // Pieces are cut within one delivery and not joined across two: with a limit of 4, ten bytes
    // become 4, 4 and 2, and "ab" stays apart although it would fit beside "89". A limit of 0
    // means no cutting.
    const Case cases[] = {
        {4, {"length 12", "data 0123", "data 4567", "data 89", "data ab", "complete"}},
        {0, {"length 12", "data 0123456789", "data ab", "complete"}},
        {10, {"length 12", "data 0123456789", "data ab", "complete"}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> calls;
        Released<DownloadHandlerScript> handler = ScriptHandler(calls, c.pieceLimit);
        handler->OnContentLength(12);
        EXPECT_EQ(10u, handler->ReceiveData("0123456789", 10));
        EXPECT_TRUE(handler->IsBusy());
        EXPECT_EQ(2u, handler->ReceiveData("ab", 2));
        // False means that the handler still expects messages, even though its queue is now empty.
        // The manager keeps pumping it until the answer is true.
        EXPECT_FALSE(handler->Pump());
        EXPECT_FALSE(handler->IsBusy());
        handler->OnCompleteContent();
        EXPECT_TRUE(handler->Pump());
        EXPECT_EQ(c.expected, calls) << "piece limit " << c.pieceLimit;
        EXPECT_EQ(12u, handler->GetBytesReceived());
        EXPECT_FALSE(handler->IsDone());    // a script's handler hears CompleteContent instead
    }
}

TEST_F(ScriptDownload, AScriptThatRefusesHearsNothingMoreAndTheTransferStops)
{
    std::vector<std::string> calls;
    Released<DownloadHandlerScript> handler = ScriptHandler(calls, 4, 1);
    // All ten bytes are accepted because the script has not been asked yet. The refusal comes in
    // Pump: "0123" is taken, "4567" refused, and "89" is not offered.
    EXPECT_EQ(10u, handler->ReceiveData("0123456789", 10));
    EXPECT_TRUE(handler->Pump());
    EXPECT_TRUE(handler->IsStopped());
    EXPECT_FALSE(handler->IsBusy());
    // Taking fewer bytes than offered is how the handler tells the transfer to stop.
    EXPECT_EQ(0u, handler->ReceiveData("more", 4));
    handler->OnCompleteContent();
    EXPECT_TRUE(handler->Pump());
    EXPECT_EQ((std::vector<std::string>{"data 0123", "refused"}), calls);
}

TEST_F(ScriptDownload, AFailedRequestEndsTheHandlerWithoutCompleteContent)
{
    std::vector<std::string> calls;
    Released<DownloadHandlerScript> handler = ScriptHandler(calls, 0);
    EXPECT_EQ(3u, handler->ReceiveData("abc", 3));
    EXPECT_FALSE(handler->Pump());
    handler->OnAbort();
    // An aborted handler counts as finished, so Pump answers true, yet the list gains no
    // "complete".
    EXPECT_TRUE(handler->Pump());
    EXPECT_EQ((std::vector<std::string>{"data abc"}), calls);
}
