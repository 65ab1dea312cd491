// The internal calls of the managed LightmapSettings (the active scene's lightmaps, lightmaps mode
// and light probes) and LightProbes (the asset's positions and baked coefficients, and the probe
// interpolated at a position). Main thread only.

#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Graphics/Lighting/LightmapSettings.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <cstring>

namespace
{
// Stride of one Vector3 in the managed positions array. LightProbes_get_positions copies the
// native vectors over in one block, so the managed struct must have the same size and field order
// as Vector3f.
const size_t kManagedVector3Size = sizeof(Vector3f);
// Element size for the managed probe arrays in both directions. The getter copies native probes
// into such elements and the setter reads the elements as native probes, so the two layouts must
// stay identical.
const size_t kManagedProbeSize = sizeof(SphericalHarmonicsL2);      // 27 floats
// These strings have to match the fields of the managed LightmapData. ReferenceField turns a name
// it cannot find into null, so a renamed field would be stored as "no texture" without an error.
const char* const kLightmapField = "m_Lightmap";
const char* const kIndirectLightmapField = "m_IndirectLightmap";

// Looked up by name on each call. LightmapSettings_get_lightmaps tests the result for null before
// creating objects of it.
ScriptingClassPtr LightmapDataClass()
{
    return scripting_class_from_fullname("TolvaEngine.dll", "TolvaEngine", "LightmapData");
}

// The element type of the array that LightProbes_get_bakedProbes returns, which also tests it for
// null.
ScriptingClassPtr ProbeClass()
{
    return scripting_class_from_fullname("TolvaEngine.dll", "TolvaEngine.Rendering", "SphericalHarmonicsL2");
}

// The managed object in a reference field, null when the class has no such field.
ScriptingObjectPtr ReferenceField(ScriptingObjectPtr object, const char* name)
{
    // The search starts from the object's own class, so the caller need not know the type in
    // advance.
    ScriptingFieldPtr field = scripting_class_get_field_from_name(scripting_object_get_class(object), name);
    if (field == nullptr)
        return nullptr;
    // Starts as null and is filled by a byte copy, which reads the reference without casting the
    // field's address to a typed pointer. The offset is added to the object pointer itself, so it
    // has to count from the start of the object.
    ScriptingObjectPtr value = nullptr;
    std::memcpy(&value, reinterpret_cast<const char*>(object) + scripting_field_get_offset(field), sizeof(value));
    return value;
}

// The ID that a PPtr is built from. A wrapper without a native texture gives 0, which stands for
// no texture.
int TextureInstanceID(ScriptingObjectPtr wrapper)
{
    const Texture2D* texture = Scripting::NativeOf<Texture2D>(wrapper);
    return texture != nullptr ? texture->GetInstanceID() : 0;
}

// --- LightmapSettings ---

int LightmapSettings_get_lightmapsModeLegacy()
{
    SCRIPTINGAPI_THREAD_CHECK("get_lightmapsModeLegacy", 0);
    // A constant: nothing is read from the settings.
    return 0;
}

// The argument is unnamed and dropped, so get_lightmapsModeLegacy still gives 0 afterwards.
void LightmapSettings_set_lightmapsModeLegacy(int)
{
    SCRIPTINGAPI_THREAD_CHECK("set_lightmapsModeLegacy");
}

// The macro supplies LightmapSettings_get_lightmapsMode, the name that the function table below
// refers to.
MANAGER_GETTER(LightmapSettings, get_lightmapsMode, GetLightmapSettingsPtr(), GetLightmapsMode)

void LightmapSettings_set_lightmapsMode(int mode)
{
    SCRIPTINGAPI_THREAD_CHECK("set_lightmapsMode");
    // The cast lets one comparison reject both ends: -1 becomes 4294967295 and fails like 3 does,
    // while 0, 1 and 2 pass.
    if (static_cast<uint32_t>(mode) > 2)
    {
        // Raising is followed by a return so that the rejected value does not reach
        // SetLightmapsMode.
        Scripting::RaiseArgumentException("Invalid value for lightmaps mode");
        return;
    }
    if (LightmapSettings* settings = GetLightmapSettingsPtr())
        settings->SetLightmapsMode(mode);
}

ScriptingObjectPtr LightmapSettings_get_lightProbes()
{
    SCRIPTINGAPI_THREAD_CHECK("get_lightProbes", nullptr);
    // Hands out the wrapper of whatever GetCurrentLightProbes gives, the same source that
    // GetInterpolatedProbe samples.
    return Scripting::ScriptingWrapperFor(GetCurrentLightProbes());
}

void LightmapSettings_set_lightProbes(ScriptingObjectPtr probes)
{
    SCRIPTINGAPI_THREAD_CHECK("set_lightProbes");
    // The settings take the asset as an instance ID, not as a pointer. A wrapper without a native
    // object stores 0, which clears the scene's probes.
    const LightProbes* native = Scripting::NativeOf<LightProbes>(probes);
    if (LightmapSettings* settings = GetLightmapSettingsPtr())
        settings->SetLightProbesInstanceID(native != nullptr ? native->GetInstanceID() : 0);
}

ScriptingArrayPtr LightmapSettings_get_lightmaps()
{
    SCRIPTINGAPI_THREAD_CHECK("get_lightmaps", nullptr);
    ScriptingClassPtr klass = LightmapDataClass();
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    // The two missing cases differ: without the managed class there is no array type and the
    // result is null, but without settings the count is 0 and the result is an empty array.
    if (klass == nullptr)
        return nullptr;
    const size_t count = settings != nullptr ? settings->GetLightmaps().size() : 0;
    std::vector<ScriptingObjectPtr> entries;
    entries.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        const LightmapData& data = settings->GetLightmaps()[i];
        // The entries are new objects on each call. Changing one from a script does not touch the
        // settings until the array is passed to set_lightmaps.
        ScriptingObjectPtr entry = scripting_object_new(klass);
        // The cast resolves the stored PPtr to its texture, since the managed field holds a
        // wrapper and not an ID.
        Scripting::SetScriptingReferenceField(entry, kLightmapField, Scripting::ScriptingWrapperFor(static_cast<Texture2D*>(data.m_Lightmap)));
        Scripting::SetScriptingReferenceField(entry, kIndirectLightmapField,
                                              Scripting::ScriptingWrapperFor(static_cast<Texture2D*>(data.m_IndirectLightmap)));
        entries.push_back(entry);
    }
    return Scripting::CreateScriptingArrayFromPointers(entries.data(), entries.size(), klass);
}

