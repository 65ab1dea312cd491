/*
 * Loads a list of managed assembly files into Mono images and answers path, index and class
 * lookups over them. Names and images are parallel lists sharing one index, but the image list
 * grows only as far as the highest index loaded, so it can be shorter than the name list and
 * lookups check its size. A null image means "not loaded". The owner fills in the names first,
 * then passes a mask to LoadAssemblies; paths come from GetAssemblyPath, which refuses names that
 * are not plain file names. Unloading only clears the pointers kept here and does not ask Mono to
 * unload anything.
 */
#include "Runtime/Mono/MonoScriptAssemblies.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/LoadMonoAssembly.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"

namespace
{
// A name the scripting manager may load: a plain file name, so that names read from the game's
// files never reach outside "Managed".
bool IsPlainFileName(const TolvaStr& name)
{
    // The empty name is refused too, which is how the unused system slot ends up without a path.
    // The colon rules out drive prefixes such as "C:Game.dll", which contain no separator.
    return !name.empty() && name != "." && name != ".." && name.find('/') == TolvaStr::npos &&
           name.find('\\') == TolvaStr::npos && name.find(':') == TolvaStr::npos;
}

// Both sides of a path comparison go through this, so "Managed\Game.dll" and "Managed/Game.dll"
// compare equal. Letter case is left as it is.
TolvaStr NormalizedAbsolutePath(const TolvaStr& path)
{
    TolvaStr absolute = MakeAbsolutePath(path);
    for (char& c : absolute)
    {
        if (c == '\\')
            c = '/';
    }
    return absolute;
}
}

MonoScriptAssemblies::MonoScriptAssemblies(const TolvaStr& managedFolder)
    : m_ManagedFolder(managedFolder)
{
}

std::vector<bool> MonoScriptAssemblies::GetAvailableDllAssemblyMask() const
{
    std::vector<bool> mask(m_AssemblyNames.size(), false);
    for (size_t i = 0; i < mask.size(); ++i)
    {
        // The engine's bit is set without looking for the file, so a missing engine assembly
        // becomes a reported load failure and is not quietly skipped. Index 1 matches neither
        // branch and stays false.
        if (i == kEngineAssemblyIndex)
            mask[i] = true;
        else if (i >= kSystemAssemblyCount)
        {
            const TolvaStr path = GetAssemblyPath(static_cast<int>(i));
            mask[i] = !path.empty() && FileExists(path);
        }
    }
    return mask;
}

std::vector<bool> MonoScriptAssemblies::GetSystemAssemblyMask(bool load)
{
    // The braces make a list of two elements; parentheses would select the constructor that takes
    // a count and a value.
    return std::vector<bool>{load, false};
}

