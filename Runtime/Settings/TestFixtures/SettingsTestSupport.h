#pragma once

// A fixture for the settings managers' tests: the object world, a fresh manager of the class under
// test, and its data read and written through each transfer kind. Tests only.

#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstring>
#include <string>
#include <vector>

template<class Manager>
class ManagerFixture : public ObjectTests::ObjectTest
{
protected:
    Manager* manager = nullptr;

    void SetUp() override
    {
        ObjectTest::SetUp();
        manager = Produce<Manager>();
        manager->Reset();
    }
    void TearDown() override
    {
        DestroySingleObject(manager);
        ObjectTest::TearDown();
    }

    dynamic_array<uint8_t> Written(Manager& object)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToBytes(object, bytes, kNoTransferInstructionFlags);
        return bytes;
    }
    // Reads the stored value through its own type tree, as the type-tree guided reader does.
    template<class Stored>
    void ReadWithTypeTree(Stored& stored, Manager& into)
    {
        TypeTree tree;
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
        proxy.Transfer(stored, "Base");
        const dynamic_array<uint8_t> bytes = WriteStreamed<0>(stored);
        ByteArrayCacheReader source(bytes);
        SafeBinaryRead reader;
        reader.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemDefault).InitRead(source, 0, bytes.size());
        into.VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
    }
    // The manager's own type tree.
    TypeTree TypeTreeOf(Manager& object)
    {
        TypeTree tree;
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
        object.VirtualRedirectTransfer(proxy);
        return tree;
    }
    // The root's child of this name, or an empty iterator.
    static TypeTreeIterator Field(const TypeTree& tree, const char* name)
    {
        for (TypeTreeIterator it = tree.Root().Children(); !it.IsNull(); it = it.Next())
            if (std::string(it.Name()) == name)
                return it;
        return TypeTreeIterator();
    }
};

// A little-endian byte image built field by field, for layout fixtures.
class ByteImage
{
public:
    ByteImage& U8(uint8_t value)        { m_Bytes.push_back(value); return *this; }
    ByteImage& I32(int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_Bytes.push_back(uint8_t(uint32_t(value) >> (8 * i)));
        return *this;
    }
    ByteImage& F32(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return I32(int32_t(bits));
    }
    ByteImage& Str(const char* text)
    {
        const std::string s(text);
        I32(int32_t(s.size()));
        for (char c : s)
            m_Bytes.push_back(uint8_t(c));
        return Align();
    }
    ByteImage& Align()
    {
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
        return *this;
    }
    std::vector<uint8_t> Bytes() const  { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

inline std::vector<uint8_t> ToVector(const dynamic_array<uint8_t>& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
