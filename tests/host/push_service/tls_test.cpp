// TLS: the self-signed certificate made for the phone's first start, and ALPN that takes h2 only.
#include "host/push_service/self_signed_certificate.h"
#include "tests/host/push_service/service_fixture.h"

#include <filesystem>
#include <memory>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace tessary::host::push_service::testing {
namespace {

class TlsTest : public ServiceTest {
protected:
    TlsTest() {
        std::filesystem::create_directories(folder);
        writeSelfSignedCertificate(certificate, privateKey);
    }
    ~TlsTest() override { std::filesystem::remove_all(folder); }

    void startTls() {
        start([&](PushServiceOptions& o) { o.tls = TlsFiles{certificate, privateKey}; });
    }

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("push-tls-" + std::to_string(::getpid()));
    const std::filesystem::path certificate = folder / "push-service.pem";
    const std::filesystem::path privateKey = folder / "push-service-key.pem";
};

TEST_F(TlsTest, SelfSignedCertificateNamesLoopbackAndKeepsItsKeyPrivate) {
    struct stat info {};
    ASSERT_EQ(::stat(privateKey.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    FILE* file = std::fopen(certificate.c_str(), "r");
    ASSERT_NE(file, nullptr);
    const std::unique_ptr<X509, decltype(&X509_free)> parsed(PEM_read_X509(file, nullptr, nullptr, nullptr),
                                                             X509_free);
    std::fclose(file);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(X509_check_host(parsed.get(), "localhost", 0, 0, nullptr), 1);
    EXPECT_EQ(X509_check_ip_asc(parsed.get(), "127.0.0.1", 0), 1);
    EXPECT_EQ(X509_check_host(parsed.get(), "example.com", 0, 0, nullptr), 0);
    EXPECT_EQ(X509_verify(parsed.get(), X509_get0_pubkey(parsed.get())), 1); // self-signed
    EXPECT_GT(X509_cmp_current_time(X509_get0_notAfter(parsed.get())), 0);
}

TEST_F(TlsTest, ServesH2ToClientsThatTrustTheCertificate) {
    startTls();
    for (const std::string host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        const auto client =
            connect(ClientTls{.alpn = {"http/1.1", "h2"}, .trusted = certificate, .host = host});
        EXPECT_EQ(client->wait(client->request(pushFields(), payload)).status, 200);
        EXPECT_FALSE(client->disconnected());
    }
}

TEST_F(TlsTest, RefusesClientsThatDoNotNegotiateH2) {
    startTls();
    const auto http1 = connect(ClientTls{.alpn = {"http/1.1"}, .trusted = certificate});
    ASSERT_TRUE(run([&] { return http1->disconnected(); }));
    EXPECT_FALSE(http1->connected()); // the handshake failed

    const auto noAlpn = connect(ClientTls{.alpn = {}, .trusted = certificate});
    ASSERT_TRUE(run([&] { return noAlpn->disconnected(); }));
    EXPECT_TRUE(noAlpn->serverSettings().empty()); // closed without a word of HTTP/2

    const auto h2 = connect(ClientTls{.alpn = {"h2"}, .trusted = certificate});
    EXPECT_EQ(h2->wait(h2->request(pushFields(), payload)).status, 200);
    EXPECT_EQ(receiver.received.size(), 1u);
}

TEST_F(TlsTest, UnusableFilesAreNamed) {
    std::filesystem::copy_file(privateKey, folder / "not-a-certificate.pem");
    const std::vector<TlsFiles> unusable = {{folder / "not-a-certificate.pem", privateKey},
                                            {certificate, folder / "missing.pem"}};
    for (const TlsFiles& files : unusable) {
        try {
            start([&](PushServiceOptions& o) { o.tls = files; });
            ADD_FAILURE() << "started with " << files.certificate << " and " << files.privateKey;
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            EXPECT_TRUE(message.find(files.certificate.filename().string()) != std::string::npos
                        || message.find(files.privateKey.filename().string()) != std::string::npos)
                << message;
        }
    }
}

} // namespace
} // namespace tessary::host::push_service::testing
