/*
 * Finds a UDP path to the far end with libnice and carries datagrams over it. `start` gathers our
 * candidates, after a short wait for the STUN server's address if one is configured; the far end's
 * candidates queue up until gathering has begun and its credentials are known. libnice's signals
 * arrive in `state_change`, which reports the first connection and a later loss. During a
 * farewell, `send` also keeps the last datagram and can put it on the socket itself.
 */
#include "transport/webrtc/ice.hpp"

#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

using namespace std::chrono_literals;

namespace {

// Data channels need one flow of datagrams, where media would have two.
constexpr guint component = 1;

// The pause between connectivity checks: the least that RFC 8445 allows.
constexpr guint check_pacing_ms = 5;
// More than any real host has. A peer cannot make us probe the network at will.
constexpr int max_remote_candidates = 32;

// Bytes. The usual size overflows when a large message comes over a fast link.
constexpr int receive_buffer = 1 << 20;

constexpr std::string_view stun_scheme = "stun:";
constexpr guint16 stun_default_port = 3478;
// Without the STUN server's address by then, our own addresses have to do.
constexpr auto stun_lookup_timeout = 1s;

// In the order of `CandidateType`.
constexpr std::array nice_types = {NICE_CANDIDATE_TYPE_HOST, NICE_CANDIDATE_TYPE_SERVER_REFLEXIVE,
                                   NICE_CANDIDATE_TYPE_PEER_REFLEXIVE, NICE_CANDIDATE_TYPE_RELAYED};

std::string address_text(const NiceAddress& address) {
    std::array<char, NICE_ADDRESS_STRING_LEN> text{};
    nice_address_to_string(&address, text.data());
    return text.data();
}

// `sockaddr_storage` has room for IPv4 and IPv6 alike, and GLib tells them apart by the family
// inside it. The result is null if GLib cannot convert the address, which the callers check.
Ref<GSocketAddress> socket_address(const NiceAddress& address) {
    sockaddr_storage native{};
    nice_address_copy_to_sockaddr(&address, reinterpret_cast<sockaddr*>(&native));
    return Ref<GSocketAddress>(g_socket_address_new_from_native(&native, sizeof native));
}

// The type is translated by position: a relayed candidate stands at index 3 of `nice_types` and so
// becomes the `CandidateType` of value 3. `remote_candidate_add` goes the other way with the same
// table, so the table and the enum must change together.
SdpCandidate candidate_from_nice(const NiceCandidate& candidate) {
    return {.foundation = candidate.foundation,
            .priority = candidate.priority,
            .address = address_text(candidate.addr),
            .port = static_cast<std::uint16_t>(nice_address_get_port(&candidate.addr)),
            .type = static_cast<CandidateType>(std::ranges::find(nice_types, candidate.type) -
                                               nice_types.begin())};
}

}  // namespace

Ice::Ice(EventLoop& loop, PeerConfig config, Events events)
    : loop_(loop), config_(std::move(config)), events_(std::move(events)) {
    constexpr int options = NICE_AGENT_OPTION_ICE_TRICKLE | NICE_AGENT_OPTION_CONSENT_FRESHNESS;
    agent_.reset(nice_agent_new_full(g_main_context_get_thread_default(),
                                     NICE_COMPATIBILITY_RFC5245,
                                     static_cast<NiceAgentOption>(options)));
    g_object_set(agent_.get(), "upnp", FALSE, "ice-tcp", FALSE, "stun-pacing-timer",
                 check_pacing_ms, nullptr);
    // An address added by hand takes the place of those that libnice would find on the network
    // interfaces, so only loopback is gathered.
    if (config_.loopback_only) {
        NiceAddress loopback;
        nice_address_init(&loopback);
        nice_address_set_from_string(&loopback, "127.0.0.1");
        nice_agent_add_local_address(agent_.get(), &loopback);
    }
    stream_ = nice_agent_add_stream(agent_.get(), 1);
    // A minimum of 0 or a reversed range leaves the choice of port open. The range has to be set
    // before `gather` opens the sockets.
    if (config_.port_min > 0 && config_.port_max >= config_.port_min) {
        nice_agent_set_port_range(agent_.get(), stream_, component, config_.port_min,
                                  config_.port_max);
    }
    signals_connect();
}

// libnice and the pending lookup hold plain pointers to this object, so both are cut off before
// the members go. A cancelled lookup still completes later, but its callback then leaves `ice`
// alone.
Ice::~Ice() {
    if (stun_lookup_) g_cancellable_cancel(stun_lookup_.get());
    g_signal_handlers_disconnect_by_data(agent_.get(), this);
    nice_agent_attach_recv(agent_.get(), stream_, component, nullptr, nullptr, nullptr);
}

