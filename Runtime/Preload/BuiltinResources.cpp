/*
 * Makes the built-in resources findable by name and class, loading no object until one is asked
 * for. A fixed list of names, class numbers and file identifiers is turned into entries that also
 * carry an instance ID, sorted so that a binary search can find them. A look-up either hands out
 * the stored ID or dereferences it to get the object. One table serves the process: it is created
 * on first request, filled by Initialize, emptied by DestroyAll and deleted through the clean-up
 * registration. Until it is filled, look-ups find nothing.
 */
#include "Runtime/Preload/BuiltinResources.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Preload/ResourceManager.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <algorithm>
#include <cstring>

const char* const kBuiltinResourcesPath = "library/tolva default resources";

namespace
{
// These values are used in two ways: compared exactly, as half of the look-up key, and passed to
// IsDerivedFrom on the loaded object. Their numeric order also decides the order of entries that
// share a name.
enum : int32_t
{
    kMaterial = 21,
    kTexture2D = 28,
    kMesh = 43,
    kShader = 48,
    kMonoBehaviour = 114,
    kMonoScript = 115,
    kFont = 128,
};

// The part of an entry that is known at compile time. Initialize adds the instance ID, which only
// the persistent manager can give at run time.
struct TableRow
{
    const char* name;
    int32_t     classID;
    int64_t     localIdentifier;
};

// Rows may stand in any order, as Initialize sorts them, but a pair of name and class must occur
// once: Find answers with one entry, and std::sort leaves the order of equal keys open. A name may
// repeat under another class, as Arial.ttf does for a material (21), a texture (28) and a font
// (128).
const TableRow kTable[] = {
    {"Internal-ErrorShader.shader",                                kShader,           17},
    {"Camera-DepthNormalTexture.shader",                           kShader,           62},
    {"Internal-PrePassCollectShadows.shader",                      kShader,           64},
    {"Internal-CombineDepthNormals.shader",                        kShader,           65},
    {"Internal-BlitCopy.shader",                                   kShader,           66},
    {"Internal-Clear.shader",                                      kShader,           68},
    {"Internal-Colored.shader",                                    kShader,           69},
    {"Internal-SplashShadowCaster.shader",                         kShader,           70},
    {"Internal-SplashShadowBlur.shader",                           kShader,           71},
    {"Internal-SplashShadowReceiver.shader",                       kShader,           72},
    {"Internal-SplashShadowReceiverSimple.shader",                 kShader,           73},
    {"Internal-Flare.shader",                                      kShader,          102},
    {"Internal-Halo.shader",                                       kShader,          105},
    {"Internal-GUITextureClip.shader",                             kShader,         9000},
    {"Internal-GUITextureClipText.shader",                         kShader,         9001},
    {"Internal-GUITexture.shader",                                 kShader,         9002},
    {"Internal-GUITextureBlit.shader",                             kShader,         9003},
    {"Soft.psd",                                                   kTexture2D,     10001},
    {"Arial.ttf",                                                  kMaterial,      10100},
    {"Font.shader",                                                kShader,        10101},
    {"Arial.ttf",                                                  kFont,          10102},
    {"Arial.ttf",                                                  kTexture2D,     10103},
    {"Sphere.fbx",                                                 kMesh,          10200},
    {"Cube.fbx",                                                   kMesh,          10202},
    {"Cylinder.fbx",                                               kMesh,          10203},
    {"Plane.fbx",                                                  kMesh,          10204},
    {"Capsule.fbx",                                                kMesh,          10205},
    {"New-Cylinder.fbx",                                           kMesh,          10206},
    {"New-Sphere.fbx",                                             kMesh,          10207},
    {"New-Capsule.fbx",                                            kMesh,          10208},
    {"New-Plane.fbx",                                              kMesh,          10209},
    {"Quad.fbx",                                                   kMesh,          10210},
    {"icosphere.fbx",                                              kMesh,          10211},
    {"icosahedron.fbx",                                            kMesh,          10212},
    {"pyramid.fbx",                                                kMesh,          10213},
    {"EscToExit_back.png",                                         kTexture2D,     10401},
    {"EscToExit_text.png",                                         kTexture2D,     10402},
    {"TolvaSplash-cube.png",                                       kTexture2D,     10403},
    {"TolvaSplash-text.png",                                       kTexture2D,     10404},
    {"TolvaSplashBack.png",                                        kTexture2D,     10406},
    {"WarningSign.psd",                                            kTexture2D,     10411},
    {"Sprites-Default.shader",                                     kShader,        10753},
    {"Internal-DeferredShading.shader",                            kShader,        10780},
    {"Internal-PrePassLighting.shader",                            kShader,        10781},
    {"Sprites-Default.mat",                                        kMaterial,      10754},
    {"PerformanceTools/FrameDebuggerRenderTargetDisplay.shader",   kShader,        10755},
    {"PerformanceTools/FrameDebuggerRenderTargetDisplay.mat",      kMaterial,      10756},
    {"GameSkin/GameSkin.guiskin",                                  kMonoBehaviour, 11000},
    {"GameSkin/box.png",                                           kTexture2D,     11001},
    {"GameSkin/button active.png",                                 kTexture2D,     11002},
    {"GameSkin/button hover.png",                                  kTexture2D,     11003},
    {"GameSkin/button on hover.png",                               kTexture2D,     11004},
    {"GameSkin/button on.png",                                     kTexture2D,     11005},
    {"GameSkin/button.png",                                        kTexture2D,     11006},
    {"GameSkin/horizontal scrollbar thumb.png",                    kTexture2D,     11007},
    {"GameSkin/horizontal scrollbar.png",                          kTexture2D,     11008},
    {"GameSkin/horizontalslider.png",                              kTexture2D,     11009},
    {"GameSkin/slider thumb active.png",                           kTexture2D,     11010},
    {"GameSkin/slider thumb.png",                                  kTexture2D,     11011},
    {"GameSkin/slidert humb hover.png",                            kTexture2D,     11012},
    {"GameSkin/toggle active.png",                                 kTexture2D,     11013},
    {"GameSkin/toggle hover.png",                                  kTexture2D,     11014},
    {"GameSkin/toggle on hover.png",                               kTexture2D,     11015},
    {"GameSkin/toggle on.png",                                     kTexture2D,     11016},
    {"GameSkin/toggle on active.png",                              kTexture2D,     11017},
    {"GameSkin/toggle.png",                                        kTexture2D,     11018},
    {"GameSkin/vertical scrollbar thumb.png",                      kTexture2D,     11019},
    {"GameSkin/vertical scrollbar.png",                            kTexture2D,     11020},
    {"GameSkin/verticalslider.png",                                kTexture2D,     11021},
    {"GameSkin/window on.png",                                     kTexture2D,     11022},
    {"GameSkin/window.png",                                        kTexture2D,     11023},
    {"GameSkin/textfield.png",                                     kTexture2D,     11024},
    {"GameSkin/textfield on.png",                                  kTexture2D,     11025},
    {"GameSkin/textfield hover.png",                               kTexture2D,     11026},
    {"DeveloperConsole",                                           kMonoScript,    11998},
    {"UserAuthorizationDialog",                                    kMonoScript,    11999},
    {"GUISkin",                                                    kMonoScript,    12001},
};

// Looked up while the table is still empty, by code that runs before graphics start-up.
const char* const kEarlyNames[] = {"Internal-Halo.shader", "Internal-GUITexture.shader", "Soft.psd",
                                   "UI/UI-Default.shader", "UI/UI-DefaultFont.shader", "Normal-Diffuse.shader"};

// The one ordering shared by the sort in Initialize and the binary search in Find; if the two used
// different orders, the search would miss entries that exist. It reads only the name and the
// class, so a probe needs no valid identifiers.
bool EntryLess(const BuiltinResources::Entry& a, const BuiltinResources::Entry& b)
{
    // Compares bytes, so upper case sorts before lower case: "UserAuthorizationDialog" comes
    // before "icosphere.fbx".
    const int order = std::strcmp(a.name, b.name);
    return order != 0 ? order < 0 : a.classID < b.classID;
}

// Owns the table. Null before the first GetBuiltinResources and again after
// DeleteBuiltinResources.
BuiltinResources* gBuiltinResources = nullptr;

void CreateBuiltinResources(void*)
{
    // Called only to create the object; the table stays empty until Initialize runs.
    GetBuiltinResources();
    // The resource manager is the other half of the look-ups by name. Its class is registered
    // here because the player always links this file (it fills the table at graphics start-up).
    AddCoreClassRegistration(&ResourceManager::RegisterClassCallbacks);
}

// Frees the table but not the objects it refers to, since entries hold only instance IDs.
// Destroying the objects is the work of DestroyAll, which has to come earlier because it needs the
// entries.
void DeleteBuiltinResources(void*)
{
    if (gBuiltinResources != nullptr)
        TOLVA_DELETE(gBuiltinResources, kMemResource);
    // With the pointer reset, a later DestroyAllBuiltinResources does nothing instead of reaching
    // a deleted table.
    gBuiltinResources = nullptr;
}

InitCleanupRegistration gBuiltinResourcesRegistration(CreateBuiltinResources, DeleteBuiltinResources);
}

