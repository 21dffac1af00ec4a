/*
 * Turns session descriptions and ICE candidates into text and back. Parsing works on string views:
 * field_take and prefix_take cut pieces off the front of a view, and small readers check each
 * piece and report failure as false. description_parse goes line by line and hands attributes to
 * attribute_read, which passes unknown names on to candidate_parse. A bad value in a known
 * attribute ends the whole parse, while a line that is no usable candidate is skipped. The writers
 * do no checks of their own, so their callers must supply fields that fit the format.
 */
#include "transport/webrtc/sdp.hpp"

#include <algorithm>
#include <charconv>
#include <span>
#include <utility>

namespace {

// Indexed by DtlsSetup, so the order must be that of the enum: "actpass" stands for either.
// name_read and description_write both rely on it.
constexpr std::array<std::string_view, 3> setup_names = {"actpass", "active", "passive"};
// In the order of CandidateType, for the same reason.
constexpr std::array<std::string_view, 4> candidate_type_names = {"host", "srflx", "prflx",
                                                                  "relay"};

constexpr std::size_t max_token = 256;
constexpr std::size_t max_foundation = 32;

/// Cuts the text up to the next separator off the front of `rest`.
std::string_view field_take(std::string_view& rest, char separator) {
    // Without a separator, find gives npos and the field is the whole rest. The min below then
    // keeps the removal within the text, so "a:b" leaves "b" while "a" leaves nothing.
    const std::string_view field = rest.substr(0, rest.find(separator));
    rest.remove_prefix(std::min(rest.size(), field.size() + 1));
    return field;
}

// Leaves `rest` untouched on a mismatch, so callers can try one prefix after another.
bool prefix_take(std::string_view& rest, std::string_view prefix) {
    if (!rest.starts_with(prefix)) return false;
    rest.remove_prefix(prefix.size());
    return true;
}

// The number must fill the whole text. Empty text, trailing characters and values too large for
// the type all fail: as a hexadecimal byte "ff" gives 255, but "100" is out of range.
template <typename Number>
bool number_read(std::string_view text, Number& number, int base = 10) {
    const auto [end, error] = std::from_chars(text.begin(), text.end(), number, base);
    return error == std::errc() && end == text.end();
}

/// A token is safe to pass to a C library and to repeat in our own description.
bool token_read(std::string_view text, std::string& token, std::size_t max_size = max_token) {
    // Assigned before the check, so after a failure the token holds the refused text and must not
    // be used.
    token = text;
    return !text.empty() && text.size() <= max_size &&
           std::ranges::all_of(text, [](char c) { return c > ' ' && c <= '~'; });
}

// The position of the name in the list becomes the enum value; `value` keeps its old content if
// the name is unknown.
template <typename Enum>
bool name_read(std::string_view text, std::span<const std::string_view> names, Enum& value) {
    const auto found = std::ranges::find(names, text);
    if (found == names.end()) return false;
    value = static_cast<Enum>(found - names.begin());
    return true;
}

// Reads 32 hexadecimal bytes in either case. If there are too few, field_take yields an empty
// field, which number_read refuses; a 33rd byte is left over and fails the last test.
bool fingerprint_read(std::string_view text, Fingerprint& fingerprint) {
    for (std::uint8_t& byte : fingerprint) {
        if (!number_read(field_take(text, ':'), byte, 16)) return false;
    }
    return text.empty();
}

std::string fingerprint_write(const Fingerprint& fingerprint) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::string text;
    // Each byte gives two digits and a colon, 0xAB becoming "AB:". The colon after the last byte
    // is removed below.
    for (const std::uint8_t byte : fingerprint) text += {digits[byte >> 4], digits[byte & 15], ':'};
    text.pop_back();
    return text;
}

