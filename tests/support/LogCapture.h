#pragma once
// Sends the game's log to a temporary file for the life of the object, so a test can
// read back exactly what the printers wrote.

#include "shell/RLog.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

class LogCapture
{
public:
    LogCapture()
    {
        char pattern[] = "/tmp/qx-log-XXXXXX";
        int fd = mkstemp(pattern);
        close(fd);
        m_Path = pattern;
        RShellOpenDebugWindow(40, 40, 0, 0, m_Path.c_str());
    }

    ~LogCapture()
    {
        RShellCloseDebugWindow();
        unlink(m_Path.c_str());
    }

    // Everything logged so far; the capture goes on afterwards.
    std::string Text()
    {
        RShellCloseDebugWindow();
        std::ifstream in(m_Path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        m_Before += text.str();
        RShellOpenDebugWindow(40, 40, 0, 0, m_Path.c_str());
        return m_Before;
    }

    // How many times the text holds what.
    int Count(const std::string& what)
    {
        const std::string text = Text();
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            n++;
        return n;
    }

private:
    std::string m_Path;
    std::string m_Before;
};
