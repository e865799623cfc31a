#pragma once
// A temporary working folder holding the 36 empty built-in level sets and User.qzt, for
// tests that start the game the way a player's folder does. It is entered for the life of
// the object and removed afterwards.

#include "LevelSetTool.h"

#include <gtest/gtest.h>

#include <filesystem>

class BuiltinSetsFolder
{
public:
    BuiltinSetsFolder()
    {
        m_Before = std::filesystem::current_path();
        char pattern[] = "/tmp/qx-sets-XXXXXX";
        EXPECT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        std::filesystem::current_path(m_Folder);
        EXPECT_TRUE(WriteBuiltinSets("Levels"));
    }

    ~BuiltinSetsFolder()
    {
        std::filesystem::current_path(m_Before);
        std::filesystem::remove_all(m_Folder);
    }

    BuiltinSetsFolder(const BuiltinSetsFolder&) = delete;
    BuiltinSetsFolder& operator=(const BuiltinSetsFolder&) = delete;

private:
    std::filesystem::path m_Before;
    std::filesystem::path m_Folder;
};
