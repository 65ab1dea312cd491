#pragma once

// The tracking devices that cluster input reads, one record per device key (kind name and device
// name), made on the first read of the device with its remote and change handler. The remotes'
// handlers store the reports in the records; inputs read the stored values by index.

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>
#include <map>

class vrpn_BaseRemote;

class ClusterInputInterface
{
public:
    static const int kValueCount = 32;          // channels, buttons and sensors per device

    ClusterInputInterface() = default;
    ~ClusterInputInterface();
    ClusterInputInterface(const ClusterInputInterface&) = delete;
    ClusterInputInterface& operator=(const ClusterInputInterface&) = delete;

    // The device's value at the index (outside 0..31: false, 0, zero, identity). An empty
    // server address reads the neutral value without a device.
    bool  ReadButton(const TolvaStr& key, const TolvaStr& device, const TolvaStr& server, int index);
    float ReadAxis(const TolvaStr& key, const TolvaStr& device, const TolvaStr& server, int index);
    void  ReadTracker(const TolvaStr& key, const TolvaStr& device, const TolvaStr& server, int index,
                      Vector3f& position, Quaternionf& rotation);

    // False when no record has the key; else whether its remote reaches its server.
    bool IsConnected(const TolvaStr& key) const;
    size_t GetDeviceCount() const { return m_Devices.size(); }

    // Every remote's mainloop, in key order: the reports arrive for the next reads.
    void Mainloop();

    struct Device
    {
        int type = 0;
        vrpn_BaseRemote* remote = nullptr;
        float channels[kValueCount] = {};
        uint8_t buttons[kValueCount] = {};
        float positions[kValueCount][3] = {};
        float rotations[kValueCount][4] = {};
    };

private:
    Device* FindOrOpen(const TolvaStr& key, int type, const TolvaStr& device, const TolvaStr& server);

    std::map<TolvaStr, Device*> m_Devices;
};

// The process's interface; null while cluster rendering has not started it.
ClusterInputInterface* GetClusterInputInterface();
void SetClusterInputInterface(ClusterInputInterface* devices);
