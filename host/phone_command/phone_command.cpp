#include "host/phone_command/phone_command.h"

#include "host/command/display_options.h"
#include "host/command/output_file.h"
#include "host/drawing/render_module.h"
#include "host/phone/app_interface.h"
#include "host/phone/phone.h"
#include "host/phone_command/durable_file.h"
#include "host/phone_command/listen_address.h"
#include "host/phone_command/phone_summary.h"
#include "host/phone_command/provider_identity.h"
#include "host/phone_command/signing_key_options.h"
#include "host/phone_page/phone_page.h"
#include "host/push_service/push_service.h"
#include "host/push_service/self_signed_certificate.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <event2/event.h>
#include <event2/http.h>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

namespace tessary::host::phone_command {
namespace {

namespace fs = std::filesystem;

struct PhoneCommandOptions {
    std::string state = "phone-state";
    std::string push = "127.0.0.1:2197";
    std::string page = "127.0.0.1:8080";
    std::string bundleId = phone::PhoneOptions{}.bundleId;
    std::string key, keyId, teamId;
    std::string certificate, certificateKey;
    bool cleartext = false;
    command::DisplayOptions display;
};

// Holds STATE/phone.lock for the life of the process, so that two phones never write one state folder.
class StateLock {
public:
    explicit StateLock(const fs::path& stateDir) {
        const fs::path path = stateDir / "phone.lock";
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0)
            throw std::runtime_error("cannot open " + path.string() + ": " + std::strerror(errno));
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd_);
            throw std::runtime_error(error == EWOULDBLOCK
                                         ? "another phone is running on " + stateDir.string()
                                         : "cannot lock " + path.string() + ": " + std::strerror(error));
        }
    }
    ~StateLock() { ::close(fd_); }
    StateLock(const StateLock&) = delete;
    StateLock& operator=(const StateLock&) = delete;

private:
    int fd_ = -1;
};

// A libevent event, freed with its owner.
using Event = std::unique_ptr<event, void (*)(event*)>;

// What the signal handlers stop: the first SIGINT or SIGTERM stops the push service gracefully and ends
// the loop once it has; a second ends the loop at once.
struct Stopping {
    event_base* loop;
    push_service::PushService* service;
    bool asked = false;
};

void onSignal(evutil_socket_t signal, short, void* argument) {
    auto& stopping = *static_cast<Stopping*>(argument);
    if (stopping.asked) {
        event_base_loopbreak(stopping.loop);
        return;
    }
    stopping.asked = true;
    std::cerr << "tessary-live-activity: " << (signal == SIGINT ? "SIGINT" : "SIGTERM")
              << ": answering the pushes in flight, then stopping\n";
    stopping.service->stop([loop = stopping.loop] { event_base_loopexit(loop, nullptr); });
}

std::string pageAddress(const phone::Phone& phone) {
    std::string address;
    evhttp_foreach_bound_socket(
        phone.appInterface()->http(),
        [](evhttp_bound_socket* socket, void* out) {
            auto& text = *static_cast<std::string*>(out);
            if (text.empty())
                text = boundAddress(evhttp_bound_socket_get_fd(socket));
        },
        &address);
    return address;
}

void warnBeyondLoopback(std::string_view option, const ListenAddress& address, std::string_view reached) {
    if (!isLoopbackHost(address.host))
        std::cerr << "tessary-live-activity: warning: " << option << " " << address.host
                  << " is not this machine's loopback: other machines may reach " << reached << '\n';
}

std::optional<push_service::TlsFiles> tlsFiles(const PhoneCommandOptions& options, const fs::path& state) {
    if (options.cleartext)
        return std::nullopt;
    if (!options.certificate.empty())
        return push_service::TlsFiles{fs::absolute(options.certificate),
                                      fs::absolute(options.certificateKey)};
    const push_service::TlsFiles made{state / "certificate.pem", state / "certificate-key.pem"};
    std::error_code error;
    if (!fs::exists(made.certificate, error) || !fs::exists(made.privateKey, error)) {
        push_service::writeSelfSignedCertificate(made.certificate, made.privateKey);
        std::cerr << "tessary-live-activity: made a self-signed certificate for 127.0.0.1 and localhost: "
                  << made.certificate.string() << '\n';
    }
    return made;
}

