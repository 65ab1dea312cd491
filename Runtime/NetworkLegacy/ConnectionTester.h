#pragma once

// Tells a game what connectivity it has, through a connection tester service reached by its own
// peer: a NAT test asks the tester for this system's NAT type, a public-address test asks the
// tester to connect to the running server's port. Statuses are those of the scripts'
// ConnectionTesterStatus; a test gives up after 60 seconds, and after an error no new test
// starts for 61. Owned by the network manager; main thread only.

#include "External/RakNet/RakNetTypes.h"

#include <cstdint>

namespace RakNet { class RakPeerInterface; }

class ConnectionTester
{
public:
    enum Status
    {
        kError = -2,
        kUndetermined = -1,
        kPublicIPIsConnectable = 2,
        kPublicIPPortBlocked = 3,
        kPublicIPNoServerStarted = 4,
        kLimitedNATPunchthroughPortRestricted = 5,
        kLimitedNATPunchthroughSymmetric = 6,
        kNATPunchthroughFullCone = 7,
        kNATPunchthroughAddressRestrictedCone = 8,
    };
    enum Kind { kNone = 0, kNATTest = 1, kPublicAddressTest = 2 };
    // The tester's messages in the engine's numbering.
    enum Message : uint8_t { kNATTypeRequest = 107, kNATTypeResult = 108, kTestPublicAddress = 253, kPortBlocked = 254 };

    explicit ConnectionTester(const RakNet::SystemAddress& address);
    ~ConnectionTester();
    ConnectionTester(const ConnectionTester&) = delete;
    ConnectionTester& operator=(const ConnectionTester&) = delete;

    int  RunTest(bool natTest);
    int  Update();                          // every packet of the tester's peer; the status
    void SetAddress(const RakNet::SystemAddress& address);  // a new tester: status -1, nothing running
    // The tester reached the running server: a public address that can be connected to.
    void ReachedServer();
    void Finish(int status);
    int  GetStatus() const                  { return m_Status; }
    int  GetKind() const                    { return m_Kind; }
    const RakNet::SystemAddress& GetAddress() const { return m_Address; }
    RakNet::RakPeerInterface* GetPeer()     { return m_Peer; }

private:
    void SendTestRequest();
    bool Connect(const char* failure);

    int m_Status = kUndetermined;
    int m_Kind = kNone;
    RakNet::RakPeerInterface* m_Peer = nullptr;
    RakNet::SystemAddress m_Address;
    double m_StartTime = 0.0;
    bool m_Connected = false;
};
