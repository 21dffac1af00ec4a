/*
 * Runs the WebSocket client and listener against each other, and against raw sockets that break
 * the protocol, to pin down what each side reports, refuses and drops. The tests drive an
 * `EventLoop` step by step: `EchoServer` returns what it gets, `Client` turns its callbacks into a
 * list of strings, and the test compares that list once a condition holds. `ServerByHand`,
 * `LenientTlsServer` and `handshake_by_hand` stand in for a peer where a proper one would not
 * misbehave. The later tests flood the listener from several loopback addresses, and judge by
 * peeking at the sockets who was answered and who was cut.
 */
#include "transport/web_socket.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <sys/resource.h>

#include <atomic>
#include <filesystem>
#include <list>
#include <thread>

#include "helpers.hpp"
#include "support/authority.hpp"
#include "support/certificate.hpp"
#include "support/environment.hpp"
#include "transport/detail/glib.hpp"
#include "transport/detail/tls_admission.hpp"
#include "transport/detail/upgrade.hpp"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

/// The listener's side of a certificate.
ListenerConfig tls_config(const Certificate& certificate) {
    EXPECT_TRUE(certificate.made);
    return {.certificate_file = certificate.file, .key_file = certificate.key};
}

// Sends each message back and keeps the texts. The callbacks hold references to list elements and
// to the server itself, so the sockets live in a `std::list`, whose elements stay put as others
// are added, and the server must not be moved. The listener comes last, so that it is made after
// what its callback fills and is destroyed before it.
struct EchoServer {
    std::list<WebSocket> sockets;
    std::vector<std::string> texts;
    int closed_count = 0;
    WebSocketListener listener;

    explicit EchoServer(EventLoop& loop, const ListenerConfig& config = {})
        : listener(loop, config, [this](WebSocket accepted) {
              WebSocket& socket = sockets.emplace_back(std::move(accepted));
              socket.callbacks_set({
                  .on_text =
                      [&](const std::string& text) {
                          // The text is recorded and echoed before a "close" takes effect, as a
                          // test expects that echo to arrive. Emptying the socket comes last
                          // because it gives up the very socket whose callback is running.
                          texts.push_back(text);
                          socket.send_text(text);
                          if (text == "close") socket = {};
                      },
                  .on_binary = [&](const Bytes& bytes) { socket.send_binary(bytes); },
                  .on_closed = [this] { ++closed_count; },
              });
          }) {}
};

// Records what its socket tells as strings such as "text hi", so that one comparison checks both
// kind and order. Binary messages are kept apart and leave no trace in `events`. The callbacks
// hold `this`, so a client must stay where it was made, and the socket is declared last so that
// the lists exist before it and outlast it.
struct Client {
    std::vector<std::string> events;
    std::vector<Bytes> binaries;
    WebSocket socket;

    /// Returns when the socket has opened or failed.
    Client(EventLoop& loop, const std::string& url, const std::string& trust_file = {})
        : socket(loop, url,
                 {.on_open = [this] { events.emplace_back("open"); },
                  .on_text = [this](const std::string& text) { events.push_back("text " + text); },
                  .on_binary = [this](Bytes bytes) { binaries.push_back(std::move(bytes)); },
                  .on_error = [this](const std::string& why) { events.push_back("error " + why); },
                  .on_closed = [this] { events.emplace_back("closed"); }},
                 trust_file) {
        // The loop has not been run since the socket was made, so it cannot be open yet and must
        // refuse the text.
        EXPECT_FALSE(socket.send_text("too early"));
        // The first event ends the wait. Tests that expect an error and "closed" straight after
        // construction therefore rest on both being told before the condition is looked at again.
        EXPECT_TRUE(run_until(loop, [this] { return closed() || !events.empty(); }));
    }

    // Looks at the last event only, so anything told after "closed" would make this false and show
    // up as a failure.
    bool closed() const { return !events.empty() && events.back() == "closed"; }
};

/// Asks by hand for the upgrade of a connected socket.
void upgrade_request(const PlainSocket& plain) {
    // `Connection` lists two tokens, so the listener has to find `Upgrade` among them rather than
    // compare the whole value. The key is the sample of the WebSocket standard; a fixed one will
    // do, as nobody here checks the reply.
    const std::string request =
        "GET / HTTP/1.1\r\nHost: test\r\nUpgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    plain.write({request.begin(), request.end()});
}

/// Opens a WebSocket by hand, to misbehave on it.
void handshake_by_hand(EventLoop& loop, const PlainSocket& plain, const EchoServer& server) {
    // A failed assertion leaves only this helper, so callers wrap it in `ASSERT_NO_FATAL_FAILURE`.
    // The wait takes any socket for its own, so the server must not have accepted one before.
    ASSERT_TRUE(plain.connect_to(server.listener.port()));
    upgrade_request(plain);
    ASSERT_TRUE(run_until(loop, [&] { return !server.sockets.empty(); }));
}