void LightmapSettings_set_lightmaps(ScriptingArrayPtr lightmaps)
{
    SCRIPTINGAPI_THREAD_CHECK("set_lightmaps");
    // The native list is completed before the settings see it. If element 2 of 4 is null, the call
    // returns with the old lightmaps still in place, not half of the new ones.
    dynamic_array<LightmapData> list(kMemTempAlloc);
    const size_t count = scripting_array_length_safe(lightmaps);
    // Sized up front so that the loop can assign by index. A count of 0 skips the loop and sets an
    // empty list, which removes the lightmaps.
    list.resize_initialized(count, LightmapData());
    for (size_t i = 0; i < count; ++i)
    {
        // The array holds references, so the element address points at an object pointer and has
        // to be dereferenced once.
        ScriptingObjectPtr entry = *static_cast<ScriptingObjectPtr*>(scripting_array_element_ptr(lightmaps, i, sizeof(ScriptingObjectPtr)));
        if (entry == nullptr)
        {
            Scripting::RaiseNullException("Element %d is null", static_cast<int>(i));
            return;
        }
        // Only a null entry is an error. An entry whose texture field is null gets ID 0 and keeps
        // its slot, so the indices of the later lightmaps do not shift.
        list[i].m_Lightmap = PPtr<Texture2D>(TextureInstanceID(ReferenceField(entry, kLightmapField)));
        list[i].m_IndirectLightmap = PPtr<Texture2D>(TextureInstanceID(ReferenceField(entry, kIndirectLightmapField)));
    }
    if (LightmapSettings* settings = GetLightmapSettingsPtr())
        settings->SetLightmaps(list);
}

void LightmapSettings_Reset()
{
    SCRIPTINGAPI_THREAD_CHECK("Reset");
    if (LightmapSettings* settings = GetLightmapSettingsPtr())
    {
        // Reset comes first so that AwakeFromLoad works on the default values and not on the old
        // ones.
        settings->Reset();
        settings->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
}

// --- LightProbes ---

void LightProbes_INTERNAL_CALL_GetInterpolatedProbe(const Vector3f* position, ScriptingObjectPtr renderer, SphericalHarmonicsL2* probe)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_GetInterpolatedProbe");
    // Without current probes nothing is written, and the caller's probe keeps the value it came in
    // with.
    if (const LightProbes* probes = GetCurrentLightProbes())
        probes->GetInterpolatedProbe(*position, Scripting::NativeOf<Renderer>(renderer), *probe);
}

ScriptingArrayPtr LightProbes_get_positions(ScriptingObjectPtr self)
{
    // The macro declares probes, the native object behind self, which the rest of the function
    // uses.
    SELF_BINDING(LightProbes, probes, "get_positions", nullptr);
    const dynamic_array<Vector3f>& positions = probes->GetData().m_Positions;
    ScriptingArrayPtr array = scripting_array_new(GetCoreScriptingClasses().vector3, kManagedVector3Size, positions.size());
    // An empty asset has no element 0 to take the address of, so the copy is skipped and the empty
    // array is returned.
    if (!positions.empty())
        std::memcpy(scripting_array_element_ptr(array, 0, kManagedVector3Size), positions.data(), positions.size() * kManagedVector3Size);
    return array;
}

