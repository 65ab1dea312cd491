/*
 * Produces archive test data in two ways. The compressor class plugs LZMA into the archive writer,
 * with CreateFixtureCompressor as the factory, while the Make functions lay out the other formats
 * field by field from a list of paths and contents. Their numbers are appended big-endian by the
 * AppendFixture helpers, and a length or position not known yet is written as zero and patched
 * once the bytes it depends on exist. WriteFixtureFile and ReadFixtureFile move such byte vectors
 * to and from disk.
 */
#pragma once

// Archive fixtures for tests, the fuzz corpus and benchmarks: an LZMA compressor for the writer
// (the player has none; the SDK's encoder makes the blocks) and builders of the three read-only
// layouts, assembled byte by byte.

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/Compression/Compression.h"
#include "Runtime/Utilities/Compression/TestFixtures/CompressionTestData.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageFormat.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

// LZMA for the writer: whole blocks at once, and streams buffered until their last chunk (data
// tools only: memory grows with the stream).
class LzmaFixtureCompressor : public Compressor
{
public:
    CompressionType GetCompressionType() const override { return kCompressionLzma; }
    // Leaves room for input that LZMA makes larger: 4096 source bytes give 4096 + 2048 + 1024 =
    // 7168.
    uint32_t GetMaxCompressedSize(uint32_t sourceSize) const override { return sourceSize + sourceSize / 2 + 1024; }
    // destinationSize carries the buffer's capacity in and the compressed size out; a block that
    // is empty or too large for the buffer sets it to 0 and copies nothing.
    bool Compress(const void* source, uint32_t sourceSize, void* destination, uint32_t* destinationSize) const override
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(source);
        const std::vector<uint8_t> block = MakeLzmaBlock(std::vector<uint8_t>(bytes, bytes + sourceSize), false);
        if (block.empty() || block.size() > *destinationSize)
        {
            *destinationSize = 0;
            return false;
        }
        std::memcpy(destination, block.data(), block.size());
        *destinationSize = static_cast<uint32_t>(block.size());
        return true;
    }
    // A null state gets a new Stream, otherwise the existing one is emptied for reuse. The caller
    // must therefore pass either null or a state from an earlier call, and frees it with
    // EndStreaming.
    bool BeginStreaming(void** state) const override
    {
        if (*state == nullptr)
            *state = new Stream();
        else
            *static_cast<Stream*>(*state) = Stream();
        return true;
    }
    void EndStreaming(void* state) const override { delete static_cast<Stream*>(state); }
    // Takes in the whole source chunk on each call, so sourceSize stays unchanged, and gives no
    // output before last is true. The first such call encodes everything gathered; further calls
    // with an empty source hand out the rest. With 100 encoded bytes and room for 64, the calls
    // return 64, 36 and then 0.
    bool CompressStream(void* state, const void* source, uint32_t* sourceSize, void* destination, uint32_t* destinationSize,
                        bool last) const override
    {
        Stream& stream = *static_cast<Stream*>(state);
        const uint8_t* bytes = static_cast<const uint8_t*>(source);
        if (*sourceSize > 0)
            stream.input.insert(stream.input.end(), bytes, bytes + *sourceSize);
        if (last && !stream.encoded)
        {
            stream.output = MakeLzmaBlock(stream.input, false);
            stream.encoded = true;
            if (stream.output.empty() && !stream.input.empty())
                return false;
        }
        const size_t count = stream.encoded ? std::min<size_t>(*destinationSize, stream.output.size() - stream.sent) : 0;
        if (count > 0)
            std::memcpy(destination, stream.output.data() + stream.sent, count);
        stream.sent += count;
        *destinationSize = static_cast<uint32_t>(count);
        return true;
    }

private:
    struct Stream
    {
        std::vector<uint8_t> input;
        std::vector<uint8_t> output;
        size_t sent = 0;
        bool encoded = false;
    };
};

// The front end's compressors plus LZMA.
inline Compressor* CreateFixtureCompressor(CompressionType type, MemLabelId label)
{
    if (type == kCompressionLzma)
        return TOLVA_NEW(LzmaFixtureCompressor, label)();
    return CreateCompressor(type, label);
}

typedef std::vector<std::pair<std::string, std::string>> ArchiveFixtureFiles; // node path, contents

