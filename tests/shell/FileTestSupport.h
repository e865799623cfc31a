#pragma once
// A temporary working folder for the file tests: each test starts inside a fresh empty
// folder and leaves it (and everything in it) behind when it ends.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

class TempFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Before = std::filesystem::current_path();
        char pattern[] = "/tmp/qx-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        std::filesystem::current_path(m_Folder);
    }

    void TearDown() override
    {
        std::filesystem::current_path(m_Before);
        std::filesystem::remove_all(m_Folder);
    }

    static void WriteRaw(const std::string& path, const std::string& bytes)
    {
        std::filesystem::path p(path);
        if (p.has_parent_path())
            std::filesystem::create_directories(p.parent_path());
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }

    static std::string ReadRaw(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Every entry under the working folder, as relative paths, sorted.
    static std::vector<std::string> Tree()
    {
        std::vector<std::string> names;
        for (auto& entry : std::filesystem::recursive_directory_iterator("."))
            names.push_back(std::filesystem::relative(entry.path(), ".").string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path m_Before;
    std::filesystem::path m_Folder;
};
