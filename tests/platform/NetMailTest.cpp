// The network and mail layers against a loopback server and a stand-in mail program.
#include "platform/mail/Mail.h"
#include "platform/net/Net.h"
#include "tests/support/FakeMailProgram.h"
#include "tests/support/LoopbackHttp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
    // Each test works on a session of its own: NetInit comes first, then the session is opened,
    // and TearDown closes it. Fetch and Got share m_Buffer, so Got has to be read before the next
    // Fetch overwrites it.
    class NetTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(NetInit());
            m_Session = NetOpenSession("AppUnknown");
            ASSERT_NE(m_Session, nullptr);
        }
        void TearDown() override { NetCloseSession(m_Session); }

        eNetResult Fetch(const std::string& url, uint32_t capacity, cNetFetch* fetch)
        {
            // The buffer is sized to the capacity and zeroed on each call, so bytes of an earlier
            // fetch cannot pass for bytes of this one. The two null arguments below leave out the
            // cancel callback and its data.
            m_Buffer.assign(capacity, 0);
            return NetFetchUrl(m_Session, url.c_str(), m_Buffer.data(), capacity, nullptr, nullptr, fetch);
        }
        // The length comes from the fetch, not from a closing zero: a body that fills the buffer,
        // such as "hel" in 3 bytes, leaves no room for one.
        std::string Got(const cNetFetch& fetch) const
        {
            return std::string(reinterpret_cast<const char*>(m_Buffer.data()), fetch.m_Length);
        }

        cNetSession* m_Session = nullptr;
        std::vector<uint8_t> m_Buffer;
    };
}

TEST_F(NetTest, FetchesStatusesCutsAndFailures)
{
    LoopbackHttp server;
    server.Put("/a.txt", "hello");
    server.Put("/gone.txt", "<html>gone</html>", 410);
    cNetFetch fetch;

    ASSERT_EQ(Fetch(server.Url("/a.txt"), 100, &fetch), NET_READ);
    EXPECT_EQ(fetch.m_Status, 200);
    EXPECT_EQ(Got(fetch), "hello");
    EXPECT_FALSE(fetch.m_Cut);

    // A body larger than the buffer keeps its start and says it was cut.
    ASSERT_EQ(Fetch(server.Url("/a.txt"), 3, &fetch), NET_READ);
    EXPECT_EQ(Got(fetch), "hel");
    EXPECT_TRUE(fetch.m_Cut);

    // An error answer, with its page, is nothing read.
    for (const char* path : {"/gone.txt", "/missing.txt"})
    {
        // NET_READ tells only that an answer came, so a caller has to look at m_Status as well.
        // One path was put with status 410, the other was not put at all, and both must end the
        // same way.
        ASSERT_EQ(Fetch(server.Url(path), 100, &fetch), NET_READ) << path;
        EXPECT_GE(fetch.m_Status, 400) << path;
        EXPECT_EQ(fetch.m_Length, 0u) << path;
    }

    // Without any answer the result is NET_FAILED, where an answer with an error status gave
    // NET_READ.
    EXPECT_EQ(Fetch(LoopbackHttp::ClosedUrl("/a.txt"), 100, &fetch), NET_FAILED);
    EXPECT_EQ(fetch.m_Length, 0u);
    // Only the web: a local file is no download.
    EXPECT_EQ(Fetch("file:///etc/passwd", 100, &fetch), NET_FAILED);
    EXPECT_EQ(fetch.m_Length, 0u);
}

TEST_F(NetTest, ACancelStopsTheFetch)
{
    LoopbackHttp server;
    server.Put("/a.txt", "hello");
    uint8_t buffer[16];
    cNetFetch fetch;
    // Answers "stop" as soon as it is asked, so the five waiting bytes must not be reported as
    // read.
    auto stop = [](void*) { return true; };
    EXPECT_EQ(NetFetchUrl(m_Session, server.Url("/a.txt").c_str(), buffer, sizeof(buffer), stop, nullptr, &fetch),
              NET_CANCELLED);
    EXPECT_EQ(fetch.m_Length, 0u);
}

TEST_F(NetTest, AHostileServerNeverHoldsTheFetch)
{
    LoopbackHttp server;
    server.PutEndless("/endless.txt", std::string(4096, 'e'));
    server.PutTrickle("/trickle.txt", std::string(4000, 't'), 2);
    server.PutCut("/cut.txt", std::string(100, 'c'), 10);
    struct Case
    {
        const char* path;
        eNetResult result;
        uint32_t length;
        bool cut;
    };
    const Case cases[] = {
        {"/endless.txt", NET_READ, 1000, true},   // the full buffer ends it
        {"/trickle.txt", NET_FAILED, 0, false},   // the transfer's limit ends it
        {"/cut.txt", NET_FAILED, 0, false},       // shorter than it said is broken
    };
    // The limit belongs to no session, so it outlasts this test unless it is put back below. The
    // checks in the loop are EXPECTs, which do not return early, so the line that restores it is
    // reached even when a case fails.
    NetSetTransferLimit(2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        cNetFetch fetch;
        EXPECT_EQ(Fetch(server.Url(c.path), 1000, &fetch), c.result);
        EXPECT_EQ(fetch.m_Length, c.length);
        EXPECT_EQ(fetch.m_Cut, c.cut);
        // Only the endless body gives a length here, hence the fixed 'e': all 1000 bytes must come
        // from that body.
        if (c.length)
        {
            EXPECT_EQ(Got(fetch), std::string(c.length, 'e'));
        }
    }
    NetSetTransferLimit(NET_TRANSFER_SECONDS);
}

