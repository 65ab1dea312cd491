/*
 * Builds a mixer graph as the bytes it has when stored and reads such bytes back into an
 * AudioMixerConstant. A test takes a MixerDescription, changes the fields its case is about, calls
 * Write and hands the result to ReadConstant. Write does not check the description, so
 * contradictory graphs can be stored as well as sound ones. Bytes lays down the primitive forms,
 * and StoredConstant lets the reader treat the constant as an ordinary field.
 */
#pragma once

#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Utilities/CRC32.h"

#include <cstring>
#include <string>
#include <vector>

// Mixer graph descriptions for tests, written in the stored form field by field.
namespace mixer_test
{
// The constant as the stored field "Base".
struct StoredConstant
{
    // A reference, so the values read land in the caller's constant, which must outlive this
    // wrapper.
    AudioMixerConstant& constant;
    // Set through the second argument of the constant's Transfer, which the reader's one-argument
    // call has no place for.
    bool countsDiffer = false;

    static const char* GetTypeString()      { return "AudioMixerConstant"; }
    static bool MightContainPPtr()          { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { constant.Transfer(transfer, countsDiffer); }
};

// The stored form written field by field, as the file format gives it.
struct Bytes
{
    std::vector<uint8_t> data;

    // Least significant byte first, whatever the host's order: 0x100 becomes 00 01 00 00.
    void Word(uint32_t value)               { for (int i = 0; i < 4; ++i) data.push_back(uint8_t(value >> (8 * i))); }
    void Float(float value)                 { uint32_t bits; std::memcpy(&bits, &value, 4); Word(bits); }
    void Byte(uint8_t value)                { data.push_back(value); }
    // Pads to a multiple of four counted from the start of the data; aligned data gets nothing.
    void Align()                            { while (data.size() % 4 != 0) data.push_back(0); }
    void Words(const std::vector<uint32_t>& values) { Word(uint32_t(values.size())); for (uint32_t v : values) Word(v); }
    // Four words a GUID, numbered from 0x100 again on each call.
    void GUIDs(size_t count)                { Word(uint32_t(count)); for (size_t i = 0; i < count * 4; ++i) Word(uint32_t(0x100 + i)); }
    // The length leaves out the padding and keeps embedded zeros: the 10 bytes of the snapshot
    // names take 4 + 10 + 2 = 16.
    void Text(const std::string& text)      { Word(uint32_t(text.size())); data.insert(data.end(), text.begin(), text.end()); Align(); }
};

// volume and pitch are indices into the snapshots' values, not levels; a parent of -1 marks the
// master.
struct GroupDescription { int32_t parent; uint32_t volume, pitch; bool mute, solo, bypass; };
struct EffectDescription { int32_t type; uint32_t group, target, wet, previous; std::vector<uint32_t> parameters; };
struct SnapshotDescription { std::string name; std::vector<float> values; std::vector<uint32_t> types, indices; };

// A small mixer: master, two children, a duck in the first child fed by a send in the second,
// two snapshots of five parameters, one exposed parameter.
struct MixerDescription
{
    std::vector<GroupDescription> groups = {{-1, 0, 1, false, false, false}, {0, 2, 1, false, true, false}, {0, 3, 1, true, false, false}};
    // Kept apart from the list so that a test can store a GUID count that disagrees with the
    // groups.
    size_t groupGUIDs = 3;
    std::vector<EffectDescription> effects = {{-5, 1, kMixerNoIndex, kMixerNoIndex, kMixerNoIndex, {4}},
                                              {-3, 2, 0, 3, kMixerNoIndex, {}}};
    size_t effectGUIDs = 2;
    uint32_t sideChains = 1;
    std::vector<SnapshotDescription> snapshots = {{"Calm", {0, 1, -6, -80, -20}, {1}, {2}}, {"Loud", {0, 1, 0, 0, -10}, {}, {}}};
    // The explicit length is needed, as a string made from the literal alone would end at its
    // first zero. Here it is 7 + 6 + 6 = 19.
    std::string groupNames = std::string("Master\0Music\0Voice\0", 19);
    std::string snapshotNames = std::string("Calm\0Loud\0", 10);
    std::string pluginNames;
    // Index 2 is the value that the second group takes as its volume.
    std::vector<uint32_t> exposedNames = {ComputeStringCRC32("MusicVolume")}, exposedIndices = {2};

    std::vector<uint8_t> Write() const
    {
        Bytes b;
        b.Word(uint32_t(groups.size()));
        for (const GroupDescription& g : groups)
        {
            b.Word(uint32_t(g.parent)); b.Word(g.volume); b.Word(g.pitch);
            // Three flag bytes after three words make 15, and the padding brings a group to 16.
            b.Byte(g.mute); b.Byte(g.solo); b.Byte(g.bypass); b.Align();
        }
        b.GUIDs(groupGUIDs);
        b.Word(uint32_t(effects.size()));
        for (const EffectDescription& e : effects)
        {
            b.Word(uint32_t(e.type)); b.Word(e.group); b.Word(e.target); b.Word(e.wet); b.Word(e.previous);
            b.Byte(0); b.Align();
            b.Words(e.parameters);
        }
        b.GUIDs(effectGUIDs);
        b.Word(sideChains);
        b.Word(uint32_t(snapshots.size()));
        for (const SnapshotDescription& s : snapshots)
        {
            // The snapshot carries the hash of its name; the readable text is in snapshotNames, so
            // a renamed snapshot needs both changed.
            b.Word(ComputeStringCRC32(s.name.c_str()));
            b.Word(uint32_t(s.values.size()));
            for (float v : s.values)
                b.Float(v);
            b.Words(s.types);
            b.Words(s.indices);
        }
        b.GUIDs(snapshots.size());
        b.Text(groupNames);
        b.Text(snapshotNames);
        b.Text(pluginNames);
        b.Words(exposedNames);
        b.Words(exposedIndices);
        return b.data;
    }
};

// Reads stored bytes into constant with elements from allocator; false when the stream did
// not end where the bytes do.
inline bool ReadConstant(const std::vector<uint8_t>& bytes, AudioMixerConstant& constant, AudioMixerAllocator& allocator, bool* countsDiffer = nullptr)
{
    dynamic_array<uint8_t> stored;
    stored.assign(bytes.data(), bytes.data() + bytes.size());
    ByteArrayCacheReader source(stored);
    StreamedBinaryRead<0> reader;
    // Set before the transfer, because the constant's elements are allocated while it is read.
    reader.SetUserData(&allocator);
    reader.GetCachedReader().InitRead(source, 0, stored.size());
    StoredConstant field{constant};
    reader.Transfer(field, "Base");
    if (countsDiffer != nullptr)
        *countsDiffer = field.countsDiffer;
    // Comparing the end position catches a reader that stopped early as well as one that ran past
    // the data.
    return reader.GetCachedReader().End() == stored.size();
}
}