void Ice::signals_connect() {
    signal_connect(
        agent_.get(), "new-candidate-full",
        [](NiceAgent*, NiceCandidate* candidate, Ice* self) {
            self->events_.on_candidate(candidate_from_nice(*candidate));
        },
        this);
    signal_connect(
        agent_.get(), "component-state-changed",
        [](NiceAgent*, guint, guint, guint state, Ice* self) {
            self->state_change(static_cast<NiceComponentState>(state));
        },
        this);
    nice_agent_attach_recv(
        agent_.get(), stream_, component, g_main_context_get_thread_default(),
        [](NiceAgent*, guint, guint, guint size, gchar* bytes, void* self) {
            // Nothing recurses. But to guard against it, GLib would take the socket out of the
            // poll set and put it back around every datagram, waking the loop once more.
            g_source_set_can_recurse(g_main_current_source(), true);
            static_cast<Ice*>(self)->events_.on_datagram(
                {reinterpret_cast<const std::uint8_t*>(bytes), size});
        },
        this);
}

IceCredentials Ice::credentials() const {
    char* user = nullptr;
    char* password = nullptr;
    nice_agent_get_local_credentials(agent_.get(), stream_, &user, &password);
    return {.user = OwnedText(user).get(), .password = OwnedText(password).get()};
}

void Ice::start(bool controlling) {
    g_object_set(agent_.get(), "controlling-mode", gboolean{controlling}, nullptr);
    if (config_.loopback_only || !stun_lookup_start()) gather();
}

/// libnice takes only a numeric address, and only before it gathers.
bool Ice::stun_lookup_start() {
    // What follows the scheme is a host with an optional port: `stun:host:3479` gives port 3479,
    // `stun:host` gives 3478. False means that no lookup is under way and the caller has to gather
    // itself.
    if (!config_.stun_url.starts_with(stun_scheme)) return false;
    const Ref<GSocketConnectable> server(g_network_address_parse(
        config_.stun_url.c_str() + stun_scheme.size(), stun_default_port, nullptr));
    if (!server) return false;
    auto* name = G_NETWORK_ADDRESS(server.get());

    stun_lookup_.reset(g_cancellable_new());
    // Lookup and deadline race, and `gather` must run only once. If the deadline wins, it cancels
    // the lookup, whose callback then does nothing; if the lookup wins, `gather` clears the
    // deadline.
    stun_deadline_ = Alarm([this] {
        g_cancellable_cancel(stun_lookup_.get());
        gather();
    });
    stun_deadline_.set_in(stun_lookup_timeout);

    // `ice` may be used only if the lookup was not cancelled.
    struct Lookup {
        Ice* ice;
        std::uint16_t port;
        // A reference of its own, so that the callback can ask about cancellation even when the
        // `Ice` is gone.
        Ref<GCancellable> cancellable;
        std::shared_ptr<void> hold;
    };
    // GLib calls this once for a lookup, cancelled or not, so the record is freed here in either
    // case. A failed lookup gives an empty list, and gathering goes ahead without a STUN server.
    const auto on_done = [](GObject* resolver, GAsyncResult* result, void* data) {
        const std::unique_ptr<Lookup> lookup(static_cast<Lookup*>(data));
        const Owned<GList, g_resolver_free_addresses> addresses(
            g_resolver_lookup_by_name_finish(G_RESOLVER(resolver), result, nullptr));
        if (g_cancellable_is_cancelled(lookup->cancellable.get())) return;
        lookup->ice->stun_server_use(addresses.get(), lookup->port);
        lookup->ice->gather();
    };
    const Ref<GResolver> resolver(g_resolver_get_default());
    g_resolver_lookup_by_name_async(
        resolver.get(), g_network_address_get_hostname(name), stun_lookup_.get(), on_done,
        new Lookup{this, g_network_address_get_port(name),
                   Ref<GCancellable>(G_CANCELLABLE(g_object_ref(stun_lookup_.get()))),
                   loop_.hold()});
    return true;
}

/// Takes the first IPv4 address, as that is where the NATs are.
void Ice::stun_server_use(GList* addresses, std::uint16_t port) {
    for (GList* item = addresses; item && port > 0; item = item->next) {
        auto* address = G_INET_ADDRESS(item->data);
        if (g_inet_address_get_family(address) != G_SOCKET_FAMILY_IPV4) continue;
        const OwnedText text(g_inet_address_to_string(address));
        g_object_set(agent_.get(), "stun-server", text.get(), "stun-server-port", guint{port},
                     nullptr);
        return;
    }
}

void Ice::gather() {
    stun_deadline_ = {};
    gathered_ = nice_agent_gather_candidates(agent_.get(), stream_);
    if (!gathered_) return events_.on_failed("No UDP port could be opened");
    const Owned<GPtrArray, g_ptr_array_unref> sockets(
        nice_agent_get_sockets(agent_.get(), stream_, component));
    // The sockets exist only after gathering has begun. A refused option is ignored: with a
    // smaller buffer more datagrams are lost under load, but the path still works.
    for (void* socket : std::span(sockets->pdata, sockets->len)) {
        g_socket_set_option(G_SOCKET(socket), SOL_SOCKET, SO_RCVBUF, receive_buffer, nullptr);
    }
    remote_candidates_apply();
}

