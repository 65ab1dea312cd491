#pragma once

// Procedural materials read from a stored form as another writer leaves it (name, flags,
// behaviour, inputs; no outputs), with the player's procedural-texture system current. Tests only.

#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/TestFixtures/RecordingSubstanceSystem.h"
#include "Runtime/Graphics/TestFixtures/TextureTestSupport.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"
#include "Runtime/Serialize/TypeTree.h"

#include <memory>

struct StoredProceduralMaterial
{
    TolvaStr name = "Rock";
    uint32_t flags = 0;
    int loadingBehavior = kLoadingManual;
    std::vector<SubstanceInput> inputs;

    static const char* GetTypeString()      { return "ProceduralMaterial"; }
    static bool MightContainPPtr()          { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The writing and the type tree both go through this one function, so bytes and
        // description agree in names, order and alignment. A field added here reaches both.
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        transfer.Transfer(flags, "m_Flags");
        transfer.Transfer(loadingBehavior, "m_LoadingBehavior");
        transfer.Transfer(inputs, "m_Inputs");
    }
};

// A procedural output as another writer stores it: no material, a format code and baked pixels.
struct StoredProceduralTexture
{
    TolvaStr name = "Rock_Diffuse";
    int type = 1;
    int format = 1;
    std::vector<uint8_t> bakedData;
    ProceduralTextureParameters bakedParameters;

    static const char* GetTypeString()      { return "ProceduralTexture"; }
    static bool MightContainPPtr()          { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        transfer.Transfer(type, "Type");
        transfer.Transfer(format, "Format");
        transfer.Transfer(bakedData, "m_BakedData");
        transfer.Align();
        transfer.Transfer(bakedParameters, "m_BakedParameters");
    }
};

// Components not given are 0, so MakeInput("a", type, 0.5f) stores the value (0.5, 0, 0, 0).
inline SubstanceInput MakeInput(const char* name, int internalType, float x = 0, float y = 0, float z = 0, float w = 0)
{
    SubstanceInput input;
    input.name = name;
    input.internalType = internalType;
    input.value.scalar[0] = x;
    input.value.scalar[1] = y;
    input.value.scalar[2] = z;
    input.value.scalar[3] = w;
    return input;
}

struct DestroyReadObject
{
    // The objects come from Object::Produce, so they are taken down through the object system and
    // not by a plain delete.
    void operator()(Object* object) const { DestroySingleObject(object); }
};
typedef std::unique_ptr<ProceduralMaterial, DestroyReadObject> ProceduralMaterialPtr;
typedef std::unique_ptr<ProceduralTexture, DestroyReadObject> ProceduralTexturePtr;

// A new object of the class that has read the stored form (not awakened).
template<class T, class Stored>
T* ReadStored(Stored& stored)
{
    TypeTree tree;
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
    proxy.Transfer(stored, "Base");
    const dynamic_array<uint8_t> bytes = WriteStreamed<0>(stored);
    T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    ByteArrayCacheReader source(bytes);
    SafeBinaryRead reader;
    // The same size bounds the reader and its source, so the read covers exactly the bytes written
    // above.
    reader.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemDefault).InitRead(source, 0, bytes.size());
    object->VirtualRedirectTransfer(reader);
    return object;
}

class ProceduralMaterialTest : public TextureLogTest
{
protected:
    // The member is already constructed when this body runs, and the destructor's body runs before
    // it is destroyed, so the current system is not left pointing at a dead object.
    ProceduralMaterialTest()  { SetSubstanceSystem(&system); }
    ~ProceduralMaterialTest() override { SetSubstanceSystem(nullptr); }

    // Taken by value because Transfer is not const: a test can pass a temporary, and its own copy
    // stays as it was.
    static ProceduralMaterialPtr Read(StoredProceduralMaterial stored)
    {
        return ProceduralMaterialPtr(ReadStored<ProceduralMaterial>(stored));
    }
    static ProceduralTexturePtr Read(StoredProceduralTexture stored)
    {
        return ProceduralTexturePtr(ReadStored<ProceduralTexture>(stored));
    }

    RecordingSubstanceSystem system;
};
