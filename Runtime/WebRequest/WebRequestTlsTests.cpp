#include "Runtime/VirtualFileSystem/TestFixtures/TempDirectory.h"
#include "Runtime/WebRequest/TestFixtures/WebRequestTestFixture.h"

#include <cstdlib>

namespace
{
// A server certificate for 127.0.0.1, made by openssl now; empty paths when it cannot be made.
struct TestCertificate
{
    TestCertificate()
    {
        const TolvaStr certificatePath = folder.Path("certificate.pem");
        const TolvaStr keyPath = folder.Path("key.pem");
        const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
                                    "-addext subjectAltName=IP:127.0.0.1 -keyout '" + std::string(keyPath.c_str()) +
                                    "' -out '" + std::string(certificatePath.c_str()) + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) == 0)
        {
            certificate = certificatePath.c_str();
            key = keyPath.c_str();
        }
    }
    TempDirectory folder;
    std::string certificate;
    std::string key;
};

// Names the certificate file the transfers trust while it lives, or none for the library's own
// store (no request runs meanwhile).
class TrustedCertificates
{
public:
    explicit TrustedCertificates(const char* file)
    {
        if (const char* old = std::getenv("SSL_CERT_FILE"))
            m_Old = old;
        if (file != nullptr)
            setenv("SSL_CERT_FILE", file, 1);
        else
            unsetenv("SSL_CERT_FILE");
    }
    ~TrustedCertificates()
    {
        if (m_Old.empty())
            unsetenv("SSL_CERT_FILE");
        else
            setenv("SSL_CERT_FILE", m_Old.c_str(), 1);
    }

private:
    std::string m_Old;
};
}

TEST_F(WebRequest, HttpsReachesAServerWhoseCertificateIsTrustedAndNoOther)
{
    TestCertificate certificate;
    ASSERT_FALSE(certificate.certificate.empty()) << "openssl could not make a certificate";
    LoopbackHttpServer server([](const HttpExchange& exchange) { return Text("secure " + exchange.method + " [" + exchange.body + "]"); },
                              certificate.certificate, certificate.key);
    ASSERT_EQ("https", server.Url("/").substr(0, 5));
    {
        TrustedCertificates trusted(certificate.certificate.c_str());
        Request request = NewRequest(server.Url("/upload"), kWebRequestPUT);
        Upload(*request, "over tls");
        DownloadHandlerBuffer* body = Buffer(*request);
        Send(*request);
        EXPECT_EQ(kWebErrorOK, request->GetError());
        EXPECT_EQ(200, request->GetResponseCode());
        EXPECT_EQ("secure PUT [over tls]", TextOf(*body));
    }
    // A certificate that nothing vouches for, whether the environment names other certificates or
    // none: the transfer is refused before any request is sent.
    for (const char* trustedFile : {static_cast<const char*>(nullptr), "/etc/ssl/certs/ca-certificates.crt"})
    {
        TrustedCertificates others(trustedFile);
        const size_t before = server.Requests().size();
        Request request = NewRequest(server.Url("/"));
        DownloadHandlerBuffer* body = Buffer(*request);
        Send(*request);
        EXPECT_EQ(kWebErrorSSLCACertError, request->GetError());
        EXPECT_STREQ("SSL CA certificate error", request->GetErrorString());
        EXPECT_EQ("", TextOf(*body));
        EXPECT_EQ(before, server.Requests().size());
    }
}
