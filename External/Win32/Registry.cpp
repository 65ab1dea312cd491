/*
 * Implements the registry calls on a tree of nodes in memory. The current user's keys below
 * "Software" are kept in files, one per unit, while the other two roots are filled by
 * SeedRegistryValue and stay in memory. A call that reads or changes a key takes the state's
 * mutex, finds the node with NodeOf and, for the current user, reads the units concerned again
 * from their files. A change of a value also holds the store's file lock from that re-read until
 * SaveUnit has written the unit.
 */
#include "External/Win32/Registry.h"

#include "External/Win32/RegistryStore.h"
#include "External/Win32/Win32Errors.h"
#include "External/Win32/Win32Text.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/EndedProcessFiles.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace
{
// Folds the ASCII letters A to Z and leaves all others, so names that differ in the case of an
// accented letter stay two names. Keys, values and unit paths must be compared through this one
// function to agree with each other.
std::u16string Fold(const std::u16string& name)
{
    std::u16string folded(name);
    for (char16_t& c : folded)
    {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
    }
    return folded;
}

// The name keeps the case it was made with. Text is held as UTF-16 bytes with whatever terminators
// the caller passed; none are added.
struct Value
{
    std::u16string          name;
    DWORD                   type = REG_NONE;
    std::vector<uint8_t>    data;
};

// A node is owned by its parent's map and by the open handles. The parent pointer does not own, so
// a path may be built only while the node is still in the tree; the deleted flag lets a handle be
// refused before that.
struct Node
{
    std::u16string                                  name;
    Node*                                           parent = nullptr;
    std::vector<Value>                              values;     // in the order made
    std::map<std::u16string, std::shared_ptr<Node>> children;   // by folded name
    bool                                            deleted = false;

    // The result points into the vector, so adding, erasing or refreshing values makes it invalid.
    Value* FindValue(const std::u16string& valueName)
    {
        const std::u16string folded = Fold(valueName);
        for (Value& value : values)
        {
            if (Fold(value.name) == folded)
                return &value;
        }
        return nullptr;
    }
};

// The order is that of the predefined root handles 0x80000000 to 0x80000002, because RootIndexOf
// gets the index by subtraction.
enum RootIndex { kClassesRoot, kCurrentUser, kLocalMachine, kRootCount };

// The mutex guards all other fields and the trees below the roots. An empty storeRoot means that
// the default folder is still to be worked out, and userLoaded is false until the store has been
// read once.
struct RegistryState
{
    std::mutex              mutex;
    std::shared_ptr<Node>   roots[kRootCount];
    std::string             storeRoot;
    bool                    userLoaded = false;
    long                    writeLimit = -1;
    std::set<std::string>   damagedReported;    // files already reported as damaged
};

RegistryState& GetState()
{
    // Made on first use and not freed, so calls made while the process ends still find it.
    static RegistryState* state = new RegistryState();
    return *state;
}

} // namespace

// What an open handle points to. Its share in the node keeps the node in memory after the key is
// deleted, so later calls can read the flag and answer ERROR_KEY_DELETED.
struct Win32Key
{
    std::shared_ptr<Node>   node;
    RootIndex               root;
    REGSAM                  access;
};

namespace
{
// The handle 0x80000001 gives index 1, the current user. For a value outside the range, null
// included, the index is left unset.
bool RootIndexOf(HKEY key, RootIndex& index)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(key);
    if (value < 0x80000000u || value > 0x80000002u)
        return false;
    index = static_cast<RootIndex>(value - 0x80000000u);
    return true;
}

// Empty parts are dropped, so "\A\\B\" gives A and B. A null or empty path gives no parts.
std::vector<std::u16string> SplitPath(const WCHAR* path)
{
    std::vector<std::u16string> parts;
    std::u16string current;
    for (const WCHAR* p = path; p != nullptr && *p != u'\0'; ++p)
    {
        if (*p == u'\\')
        {
            if (!current.empty())
                parts.push_back(current);
            current.clear();
        }
        else
            current.push_back(*p);
    }
    if (!current.empty())
        parts.push_back(current);
    return parts;
}

// Climbs to the root, which has no parent and adds no name, so a root gives an empty path.
std::vector<std::u16string> PathOf(const Node* node)
{
    std::vector<std::u16string> path;
    for (; node != nullptr && node->parent != nullptr; node = node->parent)
        path.insert(path.begin(), node->name);
    return path;
}

