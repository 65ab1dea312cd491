#pragma once

#include "Runtime/Utilities/TolvaString.h"

#include <map>
#include <set>
#include <utility>

// Renamed fields: for a (type name, new field name) the old names a stored field may still carry.
// Every table keeps its own copies of the names.
class AllowNameConversions
{
public:
    void    Add(const char* typeName, const char* oldName, const char* newName);   // a second add of one old name keeps one entry
    // Whether storedName is listed as an old name of (typeName, newName).
    bool    IsAllowed(const char* typeName, const char* newName, const char* storedName) const;
    // The old names of (typeName, newName) in their order (by strcmp); null when none are listed.
    const std::set<TolvaStr>* GetOldNames(const char* typeName, const char* newName) const;

private:
    std::map<std::pair<TolvaStr, TolvaStr>, std::set<TolvaStr>> m_OldNames;
};

// The process-wide table classes register into at start-up; read without a lock afterwards.
AllowNameConversions& GetAllowNameConversions();
void RegisterAllowNameConversion(const char* typeName, const char* oldName, const char* newName);
void RegisterAllowNameConversion(AllowNameConversions& table, const char* typeName, const char* oldName, const char* newName);
