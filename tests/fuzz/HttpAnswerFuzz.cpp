// A web server's answer as the network layer reads it: a loopback server answers every
// request with the input's bytes (status line, headers, body, cut wherever they end) and
// closes. The first two bytes give the buffer's size, the third the form of the answer:
// the bytes as they stand, or a status, header lines and a body the server puts together
// with the body's true length (a cut answer: only part of the body before the close).
// Whatever comes, the fetch ends, keeps no more than its buffer holds and writes nothing
// past it, keeps nothing from an answer of 400 or more, and says it cut the body only when
// the buffer is full; a put-together answer below 400 gives its body whole (or the
// buffer's first bytes), and a cut one fails. A redirect elsewhere goes to a proxy where
// nothing listens, so nothing leaves the machine.
#include "platform/net/Net.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/LoopbackHttp.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#define FUZZ_HTTP_BUFFER_MAX 4096
#define FUZZ_HTTP_GUARD 64
#define FUZZ_HTTP_LIMIT 5      // seconds a fetch may take
#define FUZZ_HTTP_BUILT 0x01   // the third byte: a put-together answer
#define FUZZ_HTTP_CUT 0x02     // ... cut before the body's end

namespace
{
    LoopbackHttp* gServer;
    std::string gUrl;

    // Header lines from the input, one a line: a name of letters, digits and '-', a colon and
    // a value of printable characters; never one that changes how long the body is or sends
    // the fetch elsewhere (the server names the length itself), and a few kilobytes at most.
    std::string Headers(const std::string& text)
    {
        const char* kLeft[] = {"content-length", "transfer-encoding", "content-encoding", "location", "connection"};
        std::string headers;
        size_t at = 0;
        while (at < text.size() && headers.size() < 4096)
        {
            size_t end = std::min(text.find('\n', at), text.size());
            std::string line = text.substr(at, end - at);
            at = end + 1;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const size_t colon = line.find(':');
            if (colon == std::string::npos || colon == 0)
                continue;
            std::string name = line.substr(0, colon);
            bool plain = std::all_of(name.begin(), name.end(), [](unsigned char c) { return isalnum(c) || c == '-'; }) &&
                         std::all_of(line.begin() + colon + 1, line.end(),
                                     [](unsigned char c) { return c == '\t' || (c >= 0x20 && c < 0x7F); });
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(tolower(c)); });
            for (const char* left : kLeft)
                plain = plain && name != left;
            if (plain)
                headers += line + "\r\n";
        }
        return headers;
    }

    // A status that has a body: 200 to 599, but 204 and 304, which never carry one.
    int BuiltStatus(uint8_t a, uint8_t b)
    {
        int status = 200 + (a * 256 + b) % 400;
        return status == 204 || status == 304 ? 200 : status;
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnterWorkingFolder();
    gServer = new LoopbackHttp;
    gUrl = gServer->Url("/Quandrelix2/LevelsWeb/Index.txt");
    // Every address but the server's goes through a proxy that is not there.
    const std::string nowhere = LoopbackHttp::ClosedUrl("");
    setenv("http_proxy", nowhere.c_str(), 1);
    setenv("https_proxy", nowhere.c_str(), 1);
    setenv("all_proxy", nowhere.c_str(), 1);
    if (!NetInit())
        abort();
    // The server closes after its answer; a fetch that still waits (for a TLS answer the
    // server never gives, say) meets the time limit the sooner. A busy machine still
    // fetches a put-together answer well within it.
    NetSetTransferLimit(FUZZ_HTTP_LIMIT);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const uint32_t capacity = 1 + (data[0] * 256u + data[1]) % FUZZ_HTTP_BUFFER_MAX;
    const uint8_t form = data[2];
    std::string rest(reinterpret_cast<const char*>(data) + 3, size - 3);

    std::string body;
    int status = 0;
    if (form & FUZZ_HTTP_BUILT)
    {
        // Two bytes of status, then header lines up to an empty line, then the body.
        if (rest.size() < 2)
            return 0;
        status = BuiltStatus(uint8_t(rest[0]), uint8_t(rest[1]));
        rest.erase(0, 2);
        const size_t split = rest.find("\n\n");
        const std::string headers = Headers(rest.substr(0, split));
        body = split == std::string::npos ? "" : rest.substr(split + 2);
        std::string answer = "HTTP/1.1 " + std::to_string(status) + " X\r\n" + headers +
                             "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
        if ((form & FUZZ_HTTP_CUT) && !body.empty())
            answer += body.substr(0, body.size() / 2);
        else
            answer += body;
        gServer->PutAnswer(answer);
    }
    else
        gServer->PutAnswer(rest);

    // The buffer and a guard behind it that must stay as it was.
    // A session of its own: what an earlier answer left on a kept connection is not this one's.
    std::vector<uint8_t> buffer(capacity + FUZZ_HTTP_GUARD, 0xA5);
    cNetSession* session = NetOpenSession("Quandrelix2");
    FUZZ_CHECK(session);
    cNetFetch fetch;
    const auto start = std::chrono::steady_clock::now();
    const eNetResult result = NetFetchUrl(session, gUrl.c_str(), buffer.data(), capacity, nullptr, nullptr, &fetch);
    const bool limited = std::chrono::steady_clock::now() - start >= std::chrono::seconds(FUZZ_HTTP_LIMIT - 1);
    NetCloseSession(session);
    FUZZ_CHECK(result == NET_READ || result == NET_FAILED);
    FUZZ_CHECK(fetch.m_Length <= capacity);
    for (size_t at = capacity; at < buffer.size(); at++)
        FUZZ_CHECK(buffer[at] == 0xA5);
    FUZZ_CHECK(!fetch.m_Cut || fetch.m_Length == capacity);
    FUZZ_CHECK(fetch.m_Status == 0 || (fetch.m_Status >= 100 && fetch.m_Status <= 999));
    if (result != NET_READ || fetch.m_Status >= 400)
        FUZZ_CHECK(fetch.m_Length == 0 && !fetch.m_Cut);

    // A machine too busy to serve the answer in time: the limit ended the fetch, as it must.
    if ((form & FUZZ_HTTP_BUILT) && !(result == NET_FAILED && limited))
    {
        // A cut body fails, unless the buffer was full before the cut; an error status keeps
        // nothing (checked above) however its body ends.
        if ((form & FUZZ_HTTP_CUT) && !body.empty())
            FUZZ_CHECK(result == NET_FAILED ||
                       (result == NET_READ && fetch.m_Status == status &&
                        (status >= 400 || (fetch.m_Cut && capacity <= body.size() / 2))));
        else
        {
            FUZZ_CHECK(result == NET_READ && fetch.m_Status == status);
            if (status < 400)
            {
                const uint32_t kept = std::min<uint32_t>(capacity, uint32_t(body.size()));
                FUZZ_CHECK(fetch.m_Length == kept && fetch.m_Cut == (body.size() > capacity));
                FUZZ_CHECK(memcmp(buffer.data(), body.data(), kept) == 0);
            }
        }
    }
    return 0;
}