std::string JoinUtf8(const std::vector<std::u16string>& parts, size_t begin, size_t end)
{
    std::string joined;
    for (size_t i = begin; i < end; ++i)
    {
        if (i != begin)
            joined.push_back('\\');
        joined += WideToUtf8String(parts[i]);
    }
    return joined;
}

std::string DefaultStoreRoot()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute XDG path counts; a relative one falls through to the home folder.
    if (config != nullptr && config[0] == '/')
        return std::string(config) + "/tolva/registry";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.config/tolva/registry";
}

// Makes each prefix in turn: "/a/b" tries "/a", then "/a/b". The search starts at 1 to pass the
// leading slash, and when no slash is left the prefix is the whole path.
bool MakeFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1))
    {
        const std::string part = path.substr(0, slash);
        // A folder that exists already is fine. New ones are open to their owner alone.
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

// The persisted unit of a current-user key: "Software", a company and a product, or fewer
// components when the key is not that deep; 0 for keys outside "Software".
size_t UnitDepth(const std::vector<std::u16string>& path)
{
    if (path.size() < 2 || Fold(path[0]) != u"software")
        return 0;
    // "Software\A" gives 2, and "Software\A\B\C" gives 3, since all keys below a product share its
    // file. "Software" alone has given 0 above, as a unit needs two components.
    return path.size() < 3 ? path.size() : 3;
}

Node* FindChild(Node& node, const std::u16string& name)
{
    auto found = node.children.find(Fold(name));
    return found == node.children.end() ? nullptr : found->second.get();
}

Node& AddChild(Node& node, const std::u16string& name)
{
    // Finds or makes the child. An existing one keeps the spelling it was made with, whatever case
    // is asked for now.
    std::shared_ptr<Node>& slot = node.children[Fold(name)];
    if (!slot)
    {
        slot = std::make_shared<Node>();
        slot->name = name;
        slot->parent = &node;
    }
    return *slot;
}

// Gets the owning pointer back from the parent's map. The node must still be attached, or the
// lookup would add an empty entry to the map. A root gives null.
std::shared_ptr<Node> SharedOf(Node& node)
{
    return node.parent == nullptr ? nullptr : node.parent->children[Fold(node.name)];
}

// Flattens the unit into a list of keys, parents before children, with paths relative to the unit;
// the unit's own key has the empty path. LoadUnitFile rebuilds the tree from these paths.
void CollectUnitKeys(Node& node, const std::string& relative, bool isUnitTop, size_t depth, RegistryFile& file)
{
    RegistryFileKey key;
    key.path = relative;
    for (const Value& value : node.values)
    {
        RegistryFileValue stored;
        stored.name = WideToUtf8String(value.name);
        stored.type = value.type;
        stored.data = value.data;
        key.values.push_back(stored);
    }
    file.keys.push_back(key);
    // A unit of depth 2 ("Software\<company>") holds no keys: those below it are units of their own.
    if (isUnitTop && depth < 3)
        return;
    for (auto& child : node.children)
    {
        const std::string name = WideToUtf8String(child.second->name);
        CollectUnitKeys(*child.second, relative.empty() ? name : relative + "\\" + name, false, depth, file);
    }
}

// The pid of a temporary file "<unit>.reg.<pid>.tmp", or 0 for any other name.
pid_t TemporaryFileOwner(const std::string& name)
{
    const size_t marker = name.find(".reg.");
    if (marker == std::string::npos || name.size() < 4 || name.compare(name.size() - 4, 4, ".tmp") != 0)
        return 0;
    // The range starts after ".reg." and stops before ".tmp", so "x.reg.123.tmp" hands over "123".
    return ProcessIdInName(name, marker + 5, name.size() - 4);
}

// Writes the whole unit that holds path, not just the key that changed. When the unit's key is no
// longer in the tree its file is removed, and a file already missing counts as success. Callers
// take the store lock and refresh the unit first, or the write would undo what another process
// saved.
bool SaveUnit(RegistryState& state, const std::vector<std::u16string>& path)
{
    const size_t depth = UnitDepth(path);
    // Such a key belongs to no unit, so there is no file to write.
    if (depth == 0)
        return true;
    if (!MakeFolders(state.storeRoot))
    {
        ErrorString(("Could not make the registry folder '" + state.storeRoot + "': " + std::strerror(errno)).c_str());
        return false;
    }
    RegistryFile file;
    file.unitPath = JoinUtf8(path, 0, depth);
    const std::string fileName = RegistryUnitFileName(file.unitPath);

    Node* unit = state.roots[kCurrentUser].get();
    for (size_t i = 0; i < depth && unit != nullptr; ++i)
        unit = FindChild(*unit, path[i]);
    if (unit == nullptr)
    {
        const std::string filePath = state.storeRoot + "/" + fileName;
        return unlink(filePath.c_str()) == 0 || errno == ENOENT;
    }
    CollectUnitKeys(*unit, "", true, depth, file);
    // A write that was killed leaves its temporary file behind.
    RemoveFilesOfEndedProcesses(state.storeRoot, TemporaryFileOwner);
    return WriteFileAtomically(state.storeRoot, fileName, EncodeRegistryFile(file), state.writeLimit);
}

// Merges a unit file into the current user's keys. With expectedUnit not empty, a file of another
// unit (one whose name only shares the checksum) is left alone.
void LoadUnitFile(RegistryState& state, const std::string& filePath, const std::u16string& expectedUnit = std::u16string())
{
    // A symbolic link is not followed: the open fails, and the file adds nothing.
    const int fd = open(filePath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return;
    std::vector<uint8_t> bytes;
    uint8_t buffer[8192];
    for (;;)
    {
        // A read interrupted by a signal is tried again; zero bytes mean the end of the file.
        const ssize_t count = read(fd, buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    close(fd);

    RegistryFile file;
    if (!DecodeRegistryFile(bytes.data(), bytes.size(), file))
    {
        // The same file is read again by many calls; insert reports true the first time alone, so
        // the message appears once per file.
        if (state.damagedReported.insert(filePath).second)
            ErrorString(("The registry file '" + filePath + "' is damaged; its values are ignored.").c_str());
        return;
    }
    if (!expectedUnit.empty() && Fold(Utf8ToWideString(file.unitPath)) != Fold(expectedUnit))
        return;
    // Merging adds keys and adds or replaces values, and takes nothing away. A value that has gone
    // from the file would therefore stay, which is why RefreshUnit clears the unit's values first.
    Node* unit = state.roots[kCurrentUser].get();
    for (const std::u16string& part : SplitPath(Utf8ToWideString(file.unitPath).c_str()))
        unit = &AddChild(*unit, part);
    for (const RegistryFileKey& key : file.keys)
    {
        Node* node = unit;
        for (const std::u16string& part : SplitPath(Utf8ToWideString(key.path).c_str()))
            node = &AddChild(*node, part);
        for (const RegistryFileValue& stored : key.values)
        {
            const std::u16string name = Utf8ToWideString(stored.name);
            Value* value = node->FindValue(name);
            if (value == nullptr)
            {
                node->values.push_back(Value());
                // Taken after the insertion, which may move the vector's elements.
                value = &node->values.back();
                value->name = name;
            }
            value->type = stored.type;
            value->data = stored.data;
        }
    }
}

// Every unit file of the store merged into the tree.
void LoadAllUnitFiles(RegistryState& state)
{
    DIR* folder = opendir(state.storeRoot.c_str());
    if (folder == nullptr)
        return;
    std::vector<std::string> names;
    while (dirent* entry = readdir(folder))
    {
        const std::string name = entry->d_name;
        // Temporary files end in ".tmp" and are passed over, and so is a file named just ".reg".
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".reg") == 0)
            names.push_back(name);
    }
    closedir(folder);
    for (const std::string& name : names)
        LoadUnitFile(state, state.storeRoot + "/" + name);
}

// NodeOf calls this each time, so a handle is not looked up before the store has been read. The
// whole store is read once per store folder; later reads and value changes go back to the units
// they touch.
void EnsureLoaded(RegistryState& state)
{
    for (int i = 0; i < kRootCount; ++i)
    {
        if (!state.roots[i])
            state.roots[i] = std::make_shared<Node>();
    }
    if (state.userLoaded)
        return;
    state.userLoaded = true;
    if (state.storeRoot.empty())
        state.storeRoot = DefaultStoreRoot();
    LoadAllUnitFiles(state);
}

void ClearUnitValues(Node& node, bool isUnitTop, size_t depth)
{
    // Stops at the same border as CollectUnitKeys: for a unit of depth 2 the top key's own values
    // go, while the products below keep theirs, because their files are not the ones about to be
    // read.
    node.values.clear();
    if (isUnitTop && depth < 3)
        return;
    for (auto& child : node.children)
        ClearUnitValues(*child.second, false, depth);
}

// Reads the unit of that depth on path again from its file, so that what other processes wrote
// is seen: the unit's values become the file's (none when it has no file). Keys stay, so that
// open handles stay valid.
void RefreshUnit(RegistryState& state, const std::vector<std::u16string>& path, size_t depth)
{
    Node* unit = state.roots[kCurrentUser].get();
    for (size_t i = 0; i < depth && unit != nullptr; ++i)
        unit = FindChild(*unit, path[i]);
    if (unit != nullptr)
        ClearUnitValues(*unit, true, depth);

    // The file name keeps the case the unit was made with; its checksum suffix does not.
    const std::string unitPath = JoinUtf8(path, 0, depth);
    const std::string fileName = RegistryUnitFileName(unitPath);
    // Runs from the last '-' to the end with the extension, so the longer name of a temporary file
    // does not match.
    const std::string suffix = fileName.substr(fileName.rfind('-'));
    DIR* folder = opendir(state.storeRoot.c_str());
    if (folder == nullptr)
        return;
    std::vector<std::string> names;
    while (dirent* entry = readdir(folder))
    {
        const std::string name = entry->d_name;
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name);
    }
    closedir(folder);
    const std::u16string expected = Utf8ToWideString(unitPath);
    for (const std::string& name : names)
        LoadUnitFile(state, state.storeRoot + "/" + name, expected);
}

// Refreshes the units that hold the key on path: "Software\<company>" and
// "Software\<company>\<product>".
void RefreshUnitsOf(RegistryState& state, const std::vector<std::u16string>& path)
{
    if (UnitDepth(path) == 0)
        return;
    RefreshUnit(state, path, 2);
    // A path of two parts is the company key itself, which lies in the depth 2 unit alone. For
    // deeper keys both units are read, since the walk from the root passes through the company
    // key.
    if (path.size() >= 3)
        RefreshUnit(state, path, 3);
}

// Every unit file merged again: a key deleted with all below it reaches units this process has
// not read.
void RefreshAllUnits(RegistryState& state)
{
    LoadAllUnitFiles(state);
}

// The advisory lock of the store that every writing process holds from its re-read of a unit to
// the rename of the new file, so that no process writes over another's change. It is taken on
// the store folder itself.
class StoreWriteLock
{
public:
    // The folder has to exist before it can be opened for locking. When it cannot be made the
    // descriptor stays -1, and SaveUnit, which tries again, reports the failure.
    explicit StoreWriteLock(RegistryState& state)
    {
        if (state.storeRoot.empty())
            state.storeRoot = DefaultStoreRoot();
        if (!MakeFolders(state.storeRoot))
            return;
        m_Fd = open(state.storeRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Waits until the other holder lets go; a signal that cuts the wait short starts it again.
        while (m_Fd >= 0 && flock(m_Fd, LOCK_EX) != 0 && errno == EINTR)
        {
        }
    }
    ~StoreWriteLock()
    {
        // Closing the only descriptor of the open folder releases the lock.
        if (m_Fd >= 0)
            close(m_Fd);
    }
    // A copy would close the same descriptor a second time.
    StoreWriteLock(const StoreWriteLock&) = delete;
    StoreWriteLock& operator=(const StoreWriteLock&) = delete;

private:
    int m_Fd = -1;
};

// The node a handle or root names, or null with the error to return.
std::shared_ptr<Node> NodeOf(RegistryState& state, HKEY key, RootIndex& root, REGSAM& access, LONG& error)
{
    EnsureLoaded(state);
    if (RootIndexOf(key, root))
    {
        // The current user's root grants everything, the two seeded roots reading alone.
        access = root == kCurrentUser ? KEY_ALL_ACCESS : KEY_READ;
        return state.roots[root];
    }
    if (key == nullptr)
    {
        error = ERROR_INVALID_HANDLE;
        return nullptr;
    }
    // Checked before any caller builds a path, because the parents of a deleted node may be gone
    // already.
    if (key->node->deleted)
    {
        error = ERROR_KEY_DELETED;
        return nullptr;
    }
    root = key->root;
    // Below the seeded roots the mask removes write rights, whatever the handle was opened with.
    access = root == kCurrentUser ? key->access : (key->access & KEY_READ);
    return key->node;
}

// The node of a handle whose values the caller may change, or null with the error to return.
std::shared_ptr<Node> WritableNodeOf(RegistryState& state, HKEY key, LONG& error)
{
    RootIndex root;
    REGSAM access = 0;
    std::shared_ptr<Node> node = NodeOf(state, key, root, access, error);
    if (node && (root != kCurrentUser || (access & KEY_SET_VALUE) == 0))
    {
        error = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    return node;
}

// Walks subKey down from rootKey and, with create, makes the parts that are missing. An empty
// subKey gives a second handle to rootKey's own node. The result is null on failure, and on
// success the caller owns the handle and gives it back with RegCloseKey.
LONG OpenOrCreate(HKEY rootKey, LPCWSTR subKey, REGSAM access, bool create, HKEY* result, DWORD* disposition)
{
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    RegistryState& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    RootIndex root;
    REGSAM parentAccess = 0;
    LONG error = ERROR_SUCCESS;
    std::shared_ptr<Node> node = NodeOf(state, rootKey, root, parentAccess, error);
    if (!node)
        return error;
    std::unique_ptr<StoreWriteLock> writeLock;
    if (root == kCurrentUser)
    {
        // The unit depends on the path from the root, not on subKey alone: a handle to
        // "Software\A" with the subkey "B\C" concerns the unit "Software\A\B".
        std::vector<std::u16string> fullPath = PathOf(node.get());
        for (const std::u16string& part : SplitPath(subKey))
            fullPath.push_back(part);
        // Taken before the refresh, so that no other process can write between the re-read and the
        // save. A plain open writes nothing and does without the lock.
        if (create && UnitDepth(fullPath) != 0)
            writeLock.reset(new StoreWriteLock(state));
        RefreshUnitsOf(state, fullPath);
    }

    bool created = false;
    Node* current = node.get();
    for (const std::u16string& part : SplitPath(subKey))
    {
        Node* child = FindChild(*current, part);
        if (child == nullptr)
        {
            if (!create)
                return ERROR_FILE_NOT_FOUND;
            // The rights matter once a part is missing, so a create call on a key that exists
            // succeeds with a read-only parent handle too.
            if (root != kCurrentUser || (parentAccess & KEY_CREATE_SUB_KEY) == 0)
                return ERROR_ACCESS_DENIED;
            child = &AddChild(*current, part);
            created = true;
        }
        current = child;
    }
    // One unit is written, that of the deepest key. When "Software\A\B" is made in one call that
    // is B's file, and loading it makes the key A again on the way.
    if (created && !SaveUnit(state, PathOf(current)))
        return ERROR_CANTWRITE;
    // 1 stands for a new key and 2 for one that existed, as in the Windows API.
    if (disposition != nullptr)
        *disposition = created ? 1 : 2;
    *result = new Win32Key{ current == node.get() ? node : SharedOf(*current), root, root == kCurrentUser ? access : (access & KEY_READ) };
    return ERROR_SUCCESS;
}

// Serves both the wide and the UTF-8 calls. With utf8 the stored UTF-16 text is converted first,
// so the sizes compared and reported are those of the converted bytes. The type is filled in even
// when the data does not fit.
LONG QueryValue(HKEY key, const std::u16string& name, DWORD* type, BYTE* data, DWORD* size, bool utf8)
{
    RegistryState& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    RootIndex root;
    REGSAM access = 0;
    LONG error = ERROR_SUCCESS;
    std::shared_ptr<Node> node = NodeOf(state, key, root, access, error);
    if (!node)
        return error;
    if ((access & KEY_QUERY_VALUE) == 0)
        return ERROR_ACCESS_DENIED;
    if (root == kCurrentUser)
        RefreshUnitsOf(state, PathOf(node.get()));
    const Value* value = node->FindValue(name);
    if (value == nullptr)
        return ERROR_FILE_NOT_FOUND;

    std::vector<uint8_t> bytes = value->data;
    const bool isText = value->type == REG_SZ || value->type == REG_EXPAND_SZ || value->type == REG_MULTI_SZ;
    if (utf8 && isText)
    {
        // Two bytes make one unit, so an odd last byte is dropped: five bytes give two units.
        std::u16string units(bytes.size() / 2, u'\0');
        if (!units.empty())
            std::memcpy(&units[0], bytes.data(), units.size() * 2);
        const std::string text = WideToUtf8String(units);
        bytes.assign(text.begin(), text.end());
    }
    if (type != nullptr)
        *type = value->type;
    // The size may be left out only when no data is asked for, since a buffer of unknown length
    // cannot be filled.
    if (size == nullptr)
        return data == nullptr ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
    if (data == nullptr)
    {
        *size = static_cast<DWORD>(bytes.size());
        return ERROR_SUCCESS;
    }
    if (*size < bytes.size())
    {
        *size = static_cast<DWORD>(bytes.size());
        return ERROR_MORE_DATA;
    }
    if (!bytes.empty())
        std::memcpy(data, bytes.data(), bytes.size());
    *size = static_cast<DWORD>(bytes.size());
    return ERROR_SUCCESS;
}

// Saves the unit of the key on path; when that fails the unit goes back to what its file holds,
// so that no later call sees or persists the value that was not written.
LONG SaveOrRollBack(RegistryState& state, const std::vector<std::u16string>& path)
{
    if (SaveUnit(state, path))
        return ERROR_SUCCESS;
    // This undoes the change because the refresh clears the unit's values before it loads the
    // file. The caller still holds the store lock here, so the file cannot change in between.
    RefreshUnitsOf(state, path);
    return ERROR_CANTWRITE;
}

// The order matters: find the node, lock the store, re-read the units, change the value in memory,
// save. A change made before the re-read would be cleared by it. The handle needs KEY_SET_VALUE
// and must lie below the current user.
LONG SetValue(HKEY key, const std::u16string& name, DWORD type, const BYTE* data, DWORD size, bool utf8)
{
    if (data == nullptr && size != 0)
        return ERROR_INVALID_PARAMETER;
    RegistryState& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    LONG error = ERROR_SUCCESS;
    std::shared_ptr<Node> node = WritableNodeOf(state, key, error);
    if (!node)
        return error;
    const std::vector<std::u16string> path = PathOf(node.get());
    StoreWriteLock writeLock(state);
    RefreshUnitsOf(state, path);

    std::vector<uint8_t> bytes(data, data + size);
    if (utf8 && (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ))
    {
        const std::string text(reinterpret_cast<const char*>(data), size);
        std::u16string units;
        size_t start = 0;
        // Converted piece by piece so that the terminators of a multi-string survive.
        for (size_t zero = text.find('\0'); ; zero = text.find('\0', start))
        {
            // The bytes "a", 0, "b", 0, 0 give the pieces "a", "b" and two empty ones, and three
            // zero units go back between them. In the last round no zero is left, and substr takes
            // the rest of the text.
            units += Utf8ToWideString(text.substr(start, zero - start));
            if (zero == std::string::npos)
                break;
            units.push_back(u'\0');
            start = zero + 1;
        }
        bytes.assign(reinterpret_cast<const uint8_t*>(units.data()), reinterpret_cast<const uint8_t*>(units.data()) + units.size() * 2);
    }
    // Looked up after the refresh, which has replaced the vector's contents.
    Value* value = node->FindValue(name);
    if (value == nullptr)
    {
        node->values.push_back(Value());
        value = &node->values.back();
        value->name = name;
    }
    value->type = type;
    value->data = bytes;
    return SaveOrRollBack(state, path);
}

LONG DeleteValue(HKEY key, const std::u16string& name)
{
    RegistryState& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    LONG error = ERROR_SUCCESS;
    std::shared_ptr<Node> node = WritableNodeOf(state, key, error);
    if (!node)
        return error;
    const std::vector<std::u16string> path = PathOf(node.get());
    StoreWriteLock writeLock(state);
    // After this a value that another process has deleted is missing here as well, and the call
    // answers ERROR_FILE_NOT_FOUND.
    RefreshUnitsOf(state, path);
    const std::u16string folded = Fold(name);
    for (auto it = node->values.begin(); it != node->values.end(); ++it)
    {
        if (Fold(it->name) == folded)
        {
            // The erase makes the iterator invalid, so the loop is left at once; names are unique
            // in a key, so there is no second match.
            node->values.erase(it);
            return SaveOrRollBack(state, path);
        }
    }
    return ERROR_FILE_NOT_FOUND;
}

// Flags the node and all below it, so that open handles to them are refused, and lists the keys
// that are the top of a unit, whose files have to go. It must run while the node is attached, as
// the paths are built through the parents.
void MarkDeleted(Node& node, std::vector<std::vector<std::u16string>>& units)
{
    node.deleted = true;
    const std::vector<std::u16string> path = PathOf(&node);
    const size_t depth = UnitDepth(path);
    // True for paths of two and three parts below "Software"; for four parts the depth stays 3 and
    // the key lies inside a unit.
    if (depth != 0 && depth == path.size())
        units.push_back(path);
    for (auto& child : node.children)
        MarkDeleted(*child.second, units);
}

std::u16string NameOf(LPCWSTR name)
{
    // A string cannot be built from a null pointer, so null becomes an empty name.
    return name == nullptr ? std::u16string() : std::u16string(name);
}
} // namespace

LONG RegOpenKeyExW(HKEY root, LPCWSTR subKey, DWORD, REGSAM access, HKEY* result)
{
    return OpenOrCreate(root, subKey, access, false, result, nullptr);
}

LONG RegOpenKeyExA(HKEY root, LPCSTR subKey, DWORD options, REGSAM access, HKEY* result)
{
    // The converted string is a temporary that lives until the call returns.
    return RegOpenKeyExW(root, Utf8ToWideString(subKey).c_str(), options, access, result);
}

LONG RegCreateKeyW(HKEY root, LPCWSTR subKey, HKEY* result)
{
    // Asks for full access, which OpenOrCreate cuts down to KEY_READ below the seeded roots.
    return OpenOrCreate(root, subKey, KEY_ALL_ACCESS, true, result, nullptr);
}

LONG RegCreateKeyExW(HKEY root, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM access, const void*, HKEY* result,
                     DWORD* disposition)
{
    return OpenOrCreate(root, subKey, access, true, result, disposition);
}

LONG RegCloseKey(HKEY key)
{
    RootIndex root;
    // Root handles are plain numbers with no object behind them, so there is nothing to free.
    if (RootIndexOf(key, root))
        return ERROR_SUCCESS;
    if (key == nullptr)
        return ERROR_INVALID_HANDLE;
    std::lock_guard<std::mutex> lock(GetState().mutex);
    // Gives up the handle's share in the node; the node of a deleted key goes with its last
    // handle.
    delete key;
    return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* size)
{
    return QueryValue(key, NameOf(name), type, data, size, false);
}

LONG RegQueryValueExA(HKEY key, LPCSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* size)
{
    return QueryValue(key, Utf8ToWideString(name), type, data, size, true);
}

LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    return SetValue(key, NameOf(name), type, data, size, false);
}

LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    return SetValue(key, Utf8ToWideString(name), type, data, size, true);
}

