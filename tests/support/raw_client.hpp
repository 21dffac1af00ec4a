// A client that is only its messages: it says whatever it is told to, straight to a `Server`.
#pragma once

#include <memory>
#include <vector>

#include "server/server.hpp"

/// A server whose codes and seeds are the same in every run.
struct SeededServer : Server {
    SeededServer() {
        random = [state = default_rng_state]() mutable { return rng_next(state); };
    }

    void run(int ticks) {
        for (; ticks > 0; --ticks) server_tick(*this);
    }
};

/// What the server has sent on a connection. It outlives the connection.
struct Mailbox {
    std::vector<std::string> texts;
    std::vector<Bytes> packets;
    std::vector<std::string> peer_texts;
    std::size_t backlog = 0;
    int links_closed = 0;
    int links_given_up = 0;
    bool closed = false;
};

class MailboxConnection final : public Connection {
public:
    explicit MailboxConnection(std::shared_ptr<Mailbox> mail) : mail_(std::move(mail)) {}
    ~MailboxConnection() override { mail_->closed = true; }

    void text_send(std::string_view text) override { mail_->texts.emplace_back(text); }
    void packet_send(ByteView bytes) override {
        mail_->packets.emplace_back(bytes.begin(), bytes.end());
    }
    std::size_t backlog() const override { return mail_->backlog; }
    void peer_signal(const SignalMessage&) override {}
    void peer_text_send(std::string_view text) override { mail_->peer_texts.emplace_back(text); }
    void peer_close() override { ++mail_->links_closed; }
    void peer_give_up() override { ++mail_->links_given_up; }

private:
    std::shared_ptr<Mailbox> mail_;
};

struct RawClient {
    explicit RawClient(Server& to, std::string address = "127.0.0.1")
        : server(&to),
          client(&server_connect(to, std::make_unique<MailboxConnection>(mail), address)) {}

    void say(std::string_view text) const {
        if (!mail->closed) server_receive_request(*server, *client, text);
    }
    void send_bytes(ByteView bytes, PacketRoute route = PacketRoute::socket) const {
        if (!mail->closed) server_receive_packet(*client, bytes, route);
    }
    void request(const LobbyRequest& request) const { say(lobby_request_write(request)); }
    void send(const ClientPacket& packet, PacketRoute route = PacketRoute::socket) const {
        send_bytes(client_packet_write(packet), route);
    }
    void hang_up() const {
        if (!mail->closed) client->closed = true;
    }

    /// Those of one type among all that have come.
    template <typename Reply>
    std::vector<Reply> replies() const {
        LobbyParser parser;
        std::vector<Reply> found;
        for (const std::string& text : mail->texts) {
            const LobbyReply reply = parser.reply_read(text).value();
            if (const auto* wanted = std::get_if<Reply>(&reply)) found.push_back(*wanted);
        }
        return found;
    }

    template <typename Packet>
    std::vector<Packet> packets() const {
        std::vector<Packet> found;
        for (const Bytes& bytes : mail->packets) {
            const ServerPacket packet = server_packet_read(bytes).value();
            if (const auto* wanted = std::get_if<Packet>(&packet)) found.push_back(*wanted);
        }
        return found;
    }

    std::shared_ptr<Mailbox> mail = std::make_shared<Mailbox>();
    Server* server;
    Client* client;  ///< until `mail->closed`
};
