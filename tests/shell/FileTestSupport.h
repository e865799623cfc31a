#pragma once
// A temporary working folder for the file tests: each test starts inside a fresh empty
// folder and leaves it (and everything in it) behind when it ends.

#include "shell/RFile.h"
#include "shell/RMemory.h"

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

// A file as the game's loader hands it over, or "<missing>".
inline std::string Loaded(const char* path)
{
    uint32_t length = 99;
    void* data = RShellLoadFileAlloc(path, &length);
    if (!data)
        return "<missing>";
    std::string bytes(static_cast<char*>(data), length);
    RShellFree(data);
    return bytes;
}

// The names the game's lister finds, at most capacity of them.
inline std::vector<std::string> Listed(const char* folder, const char* pattern, int capacity = 64)
{
    std::vector<char> storage(capacity * RSHELL_FILE_NAME_MAX);
    auto rows = reinterpret_cast<char(*)[RSHELL_FILE_NAME_MAX]>(storage.data());
    int count = -1;
    RShellListFiles(folder, pattern, &count, rows, capacity);
    std::vector<std::string> names;
    for (int i = 0; i < count; i++)
        names.push_back(rows[i]);
    return names;
}