LONG RegDeleteValueW(HKEY key, LPCWSTR name)
{
    return DeleteValue(key, NameOf(name));
}

LONG RegDeleteValueA(HKEY key, LPCSTR name)
{
    return DeleteValue(key, Utf8ToWideString(name));
}

// The index counts in the order of the key's values. They are read again on each call for the
// current user, so a change by another process between two calls can shift the indexes.
LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, DWORD* nameSize, DWORD*, DWORD* type, BYTE* data, DWORD* dataSize)
{
    RegistryState& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    RootIndex root;
    REGSAM access = 0;
    LONG error = ERROR_SUCCESS;
    std::shared_ptr<Node> node = NodeOf(state, key, root, access, error);
    if (!node)
        return error;
    if (root == kCurrentUser)
        RefreshUnitsOf(state, PathOf(node.get()));
    if (index >= node->values.size())
        return ERROR_NO_MORE_ITEMS;
    const Value& value = node->values[index];
    if (name == nullptr || nameSize == nullptr)
        return ERROR_INVALID_PARAMETER;
    // The size counts the terminator on the way in but not on the way out: a name of 5 characters
    // needs 6 and reports 5.
    if (*nameSize < value.name.size() + 1)
        return ERROR_MORE_DATA;
    std::memcpy(name, value.name.c_str(), (value.name.size() + 1) * sizeof(WCHAR));
    *nameSize = static_cast<DWORD>(value.name.size());
    if (type != nullptr)
        *type = value.type;
    if (dataSize != nullptr)
    {
        // The name and the type are already filled in when the data turns out not to fit.
        if (data != nullptr && *dataSize < value.data.size())
        {
            *dataSize = static_cast<DWORD>(value.data.size());
            return ERROR_MORE_DATA;
        }
        if (data != nullptr && !value.data.empty())
            std::memcpy(data, value.data.data(), value.data.size());
        *dataSize = static_cast<DWORD>(value.data.size());
    }
    return ERROR_SUCCESS;
}