ScriptingArrayPtr LightProbes_get_bakedProbes(ScriptingObjectPtr self)
{
    SELF_BINDING(LightProbes, probes, "get_bakedProbes", nullptr);
    ScriptingClassPtr klass = ProbeClass();
    if (klass == nullptr)
        return nullptr;
    // The length comes from the stored coefficients, whereas the setter below checks against the
    // probe count.
    const int count = probes->GetBakedCoefficientCount();
    ScriptingArrayPtr array = scripting_array_new(klass, kManagedProbeSize, static_cast<size_t>(count));
    // Probes are copied one at a time because they are reached through GetBakedCoefficient, not as
    // one block like the positions.
    for (int i = 0; i < count; ++i)
        std::memcpy(scripting_array_element_ptr(array, static_cast<size_t>(i), kManagedProbeSize), &probes->GetBakedCoefficient(i), kManagedProbeSize);
    return array;
}

void LightProbes_set_bakedProbes(ScriptingObjectPtr self, ScriptingArrayPtr coefficients)
{
    SELF_BINDING(LightProbes, probes, "set_bakedProbes");
    const size_t count = scripting_array_length_safe(coefficients);
    // The length must match exactly, since each element belongs to the probe with the same index.
    // With 4 probes, arrays of 3 or 5 are refused and the old coefficients stay.
    if (count != static_cast<size_t>(probes->GetProbeCount()))
    {
        Scripting::RaiseArgumentException("Coefficients array must have the same amount of elements as the probe count.");
        return;
    }
    // With no elements there is no first one to address, so a null pointer goes along with the
    // count of 0.
    const SphericalHarmonicsL2* first =
        count > 0 ? static_cast<const SphericalHarmonicsL2*>(scripting_array_element_ptr(coefficients, 0, kManagedProbeSize)) : nullptr;
    probes->SetBakedProbes(first, static_cast<int>(count));
}

// These macros supply LightProbes_get_count and LightProbes_get_cellCount for the table below. The
// cells are the tetrahedra between the probes.
SELF_GETTER(LightProbes, get_count, GetProbeCount)
SELF_GETTER(LightProbes, get_cellCount, GetTetrahedronCount)

const char* const kBakedLightingNames[] = {
    "TolvaEngine.LightmapSettings::get_lightmapsModeLegacy",
    "TolvaEngine.LightmapSettings::set_lightmapsModeLegacy",
    "TolvaEngine.LightmapSettings::get_lightmapsMode",
    "TolvaEngine.LightmapSettings::set_lightmapsMode",
    "TolvaEngine.LightmapSettings::get_lightProbes",
    "TolvaEngine.LightmapSettings::set_lightProbes",
    "TolvaEngine.LightmapSettings::get_lightmaps",
    "TolvaEngine.LightmapSettings::set_lightmaps",
    "TolvaEngine.LightmapSettings::Reset",
    "TolvaEngine.LightProbes::INTERNAL_CALL_GetInterpolatedProbe",
    "TolvaEngine.LightProbes::get_positions",
    "TolvaEngine.LightProbes::get_bakedProbes",
    "TolvaEngine.LightProbes::set_bakedProbes",
    "TolvaEngine.LightProbes::get_count",
    "TolvaEngine.LightProbes::get_cellCount",
    nullptr};

// Entry i implements the name at index i of kBakedLightingNames, so a new call must be inserted at
// the same place in both. Only the name list ends with a null: 15 names and the null stand against
// 15 functions.
const void* const kBakedLightingFunctions[] = {
    SCRIPTING_ICALL(LightmapSettings_get_lightmapsModeLegacy),
    SCRIPTING_ICALL(LightmapSettings_set_lightmapsModeLegacy),
    SCRIPTING_ICALL(LightmapSettings_get_lightmapsMode),
    SCRIPTING_ICALL(LightmapSettings_set_lightmapsMode),
    SCRIPTING_ICALL(LightmapSettings_get_lightProbes),
    SCRIPTING_ICALL(LightmapSettings_set_lightProbes),
    SCRIPTING_ICALL(LightmapSettings_get_lightmaps),
    SCRIPTING_ICALL(LightmapSettings_set_lightmaps),
    SCRIPTING_ICALL(LightmapSettings_Reset),
    SCRIPTING_ICALL(LightProbes_INTERNAL_CALL_GetInterpolatedProbe),
    SCRIPTING_ICALL(LightProbes_get_positions),
    SCRIPTING_ICALL(LightProbes_get_bakedProbes),
    SCRIPTING_ICALL(LightProbes_set_bakedProbes),
    SCRIPTING_ICALL(LightProbes_get_count),
    SCRIPTING_ICALL(LightProbes_get_cellCount),
};
}
// Joins the two tables under the names kGraphicsBindings and RegisterBakedLightingBindings.
SCRIPTING_BINDINGS_TABLE(kGraphicsBindings, RegisterBakedLightingBindings, kBakedLightingNames, kBakedLightingFunctions);
