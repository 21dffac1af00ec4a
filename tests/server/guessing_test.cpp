// Guessing lobby codes and passwords against the real program, from addresses of the loopback
// range.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <future>
#include <thread>

#include "protocol/lobby_messages.hpp"
#include "server/failed_joins.hpp"
#include "support/server_process.hpp"
#include "transport/web_socket.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::chrono::seconds guessing_time = 3s;

constexpr std::string_view refusal_start = "Too many wrong codes or passwords";

/// Sockets from one address, each of which sends a wrong join as soon as the last is answered, and
/// is opened again whenever the server drops it. Lives on the loop's thread.
class Guesser {
public:
    Guesser(EventLoop& loop, std::string url, std::string address, std::string code)
        : loop_(loop), url_(std::move(url)), address_(std::move(address)), code_(std::move(code)) {
        for (std::size_t i = 0; i < sockets_.size(); ++i) open(i);
    }

    int wrong_answers = 0;  ///< "There's no lobby with that code" or "That lobby needs a password"
    int refusals = 0;
    int other_replies = 0;

private:
    void open(std::size_t i) {
        WebSocketCallbacks callbacks;
        callbacks.on_open = [this, i] { guess(i); };
        callbacks.on_text = [this, i](const std::string& text) {
            answer_count(text);
            guess(i);
        };
        callbacks.on_closed = [this, i] { loop_.post([this, i] { open(i); }); };
        sockets_[i] = WebSocket(loop_, url_, std::move(callbacks), {}, address_);
    }

    /// Every other guess is a wrong password for the right code.
    void guess(std::size_t i) {
        const bool password_guess = ++guesses_ % 2 == 0;
        const std::string code = password_guess ? code_ : (code_ == "BBBB" ? "CCCC" : "BBBB");
        sockets_[i].send_text(
            lobby_request_write(JoinRequest{.code = code, .password = "open sesame"}));
    }

    void answer_count(const std::string& text) {
        const std::optional<LobbyReply> reply = parser_.reply_read(text);
        const auto* error = reply ? std::get_if<ErrorReply>(&*reply) : nullptr;
        if (!error) {
            ++other_replies;
        } else if (error->message == "There's no lobby with that code" ||
                   error->message == password_needed_message) {
            ++wrong_answers;
        } else if (error->message.starts_with(refusal_start)) {
            ++refusals;
        } else if (!error->message.starts_with("Disconnected")) {
            ++other_replies;
        }
    }

    EventLoop& loop_;
    const std::string url_;
    const std::string address_;
    const std::string code_;
    LobbyParser parser_;
    int guesses_ = 0;
    std::array<WebSocket, 8> sockets_;
};

/// The first text that the server sends a socket from `address` after it has opened and sent
/// `request`, and how long it took.
std::pair<std::string, Clock::duration> first_reply(EventLoop& loop, const std::string& url,
                                                    const std::string& address,
                                                    const LobbyRequest& request,
                                                    WebSocket& socket) {
    std::promise<std::string> reply;
    Clock::time_point sent;
    WebSocketCallbacks callbacks;
    callbacks.on_open = [&] {
        sent = Clock::now();
        socket.send_text(lobby_request_write(request));
    };
    bool answered = false;
    callbacks.on_text = [&](const std::string& text) {
        if (!std::exchange(answered, true)) reply.set_value(text);
    };
    std::future<std::string> future = reply.get_future();
    loop.call([&] { socket = WebSocket(loop, url, std::move(callbacks), {}, address); });
    if (future.wait_for(10s) != std::future_status::ready) return {"", {}};
    std::string text = future.get();
    return {text, Clock::now() - sent};
}

TEST(ServerGuessing, OneAddressGetsAHundredWrongAnswersAMinuteAndAFriendElsewhereJoinsAtOnce) {
    ServerProcess server;
    LoopThread thread;
    LobbyParser parser;

    WebSocket host;
    const std::string created =
        first_reply(thread.loop(), server.url(), "127.0.0.1",
                    CreateRequest{.name = "Host", .password = "swordfish", .is_public = false},
                    host)
            .first;
    const std::optional<LobbyReply> welcome = parser.reply_read(created);
    ASSERT_TRUE(welcome && std::holds_alternative<WelcomeReply>(*welcome)) << created;
    const std::string code = std::get<WelcomeReply>(*welcome).code;
    int host_texts = 0;
    WebSocketCallbacks host_callbacks;
    host_callbacks.on_text = [&](const std::string&) { ++host_texts; };
    thread.loop().call([&] { host.callbacks_set(std::move(host_callbacks)); });

    std::unique_ptr<Guesser> guesser;
    thread.loop().call([&] {
        guesser = std::make_unique<Guesser>(thread.loop(), server.url(), "127.0.0.2", code);
    });
    std::this_thread::sleep_for(1s);

    WebSocket friend_socket;
    // Named apart, not bound as a pair: a lambda below reads the time, and a structured binding
    // cannot be captured in every compiler that builds this.
    const std::pair<std::string, Clock::duration> friend_reply = first_reply(
        thread.loop(), server.url(), "127.0.0.3",
        JoinRequest{.code = code, .password = "swordfish", .name = "Friend"}, friend_socket);
    const std::string& joined = friend_reply.first;
    const Clock::duration join_time = friend_reply.second;
    const std::optional<LobbyReply> friend_welcome = parser.reply_read(joined);
    EXPECT_TRUE(friend_welcome && std::holds_alternative<WelcomeReply>(*friend_welcome)) << joined;
    EXPECT_LT(join_time, 500ms);

    std::this_thread::sleep_for(guessing_time - 1s);
    thread.loop().call([&] {
        std::printf("In %lld s: %d wrong answers, %d refusals; the friend joined in %.1f ms\n",
                    static_cast<long long>(guessing_time.count()), guesser->wrong_answers,
                    guesser->refusals,
                    std::chrono::duration<double, std::milli>(join_time).count());
        EXPECT_EQ(guesser->wrong_answers, max_failed_joins);
        EXPECT_GT(guesser->refusals, 0);
        EXPECT_EQ(guesser->other_replies, 0);
        EXPECT_EQ(host_texts, 1);  // the friend's arrival
        guesser.reset();
    });
}

}  // namespace
