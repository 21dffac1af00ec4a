// The certificate files that hosts give the real program, mistaken ones as they really make them:
// what it refuses to start with, what it starts with but warns of, and the line that it prints,
// which names the file at fault.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/authority.hpp"
#include "support/party.hpp"
#include "support/server_process.hpp"
#include "support/tls_client.hpp"

namespace {

/// A pair of files as given to `--cert` and `--key`, and what the server makes of them.
struct FilesCase {
    // Goes into SCOPED_TRACE, so a failed check says which pair of files it was about.
    const char* name;
    std::string certificate;  ///< the file's contents
    std::string key;
    // Settles three expectations at once: whether the first line says "Listening", whether the
    // test sends SIGTERM or lets the server end by itself, and whether the exit status is 0.
    bool starts = true;
    /// Each must be in the line that the server prints about the files; "CERT" and "KEY" stand
    /// for their paths. Empty for files that draw no line at all.
    std::vector<std::string> line;
    // The certificate's path then names a file that the test does not write, and `certificate`
    // goes unused.
    bool certificate_missing = false;
    /// The key's path names a FIFO, which nothing writes to, in place of a file.
    bool key_pipe = false;
};

// Takes `text` by value and edits that copy. The search is case-sensitive, so in "The key file KEY
// is not the key of" the lower-case words stay as they are. The pass for "KEY" also runs over the
// certificate's path, just put in, so that path must not contain "KEY".
std::string paths_put(std::string text, const std::string& certificate, const std::string& key) {
    for (const auto& [mark, path] : {std::pair{"CERT", certificate}, std::pair{"KEY", key}}) {
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
            // `mark` is a plain character pointer here, so its length (4 for "CERT", 3 for "KEY")
            // is taken through a string.
            text.replace(at, std::string(mark).size(), path);
            // Goes on after the path just put in. Without this step, a path that itself contained
            // the mark would be replaced within itself without end.
            at += path.size();
        }
    }
    return text;
}

/// All that the server printed, once it has ended.
std::vector<std::string> lines_to_end(ServerProcess& server) {
    // Counts on `first_line` giving the same line again, as the tests have asked for it before,
    // and on `next_line` going on from the second line.
    std::vector<std::string> lines = {server.first_line()};
    // An empty string is taken as the end of the output, so the server must have ended, or this
    // could wait for a line that does not come.
    for (std::string line = server.next_line(); !line.empty(); line = server.next_line()) {
        lines.push_back(line);
    }
    return lines;
}