bool MonoScriptAssemblies::LoadAssemblies(const std::vector<bool>& mask, int contextInstanceID)
{
    // The result tells whether something failed, so an empty list of names returns false: there
    // was nothing to load.
    if (m_AssemblyNames.empty())
        return false;
    bool failed = false;
    bool engineFreshlyLoaded = false;
    // Stops at the shorter of the two lists. Images at indexes beyond the end of the mask are left
    // as they were, while those with a clear bit are forgotten.
    for (size_t i = 0; i < mask.size() && i < m_AssemblyNames.size(); ++i)
    {
        if (!mask[i])
        {
            if (i < m_AssemblyImages.size())
                m_AssemblyImages[i] = nullptr;
            continue;
        }
        // Skipped indexes are filled with null. Loading only index 2 into an empty list gives
        // three entries, the first two null.
        if (m_AssemblyImages.size() < i + 1)
            m_AssemblyImages.resize(i + 1, nullptr);
        const bool system = i < kSystemAssemblyCount;
        // Keeping a loaded system assembly also keeps the initializer below from running again.
        // Script assemblies have no such shortcut and go through LoadMonoAssembly every time their
        // bit is set.
        if (system && m_AssemblyImages[i] != nullptr)
            continue;
        if (system)
            engineFreshlyLoaded = true;

        const TolvaStr path = GetAssemblyPath(static_cast<int>(i));
        MonoAssembly* assembly = path.empty() ? nullptr : LoadMonoAssembly(path);
        m_AssemblyImages[i] = assembly != nullptr ? mono_assembly_get_image(assembly) : nullptr;
        if (m_AssemblyImages[i] == nullptr)
        {
            failed = true;
            // A refused name has no path, so the message shows the name itself. The loop then goes
            // on, and one failure does not stop the later assemblies from loading.
            const TolvaStr shown = path.empty() ? m_AssemblyNames[i] : path;
            ErrorStringObject(Format("Loading script assembly \"%s\" failed!", shown.c_str()).c_str(), contextInstanceID);
        }
    }

    if (engineFreshlyLoaded)
    {
        // Runs after the loop, when the assemblies chosen by the mask have been tried. The lookup
        // is optional, so an engine that failed to load or has no such class gives null without a
        // second error message.
        ScriptingClassPtr initializer = GetBuiltinMonoClass("ClassLibraryInitializer", "TolvaEngine", true);
        const ScriptingMethodMono init = initializer != nullptr ? scripting_class_find_method(initializer, "Init", 0, kScriptingMethodStaticOnly)
                                                                : ScriptingMethodMono{nullptr};
        if (!scripting_method_is_empty(init))
        {
            ScriptingExceptionPtr exception = nullptr;
            scripting_method_invoke(init, nullptr, nullptr, &exception);
            // An exception from Init is logged but does not count as a failed load, so the return
            // value stays as the loop left it.
            if (exception != nullptr)
                ErrorString("TolvaEngine.ClassLibraryInitializer.Init threw an exception");
        }
    }
    return failed;
}

void MonoScriptAssemblies::UnloadSystemAssemblies()
{
    // Entries are set to null and not erased, so the images that remain keep their indexes.
    for (size_t i = 0; i < kSystemAssemblyCount && i < m_AssemblyImages.size(); ++i)
        m_AssemblyImages[i] = nullptr;
}

void MonoScriptAssemblies::UnloadScriptAssemblies()
{
    for (size_t i = kSystemAssemblyCount; i < m_AssemblyImages.size(); ++i)
        m_AssemblyImages[i] = nullptr;
}

bool MonoScriptAssemblies::HasAnyImage() const
{
    // Unloading leaves null entries behind, so the size of the list cannot answer this.
    for (MonoImage* image : m_AssemblyImages)
    {
        if (image != nullptr)
            return true;
    }
    return false;
}

TolvaStr MonoScriptAssemblies::GetAssemblyPath(int index) const
{
    // The range is tested first because the last condition already indexes the name list.
    if (index < 0 || index >= GetAssemblyCount() || !IsPlainFileName(m_AssemblyNames[index]))
        return TolvaStr();
    return AppendPathComponent(m_ManagedFolder, m_AssemblyNames[index]);
}

MonoImage* MonoScriptAssemblies::GetEngineImage() const
{
    // A list that is not empty always has an entry 0, but that entry may itself be null.
    return m_AssemblyImages.empty() ? nullptr : m_AssemblyImages[kEngineAssemblyIndex];
}

MonoAssembly* MonoScriptAssemblies::GetAssembly(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_AssemblyImages.size() || m_AssemblyImages[index] == nullptr)
        return nullptr;
    return mono_image_get_assembly(m_AssemblyImages[index]);
}

int MonoScriptAssemblies::GetAssemblyIndexFromImage(MonoImage* image) const
{
    for (size_t i = 0; i < m_AssemblyImages.size(); ++i)
    {
        // Without the null test, a null argument would match the first slot that is not loaded and
        // return its index.
        if (image != nullptr && m_AssemblyImages[i] == image)
            return static_cast<int>(i);
    }
    return -1;
}

