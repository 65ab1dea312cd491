/*
 * Exercises SessionContainer against real files in a temporary directory: folder names, JSON
 * blocks, the round trip through archive and restore, purging and deletion. The fixture sets up
 * one container with that directory as its root and no owner. Some tests write the session files
 * by hand, to feed the decoder text that the container itself would not produce.
 */
#include "Runtime/CloudWebServices/CloudEventInfo.h"
#include "Runtime/CloudWebServices/SessionContainer.h"
#include "Runtime/VirtualFileSystem/TestFixtures/TempDirectory.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace
{
struct EventCase
{
    // Passed on as zero-terminated text, so a case can hold line feeds but no zero byte.
    const char* data;
    uint32_t flags;
};

void AddEvents(SessionContainer& container, const std::vector<EventCase>& events)
{
    for (const EventCase& event : events)
    {
        container.AddEvent(event.data, event.flags);
    }
}

class SessionContainerTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Container.Setup(0, nullptr, m_Folder.Root()); }

    // Declared before the container, so it is destroyed after it.
    TempDirectory m_Folder;
    SessionContainer m_Container;
    char m_Buffer[2048];
};
}

// The identifier is time × 100000 + counter; the digits after the point are the low 32 bits of
// the header's hash with both seeds 0x12345678, worked by TestData/spooky_short.py.
TEST(SessionFolderName, IsTheIdentifierAndTheHeadersHash)
{
    EXPECT_EQ(145000000000003ull, MakeSessionIdentifier(1450000000u, 3));
    EXPECT_EQ("145000000000003.f7486ef1", MakeSessionFolderName(MakeSessionIdentifier(1450000000u, 3), "{\"sessionHeader\":456}"));
    // The largest time and counter together: the sum is 429496729565535, with the time's digits
    // untouched.
    EXPECT_EQ(429496729500000ull + 65535ull, MakeSessionIdentifier(0xFFFFFFFFu, 65535));
}

TEST_F(SessionContainerTest, DataBlockHoldsTheHeaderAndTheFirstEvents)
{
    m_Container.SetHeader("{\"sessionHeader\":456}");
    // The flags are 0, 1, 0, 1, so the first two events hold one of high priority and all four
    // hold two. The third has no data: it counts towards the 4 returned below but leaves no gap or
    // extra comma in the array.
    AddEvents(m_Container, {{"{\"event\":123}", 0}, {"{\"event\":123}", 1}, {"", 0}, {"{\"late\":1}", 1}});
    TolvaStr block;
    size_t highPriority = 0;
    EXPECT_EQ(2u, m_Container.BuildJsonDataBlock(2, "header", "events", block, highPriority));
    EXPECT_EQ("{\"header\":{\"sessionHeader\":456},\"events\":[{\"event\":123},{\"event\":123}]}", block);
    EXPECT_EQ(1u, highPriority);

    // 0 takes every event; an event without data is left out of the array.
    EXPECT_EQ(4u, m_Container.BuildJsonDataBlock(0, "h", "e", block, highPriority));
    EXPECT_EQ("{\"h\":{\"sessionHeader\":456},\"e\":[{\"event\":123},{\"event\":123},{\"late\":1}]}", block);
    EXPECT_EQ(2u, highPriority);

    // An empty header drops the whole member, so the block starts with the events.
    m_Container.SetHeader("");
    m_Container.BuildJsonDataBlock(1, "header", "events", block, highPriority);
    EXPECT_EQ("{\"events\":[{\"event\":123}]}", block);
}

