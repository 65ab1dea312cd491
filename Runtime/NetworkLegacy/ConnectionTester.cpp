/*
 * Runs one connectivity test at a time against a remote tester, as a small state machine over a
 * peer of its own. RunTest picks the kind of test and starts connecting; Update, called
 * repeatedly, sends the request once the tester accepts and turns its answer into a status. Finish
 * ends a test by storing the status, clearing m_Kind and shutting the peer down, so the next
 * RunTest starts the peer again. m_Kind tells whether a test is running, m_Status how the last one
 * ended, and m_StartTime serves both the time-out and the pause after an error.
 */
#include "Runtime/NetworkLegacy/ConnectionTester.h"

#include "External/RakNet/BitStream.h"
#include "External/RakNet/GetTime.h"
#include "External/RakNet/MessageIdentifiers.h"
#include "External/RakNet/RakPeerInterface.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/NetworkLegacy/NetworkLogging.h"
#include "Runtime/NetworkLegacy/NetworkManager.h"

#include <string>

namespace
{
const double kTestTimeout = 60.0;
const double kRetryAfterError = 61.0;
const int kTesterPeerPriority = -99999;

// RakNet's clock counts milliseconds; the limits above are in seconds.
double TesterNow()
{
    return double(RakNet::GetTime()) / 1000.0;
}

std::string TesterText(const RakNet::SystemAddress& address)
{
    // Room for the longest IPv4 address with port: 15 characters, a separator, 5 digits and the
    // terminator make 22.
    char text[22];
    return address.ToString(true, text);
}
}

// The peer is only created here. It opens no socket until RunTest starts it.
ConnectionTester::ConnectionTester(const RakNet::SystemAddress& address) : m_Peer(RakNet::GetRakPeerInterface()), m_Address(address) {}

ConnectionTester::~ConnectionTester()
{
    m_Peer->Shutdown(0);
    RakNet::DestroyRakPeerInterface(m_Peer);
}

// Resetting the status also lifts the pause after an error, since RunTest checks the time only
// while the status is kError. The peer object is kept and just shut down, so pointers from GetPeer
// stay valid.
void ConnectionTester::SetAddress(const RakNet::SystemAddress& address)
{
    m_Address = address;
    m_Status = kUndetermined;
    m_Kind = kNone;
    m_Peer->Shutdown(200);
    m_Connected = false;
}

// True means only that the attempt has begun; whether the tester accepts arrives later as a packet
// in Update. On false the status is already kError, so callers just return.
bool ConnectionTester::Connect(const char* failure)
{
    char host[22];
    m_Address.ToString(false, host);
    if (m_Peer->Connect(host, m_Address.port, nullptr, 0, 12, 500))
        return true;
    NetErrorLog(nullptr, "%s", failure);
    m_Status = kError;
    return false;
}

int ConnectionTester::RunTest(bool natTest)
{
    const double now = TesterNow();
    if (m_Status == kError)
    {
        // The pause counts from the start of the failed test, not from the moment it failed: a
        // test begun at 0 s that fails at 10 s can be repeated at 61 s.
        if (now - m_StartTime < kRetryAfterError)
            return kError;
        // Set here as well as below because a failed Startup returns before the later assignment,
        // and the new pause must count from this attempt.
        m_StartTime = now;
        m_Status = kUndetermined;
    }
    // A running test is left alone, whichever kind is asked for now.
    if (m_Kind != kNone)
        return kUndetermined;
    if (!m_Peer->IsActive())
    {
        // Port 0 lets the system choose a free port, so the tester's peer doesn't compete with the
        // game server for its port.
        const RakNet::SocketDescriptor descriptor(0, "");
        if (!m_Peer->Startup(2, 1, &descriptor, 1, kTesterPeerPriority))
        {
            NetErrorLog(nullptr, "Failed to initialize network connection before NAT test.");
            m_Status = kError;
            return kError;
        }
        m_Connected = false;
    }
    m_StartTime = now;
    // Without a public address only the NAT test makes sense; natTest forces it even when there is
    // one.
    if (!CheckForPublicAddress() || natTest)
    {
        if (!m_Connected)
        {
            NetLog(nullptr, "Connecting to connection tester at %s", TesterText(m_Address).c_str());
            if (!Connect("Failed to connect to connection tester during NAT test."))
                return kError;
        }
        // Set only after Connect has succeeded, so a failed start doesn't leave a test marked as
        // running. The request itself waits for the tester's acceptance.
        m_Kind = kNATTest;
        m_Status = kUndetermined;
        return kUndetermined;
    }
    NetLog(nullptr, "Starting public address connection test.");
    const NetworkManager* network = GetNetworkManagerPtr();
    // The tester has to connect back to a server on this machine. With none running the answer is
    // known at once, and Finish closes the peer started above.
    if (network == nullptr || !network->IsServer())
    {
        Finish(kPublicIPNoServerStarted);
        return kPublicIPNoServerStarted;
    }
    if (!Connect("Failed to connect the connection tester."))
        return kError;
    m_Kind = kPublicAddressTest;
    m_Status = kUndetermined;
    return kUndetermined;
}

