#pragma once

// The stored forms of a procedural material with its outputs, as the data builder writes them,
// read into objects made beforehand (outputs name their material before it is read) through
// ReadThroughStoredTypeTree.
// Tests and benchmarks only.

#include "External/Substance/SubstancePackage.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/SubstanceArchive.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Serialize/TestFixtures/TypeTreeReadHelpers.h"

#include <vector>

// A material as the data builder stores one with its outputs.
struct StoredGeneratedMaterial
{
    TolvaStr name = "Rock";
    uint32_t flags = kFlagReadable;
    int loadingBehavior = kLoadingManual;
    int width = 3;                  // 8 pixels
    int height = 2;                 // 4 pixels
    bool mipmaps = false;
    std::vector<PPtr<ProceduralTexture>> textures;
    std::vector<SubstanceInput> inputs;
    PPtr<Object> package;           // the archive
    Hash128 hash;

    static const char* GetTypeString()      { return "ProceduralMaterial"; }
    static bool MightContainPPtr()          { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        transfer.Transfer(width, "m_Width");
        transfer.Transfer(height, "m_Height");
        transfer.Transfer(mipmaps, "m_GenerateMipmaps");
        transfer.Align();
        transfer.Transfer(textures, "m_Textures");
        transfer.Transfer(flags, "m_Flags");
        transfer.Transfer(loadingBehavior, "m_LoadingBehavior");
        transfer.Transfer(inputs, "m_Inputs");
        transfer.TransferWithTypeString(package, "m_SubstancePackage", "PPtr<SubstanceArchive>");
        transfer.Transfer(hash, "m_Hash");
    }
};

struct StoredOutput
{
    TolvaStr name = "Rock_Diffuse";
    PPtr<ProceduralMaterial> material;
    uint64_t uid = 0;
    int format = 1;                 // raw
    std::vector<uint8_t> bakedData; // RGBA32 pixels of bakedParameters' shape; none when empty
    ProceduralTextureParameters bakedParameters;

    static const char* GetTypeString()      { return "ProceduralTexture"; }
    static bool MightContainPPtr()          { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        transfer.Transfer(material, "m_SubstanceMaterial");
        transfer.Transfer(uid, "m_SubstanceTextureUID");
        transfer.Transfer(format, "Format");
        transfer.Transfer(bakedData, "m_BakedData");
        transfer.Align();
        transfer.Transfer(bakedParameters, "m_BakedParameters");
    }
};

// A new archive whose package holds one prototype of the stored material's name, inputs and
// outputs (those of the UIDs given), the outputs of the material's size. Its caller destroys it.
inline SubstanceArchive* NewArchiveFor(const StoredGeneratedMaterial& stored, const std::vector<uint32_t>& uids)
{
    SubstancePackage package;
    package.prototypes.resize(1);
    SubstancePackagePrototype& prototype = package.prototypes[0];
    prototype.name = stored.name.c_str();
    for (const SubstanceInput& input : stored.inputs)
        prototype.inputs.push_back(SubstanceGraphInput{input.internalIdentifier,
                                                       uint32_t(input.internalType == kSubstanceInputImage ? kSubstanceGraphImage : kSubstanceGraphFloat1)});
    for (uint32_t uid : uids)
        prototype.outputs.push_back(SubstanceGraphOutput{uid, uint16_t(1 << stored.width), uint16_t(1 << stored.height)});
    SubstanceArchive* archive =
        static_cast<SubstanceArchive*>(Object::Produce(SubstanceArchive::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    archive->GetPackageData().m_PackageData = WriteSubstancePackage(package);
    return archive;
}
