#include "External/FMOD/SlotList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct ListedItem
{
    int id = 0;
    size_t slot = 0;
};

// A place kept through erases (worked by hand): holes at the end drop off and bring a place
// beyond them back to the end; a squeeze (holes outnumbering items) makes it the count of items
// left before it. The items left keep their order, each at its slot.
TEST(SlotListTest, APlaceKeptThroughErasesNamesTheSamePointAmongTheItemsLeft)
{
    const struct
    {
        int count;
        size_t mark;
        std::vector<int> erased;
        size_t expectedMark;
        std::vector<int> expectedSlots;         // the ids in slot order, -1 for a hole
    } cases[] = {
        {4, 4, {3}, 3, {0, 1, 2}},
        {4, 2, {3}, 2, {0, 1, 2}},
        {5, 5, {4, 3}, 3, {0, 1, 2}},
        {4, 4, {1}, 4, {0, -1, 2, 3}},
        {3, 3, {0, 1}, 1, {2}},
        {5, 2, {0, 1, 3}, 0, {2, 4}},
        {6, 5, {0, 2, 3, 4}, 1, {1, 5}},
        {3, 0, {0, 1, 2}, 0, {}},
    };
    for (const auto& c : cases)
    {
        std::vector<ListedItem> items(size_t(c.count));
        FMOD::SlotList<ListedItem, &ListedItem::slot> list;
        for (int i = 0; i < c.count; ++i)
        {
            items[size_t(i)].id = i;
            list.PushBack(&items[size_t(i)]);
        }
        size_t mark = c.mark;
        for (const int id : c.erased)
            list.Erase(&items[size_t(id)], &mark);
        EXPECT_EQ(c.expectedMark, mark) << c.count << " " << c.mark;
        ASSERT_EQ(c.expectedSlots.size(), list.Slots().size()) << c.count << " " << c.mark;
        for (size_t slot = 0; slot < list.Slots().size(); ++slot)
        {
            const ListedItem* item = list.Slots()[slot];
            EXPECT_EQ(c.expectedSlots[slot], item != nullptr ? item->id : -1) << c.count << " " << c.mark << " " << slot;
            if (item != nullptr)
            {
                EXPECT_EQ(slot, item->slot);
            }
        }
    }
}
}
