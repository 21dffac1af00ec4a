// The lowest layer of a peer connection: a path for datagrams through NATs, found by libnice.
#pragma once

#include <nice/agent.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "transport/detail/glib.hpp"
#include "transport/peer_connection.hpp"
#include "transport/webrtc/farewell.hpp"
#include "transport/webrtc/sdp.hpp"

class Ice {
public:
    /// These come from inside libnice, and must not destroy the `Ice`.
    struct Events {
        std::function<void(const SdpCandidate&)> on_candidate;
        std::function<void()> on_connected;
        std::function<void(std::span<const std::uint8_t>)> on_datagram;
        std::function<void(std::string reason)> on_failed;
    };

    Ice(EventLoop& loop, PeerConfig config, Events events);
    Ice(const Ice&) = delete;
    Ice& operator=(const Ice&) = delete;
    ~Ice();

    IceCredentials credentials() const;

    /// Starts to gather candidates. The offering side is the controlling one.
    void start(bool controlling);
    void remote_credentials_set(const IceCredentials& credentials);
    /// May be called at any time. False for an address that cannot or must not be tried.
    bool remote_candidate_add(const SdpCandidate& candidate);

    void send(std::span<const std::uint8_t> datagram);

    /// What is sent from now on tells the far end that the connection closes, and leaves even on
    /// a path that libnice gave up when the far end stopped answering. A far end that was only
    /// stopped then hears of it as soon as it runs again, and not seconds later from its own
    /// checks.
    void farewell_begin() { farewell_ = true; }
    /// The last datagram sent since `farewell_begin`: the close notice, once the layer above has
    /// closed. Empty if it sent none.
    std::span<const std::uint8_t> farewell_notice() const { return farewell_notice_; }
    /// The path of the pair that libnice last chose, if it chose one and sends on it itself.
    std::optional<FarewellPath> farewell_path() const;

private:
    void signals_connect();
    bool stun_lookup_start();
    void stun_server_use(GList* addresses, std::uint16_t port);
    void gather();
    void remote_candidates_apply();
    void state_change(NiceComponentState state);
    /// Past libnice, on the socket and to the address of the pair that it last chose.
    void farewell_send(std::span<const std::uint8_t> datagram);

    EventLoop& loop_;
    PeerConfig config_;
    Events events_;
    Ref<NiceAgent> agent_;
    guint stream_ = 0;

    Ref<GCancellable> stun_lookup_;
    Alarm stun_deadline_;
    bool gathered_ = false;
    bool has_remote_credentials_ = false;
    bool connected_ = false;
    bool farewell_ = false;
    std::vector<std::uint8_t> farewell_notice_;

    std::vector<Owned<NiceCandidate, nice_candidate_free>> waiting_candidates_;
    int remote_candidate_count_ = 0;
};
