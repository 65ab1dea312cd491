/*
 * Keeps two lists of named inputs, those of the project and those added by scripts, and moves
 * their values in and out. ReadDevices builds each input's device key when needed and copies the
 * device's current value into the input. WriteFrameState packs the values into bytes, and
 * ReadFrameState rebuilds both lists from such bytes on another copy with the same project inputs.
 * The writer and the reader must stay in step field by field, since the stream carries no field
 * names.
 */
#include "Runtime/ClusterInput/ClusterInputManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/ClusterInput/ClusterInputInterface.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
// 1 byte for the button, 4 for the axis, 12 for the position and 16 for the rotation; it must
// match what StateWriter::State writes.
const size_t kStateSize = 33;       // button, axis, position, rotation

// Returns a pointer into the vector, which holds only until the vector grows or is replaced.
ClusterInput* FindByName(std::vector<ClusterInput>& inputs, const TolvaStr& name)
{
    for (ClusterInput& input : inputs)
        if (input.m_Name == name)
            return &input;
    return nullptr;
}

void ReadDevice(ClusterInput& input, ClusterInputInterface& devices)
{
    if (input.m_RebuildKey)
    {
        // For example, type kAxis and device Joy give axisJoy, so the axis inputs of one device
        // share one record.
        input.m_DeviceKey = TolvaStr(GetClusterInputKindName(input.m_Type)) + input.m_DeviceName;
        input.m_RebuildKey = false;
    }
    switch (input.m_Type)
    {
        case kButton:
            input.m_ButtonState = devices.ReadButton(input.m_DeviceKey, input.m_DeviceName, input.m_ServerUrl, input.m_Index);
            break;
        case kAxis:
            input.m_AxisValue = devices.ReadAxis(input.m_DeviceKey, input.m_DeviceName, input.m_ServerUrl, input.m_Index);
            break;
        case kTracker:
            devices.ReadTracker(input.m_DeviceKey, input.m_DeviceName, input.m_ServerUrl, input.m_Index,
                                input.m_TrackerPosition, input.m_TrackerRotation);
            break;
        // Custom inputs land here and keep the values that scripts set.
        default:
            break;
    }
}

// Appends to a buffer that may already hold other data; m_Start remembers where this part begins,
// so that padding is counted from there.
class StateWriter
{
public:
    explicit StateWriter(std::vector<uint8_t>& out) : m_Out(out), m_Start(out.size()) {}

    void Bytes(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_Out.insert(m_Out.end(), bytes, bytes + size);
    }
    // Copies the value's memory as it is, so both ends must agree on byte order and float format.
    template<class T> void Value(T value) { Bytes(&value, sizeof(T)); }
    void String(const TolvaStr& text)
    {
        Value<int32_t>(int32_t(text.size()));
        Bytes(text.data(), text.size());
        // Pads to a multiple of 4 from m_Start: Rig at offset 0 takes 4 + 3 bytes and one zero,
        // while Head takes 8 and none. The reader counts from its own start and finds the same
        // boundaries.
        while ((m_Out.size() - m_Start) % 4 != 0)
            m_Out.push_back(0);
    }
    // Adds 33 bytes without padding, so later values may start at any offset; the reader copies
    // bytes and does not need them aligned.
    void State(const ClusterInput& input)
    {
        Value<uint8_t>(input.m_ButtonState ? 1 : 0);
        Value(input.m_AxisValue);
        Bytes(&input.m_TrackerPosition.x, 3 * sizeof(float));
        Bytes(&input.m_TrackerRotation.x, 4 * sizeof(float));
    }

private:
    std::vector<uint8_t>& m_Out;
    size_t m_Start;
};

