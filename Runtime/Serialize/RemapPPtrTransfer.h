#pragma once

#include "Runtime/Serialize/TransferBase.h"

#include <vector>

// Decides what a reference visit does with each reference: collect it, or replace it.
class GenerateIDFunctor
{
public:
    // The instance ID the reference should hold; metaFlags are those of the reference and every
    // field around it.
    virtual int32_t GenerateInstanceID(int32_t oldInstanceID, TransferMetaFlags metaFlags) = 0;
    virtual ~GenerateIDFunctor() {}
};

// Visits every object reference a class's Transfer declares and hands each to the functor;
// with write back set, the functor's answer is stored into the reference. Fields that cannot
// hold references are not visited. The meta flags of enclosing fields are kept on a stack, so
// the functor sees how each reference was declared (e.g. kStrongReferenceFlag).
class RemapPPtrTransfer : public TransferBase
{
public:
    RemapPPtrTransfer(TransferInstructionFlags flags, bool writeBack);

    bool IsReadingPPtr() const                      { return m_WriteBack; }
    bool IsWritingPPtr() const                      { return true; }
    bool IsRemapPPtrTransfer() const                { return true; }
    bool DidReadLastPPtrProperty() const            { return true; }

    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }
    GenerateIDFunctor* GetGenerateIDFunctor() const { return m_Functor; }

    void PushMetaFlag(TransferMetaFlags flag);      // flag | top becomes the new top
    void PopMetaFlag();                             // never removes the base entry
    void AddMetaFlag(TransferMetaFlags flag);       // onto the top
    TransferMetaFlags GetMetaFlags() const          { return m_MetaFlags.back(); }
    int32_t GetNewInstanceIDforOldInstanceID(int32_t id) { return m_Functor->GenerateInstanceID(id, GetMetaFlags()); }

    template<class T>
    void Transfer(T& data, const char* /*name*/, TransferMetaFlags metaFlags = kNoTransferFlags)
    {
        if (!SerializeTraits<T>::MightContainPPtr())
            return;
        if (metaFlags != kNoTransferFlags)
            PushMetaFlag(metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        if (metaFlags != kNoTransferFlags)
            PopMetaFlag();
    }
    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char*, TransferMetaFlags metaFlags = kNoTransferFlags) { Transfer(data, name, metaFlags); }
    template<class T>
    void TransferBasicData(T&)                      {}

    // Every element in order; an associative container is rebuilt from the remapped elements.
    template<class Container>
    void TransferSTLStyleArray(Container& data, TransferMetaFlags = kNoTransferFlags)
    {
        typedef SerializeTraits<Container> Traits;
        typedef typename Traits::element_type Element;
        if (!SerializeTraits<Element>::MightContainPPtr())
            return;
        if constexpr (Traits::kContiguous)
            for (Element& element : data)
                Transfer(element, "data");
        else
        {
            std::vector<Element> elements(data.begin(), data.end());
            for (Element& element : elements)
                Transfer(element, "data");
            if (m_WriteBack)
                data = Container(elements.begin(), elements.end());
        }
    }

    void TransferPPtr(int32_t& instanceID)
    {
        const int32_t remapped = GetNewInstanceIDforOldInstanceID(instanceID);
        if (m_WriteBack)
            instanceID = remapped;
    }
    void TransferTypeless(uint32_t*, const char*, TransferMetaFlags = kNoTransferFlags) {}
    void TransferTypelessData(uint32_t, const void*, TransferMetaFlags = kNoTransferFlags) {}
    void TransferResourceImage(ActiveResourceImage, const char*, StreamingInfo&, void*, uint32_t) {}

private:
    GenerateIDFunctor* m_Functor;
    dynamic_array<TransferMetaFlags> m_MetaFlags;
    bool m_WriteBack;
};
