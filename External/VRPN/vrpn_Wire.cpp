#include "External/VRPN/vrpn_Wire.h"

#include <cstring>

namespace
{
const size_t kHeaderSize = 2;
const size_t kTrackerValues = 7;

template<class T>
void Append(std::vector<uint8_t>& out, T value)
{
    const size_t at = out.size();
    out.resize(at + sizeof(T));
    std::memcpy(out.data() + at, &value, sizeof(T));
}

template<class T>
T Read(const uint8_t* data)
{
    T value;
    std::memcpy(&value, data, sizeof(T));
    return value;
}

void ReadDoubles(const uint8_t* data, size_t count, std::vector<double>& out)
{
    out.resize(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = Read<double>(data + i * sizeof(double));
}
}

std::vector<uint8_t> vrpn_EncodeMessage(const vrpn_Message& message)
{
    std::vector<uint8_t> out;
    if (message.device.empty() || message.device.size() > 255)
        return out;
    out.push_back(message.kind);
    out.push_back(uint8_t(message.device.size()));
    out.insert(out.end(), message.device.begin(), message.device.end());
    switch (message.kind)
    {
        case vrpn_kAnalogReport:
            Append<int32_t>(out, int32_t(message.values.size()));
            for (double value : message.values)
                Append(out, value);
            break;
        case vrpn_kButtonReport:
            Append(out, message.number);
            Append(out, message.state);
            break;
        case vrpn_kTrackerReport:
            Append(out, message.number);
            for (size_t i = 0; i < kTrackerValues; ++i)
                Append(out, i < message.values.size() ? message.values[i] : 0.0);
            break;
        default:
            break;
    }
    return out;
}

bool vrpn_DecodeMessage(const uint8_t* data, size_t size, vrpn_Message& message)
{
    if (data == nullptr || size < kHeaderSize)
        return false;
    const size_t nameLength = data[1];
    if (nameLength == 0 || size < kHeaderSize + nameLength)
        return false;
    message.kind = vrpn_MessageKind(data[0]);
    message.device.assign(reinterpret_cast<const char*>(data + kHeaderSize), nameLength);
    message.values.clear();
    const uint8_t* payload = data + kHeaderSize + nameLength;
    const size_t payloadSize = size - kHeaderSize - nameLength;
    switch (message.kind)
    {
        case vrpn_kSubscribe:
        case vrpn_kWelcome:
            return payloadSize == 0;
        case vrpn_kAnalogReport:
        {
            if (payloadSize < sizeof(int32_t))
                return false;
            const int32_t count = Read<int32_t>(payload);
            if (count < 0 || count > vrpn_kMaxChannels || payloadSize != sizeof(int32_t) + size_t(count) * sizeof(double))
                return false;
            ReadDoubles(payload + sizeof(int32_t), size_t(count), message.values);
            return true;
        }
        case vrpn_kButtonReport:
            if (payloadSize != 2 * sizeof(int32_t))
                return false;
            message.number = Read<int32_t>(payload);
            message.state = Read<int32_t>(payload + sizeof(int32_t));
            return true;
        case vrpn_kTrackerReport:
            if (payloadSize != sizeof(int32_t) + kTrackerValues * sizeof(double))
                return false;
            message.number = Read<int32_t>(payload);
            ReadDoubles(payload + sizeof(int32_t), kTrackerValues, message.values);
            return true;
        default:
            return false;
    }
}
