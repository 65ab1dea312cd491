/*
 * Exercises the socket classes and address helpers against the real network stack of the machine,
 * mostly over loopback. Ports are requested as 0 and read back, so the tests do not collide with
 * services already running. The SocketTest fixture captures the log, which lets a test demand that
 * an error is reported exactly once or that an ordinary condition stays silent. Where multicast is
 * unavailable the test skips itself, and the broadcast test works out its expectation from the
 * interfaces it finds.
 */
#include "Runtime/Network/DatagramSocket.h"
#include "Runtime/Network/MulticastSocket.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/ServerSocket.h"

#include "Runtime/Logging/LogCapture.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <string>
#include <vector>

namespace
{
// Adds a count by substring to the captured log, for messages whose tail depends on the system.
class SocketTest : public LogCapture
{
protected:
    static size_t ErrorsContaining(const char* text)
    {
        const std::vector<std::string> errors = Errors();
        // Counts messages, not occurrences: a message holding the text twice still adds one.
        return size_t(std::count_if(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(text) != std::string::npos; }));
    }
};

// A loopback port where nothing listens: bound by the OS, then released.
uint16_t ClosedLoopbackPort()
{
    ServerSocket server;
    EXPECT_TRUE(server.StartListening("127.0.0.1", 0, true));
    // The number is fetched before the server goes out of scope and gives the port up.
    return uint16_t(server.GetPort());
}

TEST_F(SocketTest, ConnectToAClosedPortFailsWithBothErrorsOnce)
{
    const uint16_t port = ClosedLoopbackPort();
    EXPECT_EQ(kInvalidSocket, Socket::Connect("127.0.0.1", port, 4000));
    // "Socket: connect failed, error: Connection refused(111)" and the plain "connect failed".
    EXPECT_EQ(1u, ErrorsContaining("Socket: connect failed, error: "));
    // 111 is ECONNREFUSED on Linux, so the code must come from the connection attempt itself.
    EXPECT_EQ(1u, ErrorsContaining("(111)"));
    const std::vector<std::string> errors = Errors();
    // Compares whole strings, so the longer message, which also holds these words, is not counted
    // here.
    EXPECT_EQ(1, std::count(errors.begin(), errors.end(), "connect failed"));
}

TEST_F(SocketTest, PollingConnectLogsNothing)
{
    // The last argument asks for silence, both for a refused connection and for a host that is no
    // address.
    EXPECT_EQ(kInvalidSocket, Socket::Connect("127.0.0.1", ClosedLoopbackPort(), 4000, true));
    EXPECT_EQ(kInvalidSocket, Socket::Connect("not an address", 1, 4000, true));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SocketTest, ConnectReachesAListenerAndAcceptsNonBlocking)
{
    ServerSocket server;
    // Port 0 lets the system choose, and GetPort must then give the chosen port, not 0.
    ASSERT_TRUE(server.StartListening("127.0.0.1", 0, false));
    ASSERT_GT(server.GetPort(), 0);
    // Returning at once with no connection is a normal answer for a listener started with false,
    // so the log has to stay empty.
    EXPECT_EQ(kInvalidSocket, server.Accept());   // nothing pending
    EXPECT_TRUE(Errors().empty());
    const TSocketHandle client = Socket::Connect("127.0.0.1", uint16_t(server.GetPort()), 4000);
    ASSERT_NE(kInvalidSocket, client);
    Socket clientSocket(client);
    // Accept does not block here, so the test first waits until the connection is pending.
    ASSERT_TRUE(server.WaitForAvailableRecvData(10000));
    // Sixteen bytes are just enough for the longest dotted IPv4 address, 15 characters, and its
    // terminator.
    char peer[16] = {};
    const TSocketHandle accepted = server.Accept(peer, sizeof(peer));
    ASSERT_NE(kInvalidSocket, accepted);
    Socket acceptedSocket(accepted);
    EXPECT_STREQ("127.0.0.1", peer);
    ASSERT_TRUE(clientSocket.WaitForAvailableSendBuffer(10000));
    EXPECT_EQ(5, clientSocket.Send("hello", 5));
    ASSERT_TRUE(acceptedSocket.WaitForAvailableRecvData(10000));
    // Zeroed and longer than the message, so the five received bytes are followed by a terminator.
    char text[8] = {};
    EXPECT_EQ(5, acceptedSocket.Recv(text, sizeof(text)));
    EXPECT_STREQ("hello", text);
}

