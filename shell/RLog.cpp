#include "shell/RLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // Recursive, so an error's three lines stay together while another thread logs.
    std::recursive_mutex gLogLock;
    bool gConsoleOpen = false;
    FILE* gLogFile = nullptr;
    cRErrorPointerHooks gPointerHooks = {nullptr, nullptr};
    std::thread::id gPointerThread;   // the pointer belongs to the thread that installed its hooks

    void WriteText(const char* text)
    {
        if (gConsoleOpen)
            fputs(text, stderr);
        // Written through at once: when the program dies, its last lines say why.
        if (gLogFile)
        {
            fputs(text, gLogFile);
            fflush(gLogFile);
        }
    }
}

// The log is written only into a regular file of that name (or a new one): never through a
// link to another file, nor into a pipe or a device.
static FILE* OpenLogFile(const char* path)
{
    const int fd = open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ftruncate(fd, 0) != 0)
    {
        close(fd);
        return nullptr;
    }
    FILE* file = fdopen(fd, "w");
    if (!file)
        close(fd);
    return file;
}

void RShellOpenDebugWindow(int columns, int rows, int x, int y, const char* logPath)
{
    (void)columns, (void)rows, (void)x, (void)y;   // the console has no window of its own here
    std::lock_guard<std::recursive_mutex> lock(gLogLock);
    if (gLogFile)
        fclose(gLogFile);
    gLogFile = logPath ? OpenLogFile(logPath) : nullptr;
    gConsoleOpen = true;
}

void RShellCloseDebugWindow()
{
    std::lock_guard<std::recursive_mutex> lock(gLogLock);
    if (gLogFile)
        fclose(gLogFile);
    gLogFile = nullptr;
    gConsoleOpen = false;
}

static int LogFormatted(const char* format, va_list args)
{
    char buffer[RSHELL_LOG_BUFFER];
    int length = vsnprintf(buffer, sizeof buffer, format, args);
    if (length < 0)
        return 0;
    if (length >= (int)sizeof buffer)
        length = sizeof buffer - 1;
    std::lock_guard<std::recursive_mutex> lock(gLogLock);
    WriteText(buffer);
    return length;
}

int RShellLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int length = LogFormatted(format, args);
    va_end(args);
    return length;
}

// Formats a message into the printers' larger buffer and logs it between a prefix and a suffix.
static void LogMessage(const char* prefix, const char* suffix, const char* format, va_list args)
{
    char buffer[RSHELL_MESSAGE_BUFFER];
    vsnprintf(buffer, sizeof buffer, format, args);
    std::lock_guard<std::recursive_mutex> lock(gLogLock);
    if (prefix)
        RShellLog("%s", prefix);
    RShellLog("%s", buffer);
    if (suffix)
        RShellLog("%s", suffix);
}

void RShellError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LogMessage("***** ERROR ***** ", "\n", format, args);
    va_end(args);

    cRErrorPointerHooks hooks;
    {
        std::lock_guard<std::recursive_mutex> lock(gLogLock);
        hooks = gPointerHooks;
        // A worker's error (download, mail) only logs: the pointer is the main thread's.
        if (std::this_thread::get_id() != gPointerThread)
            hooks = {nullptr, nullptr};
    }
    if (hooks.ShowCursor)
        hooks.ShowCursor(true);
    if (hooks.ReleaseClip)
        hooks.ReleaseClip();
}

void RShellWarning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LogMessage("* WARNING * ", "\n", format, args);
    va_end(args);
}

void RShellPrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LogMessage(nullptr, nullptr, format, args);
    va_end(args);
}

void RShellProbeNatHelper()
{
    // There is no such library on this system; the line the probe wrote to the debugger
    // output goes to the log instead.
    RShellLog("%s", "Couldn't LoadLibrary dpnhpast.dll\r\n");
}

void RShellSetErrorPointerHooks(const cRErrorPointerHooks& hooks)
{
    std::lock_guard<std::recursive_mutex> lock(gLogLock);
    gPointerHooks = hooks;
    gPointerThread = std::this_thread::get_id();
}
