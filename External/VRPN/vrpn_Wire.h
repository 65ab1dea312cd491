#pragma once

// The datagrams between the kit's remotes and a device server, native byte order:
// kind (1 byte), device-name length (1 byte, 1..255), the name, then the kind's payload.
// A subscription and a welcome carry no payload; an analog report a 32-bit channel count
// (0..vrpn_kMaxChannels) and that many doubles; a button report the button number and its
// state (32-bit each); a tracker report the sensor (32-bit), the position (3 doubles) and the
// rotation quaternion x, y, z, w (4 doubles). A datagram whose size is not exactly that of its
// kind is malformed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

const int vrpn_kMaxChannels = 128;
const int vrpn_kDefaultPort = 3883;

enum vrpn_MessageKind : uint8_t
{
    vrpn_kSubscribe = 1,
    vrpn_kWelcome = 2,
    vrpn_kAnalogReport = 3,
    vrpn_kButtonReport = 4,
    vrpn_kTrackerReport = 5,
};

struct vrpn_Message
{
    vrpn_MessageKind kind = vrpn_kSubscribe;
    std::string device;
    std::vector<double> values;     // analog channels; tracker position then rotation
    int32_t number = 0;             // button number or tracker sensor
    int32_t state = 0;              // button state
};

// Empty for a device name that is empty or longer than 255 bytes.
std::vector<uint8_t> vrpn_EncodeMessage(const vrpn_Message& message);
// False for a malformed datagram (unknown kind, bad name length, wrong size, channel count
// out of range); the message is then unspecified.
bool vrpn_DecodeMessage(const uint8_t* data, size_t size, vrpn_Message& message);
