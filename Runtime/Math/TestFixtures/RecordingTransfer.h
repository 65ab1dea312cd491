#pragma once

#include "Runtime/Math/AnimationCurveTransfer.h"
#include "Runtime/Serialize/TransferMetaFlags.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

// Records every field a Transfer function visits: its path, type, meta flags (inherited from the
// parent node, as the type-tree builder does), version and value. In reading mode it also
// replaces values from a queue, as a streamed reader would: each queued value stands for one
// 4-byte field, an exhausted queue reads zeros, and a stored array count is checked against the
// bytes left before the array is resized. With swapped set, every integer read has its bytes
// reversed, as the byte-swapping reader does. Tests only.
class RecordingTransfer
{
public:
    struct Field
    {
        std::string path;
        std::string type;
        int flags;
        double value;
        int version;
    };

    std::vector<Field> fields;
    std::vector<double> valuesToRead;
    bool reading = false;
    bool swapped = false;

    bool IsReading() const        { return reading; }
    bool ConvertEndianess() const { return swapped; }
    void SetVersion(int version)  { fields[m_NodeIndex.back()].version = version; }
    void Align()                  { fields.back().flags |= kTransferAlignBytes; }
    void AddMetaFlag(int flag)    { m_NodeFlags.back() |= flag; fields[m_NodeIndex.back()].flags |= flag; }

    void Transfer(float& data, const char* name, int flags = kNoTransferFlags)    { Leaf(data, name, "float", flags); }
    void Transfer(int& data, const char* name, int flags = kNoTransferFlags)      { Leaf(data, name, "int", flags); }
    void Transfer(uint8_t& data, const char* name, int flags = kNoTransferFlags)  { Leaf(data, name, "UInt8", flags); }
    void Transfer(uint16_t& data, const char* name, int flags = kNoTransferFlags) { Leaf(data, name, "UInt16", flags); }
    void Transfer(uint32_t& data, const char* name, int flags = kNoTransferFlags) { Leaf(data, name, "unsigned int", flags); }

    template<class T>
    void Transfer(T& data, const char* name, int flags = kNoTransferFlags)
    {
        Begin(name, T::GetTypeString(), flags, 0);
        data.Transfer(*this);
        End();
    }

    // "name" (vector) > "Array" > "size", then one "data" node per element
    template<class T, size_t Alignment>
    void Transfer(dynamic_array<T, Alignment>& data, const char* name, int flags = kNoTransferFlags)
    {
        Begin(name, "vector", flags, 0);
        Begin("Array", "Array", 0, 0);
        int count = int(data.size());
        Transfer(count, "size");
        if (reading)
        {
            if (!CheckStoredArrayCount(count, sizeof(T), valuesToRead.size() * 4))
            {
                data.clear();
                valuesToRead.clear();   // the reader is out of bounds from here on
                count = 0;
            }
            data.resize_initialized(size_t(count));
        }
        for (T& element : data)
            Transfer(element, "data");
        End();
        End();
    }

private:
    std::vector<int> m_NodeFlags{0};
    std::vector<size_t> m_NodeIndex{0};
    std::vector<std::string> m_Path{""};

    void Begin(const char* name, const char* type, int flags, double value)
    {
        const int inherited = flags | m_NodeFlags.back();
        std::string path = m_Path.back().empty() ? name : m_Path.back() + "." + name;
        fields.push_back({path, type, inherited, value, 0});
        m_NodeFlags.push_back(inherited);
        m_NodeIndex.push_back(fields.size() - 1);
        m_Path.push_back(path);
    }
    void End()
    {
        m_NodeFlags.pop_back();
        m_NodeIndex.pop_back();
        m_Path.pop_back();
    }
    template<class T>
    static T ReverseBytes(T value)
    {
        typedef std::make_unsigned_t<T> U;
        U in = U(value), out = 0;
        for (size_t i = 0; i < sizeof(T); ++i, in >>= 8)
            out = U((out << 8) | (in & 0xFF));
        return T(out);
    }
    template<class T>
    void Leaf(T& data, const char* name, const char* type, int flags)
    {
        Begin(name, type, flags, double(data));
        End();
        if (!reading)
            return;
        T read = T(0);
        if (!valuesToRead.empty())
        {
            read = T(valuesToRead.front());
            valuesToRead.erase(valuesToRead.begin());
        }
        if constexpr (std::is_integral_v<T>)
            if (swapped)
                read = ReverseBytes(read);
        data = read;
    }
};

// The fields value visits under the name "v"; with reads given, it is read from them.
template<class T>
std::vector<RecordingTransfer::Field> Record(T& value, std::vector<double> reads = {}, bool swapped = false)
{
    RecordingTransfer transfer;
    transfer.valuesToRead = reads;
    transfer.reading = !reads.empty();
    transfer.swapped = swapped;
    transfer.Transfer(value, "v");
    return transfer.fields;
}
