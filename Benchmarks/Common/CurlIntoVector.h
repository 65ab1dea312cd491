#pragma once

#include <cstddef>
#include <vector>

// The write function of the transfer library called bare: the received bytes appended to the
// std::vector<char> given as its write data.
inline size_t AppendToVector(char* bytes, size_t size, size_t count, void* target)
{
    std::vector<char>& data = *static_cast<std::vector<char>*>(target);
    data.insert(data.end(), bytes, bytes + size * count);
    return size * count;
}
