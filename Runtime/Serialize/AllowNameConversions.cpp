/*
 * Keeps, for each pair of type and new field name, the set of old names that stored data may still
 * use. Registration fills the sets; both queries go through one find, which inserts nothing, so
 * asking about an unlisted field leaves the table as it was.
 */
#include "Runtime/Serialize/AllowNameConversions.h"

void AllowNameConversions::Add(const char* typeName, const char* oldName, const char* newName)
{
    // The new name is part of the key and the old one is the entry: Add("T", "a", "b") makes
    // IsAllowed("T", "b", "a") true, but not the reverse.
    m_OldNames[std::make_pair(TolvaStr(typeName), TolvaStr(newName))].insert(oldName);
}

bool AllowNameConversions::IsAllowed(const char* typeName, const char* newName, const char* storedName) const
{
    const std::set<TolvaStr>* oldNames = GetOldNames(typeName, newName);
    return oldNames != nullptr && oldNames->count(storedName) != 0;
}

const std::set<TolvaStr>* AllowNameConversions::GetOldNames(const char* typeName, const char* newName) const
{
    const auto it = m_OldNames.find(std::make_pair(TolvaStr(typeName), TolvaStr(newName)));
    return it != m_OldNames.end() ? &it->second : nullptr;
}

AllowNameConversions& GetAllowNameConversions()
{
    // Made on the first call, so static initialisers can register whatever order they run in.
    static AllowNameConversions* table = new AllowNameConversions();    // lives until the process ends
    return *table;
}

void RegisterAllowNameConversion(const char* typeName, const char* oldName, const char* newName)
{
    GetAllowNameConversions().Add(typeName, oldName, newName);
}

void RegisterAllowNameConversion(AllowNameConversions& table, const char* typeName, const char* oldName, const char* newName)
{
    table.Add(typeName, oldName, newName);
}
