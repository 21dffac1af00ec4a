/*
 * Runs an SCTP association over packets that the events carry, and turns it into whole messages on
 * streams. usrsctp hands each packet it makes to `packet_take`, which puts it in its connection's
 * outbox, and `flush` empties that outbox through `on_outgoing`. `receive` and `tick` feed usrsctp
 * with packets and time, then read what has come and submit what waits in the backlog. One mutex
 * guards the shared stack, and it is let go before an event is raised, since a handler may call
 * back in.
 */
#include "transport/webrtc/sctp.hpp"

#include <arpa/inet.h>
#include <usrsctp.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "transport/peer_connection.hpp"

using namespace std::chrono_literals;

namespace {

using Packet = std::vector<std::uint8_t>;

// How often the timers are looked at. All connections wake at the same instants.
constexpr std::chrono::microseconds tick_period = 20ms;

// Bytes of chunks in a packet, so that with the SCTP and DTLS headers it fits one datagram.
constexpr std::uint32_t path_mtu = 1140;
constexpr int send_window = 2 * channel_max_message;     // bytes
constexpr int receive_window = 4 * channel_max_message;  // bytes
constexpr std::size_t max_backlog_bytes = 16 << 20;
// A second limit, as many small messages cost more than their bytes, and a stream reset counts no
// bytes at all.
constexpr std::size_t max_backlog_messages = 1 << 16;
constexpr std::size_t read_size = 64 << 10;

// The standard's timers suit file transfers. A game repeats a lost packet much sooner, and gives a
// silent peer up within seconds.
constexpr sctp_rtoinfo retransmission_ms = {.srto_initial = 400, .srto_max = 1000, .srto_min = 150};
// In a row, for the association and for its path alike. With the timeout doubling from 150 ms up
// to 1000 ms, 15 of them take 150 + 300 + 600 + 12 × 1000 = 13050 ms.
constexpr std::uint16_t max_retransmissions = 15;
// Longer than a tick of the game, so that an acknowledgement travels with the next message.
constexpr sctp_sack_info acknowledgement = {.sack_delay = 40, .sack_freq = 2};
// Packets that may be sent before the first acknowledgement.
constexpr std::uint32_t initial_window_packets = 10;

constexpr std::size_t header_size = sizeof(sctp_common_header);
constexpr std::uint8_t data_chunk = 0;
constexpr std::uint8_t acknowledgement_chunk = 3;

/// usrsctp either delays small messages or gives each a packet of its own. So where a packet of
/// data fits behind the one before it, its chunks are moved there.
void outbox_add(std::vector<Packet>& outbox, std::span<const std::uint8_t> packet) {
    const auto chunks = packet.subspan(header_size);
    // A packet that starts with other chunks, as the handshake's do, is left alone. With 12 bytes
    // of header the limit is 1152: behind a packet of 700 bytes, one of 400 adds 388 and fits with
    // 1088, while one of 500 would make 1188.
    const auto has_room = [&](const Packet& last) {
        return (last[header_size] == data_chunk || last[header_size] == acknowledgement_chunk) &&
               last.size() + chunks.size() <= header_size + path_mtu;
    };
    if (chunks.front() != data_chunk || outbox.empty() || !has_room(outbox.back())) {
        outbox.emplace_back(packet.begin(), packet.end());
        return;
    }
    Packet& last = outbox.back();
    last.insert(last.end(), chunks.begin(), chunks.end());
    std::uint8_t* checksum_field = last.data() + offsetof(sctp_common_header, crc32c);
    // The checksum covers the whole packet with its own field as zero, so the field is cleared
    // first and the sum taken again after the chunks are added.
    std::memset(checksum_field, 0, sizeof(std::uint32_t));
    const std::uint32_t checksum = usrsctp_crc32c(last.data(), last.size());
    std::memcpy(checksum_field, &checksum, sizeof checksum);
}

/// usrsctp is one stack for the whole process, with one set of timers, so this has to be global
/// too. Every call into it is made under `mutex`. Any loop's tick can make a packet for another
/// loop's connection; it waits in that connection's outbox.
struct Stack {
    std::mutex mutex;
    // Keyed by the address of the `Sctp`, which is also what usrsctp is given as the connection's
    // address. A connection without an entry has its packets dropped.
    std::map<void*, std::vector<Packet>> outboxes;
    std::chrono::microseconds timers_time = clock_now();

    static Stack& get() {
        static Stack stack;
        return stack;
    }