/// Answers one client's request as told, to misbehave towards it.
struct ServerByHand {
    // The order of the members matters: `url` is built from the port of `listening`, and the
    // thread, being last, is joined before the socket it accepts on is closed. That join waits for
    // `accept` to return, so a client has to call before the server goes.
    PlainSocket listening{SOCK_STREAM};
    std::string url = "ws://127.0.0.1:" + std::to_string(listening.port);
    std::jthread thread;

    /// `answer` is given the proper reply. `endless` is sent after it until the client hangs up.
    explicit ServerByHand(std::function<std::string(std::string)> answer, Bytes endless = {}) {
        // Listening starts before the thread does, so a client can connect as soon as the
        // constructor returns, even if `accept` has not been reached.
        EXPECT_EQ(listen(listening.fd, 1), 0);
        thread = std::jthread([this, answer = std::move(answer), endless = std::move(endless)] {
            const int client = accept(listening.fd, nullptr, nullptr);
            // The request is taken from a single read and cut to what came; a failed read's -1
            // becomes an empty request.
            std::string request(max_head_size, '\0');
            request.resize(std::max<ssize_t>(0, recv(client, request.data(), request.size(), 0)));
            const std::string reply = answer(upgrade_reply(request, "/").text);
            send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            // With nothing endless to send, `send` returns 0 and the loop ends at once. Otherwise
            // it runs until the client's hanging up makes `send` fail, which `MSG_NOSIGNAL` turns
            // into an error instead of a signal that would end the test process.
            while (send(client, endless.data(), endless.size(), MSG_NOSIGNAL) > 0) {
            }
            close(client);
        });
    }
};

/// Serves one TLS handshake with a certificate that OpenSSL would refuse to serve by default,
/// then hangs up.
struct LenientTlsServer {
    // Declared before the thread, so that the thread is joined while the socket is still open. It
    // serves a single caller, so each case needs a server of its own.
    PlainSocket listening{SOCK_STREAM};
    std::jthread thread;