/// False if an attribute that matters is malformed. All others are skipped.
bool attribute_read(std::string_view line, SdpDescription& description) {
    std::string_view value = line;
    const std::string_view name = field_take(value, ':');
    if (name == "mid") return token_read(value, description.mid);
    if (name == "ice-ufrag") return token_read(value, description.credentials.user);
    if (name == "ice-pwd") return token_read(value, description.credentials.password);
    if (name == "setup") return name_read(value, setup_names, description.setup);
    if (name == "sctp-port") return number_read(value, description.sctp_port);
    if (name == "max-message-size") return number_read(value, description.max_message);
    // A fingerprint with another hash falls through and is skipped, so a description may list
    // several as long as one is SHA-256.
    if (name == "fingerprint" &&
        (prefix_take(value, "sha-256 ") || prefix_take(value, "SHA-256 "))) {
        return fingerprint_read(value, description.fingerprint);
    }
    // Gets the whole line, not `value`, because candidate_parse expects the "candidate:" prefix. A
    // TCP candidate yields nothing here and does not spoil the description.
    if (auto candidate = candidate_parse(line)) {
        description.candidates.push_back(std::move(*candidate));
    }
    return true;
}

}  // namespace

// The group line and the mid line must name the same mid. Candidates are not written here, and the
// trickle option tells the far end to expect them separately.
std::string description_write(const SdpDescription& description) {
    const std::string lines[] = {
        "v=0",
        "o=- 0 0 IN IP4 0.0.0.0",
        "s=-",
        "t=0 0",
        "a=group:BUNDLE " + description.mid,
        "m=application 9 UDP/DTLS/SCTP webrtc-datachannel",
        "c=IN IP4 0.0.0.0",
        "a=mid:" + description.mid,
        "a=ice-options:trickle",
        "a=ice-ufrag:" + description.credentials.user,
        "a=ice-pwd:" + description.credentials.password,
        "a=fingerprint:sha-256 " + fingerprint_write(description.fingerprint),
        "a=setup:" + std::string(setup_names[static_cast<std::size_t>(description.setup)]),
        "a=sctp-port:" + std::to_string(description.sctp_port),
        "a=max-message-size:" + std::to_string(description.max_message),
    };
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::optional<SdpDescription> description_parse(std::string_view text) {
    SdpDescription description;
    int sections = 0;
    while (!text.empty()) {
        std::string_view line = field_take(text, '\n');
        // Lines may end in CRLF or in a bare line feed.
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (prefix_take(line, "m=")) {
            // Counted here and tested at the end, so a second data section is refused too, as is a
            // text without one.
            ++sections;
            if (!line.starts_with("application ") || !line.ends_with(" webrtc-datachannel")) {
                return std::nullopt;
            }
        } else if (prefix_take(line, "a=") && !attribute_read(line, description)) {
            return std::nullopt;
        }
    }
    // Credentials and fingerprint have no usable default, so their absence shows as the initial
    // value. Mid, setup, port and message size may be missing and then keep their defaults.
    if (sections != 1 || description.credentials.user.empty() ||
        description.credentials.password.empty() || description.fingerprint == Fingerprint{} ||
        description.sctp_port == 0) {
        return std::nullopt;
    }
    return description;
}

std::string candidate_write(const SdpCandidate& candidate) {
    std::string text = "candidate:" + candidate.foundation + " 1 UDP " +
                       std::to_string(candidate.priority) + " " + candidate.address + " " +
                       std::to_string(candidate.port) + " typ " +
                       std::string(candidate_type_names[static_cast<std::size_t>(candidate.type)]);
    // The grammar wants the address that this one was derived from, but allows hiding it.
    if (candidate.type != CandidateType::host) text += " raddr 0.0.0.0 rport 9";
    return text;
}

std::optional<SdpCandidate> candidate_parse(std::string_view text) {
    prefix_take(text, "a=");
    // Each call consumes one field, so the order of the tests below is the order of the fields in
    // the text. Past the end it returns an empty field, which fails whichever test gets it.
    const auto next = [&text] { return field_take(text, ' '); };
    const auto is_udp = [](std::string_view name) { return name == "UDP" || name == "udp"; };
    SdpCandidate candidate;
    // Short-circuiting stops at the first bad field. Whatever follows the type, such as raddr and
    // rport, is not looked at. The address is checked as a token, not as a numeric address.
    const bool valid = prefix_take(text, "candidate:") &&
                       token_read(next(), candidate.foundation, max_foundation) && next() == "1" &&
                       is_udp(next()) && number_read(next(), candidate.priority) &&
                       token_read(next(), candidate.address) &&
                       number_read(next(), candidate.port) && next() == "typ" &&
                       name_read(next(), candidate_type_names, candidate.type);
    if (!valid || candidate.priority == 0 || candidate.port == 0) return std::nullopt;
    return candidate;
}