int MonoScriptAssemblies::GetAssemblyIndexFromAssemblyName(const TolvaStr& name) const
{
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        if (m_AssemblyNames[i] == name)
            return static_cast<int>(i);
    }
    return -1;
}

TolvaStr MonoScriptAssemblies::GetAssemblyName(int index) const
{
    return GetAssembly(index) != nullptr ? m_AssemblyNames[index] : TolvaStr();
}

TolvaStr MonoScriptAssemblies::GetAssemblyIdentifierFromImage(MonoImage* image) const
{
    const int index = GetAssemblyIndexFromImage(image);
    return index >= 0 ? m_AssemblyNames[index] : TolvaStr();
}

bool MonoScriptAssemblies::IsThisFileAnAssemblyThatCouldChange(const TolvaStr& path) const
{
    const TolvaStr normalized = NormalizedAbsolutePath(path);
    // Starts after the system slots, so the engine's own path gives false. Names without a path
    // are skipped.
    for (int i = kSystemAssemblyCount; i < GetAssemblyCount(); ++i)
    {
        const TolvaStr assemblyPath = GetAssemblyPath(i);
        if (!assemblyPath.empty() && NormalizedAbsolutePath(assemblyPath) == normalized)
            return true;
    }
    return false;
}

ScriptingClassPtr MonoScriptAssemblies::GetMonoClass(const char* name, const char* nameSpace) const
{
    // The core library comes first, so a class of the same name and namespace in a game assembly
    // cannot hide, for example, System.Int32.
    if (ScriptingClassPtr klass = mono_class_from_name(mono_get_corlib(), nameSpace, name))
        return klass;
    for (MonoImage* image : m_AssemblyImages)
    {
        if (image == nullptr)
            continue;
        if (ScriptingClassPtr klass = mono_class_from_name(image, nameSpace, name))
            return klass;
    }
    return nullptr;
}

ScriptingClassPtr MonoScriptAssemblies::GetMonoClassCaseInsensitive(const char* name, const char* nameSpace) const
{
    // Unlike GetMonoClass, this does not look in the core library.
    for (MonoImage* image : m_AssemblyImages)
    {
        if (image == nullptr)
            continue;
        if (ScriptingClassPtr klass = mono_class_from_name_case(image, nameSpace, name))
            return klass;
    }
    return nullptr;
}

ScriptingClassPtr MonoScriptAssemblies::GetBuiltinMonoClass(const char* name, const char* nameSpace, bool optional) const
{
    MonoImage* engine = GetEngineImage();
    ScriptingClassPtr klass = engine != nullptr ? mono_class_from_name(engine, nameSpace, name) : nullptr;
    if (klass == nullptr && !optional)
        ErrorString(Format("Mono Class %s couldn't be found! This might lead to random crashes later on!", name).c_str());
    return klass;
}

MonoImage* MonoScriptAssemblies::GetImageForAssemblyName(const char* assemblyName) const
{
    if (TolvaStr(assemblyName) == "mscorlib.dll")
        return mono_get_corlib();
    const int index = GetAssemblyIndexFromAssemblyName(assemblyName);
    // A listed name ends the search here even when its image is null. An assembly this object has
    // forgotten is therefore not found again through the runtime, which still has it loaded; only
    // unlisted names reach the runtime-wide search below.
    if (index >= 0)
        return static_cast<size_t>(index) < m_AssemblyImages.size() ? m_AssemblyImages[index] : nullptr;
    return FindLoadedAssemblyImage(assemblyName);
}

ScriptingClassPtr MonoScriptAssemblies::GetMonoClassWithAssemblyName(const char* name, const char* nameSpace,
                                                                     const char* assemblyName) const
{
    MonoImage* image = GetImageForAssemblyName(assemblyName);
    return image != nullptr ? mono_class_from_name(image, nameSpace, name) : nullptr;
}
