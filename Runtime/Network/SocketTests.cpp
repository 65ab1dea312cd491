#include "Runtime/Network/MulticastSocket.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/ServerSocket.h"

#include "Runtime/Logging/LogCapture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace
{
class SocketTest : public LogCapture
{
protected:
    static size_t ErrorsContaining(const char* text)
    {
        const std::vector<std::string> errors = Errors();
        return size_t(std::count_if(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(text) != std::string::npos; }));
    }
};

// A loopback port where nothing listens: bound by the OS, then released.
uint16_t ClosedLoopbackPort()
{
    ServerSocket server;
    EXPECT_TRUE(server.StartListening("127.0.0.1", 0, true));
    return uint16_t(server.GetPort());
}

TEST_F(SocketTest, ConnectToAClosedPortFailsWithBothErrorsOnce)
{
    const uint16_t port = ClosedLoopbackPort();
    EXPECT_EQ(kInvalidSocket, Socket::Connect("127.0.0.1", port, 4000));
    // "Socket: connect failed, error: Connection refused(111)" and the plain "connect failed".
    EXPECT_EQ(1u, ErrorsContaining("Socket: connect failed, error: "));
    EXPECT_EQ(1u, ErrorsContaining("(111)"));
    const std::vector<std::string> errors = Errors();
    EXPECT_EQ(1, std::count(errors.begin(), errors.end(), "connect failed"));
}

TEST_F(SocketTest, PollingConnectLogsNothing)
{
    EXPECT_EQ(kInvalidSocket, Socket::Connect("127.0.0.1", ClosedLoopbackPort(), 4000, true));
    EXPECT_EQ(kInvalidSocket, Socket::Connect("not an address", 1, 4000, true));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SocketTest, ConnectReachesAListenerAndAcceptsNonBlocking)
{
    ServerSocket server;
    ASSERT_TRUE(server.StartListening("127.0.0.1", 0, false));
    ASSERT_GT(server.GetPort(), 0);
    EXPECT_EQ(kInvalidSocket, server.Accept());   // nothing pending
    EXPECT_TRUE(Errors().empty());
    const TSocketHandle client = Socket::Connect("127.0.0.1", uint16_t(server.GetPort()), 4000);
    ASSERT_NE(kInvalidSocket, client);
    Socket clientSocket(client);
    ASSERT_TRUE(server.WaitForAvailableRecvData(10000));
    char peer[16] = {};
    const TSocketHandle accepted = server.Accept(peer, sizeof(peer));
    ASSERT_NE(kInvalidSocket, accepted);
    Socket acceptedSocket(accepted);
    EXPECT_STREQ("127.0.0.1", peer);
    ASSERT_TRUE(clientSocket.WaitForAvailableSendBuffer(10000));
    EXPECT_EQ(5, clientSocket.Send("hello", 5));
    ASSERT_TRUE(acceptedSocket.WaitForAvailableRecvData(10000));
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
    const TSocketHandle client = Socket::Connect("127.0.0.1", uint16_t(server.GetPort()), 4000);
    EXPECT_NE(kInvalidSocket, client);
    Socket::Close(client);
}

TEST_F(SocketTest, SendToAPeerThatClosedFailsWithoutEndingTheProcess)
{
    ServerSocket server;
    ASSERT_TRUE(server.StartListening("127.0.0.1", 0, true));
    Socket client(Socket::Connect("127.0.0.1", uint16_t(server.GetPort()), 4000));
    ASSERT_TRUE(client.IsValid());
    ::close(server.Accept());
    // The first sends may still be taken; a later one meets the reset instead of a signal.
    long result = 0;
    for (int i = 0; i < 1000 && result >= 0; ++i)
    {
        client.WaitForAvailableSendBuffer(1000);
        result = client.Send("x", 1);
    }
    EXPECT_LT(result, 0);
    EXPECT_TRUE(errno == EPIPE || errno == ECONNRESET) << errno;
}

TEST_F(SocketTest, CheckErrorTable)
{
    struct Case { long result; int error; int expected; bool isError; };
    const Case cases[] = {
        {0, EINVAL, 0, false}, {5, EINVAL, 0, false}, {-1, EAGAIN, EWOULDBLOCK, false}, {-1, EINTR, EWOULDBLOCK, false},
        {-1, EINPROGRESS, EINPROGRESS, false}, {-1, ECONNREFUSED, EWOULDBLOCK, true}, {-1, EINVAL, 0, true},
    };
    for (const Case& c : cases)
    {
        errno = c.error;
        EXPECT_EQ(c.isError, Socket::CheckError(c.result, nullptr, c.expected)) << c.result << " " << c.error;
    }
    errno = ECONNRESET;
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
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        socklen_t length = sizeof(address);
        ::bind(probe.GetHandle(), reinterpret_cast<sockaddr*>(&address), length);
        ::getsockname(probe.GetHandle(), reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ASSERT_TRUE(receiver.Initialize("225.0.0.222", port, true));
    if (!receiver.Join())
        GTEST_SKIP() << "no multicast on this machine";
    // The sender goes out through the loopback interface, so the receiver is a member there too.
    ip_mreq onLoopback = {};
    onLoopback.imr_multiaddr.s_addr = inet_addr("225.0.0.222");
    onLoopback.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
    ::setsockopt(receiver.GetHandle(), IPPROTO_IP, IP_ADD_MEMBERSHIP, &onLoopback, sizeof(onLoopback));
    MulticastSocket sender;
    ASSERT_TRUE(sender.Initialize("225.0.0.222", port, false));
    ASSERT_TRUE(sender.SetTTL(1));
    ASSERT_TRUE(sender.SetLoop(true));
    in_addr loopback = {};
    loopback.s_addr = htonl(INADDR_LOOPBACK);
    ::setsockopt(sender.GetHandle(), IPPROTO_IP, IP_MULTICAST_IF, &loopback, sizeof(loopback));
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
    char expected[128] = {};
    ::gethostname(expected, sizeof(expected) - 1);
    EXPECT_EQ(TolvaStr(expected), GetHostName());
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(54997);
    address.sin_addr.s_addr = htonl(0x7F000001);
    EXPECT_EQ("127.0.0.1:54997", AddressToString(reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    EXPECT_EQ("xxxx:xx", AddressToString(reinterpret_cast<sockaddr*>(&address), 3));
}
}

namespace
{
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
            EXPECT_EQ(TolvaStr(c.printed), AddressToString(reinterpret_cast<sockaddr*>(&address), unsigned(length)));
    }
    sockaddr_in small;
    EXPECT_EQ(-1, ResolveAddress("::1", 1, reinterpret_cast<sockaddr*>(&small), sizeof(small), AF_INET6));
    EXPECT_EQ(-1, ResolveAddress(nullptr, 1, reinterpret_cast<sockaddr*>(&small), sizeof(small), AF_INET));
}

TEST(NetworkUtility, HostAndPortOfAnAddress)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(55001);
    address.sin_addr.s_addr = htonl(0x0A000102);
    char host[64] = {};
    int port = 0;
    AddressToHostAndPort(reinterpret_cast<sockaddr*>(&address), sizeof(address), host, sizeof(host), port);
    EXPECT_STREQ("10.0.1.2", host);
    EXPECT_EQ(55001, port);
    AddressToHostAndPort(reinterpret_cast<sockaddr*>(&address), 2, host, sizeof(host), port);
    EXPECT_EQ(-1, port);
}
}