// An error answer keeps nothing and is never "cut", however its body ends: longer than the
// buffer, or shorter than its stated length (then it fails only when the fetch read on to
// the missing part).
TEST_F(NetTest, AnErrorAnswerKeepsNothingHoweverItsBodyEnds)
{
    const std::string head = "HTTP/1.1 456 X\r\nContent-Length: 14\r\n\r\n";
    // These are 14 bytes, as the head states, and substr(0, 7) sends half of them. With room for 1
    // byte the fetch is over before the missing half matters and gives NET_READ; with room for 100
    // it reads on, finds the body short and gives NET_FAILED.
    const std::string body = "\"M;ss.txt\" 2\r\n";
    struct Case
    {
        const char* name;
        std::string answer;
        uint32_t capacity;
        eNetResult result;
    } cases[] = {
        {"whole, beyond the buffer", head + body, 1, NET_READ},
        {"cut, beyond the buffer", head + body.substr(0, 7), 1, NET_READ},
        {"cut, within the buffer", head + body.substr(0, 7), 100, NET_FAILED},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoopbackHttp server;
        server.PutAnswer(c.answer);
        // A new session for each case, closed before the checks, so nothing a session may keep
        // passes from one case to the next.
        cNetSession* session = NetOpenSession("AppUnknown");
        ASSERT_NE(session, nullptr);
        std::vector<uint8_t> buffer(c.capacity, 0);
        cNetFetch fetch;
        EXPECT_EQ(NetFetchUrl(session, server.Url("/Index.txt").c_str(), buffer.data(), c.capacity, nullptr, nullptr,
                              &fetch),
                  c.result);
        NetCloseSession(session);
        EXPECT_EQ(fetch.m_Length, 0u);
        EXPECT_FALSE(fetch.m_Cut);
        // After a failed fetch the status is left unchecked; only an answer that counts as read
        // must report its 456.
        if (c.result == NET_READ)
            EXPECT_EQ(fetch.m_Status, 456);
    }
}

TEST_F(NetTest, TheAgentAndEncodedNamesReachTheServer)
{
    LoopbackHttp server;
    // The path is stored in its encoded form: the space becomes %20, $ becomes %24, the brackets
    // %28 and %29, and the semicolon %3B, while letters and the dot stay as they are.
    server.Put("/A%20b%24%28c%29%3Bd.txt", "x");
    char url[256];
    strcpy(url, server.Url("/").c_str());
    // NetEncodeUrlPart adds to the text already in the buffer, so the server's root has to be
    // there, with its closing zero, before the call.
    ASSERT_TRUE(NetEncodeUrlPart("A b$(c);d.txt", url, sizeof(url)));
    cNetFetch fetch;
    ASSERT_EQ(Fetch(url, 10, &fetch), NET_READ);
    EXPECT_EQ(Got(fetch), "x");
    EXPECT_EQ(server.LastAgent(), "AppUnknown");

    // Of the 7 bytes "ab" takes two, "c" one and "%20" three, which leaves one for the closing
    // zero. The "d" finds no room: the call returns false but keeps the whole pieces it has
    // already added.
    char small[7] = "ab";
    EXPECT_FALSE(NetEncodeUrlPart("c d", small, sizeof(small)));
    EXPECT_STREQ(small, "abc%20");
}

// --- mail --------------------------------------------------------------------------------

TEST(MailTest, ArgumentsReachTheProgramUnchanged)
{
    struct cCase
    {
        // How many entries of the message's attachment list count. Both paths are filled in for
        // each case, so with 1 the second must not reach the program.
        int m_Attachments;
    } cases[] = {{1}, {2}};
    for (const cCase& c : cases)
    {
        FakeMailProgram program(0);
        // Quotes, $( ), a semicolon, backticks and a line break would be altered or acted on if a
        // shell read them, so equal arguments show that each text arrives whole as one argument.
        cMailMessage message = {"Quandrelix 2 Level Set \"A b $(c);d\"", "Line one\r\nLine `two` 'x'",
                                "sets@example.org", c.m_Attachments, {"/tmp/A b $(c);d.txt", "/tmp/g round.jpg"}};
        EXPECT_EQ(MailSend(message), MAIL_SENT);
        // The order matters as well: subject, body, one --attach for each file, and the recipient
        // last without an option name.
        std::vector<std::string> expected = {"--subject", message.m_Subject, "--body", message.m_Body,
                                             "--attach", "/tmp/A b $(c);d.txt"};
        if (c.m_Attachments == 2)
        {
            expected.push_back("--attach");
            expected.push_back("/tmp/g round.jpg");
        }
        expected.push_back("sets@example.org");
        EXPECT_EQ(program.Arguments(), expected) << c.m_Attachments;
    }
}

TEST(MailTest, FailuresAreTold)
{
    struct cCase
    {
        int m_Exit;
        eMailResult m_Result;
    } cases[] = {{-1, MAIL_NO_PROGRAM}, {3, MAIL_NO_LOGON}, {4, MAIL_NOT_SENT}, {1, MAIL_NOT_SENT}};
    for (const cCase& c : cases)
    {
        FakeMailProgram program(c.m_Exit);
        cMailMessage message = {"s", "b", "to@example.org", 0, {}};
        EXPECT_EQ(MailSend(message), c.m_Result) << c.m_Exit;
    }
}
