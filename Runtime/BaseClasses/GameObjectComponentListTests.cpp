/*
 * Checks that a game object's component list keeps its order, stored class IDs and back links,
 * whether its entries sit inside the object or in a block. Each test starts from MakeWith, which
 * builds a list from a string of letters and records the components in creation order. Describe
 * turns a changed list into text to compare with one worked out by hand, and ListBytes tells from
 * the memory charged which storage is in use. The later tests carry the same lists through stored
 * bytes, cloning and destruction. Expected sizes are multiples of 16, so they depend on the entry
 * size and the growth rule.
 */
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/TestFixtures/SceneTestSupport.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace SceneTests
{
namespace
{
using Tolva::Component;
using Tolva::GameObject;

// A game object's list keeps its first two entries inside the game object; a third moves it to a
// block of its own (capacity 4, then 8: 16 bytes an entry), which it keeps as it shrinks.
class GameObjectComponentListTest : public SceneTest
{
public:
    // One component per letter: T Transform, M MessageRecorder, B BoxCollider, R Rigidbody.
    Component& AddByLetter(GameObject& go, char letter)
    {
        // A letter other than T, B or R yields a MessageRecorder, so a mistyped one does not fail
        // here. The mapping must agree with ClassIDOfLetter and Describe.
        switch (letter)
        {
            case 'T': return Add<Transform>(go);
            case 'B': return Add<BoxCollider>(go);
            case 'R': return Add<Rigidbody>(go);
            default: return Add<MessageRecorder>(go);
        }
    }
    Rigidbody& MakeUnattachedRigidbody() { return Make<Rigidbody>(); }
    static int ClassIDOfLetter(char letter)
    {
        switch (letter)
        {
            case 'T': return Transform::GetClassIDStatic();
            case 'B': return BoxCollider::GetClassIDStatic();
            case 'R': return Rigidbody::GetClassIDStatic();
            default: return MessageRecorder::GetClassIDStatic();
        }
    }
    // Components are appended to added in letter order, so an index in added still names a
    // component after the list is reordered: in "TMB" the box collider stays 2.
    GameObject& MakeWith(const char* name, const char* letters, std::vector<Component*>& added)
    {
        GameObject& go = MakeGameObject(name);
        for (const char* letter = letters; *letter != '\0'; ++letter)
            added.push_back(&AddByLetter(go, *letter));
        return go;
    }
    // The list as "<letter><index in added>" words, each entry's stored class ID checked against
    // its component's.
    static std::string Describe(const GameObject& go, const std::vector<Component*>& added)
    {
        std::string text;
        for (int i = 0; i < go.GetComponentCount(); ++i)
        {
            Component* component = go.GetComponentPtrAtIndex(i);
            size_t index = 0;
            // A component that is not in added ends with an index equal to added.size(), which no
            // expected text contains, so a foreign or null entry shows up as a mismatch.
            while (index < added.size() && added[index] != component)
                ++index;
            // The letter comes from the class ID stored in the entry, not from the component, so
            // the text shows what the list itself claims.
            const int classID = go.GetComponentClassIDAtIndex(i);
            const char letter = classID == Transform::GetClassIDStatic() ? 'T'
                              : classID == BoxCollider::GetClassIDStatic() ? 'B'
                              : classID == Rigidbody::GetClassIDStatic() ? 'R'
                              : classID == MessageRecorder::GetClassIDStatic() ? 'M' : '?';
            // The marks below are glued to this word, so a list in the right order still fails on
            // a wrong class or link, as in "T0 M1(not linked)".
            text += (text.empty() ? "" : " ") + std::string(1, letter) + std::to_string(index);
            if (component != nullptr && component->GetClassID() != classID)
                text += "(stored class differs)";
            if (component != nullptr && component->GetGameObjectPtr() != &go)
                text += "(not linked)";
        }
        return text;
    }
    // Bytes charged to the game object's root beyond its own block.
    static int64_t ListBytes(const GameObject& go)
    {
        // Zero means that the entries sit inside the game object. A shrunk list reports its whole
        // block, not the entries in use: one entry left in a block of 4 still gives 64.
        return go.GetRuntimeMemorySize() - int64_t(sizeof(GameObject));
    }
};

TEST_F(GameObjectComponentListTest, EveryPathThatChangesTheListKeepsTheOrderWorkedByHand)
{
    typedef std::function<void(GameObjectComponentListTest&, GameObject&, std::vector<Component*>&)> Change;
    struct Case
    {
        const char* what;
        const char* letters;
        Change change;
        const char* expected;
        int64_t listBytes;      // the list's block after the change
    };
    const Change none = [](GameObjectComponentListTest&, GameObject&, std::vector<Component*>&) {};
    // Sizes follow the capacity, not the count: three entries sit in a block of 4, giving 4 * 16 =
    // 64, and five in a block of 8, giving 128.
    const Case cases[] = {
        {"no component", "", none, "", 0},
        {"one, inside", "T", none, "T0", 0},
        {"two, inside", "TM", none, "T0 M1", 0},
        {"three, moved to a block", "TMB", none, "T0 M1 B2", 64},
        {"five, the block grown", "TMBRM", none, "T0 M1 B2 R3 M4", 128},
        {"the middle of three removed, back within two", "TMB",
         [](GameObjectComponentListTest&, GameObject& go, std::vector<Component*>&) { go.RemoveComponentAtIndex(1); }, "T0 B2", 64},
        {"the first of two removed", "TM",
         [](GameObjectComponentListTest&, GameObject& go, std::vector<Component*>&) { go.RemoveComponentAtIndex(0); }, "M1", 0},
        {"five shrunk to one, then grown past two again", "TMBRM",
         [](GameObjectComponentListTest& test, GameObject& go, std::vector<Component*>& added) {
             // Each index applies to the list as the previous removal left it: from T0 M1 B2 R3
             // M4, index 4 takes M4, 0 takes T0, 1 takes B2 and 0 takes M1, which leaves R3. The
             // two components added next are 5 and 6 in added, and the block of 8 stays.
             for (int index : {4, 0, 1, 0})
                 go.RemoveComponentAtIndex(index);
             added.push_back(&test.AddByLetter(go, 'M'));
             added.push_back(&test.AddByLetter(go, 'B'));
         },
         "R3 M5 B6", 128},
        {"two grown to three by adding", "TM",
         [](GameObjectComponentListTest& test, GameObject& go, std::vector<Component*>& added) { added.push_back(&test.AddByLetter(go, 'R')); },
         "T0 M1 R2", 64},
        {"unlinked from three", "TMB",
         [](GameObjectComponentListTest&, GameObject&, std::vector<Component*>& added) {
             GameObject::RemoveComponentFromGameObjectInternal(*added[0]);
         },
         "M1 B2", 64},
        {"two swapped", "TM", [](GameObjectComponentListTest&, GameObject& go, std::vector<Component*>&) { go.SwapComponents(0, 1); }, "M1 T0", 0},
        {"the ends of three swapped", "TMB", [](GameObjectComponentListTest&, GameObject& go, std::vector<Component*>&) { go.SwapComponents(0, 2); },
         "B2 M1 T0", 64},
        {"an entry of two set", "TM",
         [](GameObjectComponentListTest& test, GameObject& go, std::vector<Component*>& added) {
             // The body becomes index 2 in added, so the replaced entry must read R2. The back
             // links are set by hand here: the body names the game object, and the recorder that
             // lost its entry names none.
             Rigidbody& body = test.MakeUnattachedRigidbody();
             added.push_back(&body);
             go.SetComponentAtIndexInternal(PPtr<Component>(&body), 1);
             body.SetGameObjectInternal(&go);
             added[1]->SetGameObjectInternal(nullptr);
         },
         "T0 R2", 0},
        {"the transform of two moved to the front", "MT",
         [](GameObjectComponentListTest&, GameObject& go, std::vector<Component*>&) { go.EnsureUniqueTransform(false, false); }, "T1 M0", 0},
        {"the transform of four moved to the front", "MBRT",
         [](GameObjectComponentListTest&, GameObject& go, std::vector<Component*>&) { go.EnsureUniqueTransform(false, false); },
         "T3 M0 B1 R2", 64},
        {"a second transform merged away from three", "TMT",
         [](GameObjectComponentListTest&, GameObject& go, std::vector<Component*>&) { go.EnsureUniqueTransform(false, false); }, "T0 M1", 64},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<Component*> added;
        // A new game object for each case, so no block kept by an earlier one can affect the
        // sizes.
        GameObject& go = MakeWith("Listed", c.letters, added);
        c.change(*this, go, added);
        EXPECT_EQ(c.expected, Describe(go, added));
        EXPECT_EQ(c.listBytes, ListBytes(go));

        // The script view: every component, then the recorders alone, in list order.
        dynamic_array<Component*> all(kMemTempAlloc);
        GetComponentsOfClass(go, Component::GetClassIDStatic(), all);
        // This has to stop the test on a mismatch, because the loop below indexes all by list
        // position.
        ASSERT_EQ(size_t(go.GetComponentCount()), all.size());
        for (int i = 0; i < go.GetComponentCount(); ++i)
            EXPECT_EQ(go.GetComponentPtrAtIndex(i), all[size_t(i)]) << i;
        dynamic_array<Component*> recorders(kMemTempAlloc);
        GetComponentsOfClass(go, MessageRecorder::GetClassIDStatic(), recorders);
        // Positions are joined without a separator, which stays unambiguous because no list here
        // has more than five entries. For T0 M1 B2 R3 M4 both strings are "14".
        std::string recorderIndices;
        for (Component* recorder : recorders)
            recorderIndices += std::to_string(go.GetComponentIndex(recorder));
        std::string expectedIndices;
        for (int i = 0; i < go.GetComponentCount(); ++i)
        {
            if (go.GetComponentClassIDAtIndex(i) == MessageRecorder::GetClassIDStatic())
                expectedIndices += std::to_string(i);
        }
        EXPECT_EQ(expectedIndices, recorderIndices);
    }
}

// The stored form is the same whether the list is inside the game object or in its block: the
// count, then (class ID, file ID, path ID) per entry; reading it back, into a game object with no
// list, one inside or one in a block, gives the same list.
TEST_F(GameObjectComponentListTest, TheStoredBytesAndTheListReadBackDoNotDependOnWhereTheListIs)
{
    struct Case
    {
        const char* letters;
        const char* targetLetters;  // what the game object read into holds first
        int64_t readListBytes;      // its list's block after the read
    };
    // A read reserves exactly the stored entries, so three take 3 * 16 = 48 and five take 80. A
    // target that held M, B and R already has a block of 4: one entry stays in it at 64, while
    // five do not fit and get a block of 80.
    const Case cases[] = {
        {"T", "", 0},      {"TM", "", 0},     {"TMB", "", 48},  {"TMBRM", "", 80},
        {"TM", "M", 0},    {"TMB", "M", 48},  {"T", "MBR", 64}, {"TMBRM", "MBR", 80},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.letters) + " into " + c.targetLetters);
        std::vector<Component*> added;
        GameObject& source = MakeWith("Stored", c.letters, added);
        const size_t count = std::strlen(c.letters);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToBytes<Object>(source, bytes, kNoTransferInstructionFlags);
        // count, the entries, layer, name ("Stored": 4 + 6 characters aligned to 8), tag, flag
        ASSERT_EQ(4u + count * (4 + 4 + 8) + 4 + (4 + 8) + 2 + 1, bytes.size());
        int32_t storedCount = 0;
        std::memcpy(&storedCount, &bytes[0], 4);
        EXPECT_EQ(int32_t(count), storedCount);
        for (size_t i = 0; i < count; ++i)
        {
            int32_t classID = 0;
            int32_t fileID = -1;
            int64_t pathID = 0;
            // Entry i starts at 4 + 16 * i, so its path ID lies at 12, 28 and so on, not at a
            // multiple of 8; copying bytes avoids a misaligned 64-bit read.
            std::memcpy(&classID, &bytes[4 + 16 * i], 4);
            std::memcpy(&fileID, &bytes[4 + 16 * i + 4], 4);
            std::memcpy(&pathID, &bytes[4 + 16 * i + 8], 8);
            EXPECT_EQ(ClassIDOfLetter(c.letters[i]), classID) << i;
            EXPECT_EQ(added[i]->GetInstanceID(), fileID) << i;   // an instance ID, without remapping
            EXPECT_EQ(0, pathID) << i;
        }

        std::vector<Component*> held;
        GameObject& read = MakeWith("", c.targetLetters, held);
        // Emptying the filled target leaves it without entries but with the storage they needed.
        // The loop runs over held because each removal changes the game object's own list.
        for (Component* component : held)
            GameObject::RemoveComponentFromGameObjectInternal(*component);
        ReadObjectFromBytes<Object>(read, bytes, kNoTransferInstructionFlags);
        ASSERT_EQ(source.GetComponentCount(), read.GetComponentCount());
        for (int i = 0; i < read.GetComponentCount(); ++i)
        {
            // Without remapping, the stored instance IDs lead back to the source's own components,
            // so the same pointers are expected.
            EXPECT_EQ(added[size_t(i)], read.GetComponentPtrAtIndex(i)) << i;
            EXPECT_EQ(ClassIDOfLetter(c.letters[i]), read.GetComponentClassIDAtIndex(i)) << i;
        }
        EXPECT_EQ(c.readListBytes, ListBytes(read));
        EXPECT_STREQ("Stored", read.GetName());
        read.GetComponentContainerInternal().clear();  // the components stay the source's
    }
}

