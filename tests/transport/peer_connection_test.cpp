/*
 * Drives pairs of peer connections over the loopback network and checks how they open, refuse bad
 * signals, queue messages and close. In all but the last test the peers share one event loop that
 * moves only while the test runs it, so a peer's `signal` can be replaced before the offer to
 * alter, delay or drop what it says. Where datagrams must be lost or counted, the signals are
 * detoured through a relay. The last test gives each peer a loop thread of its own, and there the
 * order in which things are destroyed matters.
 */
#include "transport/peer_connection.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <regex>

#include "peers.hpp"

using testing::HasSubstr;
using testing::Optional;

namespace {

// Two peers whose signals go straight to each other. A test that wants to interfere replaces
// `signal` after construction and before `open`, which sends the offer.
struct Link {
    Peer client;
    Peer server;

    explicit Link(EventLoop& loop) : client(loop), server(loop) {
        client.signal = server.listener();
        server.signal = client.listener();
    }

    bool open(EventLoop& loop) {
        client.offer();
        // Both sides are awaited because one may be ready while the other is not.
        return run_until(loop, [this] { return client.ready() && server.ready(); });
    }
};

// Replaces every match. In these patterns "." stops at a carriage return or line feed, so
// "a=ice-pwd.*" removes the text of one line and leaves its ending.
std::string edited(const std::string& text, const char* pattern, const char* replacement) {
    return std::regex_replace(text, std::regex(pattern), replacement);
}

/// Changes what a peer signals on its way.
void tamper(Peer& peer, const char* pattern, const char* replacement) {
    // Wraps the signal that the peer has now, so it must be set already. The copies are of the
    // pointers, not of the characters, so both strings must outlive the peer's signalling, as
    // literals do.
    peer.signal = [=, next = peer.signal](const std::string& kind, const std::string& text) {
        next(kind, edited(text, pattern, replacement));
    };
}

}  // namespace

TEST(PeerConnection, EitherSideRefusesACertificateWithTheWrongFingerprint) {
    for (const bool client_is_impostor : {false, true}) {
        EventLoop loop;
        Link link(loop);
        Peer& impostor = client_is_impostor ? link.client : link.server;
        Peer& checker = client_is_impostor ? link.server : link.client;
        // Overwrites the last four bytes of the fingerprint and keeps its length and form. It
        // still reads as a valid fingerprint, so the refusal has to come from comparing it with
        // the certificate.
        tamper(impostor, "(fingerprint:.*):..:..:..:..\r", "$1:01:02:03:04\r");
        link.client.offer();
        ASSERT_TRUE(run_until(loop, [&] { return checker.closed_because.has_value(); }));
        EXPECT_THAT(checker.closed_because, Optional(HasSubstr("fingerprint")));
        // The server never learns of a channel, while the client has the one it created itself,
        // which must not open.
        EXPECT_FALSE(link.server.game.channel);
        EXPECT_FALSE(link.client.game.channel.is_open());
    }
}

TEST(PeerConnection, BadSignalsAreRefusedAndChangeNothing) {
    EventLoop loop;
    Link link(loop);
    PeerConnection& server = link.server.connection;
    // The test carries the client's signals itself. It offers the server damaged copies of each
    // one first and then the real one, which must still be accepted: a refused signal that left a
    // trace would spoil that or the opening at the end.
    link.client.signal = [&](const std::string& kind, const std::string& text) {
        if (kind == "candidate") {
            // Each pair damages one thing: the address, the transport, a port above 65535, the
            // type cut off, and at last nothing left at all.
            for (const auto& [pattern, replacement] : {std::pair{"127.0.0.1", "192.0.2.1"},
                                                       {"127.0.0.1", "host.local"},
                                                       {"UDP", "TCP"},
                                                       {" \\d+ typ", " 70000 typ"},
                                                       {" typ.*", ""},
                                                       {".*", ""}}) {
                EXPECT_FALSE(server.remote_candidate_add(edited(text, pattern, replacement)))
                    << pattern;
            }
            EXPECT_TRUE(server.remote_candidate_add("a=" + text));
            return;
        }
        // Among these, "(sha-256 ..):.." drops the second byte, leaving 31 of the 32 that SHA-256
        // has, "(m=.*)" repeats the media line, and the mid line gets a bare carriage return in
        // its middle.
        for (const auto& [pattern, replacement] : {std::pair{"a=fingerprint.*", ""},
                                                   {"sha-256", "sha-1"},
                                                   {"(sha-256 ..):..", "$1"},
                                                   {"a=ice-pwd.*", ""},
                                                   {"m=application", "m=video"},
                                                   {"(m=.*)", "$1\r\n$1"},
                                                   {"a=mid:0", "a=mid:0\ra=x"},
                                                   {"5000", "-1"}}) {
            EXPECT_FALSE(server.remote_description_set(edited(text, pattern, replacement), kind))
                << pattern;
        }
        // The server has made no offer, so an answer is refused even when its text is sound. The
        // real offer is then accepted once, and its repetition refused.
        EXPECT_FALSE(server.remote_description_set(text, "answer"));
        EXPECT_TRUE(server.remote_description_set(text, kind));
        EXPECT_FALSE(server.remote_description_set(text, kind));
    };
    EXPECT_TRUE(link.open(loop));
}

