/*
 * Resolves slash-separated name paths to transforms, and builds such paths back from a transform.
 * A relative lookup descends one child per segment; a path with a leading slash goes to the lists
 * of active game objects, where the first segment is matched and the rest returns to the relative
 * lookup. The two therefore call each other, and a shared nesting counter ends the recursion
 * before it grows too deep. Where names repeat, a branch that fails is left and the next candidate
 * is tried.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"

#include <cstring>

namespace
{
// One counter for the whole process is enough: every lookup runs on the main thread.
int gFindNesting = 0;
// A lookup spends one level per path segment, ".." included, so a path of more than 2000 segments
// gives null instead of running the stack out.
const int kMaxFindNesting = 2000;

class FindNestingScope
{
public:
    FindNestingScope()                      { ++gFindNesting; }
    ~FindNestingScope()                     { --gFindNesting; }
    FindNestingScope(const FindNestingScope&) = delete;
    FindNestingScope& operator=(const FindNestingScope&) = delete;
    bool TooDeep() const                    { return gFindNesting > kMaxFindNesting; }
};

// The segment is a slice of the path with no terminator of its own; comparing lengths first keeps
// memcmp inside both strings.
bool NameIs(const Transform& transform, const char* name, size_t length)
{
    const char* own = transform.GetName();
    return std::strlen(own) == length && std::memcmp(own, name, length) == 0;
}

Transform* FindInActiveList(const List<ListNode<Tolva::GameObject>>& list, const char* path, bool rootOnly)
{
    for (const ListNode<Tolva::GameObject>& node : list)
    {
        Tolva::GameObject& gameObject = *node.GetData();
        // The whole first segment must be the name: "Cube" does not match "Cubes/X".
        const char* name = gameObject.GetName();
        const size_t length = std::strlen(name);
        if (std::strncmp(name, path, length) != 0 || (path[length] != '\0' && path[length] != '/'))
            continue;
        Transform* transform = gameObject.QueryComponentTransform();
        if (transform == nullptr || (rootOnly && transform->GetParent() != nullptr))
            continue;
        const char* rest = path + length;
        if (*rest == '/')
            ++rest;
        // For "A/B/C" the active filter applies to B, the direct child of A; C is then looked up
        // without it.
        Transform* found = *rest == '\0' ? (gameObject.IsActive() ? transform : nullptr) : FindTransformWithPath(transform, rest, true);
        if (found != nullptr)
            return found;
    }
    return nullptr;
}
}

Transform* FindTransformWithPath(Transform* start, const char* path, bool activeOnly)
{
    FindNestingScope nesting;
    if (nesting.TooDeep() || start == nullptr)
        return nullptr;
    // Reached after a trailing slash too: "Arm/" gives Arm itself.
    if (*path == '\0')
        return start;
    if (*path == '/')
        return FindActiveTransformWithPath(path);
    // Just a whole ".." segment climbs; a name such as "..x" is looked up as a child.
    if (path[0] == '.' && path[1] == '.' && (path[2] == '/' || path[2] == '\0'))
    {
        Transform* parent = start->GetParent();
        if (path[2] == '\0' || parent == nullptr)
            return parent;
        return FindTransformWithPath(parent, path + 3, false);
    }
    const char* slash = std::strchr(path, '/');
    const size_t length = slash != nullptr ? static_cast<size_t>(slash - path) : std::strlen(path);
    for (int i = 0; i < start->GetChildrenCount(); ++i)
    {
        Transform& child = start->GetChild(i);
        if (activeOnly && (child.GetGameObjectPtr() == nullptr || !child.GetGameObjectPtr()->IsActive()))
            continue;
        if (!NameIs(child, path, length))
            continue;
        if (slash == nullptr)
            return &child;
        // An equally named later sibling may still hold the rest of the path.
        if (Transform* found = FindTransformWithPath(&child, slash + 1, false))
            return found;
    }
    return nullptr;
}

Transform* FindActiveTransformWithPath(const char* path)
{
    const bool rootOnly = *path == '/';
    if (rootOnly)
        ++path;
    if (*path == '\0')
        return nullptr;
    Tolva::ActiveGameObjectLists& lists = Tolva::GameObject::GetActiveGameObjectLists();
    if (Transform* found = FindInActiveList(lists.tagged, path, rootOnly))
        return found;
    return FindInActiveList(lists.untagged, path, rootOnly);
}

Transform* FindTransformByNameRecursive(Transform& transform, const char* name)
{
    if (std::strcmp(transform.GetName(), name) == 0)
        return &transform;
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        if (Transform* found = FindTransformByNameRecursive(transform.GetChild(i), name))
            return found;
    }
    return nullptr;
}

// Names are put in front while climbing. The name of root is left out, a transform equal to root
// gives an empty path, and a null root gives the path from the topmost ancestor.
TolvaStr CalculateTransformPath(const Transform& transform, const Transform* root)
{
    TolvaStr path;
    for (const Transform* t = &transform; t != nullptr && t != root; t = t->GetParent())
        path = path.empty() ? TolvaStr(t->GetName()) : TolvaStr(t->GetName()) + "/" + path;
    return path;
}