TEST_F(SocketTest, SecondStartListeningIsRefusedAndKeepsListening)
{
    ServerSocket server;
    ASSERT_TRUE(server.StartListening("127.0.0.1", 0, false));
    EXPECT_FALSE(server.StartListening("127.0.0.1", 0, false));
    EXPECT_EQ(1u, ErrorsContaining("already listening"));
    EXPECT_TRUE(server.IsListening());
    // Connecting shows that the refused second call left the first listener and its port working.
    const TSocketHandle client = Socket::Connect("127.0.0.1", uint16_t(server.GetPort()), 4000);
    EXPECT_NE(kInvalidSocket, client);
    // This handle was never wrapped in a Socket, so the test closes it itself.
    Socket::Close(client);
}

TEST_F(SocketTest, SendToAPeerThatClosedFailsWithoutEndingTheProcess)
{
    ServerSocket server;
    // Started with true so that Accept below can wait for the client without a separate readiness
    // check.
    ASSERT_TRUE(server.StartListening("127.0.0.1", 0, true));
    Socket client(Socket::Connect("127.0.0.1", uint16_t(server.GetPort()), 4000));
    ASSERT_TRUE(client.IsValid());
    ::close(server.Accept());
    // The first sends may still be taken; a later one meets the reset instead of a signal.
    long result = 0;
    // The bound keeps the test from running forever if no send ever fails.
    for (int i = 0; i < 1000 && result >= 0; ++i)
    {
        client.WaitForAvailableSendBuffer(1000);
        result = client.Send("x", 1);
    }
    EXPECT_LT(result, 0);
    // Either code is right: ECONNRESET when the send meets the peer's reset, EPIPE once the
    // connection is already known to be broken.
    EXPECT_TRUE(errno == EPIPE || errno == ECONNRESET) << errno;
}

TEST_F(SocketTest, CheckErrorTable)
{
    // The column expected holds the one errno the caller tolerates. A result of 0 or 5 is no error
    // whatever errno says, while -1 with ECONNREFUSED is one although EWOULDBLOCK is tolerated.
    // EINTR passes where EWOULDBLOCK is expected, and an expected value of 0 tolerates none of the
    // codes tried with it.
    struct Case { long result; int error; int expected; bool isError; };
    const Case cases[] = {
        {0, EINVAL, 0, false}, {5, EINVAL, 0, false}, {-1, EAGAIN, EWOULDBLOCK, false}, {-1, EINTR, EWOULDBLOCK, false},
        {-1, EINPROGRESS, EINPROGRESS, false}, {-1, ECONNREFUSED, EWOULDBLOCK, true}, {-1, EINVAL, 0, true},
    };
    for (const Case& c : cases)
    {
        // Set directly before the call, because streaming or logging from the previous row may
        // have changed errno.
        errno = c.error;
        EXPECT_EQ(c.isError, Socket::CheckError(c.result, nullptr, c.expected)) << c.result << " " << c.error;
    }
    errno = ECONNRESET;
    // Without the third argument a connection reset counts as an error and is logged with the
    // step's name, the system's text and the number.
    EXPECT_TRUE(Socket::CheckError(-1, "test step"));
    EXPECT_EQ(1u, ErrorsContaining("Socket: test step, error: Connection reset by peer(104)"));
}