TEST(PeerConnection, OpensWhenTheAnswerComesLongAfterItsCandidates) {
    EventLoop loop;
    Link link(loop);
    std::string answer;
    // Holds the answer back but passes candidates on at once, so the client gets them before it
    // has a remote description and must keep them until then.
    link.server.signal = [&](const std::string& kind, const std::string& text) {
        if (kind == "answer") answer = text;
        if (kind == "candidate") link.client.listener()(kind, text);
    };
    link.client.offer();
    run_for(loop, 200ms);
    EXPECT_TRUE(link.client.connection.remote_description_set(answer, "answer"));
    EXPECT_TRUE(run_until(loop, [&] { return link.client.ready(); }));
}

TEST(PeerConnection, KeepsToTheFarEndsMessageLimit) {
    EventLoop loop;
    Link link(loop);
    // Without the attribute the limit is the standard's default of 64 KiB, so 65536 bytes may go
    // and 65537 may not. It is the server's signal that is changed, since the client is the one to
    // obey it.
    tamper(link.server, "a=max-message-size.*", "");
    ASSERT_TRUE(link.open(loop));
    EXPECT_TRUE(link.client.game.channel.send_binary(Bytes(65536)));
    EXPECT_FALSE(link.client.game.channel.send_binary(Bytes(65537)));
}

TEST(PeerConnection, ABacklogIsCountedAndArrivesInOrder) {
    EventLoop loop;
    Link link(loop);
    ASSERT_TRUE(link.open(loop));
    std::vector<Bytes> sent;
    // Six large messages alternate with six tiny ones, from 1 to 11 bytes, so a small one that
    // overtook a large one would show.
    for (int i = 0; i < 12; ++i) sent.push_back(noise(i % 2 ? i : channel_max_message - i));
    for (const Bytes& bytes : sent) link.server.game.channel.send_binary(bytes);
    // The loop has not run since the first send, so the bytes of at least three of the six large
    // messages must still be waiting here.
    EXPECT_GT(link.server.connection.buffered_amount(), 3 * channel_max_message);
    ASSERT_TRUE(run_until(loop, [&] { return link.client.game.binaries.size() == sent.size(); }));
    EXPECT_TRUE(link.client.game.binaries == sent);
    EXPECT_EQ(link.server.connection.buffered_amount(), 0);
}

TEST(PeerConnection, SaysSoWhenItsPortsAreTaken) {
    EventLoop loop;
    const PlainSocket squatter(SOCK_DGRAM);
    // A range of one port, which the squatter holds, leaves the peer nothing else to try.
    Peer peer(loop, {.port_min = squatter.port, .port_max = squatter.port});
    peer.signal = [](const auto&...) {};
    peer.offer();
    ASSERT_TRUE(run_until(loop, [&] { return peer.closed_because.has_value(); }));
    EXPECT_THAT(peer.closed_because, Optional(HasSubstr("port")));
}

