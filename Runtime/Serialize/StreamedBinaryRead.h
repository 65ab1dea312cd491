#pragma once

#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/SerializedReference.h"
#include "Runtime/Serialize/StoredArrayCount.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferBase.h"

// Reads the bulk data that info locates from the companion image into data (room for size bytes);
// a missing image, a location larger than the room or a failed read is logged and answers false.
bool ReadResourceImageData(const ResourceImage* image, const StreamingInfo& info, void* data, uint32_t size);

// Reads fields back to back from a block cache in the order a class's Transfer visits them,
// trusting that the stored layout is the code's layout. <0> reads this machine's byte order
// (little-endian), <1> byte-swaps every basic value. Stored element counts are checked against
// the bytes left in the bound range before anything is resized; a count that cannot fit reports
// the data as corrupted, leaves the container empty and makes every later read yield zeros.
//
// Use: set the flags and memory label, GetCachedReader().InitRead(source, start, size), transfer
// the object, then GetCachedReader().End() gives the position reached.
template<int kSwap>
class StreamedBinaryRead : public TransferBase
{
public:
    bool IsReading() const                  { return true; }
    bool NeedsInstanceIDRemapping() const   { return (m_Flags & kNeedsInstanceIDRemapping) != 0; }
    bool ConvertEndianess() const           { return kSwap != 0; }

    CachedReader& GetCachedReader()         { return m_Cache; }
    bool IsOutOfBounds() const              { return m_Cache.IsOutOfBounds(); }

    template<class T>
    void Transfer(T& data, const char* /*name*/, TransferMetaFlags = kNoTransferFlags) { SerializeTraits<T>::Transfer(data, *this); }
    template<class T>
    void TransferWithTypeString(T& data, const char*, const char*, TransferMetaFlags = kNoTransferFlags) { SerializeTraits<T>::Transfer(data, *this); }

    template<class T>
    void TransferBasicData(T& data)
    {
        m_Cache.Read(data);
        if constexpr (kSwap != 0)
            SwapEndianBytes(data);
    }
    void TransferBasicData(bool& data)
    {
        uint8_t byte;
        m_Cache.Read(byte);
        data = byte != 0;           // a stored byte other than 0 or 1 still reads as a valid bool
    }

    template<class Container>
    void TransferSTLStyleArray(Container& data, TransferMetaFlags = kNoTransferFlags);

    // An object reference held as an instance ID: "m_FileID" then "m_PathID", turned into an
    // instance ID through the resolver with kNeedsInstanceIDRemapping, else "m_FileID" is the ID.
    void TransferPPtr(int32_t& instanceID)
    {
        LocalSerializedObjectIdentifier stored;
        TransferBasicData(stored.localSerializedFileIndex);
        TransferBasicData(stored.localIdentifierInFile);
        instanceID = NeedsInstanceIDRemapping() ? StoredReferenceToInstanceID(stored) : stored.localSerializedFileIndex;
    }

    // The byte count of typeless data (checked against the bytes left; 0 when refused).
    void TransferTypeless(uint32_t* byteCount, const char*, TransferMetaFlags = kNoTransferFlags)
    {
        uint32_t count = 0;
        TransferBasicData(count);
        if (!CheckStoredArrayCount(count, 1, m_Cache.GetBytesLeft()))
        {
            count = 0;
            m_Cache.RefuseRemainingData();
        }
        *byteCount = count;
    }
    // The bytes themselves into data, or skipped when data is null; then aligned. Aligning also
    // after 0 bytes keeps the reader where the writer, which always aligns, left the data.
    void TransferTypelessData(uint32_t byteCount, void* data, TransferMetaFlags = kNoTransferFlags)
    {
        if (data != nullptr && byteCount != 0)
            m_Cache.Read(data, byteCount);
        else
            m_Cache.Skip(byteCount);
        m_Cache.Align();
    }
    // The location of bulk data kept outside the stream; with a destination of room for it, the
    // data itself is read from the file's companion image of that kind.
    void TransferResourceImage(ActiveResourceImage kind, const char* name, StreamingInfo& info, void* data, uint32_t size)
    {
        Transfer(info, name);
        if (data != nullptr && info.size != 0)
            ReadResourceImage(kind, info, data, size);
    }
    bool ReadResourceImage(ActiveResourceImage kind, const StreamingInfo& info, void* data, uint32_t size)
    {
        return ReadResourceImageData(m_Cache.GetResourceImage(kind), info, data, size);
    }

    void ReadDirect(void* data, size_t count)   { m_Cache.Read(data, count); }
    void Align()                                { m_Cache.Align(); }

private:
    CachedReader m_Cache;
};

template<int kSwap>
template<class Container>
void StreamedBinaryRead<kSwap>::TransferSTLStyleArray(Container& data, TransferMetaFlags)
{
    typedef SerializeTraits<Container> Traits;
    typedef typename Traits::element_type Element;
    int32_t count = 0;
    TransferBasicData(count);
    if (!CheckStoredArrayCount(count, SerializeTraits<Element>::GetMinStoredSize(), m_Cache.GetBytesLeft()))
    {
        data.clear();
        m_Cache.RefuseRemainingData();
        return;
    }
    if constexpr (Traits::kContiguous)
    {
        const bool direct = (kSwap == 0 || sizeof(Element) == 1) && SerializeTraits<Element>::AllowTransferOptimization();
        Traits::ResizeForRead(data, size_t(count), m_MemLabel, direct);
        if (!direct)
            for (Element& element : data)
                Transfer(element, "data");
        else if (count != 0)
            ReadDirect(data.data(), size_t(count) * sizeof(Element));
    }
    else
    {
        data.clear();
        for (int32_t i = 0; i < count; ++i)
        {
            Element element = Element();
            Transfer(element, "data");
            data.insert(data.end(), std::move(element));
        }
    }
}
