#pragma once

#include "Tools/PlayerDataFolder/Builder/AudioAssets.h"
#include "Tools/PlayerDataFolder/Builder/ControllerDescription.h"
#include "Tools/PlayerDataFolder/Builder/DescriptionJSON.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The files under a game folder's Assets/ as objects of the first scene's shared assets file,
// where every scene refers to them (GameFolder.h has the forms):
//   *.png, *.jpg, *.jpeg   a Texture2D, uncompressed (RGBA32 from PNG, RGB24 from JPEG), with mip
//                          maps unless its settings say otherwise
//   <image>.json           the image's settings, all optional: {"wrapMode": "repeat" | "clamp",
//                          "filterMode": "point" | "bilinear" | "trilinear", "anisoLevel": N,
//                          "mipMaps": true, "readable": false}
//   *.shader               a Shader of the text; the game's shaders its Dependency entries name
//                          (a tree shader's "BillboardShader", for one) are stored as its
//                          dependencies, where the engine finds them before the built-in ones
//   *.compute              a ComputeShader of GLSL kernels (ComputeShaderSource.h has the form)
//   *.shadervariants       a ShaderVariantCollection of the description, which refers to shaders
//                          as a scene does (VariantCollectionDescription.h)
//   *.procedural           a ProceduralMaterial and its ProceduralTexture outputs, right after it
//                          in the file (ProceduralMaterialDescription.h)
//   *.physicmaterial       a PhysicMaterial of the object of its fields ({"dynamicFriction": 0.1,
//                          "staticFriction": 0.1, "bounciness": 0.5, "frictionCombine": 2,
//                          "bounceCombine": 3}, combine modes in the stored encoding: 0 average,
//                          1 min, 2 multiply, 3 max)
//   *.wav, *.ogg, *.mp3, *.mod, *.xm, *.it, *.s3m
//                          an AudioClip with its bytes in a resource file, and its optional
//                          <sound>.json load settings (AudioAssets.h)
//   *.ogv                  a MovieTexture of the Ogg Theora movie, with its <movie>.json settings
//   *.navmesh              a NavMeshData baked from the description (NavMeshDataDescription.h)
//   *.anim                 an AnimationClip of the object of its fields, as a scene describes one
//                          ({"m_PositionCurves": [...], "m_FloatCurves": [...], ...})
//   *.controller           an AnimatorController compiled from its parameters and layers, its
//                          clips the .anim assets its states name (ControllerDescription.h); its
//                          state behaviours go into "controllerbehaviours.assets"
//   *.overridecontroller   an AnimatorOverrideController of the object of its fields
//                          ({"m_Controller": {"asset": "Hero.controller"}, "m_Clips":
//                          [{"m_OriginalClip": {"asset": "Walk.anim"}, "m_OverrideClip": {"asset": "Run.anim"}}]})
//   *.avatar               an Avatar the engine's avatar builder makes of a hierarchy in the scene
//                          form and a human description (AvatarDescription.h)
//   *.mixer                an AudioMixer compiled from the description, its groups and snapshots
//                          after it (MixerDescription.h); a group or snapshot is referred to as
//                          {"asset": "<mixer path>#<name>"}
//   *.gltf, *.glb          a Mesh of each mesh of the glTF 2.0 file (GltfMeshes.h), referred to as
//                          {"asset": "<path>", "mesh": <index or name>} ({"asset": "<path>"} is
//                          its first); a .gltf's buffers in data URIs or in files beside it, such
//                          as "<name>.bin" beside "<name>.gltf"
//   *.ttf, *.otf, *.ttc    a dynamic Font embedding the file (its family searched first, size 16),
//                          its "Font Texture" and its "Font Material" (the built-in text shader),
//                          right after it in the file
//   *.txt, *.bytes, *.xml, *.csv, *.yaml, *.html, *.htm
//                          a TextAsset of the file's bytes
//   *.prefab               a game object hierarchy in the scene form ({"objects": [...]}, its
//                          first game object the root that {"asset": "<path>"} refers to), in a
//                          file of its own (GameBuilder.cpp); not in resources folders
// Assets in a folder named "Resources" (at any depth) go into the resources file instead, which
// loads only when a script asks for one: their resource path is the rest of their path below the
// innermost such folder, without the extension, lower-cased ("Assets/Resources/Notes/Intro.txt"
// is "notes/intro"). Objects take local identifiers from a first one up in each file, in the order
// of the paths.
namespace GameBuilder
{
struct BuiltFile;
struct GameFolder;
class SceneObjects;

class GameAssets
{
public:
    struct Resource
    {
        std::string path;           // the resource path scripts load it by
        std::string fileName;
        int64_t     localIdentifier;
    };