TEST_F(SocketTest, MulticastLoopsBackToAMember)
{
    MulticastSocket receiver;
    // A group port the OS gives: a free UDP port found by binding port 0.
    uint16_t port = 0;
    {
        Socket probe(AF_INET, SOCK_DGRAM, 0);
        // Zeroed, so the probe binds to every interface with port 0 and the system picks a free
        // port.
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        socklen_t length = sizeof(address);
        ::bind(probe.GetHandle(), reinterpret_cast<sockaddr*>(&address), length);
        ::getsockname(probe.GetHandle(), reinterpret_cast<sockaddr*>(&address), &length);
        // Read in the inner scope, because the probe has to be gone before the receiver takes the
        // port.
        port = ntohs(address.sin_port);
    }
    ASSERT_TRUE(receiver.Initialize("225.0.0.222", port, true));
    if (!receiver.Join())
        GTEST_SKIP() << "no multicast on this machine";
    // The sender goes out through the loopback interface, so the receiver is a member there too.
    ip_mreq onLoopback = {};
    onLoopback.imr_multiaddr.s_addr = inet_addr("225.0.0.222");
    // Join alone leaves the interface to the routing table, which need not pick loopback.
    onLoopback.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
    ::setsockopt(receiver.GetHandle(), IPPROTO_IP, IP_ADD_MEMBERSHIP, &onLoopback, sizeof(onLoopback));
    MulticastSocket sender;
    ASSERT_TRUE(sender.Initialize("225.0.0.222", port, false));
    // A time to live of 1 keeps the datagram from being forwarded by a router.
    ASSERT_TRUE(sender.SetTTL(1));
    // With looping off, members on the sending machine would not get the datagram.
    ASSERT_TRUE(sender.SetLoop(true));
    in_addr loopback = {};
    loopback.s_addr = htonl(INADDR_LOOPBACK);
    ::setsockopt(sender.GetHandle(), IPPROTO_IP, IP_MULTICAST_IF, &loopback, sizeof(loopback));
    // Three bytes include the terminator, so the received text can be compared as a C string.
    if (sender.Send("hi", 3) < 0)
        GTEST_SKIP() << "no multicast route: " << errno;
    ASSERT_TRUE(receiver.WaitForAvailableRecvData(10000));
    char text[8] = {};
    EXPECT_EQ(3, receiver.Recv(text, sizeof(text)));
    EXPECT_STREQ("hi", text);
    EXPECT_TRUE(receiver.Disband());
}

TEST(NetworkUtility, AddressesAndNames)
{
    const std::vector<TolvaStr> ips = GetIPs();
    EXPECT_NE(ips.end(), std::find(ips.begin(), ips.end(), TolvaStr("127.0.0.1")));
    EXPECT_NE("127.0.0.1", GetFirstNonLoopbackIP());
    // One byte is held back, since gethostname need not terminate a name it had to cut.
    char expected[128] = {};
    ::gethostname(expected, sizeof(expected) - 1);
    EXPECT_EQ(TolvaStr(expected), GetHostName());
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(54997);
    address.sin_addr.s_addr = htonl(0x7F000001);
    EXPECT_EQ("127.0.0.1:54997", AddressToString(reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    // Three bytes are too few to hold an address, so the fixed placeholder comes back instead of
    // text read from beyond them.
    EXPECT_EQ("xxxx:xx", AddressToString(reinterpret_cast<sockaddr*>(&address), 3));
}
}

namespace
{
// A successful row gives the length of the address structure, a failing one -1. Rows without
// printed text skip the conversion back, since address then holds nothing to print.
TEST(NetworkUtility, ResolveAddressTable)
{
    struct Case { const char* host; int family; int length; const char* printed; };
    const Case cases[] = {
        {"127.0.0.1", AF_INET, int(sizeof(sockaddr_in)), "127.0.0.1:4242"},
        {"::1", AF_INET6, int(sizeof(sockaddr_in6)), "::1:4242"},
        // An IPv4 host for an IPv6 socket resolves through its mapped form.
        {"127.0.0.1", AF_INET6, int(sizeof(sockaddr_in6)), "::ffff:127.0.0.1:4242"},
        {"not.an.address", AF_INET, -1, nullptr},
        {"127.0.0.1", AF_UNIX, -1, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.host);
        sockaddr_storage address;
        const int length = ResolveAddress(c.host, 4242, reinterpret_cast<sockaddr*>(&address), sizeof(address), c.family);
        EXPECT_EQ(c.length, length);
        if (c.printed != nullptr)
        {
            // The resolved length is passed on, so the two helpers are checked against each other.
            // IPv6 hosts are printed without brackets, as in ::1:4242.
            EXPECT_EQ(TolvaStr(c.printed), AddressToString(reinterpret_cast<sockaddr*>(&address), unsigned(length)));
        }
    }
    sockaddr_in small;
    // A sockaddr_in is too small for an IPv6 address, so the call has to fail rather than write
    // past it.
    EXPECT_EQ(-1, ResolveAddress("::1", 1, reinterpret_cast<sockaddr*>(&small), sizeof(small), AF_INET6));
    // A missing host is refused as well, not taken to mean any interface.
    EXPECT_EQ(-1, ResolveAddress(nullptr, 1, reinterpret_cast<sockaddr*>(&small), sizeof(small), AF_INET));
}

TEST(NetworkUtility, HostAndPortOfAnAddress)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(55001);
    // Read byte by byte, 0x0A000102 is 10, 0, 1 and 2.
    address.sin_addr.s_addr = htonl(0x0A000102);
    char host[64] = {};
    int port = 0;
    AddressToHostAndPort(reinterpret_cast<sockaddr*>(&address), sizeof(address), host, sizeof(host), port);
    EXPECT_STREQ("10.0.1.2", host);
    EXPECT_EQ(55001, port);
    AddressToHostAndPort(reinterpret_cast<sockaddr*>(&address), 2, host, sizeof(host), port);
    // The port was 55001 from the call before, so -1 shows that a failure overwrites it.
    EXPECT_EQ(-1, port);
}
}

