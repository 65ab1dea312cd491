#pragma once

// The kit's byte stream: what it reads its objects from and writes them to. Sizes are in bytes;
// Read and Write answer how many whole items of size went through.

#include <cstddef>
#include <cstdint>

namespace Geo
{
class IGeoStream
{
public:
    virtual ~IGeoStream() {}
    virtual size_t  Write(const void* source, size_t size, size_t count) = 0;
    virtual size_t  Read(void* destination, size_t size, size_t count) = 0;
    virtual int64_t Tell() = 0;                         // the position
    virtual bool    Seek(int64_t position) = 0;
    virtual bool    IsEof() = 0;
    virtual bool    IsOk() = 0;                         // false once a read or write came up short
};

// A kit object that the kit or its owner releases through itself.
class IGeoReleasable
{
public:
    virtual void Release() = 0;                         // destroys and frees the object
protected:
    virtual ~IGeoReleasable() {}
};
}
