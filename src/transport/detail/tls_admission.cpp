#include "transport/detail/tls_admission.hpp"

#include <time.h>

#include <algorithm>
#include <array>
#include <utility>

namespace {

/// Below this many buckets the table is not worth a look through.
constexpr std::size_t min_buckets_to_forget = 64;
/// How many rounds of turns a site's last turn is remembered for, at least.
constexpr std::uint64_t rounds_remembered = 4;
/// What a bucket must hold for a step to go: more than nothing.
constexpr double least_credit = 1;  // µs

// A TLS record: its type, its version and the length of what follows, in two bytes.
constexpr std::size_t record_header_size = 5;
constexpr std::size_t record_length_at = 3;
/// The longest record that TLS allows, with what encryption may add; TLS refuses a longer one.
constexpr std::size_t max_record_length = (16 << 10) + 2048;
// A handshake message: its type, and the length of what follows, in three bytes.
constexpr std::uint8_t client_hello_type = 1;
constexpr std::size_t message_header_size = 4;

/// A ClientHello's message, read out of the records that carry it.
struct HelloMessage {
    std::array<std::uint8_t, message_header_size> header{};
    std::size_t header_count = 0;
    std::size_t body_count = 0;

    std::size_t body_length() const {
        return std::size_t{header[1]} << 16 | std::size_t{header[2]} << 8 | header[3];
    }
    /// Of the message's bytes, at least this many are still to come.
    std::size_t missing() const {
        if (header_count < message_header_size) return message_header_size - header_count;
        return body_length() - body_count;
    }
    /// Takes what it lacks of the bytes of a record, and leaves what follows the message.
    void take(std::span<const std::uint8_t> bytes) {
        const std::size_t into_header = std::min(message_header_size - header_count, bytes.size());
        std::copy_n(bytes.begin(), into_header, header.begin() + header_count);
        header_count += into_header;
        if (header_count < message_header_size) return;
        body_count += std::min(bytes.size() - into_header, body_length() - body_count);
    }
};

HelloLook begun(std::size_t bytes_needed) {
    return {.progress = HelloProgress::begun,
            .bytes_needed = std::min(bytes_needed, hello_look_limit)};
}

constexpr HelloLook whole = {.progress = HelloProgress::whole};

}  // namespace

HelloLook client_hello_look(std::span<const std::uint8_t> bytes) {
    if (!bytes.empty() && bytes[0] != tls_handshake_record)
        return {.progress = HelloProgress::other};
    HelloMessage hello;
    std::size_t at = 0;
    while (true) {
        if (bytes.size() >= hello_look_limit) return whole;
        const std::span<const std::uint8_t> rest = bytes.subspan(at);
        if (rest.size() < record_header_size) {
            return begun(at + record_header_size + hello.missing());
        }
        // TLS refuses a record too long at its header; anything else only once it has all of it.
        const std::size_t length =
            std::size_t{rest[record_length_at]} << 8 | rest[record_length_at + 1];
        if (length > max_record_length) return whole;
        const std::size_t record_end = at + record_header_size + length;
        const std::size_t carried = std::min(length, rest.size() - record_header_size);
        // Anything but more of a hello is for TLS to refuse, with its alert. An empty record of
        // the handshake carries nothing, and TLS passes over it.
        bool decided = rest[0] != tls_handshake_record;
        if (!decided) {
            hello.take(rest.subspan(record_header_size, carried));
            decided = hello.header_count == message_header_size &&
                      (hello.header[0] != client_hello_type || hello.missing() == 0);
        }
        if (carried < length) {
            // The record has not come whole; TLS waits for the rest of it, and the hello may need
            // more still.
            const std::size_t beyond =
                !decided && hello.missing() > length - carried
                    ? record_header_size + hello.missing() - (length - carried)
                    : 0;
            return begun(record_end + beyond);
        }
        if (decided) return whole;
        at = record_end;
    }
}

std::chrono::microseconds thread_cpu_now() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::duration_cast<std::chrono::microseconds>(
                                                  std::chrono::nanoseconds(now.tv_nsec));
}

double HandshakeBudget::Bucket::held_at(const LoopShare& share, Time now) const {
    // In whole microseconds first, so that a bucket holds its credit at the time that
    // `wait_for_credit` gives.
    const auto elapsed = static_cast<double>((now - filled_at).count());
    return std::min(share.burst, microseconds + elapsed * share.per_second / 1e6);
}

