#include "Runtime/Containers/ListElement.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Item : ListElement
{
    explicit Item(int v) : value(v) {}
    int value;
};

std::vector<int> Values(const List<Item>& list)
{
    std::vector<int> values;
    for (const Item& item : list)
        values.push_back(item.value);
    return values;
}

class ListElementTest : public testing::Test
{
protected:
    Item a{ 1 }, b{ 2 }, c{ 3 };
    List<Item> list;
};
}

TEST_F(ListElementTest, NewElementIsInNoList)
{
    EXPECT_FALSE(a.IsInList());
    EXPECT_EQ(nullptr, a.GetPrev());
    EXPECT_EQ(nullptr, a.GetNext());
    EXPECT_TRUE(list.empty());
}

TEST_F(ListElementTest, InsertingBeforeTheRootAppends)
{
    list.push_back(a);
    list.push_back(b);
    list.push_front(c);
    EXPECT_EQ((std::vector<int>{ 3, 1, 2 }), Values(list));
    EXPECT_EQ(3u, list.size());
    EXPECT_EQ(&c, &list.front());
    EXPECT_EQ(&b, &list.back());
    EXPECT_EQ(&a, b.GetPrev());
    EXPECT_EQ(&a, c.GetNext());
}

TEST_F(ListElementTest, RemoveUnlinksAndClears)
{
    list.push_back(a);
    list.push_back(b);
    list.push_back(c);
    EXPECT_TRUE(b.RemoveFromList());
    EXPECT_FALSE(b.IsInList());
    EXPECT_EQ(nullptr, b.GetNext());
    EXPECT_EQ((std::vector<int>{ 1, 3 }), Values(list));
    EXPECT_FALSE(b.RemoveFromList()) << "a second removal changes nothing";
    EXPECT_EQ((std::vector<int>{ 1, 3 }), Values(list));
    a.RemoveFromList();
    c.RemoveFromList();
    EXPECT_TRUE(list.empty());
}

TEST_F(ListElementTest, InsertBeforeItselfDoesNothing)
{
    list.push_back(a);
    list.push_back(b);
    a.InsertInList(&a);
    EXPECT_EQ((std::vector<int>{ 1, 2 }), Values(list));
    c.InsertInList(&c);
    EXPECT_FALSE(c.IsInList());
}

TEST_F(ListElementTest, InsertingAListedElementMovesIt)
{
    List<Item> other;
    list.push_back(a);
    list.push_back(b);
    other.push_back(c);
    b.InsertInList(&c);
    EXPECT_EQ((std::vector<int>{ 1 }), Values(list));
    EXPECT_EQ((std::vector<int>{ 2, 3 }), Values(other));
    // Within one list: move the last element to the front.
    c.InsertInList(&b);
    EXPECT_EQ((std::vector<int>{ 3, 2 }), Values(other));
}

TEST(ListRoot, DestroyingTheListUnlinksItsElements)
{
    Item a(1), b(2);
    {
        List<Item> list;
        list.push_back(a);
        list.push_back(b);
    }
    EXPECT_FALSE(a.IsInList());
    EXPECT_FALSE(b.IsInList());
}