// A copy's list is reserved for the components copied: inside the game object up to two, else a
// block of exactly their number.
TEST_F(GameObjectComponentListTest, ACopyListsItsComponentsInTheSameOrderWhereverTheListIs)
{
    struct Case
    {
        const char* letters;
        int64_t copyListBytes;
    };
    // The source lists grew one component at a time and take 64 and 128 bytes for three and five;
    // their copies take only 48 and 80.
    const Case cases[] = {{"T", 0}, {"TM", 0}, {"TMB", 48}, {"TMBRM", 80}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.letters);
        std::vector<Component*> added;
        GameObject& source = MakeWith("Original", c.letters, added);
        Object* clone = CloneObject(source);
        ASSERT_NE(nullptr, clone);
        GameObject& copy = static_cast<GameObject&>(*clone);
        ASSERT_EQ(int(std::strlen(c.letters)), copy.GetComponentCount());
        for (int i = 0; i < copy.GetComponentCount(); ++i)
        {
            EXPECT_EQ(ClassIDOfLetter(c.letters[i]), copy.GetComponentClassIDAtIndex(i)) << i;
            // The class stored in the entry is a separate value from the component's real class,
            // so both are checked.
            EXPECT_EQ(ClassIDOfLetter(c.letters[i]), copy.GetComponentPtrAtIndex(i)->GetClassID()) << i;
            EXPECT_EQ(&copy, copy.GetComponentPtrAtIndex(i)->GetGameObjectPtr()) << i;
            EXPECT_NE(added[size_t(i)], copy.GetComponentPtrAtIndex(i)) << i;
        }
        EXPECT_EQ(c.copyListBytes, ListBytes(copy));
        DestroyObjectHighLevel(&copy);
    }
}

// Destroying a game object hands back every block it and its components took, a list inside it
// (which has no block) or in a block alike.
TEST_F(GameObjectComponentListTest, ADestroyedGameObjectLeavesNoBlockWhereverItsListWas)
{
    // One and two entries stay inside, three and five need blocks of 4 and 8, and nine go past the
    // capacity of 8.
    for (const char* letters : {"T", "TM", "TMB", "TMBRM", "TMBRMMMMM"})
    {
        SCOPED_TRACE(letters);
        const size_t before = GetMemoryManager().GetAllocatedMemory(kMemBaseObject);
        std::vector<Component*> added;
        GameObject& go = MakeWith("Doomed", letters, added);
        // Shows that the game object is charged to this label at all; otherwise the equality after
        // destruction would prove nothing.
        EXPECT_GT(GetMemoryManager().GetAllocatedMemory(kMemBaseObject), before);
        DestroyObjectHighLevel(&go);
        EXPECT_EQ(before, GetMemoryManager().GetAllocatedMemory(kMemBaseObject));
    }
}
}
}
