#pragma once

#include "Runtime/JSONSerialize/JSONSerializeTraits.h"
#include "Runtime/JSONSerialize/JSONTypes.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <type_traits>

// The transfer kind that writes an object's fields as JSON text. Each named value becomes a
// member of the current JSON object (or the next element of the current array); nested objects
// and containers become nested objects and arrays, built node by node in a document tree that
// OutputToString renders at the end, compact or indented by 4 blanks. Fields flagged
// kSkipInJSONFlag leave no trace. A nested object that writes no field is left out entirely.
//
// Numbers: integers in decimal; 64-bit integers under kHexInt64Flag as 16 lower-case hex digits
// of their bytes in memory order; floats widened to double; any zero as 0.0. NaN and infinity
// have no JSON form: they are written as 0.0, with one warning per writer.
//
// Use: JSONWrite writer(kCopyTransfer); writer.Transfer(object, "name") or object.Transfer(writer);
// writer.OutputToString(text, prettyPrint). A writer belongs to the thread that made it.
class JSONWrite : public TransferBase
{
public:
    explicit JSONWrite(TransferInstructionFlags flags);     // empty root object
    ~JSONWrite();
    JSONWrite(const JSONWrite&) = delete;
    JSONWrite& operator=(const JSONWrite&) = delete;

    bool IsWriting() const                  { return true; }
    bool IsWritingPPtr() const              { return true; }
    bool NeedsInstanceIDRemapping() const   { return (m_Flags & kNeedsInstanceIDRemapping) != 0; }

    template<class T>
    void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kNoTransferFlags);
    // The type name plays no part in JSON; the form matches the reader's.
    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char*, TransferMetaFlags metaFlags = kNoTransferFlags)
    {
        Transfer(data, name, metaFlags);
    }
    // The elements as a JSON array, each written under the name "data".
    template<class Container>
    void TransferSTLStyleArray(Container& data, TransferMetaFlags metaFlags = kNoTransferFlags);
    // A reference as its instance ID: the member "instanceID".
    void TransferPPtr(int32_t& instanceID)  { Transfer(instanceID, "instanceID"); }
    // The member "serializedVersion" holding the version as a JSON string.
    void SetVersion(int version);

    // Renders the document: compact (no whitespace) or indented by 4 blanks per level.
    void OutputToString(TolvaStr& output, bool prettyPrint) const;

private:
    void WriteBool(bool value, const char* name, TransferMetaFlags metaFlags);
    void WriteSInt32(int32_t value, const char* name, TransferMetaFlags metaFlags);
    void WriteUInt32(uint32_t value, const char* name, TransferMetaFlags metaFlags);
    void WriteSInt64(int64_t value, const char* name, TransferMetaFlags metaFlags);
    void WriteUInt64(uint64_t value, const char* name, TransferMetaFlags metaFlags);
    void WriteDouble(double value, const char* name, TransferMetaFlags metaFlags);
    void WriteString(const char* text, const char* name, TransferMetaFlags metaFlags);   // up to the first NUL

    // A nested object or container: returns its parent; its own node is made by its first value.
    JSONNode* BeginNested(TransferMetaFlags metaFlags);
    // Attaches the nested node to parent under name when anything made it.
    void EndNested(JSONNode* parent, const char* name);
    // Makes the pending node of this level an empty array when no node is current.
    void BeginArray();

    JSONNode* PushValue(TransferMetaFlags metaFlags);   // the parent of a new value
    void      PopValue(JSONNode* parent, const char* name, JSONNode& node);
    void      WriteInteger64(uint64_t bytes, bool isSigned, const char* name, TransferMetaFlags metaFlags);
    void      Attach(JSONNode& parent, const char* name, JSONNode& node);

    JSONAllocator m_Allocator;
    JSONDocument* m_Document;
    JSONNode* m_CurrentNode;                // null while a nested object waits for its first value
    dynamic_array<JSONNode*> m_Pending;     // the detached node of each nesting level; never moved
    size_t m_Depth;
    dynamic_array<uint32_t> m_MetaFlags;    // flags of the enclosing values, OR'ed
    bool m_WarnedNonFinite;
};

template<class T>
void JSONWrite::Transfer(T& data, const char* name, TransferMetaFlags metaFlags)
{
    if ((metaFlags & kSkipInJSONFlag) != 0)
        return;
    if constexpr (std::is_same<T, bool>::value)
        WriteBool(data, name, metaFlags);
    else if constexpr (std::is_integral<T>::value && std::is_signed<T>::value)
    {
        if constexpr (sizeof(T) == 8)
            WriteSInt64(data, name, metaFlags);
        else
            WriteSInt32(data, name, metaFlags);
    }
    else if constexpr (std::is_integral<T>::value)
    {
        if constexpr (sizeof(T) == 8)
            WriteUInt64(data, name, metaFlags);
        else
            WriteUInt32(data, name, metaFlags);
    }
    else if constexpr (std::is_floating_point<T>::value)
        WriteDouble(double(data), name, metaFlags);
    else if constexpr (IsJSONString<T>::value)
        WriteString(data.c_str(), name, metaFlags);
    else
    {
        JSONNode* parent = BeginNested(metaFlags);
        JSONSerializeTraits<T>::Transfer(data, *this);
        EndNested(parent, name);
    }
}

template<class Container>
void JSONWrite::TransferSTLStyleArray(Container& data, TransferMetaFlags)
{
    typedef SerializeTraits<Container> Traits;
    typedef typename Traits::element_type Element;
    BeginArray();
    if constexpr (Traits::kContiguous)
        for (Element& element : data)
            Transfer(element, "data");
    else
        for (const auto& stored : data)
        {
            Element element(stored);    // a set's or map's elements are const
            Transfer(element, "data");
        }
}
