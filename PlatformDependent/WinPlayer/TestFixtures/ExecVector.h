#pragma once

// The null-terminated pointer array execve takes, over strings that outlive it.

#include <string>
#include <vector>

inline std::vector<char*> ExecVector(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(&text[0]);
    pointers.push_back(nullptr);
    return pointers;
}