    Stack() {
        // Without threads usrsctp has no clock of its own, and `timers_advance` has to supply it.
        // Port 0 turns off its tunnelling over UDP, since packets leave through `packet_take`.
        usrsctp_init_nothreads(0, packet_take, nullptr);
        usrsctp_sysctl_set_sctp_ecn_enable(0);
        usrsctp_sysctl_set_sctp_asconf_enable(0);
        usrsctp_sysctl_set_sctp_auth_enable(0);
        usrsctp_sysctl_set_sctp_auto_asconf(0);
        usrsctp_sysctl_set_sctp_initial_cwnd(initial_window_packets);
    }

    // Called by usrsctp from inside other calls to it, with the mutex already held, so it must not
    // lock again.
    static int packet_take(void* connection, void* bytes, std::size_t size, std::uint8_t,
                           std::uint8_t) {
        const auto outbox = get().outboxes.find(connection);
        if (outbox != get().outboxes.end()) {
            outbox_add(outbox->second, {static_cast<const std::uint8_t*>(bytes), size});
        }
        return 0;
    }

    // Needs the mutex. Only whole milliseconds are passed on, and the rest stays for next time:
    // after 2.7 ms usrsctp is told 2 and `timers_time` moves on by 2, so that 0.7 ms is not lost.
    // However many loops tick, time is counted once.
    void timers_advance() {
        const auto elapsed =
            std::chrono::floor<std::chrono::milliseconds>(clock_now() - timers_time);
        if (elapsed == 0ms) return;
        timers_time += elapsed;
        usrsctp_handle_timers(static_cast<std::uint32_t>(elapsed.count()));
    }
};

// The mutex is not recursive, so a holder must not call `flush` or `submit`, which lock it
// themselves.
[[nodiscard]] std::unique_lock<std::mutex> stack_lock() {
    return std::unique_lock(Stack::get().mutex);
}

template <typename Value>
bool option_set(struct socket* socket, int name, const Value& value, int level = IPPROTO_SCTP) {
    return usrsctp_setsockopt(socket, level, name, &value, sizeof value) == 0;
}

bool socket_configure(struct socket* socket) {
    constexpr int on = 1;
    constexpr linger abort_on_close = {.l_onoff = 1, .l_linger = 0};
    const auto subscribe = [socket](std::uint16_t type) {
        return option_set(socket, SCTP_EVENT,
                          sctp_event{.se_assoc_id = SCTP_ALL_ASSOC, .se_type = type, .se_on = 1});
    };
    return usrsctp_set_non_blocking(socket, on) == 0 &&
           option_set(socket, SO_LINGER, abort_on_close, SOL_SOCKET) &&
           option_set(socket, SO_SNDBUF, send_window, SOL_SOCKET) &&
           option_set(socket, SO_RCVBUF, receive_window, SOL_SOCKET) &&
           // No message of a lawful size is handed over before all of it has come.
           option_set(socket, SCTP_PARTIAL_DELIVERY_POINT, receive_window / 2) &&
           option_set(socket, SCTP_FRAGMENT_INTERLEAVE, 0) &&
           option_set(socket, SCTP_NODELAY, on) && option_set(socket, SCTP_RECVRCVINFO, on) &&
           option_set(socket, SCTP_RTOINFO, retransmission_ms) &&
           option_set(socket, SCTP_DELAYED_SACK, acknowledgement) &&
           option_set(socket, SCTP_ASSOCINFO,
                      sctp_assocparams{.sasoc_asocmaxrxt = max_retransmissions}) &&
           option_set(socket, SCTP_INITMSG,
                      sctp_initmsg{.sinit_num_ostreams = sctp_stream_count,
                                   .sinit_max_instreams = sctp_stream_count,
                                   .sinit_max_init_timeo = retransmission_ms.srto_max}) &&
           option_set(socket, SCTP_PEER_ADDR_PARAMS,
                      sctp_paddrparams{.spp_pathmtu = path_mtu,
                                       .spp_flags = SPP_PMTUD_DISABLE,
                                       .spp_pathmaxrxt = max_retransmissions}) &&
           option_set(socket, SCTP_ENABLE_STREAM_RESET,
                      sctp_assoc_value{.assoc_id = SCTP_ALL_ASSOC,
                                       .assoc_value = SCTP_ENABLE_RESET_STREAM_REQ}) &&
           subscribe(SCTP_ASSOC_CHANGE) && subscribe(SCTP_STREAM_RESET_EVENT);
}

sctp_sendv_spa send_info(const SctpMessage& message, Reliability reliability) {
    sctp_sendv_spa info{};
    info.sendv_flags = SCTP_SEND_SNDINFO_VALID;
    info.sendv_sndinfo.snd_sid = message.stream;
    info.sendv_sndinfo.snd_ppid = htonl(message.protocol);
    info.sendv_sndinfo.snd_flags = reliability.ordered ? 0 : SCTP_UNORDERED;
    if (reliability.give_up != GiveUp::never) {
        info.sendv_flags |= SCTP_SEND_PRINFO_VALID;
        info.sendv_prinfo.pr_policy = reliability.give_up == GiveUp::after_retransmissions
                                          ? SCTP_PR_SCTP_RTX
                                          : SCTP_PR_SCTP_TTL;
        info.sendv_prinfo.pr_value = reliability.limit;
    }
    return info;
}

void stream_reset_request(struct socket* socket, std::uint16_t stream) {
    // The structure ends in a list of streams of open length.
    const sctp_reset_streams head = {.srs_flags = SCTP_STREAM_RESET_OUTGOING,
                                     .srs_number_streams = 1};
    alignas(sctp_reset_streams) std::array<std::uint8_t, sizeof head + sizeof stream> request{};
    std::memcpy(request.data(), &head, sizeof head);
    std::memcpy(request.data() + sizeof head, &stream, sizeof stream);
    option_set(socket, SCTP_RESET_STREAMS, request);
}

/// The record at the start of `bytes`, with zeros for what is missing of it.
template <typename Record>
void record_read(std::span<const std::uint8_t> bytes, Record& record) {
    std::memset(&record, 0, sizeof record);
    std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
}

}  // namespace