TEST(PeerConnection, ClosingFromACallbackIsSafeAndTheFarEndHearsOfIt) {
    EventLoop loop;
    Link link(loop);
    ASSERT_TRUE(link.open(loop));
    int calls = 0;
    // The callback destroys the connection and the very channel that is calling it. The other two
    // messages may already have arrived by then, yet they must not reach the callback: `calls`
    // stays 1.
    link.server.game.channel.callbacks_set({.on_text = [&](const std::string&) {
        link.server.connection = {};
        link.server.game.channel = {};
        ++calls;
    }});
    for (int i = 0; i < 3; ++i) link.client.game.channel.send_text("go");
    ASSERT_TRUE(run_until(
        loop, [&] { return link.client.closed_because.has_value(); }, 5s));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(link.client.game.closed && link.server.inputs.closed);
    EXPECT_FALSE(link.client.game.channel.send_text("too late"));
    EXPECT_FALSE(link.server.inputs.channel.send_text("too late"));
    // The side that closes is not told of its own close through this callback, though its other
    // channel does report that it closed.
    EXPECT_FALSE(link.server.closed_because);
}

TEST(PeerConnection, TheFarEndHearsOfTheCloseWhenItStoppedAnsweringOurChecks) {
    EventLoop loop;
    Relay relay(loop);
    Peer client(loop);
    Peer server(loop);
    client.signal = relay.detour(Relay::near, server.listener());
    server.signal = relay.detour(Relay::far, client.listener());
    client.offer();
    ASSERT_TRUE(run_until(loop, [&] { return client.ready() && server.ready(); }));

    // The server gives the path up some seconds later, and the client at once on hearing of it.
    relay.lose_answers(Relay::near);
    ASSERT_TRUE(run_until(loop, [&] { return server.closed_because.has_value(); }));
    EXPECT_THAT(server.closed_because, Optional(HasSubstr("stopped answering")));
    // The short limit tells a notice from a timeout: a client that had to find out for itself
    // would need seconds, as the server did.
    ASSERT_TRUE(run_until(
        loop, [&] { return client.closed_because.has_value(); }, 500ms));
    EXPECT_THAT(client.closed_because, Optional(HasSubstr("closed")));
    EXPECT_TRUE(client.game.closed && client.inputs.closed);
}

