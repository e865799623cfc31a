#pragma once
// A stand-in "xdg-email" first on the path for the life of the object: a script that
// writes each argument it was given to a file, each ended by a NUL and exits with the
// code the test chose. Without a program, the path holds only an empty folder.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class FakeMailProgram
{
public:
    // exitCode < 0: no program at all. The program returns after the seconds given.
    explicit FakeMailProgram(int exitCode, double seconds = 0)
    {
        char pattern[] = "/tmp/qx-mail-XXXXXX";
        m_Folder = mkdtemp(pattern);
        m_Record = m_Folder + "/arguments";
        if (exitCode >= 0)
        {
            std::string script = m_Folder + "/xdg-email";
            std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\000' \"$a\"; done > '" << m_Record
                                  << "'\nsleep " << seconds << "\nexit " << exitCode << "\n";
            std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        }
        const char* path = getenv("PATH");
        m_OldPath = path ? path : "";
        // /bin stays for the script's shell; the real program there is hidden behind ours,
        // and without ours the path is our folder alone.
        setenv("PATH", exitCode >= 0 ? (m_Folder + ":/usr/bin:/bin").c_str() : m_Folder.c_str(), 1);
    }

    ~FakeMailProgram()
    {
        setenv("PATH", m_OldPath.c_str(), 1);
        std::filesystem::remove_all(m_Folder);
    }

    // The arguments of the last run; empty when it never ran.
    std::vector<std::string> Arguments() const
    {
        std::vector<std::string> arguments;
        std::ifstream in(m_Record, std::ios::binary);
        for (std::string argument; std::getline(in, argument, '\0');)
            arguments.push_back(argument);
        return arguments;
    }

private:
    std::string m_Folder;
    std::string m_Record;
    std::string m_OldPath;
};