namespace
{
// The loopback address and port a socket is bound to.
sockaddr_in BoundAddress(TSocketHandle handle)
{
    sockaddr_in address = {};
    // getsockname takes the room available through length and writes the real size back, so it has
    // to be set beforehand.
    socklen_t length = sizeof(address);
    EXPECT_EQ(0, ::getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length));
    return address;
}

TEST_F(SocketTest, DatagramsTravelBetweenBoundSocketsAndAnEmptySocketReceivesNothingQuietly)
{
    int family = 0;
    DatagramSocket receiver(CreateBoundDatagramSocket("127.0.0.1", 0, family));
    ASSERT_TRUE(receiver.IsValid());
    // The bound socket's family comes back through the reference and is needed to build addresses
    // that fit it.
    EXPECT_EQ(AF_INET, family);
    const sockaddr_in to = BoundAddress(receiver.GetHandle());
    ASSERT_NE(0, to.sin_port);

    char buffer[64];
    sockaddr_in from = {};
    unsigned fromLength = sizeof(from);
    // An empty socket gives 0 at once, and the last line of the test checks that this logged
    // nothing.
    EXPECT_EQ(0u, receiver.RecvFrom(buffer, sizeof(buffer), reinterpret_cast<sockaddr*>(&from), fromLength));

    DatagramSocket sender;
    // A default-made socket has no handle until its first SendTo, yet already names IPv4 as its
    // family.
    EXPECT_FALSE(sender.IsValid());
    EXPECT_EQ(AF_INET, sender.GetFamily());
    EXPECT_TRUE(sender.SendTo("datagram", 8, reinterpret_cast<const sockaddr*>(&to), sizeof(to)));
    ASSERT_TRUE(receiver.WaitForAvailableRecvData(10000));
    // The length goes in as room and comes out as size, so it is set again after the earlier
    // receive.
    fromLength = sizeof(from);
    ASSERT_EQ(8u, receiver.RecvFrom(buffer, sizeof(buffer), reinterpret_cast<sockaddr*>(&from), fromLength));
    // A datagram carries no terminator, so the string is built from the buffer with an explicit
    // length.
    EXPECT_EQ("datagram", std::string(buffer, 8));
    EXPECT_EQ(unsigned(sizeof(sockaddr_in)), fromLength);
    // The system chose the sender's port on its first send, and the receiver must see that same
    // port. Both values are in network order, so they compare without conversion.
    EXPECT_EQ(BoundAddress(sender.GetHandle()).sin_port, from.sin_port);
    EXPECT_EQ(htonl(INADDR_LOOPBACK), from.sin_addr.s_addr);
    EXPECT_TRUE(Errors().empty());
}

