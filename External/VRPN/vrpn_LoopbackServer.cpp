/*
 * Answers subscriptions and sends reports over one UDP socket. mainloop fills m_Subscribers with
 * the sender's address under the requested device, and each Report method packs its arguments into
 * a message that Send encodes and SendRaw sends to those addresses. A report made before mainloop
 * has taken in a subscription is not kept for later.
 */
#include "External/VRPN/vrpn_LoopbackServer.h"

#include "External/VRPN/vrpn_Wire.h"

vrpn_LoopbackServer::vrpn_LoopbackServer(int port)
{
    m_Socket.Open("127.0.0.1", port);
}

std::string vrpn_LoopbackServer::GetAddress() const
{
    return "127.0.0.1:" + std::to_string(GetPort());
}

void vrpn_LoopbackServer::mainloop()
{
    std::vector<uint8_t> datagram;
    sockaddr_in from = {};
    vrpn_Message message;
    while (m_Socket.Receive(datagram, from))
    {
        if (!vrpn_DecodeMessage(datagram.data(), datagram.size(), message) || message.kind != vrpn_kSubscribe)
            continue;
        std::vector<sockaddr_in>& subscribers = m_Subscribers[message.device];
        bool known = false;
        // Clients repeat a subscription until they see the welcome; without this search a repeated
        // one would bring them each report twice.
        for (const sockaddr_in& subscriber : subscribers)
            known = known || (subscriber.sin_addr.s_addr == from.sin_addr.s_addr && subscriber.sin_port == from.sin_port);
        if (!known)
            subscribers.push_back(from);
        // Reuses the request, so the device name goes back unchanged. Known subscribers are
        // answered too, because their earlier welcome may have been lost.
        message.kind = vrpn_kWelcome;
        m_Socket.SendTo(from, vrpn_EncodeMessage(message));
    }
}

int vrpn_LoopbackServer::GetSubscriberCount(const std::string& device) const
{
    const auto found = m_Subscribers.find(device);
    return found != m_Subscribers.end() ? int(found->second.size()) : 0;
}

void vrpn_LoopbackServer::SendRaw(const std::string& device, const std::vector<uint8_t>& datagram)
{
    // find rather than [], so reporting to an unknown device adds no empty entry.
    const auto found = m_Subscribers.find(device);
    if (found == m_Subscribers.end())
        return;
    for (const sockaddr_in& subscriber : found->second)
        m_Socket.SendTo(subscriber, datagram);
}

void vrpn_LoopbackServer::Send(const vrpn_Message& message)
{
    SendRaw(message.device, vrpn_EncodeMessage(message));
}

void vrpn_LoopbackServer::ReportAnalog(const std::string& device, const std::vector<double>& channels)
{
    vrpn_Message message;
    message.kind = vrpn_kAnalogReport;
    message.device = device;
    message.values = channels;
    Send(message);
}

void vrpn_LoopbackServer::ReportButton(const std::string& device, int button, int state)
{
    vrpn_Message message;
    message.kind = vrpn_kButtonReport;
    message.device = device;
    // number holds the button here and the sensor in a tracker report.
    message.number = button;
    message.state = state;
    Send(message);
}

void vrpn_LoopbackServer::ReportTracker(const std::string& device, int sensor, const double position[3], const double rotation[4])
{
    vrpn_Message message;
    message.kind = vrpn_kTrackerReport;
    message.device = device;
    message.number = sensor;
    // Seven values in all, position at 0 to 2 and rotation at 3 to 6; the tracker remote ignores a
    // report of any other length.
    message.values.assign(position, position + 3);
    message.values.insert(message.values.end(), rotation, rotation + 4);
    Send(message);
}
