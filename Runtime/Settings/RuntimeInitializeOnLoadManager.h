#pragma once

#include "Runtime/BaseClasses/GameManager.h"

#include <vector>

class AwakeFromLoadQueue;
class TolvaScene;

// A managed class that holds methods to run at start-up.
struct RuntimeInitializeClassInfo
{
    int      m_AssemblyNameIndex = 0;   // into m_AssemblyNames
    int      m_NamespaceIndex = 0;      // into m_NamespaceNames
    TolvaStr m_ClassName;               // without its namespace
    int      m_NumOfMethods = 0;        // carried, not read
    int      m_MethodIndex = 0;         // carried, not read
    bool     m_IsTolvaClass = false;    // carried, not read

    static const char* GetTypeString()  { return "ClassInfo"; }
    static bool MightContainPPtr()      { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// One static method to run.
struct RuntimeInitializeMethodInfo
{
    int      m_ClassIndex = 0;          // into m_ClassInfos
    TolvaStr m_MethodName;
    int      m_OrderNumber = 0;         // carried, not read: the order lists give the running order

    static const char* GetTypeString()  { return "ClassMethodInfo"; }
    static bool MightContainPPtr()      { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// What one listed method names, resolved from the tables.
struct RuntimeInitializeMethodName
{
    TolvaStr assemblyName;
    TolvaStr nameSpace;
    TolvaStr className;
    TolvaStr methodName;
};

// Static managed methods, of the engine's assemblies and of the game's, that run once when the
// first scene loads: just before its objects awake and just after. The engine's run first at each
// of the two moments. A global game manager in context slot 19, read from "globalgamemanagers";
// the scene-load callbacks run on the main thread.
class RuntimeInitializeOnLoadManager : public GlobalGameManager
{
    TOLVA_DECLARE_OBJECT_CLASS(RuntimeInitializeOnLoadManager, GlobalGameManager, 300, kObjectClassNoFlags)
    TOLVA_DECLARE_GAME_MANAGER_BRANCH()

    RuntimeInitializeOnLoadManager(MemLabelId label, ObjectCreationMode mode);

    // Register and remove the two scene-load callbacks.
    static void InitializeClass();
    static void CleanupClass();

    // The scene-load callbacks: they act only for the start-up loading modes (2 and 4).
    static void BeforeSceneAwake(TolvaScene* scene, AwakeFromLoadQueue& queue, int loadingMode);
    static void AfterSceneAwake(TolvaScene* scene, AwakeFromLoadQueue& queue, int loadingMode);

    // Runs the listed methods in order. A method is skipped (with one error for a broken table
    // entry) when an index lies outside its table, when its class or method is not found (no
    // message), or when the method is not static or takes parameters (an error).
    void ExecuteMethods(const std::vector<int>& methodIndices) const;
    // The names an entry of m_ClassMethodInfos refers to; false (logged) when an index is outside
    // its table.
    bool ResolveMethodName(int methodIndex, RuntimeInitializeMethodName& name) const;

    // Stored as version 1.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    std::vector<TolvaStr>                    m_AssemblyNames;
    std::vector<TolvaStr>                    m_NamespaceNames;
    std::vector<RuntimeInitializeClassInfo>  m_ClassInfos;
    std::vector<RuntimeInitializeMethodInfo> m_ClassMethodInfos;
    std::vector<int>                         m_BeforeTolvaMethodExecutionOrders;
    std::vector<int>                         m_AfterTolvaMethodExecutionOrders;
    std::vector<int>                         m_BeforeMethodExecutionOrders;
    std::vector<int>                         m_AfterMethodExecutionOrders;

protected:
    ~RuntimeInitializeOnLoadManager() override {}
};

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager(); // context slot 19; null when absent