inline void AppendFixtureString(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// High byte first: 0x01020304 is appended as 01 02 03 04.
inline void AppendFixtureU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

inline void AppendFixtureU64(std::vector<uint8_t>& out, uint64_t value)
{
    AppendFixtureU32(out, static_cast<uint32_t>(value >> 32));
    AppendFixtureU32(out, static_cast<uint32_t>(value));
}

// The uncompressed stream of a legacy archive: its directory, then the files end to end.
inline std::vector<uint8_t> MakeLegacyStream(const ArchiveFixtureFiles& files)
{
    std::vector<uint8_t> directory;
    AppendFixtureU32(directory, static_cast<uint32_t>(files.size()));
    // Offsets count from the start of the stream, so the directory's full size is needed before
    // its first entry is written: 4 bytes for the count, then per file the path, its terminating
    // zero and two 4-byte numbers. A single file named "a" gives 4 + 1 + 1 + 8 = 14, so its
    // contents start at 14.
    size_t directorySize = 4;
    for (const auto& file : files)
        directorySize += file.first.size() + 1 + 8;
    uint32_t offset = static_cast<uint32_t>(directorySize);
    for (const auto& file : files)
    {
        AppendFixtureString(directory, file.first);
        AppendFixtureU32(directory, offset);
        AppendFixtureU32(directory, static_cast<uint32_t>(file.second.size()));
        offset += static_cast<uint32_t>(file.second.size());
    }
    for (const auto& file : files)
        directory.insert(directory.end(), file.second.begin(), file.second.end());
    return directory;
}

// A "TolvaRaw" (web false) or legacy "TolvaWeb" (web true, LZMA) archive of that version.
inline std::vector<uint8_t> MakeLegacyArchive(const ArchiveFixtureFiles& files, bool web, uint32_t version = 3)
{
    const std::vector<uint8_t> stream = MakeLegacyStream(files);
    std::vector<uint8_t> stored = stream;
    if (web)
    {
        const std::vector<uint8_t> block = MakeLzmaBlock(stream, false);
        // The first 5 bytes of the block stay in front and the size field goes between them and
        // the rest, so stored ends up 8 bytes longer than the block.
        stored.assign(block.begin(), block.begin() + 5);
        AppendFixtureU64(stored, stream.size()); // the 8-byte field the reader steps over
        stored.insert(stored.end(), block.begin() + 5, block.end());
    }
    std::vector<uint8_t> header;
    AppendFixtureString(header, web ? kArchiveSignatureWeb : kArchiveSignatureRaw);
    AppendFixtureU32(header, version);
    AppendFixtureString(header, "2.x");
    AppendFixtureString(header, "2.6.1f1");
    if (version >= 4)
        header.insert(header.end(), 20, 0);
    AppendFixtureU32(header, 0);
    // The length covers fields that depend on the version, so its place is remembered and the
    // value is filled in when the header is complete.
    const size_t headerLengthAt = header.size();
    AppendFixtureU32(header, 0); // header length, patched below
    AppendFixtureU32(header, 1); // required pairs
    AppendFixtureU32(header, 2); // pairs: the first is ignored
    AppendFixtureU32(header, 1);
    AppendFixtureU32(header, 1);
    // The second pair holds the real sizes, stored first and uncompressed second; a raw archive
    // has the same number in both.
    AppendFixtureU32(header, static_cast<uint32_t>(stored.size()));
    AppendFixtureU32(header, static_cast<uint32_t>(stream.size()));
    if (version >= 2)
        AppendFixtureU32(header, 0);
    if (version >= 3)
        AppendFixtureU32(header, 0);
    const uint32_t headerLength = static_cast<uint32_t>(header.size());
    for (int i = 0; i < 4; ++i)
        header[headerLengthAt + i] = static_cast<uint8_t>(headerLength >> (24 - 8 * i));
    header.insert(header.end(), stored.begin(), stored.end());
    return header;
}

// A "TolvaArchive" archive: every file is one block of that type (0 or 1), the tables last.
inline std::vector<uint8_t> MakeArchiveLayoutArchive(const ArchiveFixtureFiles& files, int blockType)
{
    std::vector<uint8_t> out;
    AppendFixtureString(out, kArchiveSignatureArchive);
    const size_t headerPositionAt = out.size();
    AppendFixtureU64(out, 0);
    const uint32_t dataOffset = static_cast<uint32_t>(out.size());
    // Both lists end up with one more position than there are files, the last being the end.
    // streamPositions counts uncompressed bytes from 0, filePositions stored bytes from the start
    // of the archive. Uncompressed files of 3 and 5 bytes give 0, 3, 8 and dataOffset plus 0, 3,
    // 8.
    std::vector<uint64_t> streamPositions{0};
    std::vector<uint64_t> filePositions{dataOffset};
    for (const auto& file : files)
    {
        const std::vector<uint8_t> bytes(file.second.begin(), file.second.end());
        const std::vector<uint8_t> stored = blockType == kCompressionLzma ? MakeLzmaBlock(bytes, false) : bytes;
        out.insert(out.end(), stored.begin(), stored.end());
        streamPositions.push_back(streamPositions.back() + bytes.size());
        filePositions.push_back(out.size());
    }
    const uint64_t headerPosition = out.size();
    for (int i = 0; i < 8; ++i)
        out[headerPositionAt + i] = static_cast<uint8_t>(headerPosition >> (56 - 8 * i));
    AppendFixtureU32(out, kArchiveLegacyArchiveVersion);
    AppendFixtureString(out, "4.x");
    AppendFixtureString(out, "4.7.2f1");
    out.insert(out.end(), 24, 0);
    const size_t distanceAt = out.size();
    AppendFixtureU32(out, 0);
    const uint32_t distance = static_cast<uint32_t>(out.size() - headerPosition); // the tables follow directly
    for (int i = 0; i < 4; ++i)
        out[distanceAt + i] = static_cast<uint8_t>(distance >> (24 - 8 * i));
    AppendFixtureU32(out, dataOffset);
    AppendFixtureU32(out, static_cast<uint32_t>(files.size()));
    // A node is placed by its uncompressed position and size, whatever the block type.
    for (size_t i = 0; i < files.size(); ++i)
    {
        AppendFixtureU64(out, streamPositions[i]);
        AppendFixtureU64(out, files[i].second.size());
        AppendFixtureU32(out, kNodeSerializedFile);
        AppendFixtureString(out, files[i].first);
    }
    // The count is of blocks, one per file, though each of the two tables after it has one entry
    // more, which gives the last block its end.
    AppendFixtureU32(out, static_cast<uint32_t>(files.size()));
    for (uint64_t position : streamPositions)
        AppendFixtureU64(out, position);
    for (uint64_t position : filePositions)
    {
        AppendFixtureU64(out, position);
        AppendFixtureU32(out, static_cast<uint32_t>(blockType));
        AppendFixtureU32(out, 0);
    }
    return out;
}

inline bool WriteFixtureFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A path that cannot be opened also gives false, because the stream has already failed when
    // write is called.
    return static_cast<bool>(out);
}

inline std::vector<uint8_t> ReadFixtureFile(const std::string& path)
{
    // A missing file and an empty one both give an empty vector.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
