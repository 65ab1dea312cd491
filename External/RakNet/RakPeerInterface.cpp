/*
 * Keeps the transport-independent half of a peer: its random identity, the incoming password and
 * the table of named calls. RPC packs a call into an envelope and hands it to the subclass's Send;
 * the receiving side passes the packet to HandleRPCPacket, which unpacks it and runs the
 * registered handler. WriteRPCEnvelope and HandleRPCPacket must agree field by field, so a change
 * to one needs the same change in the other.
 */
#include "External/RakNet/RakPeerInterface.h"

#include "External/RakNet/BitStream.h"
#include "External/RakNet/MessageIdentifiers.h"
#include "External/RakNet/StringCompressor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>

namespace RakNet
{
namespace
{
const size_t kMaxPasswordBytes = 255;
const size_t kMaxRPCNameChars = 256;
}

RakPeerInterface::RakPeerInterface()
{
    std::random_device device;
    m_Guid.g = (uint64_t(device()) << 32) | device();
}

void RakPeerInterface::SetIncomingPassword(const char* password, int length)
{
    // Clearing first means a null pointer or a length of zero or less removes the password.
    m_Password.clear();
    if (password == nullptr || length <= 0)
        return;
    const size_t count = std::min(size_t(length), kMaxPasswordBytes);
    m_Password.assign(password, password + count);
}

void RakPeerInterface::GetIncomingPassword(char* buffer, int* length) const
{
    if (length == nullptr)
        return;
    const size_t count = std::min(m_Password.size(), size_t(*length > 0 ? *length : 0));
    // The copy is cut to the buffer but the full size is reported: an 11-byte password with a
    // 4-byte buffer copies 4 and returns 11.
    if (buffer != nullptr && count > 0)
        std::memcpy(buffer, m_Password.data(), count);
    *length = int(m_Password.size());
}

bool RakPeerInterface::PasswordMatches(const uint8_t* password, size_t length) const
{
    return length == m_Password.size() && (length == 0 || std::memcmp(password, m_Password.data(), length) == 0);
}

void RakPeerInterface::RegisterAsRemoteProcedureCall(const char* name, RPCHandler handler)
{
    if (name != nullptr)
        m_RPCs[name] = std::move(handler);
}

void WriteRPCEnvelope(BitStream& output, const char* name, const BitStream* parameters, const Time* timestamp)
{
    output.Write(uint8_t(ID_RPC));
    output.Write(timestamp != nullptr);
    if (timestamp != nullptr)
        output.Write(uint64_t(*timestamp));
    StringCompressor::Instance()->EncodeString(name, kMaxRPCNameChars, output);
    // The bit count travels because packets are whole bytes: 9 bits would otherwise arrive looking
    // like more.
    const uint32_t bits = parameters != nullptr ? uint32_t(parameters->GetNumberOfBitsUsed()) : 0;
    output.Write(bits);
    if (bits > 0)
        output.WriteBits(parameters->GetData(), bits, false);
}

bool RakPeerInterface::RPC(const char* name, const BitStream* parameters, PacketPriority priority,
                           PacketReliability reliability, uint8_t orderingChannel, const SystemAddress& address,
                           bool broadcast, const Time* timestamp)
{
    // The receiver's 256-char buffer also holds the terminator, so 255 characters pass and 256 are
    // refused.
    if (name == nullptr || std::strlen(name) >= kMaxRPCNameChars)
        return false;
    BitStream envelope;
    WriteRPCEnvelope(envelope, name, parameters, timestamp);
    return Send(envelope, priority, reliability, orderingChannel, address, broadcast);
}

const char* RakPeerInterface::HandleRPCPacket(const uint8_t* data, size_t length, const SystemAddress& sender)
{
    char address[22];
    BitStream input(data, length);
    uint8_t identifier = 0;
    bool hasTimestamp = false;
    uint64_t timestamp = 0;
    char name[kMaxRPCNameChars];
    uint32_t bits = 0;
    // The last test bounds the allocation below by the bits that really arrived.
    if (!input.Read(identifier) || identifier != ID_RPC || !input.Read(hasTimestamp) ||
        (hasTimestamp && !input.Read(timestamp)) ||
        !StringCompressor::Instance()->DecodeString(name, sizeof(name), input) || !input.Read(bits) ||
        bits > input.GetNumberOfUnreadBits())
    {
        // The returned text lives in m_RPCError and changes with the next failing call.
        m_RPCError = "Malformed remote procedure call from ";
        m_RPCError += sender.ToString(true, address);
        return m_RPCError.c_str();
    }
    const auto found = m_RPCs.find(name);
    if (found == m_RPCs.end())
    {
        m_RPCError = "Remote procedure call '";
        m_RPCError += name;
        m_RPCError += "' is not registered";
        return m_RPCError.c_str();
    }
    std::vector<uint8_t> bytes((bits + 7) / 8);
    if (bits > 0)
        input.ReadBits(bytes.data(), bits, false);
    RPCParameters parameters;
    // The handler sees a local buffer, so it must copy what it wants to keep.
    parameters.input = bits > 0 ? bytes.data() : nullptr;
    parameters.numberOfBitsOfData = bits;
    parameters.sender = sender;
    parameters.remoteTimestamp = hasTimestamp ? timestamp : 0;
    parameters.functionName = name;
    parameters.recipient = this;
    // A copy keeps the running handler alive even if it registers its own name again.
    const RPCHandler handler = found->second;
    handler(parameters);
    return nullptr;
}
}
