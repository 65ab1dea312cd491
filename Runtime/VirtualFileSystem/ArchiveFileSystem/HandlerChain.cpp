/*
 * Presents several file system handlers as one, asking them from the back of m_Members to the
 * front, so that later ones take precedence. Calls such as Open, Exists and Delete go down the
 * line until a member returns true. Calls such as Size and IsDir go to the first member where the
 * entry exists, and Enumerate joins the answers of every member. The chain moves no file data
 * itself: its own Read and Write deliver nothing.
 */
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/HandlerChain.h"

#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

// Stops at the first true: with members A, B, C and only B agreeing, C is asked, then B, and A is
// left out. A false means "try the next one", so a refusal and a failure look the same to the
// caller. An empty chain gives false, and the members must not be null.
template<class Ask>
bool HandlerChain::AnyMember(Ask ask) const
{
    for (auto member = m_Members.rbegin(); member != m_Members.rend(); ++member)
    {
        if (ask(**member))
            return true;
    }
    return false;
}

// Asks in the same order as Exists, so both settle on the same member when several know the entry.
// Gives null when none does, which the callers below turn into a neutral answer.
FileSystemHandler* HandlerChain::MemberWhereExists(FileSystemEntry& entry) const
{
    for (auto member = m_Members.rbegin(); member != m_Members.rend(); ++member)
    {
        if ((*member)->Exists(entry))
            return *member;
    }
    return nullptr;
}

bool HandlerChain::Open(FileSystemEntry& entry, FilePermission permission, FileOpenBehavior behavior)
{
    return AnyMember([&](FileSystemHandler& member) { return member.Open(entry, permission, behavior); });
}

// The count must not be null here, whereas the Write methods accept a null one.
bool HandlerChain::Read(FileSystemEntry&, uint64_t, void*, uint64_t* actual)
{
    *actual = 0;
    return false;
}

bool HandlerChain::Read(FileSystemEntry&, uint64_t, uint64_t, void*, uint64_t* actual)
{
    *actual = 0;
    return false;
}

bool HandlerChain::Write(FileSystemEntry&, uint64_t, const void*, uint64_t* actual)
{
    if (actual != nullptr)
        *actual = 0;
    return false;
}

bool HandlerChain::Write(FileSystemEntry&, uint64_t, uint64_t, const void*, uint64_t* actual)
{
    if (actual != nullptr)
        *actual = 0;
    return false;
}

// Closing succeeds because the chain itself holds nothing open that could fail to close.
bool HandlerChain::Close(FileSystemEntry&)                         { return true; }
bool HandlerChain::Seek(FileSystemEntry&, int64_t, FileOrigin)     { return false; }
uint64_t HandlerChain::Position(FileSystemEntry&)                  { return 0; }
bool HandlerChain::SetLength(FileSystemEntry&, uint64_t)           { return false; }
bool HandlerChain::Touch(FileSystemEntry&)                         { return false; }

// Zero stands for an entry that no member has as well as for an empty file; Exists tells them
// apart.
uint64_t HandlerChain::Size(FileSystemEntry& entry)
{
    FileSystemHandler* member = MemberWhereExists(entry);
    return member != nullptr ? member->Size(entry) : 0;
}

bool HandlerChain::IsDir(FileSystemEntry& entry)
{
    FileSystemHandler* member = MemberWhereExists(entry);
    return member != nullptr && member->IsDir(entry);
}

// Worked out from the member's IsDir and not its IsFile, so an existing entry is one or the other.
// For a missing entry both IsFile and IsDir are false.
bool HandlerChain::IsFile(FileSystemEntry& entry)
{
    FileSystemHandler* member = MemberWhereExists(entry);
    return member != nullptr && !member->IsDir(entry);
}

bool HandlerChain::IsHidden(FileSystemEntry& entry)
{
    FileSystemHandler* member = MemberWhereExists(entry);
    return member != nullptr && member->IsHidden(entry);
}

bool HandlerChain::IsSymLink(FileSystemEntry& entry)
{
    FileSystemHandler* member = MemberWhereExists(entry);
    return member != nullptr && member->IsSymLink(entry);
}

DateTime HandlerChain::LastModified(FileSystemEntry& entry)
{
    FileSystemHandler* member = MemberWhereExists(entry);
    return member != nullptr ? member->LastModified(entry) : DateTime();
}

// Goes only to the member that has the entry. If that one fails, no other is tried, unlike in
// Delete.
bool HandlerChain::MoveToTrash(FileSystemEntry& entry)
{
    FileSystemHandler* member = MemberWhereExists(entry);
    return member != nullptr && member->MoveToTrash(entry);
}

bool HandlerChain::AcceptsPath(const char* path) const
{
    return AnyMember([&](FileSystemHandler& member) { return member.AcceptsPath(path); });
}