    explicit LenientTlsServer(const ServerFiles& files) {
        EXPECT_EQ(listen(listening.fd, 1), 0);
        // Shared because the thread keeps its own copy, and goes on using it after the constructor
        // has returned.
        std::shared_ptr<SSL_CTX> context(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
        // Has to come before the certificate is loaded, since OpenSSL checks its strength against
        // the level at that moment.
        SSL_CTX_set_security_level(context.get(), 0);
        EXPECT_TRUE(
            SSL_CTX_use_certificate_chain_file(context.get(), files.certificate.c_str()) == 1 &&
            SSL_CTX_use_PrivateKey_file(context.get(), files.key.c_str(), SSL_FILETYPE_PEM) == 1);
        thread = std::jthread([this, context] {
            const int client = accept(listening.fd, nullptr, nullptr);
            const Owned<SSL, SSL_free> server(SSL_new(context.get()));
            SSL_set_fd(server.get(), client);
            // The result is not looked at: the client is expected to break off, and its own
            // account of why is what the test reads.
            SSL_accept(server.get());
            close(client);
        });
    }
};

/// The first flight of a TLS client, which a caller can send and then leave the server waiting.
/// Its key share is one that the server takes, so that the answer is the costly step.
Bytes client_hello() {
    const Owned<SSL_CTX, SSL_CTX_free> context(SSL_CTX_new(TLS_client_method()));
    SSL_CTX_set1_groups_list(context.get(), "X25519");
    const Owned<SSL, SSL_free> client(SSL_new(context.get()));
    // Memory takes the place of a socket: `SSL_connect` writes its hello into `sent`, finds
    // nothing to read and returns. `SSL_set_bio` hands both buffers to the client, so `sent` is
    // not freed here and must be read before the client goes.
    BIO* sent = BIO_new(BIO_s_mem());
    SSL_set_bio(client.get(), BIO_new(BIO_s_mem()), sent);
    SSL_connect(client.get());
    Bytes hello(BIO_ctrl_pending(sent));
    BIO_read(sent, hello.data(), static_cast<int>(hello.size()));
    return hello;
}

/// Whether the server has answered or hung up.
bool has_spoken(const PlainSocket& socket) {
    char byte = 0;
    // A hang-up gives 0 and waiting bytes give 1, while silence gives -1. Peeking leaves the byte
    // in place, so the same socket can be asked again and again.
    return recv(socket.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) >= 0;
}

/// A caller dropped with bytes unread is reset rather than closed.
bool has_hung_up(const PlainSocket& socket) {
    char byte = 0;
    // Bytes that still wait unread hide the end behind them: the count is then 1, and the answer
    // is no until they have been taken.
    const ssize_t count = recv(socket.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return count == 0 || (count < 0 && errno == ECONNRESET);
}

/// Another host's callers.
constexpr std::uint8_t other_host = 2;

}  // namespace

TEST(WebSocket, CarriesTextAndTheLargestMessagePlainAndEncrypted) {
    const Certificate certificate("IP:127.0.0.1");
    for (const ListenerConfig& config : {ListenerConfig{}, tls_config(certificate)}) {
        EventLoop loop;
        EchoServer server(loop, config);
        SCOPED_TRACE(server.listener.url());
        Client client(loop, server.listener.url(), certificate.file);
        EXPECT_TRUE(client.socket.is_loopback());

        // The largest message allowed, an empty one, and one of 20,000 bytes, which is more than
        // the 16,384 that a TLS record can carry and so has to be put together from several.
        const std::vector<Bytes> sent = {noise(web_socket_max_message), {}, noise(20'000)};
        // The last text ends in the first byte of a two-byte UTF-8 character. It has to arrive
        // with U+FFFD in that byte's place, and without costing the connection.
        for (const char* text : {"héllo", "", "cut \xC3"}) client.socket.send_text(text);
        // One byte too many is refused on the spot, and the sends that follow show that the socket
        // stays usable.
        EXPECT_FALSE(client.socket.send_binary(Bytes(web_socket_max_message + 1)));
        for (const Bytes& bytes : sent) EXPECT_TRUE(client.socket.send_binary(bytes));

        // Waiting for the binaries is enough for the texts too, as those were sent earlier on the
        // same connection and are echoed in order.
        ASSERT_TRUE(run_until(loop, [&] { return client.binaries.size() == sent.size(); }));
        EXPECT_TRUE(client.binaries == sent);
        EXPECT_THAT(client.events, ElementsAre("open", "text héllo", "text ", "text cut \uFFFD"));
        EXPECT_TRUE(server.sockets.front().is_loopback());
    }
}

TEST(WebSocket, RefusesAnUntrustedCertificateAndOneForAnotherHost) {
    const Certificate ours("IP:127.0.0.1");
    const Certificate elsewhere("DNS:elsewhere.invalid");
    EventLoop loop;
    EchoServer untrusted(loop, tls_config(ours));
    EchoServer misnamed(loop, tls_config(elsewhere));
    const auto refused = ElementsAre(HasSubstr("certificate"), "closed");
    EXPECT_THAT(Client(loop, untrusted.listener.url()).events, refused);
    EXPECT_THAT(Client(loop, misnamed.listener.url(), elsewhere.file).events, refused);
    EXPECT_TRUE(untrusted.sockets.empty() && misnamed.sockets.empty());
}

TEST(WebSocket, ACertificateIsRefusedInWordsThatNameItsFault) {
    using std::chrono::hours;
    const Authority ours;
    const Authority theirs;
    ASSERT_TRUE(ours.made && theirs.made);
    const std::string untrusted =
        "error The certificate is signed by an authority not trusted here";
    // One row: what the server shows, the host by which it is dialled and the first event that the
    // client must tell. The signer is held by reference, so the authorities have to outlive the
    // table. The client trusts `ours` in every row.
    struct Case {
        const char* kind;
        const Authority& signer;
        ServerCertificate certificate;
        std::string first_event;
        const char* host = "127.0.0.1";
        /// Our own server won't serve a weak certificate, as some others do.
        bool weak_allowed = false;
    };
    // Where several faults meet, the last two rows fix which is told: a wrong name goes before an
    // unknown authority, and that before expiry. So a certificate with all three is "for another
    // name", and with the name put right it is "not trusted here", though it ran out an hour ago.
    const Case cases[] = {
        {"good", ours, {}, "open"},
        {"good, by name", ours, {.subject = "DNS:localhost"}, "open", "localhost"},
        {"another name",
         ours,
         {.subject = "DNS:elsewhere.invalid"},
         "error The certificate is for another name"},
        {"another name, by name",
         ours,
         {.subject = "DNS:elsewhere.invalid"},
         "error The certificate is for another name",
         "localhost"},
        {"unknown authority", theirs, {}, untrusted},
        {"no intermediate", ours, {.whole_chain = false}, untrusted},
        {"expired",
         ours,
         {.valid_from = -hours(48), .valid_until = -hours(24)},
         "error The certificate has expired"},
        {"not yet valid",
         ours,
         {.valid_from = hours(24), .valid_until = hours(48)},
         "error The certificate is not valid yet"},
        {"signed with SHA-1",
         ours,
         {.digest = EVP_sha1},
         "error The certificate uses weak cryptography",
         "127.0.0.1",
         true},
        {"expired, another name and unknown authority",
         theirs,
         {.subject = "DNS:elsewhere.invalid", .valid_until = -hours(1)},
         "error The certificate is for another name"},
        {"expired and unknown authority", theirs, {.valid_until = -hours(1)}, untrusted},
    };
    EventLoop loop;
    for (const Case& row : cases) {
        const ServerFiles files = row.signer.server_files(row.certificate);
        const auto url_at = [&](int port) {
            return "wss://" + std::string(row.host) + ":" + std::to_string(port) + "/";
        };
        // The listener under test would refuse to load this certificate, so the row is served by
        // OpenSSL directly, with its demands lowered. The refusal comes during the handshake, so
        // no WebSocket reply is needed.
        if (row.weak_allowed) {
            const LenientTlsServer server(files);
            EXPECT_EQ(Client(loop, url_at(server.listening.port), ours.root_file).events.at(0),
                      row.first_event)
                << row.kind;
            continue;
        }
        const EchoServer server(loop,
                                {.certificate_file = files.certificate, .key_file = files.key});
        // Checked first, as a listener that failed to start would give the client a connection
        // error and hide what the row is about.
        ASSERT_EQ(server.listener.error(), "") << row.kind;
        EXPECT_EQ(Client(loop, url_at(server.listener.port()), ours.root_file).events.at(0),
                  row.first_event)
            << row.kind;
    }
}

TEST(WebSocket, TrustsTheAuthoritiesThatSslCertFileAndSslCertDirName) {
    const Authority ours;
    const Authority theirs;
    ASSERT_TRUE(ours.made && theirs.made);
    const ServerFiles files = ours.server_files({});
    EventLoop loop;
    const EchoServer server(loop, {.certificate_file = files.certificate, .key_file = files.key});

    const std::filesystem::path folder =
        std::filesystem::path(ours.root_file).parent_path() / "dir";
    std::filesystem::create_directory(folder);
    // OpenSSL looks up an authority in a directory by a file name made from the hash of its
    // subject, so the copy is found only under that name.
    std::filesystem::copy_file(ours.root_file, folder / ours.hashed_name());
    // Names nothing that exists. It fills the variable that is not being tried, so that the
    // system's own authorities cannot take its place.
    const std::string none = (folder / "none").string();
    // First the file alone, then the directory alone. The second value is a list parted by a colon
    // whose first entry is missing, which must not stop the search from reaching the next.
    const std::pair<std::string, std::string> trusting[] = {{ours.root_file, none},
                                                            {none, "/nowhere:" + folder.string()}};
    for (const auto& [file, dir] : trusting) {
        // The variables hold for one turn of the loop. Each new client must go by their present
        // values, not by what an earlier client in this process found.
        const ScopedVariable file_named("SSL_CERT_FILE", file.c_str());
        const ScopedVariable dir_named("SSL_CERT_DIR", dir.c_str());
        EXPECT_EQ(Client(loop, server.listener.url()).events.at(0), "open") << file << " " << dir;
    }

    const ScopedVariable file_named("SSL_CERT_FILE", theirs.root_file.c_str());
    const ScopedVariable dir_named("SSL_CERT_DIR", none.c_str());
    EXPECT_THAT(Client(loop, server.listener.url()).events.at(0), HasSubstr("not trusted"));
    // A file that is named takes the place of all the others.
    EXPECT_THAT(Client(loop, server.listener.url(), theirs.root_file).events.at(0),
                HasSubstr("not trusted"));
    // The variables still name only the other authority, so opening here shows that the file given
    // to the client decides alone.
    EXPECT_EQ(Client(loop, server.listener.url(), ours.root_file).events.at(0), "open");
}

TEST(WebSocket, AFailedOpenGivesAnErrorAndThenCloses) {
    EventLoop loop;
    const EchoServer server(loop, {.path = "/here"});
    // It has a port but never listens, so a connection to it is refused.
    const PlainSocket deaf(SOCK_STREAM);
    const std::string host = "://127.0.0.1:" + std::to_string(server.listener.port());
    // The first six fail as URLs: among them one without a host, one with a port above 65535 and
    // one with an unclosed bracket. The rest are well formed but have the wrong scheme, a path
    // other than the server's "/here", or a port where nobody listens.
    for (const std::string& url :
         std::vector<std::string>{"", "rubbish", "ws://", "ws:///here", "ws://127.0.0.1:99999/",
                                  "ws://[/", "http" + host + "/here", "ws" + host + "/there",
                                  "ws://127.0.0.1:" + std::to_string(deaf.port)}) {
        Client client(loop, url);
        EXPECT_THAT(client.events, ElementsAre(StartsWith("error "), "closed")) << url;
        EXPECT_FALSE(client.socket.send_text("too late"));
    }
}

TEST(WebSocket, AFailedOpenIsToldInAFewWords) {
    const PlainSocket deaf(SOCK_STREAM);
    // What these two receive is the start of a TLS handshake, not a request. They ignore the reply
    // made from it and send nothing, or plain HTTP, in its place.
    const ServerByHand hanging_up([](const std::string&) { return std::string(); });
    const ServerByHand plain_http([](const std::string&) { return "HTTP/1.1 400 Bad\r\n\r\n"; });
    const std::pair<std::string, std::string> cases[] = {
        {"ws://127.0.0.1:" + std::to_string(deaf.port), "error The connection was refused"},
        {"wss" + hanging_up.url.substr(2), "error The server did not answer in TLS"},
        {"wss" + plain_http.url.substr(2), "error The TLS handshake failed"},
    };
    EventLoop loop;
    for (const auto& [url, error] : cases) {
        EXPECT_THAT(Client(loop, url).events, ElementsAre(error, "closed")) << url;
    }
}

TEST(WebSocket, OpensOnlyOnTheProperReply) {
    // The third row's status line never ends and is longer than a head may be, so the client has
    // to give up rather than read on. The last row is right in all but `Sec-WebSocket-Accept`,
    // which answers the standard's sample key and not the one this client sent.
    const std::pair<std::string, std::string> cases[] = {
        {"", "error The server hung up"},
        {"rubbish\r\n\r\n", "error The answer is not HTTP"},
        {"HTTP/1.1 101 " + std::string(max_head_size, 'x'), "error The answer is not HTTP"},
        {"HTTP/1.1 302 Found\r\nLocation: /\r\n\r\n", "error HTTP 302 Found"},
        {"HTTP/1.1 101 OK\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
         "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n",
         "error The answer does not open a WebSocket"},
    };
    EventLoop loop;
    for (const auto& row : cases) {
        const ServerByHand server([&](const std::string&) { return row.first; });
        EXPECT_THAT(Client(loop, server.url).events, ElementsAre(row.second, "closed"));
    }
}

TEST(WebSocket, DropsAServerWhoseMessageNeverEnds) {
    // A whole text right behind the reply, the start of a binary message, and then continuations.
    const std::string start = {'\x81', 2, 'h', 'i', 0x02, 1, 0};
    // A continuation without the final bit, and unmasked as a server's frames are. The 126 says
    // that a two-byte length follows: 1000 >> 8 is 3 and 1000 & 255 is 232, and 3 * 256 + 232 =
    // 1000. With its four bytes of header the frame is 1004 bytes long.
    Bytes fragment = {0x00, 126, 1000 >> 8, 1000 & 255};
    fragment.resize(fragment.size() + 1000);
    const ServerByHand server([&](const std::string& reply) { return reply + start; }, fragment);

    EventLoop loop;
    Client client(loop, server.url);
    EXPECT_TRUE(run_until(loop, [&] { return client.closed(); }));
    // Once a socket has opened, being dropped is told by "closed" alone, with no error before it.
    EXPECT_THAT(client.events, ElementsAre("open", "text hi", "closed"));
}

TEST(WebSocket, TheRequestNamesTheHostAndPathAndNoUrlAddsAHeader) {
    const std::pair<const char*, std::string> cases[] = {
        {"wss://example.org/game/ws?a=b", "GET /game/ws?a=b HTTP/1.1\r\nHost: example.org\r\n"},
        {"ws://[::1]:8443", "GET / HTTP/1.1\r\nHost: [::1]:8443\r\n"},
        {"ws://a%0D%0Ab/c\r\nd e", "GET /c%0D%0Ad%20e HTTP/1.1\r\nHost: a%0D%0Ab\r\n"},
    };
    for (const auto& [text, start] : cases) {
        const OwnedUri url = url_parse(text);
        ASSERT_TRUE(url) << text;
        // Two of the URLs name no port, yet one has to be known in order to connect, so the
        // scheme's own must be given. The `Host` line still leaves it out.
        EXPECT_GT(g_uri_get_port(url.get()), 0);
        EXPECT_THAT(upgrade_request(url.get()).text, StartsWith(start));
    }
}

TEST(WebSocket, TheLastMessageBeforeClosingArrivesInBothDirections) {
    EventLoop loop;
    EchoServer server(loop);
    Client dropped(loop, server.listener.url());
    dropped.socket.send_text("close");
    ASSERT_TRUE(run_until(loop, [&] { return dropped.closed(); }));
    EXPECT_THAT(dropped.events, ElementsAre("open", "text close", "closed"));
    EXPECT_FALSE(dropped.socket.is_open());

    // The client is a temporary, gone at the end of this statement before the loop has run again.
    // Its message must go out all the same.
    Client(loop, server.listener.url()).socket.send_text("goodbye");
    // Only the second connection counts: the first was given up by the server itself, and
    // `on_closed` is not called for that.
    ASSERT_TRUE(run_until(loop, [&] { return server.closed_count == 1; }));
    EXPECT_THAT(server.texts, ElementsAre("close", "goodbye"));
}

TEST(WebSocket, QuittingAtAnyMomentIsCleanAndSilent) {
    const Certificate certificate("IP:127.0.0.1");
    // The round's number picks the case: odd rounds are encrypted, `round / 4` messages go out
    // before the end, from 0 to 19, and a remainder of 2 or 3 by four ends the server first. Round
    // 47 is thus encrypted, sends 11 messages and loses its server before the client quits.
    for (int round = 0; round < 80; ++round) {
        auto server_thread = std::make_unique<LoopThread>();
        std::unique_ptr<EchoServer> server;
        server_thread->loop().call([&] {
            server = std::make_unique<EchoServer>(
                server_thread->loop(), round % 2 ? tls_config(certificate) : ListenerConfig{});
        });
        // Runs twice in half the rounds, and the second call finds no thread and does nothing. The
        // server is destroyed on its own loop's thread, and before that thread ends.
        const auto server_end = [&] {
            if (server_thread) server_thread->loop().call([&] { server.reset(); });
            server_thread.reset();
        };

        std::atomic<bool> gone = false;
        // Takes whatever a callback is given, and so serves for all five. The flag is atomic
        // because the callbacks run on the loop's thread while this one sets it.
        const auto still_wanted = [&gone](auto&&...) { EXPECT_FALSE(gone); };
        {
            LoopThread thread;
            WebSocket socket(thread.loop(), server->listener.url(),
                             {still_wanted, still_wanted, still_wanted, still_wanted, still_wanted},
                             certificate.file);
            for (int i = 0; i < round / 4; ++i) {
                socket.send_binary(noise(1000));
                std::this_thread::sleep_for(300us);
            }
            if (round % 4 >= 2) server_end();
            // The flag is set only after the socket is gone, and the loop's thread ends later
            // still, so a callback left behind would have time to run and fail the test.
            socket = {};
            gone = true;
        }
        server_end();
    }
}

TEST(WebSocketListener, SaysWhyItCannotListen) {
    // Two certificates for the same name, so that in the last row only the key is at fault.
    const Certificate first("IP:127.0.0.1");
    const Certificate second("IP:127.0.0.1");
    EventLoop loop;
    const EchoServer running(loop);
    const std::pair<ListenerConfig, std::string> cases[] = {
        {{.port = running.listener.port()}, "in use"},
        {{.address = "nonsense"}, "Can't listen on nonsense:0"},
        {{.certificate_file = first.file}, "together"},
        {{.certificate_file = first.file + "-missing", .key_file = first.key}, "was not found"},
        {{.certificate_file = first.file, .key_file = second.key},
         "is not the key of the certificate"},
    };
    for (const auto& [config, reason] : cases) {
        EXPECT_THAT(WebSocketListener(loop, config, {}).error(), HasSubstr(reason));
    }
}

TEST(WebSocketListener, SilentCallersDoNotKeepPlayersOut) {
    EventLoop loop;
    const EchoServer server(loop);
    // A slow player on another host, who has connected but not yet asked for the upgrade.
    const PlainSocket slow(SOCK_STREAM, 3);
    ASSERT_TRUE(slow.connect_to(server.listener.port()));
    run_for(loop, 1ms);

    std::list<PlainSocket> silent;
    // More callers than the listener keeps waiting, as the oldest is expected to be cut. The loop
    // runs after every tenth, so that they are accepted along the way and do not pile up in the
    // system's queue.
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(silent.emplace_back(SOCK_STREAM).connect_to(server.listener.port()));
        if (i % 10 == 0) run_for(loop, 1ms);
    }
    EXPECT_TRUE(Client(loop, server.listener.url()).socket.is_open());
    char byte = 0;
    EXPECT_EQ(recv(silent.front().fd, &byte, 1, MSG_DONTWAIT), 0) << "the oldest was not dropped";

    upgrade_request(slow);
    // The second socket is the slow player's. The first was that of the client above, which is
    // gone by now but stays in the list, since the server never removes one.
    EXPECT_TRUE(run_until(loop, [&] { return server.sockets.size() == 2; }))
        << "one host's callers pushed out another's";
}

TEST(WebSocketListener, AClientThatDoesNotReadIsCountedAndAtLastDropped) {
    EventLoop loop;
    EchoServer server(loop);
    const PlainSocket plain(SOCK_STREAM);
    ASSERT_NO_FATAL_FAILURE(handshake_by_hand(loop, plain, server));
    const Bytes megabyte(1 << 20);
    std::size_t most_buffered = 0;
    // The condition does the work: each look at it queues another megabyte for a client that reads
    // nothing. Once the system's buffers are full, the amount held by the server's socket grows
    // until the client is dropped.
    EXPECT_TRUE(run_until(loop, [&] {
        server.sockets.front().send_binary(megabyte);
        most_buffered = std::max(most_buffered, server.sockets.front().buffered_amount());
        return server.closed_count == 1;
    }));
    // The peak has to lie between 14 and 16 MiB. The margin is one message, the step by which the
    // amount grows.
    EXPECT_NEAR(most_buffered, 15 << 20, 1 << 20);
}

TEST(WebSocketListener, DropsAClientWhoseMessageIsTooLargeOrNeverEnds) {
    EventLoop loop;
    EchoServer server(loop, {.max_incoming_message = 1000});
    const PlainSocket plain(SOCK_STREAM);
    ASSERT_NO_FATAL_FAILURE(handshake_by_hand(loop, plain, server));
    // A masked binary frame of 1000 bytes without the final bit, and then only continuations.
    Bytes fragment = {0x02, 0x80 | 126, 1000 >> 8, 1000 & 255, 0, 0, 0, 0};
    fragment.resize(fragment.size() + 1000);
    EXPECT_TRUE(run_until(loop, [&] {
        plain.write(fragment);
        // Turns the opening frame into a continuation for the writes that follow. The first frame
        // reaches the limit of 1000 exactly, and the second would bring the message to 2000.
        fragment[0] = 0;
        return server.closed_count == 1;
    }));

    Client client(loop, server.listener.url());
    // The limit itself still passes and is echoed; one byte more costs the client its connection.
    client.socket.send_binary(noise(1000));
    ASSERT_TRUE(run_until(loop, [&] { return client.binaries.size() == 1; }));
    client.socket.send_binary(noise(1001));
    EXPECT_TRUE(run_until(loop, [&] { return client.closed(); }));
}

TEST(WebSocketListener, SilentTlsCallersDoNotHoldUpAnotherHostAndSoonLoseTheirPlace) {
    using Clock = std::chrono::steady_clock;
    const Certificate certificate;
    EventLoop loop;
    const EchoServer server(loop, tls_config(certificate));
    std::list<PlainSocket> silent;
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(
            silent.emplace_back(SOCK_STREAM, other_host).connect_to(server.listener.port()));
        if (i % 10 == 0) run_for(loop, 1ms);
    }
    // Its first record begun and never finished: no more than silence.
    const PlainSocket trickling(SOCK_STREAM, other_host + 2);
    ASSERT_TRUE(trickling.connect_to(server.listener.port()));
    // The header of a TLS record takes five bytes, so after these three the server cannot even
    // tell how long the record is.
    ASSERT_EQ(trickling.write(Bytes{22, 3, 1}), 3);
    const auto last_dialled = Clock::now();
    // Speaking anything but TLS, as a player who typed ws:// for wss:// would.
    const PlainSocket plain(SOCK_STREAM, other_host + 1);
    ASSERT_TRUE(plain.connect_to(server.listener.port()));
    upgrade_request(plain);

    EXPECT_TRUE(Client(loop, server.listener.url(), certificate.file).socket.is_open());
    EXPECT_LT(Clock::now() - last_dialled, 500ms);
    EXPECT_TRUE(has_hung_up(plain));
    // The silent callers still have time left when the player gets in, so it was not their being
    // dropped that made way.
    EXPECT_FALSE(has_spoken(silent.back()));

    // The second beyond the timeout is slack for a busy machine.
    EXPECT_TRUE(run_until(
        loop, [&] { return has_hung_up(silent.back()); }, tls_first_record_timeout + 1s));
    EXPECT_GE(Clock::now() - last_dialled, tls_first_record_timeout);
    // Three bytes buy no extra time: the trickling caller goes at about the same moment as the
    // silent ones.
    EXPECT_TRUE(run_until(
        loop, [&] { return has_hung_up(trickling); }, 1s));
}

// A full table of callers from many addresses, each holding as many: the one cut for a newcomer
// is of an address whose callers have sent nothing, however the addresses are ordered.
TEST(WebSocketListener, AFullTableCutsForANewcomerACallerThatHasSentNothingOfEquals) {
    // Each address holds equally many, so the number of callers cannot decide who is cut. Together
    // they fill the table, and the newcomer's address is one that none of them uses.
    constexpr int callers_per_host = 2;
    constexpr int hosts = listener_max_handshakes / callers_per_host;
    // Its callers have sent nothing; each of the others' has begun its hello.
    constexpr int silent_host = hosts / 2;
    const Certificate certificate;
    EventLoop loop;
    const EchoServer server(loop, tls_config(certificate));
    std::list<PlainSocket> spoken;
    std::list<PlainSocket> silent;
    for (int host = 0; host < hosts; ++host) {
        for (int i = 0; i < callers_per_host; ++i) {
            // The address is a single byte, so `other_host + hosts`, the newcomer's, must stay
            // within 255 if the listener's limit is ever raised.
            const auto address = static_cast<std::uint8_t>(other_host + host);
            PlainSocket& caller =
                (host == silent_host ? silent : spoken).emplace_back(SOCK_STREAM, address);
            ASSERT_TRUE(caller.connect_to(server.listener.port()));
            if (host != silent_host) {
                ASSERT_EQ(caller.write(Bytes{22, 3, 1}), 3);
            }
        }
        run_for(loop, 1ms);
    }
    // Lets the listener accept everyone and read what they sent before the newcomer comes. All the
    // waiting together has to stay below the first record's timeout, or callers would be dropped
    // for that instead.
    run_for(loop, 200ms);

    const PlainSocket newcomer(SOCK_STREAM, other_host + hosts);
    ASSERT_TRUE(newcomer.connect_to(server.listener.port()));
    run_for(loop, 200ms);
    // Exactly one goes, for the one place that is needed, and the newcomer keeps it.
    EXPECT_EQ(std::ranges::count_if(silent, has_hung_up), 1);
    EXPECT_EQ(std::ranges::count_if(spoken, has_hung_up), 0);
    EXPECT_FALSE(has_hung_up(newcomer));
}

TEST(WebSocketListener, AHostFloodingWithHandshakesIsAnsweredInTurnAndAnotherStillGetsIn) {
    using Clock = std::chrono::steady_clock;
    const Certificate certificate;
    EventLoop loop;
    const EchoServer server(loop, tls_config(certificate));
    // Made once and sent by every caller, so the flood costs the test next to nothing while the
    // server has to answer each in full.
    const Bytes hello = client_hello();
    ASSERT_FALSE(hello.empty());

    const auto start = Clock::now();
    std::list<PlainSocket> flood;
    for (int i = 0; i < 32; ++i) {
        PlainSocket& caller = flood.emplace_back(SOCK_STREAM, other_host);
        ASSERT_TRUE(caller.connect_to(server.listener.port()));
        ASSERT_EQ(caller.write(hello), std::ssize(hello));
    }

    // The player calls from another address than the flood, behind 32 handshakes that already
    // wait.
    EXPECT_TRUE(Client(loop, server.listener.url(), certificate.file).socket.is_open());
    EXPECT_LT(Clock::now() - start, 1s);
    // Every caller of the flood has its answer within its group's share of the loop.
    EXPECT_TRUE(run_until(
        loop, [&] { return std::ranges::all_of(flood, has_spoken); }, 1s));
}

/// The CPU time of this process so far, of all its threads.
std::chrono::microseconds process_time() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto of = [](const timeval& time) {
        return std::chrono::seconds(time.tv_sec) + std::chrono::microseconds(time.tv_usec);
    };
    // Time in user code and in the system's calls together, as sockets spend much of theirs in the
    // latter.
    return of(usage.ru_utime) + of(usage.ru_stime);
}

