#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A description of one serialized file and the writer that lays it out in the bytes a given
// format version uses. Used by tests and data builders; the player itself never writes these.
namespace SerializedFileWriter
{
// One type-tree field in pre-order; level 0 is the root.
struct TreeNode
{
    std::string type;
    std::string name;
    int32_t     byteSize = -1;
    int32_t     index = -1;
    uint8_t     isArray = 0;
    uint16_t    version = 1;
    uint32_t    metaFlag = 0;
    uint8_t     level = 0;
};

struct Type
{
    int32_t               typeID = 0;
    uint32_t              scriptHash[4] = {0, 0, 0, 0};  // written only for negative type IDs
    uint32_t              typeHash[4] = {0, 0, 0, 0};
    std::vector<TreeNode> tree;                          // written when the file stores trees
};

struct Object
{
    int64_t              localIdentifierInFile = 0;
    int32_t              typeID = 0;
    int16_t              classID = 0;
    int16_t              scriptTypeIndex = -1;
    uint8_t              flag = 0;
    std::vector<uint8_t> data;
};

struct ScriptReference
{
    int32_t fileIndex = 0;
    int64_t localIdentifierInFile = 0;
};

struct External
{
    std::string leadingText;             // the string in front of the GUID (format 6 and later)
    uint32_t    guid[4] = {0, 0, 0, 0};
    int32_t     type = 0;
    std::string path;
};

struct File
{
    uint32_t                     version = 15;
    bool                         bigEndian = false;
    std::string                  engineVersion = "5.3.2p1";
    int32_t                      buildTarget = 5;
    bool                         storeTypeTrees = true;   // format 13 and later; below, trees are always written
    std::vector<Type>            types;
    std::vector<Object>          objects;                 // written in the order given
    std::vector<ScriptReference> scriptReferences;
    std::vector<External>        externals;
    std::string                  userInformation;
};

// Where the writer put things, as offsets from the start of the written file, so that tests can
// damage precise fields.
struct Layout
{
    uint32_t              metadataStart = 0;      // first byte of the metadata proper
    uint32_t              metadataSize = 0;       // the header's metadata size
    uint32_t              dataOffset = 0;
    uint32_t              typeCountOffset = 0;
    uint32_t              objectCountOffset = 0;
    std::vector<uint32_t> objectEntryOffsets;     // the identifier field of each entry
    std::vector<uint32_t> objectDataOffsets;      // each object's first data byte
    uint32_t              externalCountOffset = 0;
    std::vector<uint32_t> externalPathOffsets;    // each external's path text
};

// The file's bytes. Object data is placed so that each object starts on a multiple of 8 from the
// file start. A type tree is written in the stored form its version uses.
std::vector<uint8_t> Write(const File& file, Layout* layout = nullptr);

// A small file of the given version and byte order: one script type (MonoBehaviour with "m_A" and
// "m_Script"), two objects, a script reference, an external and user information; the seed that
// damage tests and the fuzz target start from.
File SampleFile(uint32_t version, bool bigEndian);
}