// Deletes a key with everything below it: the subtree is marked, taken out of the tree, and then
// the files are brought in line. SaveUnit no longer finds the units that were inside it and
// removes their files.
LONG SHDeleteKeyW(HKEY rootKey, LPCWSTR subKey)
{
    RegistryState& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    RootIndex root;
    REGSAM access = 0;
    LONG error = ERROR_SUCCESS;
    std::shared_ptr<Node> start = NodeOf(state, rootKey, root, access, error);
    if (!start)
        return error;
    const std::vector<std::u16string> parts = SplitPath(subKey);
    // No parts would mean the key of the handle itself, which this call does not delete.
    if (parts.empty())
        return ERROR_INVALID_PARAMETER;
    std::unique_ptr<StoreWriteLock> writeLock;
    if (root == kCurrentUser)
    {
        writeLock.reset(new StoreWriteLock(state));
        // Units that are not in memory would not be listed below. Their files would stay, and the
        // deleted keys would come back with the next load.
        RefreshAllUnits(state);
    }
    Node* node = start.get();
    for (const std::u16string& part : parts)
    {
        node = FindChild(*node, part);
        if (node == nullptr)
            return ERROR_FILE_NOT_FOUND;
    }
    if (root != kCurrentUser || (access & KEY_SET_VALUE) == 0)
        return ERROR_ACCESS_DENIED;

    std::vector<std::vector<std::u16string>> units;
    MarkDeleted(*node, units);
    // The path and the owning pointer have to be taken before the erase, as both go through the
    // parent. The pointer keeps the subtree in memory until the call ends.
    std::vector<std::u16string> path = PathOf(node);
    std::shared_ptr<Node> keepAlive = SharedOf(*node);
    node->parent->children.erase(Fold(node->name));
    // In the loop SaveUnit stands before the &&, so the remaining units are still saved after one
    // has failed.
    bool saved = true;
    for (const std::vector<std::u16string>& unit : units)
        saved = SaveUnit(state, unit) && saved;
    // A key inside a unit, such as "Software\A\B\C", is not among the listed units, so the file of
    // "Software\A\B" is written again without it.
    if (UnitDepth(path) != 0 && UnitDepth(path) < path.size())
        saved = SaveUnit(state, path) && saved;
    return saved ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

LONG SHDeleteKeyA(HKEY root, LPCSTR subKey)
{
    return SHDeleteKeyW(root, Utf8ToWideString(subKey).c_str());
}

// The pointer belongs to the state and holds until the store folder is set again.
const char* GetRegistryStoreRoot()
{
    RegistryState& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.storeRoot.empty())
        state.storeRoot = DefaultStoreRoot();
    return state.storeRoot.c_str();
}