// For UDP a refusal arrives as an ICMP message after the send has already succeeded, and Linux
// reports it on a later call of the connected socket. The receive must turn that into zero bytes
// and a readable last error, without logging it.
TEST_F(SocketTest, ADatagramRefusedByItsTargetIsNotAnErrorOfTheNextReceive)
{
    int family = 0;
    DatagramSocket socket(CreateBoundDatagramSocket("127.0.0.1", 0, family));
    ASSERT_TRUE(socket.IsValid());
    // A port nobody holds: bound, then released.
    sockaddr_in closed;
    {
        DatagramSocket released(CreateBoundDatagramSocket("127.0.0.1", 0, family));
        // The address is copied while the socket still holds the port; leaving the scope gives the
        // port up.
        closed = BoundAddress(released.GetHandle());
    }
    // Connected to it, the socket hears of the refusal on its next call.
    ASSERT_EQ(0, ::connect(socket.GetHandle(), reinterpret_cast<const sockaddr*>(&closed), sizeof(closed)));
    // A connected socket already has its destination, so no address is passed.
    EXPECT_TRUE(socket.SendTo("x", 1, nullptr, 0));
    char buffer[4];
    unsigned length = 0;
    int error = 0;
    // The refusal may take a moment to arrive, so the receive is repeated up to 100 times, each
    // after a bounded wait.
    for (int i = 0; i < 100 && error != ECONNREFUSED; ++i)
    {
        socket.WaitForAvailableRecvData(100);
        const size_t received = socket.RecvFrom(buffer, sizeof(buffer), nullptr, length);
        // Fetched directly after the receive, before the expectation below or another call can
        // change it.
        error = Socket::GetLastError();
        EXPECT_EQ(0u, received);
    }
    EXPECT_EQ(ECONNREFUSED, error);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SocketTest, BindingATakenPortOrAnUnknownHostGivesNoSocket)
{
    int family = 0;
    DatagramSocket first(CreateBoundDatagramSocket("127.0.0.1", 0, family));
    ASSERT_TRUE(first.IsValid());
    const uint16_t port = ntohs(BoundAddress(first.GetHandle()).sin_port);
    // No real family is negative, so the value still being there afterwards proves that a failed
    // call leaves the reference alone.
    family = -7;
    EXPECT_EQ(kInvalidSocket, CreateBoundDatagramSocket("127.0.0.1", port, family));
    EXPECT_EQ(-7, family);
    // The text after the prefix is a fixed wording for a port in use, not the one the system gives
    // for that errno.
    EXPECT_EQ(1u, ConsoleLinesContaining("Socket: bind failed, error: Only one usage of each socket address"));
    // Names under .invalid are reserved and never resolve, so this fails in the lookup and does
    // not reach the bind.
    EXPECT_EQ(kInvalidSocket, CreateBoundDatagramSocket("no-such-host.invalid", 1, family));
    EXPECT_EQ(1u, ConsoleLinesContaining("getaddrinfo: "));
}

TEST_F(SocketTest, AWrappedHandleThatCannotBeMadeNonBlockingIsNotValid)
{
    DatagramSocket none(kInvalidSocket);
    EXPECT_FALSE(none.IsValid());
    // Without a handle there is no family to ask for, so 0 is reported.
    EXPECT_EQ(0, none.GetFamily());
    // A handle that is no open file cannot change mode.
    int pipeEnds[2];
    // The pipe supplies descriptor numbers that were valid a moment ago; once closed, they make
    // the change of mode fail.
    ASSERT_EQ(0, ::pipe(pipeEnds));
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    DatagramSocket closed(pipeEnds[0]);
    EXPECT_FALSE(closed.IsValid());
    // Two handles were wrapped by now, so the single line also shows that kInvalidSocket is not
    // reported as a failure.
    EXPECT_EQ(1u, ConsoleLinesContaining("Error: cannot set socket in non block mode"));
}

TEST(NetworkUtility, BroadcastAddressesAreThoseOfTheBroadcastInterfacesOnceEachInOrder)
{
    // The host part of each address of an interface that is up, broadcasts and is not loopback,
    // all ones; two interfaces on one subnet give one address.
    std::set<uint32_t> expected;
    ifaddrs* list = nullptr;
    ASSERT_EQ(0, ::getifaddrs(&list));
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
    {
        // An interface without an address has a null ifa_addr, so that test must come first.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || !(entry->ifa_flags & IFF_UP) ||
            !(entry->ifa_flags & IFF_BROADCAST) || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        const uint32_t host = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
        const uint32_t prefix = uint32_t(__builtin_popcount(ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr)));
        const uint32_t hostBits = prefix == 0 ? 0xFFFFFFFFu : (prefix >= 32 ? 0u : (1u << (32 - prefix)) - 1u);
        expected.insert(htonl(host | hostBits));
    }
    ::freeifaddrs(list);

    uint32_t addresses[32];
    const int count = GetBroadcastAddresses(addresses, 32);
    ASSERT_GE(count, 0);
    EXPECT_EQ(std::vector<uint32_t>(expected.begin(), expected.end()), std::vector<uint32_t>(addresses, addresses + count));
    // A capacity of zero gives a count of zero, which is no failure.
    EXPECT_EQ(0, GetBroadcastAddresses(addresses, 0));
    if (count > 1)
    {
        // With more addresses than room, the count returned is what was stored, not what exists.
        EXPECT_EQ(1, GetBroadcastAddresses(addresses, 1));
    }
}
}
