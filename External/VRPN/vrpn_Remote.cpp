/*
 * Connects named devices to the shared connection of their server and passes its reports to
 * registered handlers. The base class splits the name and holds one connection reference for its
 * lifetime; the connection calls Deliver, where each remote type drops kinds of message that are
 * not its own and calls its handlers in order of registration.
 */
#include "External/VRPN/vrpn_Remote.h"

#include "External/VRPN/vrpn_Connection.h"
#include "External/VRPN/vrpn_Wire.h"

#include <cstdio>
#include <cstring>

vrpn_BaseRemote::vrpn_BaseRemote(const char* name)
{
    const std::string full = name != nullptr ? name : "";
    const size_t at = full.find('@');
    std::string server;
    if (at == std::string::npos || at == 0)
        std::fprintf(stderr, "vrpn: device name '%s' is not of the form device@server\n", full.c_str());
    else
    {
        m_Device = full.substr(0, at);
        server = full.substr(at + 1);
    }
    // Done for a rejected name too, so m_Connection is never null and the other methods need no
    // check.
    m_Connection = vrpn_Connection::Acquire(server);
    m_Connection->AddRemote(this);
}

vrpn_BaseRemote::~vrpn_BaseRemote()
{
    // Has to come before Release, which may delete the connection.
    m_Connection->RemoveRemote(this);
    m_Connection->Release();
}

void vrpn_BaseRemote::mainloop()
{
    // Pumps the shared connection, so handlers of other remotes on the same server may run as
    // well.
    m_Connection->mainloop();
}

void vrpn_Analog_Remote::register_change_handler(void* userdata, vrpn_ANALOGCHANGEHANDLER handler)
{
    m_Handlers.push_back({userdata, handler, -1});
}

void vrpn_Analog_Remote::Deliver(const vrpn_Message& message)
{
    if (message.kind != vrpn_kAnalogReport)
        return;
    // channel points into the message, so a handler has to copy what it wants to keep.
    const vrpn_ANALOGCB info = {int(message.values.size()), message.values.data()};
    for (const auto& entry : m_Handlers)
        entry.handler(entry.userdata, info);
}

void vrpn_Button_Remote::register_change_handler(void* userdata, vrpn_BUTTONCHANGEHANDLER handler)
{
    m_Handlers.push_back({userdata, handler, -1});
}

void vrpn_Button_Remote::Deliver(const vrpn_Message& message)
{
    if (message.kind != vrpn_kButtonReport)
        return;
    const vrpn_BUTTONCB info = {message.number, message.state};
    for (const auto& entry : m_Handlers)
        entry.handler(entry.userdata, info);
}

void vrpn_Tracker_Remote::register_change_handler(void* userdata, vrpn_TRACKERCHANGEHANDLER handler, int sensor)
{
    m_Handlers.push_back({userdata, handler, sensor});
}

void vrpn_Tracker_Remote::Deliver(const vrpn_Message& message)
{
    // The length check covers the two copies below, which read three and then four doubles.
    if (message.kind != vrpn_kTrackerReport || message.values.size() != 7)
        return;
    vrpn_TRACKERCB info;
    info.sensor = message.number;
    std::memcpy(info.pos, message.values.data(), sizeof(info.pos));
    std::memcpy(info.quat, message.values.data() + 3, sizeof(info.quat));
    for (const auto& entry : m_Handlers)
        if (entry.filter < 0 || entry.filter == info.sensor)
            entry.handler(entry.userdata, info);
}
