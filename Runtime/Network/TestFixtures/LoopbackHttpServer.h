/*
 * One background thread polls the listening socket, accepts a client, does the TLS handshake if
 * there is one, reads a request, passes it to the test's function and writes the answer.
 * Connections are served strictly one after another, so a slow handler or a delayed answer holds
 * up the next client. The test's thread and the server's thread share the recorded requests under
 * a mutex and the stop flag as an atomic. The socket already listens when the constructor returns,
 * so a test can connect at once.
 */
#pragma once

// A small HTTP/1.1 server on 127.0.0.1 (a port the system picks) for the download and web-request tests: one
// request a connection, answered by the test's function, every request recorded as it came
// (bodies sent in chunks are joined). With a certificate and key it speaks HTTPS. It answers
// "100 Continue" to a request that expects it. Tests only.

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A TCP socket listening on a free loopback port, whose number goes into port.
inline int ListenOnLoopback(int& port, int backlog)
{
    const int listening = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    bind(listening, reinterpret_cast<sockaddr*>(&address), length);
    listen(listening, backlog);
    // The zeroed address asked for port 0, so the real number exists only after bind. It is read
    // back here, in network byte order.
    getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return listening;
}

struct HttpExchange
{
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;   // in the order they came
    std::string body;

    // The first header of the name (letter case ignored), or null.
    const std::string* Header(const std::string& name) const
    {
        // The pointer leads into this exchange's own list, so it lasts only as long as the
        // exchange and its unchanged headers.
        for (const auto& header : headers)
            if (strcasecmp(header.first.c_str(), name.c_str()) == 0)
                return &header.second;
        return nullptr;
    }
};

struct HttpAnswer
{
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    int delayMilliseconds = 0;      // before the answer is written
};

class LoopbackHttpServer
{
public:
    typedef std::function<HttpAnswer(const HttpExchange&)> Handler;

