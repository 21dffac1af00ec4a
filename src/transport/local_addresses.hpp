// What a peer link takes of the machine: its ICE agent opens a UDP socket on each local address
// that it offers. A server that counts its file descriptors asks here.
#pragma once

#include <cstddef>

/// The addresses that a peer link offers to a far end that is not on loopback: those of every
/// interface that is up, loopback aside. One on loopback offers 127.0.0.1 alone.
std::size_t peer_local_address_count();