// Ends each line with a newline: {"a", "b"} becomes "a\nb\n", and no lines give an empty text. It
// serves both the failure messages and the search through the whole output.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(ServerCertificateFiles, StartOrRefuseWithALineNamingTheFileAtFault) {
    const TestAuthority authority;
    // The cases about a faulty file pair it with parts of this good certificate where they can, so
    // that one thing is wrong at a time.
    const Signed good = authority.server_sign(KeyKind::p256);
    const Signed rsa = authority.server_sign(KeyKind::rsa2048);
    // The certificate's time ran from 100 days ago to 10 days ago, so it is over while the key
    // still matches: a reason to warn, not to refuse.
    const Signed expired = authority.server_sign(
        KeyKind::p256,
        {.valid_from = -std::chrono::days(100), .valid_until = -std::chrono::days(10)});
    const Signed early = authority.server_sign(
        KeyKind::p256,
        {.valid_from = std::chrono::days(10), .valid_until = std::chrono::days(100)});
    const Signed edwards = authority.server_sign(KeyKind::ed25519);
    // Stands against the RSA-2048 case, which must draw no line. The number of milliseconds
    // varies, so its case gives the text on either side of it.
    const Signed large = authority.server_sign(KeyKind::rsa4096);
    const std::string good_key = pem_of(good.key.get());

    const FilesCase cases[] = {
        {.name = "a P-256 chain", .certificate = authority.chain_of(good), .key = good_key},
        {.name = "an RSA-2048 chain",
         .certificate = authority.chain_of(rsa),
         .key = pem_of(rsa.key.get())},
        {.name = "expired",
         .certificate = authority.chain_of(expired),
         .key = pem_of(expired.key.get()),
         .line = {"Warning: the certificate in CERT expired on ", " UTC"}},
        {.name = "not yet valid",
         .certificate = authority.chain_of(early),
         .key = pem_of(early.key.get()),
         .line = {"Warning: the certificate in CERT is valid only from ", " UTC"}},
        {.name = "without its intermediate",
         .certificate = pem_of(good.certificate.get()),
         .key = good_key,
         .line = {"Warning: the certificate file CERT holds the server's certificate without the "
                  "one that issued it (CN=Test Intermediate)",
                  "full chain"}},
        {.name = "another certificate's key",
         .certificate = authority.chain_of(good),
         .key = pem_of(rsa.key.get()),
         .starts = false,
         .line = {"The key file KEY is not the key of the certificate in CERT"}},
        {.name = "a passphrase",
         .certificate = authority.chain_of(good),
         .key = pem_of(good.key.get(), "secret"),
         .starts = false,
         .line = {"The key file KEY is locked with a passphrase, which the server does not ask "
                  "for"}},
        {.name = "an empty certificate",
         .certificate = "",
         .key = good_key,
         .starts = false,
         .line = {"The certificate file CERT is empty"}},
        {.name = "DER",
         .certificate = der_of(good.certificate.get()),
         .key = good_key,
         .starts = false,
         .line = {"The certificate file CERT is not PEM", "it looks like DER"}},
        {.name = "swapped",
         .certificate = good_key,
         .key = authority.chain_of(good),
         .starts = false,
         .line = {"The certificate file CERT holds a private key but no certificate"}},
        {.name = "missing",
         .certificate = "",
         .key = good_key,
         .starts = false,
         .line = {"The certificate file CERT was not found"},
         .certificate_missing = true},
        {.name = "a pipe for the key",
         .certificate = authority.chain_of(good),
         .key = "",
         .starts = false,
         .line = {"The key file KEY is a pipe, not a PEM file"},
         .key_pipe = true},
        {.name = "Ed25519",
         .certificate = authority.chain_of(edwards),
         .key = pem_of(edwards.key.get()),
         .line = {"Warning: the key in KEY is Ed25519, which the game takes but web browsers "
                  "refuse"}},
        {.name = "RSA-4096",
         .certificate = authority.chain_of(large),
         .key = pem_of(large.key.get()),
         .line = {"Warning: a signature with the key in KEY takes ",
                  " ms, and every TLS handshake"}},
    };

    // All cases share this folder, and the later ones write over "fullchain.pem" and
    // "privkey.pem". "absent.pem" stays absent because no case writes it.
    const FileFolder folder;
    for (const FilesCase& files : cases) {
        SCOPED_TRACE(files.name);
        const std::string certificate = files.certificate_missing
                                            ? folder.path("absent.pem")
                                            : folder.write("fullchain.pem", files.certificate);
        // The pipe has a name of its own because `mkfifo` fails on a path that exists, and earlier
        // cases have left a "privkey.pem" behind. For the same reason a second case with a pipe
        // would need another name.
        const std::string key =
            files.key_pipe ? folder.path("pipe.pem") : folder.write("privkey.pem", files.key);
        if (files.key_pipe) {
            // Opening a FIFO to read normally blocks until something opens it to write, so a
            // server that simply opened its key file would hang here instead of printing its
            // refusal.
            ASSERT_EQ(mkfifo(key.c_str(), 0600), 0);
        }
        // In a session of its own, without a terminal that a prompt could wait on.
        ServerProcess server({"--listen", "127.0.0.1:0", "--cert", certificate, "--key", key},
                             {"/bin/sh", "-c", "exec setsid \"$0\" \"$@\""});
        // Compares two truths, so it fails both when a good pair is refused and when a bad one is
        // served.
        EXPECT_EQ(server.first_line().starts_with("Listening on wss://"), files.starts)
            << server.first_line();
        // A server that should refuse its files gets no SIGTERM: it has to end on its own.
        const int status = server.end(files.starts ? SIGTERM : 0);
        EXPECT_EQ(status == 0, files.starts);

        const std::vector<std::string> lines = lines_to_end(server);
        const std::string text = joined(lines);
        // OpenSSL's own prompt reads "Enter PEM pass phrase:", in two words. The server's refusal
        // writes "passphrase" in one, so it does not trip this check.
        EXPECT_EQ(text.find("pass phrase"), std::string::npos) << text;
        std::vector<std::string> about_files;
        for (const std::string& line : lines) {
            const bool names_one =
                line.find(certificate) != std::string::npos || line.find(key) != std::string::npos;
            if (names_one) about_files.push_back(line);
        }
        // For a pair without fault, no line may name either path, not even a harmless one.
        if (files.line.empty()) {
            EXPECT_TRUE(about_files.empty()) << text;
            continue;
        }
        // One fault must give one line, even in the swapped case, where both files are wrong.
        // Being an ASSERT, it also guards the index below, and a failure leaves the whole test,
        // with the later cases not run.
        ASSERT_EQ(about_files.size(), 1u) << text;
        // The parts are looked for separately, which leaves what lies between them open, such as
        // the date between "expired on " and " UTC".
        for (const std::string& part : files.line) {
            EXPECT_NE(about_files[0].find(paths_put(part, certificate, key)), std::string::npos)
                << about_files[0];
        }
    }
}