// Walks over the bytes without owning them. m_At never passes m_Size, and each read that would go
// beyond the end returns false instead.
class StateReader
{
public:
    StateReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}

    bool Bytes(void* out, size_t size)
    {
        // Compares with what is left, because adding size to m_At could overflow; the subtraction
        // cannot wrap while m_At is at most m_Size.
        if (size > m_Size - m_At)
            return false;
        std::memcpy(out, m_Data + m_At, size);
        m_At += size;
        return true;
    }
    template<class T> bool Value(T& value) { return Bytes(&value, sizeof(T)); }
    bool String(TolvaStr& text)
    {
        int32_t length = 0;
        // The negative test comes before the cast, which would turn -1 into a huge size.
        if (!Value(length) || length < 0 || size_t(length) > m_Size - m_At)
            return false;
        text.assign(reinterpret_cast<const char*>(m_Data + m_At), size_t(length));
        m_At += size_t(length);
        // At offset 7 this gives 1; at offset 8 the outer modulo turns 4 into 0.
        const size_t padding = (4 - m_At % 4) % 4;
        if (padding > m_Size - m_At)
            return false;
        m_At += padding;
        return true;
    }
    // A failure can leave the input partly filled, so the caller reads into copies.
    bool State(ClusterInput& input)
    {
        uint8_t button = 0;
        if (!Value(button) || !Value(input.m_AxisValue) || !Bytes(&input.m_TrackerPosition.x, 3 * sizeof(float))
            || !Bytes(&input.m_TrackerRotation.x, 4 * sizeof(float)))
            return false;
        input.m_ButtonState = button != 0;
        return true;
    }
    size_t Left() const { return m_Size - m_At; }
    size_t Taken() const { return m_At; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};
}

ClusterInputManager::ClusterInputManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
}

// Project inputs are searched first. The pointer is null for an unknown name and does not survive
// a change to the lists.
ClusterInput* ClusterInputManager::FindInput(const TolvaStr& name)
{
    if (ClusterInput* input = FindByName(m_Inputs, name))
        return input;
    return FindByName(m_RuntimeInputs, name);
}

bool ClusterInputManager::AddInput(const TolvaStr& name, const TolvaStr& device, const TolvaStr& server, int index, int type)
{
    // Names are unique across both lists; a script input with a project input's name could not be
    // reached through FindInput.
    if (FindByName(m_Inputs, name) != nullptr)
    {
        printf_console("Cluster Input : Cannot add input %s. It existed in serialized Cluster Input. Check Project Settings > Cluster Input.\n", name.c_str());
        return false;
    }
    if (FindByName(m_RuntimeInputs, name) != nullptr)
    {
        printf_console("Cluster Input : Cannot add input %s. It was added before. Use EditInput if you like to edit added input.\n", name.c_str());
        return false;
    }
    // A type past the end would have no kind name and no way to be read.
    if (type < 0 || type >= kClusterInputTypeCount)
    {
        ErrorString(Format("Cluster Input : Cannot add input %s. Its type %d is not one of the input types.", name.c_str(), type).c_str());
        return false;
    }
    ClusterInput input;
    input.m_Name = name;
    input.m_DeviceName = device;
    input.m_ServerUrl = server;
    input.m_Index = index;
    input.m_Type = type;
    // The new input still has its rebuild flag set, so its first device read makes the key. The
    // push can move the other script inputs, which ends earlier pointers to them.
    m_RuntimeInputs.push_back(input);
    return true;
}

// Only inputs added by scripts can be edited. All checks come before the first assignment, so a
// refused edit leaves the input as it was.
bool ClusterInputManager::EditInput(const TolvaStr& name, const TolvaStr& device, const TolvaStr& server, int index, int type)
{
    if (FindByName(m_Inputs, name) != nullptr)
    {
        printf_console("Cluster Input : Cannot Edit input %s. It existed in serialized Cluster Input. Edit at Project Settings > Cluster Input.\n", name.c_str());
        return false;
    }
    ClusterInput* input = FindByName(m_RuntimeInputs, name);
    if (input == nullptr)
    {
        printf_console("Cluster Input : Cannot find input %s. Use AddInput if you like to add a new input entry.\n", name.c_str());
        return false;
    }
    if (type < 0 || type >= kClusterInputTypeCount)
    {
        ErrorString(Format("Cluster Input : Cannot Edit input %s. Its type %d is not one of the input types.", name.c_str(), type).c_str());
        return false;
    }
    input->m_DeviceName = device;
    input->m_ServerUrl = server;
    input->m_Index = index;
    input->m_Type = type;
    return true;
}

