#include "Runtime/Serialize/Persistence/StoredPathPolicy.h"

#include <gtest/gtest.h>

namespace
{
TEST(StoredPathPolicy, PathsStayInsideTheDataFolderAndMountedArchives)
{
    const std::pair<const char*, bool> cases[] = {
        {"", true},
        {"sharedassets0.assets", true},
        {"Resources/tolva_builtin_extra", true},
        {"library/tolva default resources", true},
        {"Library/Tolva Editor Resources", true},
        {"archive:/CAB-1234/CAB-1234", true},
        {"a/./b", true},
        {"/etc/passwd", false},
        {"../secret", false},
        {"a/../../b", false},
        {"a/..", false},
        {"a//b", false},
        {"C:/Windows/win.ini", false},
        {"c:relative", false},
        {"http://example.com/x", false},
        {"file:///etc/passwd", false},
        {"a\\b", false},
        {"archive:/../x", false},
        {"archive:/", false},
        {"archive://x", false},
        {"archive:/a:b", false},
    };
    for (const std::pair<const char*, bool>& c : cases)
        EXPECT_EQ(c.second, IsAllowedStoredPath(c.first)) << c.first;
    EXPECT_FALSE(IsAllowedStoredPath(TolvaStr("a\0/../b", 7)));
}

TEST(StoredPathPolicy, BuiltinResourceNamesFoldCase)
{
    EXPECT_TRUE(IsBuiltinResourcesPath("library/tolva default resources"));
    EXPECT_TRUE(IsBuiltinResourcesPath("LIBRARY/Tolva Default Resources"));
    EXPECT_TRUE(IsBuiltinResourcesPath("library/tolva editor resources"));
    EXPECT_FALSE(IsBuiltinResourcesPath("library/tolva default resources2"));
    EXPECT_FALSE(IsBuiltinResourcesPath("Resources/tolva default resources"));
}
}