int runPhone(const PhoneCommandOptions& options) {
    // A client that leaves mid-answer is the server's to notice, not a reason to end the process.
    std::signal(SIGPIPE, SIG_IGN);
    const ListenAddress pushAt = parseListenAddress(options.push), pageAt = parseListenAddress(options.page);
    const fs::path state = fs::absolute(options.state);
    fs::create_directories(state);
    const StateLock lock(state);
    // phone.json says that a phone listens: until this one does, there is none.
    fs::remove(state / "phone.json");

    std::optional<ProviderIdentity> identity;
    if (!options.key.empty())
        identity = givenProviderIdentity(options.key, options.keyId, options.teamId);
    else if (!(identity = readProviderIdentity(state)))
        identity = makeProviderIdentity(state);
    const std::optional<push_service::TlsFiles> tls = tlsFiles(options, state);

    const std::unique_ptr<event_base, void (*)(event_base*)> loop(event_base_new(), event_base_free);
    if (!loop)
        throw std::runtime_error("cannot make an event loop");
    phone::Phone phone(loop.get(), {.stateDir = state, .bundleId = options.bundleId});
    for (const std::string& repair : phone.stateFolder().repairs())
        std::cerr << "tessary-live-activity: " << state.string() << ": " << repair << '\n';
    for (const std::string& problem : phone.restoreProblems())
        std::cerr << "tessary-live-activity: " << state.string() << ": " << problem << '\n';

    push_service::PushService service(loop.get(),
                                      {.bundleId = options.bundleId,
                                       .keyId = identity->keyId,
                                       .teamId = identity->teamId,
                                       .verifyingKey = identity->key,
                                       .tls = tls},
                                      phone);
    warnBeyondLoopback("--push", pushAt, "the push service");
    service.listen(pushAt.host, pushAt.port);
    warnBeyondLoopback("--page", pageAt, "the page and the app interface, which take calls from anyone");
    phone.startAppInterface(loop.get(), pageAt.host, pageAt.port);

    const PhoneSummary summary{
        .push = (tls ? "https://" : "http://") + service.address(),
        .page = "http://" + pageAddress(phone) + "/",
        .bundleId = options.bundleId,
        .topic = phone.model().topic(),
        .teamId = identity->teamId,
        .keyId = identity->keyId,
        .keyFile = identity->keyFile,
        .certificateFile = tls ? std::optional(tls->certificate) : std::nullopt,
        .pushToStartTokens = phone.model().pushToStartTokens(),
    };
    const std::string json = phoneSummaryJson(summary);
    const phone_page::PhonePage page(loop.get(), phone,
                                     {.summaryJson = json, .environment = options.display.environment()});
    try {
        (void)drawing::renderModule();
    } catch (const std::runtime_error& error) {
        std::cerr << "tessary-live-activity: warning: the page cannot draw its pictures: " << error.what()
                  << '\n';
    }

    Stopping stopping{loop.get(), &service};
    const Event interrupt(evsignal_new(loop.get(), SIGINT, &onSignal, &stopping), event_free);
    const Event terminate(evsignal_new(loop.get(), SIGTERM, &onSignal, &stopping), event_free);
    if (!interrupt || !terminate || event_add(interrupt.get(), nullptr) != 0
        || event_add(terminate.get(), nullptr) != 0)
        throw std::runtime_error("cannot wait for SIGINT and SIGTERM");

    replaceFileDurably(state / "phone.json", json + "\n", 0644);
    std::cout << json << std::endl;
    std::cerr << "tessary-live-activity: the phone's page is " << summary.page
              << "; SIGINT or SIGTERM stops it\n";

    if (event_base_dispatch(loop.get()) < 0)
        throw std::runtime_error("the event loop failed");
    std::cerr << "tessary-live-activity: stopped; everything the phone answered is kept in " << state.string()
              << '\n';
    return 0;
}

