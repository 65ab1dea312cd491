#include "Runtime/Transport/QNETVirtualUserHost.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Transport/QNETPacket.h"

#include <algorithm>
#include <cstring>

void QNETVirtualUserHost::SetBroadcastCredentials(uint32_t key, uint32_t version, uint32_t subversion)
{
    WriteBroadcastCredentials(m_BroadcastCredentials, key, version, subversion);
}

void QNETVirtualUserHost::TakeBroadcast(QNETEvent& event)
{
    m_LastBroadcast = event;
    m_LastBroadcastSender = m_BroadcastSenders.front();
    m_BroadcastSenders.pop_front();
}

bool QNETVirtualUserHost::GetBroadcastConnectionInfo(char* address, size_t addressSize, int& port, uint8_t& error) const
{
    if (!m_LastBroadcast)
    {
        ErrorString("No diecovery message received");
        error = kWrongOperation;
        return false;
    }
    error = kOk;
    AddressToHostAndPort(reinterpret_cast<const sockaddr*>(&m_LastBroadcastSender.address), m_LastBroadcastSender.length, address,
                         std::min<size_t>(addressSize, 255), port);
    return true;
}

uint16_t QNETVirtualUserHost::GetBroadcastConnectionMessage(void* buffer, uint16_t bufferSize, uint8_t& error) const
{
    if (!m_LastBroadcast)
    {
        ErrorString("No diecovery message received");
        error = kWrongOperation;
        return 0;
    }
    const uint16_t length = m_LastBroadcast->length;
    if (length > bufferSize)
    {
        error = kMessageTooLong;
        return length;
    }
    error = kOk;
    std::memcpy(buffer, m_LastBroadcast->buffer->data + m_LastBroadcast->start, length);
    return length;
}