// `on_closed` and `on_outgoing` may be called from in here, before the owner has the finished
// object.
Sctp::Sctp(std::uint16_t local_port, std::uint16_t remote_port, Events events)
    : events_(std::move(events)), ticker_([this] { tick(); }) {
    if (!socket_open(local_port, remote_port)) fail("SCTP could not be started");
    flush();
    ticker_.set_in(tick_period);
}

// What is still in the outbox goes out first, before the lock, which `flush` takes itself. The
// outbox is then erased before the socket closes, so packets that closing makes find no entry and
// are dropped.
Sctp::~Sctp() {
    flush();
    const auto lock = stack_lock();
    Stack::get().outboxes.erase(this);
    if (socket_) usrsctp_close(socket_);
    usrsctp_deregister_address(this);
}

bool Sctp::socket_open(std::uint16_t local_port, std::uint16_t remote_port) {
    const auto lock = stack_lock();
    // Brings the clock up to date first. If the stack had been idle for 10 s, the next tick would
    // otherwise count all of it against the new connection and set off its 400 ms timer at once.
    Stack::get().timers_advance();
    Stack::get().outboxes[this] = {};
    usrsctp_register_address(this);
    socket_ = usrsctp_socket(AF_CONN, SOCK_STREAM, IPPROTO_SCTP, nullptr, nullptr, 0, nullptr);
    if (!socket_ || !socket_configure(socket_)) return false;

    sockaddr_conn address = {
        .sconn_family = AF_CONN, .sconn_port = htons(local_port), .sconn_addr = this};
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    if (usrsctp_bind(socket_, generic, sizeof address) != 0) return false;
    address.sconn_port = htons(remote_port);
    // Nothing listens here: SCTP joins two connection attempts that cross into one association.
    // The socket does not block, so `EINPROGRESS` is the normal answer, and `SCTP_COMM_UP` tells
    // of success later.
    return usrsctp_connect(socket_, generic, sizeof address) == 0 || errno == EINPROGRESS;
}

void Sctp::tick() {
    if (failed_) return;
    // The next multiple of the period: at 50 ms, 50 / 20 + 1 = 3 gives 60 ms. As it is counted
    // from the clock and not from the last tick, lateness does not add up.
    ticker_.set_at((clock_now() / tick_period + 1) * tick_period);
    {
        const auto lock = stack_lock();
        Stack::get().timers_advance();
    }
    while (message_read()) {
    }
    backlog_submit();
}

void Sctp::receive(std::span<const std::uint8_t> packet) {
    if (failed_) return;
    {
        const auto lock = stack_lock();
        usrsctp_conninput(this, packet.data(), packet.size(), 0);
    }
    // One packet can complete several messages, so this reads until nothing is left. An
    // acknowledgement in it may have made room, so the backlog gets its turn afterwards.
    while (message_read()) {
    }
    backlog_submit();
}

void Sctp::send(SctpMessage message, Reliability reliability) {
    if (failed_) return;
    Waiting waiting = {std::move(message), reliability};
    // Goes straight in only if nothing waits, or it would overtake earlier messages. A message
    // that may be given up is not kept: if it cannot go in now, it is dropped.
    const bool sent = backlog_.empty() && submit(waiting);
    // Asked for once until the next `flush`, so that messages sent in between can share packets.
    if (!std::exchange(flush_wanted_, true)) events_.on_flush_wanted();
    if (sent || reliability.give_up != GiveUp::never) return;

    backlog_bytes_ += waiting.message.bytes.size();
    backlog_.push_back(std::move(waiting));
    if (backlog_bytes_ > max_backlog_bytes || backlog_.size() > max_backlog_messages) {
        fail("The far end does not read");
    }
}

