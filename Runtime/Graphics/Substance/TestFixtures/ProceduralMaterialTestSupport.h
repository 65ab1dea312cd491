#pragma once

// Procedural materials read from a stored form as another writer leaves it (name, flags,
// behaviour, inputs; no outputs), with the player's procedural-texture system current. Tests only.

#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/RecordingSubstanceSystem.h"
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
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        transfer.Transfer(flags, "m_Flags");
        transfer.Transfer(loadingBehavior, "m_LoadingBehavior");
        transfer.Transfer(inputs, "m_Inputs");
    }
};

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

struct DestroyProceduralMaterial
{
    void operator()(ProceduralMaterial* material) const { DestroySingleObject(material); }
};
typedef std::unique_ptr<ProceduralMaterial, DestroyProceduralMaterial> ProceduralMaterialPtr;

class ProceduralMaterialTest : public TextureLogTest
{
protected:
    ProceduralMaterialTest()  { SetSubstanceSystem(&system); }
    ~ProceduralMaterialTest() override { SetSubstanceSystem(nullptr); }

    // A new material that has read the stored form (not awakened).
    static ProceduralMaterialPtr Read(StoredProceduralMaterial stored)
    {
        TypeTree tree;
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
        proxy.Transfer(stored, "Base");
        const dynamic_array<uint8_t> bytes = WriteStreamed<0>(stored);
        ProceduralMaterial* material = static_cast<ProceduralMaterial*>(
            Object::Produce(ProceduralMaterial::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        ByteArrayCacheReader source(bytes);
        SafeBinaryRead reader;
        reader.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemDefault).InitRead(source, 0, bytes.size());
        material->VirtualRedirectTransfer(reader);
        return ProceduralMaterialPtr(material);
    }

    RecordingSubstanceSystem system;
};