TEST(PeerConnection, AFarEndThatSleptThroughTheCloseHearsItWhenItNextSends) {
    for (const bool broken : {true, false}) {
        SCOPED_TRACE(broken ? "the far end stopped answering" : "closed by the server");
        EventLoop loop;
        Relay relay(loop);
        Peer client(loop);
        // With this option the server's port outlives the close, so that a late datagram from the
        // client can still be answered with a notice.
        Peer server(loop, {.farewell_port = true});
        client.signal = relay.detour(Relay::near, server.listener());
        server.signal = relay.detour(Relay::far, client.listener());
        client.offer();
        ASSERT_TRUE(run_until(loop, [&] { return client.ready() && server.ready(); }));

        // The client hears none of the server's records, its close notice among them.
        relay.lose_records(Relay::far, true);
        if (broken) {
            relay.lose_answers(Relay::near);
            ASSERT_TRUE(run_until(loop, [&] { return server.closed_because.has_value(); }));
        } else {
            server.connection.close();
        }
        // Longer than the 250 ms between notices, so the next datagram from the client may be
        // answered at once.
        run_for(loop, 300ms);
        ASSERT_TRUE(client.ready()) << "the notice was not lost";

        // Awake, it sends again and again before its network hears anything: a few notices a
        // second at most answer it.
        const int sent_while_deaf = relay.count(Relay::far);
        const auto deaf_since = std::chrono::steady_clock::now();
        for (int datagram = 0; datagram < 8; ++datagram) {
            client.game.channel.send_text("still there?");
            run_for(loop, 20ms);
        }
        // One now and then one for each 250 ms, however long a loaded machine took.
        const auto deaf_for = std::chrono::steady_clock::now() - deaf_since;
        // The division drops the remainder. Eight sends of 20 ms take about 160 ms, which allows 1
        // + 0 notices; if they took 600 ms it would be 1 + 2.
        EXPECT_LE(relay.count(Relay::far) - sent_while_deaf, 1 + deaf_for / 250ms)
            << "more notices than one in 250 ms";

        // Then it hears, and is told again when it next sends.
        relay.lose_records(Relay::far, false);
        const int server_sent = relay.count(Relay::far);
        client.game.channel.send_text("still there?");
        ASSERT_TRUE(run_until(
            loop, [&] { return client.closed_because.has_value(); }, 1s));
        EXPECT_THAT(client.closed_because, Optional(HasSubstr("closed")));
        EXPECT_TRUE(client.game.closed && client.inputs.closed);
        EXPECT_LE(relay.count(Relay::far) - server_sent, 2) << "a notice for each datagram";

        // Nobody else is answered, nor does a stranger's datagram send the far end a notice; the
        // port is free once the connection is gone.
        run_for(loop, 300ms);
        const int sent_before_stranger = relay.count(Relay::far);
        const PlainSocket stranger(SOCK_DGRAM);
        // Connecting a datagram socket sends nothing; it fixes the far address, so `read` would
        // see an answer from that port alone. The write below is the first thing the server hears
        // from it.
        ASSERT_TRUE(stranger.connect_to(relay.port(Relay::far)));
        EXPECT_GT(stranger.write(Bytes{22, 254, 253, 0}), 0);
        run_for(loop, 300ms);
        EXPECT_TRUE(stranger.read().empty());
        EXPECT_EQ(relay.count(Relay::far), sent_before_stranger);
        // The loop does not run between this and the bind, so destroying the connection must
        // itself free the port. The bind would fail while any socket still held it.
        server.connection = {};
        const int port_taker = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = {.sin_family = AF_INET,
                                     .sin_port = htons(relay.port(Relay::far)),
                                     .sin_addr = {htonl(INADDR_LOOPBACK)}};
        EXPECT_EQ(bind(port_taker, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        close(port_taker);
    }
}

TEST(PeerConnection, QuittingAtAnyMomentIsCleanAndSilent) {
    // Each round lets the two threads get a little further, until messages are in full flow.
    const Bytes message = noise(20'000);
    for (int round = 0, rounds_in_flow = 0; rounds_in_flow < 10; ++round) {
        ASSERT_LT(round, 400) << "the link never opened";
        // The loop threads are declared before the peers, so they outlive them and no peer is left
        // with a loop that is gone.
        LoopThread server_thread;
        LoopThread client_thread;
        Peer server(server_thread.loop());
        Peer client(client_thread.loop());
        server.game.echoes = true;
        const auto post_to = [](LoopThread& thread, Peer& peer) {
            return [&thread, &peer](const std::string& kind, const std::string& text) {
                // Each peer is signalled on its own loop's thread. The job copies `kind` and
                // `text`, because the references end with the call while the job runs later.
                thread.loop().post([&peer, kind, text] { peer.listener()(kind, text); });
            };
        };
        std::atomic<bool> gone = false;
        server.signal = post_to(client_thread, client);
        client.signal = post_to(server_thread, server);
        // Serves as all four callbacks of the channel, whatever their arguments, and fails the
        // test if one runs after `gone` is set.
        const auto still_wanted = [&gone](auto&&...) { EXPECT_FALSE(gone); };
        DataChannel game = client.connection.channel_create(
            "game", Delivery::reliable, {still_wanted, still_wanted, still_wanted, still_wanted});

        for (int i = 0; i < round; ++i) {
            game.send_binary(message);
            std::this_thread::sleep_for(500us);
        }
        // Adds 1 if the channel opened in this round's time, so the test goes on until ten rounds
        // have quit with an open channel.
        rounds_in_flow += game.is_open();
        const auto server_end = [&] { server_thread.loop().call([&] { server.connection = {}; }); };
        // Odd rounds end the server first and even rounds the client, so each side gets to vanish
        // under the other.
        if (round % 2) server_end();
        // This runs on the test's thread while the client's loop may be inside a callback. Letting
        // go of the channel must wait for that callback, or it could still be running when `gone`
        // is set on the next line.
        game = {};
        gone = true;
        client_thread.loop().call([&] { client.connection = {}; });
        // In an odd round the connection is already empty, and the call then just waits until the
        // server's loop has done its earlier jobs.
        server_end();
        // What the server said before it quit may still wait in the client's loop, which outlives
        // the peers: it is heard out while they live. The server's loop heard the client out in
        // `server_end`.
        client_thread.loop().call([] {});
    }
}
