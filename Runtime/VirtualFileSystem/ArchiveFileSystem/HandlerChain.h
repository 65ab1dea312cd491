#pragma once

// A file system made of other file systems: every question goes to the members, the most
// recently added first. Opening hands the entry to the member that opened it, so its reads and
// writes go straight there. The player data archive puts an archive file system in front of the
// local one this way. The chain does not own its members.

#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include <vector>

class HandlerChain : public FileSystemHandler
{
public:
    void AddMember(FileSystemHandler* member) { m_Members.push_back(member); } // asked before the earlier ones
    void ClearMembers()                       { m_Members.clear(); }

    bool     Open(FileSystemEntry& entry, FilePermission permission, FileOpenBehavior behavior) override; // the first member that opens it
    bool     Read(FileSystemEntry& entry, uint64_t count, void* buffer, uint64_t* actual) override;                           // false
    bool     Read(FileSystemEntry& entry, uint64_t position, uint64_t count, void* buffer, uint64_t* actual) override;        // false
    bool     Write(FileSystemEntry& entry, uint64_t count, const void* buffer, uint64_t* actual) override;                    // false
    bool     Write(FileSystemEntry& entry, uint64_t position, uint64_t count, const void* buffer, uint64_t* actual) override; // false
    bool     Close(FileSystemEntry& entry) override;                                     // true
    bool     Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin) override;   // false
    uint64_t Position(FileSystemEntry& entry) override;                                  // 0
    bool     SetLength(FileSystemEntry& entry, uint64_t length) override;                // false
    uint64_t Size(FileSystemEntry& entry) override;          // of the first member where it exists

    bool        AcceptsPath(const char* path) const override;                // some member accepts it
    TolvaStr    ToAbsolutePath(const char* path) const override;             // the first answer that differs from the path
    bool        IsAbsolutePath(const char* path) const override;
    const char* GetName() const override { return "Chain"; }
    bool        Parent(FileSystemEntry& entry, TolvaStr& parent) override;
    const char* LastPathComponent(FileSystemEntry& entry) override;          // the first non-null answer
    bool        IsDir(FileSystemEntry& entry) override;                      // of the first member where it exists
    bool        IsFile(FileSystemEntry& entry) override;                     // not IsDir of the first member where it exists
    bool        IsHidden(FileSystemEntry& entry) override;                   // of the first member where it exists
    bool        IsSymLink(FileSystemEntry& entry) override;                  // of the first member where it exists
    DateTime    LastModified(FileSystemEntry& entry) override;               // of the first member where it exists
    bool        IsLocked(FileSystemEntry& entry) override;
    bool        QueryAttribute(FileSystemEntry& entry, uint32_t attribute) override;
    bool        SetFlags(FileSystemEntry& entry, uint32_t mask, uint32_t values) override;
    bool        CreateAsFile(FileSystemEntry& entry) override;
    bool        CreateAsDir(FileSystemEntry& entry) override;
    bool        Delete(FileSystemEntry& entry, bool recursive) override;
    // The member that holds the entry moves it to the trash; false when it cannot (an archive)
    // or nothing holds it. Nothing is deleted for good instead.
    bool        MoveToTrash(FileSystemEntry& entry) override;
    bool        Canonicalize(FileSystemEntry& entry, FileSystemEntry& canonical) override;
    bool        Lock(FileSystemEntry& entry, int lockType) override;
    bool        CopyTo(FileSystemEntry& entry, FileSystemEntry& target) override;
    bool        Move(FileSystemEntry& entry, FileSystemEntry& target) override;
    Hash128     GetHash(FileSystemEntry& entry) override;                    // the first non-zero hash
    bool        IsAccessible(FileSystemEntry& entry, bool forWriting) override;
    // Every member lists into the same array; true when any of them could list the path.
    bool        Enumerate(FileSystemEntry& entry, dynamic_array<FileEntryInfo>& entries, bool recursive,
                          uint32_t* reserved, uint32_t flags) override;
    bool        Touch(FileSystemEntry& entry) override;                      // false
    bool        Exists(FileSystemEntry& entry) override;

private:
    FileSystemHandler* MemberWhereExists(FileSystemEntry& entry) const;
    template<class Ask> bool AnyMember(Ask ask) const;

    std::vector<FileSystemHandler*> m_Members;
};