bool HandlerChain::IsAbsolutePath(const char* path) const
{
    return AnyMember([&](FileSystemHandler& member) { return member.IsAbsolutePath(path); });
}

// A member that returns the path unchanged counts as having no answer. For "data/x", if the last
// member gives back "data/x" and the one before it "/root/data/x", the second is the result.
TolvaStr HandlerChain::ToAbsolutePath(const char* path) const
{
    for (auto member = m_Members.rbegin(); member != m_Members.rend(); ++member)
    {
        TolvaStr absolute = (*member)->ToAbsolutePath(path);
        if (absolute != path)
            return absolute;
    }
    return TolvaStr(path);
}

// The pointer is passed on as the member returned it, without a copy.
const char* HandlerChain::LastPathComponent(FileSystemEntry& entry)
{
    for (auto member = m_Members.rbegin(); member != m_Members.rend(); ++member)
    {
        if (const char* component = (*member)->LastPathComponent(entry))
            return component;
    }
    return nullptr;
}

Hash128 HandlerChain::GetHash(FileSystemEntry& entry)
{
    for (auto member = m_Members.rbegin(); member != m_Members.rend(); ++member)
    {
        const Hash128 hash = (*member)->GetHash(entry);
        // A default hash means that the member has none, so the search goes on.
        if (hash != Hash128())
            return hash;
    }
    return Hash128();
}

// Every member adds to the same array, the last member first. Names that two members both report
// are not merged here.
bool HandlerChain::Enumerate(FileSystemEntry& entry, dynamic_array<FileEntryInfo>& entries, bool recursive, uint32_t* reserved,
                             uint32_t flags)
{
    // The |= below runs the call on its right even when this is already true. A || in its place
    // would stop at the first member that lists something and lose the rest.
    bool listed = false;
    for (auto member = m_Members.rbegin(); member != m_Members.rend(); ++member)
        listed |= (*member)->Enumerate(entry, entries, recursive, reserved, flags);
    return listed;
}

bool HandlerChain::Parent(FileSystemEntry& entry, TolvaStr& parent)
{
    return AnyMember([&](FileSystemHandler& member) { return member.Parent(entry, parent); });
}

bool HandlerChain::IsLocked(FileSystemEntry& entry)
{
    return AnyMember([&](FileSystemHandler& member) { return member.IsLocked(entry); });
}

bool HandlerChain::QueryAttribute(FileSystemEntry& entry, uint32_t attribute)
{
    return AnyMember([&](FileSystemHandler& member) { return member.QueryAttribute(entry, attribute); });
}

bool HandlerChain::SetFlags(FileSystemEntry& entry, uint32_t mask, uint32_t values)
{
    return AnyMember([&](FileSystemHandler& member) { return member.SetFlags(entry, mask, values); });
}

bool HandlerChain::CreateAsFile(FileSystemEntry& entry)
{
    return AnyMember([&](FileSystemHandler& member) { return member.CreateAsFile(entry); });
}

bool HandlerChain::CreateAsDir(FileSystemEntry& entry)
{
    return AnyMember([&](FileSystemHandler& member) { return member.CreateAsDir(entry); });
}

bool HandlerChain::Delete(FileSystemEntry& entry, bool recursive)
{
    return AnyMember([&](FileSystemHandler& member) { return member.Delete(entry, recursive); });
}

bool HandlerChain::Canonicalize(FileSystemEntry& entry, FileSystemEntry& canonical)
{
    return AnyMember([&](FileSystemHandler& member) { return member.Canonicalize(entry, canonical); });
}

bool HandlerChain::Lock(FileSystemEntry& entry, int lockType)
{
    return AnyMember([&](FileSystemHandler& member) { return member.Lock(entry, lockType); });
}

// Source and target go to the same member. A copy between two members works only if one of them
// can handle both entries.
bool HandlerChain::CopyTo(FileSystemEntry& entry, FileSystemEntry& target)
{
    return AnyMember([&](FileSystemHandler& member) { return member.CopyTo(entry, target); });
}

bool HandlerChain::Move(FileSystemEntry& entry, FileSystemEntry& target)
{
    return AnyMember([&](FileSystemHandler& member) { return member.Move(entry, target); });
}

// A member that refuses does not decide the matter: if the last one cannot write the entry but an
// earlier one can, the answer is true.
bool HandlerChain::IsAccessible(FileSystemEntry& entry, bool forWriting)
{
    return AnyMember([&](FileSystemHandler& member) { return member.IsAccessible(entry, forWriting); });
}

bool HandlerChain::Exists(FileSystemEntry& entry)
{
    return AnyMember([&](FileSystemHandler& member) { return member.Exists(entry); });
}
