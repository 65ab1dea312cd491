/*
 * Opens VRPN remotes on demand and keeps their latest reports in fixed arrays. A read looks up the
 * record by key, opening the device the first time, and returns the value stored at an index.
 * Mainloop lets each remote deliver its reports to the handlers, which write into the record they
 * were registered with. A read therefore never waits for a device: it returns what the last
 * Mainloop left.
 */
#include "Runtime/ClusterInput/ClusterInputInterface.h"

#include "External/VRPN/vrpn_Connection.h"
#include "External/VRPN/vrpn_Remote.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/ClusterInput/ClusterInput.h"

#include <algorithm>

namespace
{
// Set from outside and not owned: nothing here deletes it.
ClusterInputInterface* gClusterInputInterface = nullptr;

typedef ClusterInputInterface::Device Device;

void OnAnalogChange(void* userdata, const vrpn_ANALOGCB info)
{
    Device* device = static_cast<Device*>(userdata);
    // A report of 40 channels fills the 32 that are kept; a report of 3 leaves channels 3 to 31 at
    // their earlier values.
    const int count = std::min(info.num_channel, int(ClusterInputInterface::kValueCount));
    for (int i = 0; i < count; ++i)
        device->channels[i] = float(info.channel[i]);
}

void OnButtonChange(void* userdata, const vrpn_BUTTONCB info)
{
    Device* device = static_cast<Device*>(userdata);
    // The bounds check protects the array from a button number such as 40. Any nonzero state is
    // stored as 1.
    if (info.button >= 0 && info.button < ClusterInputInterface::kValueCount)
        device->buttons[info.button] = info.state != 0 ? 1 : 0;
}

void OnTrackerChange(void* userdata, const vrpn_TRACKERCB info)
{
    Device* device = static_cast<Device*>(userdata);
    if (info.sensor < 0 || info.sensor >= ClusterInputInterface::kValueCount)
        return;
    for (int i = 0; i < 3; ++i)
        device->positions[info.sensor][i] = float(info.pos[i]);
    // Kept in the report's order, which ReadTracker passes on unchanged: {0, 0.6, 0, 0.8} gives y
    // 0.6 and w 0.8.
    for (int i = 0; i < 4; ++i)
        device->rotations[info.sensor][i] = float(info.quat[i]);
}

// The handler gets the record as its userdata, so the record must stay at its address for as long
// as the remote exists.
vrpn_BaseRemote* OpenRemote(int type, const TolvaStr& name, Device* device)
{
    switch (type)
    {
        case kButton:
        {
            vrpn_Button_Remote* remote = TOLVA_NEW(vrpn_Button_Remote, kMemClusterInput)(name.c_str());
            remote->register_change_handler(device, OnButtonChange);
            return remote;
        }
        case kAxis:
        {
            vrpn_Analog_Remote* remote = TOLVA_NEW(vrpn_Analog_Remote, kMemClusterInput)(name.c_str());
            remote->register_change_handler(device, OnAnalogChange);
            return remote;
        }
        // The read methods pass only button, axis or tracker, so this is the tracker.
        default:
        {
            vrpn_Tracker_Remote* remote = TOLVA_NEW(vrpn_Tracker_Remote, kMemClusterInput)(name.c_str());
            // In VRPN, sensor -1 stands for all sensors, so one handler serves the whole tracker.
            remote->register_change_handler(device, OnTrackerChange, -1);
            return remote;
        }
    }
}

bool InRange(int index)
{
    return index >= 0 && index < ClusterInputInterface::kValueCount;
}
}

ClusterInputInterface* GetClusterInputInterface() { return gClusterInputInterface; }
void SetClusterInputInterface(ClusterInputInterface* devices) { gClusterInputInterface = devices; }

ClusterInputInterface::~ClusterInputInterface()
{
    for (auto& entry : m_Devices)
    {
        // The remote goes first, because its handler still points to the record.
        TOLVA_DELETE(entry.second->remote, kMemClusterInput);
        TOLVA_DELETE(entry.second, kMemClusterInput);
    }
}

ClusterInputInterface::Device* ClusterInputInterface::FindOrOpen(const TolvaStr& key, int type, const TolvaStr& device, const TolvaStr& server)
{
    if (server.empty())
        return nullptr;
    // A new key gets a null pointer here, which marks the record as still to be made; the
    // reference lets the assignment below fill the map's slot.
    Device*& record = m_Devices[key];
    if (record == nullptr)
    {
        record = TOLVA_NEW(Device, kMemClusterInput)();
        record->type = type;
        // VRPN names a device as device@server. The record is already in place, since the handler
        // needs its address.
        record->remote = OpenRemote(type, device + "@" + server, record);
    }
    return record;
}

bool ClusterInputInterface::ReadButton(const TolvaStr& key, const TolvaStr& device, const TolvaStr& server, int index)
{
    const Device* record = FindOrOpen(key, kButton, device, server);
    // The device is opened before the index is checked, so an input with index 35 opens it and
    // still reads false.
    return record != nullptr && InRange(index) && record->buttons[index] != 0;
}

float ClusterInputInterface::ReadAxis(const TolvaStr& key, const TolvaStr& device, const TolvaStr& server, int index)
{
    const Device* record = FindOrOpen(key, kAxis, device, server);
    return record != nullptr && InRange(index) ? record->channels[index] : 0.0f;
}

void ClusterInputInterface::ReadTracker(const TolvaStr& key, const TolvaStr& device, const TolvaStr& server, int index,
                                        Vector3f& position, Quaternionf& rotation)
{
    const Device* record = FindOrOpen(key, kTracker, device, server);
    // The identity is only for a missing record or a bad index; a sensor that has not reported yet
    // gives its zeroed values, rotation included.
    if (record == nullptr || !InRange(index))
    {
        position = Vector3f(0.0f, 0.0f, 0.0f);
        rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    const float* p = record->positions[index];
    const float* q = record->rotations[index];
    position = Vector3f(p[0], p[1], p[2]);
    rotation = Quaternionf(q[0], q[1], q[2], q[3]);
}

bool ClusterInputInterface::IsConnected(const TolvaStr& key) const
{
    const auto found = m_Devices.find(key);
    // Using find keeps a mere question from adding a null record, which the next Mainloop would
    // dereference.
    return found != m_Devices.end() && found->second->remote->connectionPtr()->connected();
}

void ClusterInputInterface::Mainloop()
{
    // The change handlers run inside this call, so stored values change only here.
    for (auto& entry : m_Devices)
        entry.second->remote->mainloop();
}
