#pragma once

// The tables that tie the engine's class registry to managed classes: class ID to managed class,
// managed class back to class ID, and the common scripting classes. Rebuilt on the main thread
// after every load of the assemblies; read by bindings, wrappers and script components.

#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include <utility>
#include <vector>

// Class IDs of managed classes that stand for message argument types and have no engine class.
enum
{
    kScriptingPseudoClassInt32 = 100000,
    kScriptingPseudoClassBoolean = 100001,
    kScriptingPseudoClassFloat = 100002,
    kScriptingPseudoClassAnyObject = 100003,
    kScriptingPseudoClassCollision = 100004,
    kScriptingPseudoClassCollision2D = 100007
};

class ScriptingManager
{
public:
    ScriptingManager();
    virtual ~ScriptingManager();

    // The managed class of a class ID below the table's size (null where none maps).
    ScriptingClassPtr ClassIDToScriptingClass(int classID) const   { return m_ClassIDToClass[classID]; }
    ScriptingClassPtr ScriptingClassForClassID(int classID) const  { return m_ClassIDToClass[classID]; }
    int               GetClassIDTableSize() const                 { return static_cast<int>(m_ClassIDToClass.size()); }
    // The class ID a managed class mirrors exactly (binary search); -1 when none.
    int               ClassIDForScriptingClass(ScriptingClassPtr klass) const;
    // Appends (class, class ID) for a non-null class; used for the pseudo class IDs.
    void              AddOutOfHierarchyClassIDToScriptingClass(int classID, ScriptingClassPtr klass);
    // A new managed object of the class without a constructor run; null for a null class.
    ScriptingObjectPtr CreateInstance(ScriptingClassPtr klass) const;

    // Rebuilds both tables from the class registry and the engine's assembly.
    virtual void      RebuildClassIDToScriptingClass();
    virtual bool      IsTrustedToken(int token) const              { (void)token; return false; }

    CommonScriptingClasses&       GetCommonClasses()               { return m_CommonClasses; }
    const CommonScriptingClasses& GetCommonClasses() const         { return m_CommonClasses; }

protected:
    // Empties both tables.
    void              ClearClassIDTables();

private:
    CommonScriptingClasses                          m_CommonClasses;
    std::vector<ScriptingClassPtr>                  m_ClassIDToClass;
    std::vector<std::pair<ScriptingClassPtr, int>>  m_ClassToClassID;   // sorted by class pointer
};