    // The resources file, made when the game has resources.
    static const char* const kResourcesFileName;

    // Makes every asset of the game into file, or into the resources file objects then holds;
    // false with an error naming the file that is unreadable, of an unknown kind, or whose
    // settings are wrong.
    bool Add(const GameFolder& game, SceneObjects& objects, BuiltFile& file, int64_t firstIdentifier, std::string& error);
    // Replaces every {"asset": "<path under Assets/>"} inside value by a reference into the file;
    // false with the error at its place in source for an asset the game does not have.
    bool ResolveReferences(JSONValue& value, const DescriptionFile& source, std::string& error) const;
    // The local identifiers of the assets made into file (not the resources), in ascending order.
    std::vector<int64_t> Identifiers() const;
    // The resources, in the order of their assets' paths.
    const std::vector<Resource>& Resources() const { return m_Resources; }
    // A controller's state behaviours, made once the game's scripts exist (into a file of their
    // own, GameBuilder.cpp) and then given to the controller.
    struct ControllerBehaviours
    {
        BuiltFile*                          file;           // the controller's
        int64_t                             controller;     // its local identifier there
        const DescriptionFile*              description;
        std::vector<ControllerBehaviour>    behaviours;     // by behaviour index
    };
    const std::vector<ControllerBehaviours>& Behaviours() const { return m_Behaviours; }
    // The prefabs' paths under Assets/, in path order; the builder makes them once the scripts
    // exist and places each root here for references to find.
    const std::vector<std::string>& Prefabs() const { return m_Prefabs; }
    void PlacePrefab(const std::string& name, const std::string& fileName, int64_t root) { m_Places[name] = Placed{fileName, root}; }
    // Writes the sound data of the clips into the data folder.
    bool WriteAudioData(const std::filesystem::path& folder, std::string& error) const { return m_Audio.Write(folder, error); }

private:
    struct Placed
    {
        std::string fileName;
        int64_t     localIdentifier;
    };
    // Each mesh of the glTF file at path (name: its path under Assets/) as a Mesh object of into,
    // placed by name (its first mesh), by "<name>#<index>" and by "<name>#<mesh name>".
    bool AddGltfMeshes(const GameFolder& game, const std::string& path, const std::string& name, SceneObjects& objects, BuiltFile& into,
                       int64_t& identifier, std::string& error);

    std::string m_FileName;
    std::map<std::string, Placed> m_Places;         // path under Assets/ -> where it was made
    std::vector<Resource> m_Resources;
    struct Referring
    {
        BuiltFile* file;
        int64_t    localIdentifier;
    };
    std::vector<std::unique_ptr<DescriptionFile>> m_Descriptions;  // of the assets described in JSON, kept for errors
    std::vector<Referring> m_Referring;             // assets whose fields refer to other assets
    std::vector<ControllerBehaviours> m_Behaviours;
    std::vector<std::string> m_Prefabs;
    AudioAssets m_Audio;
    // A shader and the shader names of its Dependency entries.
    struct NamingShader
    {
        BuiltFile*               file;
        int64_t                  localIdentifier;
        std::vector<std::string> names;
    };
    std::map<std::string, std::string> m_ShaderAssets;  // declared shader name -> path under Assets/
    std::vector<NamingShader> m_NamingShaders;
};
}
