#pragma once

// A device server on 127.0.0.1 for tests and test games: mainloop welcomes the remotes that
// subscribe to a device; the reports go to every subscriber of their device.

#include "External/VRPN/vrpn_Socket.h"

#include <map>
#include <string>
#include <vector>

struct vrpn_Message;

class vrpn_LoopbackServer
{
public:
    explicit vrpn_LoopbackServer(int port = 0);     // 0: any free port

    bool IsOpen() const { return m_Socket.IsOpen(); }
    int  GetPort() const { return m_Socket.GetPort(); }
    // "127.0.0.1:port", the server part of a remote's name.
    std::string GetAddress() const;

    void mainloop();
    int  GetSubscriberCount(const std::string& device) const;

    void ReportAnalog(const std::string& device, const std::vector<double>& channels);
    void ReportButton(const std::string& device, int button, int state);
    void ReportTracker(const std::string& device, int sensor, const double position[3], const double rotation[4]);
    // A datagram as it is, to the device's subscribers.
    void SendRaw(const std::string& device, const std::vector<uint8_t>& datagram);

private:
    void Send(const vrpn_Message& message);

    vrpn_Socket m_Socket;
    std::map<std::string, std::vector<sockaddr_in>> m_Subscribers;
};