// Strings put into the report are escaped: a root with quotes and backslashes stays one value.
TEST_F(SessionContainerTest, DeleteFailedReportIsJsonWithTheRootAsWritten)
{
    const std::string root = m_Folder.Root().c_str() + std::string("/odd \"name\" \\ here");
    // Neither Setup nor building the report touches the disk, so this root need not exist.
    m_Container.Setup(0, nullptr, root.c_str());
    m_Container.SetHeader("{\"sessionHeader\":456}");
    TolvaStr block;
    EXPECT_EQ(1u, m_Container.BuildDeleteJsonDataBlock("header", "events", block));
    rapidjson::Document document;
    document.Parse(block.c_str());
    ASSERT_FALSE(document.HasParseError()) << block.c_str();
    // Reading a member of the header shows that it went in as an object and not as a quoted
    // string.
    EXPECT_EQ(456, document["header"]["sessionHeader"].GetInt());
    const rapidjson::Value& events = document["events"];
    EXPECT_STREQ("error", events["type"].GetString());
    EXPECT_STREQ("delete_failed", events["name"].GetString());
    EXPECT_EQ(root, events["custom_params"]["path"].GetString());
    // Nothing was archived, so there is no folder name, and no delete has run, so the results and
    // locked states below are still 0.
    EXPECT_STREQ("", events["custom_params"]["folder"].GetString());
    const rapidjson::Value& files = events["custom_params"]["files"];
    ASSERT_EQ(2u, files.Size());
    EXPECT_STREQ("e", files[0]["name"].GetString());
    EXPECT_STREQ("s", files[1]["name"].GetString());
    EXPECT_EQ(0, files[0]["result"].GetInt());
    EXPECT_EQ(0, files[1]["locked"].GetInt());
}

// Whatever an event's text holds, it comes back from the folder as it was queued, with its flags.
TEST_F(SessionContainerTest, ArchivedEventsRestoreAsQueued)
{
    // The last three cases are the hard ones: leading text in brackets, line feeds inside and at
    // the end, and data that starts like a record's own prefix. They survive because the decoder
    // steps over data by its stated length and does not search for a separator.
    const std::vector<EventCase> events = {
        {"{\"plain\":1}", 0},
        {"{\"high\":1}", 1},
        {"{\"cached\":1}", 2},
        {"(7){\"looks flagged\":1}", 0},
        {"{\"text\":\"two\nlines\"}\n", 3},
        {"12:0:{\"looks like a record\":1}", 0},
    };
    m_Container.SetHeader("{\"session\":1}");
    m_Container.SetGroup("level-1");
    AddEvents(m_Container, events);
    ASSERT_TRUE(m_Container.ArchiveContainer());
    EXPECT_FALSE(m_Container.m_Dirty);
    // Archiving gave the container this name, as it had none before.
    const TolvaStr name = m_Container.GetFolderName();
    EXPECT_TRUE(TempDirectory::IsDirectory(m_Folder.Path(name)));
    EXPECT_EQ("{\"session\":1}", TempDirectory::ReadFile(m_Folder.Path(name + "/s")));
    EXPECT_EQ("level-1", TempDirectory::ReadFile(m_Folder.Path(name + "/g")));

    // A second container, so that what is compared can only have come from the files.
    SessionContainer restored;
    restored.Setup(1, nullptr, m_Folder.Root());
    ASSERT_TRUE(restored.RestoreContainer(name, m_Buffer, sizeof(m_Buffer)));
    EXPECT_EQ("{\"session\":1}", restored.GetHeader());
    EXPECT_EQ("level-1", restored.GetGroup());
    ASSERT_EQ(events.size(), restored.GetEvents().Size());
    for (size_t i = 0; i < events.size(); ++i)
    {
        EXPECT_EQ(events[i].data, restored.GetEvents()[i].data) << i;
        EXPECT_EQ(events[i].flags, restored.GetEvents()[i].flags) << i;
    }
    // The flags 1 and 3 count and 2 does not: high priority is the lowest bit and not the whole
    // value.
    EXPECT_EQ(2u, restored.GetEvents().GetHighPriorityCount());
}

