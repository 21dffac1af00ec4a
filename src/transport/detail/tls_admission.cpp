#include "transport/detail/tls_admission.hpp"

#include <algorithm>
#include <utility>

namespace {

/// Below this many groups the table is not worth a look through.
constexpr std::size_t min_groups_to_forget = 64;

}  // namespace

double HandshakeBudget::Bucket::tokens_at(const TokenRule& rule, Time now) const {
    const double seconds = std::chrono::duration<double>(now - filled_at).count();
    return std::min(rule.burst, tokens + seconds * rule.per_second);
}

HandshakeBudget::Time HandshakeBudget::Bucket::wait_for_one(const TokenRule& rule, Time now) const {
    const double missing = 1 - tokens_at(rule, now);
    if (missing <= 0) return Time{};
    // Rounded up, so that the bucket holds its token when the time comes.
    return std::chrono::ceil<Time>(std::chrono::duration<double>(missing / rule.per_second));
}

void HandshakeBudget::Bucket::take(double amount, const TokenRule& rule, Time now) {
    tokens = tokens_at(rule, now) - amount;
    filled_at = now;
}

HandshakeBudget::HandshakeBudget(TokenRule each_group, TokenRule all_time)
    : each_group_(each_group), all_time_(all_time), time_bucket_{.tokens = all_time.burst} {}

void HandshakeBudget::wait(Ticket ticket, std::string_view group, Time now) {
    auto found = groups_.find(group);
    if (found == groups_.end()) {
        groups_forget(now);
        found = groups_
                    .emplace(std::string(group),
                             Group{.bucket = {.tokens = each_group_.burst, .filled_at = now}})
                    .first;
    }
    if (found->second.waiting.empty()) turns_.push_back(found->first);
    found->second.waiting.push_back(ticket);
    ticket_groups_.emplace(ticket, found->first);
}

void HandshakeBudget::leave(Ticket ticket) {
    const auto entry = ticket_groups_.find(ticket);
    if (entry == ticket_groups_.end()) return;
    std::deque<Ticket>& waiting = groups_.find(entry->second)->second.waiting;
    std::erase(waiting, ticket);
    if (waiting.empty()) std::erase(turns_, entry->second);
    ticket_groups_.erase(entry);
}

std::optional<HandshakeBudget::Ticket> HandshakeBudget::admit(Time now) {
    // A step's time is known only once it is done, so a microsecond left lets one more go.
    if (time_bucket_.tokens_at(all_time_, now) < 1) return std::nullopt;
    // Each group with waiting callers is asked once, from the one whose turn it is.
    for (std::size_t asked = 0; asked < turns_.size(); ++asked) {
        std::string name = std::move(turns_.front());
        turns_.pop_front();
        Group& group = groups_.find(name)->second;
        if (group.bucket.tokens_at(each_group_, now) < 1) {
            turns_.push_back(std::move(name));
            continue;
        }
        group.bucket.take(1, each_group_, now);
        const Ticket ticket = group.waiting.front();
        group.waiting.pop_front();
        ticket_groups_.erase(ticket);
        if (!group.waiting.empty()) turns_.push_back(std::move(name));
        return ticket;
    }
    return std::nullopt;
}

std::optional<HandshakeBudget::Time> HandshakeBudget::next_admission(Time now) const {
    if (turns_.empty()) return std::nullopt;
    Time soonest_group = Time::max();
    for (const std::string& name : turns_) {
        soonest_group = std::min(soonest_group,
                                 groups_.find(name)->second.bucket.wait_for_one(each_group_, now));
    }
    return now + std::max(soonest_group, time_bucket_.wait_for_one(all_time_, now));
}

void HandshakeBudget::charge(Time spent, Time now) {
    time_bucket_.take(static_cast<double>(spent.count()), all_time_, now);
}

void HandshakeBudget::groups_forget(Time now) {
    if (groups_.size() < std::max(min_groups_to_forget, 2 * groups_after_forgetting_)) return;
    std::erase_if(groups_, [&](const auto& entry) {
        const Group& group = entry.second;
        return group.waiting.empty() &&
               group.bucket.tokens_at(each_group_, now) >= each_group_.burst;
    });
    groups_after_forgetting_ = groups_.size();
}