void BuiltinResources::Initialize()
{
    // Set before the loop, which passes this path with each local identifier to get the instance
    // ID.
    m_ResourceFile = kBuiltinResourcesPath;
    m_Filled = true;
    PersistentManager* persistent = GetPersistentManagerPtr();
    // Starting from an empty vector keeps a repeated call from entering every row twice.
    m_Entries.clear();
    m_Entries.reserve(sizeof(kTable) / sizeof(kTable[0]));
    for (const TableRow& row : kTable)
    {
        // Without a persistent manager the entries are still made, but with instance ID 0, which
        // FindResource callers can't tell from a missing entry.
        const int instanceID = persistent != nullptr ? persistent->GetInstanceIDFromPathAndFileID(m_ResourceFile, row.localIdentifier) : 0;
        m_Entries.push_back(Entry{row.name, row.classID, row.localIdentifier, instanceID});
    }
    // Must follow the last push_back, as Find relies on the whole vector being in EntryLess order.
    std::sort(m_Entries.begin(), m_Entries.end(), EntryLess);
}

// The answer points into m_Entries, so it is valid only until Initialize or DestroyAll changes the
// vector.
const BuiltinResources::Entry* BuiltinResources::Find(int classID, const char* name) const
{
    const Entry probe{name, classID, 0, 0};
    std::vector<Entry>::const_iterator found = std::lower_bound(m_Entries.begin(), m_Entries.end(), probe, EntryLess);
    // lower_bound gives the first entry not less than the probe, which need not be a match. Asking
    // for "Arial.ttf" as a mesh (43) lands on its font entry (128), and the class test rejects it.
    // Asking for a shader "Internal-Foo.shader" lands on "Internal-GUITexture.shader", also a
    // shader, and the name test rejects it. The end test has to come first because end can't be
    // dereferenced.
    if (found == m_Entries.end() || found->classID != classID || std::strcmp(found->name, name) != 0)
        return nullptr;
    return &*found;
}