// Reading goes through a small buffer many times; a record cut short at the end is dropped.
TEST_F(SessionContainerTest, RestoreReadsThroughTheBufferAndDropsACutRecord)
{
    std::string longText(5000, 'x');
    TempDirectory::IsDirectory(m_Folder.Root());
    mkdir(m_Folder.Path("1.00000000").c_str(), 0700);
    // Four records: 5000 bytes of data, none, the 5 bytes "ab", line feed, "cd", and one that
    // claims 9 bytes with 3 left. The empty one is skipped and the last dropped, which leaves 2
    // events.
    TempDirectory::WriteFile(m_Folder.Path("1.00000000/e"), ("5000:0:" + longText + "\n0:1:\n5:2:ab\ncd\n9:0:cut").c_str());
    TempDirectory::WriteFile(m_Folder.Path("1.00000000/s"), "{}");
    // Only 16 bytes of the buffer are offered, so the first record alone is over 300 times its
    // size.
    ASSERT_TRUE(m_Container.RestoreContainer("1.00000000", m_Buffer, 16));
    ASSERT_EQ(2u, m_Container.GetEvents().Size());
    EXPECT_EQ(longText, std::string(m_Container.GetEvents()[0].data));
    EXPECT_EQ("ab\ncd", m_Container.GetEvents()[1].data);
    EXPECT_EQ(2u, m_Container.GetEvents()[1].flags);

    // The folder is there, but without a buffer neither file can be read. In the next case the
    // folder itself is missing.
    EXPECT_FALSE(m_Container.RestoreContainer("1.00000000", nullptr, 0));
    EXPECT_FALSE(m_Container.RestoreContainer("missing.00000000", m_Buffer, sizeof(m_Buffer)));
}

TEST_F(SessionContainerTest, PurgeRemovesFromTheFrontAndCountsHighPriority)
{
    AddEvents(m_Container, {{"a", 1}, {"b", 0}, {"c", 1}});
    // Adding the events set the flag, so it is cleared here to show that purging sets it again.
    m_Container.m_Dirty = false;
    m_Container.PurgeItems(1);
    EXPECT_TRUE(m_Container.m_Dirty);
    ASSERT_EQ(2u, m_Container.GetEvents().Size());
    EXPECT_EQ("b", m_Container.GetEvents()[0].data);
    EXPECT_EQ("c", m_Container.GetEvents()[1].data);
    // The 6 bytes of the first record are gone and the rest is unchanged, so the text can be
    // archived again as it is.
    EXPECT_EQ("1:0:b\n1:1:c\n", m_Container.GetEvents().GetText());
    EXPECT_EQ(1u, m_Container.GetEvents().GetHighPriorityCount());
    // More than the two events left: the count is cut down to the queue's size.
    m_Container.PurgeItems(10);
    EXPECT_TRUE(m_Container.GetEvents().Empty());
    EXPECT_EQ(0u, m_Container.GetEvents().GetHighPriorityCount());
}

TEST_F(SessionContainerTest, DeletedFoldersGoAndMarkersAreSeen)
{
    AddEvents(m_Container, {{"a", 0}});
    // With no header set, the folder name still ends in a hash, that of the empty text.
    ASSERT_TRUE(m_Container.ArchiveContainer());
    const TolvaStr name = m_Container.GetFolderName();
    EXPECT_FALSE(m_Container.IsMarkedDeleted(name));
    m_Container.MarkDeleted(name);
    EXPECT_TRUE(m_Container.IsMarkedDeleted(name));
    EXPECT_EQ("", TempDirectory::ReadFile(m_Folder.Path(name + "/d")));
    // The marker does not stand in the way: the folder goes with "d" still in it.
    EXPECT_TRUE(m_Container.DeleteContainer(name));
    EXPECT_FALSE(TempDirectory::Exists(m_Folder.Path(name)));

    // A container never written names no folder: the root is never taken for one.
    EXPECT_TRUE(m_Container.DeleteContainer(""));
    EXPECT_TRUE(TempDirectory::IsDirectory(m_Folder.Root()));
}
