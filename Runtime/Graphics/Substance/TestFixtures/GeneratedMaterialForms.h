#pragma once

// The stored forms of a procedural material with its outputs, as the data builder writes them,
// read into objects made beforehand (outputs name their material before it is read) through
// ReadThroughStoredTypeTree.
// Tests and benchmarks only.

#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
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
    }
};
