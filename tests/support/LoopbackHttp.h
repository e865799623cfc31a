#pragma once
// A small HTTP server on 127.0.0.1 for the network tests: it serves the files the test
// gives it (any status and body), 404 for the rest, one request per connection, and keeps
// the paths it was asked for and the agent that asked. A file may also come as a hostile
// server sends it: a trickle, a body that never ends, or one cut short of its length; or
// every request gets the same bytes as the whole answer, status line and headers included.
// It runs on its own thread for the life of the object.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackHttp
{
public:
    LoopbackHttp()
    {
        m_Listener = socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        setsockopt(m_Listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        listen(m_Listener, 16);
        // The fetches honour the proxy settings; this server is reached directly.
        setenv("no_proxy", "127.0.0.1", 1);
        m_Thread = std::thread([this] { Serve(); });
    }

    ~LoopbackHttp()
    {
        m_Stop = true;
        shutdown(m_Listener, SHUT_RDWR);
        close(m_Listener);
        m_Thread.join();
    }

    // The file at that path (from the root, "/Quandrelix2/LevelsWeb/Index.txt").
    void Put(const std::string& path, const std::string& body, int status = 200)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Files[path] = {status, body};
    }

    // The base address of a folder of the server, ending in '/'.
    std::string Url(const std::string& folder) const
    {
        return "http://127.0.0.1:" + std::to_string(m_Port) + folder;
    }

    // The body a few bytes at a time, bytes every tenth of a second.
    void PutTrickle(const std::string& path, const std::string& body, size_t bytes)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Files[path] = {200, body, bytes, false, body.size()};
    }

    // The body over and over, without a length, until the client goes.
    void PutEndless(const std::string& path, const std::string& body)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Files[path] = {200, body, 0, true, body.size()};
    }

    // The whole body's length announced, then only its first bytes before the connection closes.
    void PutCut(const std::string& path, const std::string& body, size_t bytes)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Files[path] = {200, body, 0, false, bytes};
    }

    // What every path without a file of its own gets, in place of 404.
    void PutOthers(const std::string& body)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Others = {200, body};
        m_HasOthers = true;
    }

    // These bytes, as they stand, are the whole answer to every request from now on; the
    // connection closes after them.
    void PutAnswer(const std::string& bytes)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Answer = bytes;
        m_HasAnswer = true;
    }

    std::vector<std::string> Requests()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Requests;
    }

    std::string LastAgent()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Agent;
    }

    // A loopback address where nothing listens.
    static std::string ClosedUrl(const std::string& folder)
    {
        int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        close(probe);
        return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + folder;
    }

private:
    struct cFile
    {
        int m_Status;
        std::string m_Body;
        size_t m_Pace = 0;      // bytes a tenth of a second; 0 all at once
        bool m_Endless = false;
        size_t m_Sent = std::string::npos;   // bytes of the body sent before closing
    };

    bool Send(int client, const char* data, size_t size)
    {
        for (size_t sent = 0; sent < size;)
        {
            if (m_Stop)
                return false;
            ssize_t put = send(client, data + sent, size - sent, MSG_NOSIGNAL);
            if (put <= 0)
                return false;
            sent += (size_t)put;
        }
        return true;
    }

    void Serve()
    {
        while (!m_Stop)
        {
            int client = accept(m_Listener, nullptr, nullptr);
            if (client < 0)
                return;
            std::string request;
            char chunk[1024];
            while (request.find("\r\n\r\n") == std::string::npos)
            {
                ssize_t got = recv(client, chunk, sizeof(chunk), 0);
                if (got <= 0)
                    break;
                request.append(chunk, (size_t)got);
            }
            size_t start = request.find(' ') + 1;
            std::string path = request.substr(start, request.find(' ', start) - start);
            cFile file = {404, "<html>Not Found</html>"};
            std::string answer;
            bool raw = false;
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                m_Requests.push_back(path);
                size_t agent = request.find("User-Agent: ");
                m_Agent = agent == std::string::npos ? "" : request.substr(agent + 12, request.find("\r\n", agent) - agent - 12);
                auto found = m_Files.find(path);
                if (found != m_Files.end())
                    file = found->second;
                else if (m_HasOthers)
                    file = m_Others;
                raw = m_HasAnswer;
                answer = m_Answer;
            }
            if (raw)
            {
                Send(client, answer.data(), answer.size());
                close(client);
                continue;
            }
            std::string head = "HTTP/1.1 " + std::to_string(file.m_Status) + " X\r\n";
            if (!file.m_Endless)
                head += "Content-Length: " + std::to_string(file.m_Body.size()) + "\r\n";
            head += "Connection: close\r\n\r\n";
            if (Send(client, head.data(), head.size()))
            {
                size_t length = std::min(file.m_Sent, file.m_Body.size());
                do
                {
                    size_t step = file.m_Pace ? file.m_Pace : length;
                    bool open = true;
                    for (size_t at = 0; open && at < length; at += step)
                    {
                        open = Send(client, file.m_Body.data() + at, std::min(step, length - at));
                        if (file.m_Pace)
                            std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    }
                    if (!open)
                        break;
                } while (file.m_Endless && !m_Stop);
            }
            close(client);
        }
    }

    int m_Listener;
    int m_Port;
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
    std::mutex m_Mutex;
    std::map<std::string, cFile> m_Files;
    cFile m_Others = {404, ""};
    bool m_HasOthers = false;
    std::string m_Answer;
    bool m_HasAnswer = false;
    std::vector<std::string> m_Requests;
    std::string m_Agent;
};
