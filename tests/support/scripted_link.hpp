// An online client whose network and clock are in the hands of the test.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/text.hpp"
#include "online/net_link.hpp"
#include "protocol/server_packets.hpp"
#include "sim/state/image.hpp"
#include "support/online_client.hpp"

struct SentPacket {
    Bytes bytes;
    std::optional<ChannelKind> channel;  ///< the WebSocket without one
};

struct ScriptedLink : NetLink {
    std::uint64_t now_ms = 1000;
    std::vector<LinkEvent> events;
    bool socket_up = false;
    bool channels_up = false;

    std::string url;  ///< of the socket, while there is one
    std::vector<std::string> requests;
    std::vector<SentPacket> packets;

    std::uint64_t now_ns() const override { return now_ms * 1'000'000; }
    std::vector<LinkEvent> events_take() override { return std::exchange(events, {}); }

    void socket_open(std::string_view to) override { url = to; }
    void socket_close() override {
        socket_up = false;
        url.clear();
    }
    bool socket_is_open() const override { return socket_up; }
    void socket_send_text(std::string_view text) override {
        if (socket_up) requests.emplace_back(text);
    }
    void socket_send_binary(ByteView bytes) override {
        if (socket_up) packets.push_back({Bytes(bytes.begin(), bytes.end())});
    }

    void peer_open() override {}
    void peer_close() override { channels_up = false; }
    bool peer_is_open() const override { return channels_up; }
    void peer_signal(const SignalMessage&) override {}
    void peer_send(ByteView bytes, ChannelKind kind) override {
        packets.push_back({Bytes(bytes.begin(), bytes.end()), kind});
    }
};

/// A lobby's sandbox in which each of these members has a fighter with a sword.
inline World lobby_world(const std::vector<MemberEntry>& members) {
    World world;
    world_init(world, 7);
    world.count = 0;
    world.match.online = true;
    for (const MemberEntry& member : members) {
        FighterSetup setup;
        text_store(setup.name, member.name);
        setup.weapon_ids[0] = weapon_sword;
        match_member_join(world, member.id, setup);
    }
    return world;
}

struct ScriptedClient : OnlineClient {
    ScriptedClient() : OnlineClient(std::make_unique<ScriptedLink>()) { net_update(net); }

    /// These reach the client at its next step.
    void receive(const LobbyReply& reply) {
        link.events.emplace_back(SocketText{lobby_reply_write(reply)});
    }
    void receive(const ServerPacket& packet) {
        link.events.emplace_back(ChannelPacket{server_packet_write(packet)});
    }

    /// Is welcomed as the member `id` to a lobby whose first member is the host.
    void enter(int id, const std::vector<MemberEntry>& members) {
        for (const MemberEntry& member : members) {
            if (member.id == id) profile.name = member.name;
        }
        link.socket_up = link.channels_up = true;
        receive(WelcomeReply{.id = id, .host = members[0].id, .code = "ABCD", .members = members});
        step();
    }

    void load(const World& state, int room = sandbox_room, int tick = 0) {
        receive(StatePacket{.room = room, .tick = tick, .image = state_write(state)});
        step();
    }

    /// Enters and loads a sandbox with everyone in it. Nothing is left in the chat or as sent.
    void play(int id, const std::vector<MemberEntry>& members) {
        enter(id, members);
        load(lobby_world(members));
        chat.log.clear();
        link.packets.clear();
    }

    /// The packets of one type among those that were sent.
    template <typename Packet>
    std::vector<Packet> sent() const {
        std::vector<Packet> found;
        for (const SentPacket& sent : link.packets) {
            const auto packet = client_packet_read(sent.bytes);
            if (packet && std::holds_alternative<Packet>(*packet)) {
                found.push_back(std::get<Packet>(*packet));
            }
        }
        return found;
    }

    ScriptedLink& link = static_cast<ScriptedLink&>(*net.link);
};
