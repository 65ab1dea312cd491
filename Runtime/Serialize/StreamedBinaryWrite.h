#pragma once

#include "Runtime/Serialize/CachedWriter.h"
#include "Runtime/Serialize/SerializedReference.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferBase.h"

// Writes fields back to back into a block cache in the order a class's Transfer visits them:
// the layout StreamedBinaryRead reads. <0> writes this machine's byte order, <1> byte-swaps
// every basic value of two or more bytes, counts included.
//
// Use: Init(flags, target).InitWrite(sink), transfer the object, GetCachedWriter().CompleteWriting().
template<int kSwap>
class StreamedBinaryWrite : public TransferBase
{
public:
    bool IsWriting() const                  { return true; }
    bool NeedsInstanceIDRemapping() const   { return (m_Flags & kNeedsInstanceIDRemapping) != 0; }
    BuildTargetSelection GetBuildingTarget() const { return m_Target; }

    // Sets flags and target, clears the user data and returns the writer for the caller to bind.
    CachedWriter& Init(TransferInstructionFlags flags, BuildTargetSelection target)
    {
        m_Flags = flags;
        m_Target = target;
        m_UserData = nullptr;
        return m_Cache;
    }
    // As above, continuing an existing writer at its position and block.
    CachedWriter& Init(const CachedWriter& writer, TransferInstructionFlags flags, BuildTargetSelection target)
    {
        m_Cache = writer;
        return Init(flags, target);
    }
    CachedWriter& GetCachedWriter()         { return m_Cache; }

    template<class T>
    void Transfer(T& data, const char* /*name*/, TransferMetaFlags = kNoTransferFlags) { SerializeTraits<T>::Transfer(data, *this); }
    template<class T>
    void TransferWithTypeString(T& data, const char*, const char*, TransferMetaFlags = kNoTransferFlags) { SerializeTraits<T>::Transfer(data, *this); }

    template<class T>
    void TransferBasicData(const T& data)
    {
        T value = data;
        if constexpr (kSwap != 0)
            SwapEndianBytes(value);
        m_Cache.Write(value);
    }

    template<class Container>
    void TransferSTLStyleArray(Container& data, TransferMetaFlags = kNoTransferFlags)
    {
        typedef SerializeTraits<Container> Traits;
        typedef typename Traits::element_type Element;
        TransferBasicData(int32_t(data.size()));
        if constexpr (Traits::kContiguous)
        {
            if ((kSwap == 0 || sizeof(Element) == 1) && SerializeTraits<Element>::AllowTransferOptimization())
            {
                if (!data.empty())
                    m_Cache.Write(data.data(), data.size() * sizeof(Element));
            }
            else
                for (Element& element : data)
                    Transfer(element, "data");
        }
        else
            for (const auto& stored : data)
            {
                Element element(stored);
                Transfer(element, "data");
            }
    }

    // An object reference held as an instance ID: the stored (file index, local identifier) with
    // kNeedsInstanceIDRemapping, else the ID itself and 0.
    void TransferPPtr(int32_t& instanceID)
    {
        LocalSerializedObjectIdentifier stored;
        if (NeedsInstanceIDRemapping())
            stored = InstanceIDToStoredReference(instanceID);
        else
            stored.localSerializedFileIndex = instanceID;
        TransferBasicData(stored.localSerializedFileIndex);
        TransferBasicData(stored.localIdentifierInFile);
    }

    void TransferTypeless(uint32_t* byteCount, const char*, TransferMetaFlags = kNoTransferFlags) { TransferBasicData(*byteCount); }
    void TransferTypelessData(uint32_t byteCount, const void* data, TransferMetaFlags = kNoTransferFlags)
    {
        if (byteCount != 0)
            m_Cache.Write(data, byteCount);
        m_Cache.Align();
    }
    void TransferResourceImage(ActiveResourceImage, const char* name, StreamingInfo& info, void*, uint32_t) { Transfer(info, name); }

    void Align()                            { m_Cache.Align(); }

private:
    CachedWriter m_Cache;
    BuildTargetSelection m_Target;
};