void Ice::remote_credentials_set(const IceCredentials& credentials) {
    nice_agent_set_remote_credentials(agent_.get(), stream_, credentials.user.c_str(),
                                      credentials.password.c_str());
    has_remote_credentials_ = true;
    remote_candidates_apply();
}

bool Ice::remote_candidate_add(const SdpCandidate& candidate) {
    // Counts the accepted candidates over the whole life of the connection, repeats included, and
    // is not lowered when they are handed over.
    if (remote_candidate_count_ == max_remote_candidates) return false;
    Owned<NiceCandidate, nice_candidate_free> remote(
        nice_candidate_new(nice_types[static_cast<std::size_t>(candidate.type)]));
    // Takes numeric addresses only: a host name is refused, not looked up.
    if (!nice_address_set_from_string(&remote->addr, candidate.address.c_str())) return false;
    // Tested on the text that libnice writes back, and not on what the peer sent, so that the
    // spelling of an address makes no difference.
    if (config_.loopback_only && !address_text(remote->addr).starts_with("127.")) return false;

    nice_address_set_port(&remote->addr, candidate.port);
    remote->stream_id = stream_;
    remote->component_id = component;
    remote->transport = NICE_CANDIDATE_TRANSPORT_UDP;
    remote->priority = candidate.priority;
    g_strlcpy(remote->foundation, candidate.foundation.c_str(), sizeof remote->foundation);
    ++remote_candidate_count_;
    waiting_candidates_.push_back(std::move(remote));
    remote_candidates_apply();
    return true;
}

// Called from the three places that can complete the conditions: gathering, credentials and a new
// candidate. Whichever comes last lets the queue through.
void Ice::remote_candidates_apply() {
    if (!gathered_ || !has_remote_credentials_) return;
    for (const auto& candidate : std::exchange(waiting_candidates_, {})) {
        const GSList list = {.data = candidate.get()};
        nice_agent_set_remote_candidates(agent_.get(), stream_, component, &list);
    }
}

void Ice::state_change(NiceComponentState state) {
    if (state == NICE_COMPONENT_STATE_CONNECTED || state == NICE_COMPONENT_STATE_READY) {
        // libnice reports connected and then ready, and may return to them later, but the layer
        // above hears of it once.
        if (!std::exchange(connected_, true)) events_.on_connected();
    } else if (state == NICE_COMPONENT_STATE_FAILED && connected_) {
        // Before that, a late candidate may still succeed.
        events_.on_failed("The far end stopped answering");
    }
}

// A datagram that libnice does not take is lost, as it might be on the network, unless the
// farewell has begun. From then on each datagram overwrites the notice, so that the last one
// stays.
void Ice::send(std::span<const std::uint8_t> datagram) {
    const gint sent =
        nice_agent_send(agent_.get(), stream_, component, static_cast<guint>(datagram.size()),
                        reinterpret_cast<const gchar*>(datagram.data()));
    if (!farewell_) return;
    farewell_notice_.assign(datagram.begin(), datagram.end());
    // libnice refuses once the far end's consent has lapsed.
    if (sent < 0) farewell_send(datagram);
}

std::optional<FarewellPath> Ice::farewell_path() const {
    NiceCandidate* local = nullptr;
    NiceCandidate* remote = nullptr;
    if (!nice_agent_get_selected_pair(agent_.get(), stream_, component, &local, &remote)) {
        return std::nullopt;
    }
    // A relayed pair's datagrams go through the relay's socket, which no other can answer for.
    if (local->type == NICE_CANDIDATE_TYPE_RELAYED) return std::nullopt;
    // The base address is the one that the socket is bound to. Behind a NAT a candidate's own
    // address may be the NAT's public one, which cannot be bound here.
    FarewellPath path{.local = socket_address(local->base_addr),
                      .remote = socket_address(remote->addr)};
    if (!path.local || !path.remote) return std::nullopt;
    return path;
}

void Ice::farewell_send(std::span<const std::uint8_t> datagram) {
    NiceCandidate* local = nullptr;
    NiceCandidate* remote = nullptr;
    if (!nice_agent_get_selected_pair(agent_.get(), stream_, component, &local, &remote)) return;
    // There is none for a relayed pair, whose datagrams libnice wraps.
    const Ref<GSocket> socket(nice_agent_get_selected_socket(agent_.get(), stream_, component));
    if (!socket) return;
    const Ref<GSocketAddress> address = socket_address(remote->addr);
    if (!address) return;
    g_socket_send_to(socket.get(), address.get(), reinterpret_cast<const gchar*>(datagram.data()),
                     datagram.size(), nullptr, nullptr);
}
