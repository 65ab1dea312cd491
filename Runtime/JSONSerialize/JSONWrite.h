#pragma once

#include "Runtime/JSONSerialize/JSONSerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The transfer kind that writes an object's fields as JSON text. Each named value becomes a
// member of the current JSON object (or the next element of the current array); nested objects
// and containers become nested objects and arrays. The text is written as the values come, compact;
// a nested object is opened by its first value, so one that writes no field is left out entirely.
// OutputToString hands out the text, compact or indented by 4 blanks. Fields flagged
// kSkipInJSONFlag leave no trace.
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
    void WriteBool(bool value, const char* name);
    void WriteSInt32(int32_t value, const char* name);
    void WriteUInt32(uint32_t value, const char* name);
    void WriteSInt64(int64_t value, const char* name, TransferMetaFlags metaFlags);
    void WriteUInt64(uint64_t value, const char* name, TransferMetaFlags metaFlags);
    void WriteDouble(double value, const char* name);
    void WriteString(const char* text, const char* name);   // up to the first NUL

    // A nesting level: the member name it goes under in its parent, whether it is still waiting
    // for its first value or is an open object or array, and whether a value went into it yet.
    enum LevelKind { kLevelPending, kLevelObject, kLevelArray };
    struct Level
    {
        const char* name;
        LevelKind   kind;
        bool        hasValue;
    };

    // A nested object or container under name; its own text is opened by its first value.
    void BeginNested(const char* name, TransferMetaFlags metaFlags);
    // Closes the nested level when anything opened it.
    void EndNested();
    // Opens the pending level as an empty array when it has no value yet.
    void BeginArray();

    // Opens the pending level, writes the separator and the member name, and returns where the
    // value goes, with room for valueBytes more.
    char* BeginValue(const char* name, size_t valueBytes);
    void  OpenLevel(LevelKind kind);                                  // opens the pending innermost level
    void  WriteInteger64(uint64_t bytes, bool isSigned, const char* name, TransferMetaFlags metaFlags);
    // Room for count more bytes at m_At, in one chunk.
    char* Reserve(size_t count)         { return size_t(m_End - m_At) >= count ? m_At : Grow(count); }
    char* Grow(size_t count);

    // The compact text so far, the root object open: full chunks, then the one being written.
    // A chunk is never moved or grown, so the text is copied once, when it is handed out.
    struct Chunk
    {
        char*  text;
        size_t size;
    };
    dynamic_array<Chunk> m_FullChunks;
    char* m_Text;                           // the chunk being written
    char* m_At;                             // its end
    char* m_End;                            // the end of its storage
    dynamic_array<Level> m_Levels;          // the root first
    dynamic_array<uint32_t> m_MetaFlags;    // flags of the enclosing nested values, OR'ed
    bool m_WarnedNonFinite;
};

template<class T>
void JSONWrite::Transfer(T& data, const char* name, TransferMetaFlags metaFlags)
{
    if ((metaFlags & kSkipInJSONFlag) != 0)
        return;
    if constexpr (std::is_same<T, bool>::value)
        WriteBool(data, name);
    else if constexpr (std::is_integral<T>::value && std::is_signed<T>::value)
    {
        if constexpr (sizeof(T) == 8)
            WriteSInt64(data, name, metaFlags);
        else
            WriteSInt32(data, name);
    }
    else if constexpr (std::is_integral<T>::value)
    {
        if constexpr (sizeof(T) == 8)
            WriteUInt64(data, name, metaFlags);
        else
            WriteUInt32(data, name);
    }
    else if constexpr (std::is_floating_point<T>::value)
        WriteDouble(double(data), name);
    else if constexpr (IsJSONString<T>::value)
        WriteString(data.c_str(), name);
    else
    {
        BeginNested(name, metaFlags);
        JSONSerializeTraits<T>::Transfer(data, *this);
        EndNested();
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
