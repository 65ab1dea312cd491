#pragma once

// Helpers shared by the archive tests: a temporary folder, a writer driven by a description of
// blocks and files, a reader holder, and an independent CRC-32.

#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/TestFixtures/ArchiveTestData.h"
#include "Runtime/VirtualFileSystem/TestFixtures/TempDirectory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Bitwise reflected CRC-32, kept apart from the table-driven one under test.
inline uint32_t ReferenceCrc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes)
    {
        crc ^= c;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Text that compresses well, or (incompressible) random bytes.
inline std::string MakeArchiveContents(size_t size, uint32_t seed, bool compressible = true)
{
    if (compressible)
    {
        const std::vector<uint8_t> bytes = MakeCompressibleBytes(size, seed);
        return std::string(bytes.begin(), bytes.end());
    }
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        bytes[i] = static_cast<char>(seed >> 24);
    }
    return bytes;
}

// How a test archive is written.
struct ArchiveLayout
{
    bool blocksInfoAtStart = true;
    bool webSignature = false;
    bool streamed = false;
    int compression = kCompressionLz4;
    uint32_t blockSize = 4096;
    bool blockPerFile = false;  // begin a new block before each file
};

// Writes the files through the writer (by AddFile from a source folder); true on success.
inline bool WriteTestArchive(const TempDirectory& folder, const TolvaStr& archivePath, const ArchiveFixtureFiles& files,
                             const ArchiveLayout& layout, uint32_t* crc = nullptr)
{
    ArchiveStorageCreator creator;
    creator.SetCompressorFactory(CreateFixtureCompressor);
    if (!creator.Initialize(archivePath, layout.blocksInfoAtStart, layout.webSignature))
        return false;
    auto begin = [&] {
        return layout.streamed ? creator.BeginStreamedBlock(layout.compression, 5)
                               : creator.BeginBlock(layout.compression, 5, layout.blockSize);
    };
    if (!begin())
        return false;
    int index = 0;
    for (const auto& file : files)
    {
        const TolvaStr source = folder.Path(("source" + std::to_string(index++)).c_str());
        TempDirectory::WriteFile(source, TolvaStr(file.second.data(), file.second.size()));
        if ((layout.blockPerFile && index > 1 && !begin()) || !creator.AddFile(source, file.first.c_str(), 0))
            return false;
    }
    return creator.Finalize(crc);
}

// Owns one reference to a reader made on the heap.
class ReaderHolder
{
public:
    ReaderHolder() : m_Reader(TOLVA_NEW(ArchiveStorageReader, kMemFile)()) {}
    ~ReaderHolder() { m_Reader->Release(); }
    ReaderHolder(const ReaderHolder&) = delete;
    ReaderHolder& operator=(const ReaderHolder&) = delete;
    ArchiveStorageReader* operator->() const { return m_Reader; }
    ArchiveStorageReader& operator*() const { return *m_Reader; }
    ArchiveStorageReader* Get() const { return m_Reader; }

private:
    ArchiveStorageReader* m_Reader;
};

// The bytes of a node read whole through the reader; "<failed>" when a read fails.
inline std::string ReadNode(ArchiveStorageReader& reader, const ArchiveStorageNode& node)
{
    std::string bytes(static_cast<size_t>(node.size), '\0');
    uint64_t done = 0;
    while (done < node.size)
    {
        uint64_t actual = 0;
        if (!reader.Read(node.offset + done, node.size - done, &bytes[done], &actual) || actual == 0)
            return "<failed>";
        done += actual;
    }
    return bytes;
}

inline const ArchiveStorageNode* FindNode(const ArchiveStorageReader& reader, const std::string& path)
{
    for (const ArchiveStorageNode& node : reader.GetNodes())
    {
        if (node.path.c_str() == path)
            return &node;
    }
    return nullptr;
}