void ClusterInputManager::ReadDevices(ClusterInputInterface* devices)
{
    // Without devices the inputs keep their values and their rebuild flags.
    if (devices == nullptr)
        return;
    for (ClusterInput& input : m_Inputs)
        ReadDevice(input, *devices);
    for (ClusterInput& input : m_RuntimeInputs)
        ReadDevice(input, *devices);
}

// The layout is the project states, the count of script inputs, their descriptions and then their
// states. Project inputs are written without name or count, so the receiver must have the same
// ones in the same order.
void ClusterInputManager::WriteFrameState(std::vector<uint8_t>& out) const
{
    StateWriter writer(out);
    for (const ClusterInput& input : m_Inputs)
        writer.State(input);
    writer.Value<int32_t>(int32_t(m_RuntimeInputs.size()));
    for (const ClusterInput& input : m_RuntimeInputs)
    {
        writer.String(input.m_Name);
        writer.String(input.m_DeviceName);
        writer.String(input.m_ServerUrl);
        writer.Value<int32_t>(input.m_Index);
        writer.Value<int32_t>(input.m_Type);
    }
    for (const ClusterInput& input : m_RuntimeInputs)
        writer.State(input);
}

bool ClusterInputManager::ReadFrameState(const uint8_t* data, size_t size, size_t& consumed)
{
    consumed = 0;
    // Null data counts as zero bytes; reading the count then fails, so the result is false.
    StateReader reader(data, data != nullptr ? size : 0);
    // Works on a copy, so bad data changes nothing in the manager; the copy also keeps the names
    // and device fields, which the stream leaves out for project inputs.
    std::vector<ClusterInput> inputs = m_Inputs;
    bool read = true;
    // Once read is false, the && skips the remaining reads here and in the loops below.
    for (ClusterInput& input : inputs)
        read = read && reader.State(input);
    int32_t count = -1;
    // Each script input takes at least its three string lengths, index, type and state.
    const size_t kLeastPerInput = 5 * sizeof(int32_t) + kStateSize;
    // Checks the count against the bytes left before any memory is taken for it. One input needs
    // at least 5 * 4 + 33 = 53 bytes, so 106 bytes left allow at most 2. Padding only adds to
    // that, so valid data passes.
    read = read && reader.Value(count) && count >= 0 && size_t(count) <= reader.Left() / kLeastPerInput;
    std::vector<ClusterInput> runtime;
    if (read)
    {
        runtime = m_RuntimeInputs;
        // Takes over the sender's count: surplus inputs at the end are dropped, and added ones
        // start from their defaults.
        runtime.resize(size_t(count));
    }
    for (ClusterInput& input : runtime)
        read = read && reader.String(input.m_Name) && reader.String(input.m_DeviceName) && reader.String(input.m_ServerUrl)
            && reader.Value(input.m_Index) && reader.Value(input.m_Type);
    // A second pass, because the writer puts all descriptions before the first state.
    for (ClusterInput& input : runtime)
        read = read && reader.State(input);
    if (!read)
    {
        ErrorString(Format("Cluster Input : the frame state of %zu bytes does not hold the %zu project inputs and the script inputs it counts; it is ignored.",
                           size, m_Inputs.size()).c_str());
        return false;
    }
    // Both lists change together, and only after everything was read. Pointers from an earlier
    // FindInput are no longer valid after this.
    m_Inputs.swap(inputs);
    m_RuntimeInputs.swap(runtime);
    // Tells the caller where its next data begins; after a failure it stays 0.
    consumed = reader.Taken();
    return true;
}

ClusterInputManager* GetClusterInputManagerPtr()
{
    return static_cast<ClusterInputManager*>(GetManagerFromContext(ManagerContext::kClusterInputManager));
}

TOLVA_IMPLEMENT_MANAGER_READ_SERIALIZE(ClusterInputManager)
void ClusterInputManager::VirtualRedirectTransfer(StreamedBinaryWrite<1>&) {}
void ClusterInputManager::VirtualRedirectTransfer(RemapPPtrTransfer&) {}
// The one transfer of these three that writes the manager; the two above leave their argument
// untouched.
void ClusterInputManager::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) { transfer.Transfer(*this, "Base"); }
