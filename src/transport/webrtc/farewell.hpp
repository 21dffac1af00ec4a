// What stays of a peer connection that has closed: its UDP port, which answers the far end with the
// close notice again whenever the far end still sends. A far end that was asleep when the notice
// first went out, as a machine with a closed lid is, receives nothing meanwhile, and would go on
// sending into a link that is gone.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "transport/detail/glib.hpp"

/// The two ends of the path that the link last used.
struct FarewellPath {
    Ref<GSocketAddress> local;  ///< where its socket was bound
    Ref<GSocketAddress> remote;
};

class Farewell {
public:
    /// Binds the path's local address again, which the link's socket must have let go by now, and
    /// answers the path's far end alone. Does nothing if the port has been taken meanwhile.
    Farewell(const FarewellPath& path, std::span<const std::uint8_t> notice);
    Farewell(const Farewell&) = delete;
    Farewell& operator=(const Farewell&) = delete;

private:
    void receive();

    Ref<GSocket> socket_;
    Ref<GSocketAddress> remote_;
    std::vector<std::uint8_t> notice_;
    std::chrono::microseconds last_answer_{};
    Source watch_;
};