// Doesn't look at m_Filled: an empty table simply has no match, so the answer is 0. It never
// dereferences the ID and so loads nothing.
int BuiltinResources::FindResource(int classID, const char* name) const
{
    const Entry* entry = Find(classID, name);
    return entry != nullptr ? entry->instanceID : 0;
}

Object* BuiltinResources::GetResource(int classID, const char* name) const
{
    // While the table is unfilled, an unlisted name returns here without a message. A listed name
    // goes on, finds nothing in the empty table and logs the error below. Once the table is
    // filled, this list no longer matters.
    if (!m_Filled && std::none_of(std::begin(kEarlyNames), std::end(kEarlyNames),
                                  [name](const char* early) { return std::strcmp(early, name) == 0; }))
        return nullptr;
    if (const Entry* entry = Find(classID, name))
    {
        PPtr<Object> reference;
        reference.SetInstanceID(entry->instanceID);
        // The conversion from PPtr to a raw pointer is the dereference that loads the object if it
        // isn't in memory yet.
        Object* object = reference;
        // The entry's class only says what the table expects, so the object itself is checked
        // before the caller may cast it.
        if (object != nullptr && object->IsDerivedFrom(classID))
            return object;
    }
    // Reached in three cases: no entry matched, the object did not load, or it loaded with a class
    // that doesn't derive from the requested one.
    ErrorString((TolvaStr("The resource ") + name + " could not be loaded from the resource file!").c_str());
    return nullptr;
}

void BuiltinResources::DestroyAll()
{
    // Goes from ID to pointer without a PPtr, so that entries nobody has used are skipped rather
    // than loaded just to be destroyed.
    for (const Entry& entry : m_Entries)
        if (Object* object = Object::IDToPointer(entry.instanceID))
            DestroySingleObject(object);
    // Cleared only after the loop, which still reads the IDs. Resetting m_Filled as well brings
    // back the silent null of GetResource for names that aren't in kEarlyNames.
    m_Entries.clear();
    m_Filled = false;
}

// Creates the table on demand, so code that runs before the start-up registration gets the same
// object the registration would have made.
BuiltinResources& GetBuiltinResources()
{
    if (gBuiltinResources == nullptr)
        gBuiltinResources = TOLVA_NEW(BuiltinResources, kMemResource)();
    return *gBuiltinResources;
}

void InitializeBuiltinResources()
{
    GetBuiltinResources().Initialize();
}

// Tests the pointer instead of calling GetBuiltinResources, which would create a table just to
// empty it.
void DestroyAllBuiltinResources()
{
    if (gBuiltinResources != nullptr)
        gBuiltinResources->DestroyAll();
}
