/*
 * One sequence of Serialize calls describes a message for both sender and receiver, with
 * m_IsReading choosing the direction. In delta mode m_ReadPosition walks the previous state while
 * m_WritePosition walks the sink. Both sides must therefore make the same calls, with the same
 * types, in the same order and from equal previous states. SerializeDelta holds the common path;
 * bool, strings and raw bytes have their own.
 */
#include "Runtime/NetworkLegacy/BitstreamPacker.h"

#include "External/RakNet/BitStream.h"
#include "External/RakNet/StringCompressor.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <cmath>
#include <cstring>

namespace
{
const size_t kMaxStringChars = 4096;

bool WithinTolerance(float a, float b, float tolerance)
{
    // The bound is inclusive: 1.5 against 1.25 with a tolerance of 0.25 counts as equal. A NaN
    // makes the comparison false, so it counts as changed.
    return tolerance >= float(std::fabs(double(a) - double(b)));
}

void WriteViewID(RakNet::BitStream& stream, const NetworkViewID& id)
{
    if (id.Pack(stream))
        return;
    char text[128];
    DebugStringToFile(("NetworkViewID " + std::string(id.ToString(text)) + " cannot be sent: it is beyond the encodable range").c_str(),
                      0, __FILE__, __LINE__, kLogModeError);
    // Something must still go out: the reader's Unpack expects an id here and would otherwise take
    // the bits of the next value.
    NetworkViewID::GetUnassigned().Pack(stream);
}

bool ReadString(RakNet::BitStream& stream, std::string& value)
{
    std::vector<char> buffer(kMaxStringChars);
    if (!RakNet::StringCompressor::Instance()->DecodeString(buffer.data(), buffer.size(), stream))
        return false;
    value = buffer.data();
    return true;
}

void WriteString(RakNet::BitStream& stream, const std::string& value)
{
    RakNet::StringCompressor::Instance()->EncodeString(value.c_str(), kMaxStringChars, stream);
}
}

// A null previous forces the size to 0, so no read reaches the pointer. It must not point into the
// sink, whose storage may move as it grows.
BitstreamPacker::BitstreamPacker(RakNet::BitStream& stream, std::vector<uint8_t>* sink, const uint8_t* previous,
                                 size_t previousSize, bool reading)
    : m_Stream(stream), m_Previous(previous), m_PreviousSize(previous != nullptr ? previousSize : 0), m_Sink(sink),
      m_IsReading(reading)
{
}

BitstreamPacker::BitstreamPacker(RakNet::BitStream& stream, bool reading) : m_Stream(stream), m_IsReading(reading)
{
}

template <typename T>
T BitstreamPacker::ReadPrevious()
{
    // Copied as bytes because entries are packed: an int32 after a bool starts at offset 1. The
    // cursor moves even when the entry does not fit: with 6 bytes, a first int32 takes bytes 0 to
    // 3, and a second reads as 0 and leaves the cursor at 8.
    T value = T();
    if (m_ReadPosition + sizeof(T) <= m_PreviousSize)
        std::memcpy(&value, m_Previous + m_ReadPosition, sizeof(T));
    m_ReadPosition += sizeof(T);
    return value;
}

template <typename T>
void BitstreamPacker::Append(const T& value)
{
    if (m_Sink->size() < m_WritePosition + sizeof(T))
        m_Sink->resize(m_WritePosition + sizeof(T));
    std::memcpy(m_Sink->data() + m_WritePosition, &value, sizeof(T));
    m_WritePosition += sizeof(T);
}

std::string BitstreamPacker::ReadPreviousString()
{
    uint32_t length = 0;
    if (m_ReadPosition + sizeof(length) > m_PreviousSize)
        return std::string();
    std::memcpy(&length, m_Previous + m_ReadPosition, sizeof(length));
    m_ReadPosition += sizeof(length);
    // The check above keeps this subtraction from wrapping. With 10 bytes, the cursor at 4 and a
    // stored length of 8, only 6 are left, so the result is empty.
    if (length > m_PreviousSize - m_ReadPosition)
        return std::string();
    std::string value(reinterpret_cast<const char*>(m_Previous + m_ReadPosition), length);
    m_ReadPosition += length;
    return value;
}

void BitstreamPacker::AppendString(const std::string& value)
{
    Append(uint32_t(value.size()));
    m_Sink->resize(m_WritePosition + value.size());
    std::memcpy(m_Sink->data() + m_WritePosition, value.data(), value.size());
    m_WritePosition += value.size();
}