// Called from Update once the connection stands; m_Kind decides the request. A NAT request is the
// identifier alone, a public-address request adds the server's port as 32 bits.
void ConnectionTester::SendTestRequest()
{
    RakNet::BitStream request;
    if (m_Kind == kNATTest)
    {
        NetLog(nullptr, "Starting NAT connection test.");
        request.Write(uint8_t(kNATTypeRequest));
        m_Peer->Send(request, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, m_Address, false);
        return;
    }
    NetworkManager* network = GetNetworkManagerPtr();
    const int32_t port = network != nullptr ? network->GetLocalPort() : 0;
    request.Write(uint8_t(kTestPublicAddress));
    request.Write(port);
    m_Peer->Send(request, RakNet::HIGH_PRIORITY, RakNet::RELIABLE, 0, m_Address, false);
    NetLog(nullptr, "Connection Tester requesting test on external IP and port %d", int(port));
}

void ConnectionTester::Finish(int status)
{
    m_Status = status;
    m_Kind = kNone;
    m_Peer->Shutdown(200);
    m_Connected = false;
}

// The good outcome of a public-address test comes through this call, while the bad one,
// kPortBlocked, comes as a packet in Update.
void ConnectionTester::ReachedServer()
{
    Finish(kPublicIPIsConnectable);
}

int ConnectionTester::Update()
{
    // Strictly more than the limit: at exactly 60 seconds the test still runs.
    if (m_Kind != kNone && TesterNow() - m_StartTime > kTestTimeout)
    {
        DebugStringToFile("Timeout during connection test", 0, __FILE__, __LINE__, kLogModeLog, 0);
        m_Kind = kNone;
        return kError;
    }
    if (!m_Peer->IsActive() || m_Kind == kNone)
        return m_Status;
    for (RakNet::Packet* packet = m_Peer->Receive(); packet != nullptr; packet = m_Peer->Receive())
    {
        // An empty packet is read as identifier 0, so its data is not touched.
        const uint8_t identifier = packet->length > 0 ? packet->data[0] : 0;
        const std::string from = TesterText(packet->systemAddress);
        // Stays kUndetermined for messages that don't end the test, such as an acceptance or an
        // unknown identifier.
        int result = kUndetermined;
        switch (identifier)
        {
        // An existing connection brings no new acceptance, so the request is sent from here
        // instead.
        case RakNet::ID_ALREADY_CONNECTED:
            NetLog(nullptr, "Already connected to connection tester, attempting to trigger new test.");
            m_Connected = true;
            SendTestRequest();
            break;
        case RakNet::ID_CONNECTION_REQUEST_ACCEPTED:
            m_Connected = true;
            SendTestRequest();
            break;
        case RakNet::ID_CONNECTION_ATTEMPT_FAILED:
            NetLog(nullptr, "Failed to connect to connection tester at %s", from.c_str());
            result = kError;
            break;
        case RakNet::ID_NO_FREE_INCOMING_CONNECTIONS:
            NetErrorLog(nullptr, "The connection tester is not accepting new connections, test finished.");
            result = kError;
            break;
        case RakNet::ID_DISCONNECTION_NOTIFICATION:
            NetLog(nullptr, "Disconnected from connection tester.");
            result = kError;
            break;
        case RakNet::ID_CONNECTION_LOST:
            NetErrorLog(nullptr, "Lost connection to connection tester.");
            result = kError;
            break;
        case RakNet::ID_CONNECTION_BANNED:
            NetLog(nullptr, "The connection tester has banned this connection.");
            result = kError;
            break;
        case kNATTypeResult:
        {
            // Indexed by the type byte of the answer, so the order is part of the protocol: type 1
            // gives kNATPunchthroughFullCone.
            static const int kStatusOfType[] = {kPublicIPIsConnectable, kNATPunchthroughFullCone, kNATPunchthroughAddressRestrictedCone,
                                                kLimitedNATPunchthroughPortRestricted, kLimitedNATPunchthroughSymmetric};
            // A missing type byte becomes 0xFF, which lies past the table and ends in the same
            // error as an unknown type.
            const uint8_t type = packet->length > 1 ? packet->data[1] : 0xFF;
            if (type < sizeof(kStatusOfType) / sizeof(kStatusOfType[0]))
                result = kStatusOfType[type];
            else
            {
                NetErrorLog(nullptr, "Connection Tester returned invalid NAT type.");
                result = kError;
            }
            break;
        }
        case kPortBlocked:
            result = kPublicIPPortBlocked;
            break;
        default:
            NetLog(nullptr, "Received invalid message type %d from connection tester at %s", int(identifier), from.c_str());
            break;
        }
        // The packet goes back to the peer before Finish may shut that peer down. After Finish the
        // loop stops, as packets still waiting belong to a test that is over.
        m_Peer->DeallocatePacket(packet);
        if (result != kUndetermined)
        {
            Finish(result);
            break;
        }
    }
    m_Peer->Flush();
    return m_Status;
}
