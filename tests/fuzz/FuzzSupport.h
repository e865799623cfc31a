#pragma once
// What every fuzz target shares: a working folder of its own for the files a reader is
// given, the check that ends a run loudly, and the tracked-memory count that shows a
// reader leaving blocks behind.

#include "shell/RMemory.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// A fault of the code under test: libFuzzer keeps the input that caused it.
#define FUZZ_CHECK(condition)                                                                        \
    do                                                                                               \
    {                                                                                                \
        if (!(condition))                                                                            \
        {                                                                                            \
            fprintf(stderr, "%s:%d: fuzz check failed: %s\n", __FILE__, __LINE__, #condition);      \
            abort();                                                                                 \
        }                                                                                            \
    } while (0)

namespace fuzz
{
    // A whole file's bytes; "" when it cannot be read.
    inline std::string ReadAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Every file of the working folder, and its bytes: what an input may not change.
    inline std::map<std::string, std::string> FolderFiles()
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
            if (entry.is_regular_file())
                files[entry.path().lexically_normal().string()] = ReadAll(entry.path().string());
        return files;
    }

    // A file as the folder shows it: its size and last change. Every write gives it a new
    // change time, so a file whose mark stayed was not written.
    struct cFileMark
    {
        int64_t m_Size;
        int64_t m_Seconds, m_Nanoseconds;   // the last change
        bool operator==(const cFileMark&) const = default;
    };

    // Every file of the working folder and its mark, without reading any: one look at each.
    inline std::map<std::string, cFileMark> FolderMarks()
    {
        std::map<std::string, cFileMark> files;
        struct stat info;
        for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
            if (entry.is_regular_file() && stat(entry.path().c_str(), &info) == 0)
                files[entry.path().lexically_normal().string()] = {int64_t(info.st_size), int64_t(info.st_mtim.tv_sec),
                                                                   int64_t(info.st_mtim.tv_nsec)};
        return files;
    }

    inline std::string gWorkingFolder;

    // Makes a fresh folder and works inside it for the rest of the run; nobody answers a
    // message box here. The folder is in memory where the system has one, so the game's
    // saves never wait for a disk. A run that ends removes it; one that broke leaves it to
    // be looked at.
    inline void EnterWorkingFolder()
    {
        setenv("QUANDRELIX_HEADLESS", "1", 1);
        char pattern[] = "/dev/shm/qx-fuzz-XXXXXX";
        char fallback[] = "/tmp/qx-fuzz-XXXXXX";
        char* folder = mkdtemp(pattern);
        if (!folder)
            folder = mkdtemp(fallback);
        if (!folder || chdir(folder) != 0)
            abort();
        gWorkingFolder = folder;
        atexit([] {
            std::error_code error;
            std::filesystem::remove_all(gWorkingFolder, error);
        });
    }

    // Empties the working folder: what one input made must not meet the next.
    inline void ClearWorkingFolder()
    {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            std::filesystem::remove_all(entry.path(), error);
    }

    inline void WriteFile(const char* name, const void* data, size_t length)
    {
        FILE* file = fopen(name, "wb");
        if (!file)
            abort();
        if (length > 0 && fwrite(data, 1, length, file) != length)
            abort();
        fclose(file);
    }

    // Checks at the end of its scope that the tracked blocks are back to their count.
    class TrackedBlocks
    {
    public:
        TrackedBlocks() : m_Count(gMemoryStack.m_Count) {}
        ~TrackedBlocks() { FUZZ_CHECK(gMemoryStack.m_Count == m_Count); }

    private:
        int m_Count;
    };
}