template <typename T, typename Equal, typename WriteValue, typename ReadValue>
void BitstreamPacker::SerializeDelta(T& value, Equal equal, WriteValue write, ReadValue read)
{
    if (m_Sink == nullptr)
    {
        // The read stands first in the && so that it still consumes its bits after an earlier
        // failure; m_IsOk stays false once cleared.
        if (m_IsReading)
            m_IsOk = read(value) && m_IsOk;
        else
        {
            write(value);
            m_HasChanged = true;
        }
        return;
    }
    const T previous = ReadPrevious<T>();
    if (!m_IsReading)
    {
        const bool unchanged = equal(value, previous);
        m_Stream.Write(!unchanged);
        if (unchanged)
        {
            // Keeps the previous value, because that is what the receiver holds. With a tolerance
            // of 0.1 and values 1.0, 1.06, 1.12, the baseline stays 1.0 and 1.12 is sent; storing
            // 1.06 would let a slow drift go unsent.
            Append(previous);
            return;
        }
        write(value);
        Append(value);
        m_HasChanged = true;
        return;
    }
    bool changed = false;
    if (!m_Stream.Read(changed))
    {
        m_IsOk = false;
        value = previous;
    }
    else if (!changed)
        value = previous;
    else if (!read(value))
    {
        m_IsOk = false;
        value = previous;
    }
    // Appended after a failed read too, so that later entries keep their offsets.
    Append(value);
}

void BitstreamPacker::Serialize(bool& value)
{
    if (m_Sink == nullptr)
    {
        if (m_IsReading)
            m_IsOk = m_Stream.Read(value) && m_IsOk;
        else
        {
            m_Stream.Write(value);
            m_HasChanged = true;
        }
        return;
    }
    if (m_IsReading)
    {
        // The previous value is not needed, but its byte is skipped so that the entries after it
        // line up.
        m_ReadPosition += 1;
        if (!m_Stream.Read(value))
            m_IsOk = false;
        Append(uint8_t(value ? 1 : 0));
        return;
    }
    const bool previous = ReadPrevious<uint8_t>() != 0;
    // Sent without a change flag, which would cost as much as the bit itself.
    m_Stream.Write(value);
    Append(uint8_t(value ? 1 : 0));
    if (value != previous)
        m_HasChanged = true;
}

void BitstreamPacker::Serialize(char& value)
{
    SerializeDelta(value, [](char a, char b) { return a == b; },
                   [this](char v) { m_Stream.Write(uint8_t(v)); },
                   [this](char& v) {
                       uint8_t byte = 0;
                       if (!m_Stream.Read(byte))
                           return false;
                       v = char(byte);
                       return true;
                   });
}

void BitstreamPacker::Serialize(int16_t& value)
{
    SerializeDelta(value, [](int16_t a, int16_t b) { return a == b; }, [this](int16_t v) { m_Stream.Write(v); },
                   [this](int16_t& v) { return m_Stream.Read(v); });
}

void BitstreamPacker::Serialize(int32_t& value)
{
    SerializeDelta(value, [](int32_t a, int32_t b) { return a == b; }, [this](int32_t v) { m_Stream.Write(v); },
                   [this](int32_t& v) { return m_Stream.Read(v); });
}

void BitstreamPacker::Serialize(float& value, float tolerance)
{
    // The tolerance matters only when writing in delta mode; a reader follows the flag it
    // receives.
    SerializeDelta(value, [tolerance](float a, float b) { return WithinTolerance(a, b, tolerance); },
                   [this](float v) { m_Stream.Write(v); }, [this](float& v) { return m_Stream.Read(v); });
}

void BitstreamPacker::Serialize(Vector3f& value, float tolerance)
{
    Serialize(value.x, tolerance);
    Serialize(value.y, tolerance);
    Serialize(value.z, tolerance);
}

void BitstreamPacker::Serialize(Quaternionf& value, float tolerance)
{
    Serialize(value.x, tolerance);
    Serialize(value.y, tolerance);
    Serialize(value.z, tolerance);
    Serialize(value.w, tolerance);
}

void BitstreamPacker::Serialize(NetworkViewID& value)
{
    SerializeDelta(value, [](const NetworkViewID& a, const NetworkViewID& b) { return a == b; },
                   [this](const NetworkViewID& v) { WriteViewID(m_Stream, v); },
                   [this](NetworkViewID& v) { return v.Unpack(m_Stream); });
}

void BitstreamPacker::Serialize(std::string& value)
{
    if (m_Sink == nullptr)
    {
        if (m_IsReading)
        {
            value.clear();
            if (!ReadString(m_Stream, value))
                value.clear();
        }
        else
        {
            WriteString(m_Stream, value);
            m_HasChanged = true;
        }
        return;
    }
    // Strings cannot use SerializeDelta, whose helpers copy fixed-size values byte by byte.
    const std::string previous = ReadPreviousString();
    if (!m_IsReading)
    {
        const bool unchanged = value == previous;
        m_Stream.Write(!unchanged);
        if (unchanged)
        {
            AppendString(previous);
            return;
        }
        WriteString(m_Stream, value);
        AppendString(value);
        m_HasChanged = true;
        return;
    }
    bool changed = false;
    // The text is decoded only after a 1 bit, as no text follows a 0 bit.
    if (!m_Stream.Read(changed) || !changed || !ReadString(m_Stream, value))
        value = previous;
    AppendString(value);
}

void BitstreamPacker::Serialize(char* bytes, size_t length)
{
    // There is no flag, sink entry or cursor move here, so both sides must pass the same length.
    // Writing sets HasChanged even when the bytes equal those sent last time.
    if (m_IsReading)
        m_IsOk = m_Stream.Read(bytes, length) && m_IsOk;
    else
    {
        m_Stream.Write(bytes, length);
        m_HasChanged = true;
    }
}