// A check that a value is a bundle identifier: letters, digits and '-', in dot-separated parts.
std::string bundleIdentifierProblem(const std::string& text) {
    bool partEmpty = true;
    for (const char c : text) {
        if (c == '.') {
            if (partEmpty)
                return "\"" + text
                       + "\" is not a bundle identifier (letters, digits and -, in dot-separated parts)";
            partEmpty = true;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') {
            partEmpty = false;
        } else {
            return "\"" + text
                   + "\" is not a bundle identifier (letters, digits and -, in dot-separated parts)";
        }
    }
    return partEmpty
               ? "\"" + text + "\" is not a bundle identifier (letters, digits and -, in dot-separated parts)"
               : std::string();
}

} // namespace

void addPhoneCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<PhoneCommandOptions>();
    auto* command = app.add_subcommand(
        "phone", "Stand in for a phone that push servers reach: the platform's push service (HTTP/2), the "
                 "app's interface and a live page of what the phone shows, until SIGINT or SIGTERM");
    command
        ->add_option("--state", options->state,
                     "The folder the phone keeps everything in, made if missing; a phone started on it again "
                     "resumes where it was")
        ->capture_default_str();
    const auto address = [](const std::string& text) {
        try {
            (void)parseListenAddress(text);
            return std::string();
        } catch (const std::invalid_argument& error) {
            return std::string(error.what());
        }
    };
    command
        ->add_option("--push", options->push,
                     "Where the push service listens, HOST:PORT (port 0: a free one)")
        ->check(CLI::Validator(address, "HOST:PORT", "HOST:PORT"))
        ->capture_default_str();
    command
        ->add_option("--page", options->page,
                     "Where the page and the app interface listen, HOST:PORT (port 0: a free one)")
        ->check(CLI::Validator(address, "HOST:PORT", "HOST:PORT"))
        ->capture_default_str();
    command
        ->add_option("--bundle-id", options->bundleId,
                     "The app's bundle id; pushes are accepted for <bundle id>.push-type.liveactivity")
        ->check(CLI::Validator(bundleIdentifierProblem, "BUNDLE-ID", "BUNDLE-ID"))
        ->capture_default_str();
    addSigningKeyOptions(
        *command, options->key, options->keyId, options->teamId,
        "The provider's signing key, a PKCS#8 PEM file (.p8); without it the phone makes one "
        "in the state folder and keeps it");
    auto* certificate =
        command->add_option("--certificate", options->certificate,
                            "The push service's TLS certificate (PEM); without it the phone makes "
                            "a self-signed one for 127.0.0.1 and localhost in the state folder");
    auto* certificateKey = command->add_option("--certificate-key", options->certificateKey,
                                               "The certificate's private key (PEM)");
    certificate->needs(certificateKey);
    certificateKey->needs(certificate);
    auto* cleartext = command->add_flag("--cleartext", options->cleartext,
                                        "Serve HTTP/2 without TLS (prior knowledge), for local tools");
    cleartext->excludes(certificate)->excludes(certificateKey);
    addDisplayOptions(*command, options->display);
    command->footer("Once both listen, the phone writes STATE/phone.json and prints the same line: where it "
                    "listens, the topic, the key and ids provider tokens are signed with, the certificate to "
                    "trust, and the push-to-start tokens (docs/phone.md). Exit status: 0 after SIGINT or "
                    "SIGTERM, 1 when it cannot start, 2 usage.");
    command->callback([options, &exitCode] {
        try {
            exitCode = runPhone(*options);
        } catch (const std::exception& error) {
            std::cerr << "tessary-live-activity: phone: " << error.what() << '\n';
            exitCode = 1;
        }
    });
}

} // namespace tessary::host::phone_command
