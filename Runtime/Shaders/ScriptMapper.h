#pragma once

// The global game manager that maps shader names to shader assets for the whole player (context
// slot 4, read from "globalgamemanagers"). Lookups by a superseded built-in shader name find the
// shader registered under its current name.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/TransferInstructionFlags.h"
#include "Runtime/Utilities/TolvaString.h"

#include <map>

class Shader;

// Shaders by name: the stored object-to-name map and the name-to-objects map made from it (names
// in byte order; equal names in the order they were added).
class NameToObjectMap
{
public:
    typedef std::map<PPtr<Shader>, TolvaStr> ObjectToName;
    typedef std::multimap<TolvaStr, PPtr<Shader>> NameToObjects;

    // The shader of that exact name: the last one registered that loads, unless it is hidden and
    // never saved (hide flags 61), which is taken only when nothing came before it.
    Shader* Find(const TolvaStr& name) const;
    // Registers shader under name, dropping any name it had.
    void    Add(const TolvaStr& name, PPtr<Shader> shader);
    // Forgets shader; true when a name lost it.
    bool    Remove(PPtr<Shader> shader);
    // Remakes the name-to-objects map from the stored map.
    void    Rebuild();

    const ObjectToName& GetObjectToName() const  { return m_ObjectToName; }

    static const char* GetTypeString()          { return "NameToObjectMap"; }
    static bool MightContainPPtr()              { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ObjectToName, "m_ObjectToName");
        if (transfer.IsReading())
            Rebuild();
    }

private:
    ObjectToName  m_ObjectToName;
    NameToObjects m_NameToObjects;
};

// The current name of a superseded built-in shader name (exact, a leading space kept), or null.
const char* GetCurrentBuiltinShaderName(const char* name);

class ScriptMapper : public GlobalGameManager
{
    TOLVA_DECLARE_OBJECT_CLASS(ScriptMapper, GlobalGameManager, 94, kObjectClassNoFlags)
    TOLVA_DECLARE_GAME_MANAGER_BRANCH()

    ScriptMapper(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

    // The shader registered under name, else under the current name of a superseded one.
    Shader* FindShader(const TolvaStr& name) const;
    // Registers shader under its declared name.
    void    AddShader(Shader& shader);
    void    AddBuiltinShader(const TolvaStr& name, PPtr<Shader> shader) { m_Shaders.Add(name, shader); }
    bool    GetPreloadShaders() const           { return m_PreloadShaders; }

    // The unused-asset collector's walk visits the shaders only when they are to stay loaded.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        if ((transfer.GetFlags() & kPerformUnloadDependencyTracking) == 0 || m_PreloadShaders)
            transfer.Transfer(m_Shaders, "m_Shaders");
        transfer.Transfer(m_PreloadShaders, "m_PreloadShaders");
    }

protected:
    ~ScriptMapper() override {}

private:
    NameToObjectMap m_Shaders;
    bool            m_PreloadShaders = false;
};

ScriptMapper* GetScriptMapper();    // context slot 4; null when absent
