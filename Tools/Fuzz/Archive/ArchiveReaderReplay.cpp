// Without libFuzzer: replays every file of a corpus folder through the fuzz target, or
// (--write-corpus) writes the seed corpus of every layout, intact and damaged.

#include "Runtime/VirtualFileSystem/ArchiveFileSystem/TestFixtures/ArchiveTestData.h"
#include "Tools/Fuzz/FuzzReplay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// A current-layout archive assembled in memory: LZ4 or raw blocks of 4 KiB, blocks info first
// or last, optionally one LZMA stream.
std::vector<uint8_t> MakeCurrentArchive(const ArchiveFixtureFiles& files, int type, bool streamed, bool atEnd)
{
    std::string stream;
    ArchiveNodeList nodes;
    for (const auto& file : files)
    {
        // The offset is the stream's length before this file is added, so files lie back to back
        // and an empty one gets size 0 at the current end.
        nodes.push_back(ArchiveStorageNode{stream.size(), file.second.size(), kNodeSerializedFile, file.first.c_str()});
        stream += file.second;
    }
    BlocksInfo info;
    std::vector<uint8_t> data;
    const std::vector<uint8_t> all(stream.begin(), stream.end());
    // The streamed form is a single LZMA block over the whole stream; type is not looked at, and
    // the loop below does not run.
    if (streamed)
    {
        data = MakeLzmaBlock(all, false);
        info.storageBlocks.push_back(StorageBlock{uint32_t(all.size()), uint32_t(data.size()), uint16_t(kCompressionLzma | kBlockStreamed)});
    }
    // The last block is cut to what is left: the corpus files total 20005 bytes, four blocks of
    // 4096 and one of 3621.
    for (size_t at = 0; !streamed && at < all.size(); at += 4096)
    {
        const std::vector<uint8_t> chunk(all.begin() + at, all.begin() + std::min(all.size(), at + 4096));
        std::vector<uint8_t> stored = chunk;
        uint16_t used = kCompressionNone;
        if (type == kCompressionLz4)
        {
            Compressor* lz4 = CreateCompressor(kCompressionLz4, kMemTempAlloc);
            std::vector<uint8_t> packed(lz4->GetMaxCompressedSize(uint32_t(chunk.size())));
            // Holds the buffer's capacity going in and the packed length coming out.
            uint32_t packedSize = uint32_t(packed.size());
            // A block that fails to compress or does not get smaller stays raw and is marked so,
            // which means one archive can mix both kinds.
            if (lz4->Compress(chunk.data(), uint32_t(chunk.size()), packed.data(), &packedSize) && packedSize < chunk.size())
            {
                stored.assign(packed.begin(), packed.begin() + packedSize);
                used = kCompressionLz4;
            }
            TOLVA_DELETE(lz4, kMemTempAlloc);
        }
        info.storageBlocks.push_back(StorageBlock{uint32_t(chunk.size()), uint32_t(stored.size()), used});
        data.insert(data.end(), stored.begin(), stored.end());
    }
    dynamic_array<uint8_t> area(kMemTempAlloc);
    // The table lists every block's sizes, so it is serialized after the blocks are made, and
    // before the header, which records the table's size.
    SerializeArchiveBlocksInfo(info, nodes, area);
    ArchiveStorageHeader header;
    // The flag has to agree with the side of the data on which the table is appended below.
    header.flags = kHeaderDirectoryWithBlocks | (atEnd ? kHeaderBlocksInfoAtEnd : 0u);
    // The table is stored uncompressed, hence one value for both sizes.
    header.compressedBlocksInfoSize = header.uncompressedBlocksInfoSize = uint32_t(area.size());
    header.size = GetArchiveHeaderLength(header) + area.size() + data.size();
    dynamic_array<uint8_t> out(kMemTempAlloc);
    SerializeArchiveHeader(header, out);
    std::vector<uint8_t> bytes(out.begin(), out.end());
    if (!atEnd)
        bytes.insert(bytes.end(), area.begin(), area.end());
    bytes.insert(bytes.end(), data.begin(), data.end());
    if (atEnd)
        bytes.insert(bytes.end(), area.begin(), area.end());
    return bytes;
}

// Writes every seed into the folder and returns the exit code, 1 at the first file that can't be
// written. The three source files cover content spanning several blocks, a path with a folder, and
// an empty file.
int WriteCorpus(const std::string& folder)
{
    const std::vector<uint8_t> text = MakeCompressibleBytes(20000, 3);
    const ArchiveFixtureFiles files = {{"CAB-main", std::string(text.begin(), text.end())}, {"sub/level0.assets", "scene"}, {"empty", ""}};
    struct Seed
    {
        // Null marks a damaged copy, which gets a numbered name when it is written.
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Seed> seeds = {
        {"current-lz4", MakeCurrentArchive(files, kCompressionLz4, false, false)},
        {"current-raw-at-end", MakeCurrentArchive(files, kCompressionNone, false, true)},
        {"current-lzma-stream", MakeCurrentArchive(files, kCompressionLzma, true, false)},
        {"legacy-raw", MakeLegacyArchive(files, false, 4)},
        {"legacy-web", MakeLegacyArchive(files, true, 2)},
        {"archive-lzma", MakeArchiveLayoutArchive(files, kCompressionLzma)},
        {"archive-raw", MakeArchiveLayoutArchive(files, kCompressionNone)},
    };
    // Damaged copies: cut in the middle, and with a byte of the tables flipped.
    const size_t intact = seeds.size();
    for (size_t i = 0; i < intact; ++i)
    {
        std::vector<uint8_t> cut = seeds[i].bytes;
        cut.resize(cut.size() / 2);
        std::vector<uint8_t> flipped = seeds[i].bytes;
        // Flips byte 60, or the last byte of a shorter archive. XOR with 0xFF changes every bit,
        // so the byte is sure to differ.
        flipped[std::min<size_t>(flipped.size() - 1, 60)] ^= 0xFF;
        seeds.push_back({nullptr, cut});
        seeds.push_back({nullptr, flipped});
    }
    // Counts damaged seeds alone. Seed i yields damaged-2i, the cut copy, and damaged-(2i+1), the
    // flipped one: damaged-4 is the cut current-lzma-stream. Seven intact seeds make 21 files in
    // all.
    int index = 0;
    for (const Seed& seed : seeds)
    {
        const std::string name = seed.name != nullptr ? seed.name : "damaged-" + std::to_string(index++);
        if (!WriteFixtureFile(folder + "/" + name, seed.bytes))
        {
            std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), name.c_str());
            return 1;
        }
    }
    std::printf("wrote %zu seeds to %s\n", seeds.size(), folder.c_str());
    return 0;
}
}

int main(int argc, char** argv)
{
    // WriteCorpus is handed over as the callback that fills the corpus folder; the result is the
    // exit code.
    return RunReplayProgram(argc, argv, WriteCorpus);
}