HandshakeBudget::Time HandshakeBudget::Bucket::wait_for_credit(const LoopShare& share,
                                                               Time now) const {
    return wait_for(least_credit, share, now);
}

HandshakeBudget::Time HandshakeBudget::Bucket::wait_for(double least, const LoopShare& share,
                                                        Time now) const {
    const double missing = least - held_at(share, now);
    if (missing <= 0) return Time{};
    // Rounded up, so that the bucket holds its credit when the time comes.
    return std::chrono::ceil<Time>(std::chrono::duration<double>(missing / share.per_second));
}

void HandshakeBudget::Bucket::take(double amount, const LoopShare& share, Time now) {
    microseconds = held_at(share, now) - amount;
    filled_at = now;
}

HandshakeBudget::HandshakeBudget(LoopShare each_group, LoopShare each_site, LoopShare all)
    : each_group_(each_group),
      each_site_(each_site),
      all_(all),
      all_bucket_{.microseconds = all.burst} {}

const std::string& HandshakeBudget::site_key(const BudgetAccount& account) {
    return account.site.empty() ? account.group : account.site;
}

HandshakeBudget::Bucket& HandshakeBudget::bucket_find(Buckets& buckets, const LoopShare& share,
                                                      std::string_view name, Time now) {
    auto found = buckets.find(name);
    if (found == buckets.end()) {
        std::size_t& after =
            &buckets == &groups_ ? groups_after_forgetting_ : sites_after_forgetting_;
        buckets_forget(buckets, share, after, now);
        found =
            buckets
                .emplace(std::string(name), Bucket{.microseconds = share.burst, .filled_at = now})
                .first;
    }
    return found->second;
}

bool HandshakeBudget::has_credit(const Buckets& buckets, const LoopShare& share,
                                 std::string_view name, Time now) const {
    const auto found = buckets.find(name);
    return found == buckets.end() || found->second.held_at(share, now) >= least_credit;
}

HandshakeBudget::Time HandshakeBudget::wait_for(const Buckets& buckets, const LoopShare& share,
                                                std::string_view name, Time now) const {
    const auto found = buckets.find(name);
    return found == buckets.end() ? Time{} : found->second.wait_for_credit(share, now);
}

void HandshakeBudget::wait(Ticket ticket, const BudgetAccount& account, Time now, StepKind kind) {
    const std::string& site_name = site_key(account);
    Queue::Site& site = queue(kind).by_site[site_name];
    auto [group, group_new] = site.tickets.try_emplace(account.group);
    if (group_new) site.groups.push_back(account.group);
    group->second.push_back(ticket);
    tickets_.emplace(ticket, Place{.kind = kind, .group = account.group, .site = site_name});
    // So that the table is tidied as callers come, not only as costs are charged.
    bucket_find(groups_, each_group_, account.group, now);
}

void HandshakeBudget::leave(Ticket ticket) {
    const auto entry = tickets_.find(ticket);
    if (entry == tickets_.end()) return;
    const Place& place = entry->second;
    Queue& waiting = queue(place.kind);
    const auto site = waiting.by_site.find(place.site);
    const auto group = site->second.tickets.find(place.group);
    std::erase(group->second, ticket);
    if (group->second.empty()) {
        std::erase(site->second.groups, place.group);
        site->second.tickets.erase(group);
    }
    if (site->second.groups.empty()) waiting.by_site.erase(site);
    tickets_.erase(entry);
}

std::uint64_t HandshakeBudget::last_turn(std::string_view site) const {
    const auto found = last_turns_.find(site);
    return found == last_turns_.end() ? 0 : found->second;
}

HandshakeBudget::Queue::Site* HandshakeBudget::next_site(Queue& waiting, Time now,
                                                         std::string& name) const {
    Queue::Site* next = nullptr;
    std::uint64_t next_turn = 0;
    for (auto& [site_name, site] : waiting.by_site) {
        const std::uint64_t turn = last_turn(site_name);
        if ((next && turn >= next_turn) || !has_credit(sites_, each_site_, site_name, now)) {
            continue;
        }
        const bool group_has_credit = std::ranges::any_of(
            site.groups,
            [&](const std::string& group) { return has_credit(groups_, each_group_, group, now); });
        if (!group_has_credit) continue;
        next = &site;
        next_turn = turn;
        name = site_name;
    }
    return next;
}