TEST(WebSocketListener, AHostThatHandshakesWithoutEndTakesItsShareOfTheLoopAndNoMore) {
    using Clock = std::chrono::steady_clock;
    constexpr int callers_at_once = 32;
    constexpr auto flood_time = 2s;
    // Its group's tenth of the loop, and what the test itself does besides.
    constexpr double max_share = 0.35;
    const Certificate certificate;
    EventLoop loop;
    const EchoServer server(loop, tls_config(certificate));
    const Bytes hello = client_hello();
    ASSERT_FALSE(hello.empty());
    // A failed assertion in here ends only this call, and the test goes on with its failure noted.
    const auto dial = [&](PlainSocket& caller) {
        ASSERT_TRUE(caller.connect_to(server.listener.port()));
        ASSERT_EQ(caller.write(hello), std::ssize(hello));
    };

    std::list<PlainSocket> flood;
    for (int i = 0; i < callers_at_once; ++i) dial(flood.emplace_back(SOCK_STREAM, other_host));
    int answered = 0;
    const auto time_before = process_time();
    const auto start = Clock::now();
    while (Clock::now() - start < flood_time) {
        run_for(loop, 5ms);
        // Callers that were answered are hung up on, and as many new ones dial in their place, so
        // that 32 are waiting again after each turn.
        const std::size_t spoken = std::erase_if(flood, has_spoken);
        answered += static_cast<int>(spoken);
        for (std::size_t i = 0; i < spoken; ++i) dial(flood.emplace_back(SOCK_STREAM, other_host));
    }
    // Processor time over elapsed time for the same span: 0.5 s of work in 2 s is a share of 0.25.
    // It covers the whole process, the dialling included, so it overstates what the listener
    // itself takes.
    const double share = std::chrono::duration<double>(process_time() - time_before) /
                         std::chrono::duration<double>(Clock::now() - start);
    std::printf("%d handshakes answered, with %.0f %% of the loop\n", answered, share * 100);
    // More than the first batch must have been answered. Otherwise a listener that had stalled
    // would pass with a fine low share.
    EXPECT_GT(answered, callers_at_once);
    EXPECT_LT(share, max_share);
}
