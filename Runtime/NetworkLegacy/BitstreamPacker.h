#pragma once

// Writes or reads one sequence of values over a kit bit stream. Plain mode (no sink) sends every
// value as it is. Delta mode (a sink) compares each value with its entry in the previous state:
// an unchanged value costs one 0 bit, a changed one a 1 bit and the value; every value read or
// written is appended to the sink, which becomes the next previous state. Entries in the
// previous state and the sink are in the machine's byte order: bool and char 1 byte, short 2,
// int and float 4 (each vector or rotation component alone), NetworkViewID 12 (its three
// fields), a string its 4-byte length and its bytes. A previous entry that does not fit in what
// is left reads as zero. Reading never fails loudly: missing bits clear IsOk.

#include "Runtime/NetworkLegacy/NetworkViewID.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace RakNet { class BitStream; }
struct Vector3f;
struct Quaternionf;

class BitstreamPacker
{
public:
    // Delta mode; previous may be null (every previous value reads as zero).
    BitstreamPacker(RakNet::BitStream& stream, std::vector<uint8_t>* sink, const uint8_t* previous, size_t previousSize, bool reading);
    BitstreamPacker(RakNet::BitStream& stream, bool reading);   // plain mode

    void Serialize(bool& value);
    void Serialize(char& value);
    void Serialize(int16_t& value);
    void Serialize(int32_t& value);
    void Serialize(float& value, float tolerance);              // unchanged while within the tolerance
    void Serialize(Vector3f& value, float tolerance);
    void Serialize(Quaternionf& value, float tolerance);
    void Serialize(NetworkViewID& value);
    void Serialize(std::string& value);                         // at most 4095 bytes go out
    void Serialize(char* bytes, size_t length);                 // the bytes as they are, in both modes

    bool IsReading() const                                      { return m_IsReading; }
    bool IsWriting() const                                      { return !m_IsReading; }
    bool HasChanged() const                                     { return m_HasChanged; }
    bool IsOk() const                                           { return m_IsOk; }

private:
    template <typename T> T ReadPrevious();
    template <typename T> void Append(const T& value);
    template <typename T, typename Equal, typename WriteValue, typename ReadValue>
    void SerializeDelta(T& value, Equal equal, WriteValue write, ReadValue read);
    std::string ReadPreviousString();
    void AppendString(const std::string& value);

    RakNet::BitStream& m_Stream;
    size_t m_ReadPosition = 0;
    const uint8_t* m_Previous = nullptr;
    size_t m_PreviousSize = 0;
    std::vector<uint8_t>* m_Sink = nullptr;
    size_t m_WritePosition = 0;
    bool m_HasChanged = false;
    bool m_IsReading = false;
    bool m_IsOk = true;
};
