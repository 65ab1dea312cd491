/*
 * Builds the player's "tolva default resources" file from a folder of shader texts, a font file
 * and generated assets. Each object is added to one in-memory file under a fixed local identifier,
 * by which other objects refer to it, and some are filled in after they are added. Build must
 * therefore come last, when the objects are complete, and its result is then serialized to bytes.
 * Making the bytes and writing them to disk are separate steps, with one function that runs both.
 * Failures travel up as false with the cause in error.
 */
#include "Tools/PlayerDataFolder/Builder/DefaultResources.h"

#include "Tools/PlayerDataFolder/Builder/D3D9Programs.h"
#include "Tools/PlayerDataFolder/Builder/FontAssets.h"
#include "Tools/PlayerDataFolder/Builder/GameSkinAsset.h"
#include "Tools/PlayerDataFolder/Builder/GameSkinTextures.h"
#include "Tools/PlayerDataFolder/Builder/PrimitiveMeshes.h"
#include "Tools/PlayerDataFolder/Builder/SceneObjects.h"
#include "Tools/PlayerDataFolder/Builder/SplashTextures.h"
#include "Tools/PlayerDataFolder/Builder/SpotCookie.h"

#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/Font.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace GameBuilder
{
namespace fs = std::filesystem;

// The first column is both the path below the shader folder and the object's m_Name, so renaming a
// file renames the object too. The number is the local identifier that references use: 10753 here
// is what the Sprites-Default material names as its shader. It must differ from the identifier of
// any other object in the file. The array size is written out, so a new row needs it raised; a
// size larger than the rows would leave empty entries at the end that the loop still visits.
const BuiltinShaderSource kBuiltinShaderSources[37] = {
    {"Internal-ErrorShader.shader", "Hidden/Internal-ErrorShader", 17},
    {"Internal-BlitCopy.shader", "Hidden/Internal-BlitCopy", 66},
    {"Internal-Clear.shader", "Hidden/Internal-Clear", 68},
    {"Skybox-6Sided.shader", "Skybox/6 Sided", 10770},
    {"Skybox-Cubemap.shader", "Skybox/Cubemap", 10771},
    {"Internal-Halo.shader", "Hidden/Internal-Halo", 105},
    {"Sprites-Default.shader", "Sprites/Default", 10753},
    {"Internal-GUITexture.shader", "Hidden/Internal-GUITexture", 9002},
    {"Internal-GUITextureClip.shader", "Hidden/Internal-GUITextureClip", 9000},
    {"Internal-GUITextureClipText.shader", "Hidden/Internal-GUITextureClipText", 9001},
    {"Internal-GUITextureBlit.shader", "Hidden/Internal-GUITextureBlit", 9003},
    {"Internal-Flare.shader", "Hidden/Internal-Flare", 102},
    {"Internal-DeferredShading.shader", "Hidden/Internal-DeferredShading", 10780},
    {"Internal-PrePassLighting.shader", "Hidden/Internal-PrePassLighting", 10781},
    {"Internal-DeferredReflections.shader", "Hidden/Internal-DeferredReflections", 10782},
    {"Internal-CombineDepthNormals.shader", "Hidden/Internal-CombineDepthNormals", 10783},
    {"Internal-CubeBlend.shader", "Hidden/CubeBlend", 10790},
    {"Internal-CubeCopy.shader", "Hidden/CubeCopy", 10791},
    {"Internal-CubeBlur.shader", "Hidden/CubeBlur", 10792},
    {"Internal-SplashShadowCaster.shader", "Hidden/Internal-SplashShadowCaster", 70},
    {"Internal-SplashShadowBlur.shader", "Hidden/Internal-SplashShadowBlur", 71},
    {"Internal-SplashShadowReceiver.shader", "Hidden/Internal-SplashShadowReceiver", 72},
    {"Internal-SplashShadowReceiverSimple.shader", "Hidden/Internal-SplashShadowReceiverSimple", 73},
    {"Internal-PrePassCollectShadows.shader", "Hidden/Internal-PrePassCollectShadows", 64},
    {"Camera-DepthNormalTexture.shader", "Hidden/Camera-DepthNormalTexture", 62},
    {"PerformanceTools/FrameDebuggerRenderTargetDisplay.shader", "Hidden/FrameDebuggerRenderTargetDisplay", 10755},
    {"Font.shader", "GUI/Text Shader", kFontShaderIdentifier},
    {"Normal-Diffuse.shader", "Diffuse", 10810},
    {"TerrainSplatmap-Diffuse-FirstPass.shader", "Nature/Terrain/Diffuse", 10811},
    {"TerrainSplatmap-Diffuse-AddPass.shader", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass", 10812},
    {"TerrainSplatmap-Standard-FirstPass.shader", "Nature/Terrain/Standard", 10813},
    {"TerrainSplatmap-Standard-AddPass.shader", "Hidden/TerrainEngine/Splatmap/Standard-AddPass", 10814},
    {"TerrainEngine-BillboardTree.shader", "Hidden/TerrainEngine/BillboardTree", 10815},
    {"TerrainEngine-Details-BillboardWavingDoublePass.shader", "Hidden/TerrainEngine/Details/BillboardWavingDoublePass", 10816},
    {"TerrainEngine-Details-Vertexlit.shader", "Hidden/TerrainEngine/Details/Vertexlit", 10817},
    {"TerrainEngine-Details-WavingDoublePass.shader", "Hidden/TerrainEngine/Details/WavingDoublePass", 10818},
    {"UI-Default.shader", "UI/Default", 10760},
};

// The first number is the material's own identifier and the second that of its shader, which must
// match a row of the shader table: 10754 uses 10753, Sprites/Default, and 10756 uses 10755, the
// frame debugger's shader.
const BuiltinMaterialSource kBuiltinMaterialSources[2] = {
    {"Sprites-Default.mat", 10754, 10753},
    {"PerformanceTools/FrameDebuggerRenderTargetDisplay.mat", 10756, 10755},
};

namespace
{
// Materials over the built-in shaders, with the shader's property defaults.
bool AddMaterials(SceneObjects& objects, BuiltFile& file, std::string& error)
{
    for (const BuiltinMaterialSource& source : kBuiltinMaterialSources)
    {
        const std::string name(source.resourceName);
        // Declared inside the loop because AddObject is handed the value by move, so the next
        // material needs a new one.
        JSONValue fields;
        fields.kind = JSONValue::kObject;
        // Cuts the extension but keeps a folder:
        // "PerformanceTools/FrameDebuggerRenderTargetDisplay.mat" becomes
        // "PerformanceTools/FrameDebuggerRenderTargetDisplay". A name without a dot would stay
        // whole, as rfind then gives npos.
        fields.members.emplace_back("m_Name", Text(name.substr(0, name.rfind('.'))));
        fields.members.emplace_back("m_Shader", LocalReference(source.shaderIdentifier));
        if (objects.AddObject(file, "Material", source.localIdentifier, std::move(fields), nullptr, 0, error) == nullptr)
            return false;
    }
    return true;
}

// "Arial.ttf": the font (named "Arial", which scripts and fonts without a face of their own fall
// back to), its texture and its material, at the identifiers of the resource table.
bool AddBuiltinFont(SceneObjects& objects, BuiltFile& file, std::string& error)
{
    // The material, font and texture are added first, with little more than names. They are filled
    // and linked at the end, when all three objects exist.
    const long long kMaterialIdentifier = 10100, kFontIdentifier = 10102, kTextureIdentifier = 10103;
    std::ifstream input(kBuiltinFontFile, std::ios::binary);
    std::ostringstream bytes;
    bytes << input.rdbuf();
    // A failed open leaves the stream in a failed state through the read, so one check after it is
    // enough.
    if (!input)
    {
        error = std::string(kBuiltinFontFile) + ": cannot be read (the package fonts-dejavu-core holds it)";
        return false;
    }
    JSONValue materialFields;
    materialFields.kind = JSONValue::kObject;
    materialFields.members.emplace_back("m_Name", Text("Font Material"));
    materialFields.members.emplace_back("m_Shader", LocalReference(kFontShaderIdentifier));
    BuiltObject* material = objects.AddObject(file, "Material", kMaterialIdentifier, std::move(materialFields), nullptr, 0, error);
    if (material == nullptr)
        return false;
    // The engine object's pointer is taken out now, and the material's BuiltObject is not touched
    // after further AddObject calls. The linking below thus does not depend on that record staying
    // where it is. The font is handled the same way.
    Object* materialObject = material->object;
    JSONValue fontFields;
    fontFields.kind = JSONValue::kObject;
    fontFields.members.emplace_back("m_Name", Text("Arial"));
    BuiltObject* font = objects.AddObject(file, "Font", kFontIdentifier, std::move(fontFields), nullptr, 0, error);
    if (font == nullptr)
        return false;
    Object* fontObject = font->object;
    JSONValue textureFields;
    textureFields.kind = JSONValue::kObject;
    textureFields.members.emplace_back("m_Name", Text("Font Texture"));
    BuiltObject* texture = objects.AddObject(file, "Texture2D", kTextureIdentifier, std::move(textureFields), nullptr, 0, error);
    if (texture == nullptr)
        return false;
    // These casts are valid because the objects were added under the class names "Texture2D" and
    // "Font"; a changed class name above needs a changed cast here.
    Texture2D& fontTexture = static_cast<Texture2D&>(*texture->object);
    Font& builtin = static_cast<Font&>(*fontObject);
    // Fills the font and its texture together from the file's bytes.
    if (!MakeFontAsset(kBuiltinFontFile, bytes.str(), "Arial", builtin, fontTexture, error))
        return false;
    // Links the chain used for drawing text: the font points to its material, and the material's
    // _MainTex to the font texture.
    builtin.SetMaterial(static_cast<Tolva::Material*>(materialObject));
    static_cast<Tolva::Material&>(*materialObject).SetTexture("_MainTex", PPtr<Object>(&fontTexture));
    return true;
}

// The primitive meshes, made by the engine's own mesh code and then stored as any object is.
bool AddPrimitiveMeshes(SceneObjects& objects, BuiltFile& file, std::string& error)
{
    for (const BuiltinMeshSource& source : kBuiltinMeshSources)
    {
        JSONValue fields;
        fields.kind = JSONValue::kObject;
        fields.members.emplace_back("m_Name", Text(source.meshName));
        // The mesh is added with a name alone and its geometry is generated into the added object
        // afterwards, which works because the file is not built until all objects are in.
        BuiltObject* built = objects.AddObject(file, "Mesh", source.localIdentifier, std::move(fields), nullptr, 0, error);
        if (built == nullptr)
            return false;
        if (!GeneratePrimitiveMesh(source.shape, static_cast<Mesh&>(*built->object)))
        {
            error = std::string(source.resourceName) + ": the primitive mesh could not be made";
            return false;
        }
    }
    return true;
}
}

// Assigns bytes in its last step, so a failed call leaves the caller's vector as it was.
bool MakeDefaultResources(const std::string& shaderFolder, std::vector<uint8_t>& bytes, std::string& error)
{
    SceneObjects objects;
    BuiltFile& file = objects.AddFile("tolva default resources", "", false);
    for (const BuiltinShaderSource& source : kBuiltinShaderSources)
    {
        const fs::path path = fs::path(shaderFolder) / source.resourceName;
        // Opened as binary so the shader text arrives unchanged on platforms that translate line
        // ends.
        std::ifstream input(path, std::ios::binary);
        std::ostringstream text;
        text << input.rdbuf();
        if (!input)
        {
            error = path.string() + ": cannot be read";
            return false;
        }
        JSONValue fields;
        fields.kind = JSONValue::kObject;
        fields.members.emplace_back("m_Name", Text(source.resourceName));
        if (!AddShaderScriptFields(text.str(), fields, error))
        {
            // The cause from below does not know the file, so the path is put in front to tell
            // which shader failed.
            error = path.string() + ":" + error;
            return false;
        }
        if (objects.AddObject(file, "Shader", source.localIdentifier, std::move(fields), nullptr, 0, error) == nullptr)
            return false;
    }
    // The chain stops at the first step that fails, so error keeps that step's cause. The
    // materials come after the loop that added the shaders they refer to.
    if (!AddMaterials(objects, file, error) || !AddBuiltinFont(objects, file, error) || !AddPrimitiveMeshes(objects, file, error) || !AddSplashTextures(objects, file, error) ||
        !AddSpotCookie(objects, file, error) || !AddGameSkinTextures(shaderFolder, objects, file, error) ||
        !AddGameSkin(objects, file, error))
        return false;
    // Build runs after all fills and links above; a change made to an object later would not be in
    // the bytes.
    std::vector<SerializedFileWriter::File> files;
    if (!objects.Build(files, error))
        return false;
    // One file was added to objects in this function, so it is the first in the list.
    bytes = SerializedFileWriter::Write(files[0]);
    return true;
}

bool WriteDefaultResourcesFile(const std::vector<uint8_t>& bytes, const std::string& dataFolder, std::string& error)
{
    const fs::path folder = fs::path(dataFolder) / "Resources";
    std::error_code code;
    // The error code overload keeps this from throwing. Its result needs no check of its own: if
    // the folder is not there, the open below fails and is reported.
    fs::create_directories(folder, code);
    std::ofstream output(folder / "tolva default resources", std::ios::binary);
    output.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closed before the check so that buffered bytes are flushed and a failure such as a full disk
    // is seen. Left to the destructor, that failure would pass unnoticed.
    output.close();
    if (!output)
    {
        error = (folder / "tolva default resources").string() + ": cannot be written";
        return false;
    }
    return true;
}

// Nothing is written unless all the bytes were made, so a failed build leaves an existing resource
// file untouched.
bool WriteDefaultResources(const std::string& shaderFolder, const std::string& dataFolder, std::string& error)
{
    std::vector<uint8_t> bytes;
    return MakeDefaultResources(shaderFolder, bytes, error) && WriteDefaultResourcesFile(bytes, dataFolder, error);
}
}
