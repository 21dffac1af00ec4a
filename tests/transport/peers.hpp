// A peer with the game's two channels, and a network between two peers that can be made bad.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "helpers.hpp"
#include "transport/peer_connection.hpp"
#include "transport/webrtc/sdp.hpp"

/// Passes on a description, whose kind is "offer" or "answer", or a "candidate".
using Signal = std::function<void(const std::string& kind, const std::string& text)>;

struct RecordedChannel {
    bool echoes = false;
    bool closed = false;
    std::vector<std::string> texts;
    std::vector<Bytes> binaries;
    DataChannel channel;

    ChannelCallbacks callbacks() {
        return {.on_text =
                    [this](const std::string& text) {
                        texts.push_back(text);
                        if (echoes && text == "close") channel = {};
                        if (echoes) channel.send_text(text);
                    },
                .on_binary =
                    [this](const Bytes& bytes) {
                        binaries.push_back(bytes);
                        if (echoes) channel.send_binary(bytes);
                    },
                .on_closed = [this] { closed = true; }};
    }
};

struct Peer {
    Signal signal;
    RecordedChannel game;
    RecordedChannel inputs;
    std::optional<std::string> closed_because;
    PeerConnection connection;

    explicit Peer(EventLoop& loop, const PeerConfig& config = {})
        : connection(
              loop, config,
              {.on_description = [this](auto sdp, auto kind) { signal(kind, sdp); },
               .on_candidate = [this](auto candidate, auto) { signal("candidate", candidate); },
               .on_channel =
                   [this](DataChannel channel) {
                       RecordedChannel& slot = channel.label() == "game" ? game : inputs;
                       channel.callbacks_set(slot.callbacks());
                       slot.channel = std::move(channel);
                   },
               .on_closed = [this](std::string reason) { closed_because = std::move(reason); }}) {}

    void offer() {
        game.channel = connection.channel_create("game", Delivery::reliable, game.callbacks());
        inputs.channel =
            connection.channel_create("inputs", Delivery::unreliable, inputs.callbacks());
    }

    Signal listener() {
        return [this](const std::string& kind, const std::string& text) {
            if (kind == "candidate") {
                connection.remote_candidate_add(text);
            } else {
                connection.remote_description_set(text, kind);
            }
        };
    }

    bool ready() const { return game.channel.is_open() && inputs.channel.is_open(); }
};

/// Relays the datagrams between two peers, each of which is told that it is the other's address.
class Relay {
public:
    enum Side { near, far };

    /// Only datagrams of at least this size are harmed, which spares the protocols' own.
    static constexpr std::size_t harmed_size = 1000;

    explicit Relay(EventLoop& loop) : pump_(loop, 500us, [this] { forward(); }) {}

    /// Wraps the signalling from one side so that it names the relay.
    Signal detour(Side from, Signal next) {
        return [this, from, next](const std::string& kind, const std::string& text) {
            if (kind != "candidate") return next(kind, text);
            auto candidate = candidate_parse(text);
            ASSERT_TRUE(candidate) << text;
            ASSERT_EQ(candidate->address, "127.0.0.1");
            facing_[from].connect_to(candidate->port);
            ports_[from] = candidate->port;
            candidate->port = facing_[1 - from].port;
            next(kind, candidate_write(*candidate));
        };
    }

    /// Among the next twenty large datagrams from one side, loses two and lets two be overtaken.
    void harm(Side from) { to_harm_[from] = 20; }

    /// From now on loses one side's answers to the other's checks, as when the one has stopped:
    /// then the other gives the path up, and the one, whose own checks are answered, does not.
    void lose_answers(Side from) { answers_lost_[from] = true; }

    /// While set, loses one side's DTLS records, as when the other sleeps: neither side's checks.
    void lose_records(Side from, bool lost) { records_lost_[from] = lost; }

    int count(Side from) const { return counts_[from]; }
    /// The side's own port, as its candidate gave it.
    std::uint16_t port(Side side) const { return ports_[side]; }

private:
    void forward() {
        for (const Side from : {near, far}) {
            for (Bytes bytes; !(bytes = facing_[from].read()).empty();) pass(from, bytes);
        }
    }

    /// A STUN binding success response.
    static bool is_answer(const Bytes& bytes) {
        constexpr std::uint8_t magic_cookie[] = {0x21, 0x12, 0xa4, 0x42};
        return bytes.size() >= 20 && bytes[0] == 0x01 && bytes[1] == 0x01 &&
               std::equal(std::begin(magic_cookie), std::end(magic_cookie), bytes.begin() + 4);
    }

    /// RFC 7983: the first byte of a DTLS record lies in 20..63.
    static bool is_record(const Bytes& bytes) {
        return !bytes.empty() && bytes[0] >= 20 && bytes[0] <= 63;
    }

    void pass(Side from, const Bytes& bytes) {
        ++counts_[from];
        if (answers_lost_[from] && is_answer(bytes)) return;
        if (records_lost_[from] && is_record(bytes)) return;
        const int turn = bytes.size() >= harmed_size && to_harm_[from] ? --to_harm_[from] % 10 : 0;
        if (turn == 8) overtaken_ = bytes;
        if (turn != 8 && turn != 5) facing_[1 - from].write(bytes);
        if (turn == 7) facing_[1 - from].write(overtaken_);
    }

    PlainSocket facing_[2] = {PlainSocket(SOCK_DGRAM), PlainSocket(SOCK_DGRAM)};
    int counts_[2] = {};
    int to_harm_[2] = {};
    bool answers_lost_[2] = {};
    bool records_lost_[2] = {};
    std::uint16_t ports_[2] = {};
    Bytes overtaken_;
    Timer pump_;
};
