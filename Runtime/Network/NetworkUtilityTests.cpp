// The legacy networking's address helpers: DNS answers crafted byte by byte in the wire format,
// the public-address judgement and the address slots.

#include "Runtime/Network/NetworkUtility.h"

#include "External/RakNet/RakNetTypes.h"
#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
typedef std::vector<uint8_t> Bytes;

// Writes a name in DNS wire form, each label behind its length byte and a zero byte at the end.
// "host.test" becomes 4, host, 4, test, 0, which is 11 bytes. Labels must stay within 63
// characters, as the top two bits of a length byte have another use.
void AppendName(Bytes& bytes, const std::string& name)
{
    size_t start = 0;
    while (start < name.size())
    {
        size_t dot = name.find('.', start);
        // The last label has no dot after it and runs to the end of the name; start then lands
        // past the size and the loop ends.
        if (dot == std::string::npos)
            dot = name.size();
        bytes.push_back(uint8_t(dot - start));
        bytes.insert(bytes.end(), name.begin() + long(start), name.begin() + long(dot));
        start = dot + 1;
    }
    bytes.push_back(0);
}

// A response to the A query of the name with one answer record of the type (1 A, 5 CNAME).
Bytes Answer(const std::string& name, uint16_t type, const Bytes& data)
{
    Bytes bytes{0x12, 0x34, 0x81, 0x80, 0, 1, 0, 1, 0, 0, 0, 0};
    AppendName(bytes, name);
    bytes.insert(bytes.end(), {0, 1, 0, 1});                        // type A, class IN
    bytes.insert(bytes.end(), {0xC0, 0x0C, 0, uint8_t(type), 0, 1, 0, 0, 0x0E, 0x10});
    // The length is taken from the data itself, high byte first. A record of the wrong size, like
    // the one for short.test, is thus still well formed and gets as far as the length test in
    // ParseFirstAnswer.
    bytes.push_back(uint8_t(data.size() >> 8));
    bytes.push_back(uint8_t(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

// The data of a CNAME record is the target's name in wire form, written here in full without
// pointers.
Bytes Alias(const std::string& target)
{
    Bytes name;
    AppendName(name, target);
    return name;
}

// Replies by queried name. They are global, like the counter, because DNSQueryFunction is a plain
// function pointer that carries no state.
std::map<std::string, Bytes> gAnswers;
int gQueries = 0;

// Answers from gAnswers by exact name and counts each call, failed ones included. An unknown name,
// a type other than 1 or a reply too big for the buffer gives -1, which DNSLookup takes as a
// failed query.
int FakeQuery(const char* name, int type, unsigned char* answer, int answerSize)
{
    ++gQueries;
    const auto found = gAnswers.find(name);
    if (type != 1 || found == gAnswers.end() || int(found->second.size()) > answerSize)
        return -1;
    std::memcpy(answer, found->second.data(), found->second.size());
    return int(found->second.size());
}

// Gives each test FakeQuery with an empty table and a zero count. The query function is shared by
// the whole process, so TearDown has to put the system's resolver back or later tests would still
// get the fake.
class DNSLookupTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        gAnswers.clear();
        gQueries = 0;
        SetDNSQueryFunction(FakeQuery);
    }
    void TearDown() override
    {
        SetDNSQueryFunction(nullptr);
        LogCapture::TearDown();
    }
};

TEST_F(DNSLookupTest, AnAddressRecordGivesDottedText)
{
    gAnswers["host.test"] = Answer("host.test", 1, {81, 2, 3, 4});
    const char* address = DNSLookup("host.test");
    ASSERT_NE(address, nullptr);
    EXPECT_STREQ(address, "81.2.3.4");
}

TEST_F(DNSLookupTest, AliasesAreFollowedToTheirAddress)
{
    gAnswers["www.test"] = Answer("www.test", 5, Alias("edge.test"));
    gAnswers["edge.test"] = Answer("edge.test", 5, Alias("origin.test"));
    gAnswers["origin.test"] = Answer("origin.test", 1, {10, 0, 0, 7});
    const char* address = DNSLookup("www.test");
    ASSERT_NE(address, nullptr);
    EXPECT_STREQ(address, "10.0.0.7");
    EXPECT_EQ(gQueries, 3);
}

TEST_F(DNSLookupTest, AnAliasLoopStopsAtTheDepthBound)
{
    gAnswers["a.test"] = Answer("a.test", 5, Alias("b.test"));
    gAnswers["b.test"] = Answer("b.test", 5, Alias("a.test"));
    EXPECT_EQ(DNSLookup("a.test"), nullptr);
    // The first name is asked at depth 0 and the aliases at 1 to 8, so nine queries alternate
    // between the two names.
    EXPECT_EQ(gQueries, kMaxDNSAliasDepth + 1);
    // The message names the host first asked for, not the alias reached when the lookup gave up.
    EXPECT_EQ(ConsoleLinesContaining("DNSLookup: Error looking up a.test: more than 8 aliases"), 1u);
}

TEST_F(DNSLookupTest, FailuresAndBrokenAnswersGiveNull)
{
    gAnswers["short.test"] = Answer("short.test", 1, {1, 2, 3});       // an A record of 3 bytes
    Bytes cut = Answer("cut.test", 1, {1, 2, 3, 4});
    // Six bytes are the four of the address and the two of the length before them, so the record
    // breaks off and cannot be parsed.
    cut.resize(cut.size() - 6);
    gAnswers["cut.test"] = cut;
    EXPECT_EQ(DNSLookup("missing.test"), nullptr);
    EXPECT_EQ(ConsoleLinesContaining("DNSLookup: Error looking up missing.test (-1)"), 1u);
    EXPECT_EQ(DNSLookup("short.test"), nullptr);
    EXPECT_EQ(DNSLookup("cut.test"), nullptr);
    EXPECT_EQ(DNSLookup(""), nullptr);
    EXPECT_EQ(DNSLookup(nullptr), nullptr);
}

TEST_F(DNSLookupTest, ResolveAddressFillsOnlyAnEmptyAddress)
{
    gAnswers["server.test"] = Answer("server.test", 1, {192, 0, 2, 9});
    RakNet::SystemAddress empty;
    empty.port = 50005;
    ResolveAddress(empty, "server.test", "Cannot resolve the server");
    // The comparison uses the port set above, so it also checks that resolving left the port
    // alone.
    EXPECT_EQ(empty, RakNet::SystemAddress("192.0.2.9", 50005));

    RakNet::SystemAddress filled("127.0.0.1", 7);
    // The address is already set, so the call returns before any lookup although server.test has
    // an answer.
    ResolveAddress(filled, "server.test", "Cannot resolve the server");
    EXPECT_EQ(filled, RakNet::SystemAddress("127.0.0.1", 7));
    EXPECT_TRUE(Errors().empty());
}

TEST(NetworkAddresses, ThePublicJudgementIsTheLastAddresss)
{
    struct Case
    {
        std::vector<TolvaStr> addresses;
        bool isPublic;
    };
    const Case cases[] = {
        {{"192.168.1.5", "81.2.3.4"}, true},
        {{"81.2.3.4", "192.168.1.5"}, false},
        {{"10.0.0.0"}, true},           // the ends of a private range do not count
        {{"10.0.0.1"}, false},
        {{"10.255.255.255"}, true},
        {{"172.16.0.1"}, false},
        {{"172.32.0.1"}, true},
        {{"169.254.3.3"}, false},
        {{"192.168.0.0"}, true},
        {{"127.0.0.1"}, false},         // never in the slots: the list is empty
        {{}, false},
    };
    for (const Case& test : cases)
    {
        char slots[kIPSlotCount][kIPSlotSize];
        // The cases pass through FillIPSlots first, so a loopback entry is gone before the
        // judgement, and slots needs no initial value.
        const int count = FillIPSlots(test.addresses, slots);
        EXPECT_EQ(IsLastAddressPublic(slots, count), test.isPublic) << (test.addresses.empty() ? "none" : test.addresses.back().c_str());
    }
}

TEST(NetworkAddresses, TheSlotsHoldTenAddressesWithoutLoopback)
{
    std::vector<TolvaStr> addresses{"127.0.0.1"};
    for (int i = 1; i <= 12; ++i)
        addresses.push_back(TolvaStr(("10.1.1." + std::to_string(i)).c_str()));
    char slots[kIPSlotCount][kIPSlotSize];
    EXPECT_EQ(FillIPSlots(addresses, slots), 10);
    EXPECT_STREQ(slots[0], "10.1.1.1");
    EXPECT_STREQ(slots[9], "10.1.1.10");
}

TEST(NetworkAddresses, TheLocalAddressTowardsLoopbackIsLoopback)
{
    // Traffic to loopback also leaves from loopback, so the expected result does not depend on the
    // machine's network.
    SetLocalIPProbeAddress("127.0.0.1");
    EXPECT_EQ(GetLocalIP(), TolvaStr("127.0.0.1"));
    // The probe address is shared by the process, so the default is put back for other tests.
    SetLocalIPProbeAddress(nullptr);
}
}
