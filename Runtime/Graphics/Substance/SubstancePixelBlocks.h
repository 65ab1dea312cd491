#pragma once

// Pixel blocks of uploaded outputs, kept for the worker's next outputs of the same size: a fresh
// block costs the first touch of each of its pages, a good share of the time the generator takes
// to fill it (and more than LZ4 takes to decode a cached output into it). At most
// kMaxKeptSubstancePixelBytes are kept, the blocks of one rebuild of 16 outputs of 1024 x 1024
// or 64 of 512 x 512; the system's first step that finds it idle frees them all. Any thread.

#include <cstddef>
#include <cstdint>

const size_t kMaxKeptSubstancePixelBytes = size_t(64) << 20;

void* TakeSubstancePixelBlock(size_t size);                 // null when no block of the size is kept
// Keeps a block of at least size bytes for later takes of that size; false (the caller frees
// it) past the limit.
bool  KeepSubstancePixelBlock(void* block, size_t size);
void  FreeSubstancePixelBlocks(void (*release)(void*));     // every kept block, through release
size_t GetKeptSubstancePixelBytes();

// A block of generated pixels (allocated under kMemSubstance) and its byte count, owned by whoever
// holds it: the worker's output, then the texture that took it as its content. Move only; freed
// when destroyed.
class SubstancePixelBlock
{
public:
    SubstancePixelBlock() {}
    SubstancePixelBlock(void* data, size_t size) : m_Data(static_cast<uint8_t*>(data)), m_Size(data != nullptr ? size : 0) {}
    SubstancePixelBlock(SubstancePixelBlock&& other) noexcept : m_Data(other.m_Data), m_Size(other.m_Size) { other.Forget(); }
    SubstancePixelBlock& operator=(SubstancePixelBlock&& other) noexcept;
    SubstancePixelBlock(const SubstancePixelBlock&) = delete;
    SubstancePixelBlock& operator=(const SubstancePixelBlock&) = delete;
    ~SubstancePixelBlock()                              { Free(); }

    const uint8_t* GetData() const                      { return m_Data; }
    size_t GetSize() const                              { return m_Size; }
    bool IsEmpty() const                                { return m_Data == nullptr; }
    // Lets the block go, kept for the worker's next output of its size when there is room, else freed.
    void GiveBack();
    void Free();

private:
    void Forget()                                       { m_Data = nullptr; m_Size = 0; }

    uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
};