std::optional<HandshakeBudget::Ticket> HandshakeBudget::queue_take(Queue& waiting, Time now) {
    std::string site_name;
    Queue::Site* const site = next_site(waiting, now, site_name);
    if (!site) return std::nullopt;
    // Its groups in turn, from the one whose turn it is.
    while (!has_credit(groups_, each_group_, site->groups.front(), now)) {
        site->groups.push_back(std::move(site->groups.front()));
        site->groups.pop_front();
    }
    std::string group_name = std::move(site->groups.front());
    site->groups.pop_front();
    const auto group = site->tickets.find(group_name);
    const Ticket ticket = group->second.front();
    group->second.pop_front();
    tickets_.erase(ticket);
    if (group->second.empty()) {
        site->tickets.erase(group);
    } else {
        site->groups.push_back(std::move(group_name));
    }
    if (site->groups.empty()) waiting.by_site.erase(site_name);
    turns_forget();
    last_turns_[site_name] = ++turns_given_;
    return ticket;
}

void HandshakeBudget::turns_forget() {
    if (last_turns_.size() < std::max(min_buckets_to_forget, 2 * turns_after_forgetting_)) return;
    // A site that waits keeps its place, and so does one that has had a turn in the last rounds.
    const std::uint64_t recent = last_turns_.size() * rounds_remembered;
    std::erase_if(last_turns_, [&](const auto& entry) {
        return turns_given_ - entry.second > recent && !follow_ups_.by_site.contains(entry.first) &&
               !first_steps_.by_site.contains(entry.first);
    });
    turns_after_forgetting_ = last_turns_.size();
}

std::optional<HandshakeBudget::Ticket> HandshakeBudget::admit(Time now) {
    if (all_bucket_.held_at(all_, now) < least_credit) return std::nullopt;
    if (const auto ticket = queue_take(follow_ups_, now)) return ticket;
    return queue_take(first_steps_, now);
}

void HandshakeBudget::charge(const BudgetAccount& account, Time spent, Time now) {
    const auto amount = static_cast<double>(spent.count());
    if (!account.group.empty()) {
        bucket_find(groups_, each_group_, account.group, now).take(amount, each_group_, now);
        bucket_find(sites_, each_site_, site_key(account), now).take(amount, each_site_, now);
    }
    all_bucket_.take(amount, all_, now);
}

std::optional<HandshakeBudget::Time> HandshakeBudget::credit_wait(const BudgetAccount& account,
                                                                  Time now) const {
    Time wait = all_bucket_.wait_for_credit(all_, now);
    if (!account.group.empty()) {
        wait = std::max({wait, wait_for(groups_, each_group_, account.group, now),
                         wait_for(sites_, each_site_, site_key(account), now)});
    }
    if (wait == Time{}) return std::nullopt;
    return now + wait;
}

std::optional<HandshakeBudget::Time> HandshakeBudget::overdraft_wait(Time now) const {
    const Time wait = all_bucket_.wait_for(-all_.burst, all_, now);
    if (wait == Time{}) return std::nullopt;
    return now + wait;
}

std::optional<HandshakeBudget::Time> HandshakeBudget::next_admission(Time now) const {
    if (tickets_.empty()) return std::nullopt;
    Time soonest = Time::max();
    for (const Queue* waiting : {&follow_ups_, &first_steps_}) {
        for (const auto& [site_name, site] : waiting->by_site) {
            const Time site_wait = wait_for(sites_, each_site_, site_name, now);
            for (const std::string& group_name : site.groups) {
                soonest = std::min(
                    soonest, std::max(site_wait, wait_for(groups_, each_group_, group_name, now)));
            }
        }
    }
    return now + std::max(soonest, all_bucket_.wait_for_credit(all_, now));
}

void HandshakeBudget::buckets_forget(Buckets& buckets, const LoopShare& share, std::size_t& after,
                                     Time now) {
    if (buckets.size() < std::max(min_buckets_to_forget, 2 * after)) return;
    std::erase_if(buckets, [&](const auto& entry) {
        return entry.second.held_at(share, now) >= share.burst;
    });
    after = buckets.size();
}