std::uint16_t server_port(const ServerProcess& server) {
    const std::string url = server.url();
    return static_cast<std::uint16_t>(std::stoi(url.substr(url.rfind(':') + 1)));
}

/// Where a host keeps the certificate and key of `served`, and the root that its players trust.
struct HostFiles {
    // These are paths, not contents. The tests unpack the three by position, and as all are
    // strings, a changed order would still compile and mix up the files.
    std::string certificate;
    std::string key;
    std::string root;
};

HostFiles host_files_write(const FileFolder& folder, const TestAuthority& authority,
                           const Signed& served) {
    return {.certificate = folder.write("fullchain.pem", authority.chain_of(served)),
            .key = folder.write("privkey.pem", pem_of(served.key.get())),
            .root = folder.write("root.pem", pem_of(authority.root.certificate.get()))};
}

TEST(ServerCertificateFiles, SighupServesRenewedFilesToNewCallersWhileLobbiesPlayOn) {
    const TestAuthority authority;
    // The names differ so that a caller can tell from the certificate which pair the server handed
    // it.
    const Signed first = authority.server_sign(KeyKind::p256, {.name = "First"});
    const Signed renewed = authority.server_sign(KeyKind::p256, {.name = "Renewed"});
    const Signed other = authority.server_sign(KeyKind::p256, {.name = "Other"});
    const FileFolder folder;
    const auto [certificate, key, root] = host_files_write(folder, authority, first);
    ServerProcess server({"--listen", "127.0.0.1:0", "--cert", certificate, "--key", key});
    ASSERT_TRUE(server.first_line().starts_with("Listening on wss://")) << server.first_line();

    Party party{.wait = [] { std::this_thread::sleep_for(std::chrono::milliseconds(16)); }};
    Player& member = party.add(net_link_create({.trust_file = root}), server.url());
    ASSERT_TRUE(party.meet({&member}));
    // Kept to show later that the member still has the same place, and did not drop out and join
    // anew.
    const int member_id = member.net.own_id;
    const TlsClientContext caller = tls_client_context(root);
    // Makes a new TLS connection at each call, as a reload affects new callers alone. A failed
    // handshake gives "nothing", which then shows up as a wrong name.
    const auto served = [&] {
        const TlsOutcome outcome = tls_try(caller.get(), "127.0.0.2", server_port(server));
        return outcome.done ? outcome.server_name : "nothing";
    };
    EXPECT_EQ(served(), "First");
    const auto plays_on = [&] {
        // The goal is set from the tick at the time of the call, so each call asks for more than a
        // second of fresh play: from tick 300, at 60 ticks a second, it needs 361.
        const int tick = member.session.rollback.confirmed_tick + ticks_per_second;
        return party.until([&] { return member.session.rollback.confirmed_tick > tick; }) &&
               member.net.state == NetState::in_lobby && member.net.own_id == member_id &&
               !member.ever_out_of_sync;
    };

    folder.write("fullchain.pem", authority.chain_of(renewed));
    folder.write("privkey.pem", pem_of(renewed.key.get()));
    // Sent after both files are in place; between the two writes the server would find the new
    // chain beside the old key.
    kill(server.pid(), SIGHUP);
    // Waiting for this line also orders the test: the caller below connects after the server has
    // dealt with the signal.
    EXPECT_EQ(server.next_line(), "Read the certificate " + certificate + " and the key " + key +
                                      " again: new connections get them");
    EXPECT_EQ(served(), "Renewed");
    EXPECT_TRUE(plays_on());

    // A renewal that went wrong halfway: the key is another certificate's.
    folder.write("privkey.pem", pem_of(other.key.get()));
    kill(server.pid(), SIGHUP);
    EXPECT_EQ(server.next_line(),
              "Still serving the certificate before, as the new files cannot be used. The key "
              "file " +
                  key + " is not the key of the certificate in " + certificate);
    // "Renewed" and not "First": the server falls back to the last pair that it could use, not to
    // the one it started with.
    EXPECT_EQ(served(), "Renewed");
    // And one cut short.
    const std::string whole_key = pem_of(renewed.key.get());
    // Keeps the first half and everything from the end marker on. With 240 characters and the
    // marker at 215, that is characters 0 to 119 and then 215 to 239. Both marker lines survive,
    // so the file still looks like a key and the damage lies in its contents.
    folder.write("privkey.pem", whole_key.substr(0, whole_key.size() / 2) +
                                    whole_key.substr(whole_key.find("-----END")));
    kill(server.pid(), SIGHUP);
    EXPECT_EQ(server.next_line(),
              "Still serving the certificate before, as the new files cannot be used. The key "
              "file " +
                  key + " holds a damaged private key");
    EXPECT_EQ(served(), "Renewed");
    EXPECT_TRUE(plays_on());

    EXPECT_EQ(server.end(SIGTERM), 0);
}

