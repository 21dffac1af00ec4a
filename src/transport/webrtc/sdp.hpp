// The texts that two peers exchange to find each other: session descriptions for one data section
// (RFC 8841) and ICE candidates (RFC 8839).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The SHA-256 of a DTLS certificate.
using Fingerprint = std::array<std::uint8_t, 32>;

/// Who starts the DTLS handshake: the active side does. An offer leaves it to the answer.
enum class DtlsSetup : std::uint8_t { either, active, passive };

enum class CandidateType : std::uint8_t { host, server_reflexive, peer_reflexive, relayed };

/// A UDP address at which a peer may be reached.
struct SdpCandidate {
    std::string foundation;
    std::uint32_t priority = 0;
    std::string address;
    std::uint16_t port = 0;
    CandidateType type = CandidateType::host;
};

struct IceCredentials {
    std::string user;
    std::string password;
};

/// The defaults are what holds when a description does not say.
struct SdpDescription {
    std::string mid = "0";
    IceCredentials credentials;
    Fingerprint fingerprint{};
    DtlsSetup setup = DtlsSetup::active;
    std::uint16_t sctp_port = 5000;
    /// In bytes; 0 for no limit.
    std::size_t max_message = 65536;
    /// Only read: ours are sent one by one.
    std::vector<SdpCandidate> candidates;
};

std::string description_write(const SdpDescription& description);
/// Nothing unless the text has exactly one section, for data, with credentials and a fingerprint.
std::optional<SdpDescription> description_parse(std::string_view text);

std::string candidate_write(const SdpCandidate& candidate);
/// Takes "candidate:..." with or without "a=". Nothing unless it is a UDP candidate.
std::optional<SdpCandidate> candidate_parse(std::string_view text);
