// How many clients the open files that the system allows leave room for. A server that serves
// more than it can open sockets for keeps newcomers waiting at the door, and gives their peer
// links no UDP socket: it had better say so and turn the extra ones away.
#pragma once

#include <cstddef>
#include <string>

struct OpenFiles {
    std::size_t limit = 0;   ///< the soft limit on open files
    std::size_t needed = 0;  ///< by `max_clients` clients, handshakes, closing sockets and the rest
    std::size_t clients = 0;  ///< those that fit within the limit, at most `max_clients`
    /// The handshakes that the listener may hold under way: more than its own 256 where the files
    /// left over by the clients allow, as far as `listener_most_handshakes`.
    std::size_t handshakes = 0;
};

/// Raises the soft limit on open files as far as the hard limit. The soft limit then, or the
/// largest size if the system does not say.
std::size_t open_files_raise();

/// What is open now: at start-up, what the process needs besides its clients.
std::size_t open_files_in_use();

/// The share of `limit` when `in_use` are open already, and a peer link offers `peer_addresses`
/// local addresses to a far end that is not on loopback (see local_addresses.hpp).
OpenFiles open_files_share(std::size_t limit, std::size_t in_use, std::size_t peer_addresses);

/// A line for the person who runs the server when the limit leaves out some of `max_clients`;
/// otherwise empty.
std::string open_files_warning(const OpenFiles& files);