TEST(ServerCertificateFiles, SighupWhileTheServerEndsLetsItEndCleanly) {
    // Long enough for the server to have begun its end, and meant to fall while the silent client
    // still holds up the closing.
    constexpr auto hangup_after_end = std::chrono::milliseconds(50);
    const TestAuthority authority;
    const Signed served = authority.server_sign(KeyKind::p256);
    const FileFolder folder;
    const auto [certificate, key, root] = host_files_write(folder, authority, served);
    ServerProcess server({"--listen", "127.0.0.1:0", "--cert", certificate, "--key", key});
    ASSERT_TRUE(server.first_line().starts_with("Listening on wss://")) << server.first_line();
    // A client that never answers the server's close, which keeps its loop closing for a while.
    const TlsDialler dialler(root);
    Descriptor connection = tcp_connect("127.0.0.1", "127.0.0.1", server_port(server));
    Tls tls = dialler.secure(connection);
    ASSERT_TRUE(tls);
    // Takes over both the connection and its TLS, and lives to the end of the test, so the client
    // does not hang up while the server is closing.
    const HandLink link(std::move(connection), std::move(tls));
    // The upgrade makes this a WebSocket, without which the server would have no close to wait on.
    ASSERT_TRUE(link.upgrade(std::string(lobby_server_path)));

    kill(server.pid(), SIGTERM);
    std::this_thread::sleep_for(hangup_after_end);
    // By default SIGHUP kills a process, so the server must still be handling it at this late
    // point.
    kill(server.pid(), SIGHUP);
    // Under the address sanitizer, a job that outlived the server would fail it here.
    const int status = server.end();
    const std::string text = joined(lines_to_end(server));
    EXPECT_EQ(status, 0) << text;
}

}  // namespace