// Switches to another store. Handles to the old tree answer ERROR_KEY_DELETED from then on, while
// the old files are left as they are. A null folder means the default one, and the new store is
// read by the next call that needs a key.
void SetRegistryStoreRoot(const char* folder)
{
    RegistryState& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.roots[kCurrentUser])
    {
        std::vector<std::vector<std::u16string>> ignored;
        MarkDeleted(*state.roots[kCurrentUser], ignored);
    }
    state.roots[kCurrentUser] = std::make_shared<Node>();
    state.storeRoot = folder != nullptr ? folder : "";
    state.userLoaded = false;
}

void SetRegistryWriteLimit(long bytes)
{
    RegistryState& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Passed on with each later save, until it is set again.
    state.writeLimit = bytes;
}

// Fills the roots that the other calls can only read. Missing keys are made on the way, and a
// value of the same name is replaced. The current user is refused, because its values come from
// the unit files, and nothing is written to disk here.
LONG SeedRegistryValue(HKEY rootKey, LPCWSTR subKey, LPCWSTR name, DWORD type, const BYTE* data, DWORD size)
{
    RootIndex root;
    if (!RootIndexOf(rootKey, root) || root == kCurrentUser || (data == nullptr && size != 0))
        return ERROR_INVALID_PARAMETER;
    RegistryState& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    EnsureLoaded(state);
    Node* node = state.roots[root].get();
    for (const std::u16string& part : SplitPath(subKey))
        node = &AddChild(*node, part);
    Value* value = node->FindValue(NameOf(name));
    if (value == nullptr)
    {
        node->values.push_back(Value());
        value = &node->values.back();
        value->name = NameOf(name);
    }
    value->type = type;
    value->data.assign(data, data + size);
    return ERROR_SUCCESS;
}

// Puts an empty root in place of the old one. Handles opened below the old root are marked as
// deleted first, so they are refused instead of showing old values. The current user's root is
// left alone.
void ClearSeededRegistry(HKEY rootKey)
{
    RootIndex root;
    if (!RootIndexOf(rootKey, root) || root == kCurrentUser)
        return;
    RegistryState& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.roots[root])
    {
        // The list can fill up with paths below "Software" here too, but seeded keys have no files
        // to remove.
        std::vector<std::vector<std::u16string>> ignored;
        MarkDeleted(*state.roots[root], ignored);
    }
    state.roots[root] = std::make_shared<Node>();
}
