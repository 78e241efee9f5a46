#include "host/push_service/connection_token.h"
#include "host/push_service/identifiers.h"
#include "host/push_service/provider_token.h"
#include "host/push_service/signing_key.h"
#include "tests/host/push_service/test_tokens.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessary::host::push_service {
namespace {

using testing::goodToken;
using testing::signedToken;

constexpr std::int64_t now = 1'750'000'000; // seconds since 1970

std::string header(std::string_view alg, std::string_view kid) {
    return R"({"alg":")" + std::string(alg) + R"(","kid":")" + std::string(kid) + R"("})";
}
std::string claims(std::string_view iss, std::string_view iat) {
    return R"({"iss":")" + std::string(iss) + R"(","iat":)" + std::string(iat) + "}";
}

class ProviderTokenTest : public ::testing::Test {
protected:
    const SigningKey key = SigningKey::make();
    const ProviderTokenRules rules{
        .key = key, .keyId = std::string(testing::keyId), .teamId = std::string(testing::teamId)};
};

TEST_F(ProviderTokenTest, VerifiesFormClaimsAndSignature) {
    const SigningKey otherKey = SigningKey::make();
    const std::string good = goodToken(key.get(), now);
    const auto [head, body, signature] = [&] {
        const auto first = good.find('.'), second = good.rfind('.');
        return std::tuple(good.substr(0, first), good.substr(first + 1, second - first - 1),
                          good.substr(second + 1));
    }();
    std::string flipped = good;
    flipped[good.rfind('.') + 5] = flipped[good.rfind('.') + 5] == 'A' ? 'B' : 'A';

    struct Case {
        std::string name;
        std::string token;
        std::optional<std::int64_t> issuedAt;
    };
    const std::vector<Case> cases = {
        {"good", good, now},
        {"good with a typ member",
         signedToken(key.get(), R"({"typ":"JWT","alg":"ES256","kid":"KEY4567890"})",
                     claims(testing::teamId, "1750000000")),
         now},
        {"made by signProviderToken", signProviderToken(key, testing::keyId, testing::teamId, now), now},
        {"wrong kid",
         signedToken(key.get(), header("ES256", "OTHER45678"), claims(testing::teamId, "1750000000")),
         std::nullopt},
        {"no kid", signedToken(key.get(), R"({"alg":"ES256"})", claims(testing::teamId, "1750000000")),
         std::nullopt},
        {"wrong iss",
         signedToken(key.get(), header("ES256", testing::keyId), claims("OTHER67890", "1750000000")),
         std::nullopt},
        {"iat not an integer",
         signedToken(key.get(), header("ES256", testing::keyId), claims(testing::teamId, "1.5e9")),
         std::nullopt},
        {"iat a string",
         signedToken(key.get(), header("ES256", testing::keyId), claims(testing::teamId, "\"1750000000\"")),
         std::nullopt},
        {"no iat", signedToken(key.get(), header("ES256", testing::keyId), R"({"iss":"TEAM567890"})"),
         std::nullopt},
        {"not ES256",
         signedToken(key.get(), header("HS256", testing::keyId), claims(testing::teamId, "1750000000")),
         std::nullopt},
        {"alg none",
         head.substr(0, 0) + testing::base64url(R"({"alg":"none","kid":"KEY4567890"})") + "." + body + ".",
         std::nullopt},
        {"signed by another key", goodToken(otherKey.get(), now), std::nullopt},
        {"signature changed", flipped, std::nullopt},
        {"signature cut short", head + "." + body + "." + signature.substr(0, 80), std::nullopt},
        {"claims of another token",
         head + "." + testing::base64url(claims(testing::teamId, "1750000001")) + "." + signature,
         std::nullopt},
        {"padded", head + "." + body + "." + signature + "==", std::nullopt},
        {"two parts", head + "." + body, std::nullopt},
        {"four parts", good + ".x", std::nullopt},
        {"header not JSON", testing::base64url("{alg:ES256}") + "." + body + "." + signature, std::nullopt},
        {"header an array", testing::base64url("[]") + "." + body + "." + signature, std::nullopt},
        {"garbage", "not a token", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(verifyProviderToken(c.token, rules), c.issuedAt) << c.name;
}

// The rules of one connection's tokens over time; each step's verdict depends on the steps before.
TEST_F(ProviderTokenTest, ConnectionRulesOverTime) {
    const std::string a = "bearer " + goodToken(key.get(), now);
    const std::string b = "bearer " + goodToken(key.get(), now + 600);
    const std::string c = "bearer " + goodToken(key.get(), now + 1200);
    const std::string late = "bearer " + goodToken(key.get(), now + 5000);
    const std::string old = "bearer " + goodToken(key.get(), now + 10000 - 3300);
    const std::string fresh = "bearer " + goodToken(key.get(), now + 10300);
    struct Step {
        std::string what;
        std::int64_t atSeconds;
        std::optional<std::string> authorization;
        std::optional<Refusal> expected;
        bool newConnection = false;
    };
    const std::vector<Step> steps = {
        {"no header", now, std::nullopt, refusals::missingProviderToken},
        {"bearer without a token", now, "bearer ", refusals::missingProviderToken},
        {"another scheme", now, "basic abc", refusals::invalidProviderToken},
        {"garbage", now, "bearer abc.def.ghi", refusals::invalidProviderToken},
        {"first token", now + 10, a, std::nullopt},
        {"same token, scheme in capitals", now + 20, "Bearer " + a.substr(7), std::nullopt},
        {"renewed after 10 minutes", now + 610, b, refusals::tooManyProviderTokenUpdates},
        {"the first token still works", now + 620, a, std::nullopt},
        {"renewed 20 minutes after the first was first used", now + 1210, b, std::nullopt},
        {"back to the first, too soon", now + 1220, a, refusals::tooManyProviderTokenUpdates},
        {"issued too far ahead", now + 1230, late, refusals::invalidProviderToken},
        {"renewed again 20 minutes later", now + 2410, c, std::nullopt},
        {"an hour after its issue", now + 1200 + 3600, c, std::nullopt},
        {"past the hour", now + 1200 + 3601, c, refusals::expiredProviderToken},
        {"new connection, first token 55 minutes old", now + 10000, old, std::nullopt, true},
        {"it expires 5 minutes later", now + 10301, old, refusals::expiredProviderToken},
        {"an expired token may be renewed at once", now + 10302, fresh, std::nullopt},
    };
    ConnectionToken token;
    for (const Step& step : steps) {
        if (step.newConnection)
            token = ConnectionToken();
        const auto authorization =
            step.authorization ? std::optional<std::string_view>(*step.authorization) : std::nullopt;
        EXPECT_EQ(token.check(authorization, step.atSeconds * 1000, rules), step.expected) << step.what;
    }
}

TEST(SigningKeyTest, WritesPkcs8PrivateToItsOwnerAndLoadsItBack) {
    const auto folder = std::filesystem::temp_directory_path() / ("push-key-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto path = folder / "AuthKey.p8";
    const SigningKey key = SigningKey::make();
    key.write(path);

    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const SigningKey loaded = SigningKey::load(path);
    EXPECT_TRUE(loaded.pem().starts_with("-----BEGIN PRIVATE KEY-----\n"));
    const ProviderTokenRules rules{
        .key = loaded, .keyId = std::string(testing::keyId), .teamId = std::string(testing::teamId)};
    EXPECT_EQ(verifyProviderToken(goodToken(key.get(), now), rules), now);

    // Keys that cannot sign ES256, and files that hold no key.
    const auto pemOf = [](EVP_PKEY* other) {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PrivateKey(bio, other, nullptr, nullptr, 0, nullptr, nullptr);
        char* data = nullptr;
        const auto size = static_cast<std::size_t>(BIO_get_mem_data(bio, &data));
        const std::string pem(data, size);
        BIO_free(bio);
        EVP_PKEY_free(other);
        return pem;
    };
    EXPECT_THROW((void)SigningKey::fromPem(pemOf(EVP_EC_gen("P-384"))), std::runtime_error);
    EXPECT_THROW((void)SigningKey::fromPem(pemOf(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"))),
                 std::runtime_error);
    EXPECT_THROW((void)SigningKey::fromPem("-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n"),
                 std::runtime_error);
    try {
        (void)SigningKey::load(folder / "missing.p8");
        ADD_FAILURE() << "a missing file loaded";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("missing.p8"), std::string::npos) << error.what();
    }
    std::filesystem::remove_all(folder);
}

TEST(IdentifiersTest, TenCharacterIdsAndApnsIds) {
    for (int i = 0; i < 50; ++i) {
        const std::string id = makeTenCharacterId();
        EXPECT_EQ(id.size(), 10u);
        EXPECT_EQ(id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), std::string::npos) << id;
        const std::string apnsId = makeApnsId();
        EXPECT_TRUE(isCanonicalUuid(apnsId)) << apnsId;
        EXPECT_EQ(apnsId[14], '4') << apnsId;
    }
    EXPECT_NE(makeTenCharacterId(), makeTenCharacterId());
    EXPECT_TRUE(isCanonicalUuid("123e4567-e89b-12d3-a456-426614174000"));
    EXPECT_FALSE(isCanonicalUuid("123e4567e89b12d3a456426614174000"));
    EXPECT_FALSE(isCanonicalUuid("{123e4567-e89b-12d3-a456-426614174000}"));
    EXPECT_FALSE(isCanonicalUuid("123e4567-e89b-12d3-a456-42661417400g"));
}

} // namespace
} // namespace tessary::host::push_service
