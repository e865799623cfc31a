// The file-list pattern matcher against a plain recursive reading of its rule: '*' any
// run, '?' one character, ASCII letters without regard to case, the whole name taken.
// The input is the pattern, a zero byte and the name.
#include "shell/RFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstring>
#include <string>

namespace
{
    char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

    // Memoised over (pattern position, name position): exponential without it.
    bool Reference(const std::string& pattern, const std::string& name, size_t p, size_t n,
                   std::vector<signed char>& memo)
    {
        signed char& known = memo[p * (name.size() + 1) + n];
        if (known >= 0)
            return known;
        bool match;
        if (p == pattern.size())
            match = n == name.size();
        else if (pattern[p] == '*')
            match = Reference(pattern, name, p + 1, n, memo) || (n < name.size() && Reference(pattern, name, p, n + 1, memo));
        else
            match = n < name.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n])) &&
                    Reference(pattern, name, p + 1, n + 1, memo);
        known = match;
        return match;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 512)
        return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t split = text.find('\0');
    if (split == std::string::npos)
        return 0;
    std::string pattern = text.substr(0, split);
    std::string name = text.substr(split + 1);
    name = name.substr(0, name.find('\0'));
    std::vector<signed char> memo((pattern.size() + 1) * (name.size() + 1), -1);
    FUZZ_CHECK(RShellMatchName(pattern.c_str(), name.c_str()) == Reference(pattern, name, 0, 0, memo));
    return 0;
}
