// What a flood of wrong lobby codes from 100,000 addresses leaves in the real kerfuffle-server's
// memory once the server has forgotten them: each address connects, gives one wrong code, reads
// the answer and goes. It takes the loopback range 127.1.0.1 onwards, so run it where nothing else
// uses loopback:
//   unshare -rn sh -c 'ip link set lo up && kerfuffle-flood'

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "figures.hpp"
#include "protocol/lobby_messages.hpp"
#include "server/failed_joins.hpp"
#include "support/server_process.hpp"
#include "transport/web_socket.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int flood_addresses = 100'000;
constexpr std::uint32_t first_address = (127U << 24) | (1U << 16) | 1U;  // 127.1.0.1
/// Connections open at once: many, and well below the server's 256 places.
constexpr int flood_width = 160;

/// The window, and a few of the server's sweeps after it.
constexpr auto forgetting_time =
    std::chrono::seconds(failed_join_window_ticks / ticks_per_second) + 5s;
constexpr auto report_period = 10s;

constexpr std::string_view no_such_lobby = "There's no lobby with that code";

std::string address_text(std::uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFFU) + "." +
           std::to_string((address >> 8) & 0xFFU) + "." + std::to_string(address & 0xFFU);
}

/// The figure of /proc/PID/status after `key`, in kB.
double status_kb(pid_t process, std::string_view key) {
    return file_value("/proc/" + std::to_string(process) + "/status", key);
}

double mb(double kb) {
    return kb / 1024.0;
}

/// Each address once, `flood_width` at a time. Lives on the loop's thread.
class Flood {
public:
    Flood(EventLoop& loop, std::string url, std::promise<void>& done)
        : loop_(loop), url_(std::move(url)), done_(done) {
        sockets_.resize(flood_width);
        for (std::size_t lane = 0; lane < sockets_.size(); ++lane) dial(lane);
    }

    int wrong_answers = 0;
    int other_replies = 0;
    int failures = 0;  ///< closed before an answer

private:
    void dial(std::size_t lane) {
        if (next_ == flood_addresses) {
            if (++idle_lanes_ == flood_width) done_.set_value();
            return;
        }
        const std::string address = address_text(first_address + next_++);
        auto answered = std::make_shared<bool>(false);
        WebSocketCallbacks callbacks;
        callbacks.on_open = [this, lane] {
            sockets_[lane].send_text(lobby_request_write(JoinRequest{.code = "BBBB"}));
        };
        callbacks.on_text = [this, lane, answered](const std::string& text) {
            if (std::exchange(*answered, true)) return;
            const std::optional<LobbyReply> reply = parser_.reply_read(text);
            const auto* error = reply ? std::get_if<ErrorReply>(&*reply) : nullptr;
            ++(error && error->message == no_such_lobby ? wrong_answers : other_replies);
            loop_.post([this, lane] { next_on(lane); });
        };
        callbacks.on_closed = [this, lane, answered] {
            if (*answered) return;
            ++failures;
            loop_.post([this, lane] { next_on(lane); });
        };
        sockets_[lane] = WebSocket(loop_, url_, std::move(callbacks), {}, address);
    }

    void next_on(std::size_t lane) {
        sockets_[lane] = {};
        dial(lane);
    }

    EventLoop& loop_;
    const std::string url_;
    std::promise<void>& done_;
    LobbyParser parser_;
    std::vector<WebSocket> sockets_;
    int next_ = 0;
    int idle_lanes_ = 0;
};

}  // namespace

int main() {
    const ServerProcess server;
    const pid_t pid = server.pid();
    std::this_thread::sleep_for(1s);
    const double before_kb = status_kb(pid, "VmRSS:");
    std::printf("Before: %.1f MB\n", mb(before_kb));
    std::fflush(stdout);

    std::promise<void> done;
    const Clock::time_point start = Clock::now();
    {
        LoopThread thread;
        std::unique_ptr<Flood> flood;
        thread.loop().call(
            [&] { flood = std::make_unique<Flood>(thread.loop(), server.url(), done); });
        done.get_future().wait();
        thread.loop().call([&] {
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            std::printf(
                "Flood: %d addresses in %.1f s; %d wrong answers, %d other replies, %d "
                "closed unanswered\n",
                flood_addresses, seconds, flood->wrong_answers, flood->other_replies,
                flood->failures);
            flood.reset();
        });
    }
    const double peak_kb = status_kb(pid, "VmHWM:");
    std::printf("Peak: %.1f MB; at the flood's end %.1f MB\n", mb(peak_kb),
                mb(status_kb(pid, "VmRSS:")));
    std::fflush(stdout);

    const Clock::time_point flood_end = Clock::now();
    for (auto waited = report_period; waited <= forgetting_time + report_period / 2;
         waited += report_period) {
        std::this_thread::sleep_until(flood_end + std::min(waited, forgetting_time));
        std::printf("%3lld s after: %.1f MB\n",
                    static_cast<long long>(std::min(waited, forgetting_time).count()),
                    mb(status_kb(pid, "VmRSS:")));
        std::fflush(stdout);
    }
    const double after_kb = status_kb(pid, "VmRSS:");
    std::printf("After: %.1f MB, %+.1f MB on before\n", mb(after_kb), mb(after_kb - before_kb));
    return EXIT_SUCCESS;
}
