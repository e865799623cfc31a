#pragma once
// Runs the levelset tool's commands in the test's process on a set file of the fixture
// levels in a temporary folder, the working folder while the test runs (the commands
// write "DebugLog.txt" there), and reads back what they print.

#include "LevelSetTool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

class LevelToolTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        char pattern[] = "/tmp/qx-levelset-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        m_Before = std::filesystem::current_path();
        std::filesystem::current_path(m_Folder);
        m_SetPath = m_Folder + "/Fixtures.qzt";
        ASSERT_TRUE(WriteFixtureSet(m_SetPath));
    }

    void TearDown() override
    {
        std::filesystem::current_path(m_Before);
        std::filesystem::remove_all(m_Folder);
    }

    // The command's exit code; its printed lines in output.
    int Run(const std::vector<std::string>& arguments, std::string& output)
    {
        for (const cRLevelSetCommand& command : gLevelSetCommands)
            if (arguments[0] == command.m_Name)
            {
                ::testing::internal::CaptureStdout();
                int code = command.m_Run(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
                fflush(stdout);
                output = ::testing::internal::GetCapturedStdout();
                return code;
            }
        ADD_FAILURE() << "no command " << arguments[0];
        return -1;
    }

    std::filesystem::path m_Before;
    std::string m_Folder;
    std::string m_SetPath;
};