// An empty message stands for a reset in `submit`. As it goes through `send`, it cannot overtake
// messages in the backlog.
void Sctp::stream_reset(std::uint16_t stream) {
    send({.stream = stream}, {});
}

bool Sctp::submit(const Waiting& waiting) {
    const SctpMessage& message = waiting.message;
    const auto lock = stack_lock();
    if (message.bytes.empty()) {
        stream_reset_request(socket_, message.stream);
        return true;
    }
    sctp_sendv_spa info = send_info(message, waiting.reliability);
    // After any other error the stream or the connection is closing, and the message goes with it.
    return usrsctp_sendv(socket_, message.bytes.data(), message.bytes.size(), nullptr, 0, &info,
                         sizeof info, SCTP_SENDV_SPA, 0) >= 0 ||
           errno != EWOULDBLOCK;
}

void Sctp::backlog_submit() {
    // Stops at the first message that finds no room, to keep the order. The flush below runs even
    // after a failure, so packets already made still leave.
    while (!failed_ && !backlog_.empty() && submit(backlog_.front())) {
        backlog_bytes_ -= backlog_.front().message.bytes.size();
        backlog_.pop_front();
    }
    flush();
}

void Sctp::flush() {
    // Cleared first, so that a `send` from within `on_outgoing` asks for another flush. The
    // packets are taken out under the lock but sent without it.
    flush_wanted_ = false;
    auto lock = stack_lock();
    const std::vector<Packet> packets = std::exchange(Stack::get().outboxes[this], {});
    lock.unlock();
    for (const Packet& packet : packets) events_.on_outgoing(packet);
}

bool Sctp::message_read() {
    if (failed_) return false;
    std::array<std::uint8_t, read_size> buffer;
    sctp_rcvinfo info{};
    socklen_t info_size = sizeof info;
    unsigned info_type = 0;
    int flags = 0;

    auto lock = stack_lock();
    if (!(usrsctp_get_events(socket_) & (SCTP_EVENT_READ | SCTP_EVENT_ERROR))) return false;
    const ssize_t size = usrsctp_recvv(socket_, buffer.data(), buffer.size(), nullptr, nullptr,
                                       &info, &info_size, &info_type, &flags);
    if (size < 0 && errno == EWOULDBLOCK) return false;
    lock.unlock();

    if (size <= 0) {
        fail("The far end is gone");
    } else if (flags & MSG_NOTIFICATION) {
        notification_handle(std::span(buffer).first(size));
    } else if (partial_message_.size() + size > channel_max_message) {
        fail("The far end sent too large a message");
    } else {
        // A message longer than one read comes in pieces, and `MSG_EOR` marks the last. The sum
        // was checked before adding, so the buffer does not grow past `channel_max_message`.
        partial_message_.insert(partial_message_.end(), buffer.begin(), buffer.begin() + size);
        if (flags & MSG_EOR) {
            events_.on_message({.stream = info.rcv_sid,
                                .protocol = ntohl(info.rcv_ppid),
                                .bytes = std::exchange(partial_message_, {})});
        }
    }
    return true;
}

void Sctp::notification_handle(std::span<const std::uint8_t> bytes) {
    std::uint16_t type = 0;
    record_read(bytes, type);
    if (type == SCTP_ASSOC_CHANGE) {
        sctp_assoc_change change;
        record_read(bytes, change);
        if (change.sac_state != SCTP_COMM_UP) return fail("The far end is gone");
        events_.on_open();
    } else if (type == SCTP_STREAM_RESET_EVENT) {
        sctp_stream_reset_event reset;
        record_read(bytes, reset);
        if (!(reset.strreset_flags & SCTP_STREAM_RESET_INCOMING_SSN)) return;
        std::uint16_t stream = 0;
        // The stream numbers follow the fixed part, two bytes each: 4 bytes beyond it are two
        // streams.
        for (std::size_t at = sizeof reset; at < bytes.size(); at += sizeof stream) {
            record_read(bytes.subspan(at), stream);
            events_.on_stream_reset(stream);
        }
    }
}

// Only the first reason is reported; afterwards `tick`, `receive` and `send` return at once.
void Sctp::fail(std::string reason) {
    if (!std::exchange(failed_, true)) events_.on_closed(std::move(reason));
}
