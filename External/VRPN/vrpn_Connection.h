#pragma once

// The link from a process to one device server: a UDP socket shared by every remote of that
// server address (the remotes make and release it). mainloop subscribes the remotes' devices
// until the server welcomes them and hands each arriving report to the remotes of its device.
// The kit runs on one thread.

#include "External/VRPN/vrpn_Socket.h"

#include <chrono>
#include <set>
#include <string>
#include <vector>

class vrpn_BaseRemote;
struct vrpn_Message;

class vrpn_Connection
{
public:
    // The connection to the server address, shared; an unusable one (never connected) when the
    // address does not resolve or no socket opens.
    static vrpn_Connection* Acquire(const std::string& server);
    void Release();

    // Whether the server has welcomed a device of this connection.
    bool connected() const { return m_Connected; }
    void mainloop();

    void AddRemote(vrpn_BaseRemote* remote);
    void RemoveRemote(vrpn_BaseRemote* remote);

private:
    explicit vrpn_Connection(const std::string& server);
    ~vrpn_Connection() = default;

    void Subscribe();
    void Dispatch(const vrpn_Message& message);

    std::string m_Server;
    vrpn_Socket m_Socket;
    sockaddr_in m_ServerAddress = {};
    bool m_Usable = false;
    bool m_Connected = false;
    int m_References = 0;
    std::vector<vrpn_BaseRemote*> m_Remotes;
    std::set<std::string> m_Welcomed;
    std::chrono::steady_clock::time_point m_LastSubscribe;
};