    explicit LoopbackHttpServer(Handler handler, const std::string& certificateFile = "", const std::string& keyFile = "")
        : m_Handler(std::move(handler))
    {
        if (!certificateFile.empty())
        {
            m_Tls = SSL_CTX_new(TLS_server_method());
            // A certificate or key that does not load leaves m_Tls null: the server then speaks
            // plain HTTP, and Url gives an http address.
            if (SSL_CTX_use_certificate_file(m_Tls, certificateFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
                SSL_CTX_use_PrivateKey_file(m_Tls, keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
            {
                SSL_CTX_free(m_Tls);
                m_Tls = nullptr;
            }
        }
        m_Socket = ListenOnLoopback(m_Port, 64);
        // Started last, because Serve reads m_Socket and m_Tls without a lock. Both must be set
        // before the thread exists and stay unchanged until it is joined.
        m_Thread = std::thread([this] { Serve(); });
    }

    ~LoopbackHttpServer()
    {
        // The flag is seen between connections and during an answer's delay. The socket and TLS
        // context go only after the join, as the thread uses them until then.
        m_Stop.store(true);
        m_Thread.join();
        close(m_Socket);
        if (m_Tls != nullptr)
            SSL_CTX_free(m_Tls);
    }

    int Port() const { return m_Port; }
    std::string Url(const std::string& path) const
    {
        return std::string(m_Tls != nullptr ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_Port) + path;
    }
    std::vector<HttpExchange> Requests() const
    {
        // A copy, so a test can look through it while the server goes on recording.
        std::lock_guard<std::mutex> lock(m_Mutex);
        return std::vector<HttpExchange>(m_Requests.begin(), m_Requests.end());
    }

private:
    // A connection's bytes, plain or through TLS.
    struct Connection
    {
        int fd;
        SSL* ssl;
        // Bytes received but not yet consumed. One read may bring the headers and part of the
        // body, so what is left over must stay for the next call.
        std::string pending;

        // Adds one read's bytes to pending. It waits up to 200 rounds of 50 ms, 10 s in all, and
        // gives false on a timeout, a close or an error.
        bool Fill()
        {
            char buffer[4096];
            for (int waited = 0; waited < 200; ++waited)
            {
                pollfd poller = {fd, POLLIN, 0};
                // TLS may hold decrypted bytes that poll on the socket knows nothing about, so
                // those are read without polling.
                if ((ssl == nullptr || SSL_pending(ssl) == 0) && poll(&poller, 1, 50) <= 0)
                    continue;
                const int got = ssl != nullptr ? SSL_read(ssl, buffer, sizeof(buffer)) : int(recv(fd, buffer, sizeof(buffer), 0));
                if (got <= 0)
                    return false;
                pending.append(buffer, size_t(got));
                return true;
            }
            return false;
        }
        bool ReadLine(std::string& line)
        {
            size_t end;
            while ((end = pending.find("\r\n")) == std::string::npos)
                if (!Fill())
                    return false;
            // With "a: b\r\nc" pending, line becomes "a: b" and "c" stays.
            line = pending.substr(0, end);
            pending.erase(0, end + 2);
            return true;
        }
        bool ReadBytes(size_t count, std::string& bytes)
        {
            while (pending.size() < count)
                if (!Fill())
                    return false;
            // Appends rather than replaces, which is how chunks are joined. When the bytes do not
            // all come, neither string is changed by this step.
            bytes.append(pending, 0, count);
            pending.erase(0, count);
            return true;
        }
        // MSG_NOSIGNAL keeps a client that hung up early from ending the test process with
        // SIGPIPE.
        void Write(const std::string& bytes)
        {
            if (ssl != nullptr)
                SSL_write(ssl, bytes.data(), int(bytes.size()));
            else
                send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        }
    };

    void Serve()
    {
        while (!m_Stop.load())
        {
            pollfd poller = {m_Socket, POLLIN, 0};
            // The short wait brings the loop back to the stop flag when no client comes.
            if (poll(&poller, 1, 20) <= 0)
                continue;
            const int client = accept(m_Socket, nullptr, nullptr);
            if (client < 0)
                continue;
            Connection connection = {client, nullptr, std::string()};
            if (m_Tls != nullptr)
            {
                connection.ssl = SSL_new(m_Tls);
                SSL_set_fd(connection.ssl, client);
                if (SSL_accept(connection.ssl) != 1)
                {
                    // A client that rejects the certificate costs only its own connection, and
                    // nothing is recorded for it.
                    SSL_free(connection.ssl);
                    close(client);
                    continue;
                }
            }
            Answer(connection);
            if (connection.ssl != nullptr)
            {
                SSL_shutdown(connection.ssl);
                SSL_free(connection.ssl);
            }
            close(client);
        }
    }

    void Answer(Connection& connection)
    {
        HttpExchange exchange;
        std::string line;
        if (!connection.ReadLine(line))
            return;
        const size_t space = line.find(' ');
        exchange.method = line.substr(0, space);
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so 6 - 3 - 1 = 2 characters are taken:
        // "/a".
        exchange.path = line.substr(space + 1, line.find(' ', space + 1) - space - 1);
        while (connection.ReadLine(line) && !line.empty())
        {
            const size_t colon = line.find(':');
            std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            exchange.headers.emplace_back(line.substr(0, colon), value);
        }
        // The client may hold its body back until it sees this reply, so it must go out before the
        // body is read.
        const std::string* expect = exchange.Header("Expect");
        if (expect != nullptr && strcasecmp(expect->c_str(), "100-continue") == 0)
            connection.Write("HTTP/1.1 100 Continue\r\n\r\n");
        const std::string* encoding = exchange.Header("Transfer-Encoding");
        if (encoding != nullptr && strcasecmp(encoding->c_str(), "chunked") == 0)
        {
            while (connection.ReadLine(line))
            {
                // The size is hexadecimal, "1a" being 26 bytes. Parsing stops at the first other
                // character, so an extension after ";" is ignored.
                const size_t size = std::strtoul(line.c_str(), nullptr, 16);
                if (size == 0)
                {
                    connection.ReadLine(line);
                    break;
                }
                // The line break that follows a chunk's data is read apart, to keep it out of the
                // body.
                std::string crlf;
                if (!connection.ReadBytes(size, exchange.body) || !connection.ReadBytes(2, crlf))
                    break;
            }
        }
        else if (const std::string* length = exchange.Header("Content-Length"))
            connection.ReadBytes(std::strtoul(length->c_str(), nullptr, 10), exchange.body);
        {
            // The lock ends with this block, before the handler runs, so a handler may itself call
            // Requests.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Requests.push_back(exchange);
        }
        const HttpAnswer answer = m_Handler(exchange);
        // Slept in steps of 10 ms so that the destructor can cut a long delay short. A delay of 25
        // takes three steps, 30 ms.
        for (int waited = 0; waited < answer.delayMilliseconds && !m_Stop.load(); waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " Status\r\n";
        for (const auto& header : answer.headers)
            head += header.first + ": " + header.second + "\r\n";
        head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
        // An answer to HEAD still states the body's length but leaves the body out.
        connection.Write(head + (exchange.method == "HEAD" ? std::string() : answer.body));
    }

    Handler m_Handler;
    SSL_CTX* m_Tls = nullptr;
    int m_Socket = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stop{false};
    mutable std::mutex m_Mutex;
    std::deque<HttpExchange> m_Requests;     // grows without moving those kept (a benchmark sends thousands)
    std::thread m_Thread;
};
