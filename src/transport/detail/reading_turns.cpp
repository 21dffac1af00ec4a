#include "transport/detail/reading_turns.hpp"

#include <algorithm>
#include <utility>

#include "transport/detail/guarded_stream.hpp"

ReadingTurns::ReadingTurns(std::shared_ptr<HandshakeBudget> budget) : budget_(std::move(budget)) {}

void ReadingTurns::wait(GuardedStream& stream) {
    if (!serving_) serving_.emplace([this] { serve(); });
    const std::string& group = stream.account().group;
    auto found = waiting_.find(group);
    if (found == waiting_.end())
        found = waiting_.emplace(group, std::deque<GuardedStream*>{}).first;
    if (found->second.empty()) turns_.push_back(group);
    found->second.push_back(&stream);
    serving_schedule(clock_now());
}

void ReadingTurns::leave(GuardedStream& stream) {
    const auto found = waiting_.find(stream.account().group);
    if (found == waiting_.end()) return;
    std::erase(found->second, &stream);
    if (!found->second.empty()) return;
    std::erase(turns_, found->first);
    waiting_.erase(found);
}

void ReadingTurns::charge(const BudgetAccount& account, std::chrono::microseconds spent) {
    budget_->charge(account, spent, clock_now());
}

bool ReadingTurns::steps_give_way(Time now) const {
    return steps_last_ && ready(now);
}

bool ReadingTurns::ready(Time now) const {
    return std::ranges::any_of(turns_, [&](const std::string& group) {
        return !budget_->credit_wait(waiting_.find(group)->second.front()->account(), now);
    });
}

GuardedStream* ReadingTurns::next(Time now) {
    // Each group with waiting streams is asked once, from the one whose turn it is.
    for (std::size_t asked = 0; asked < turns_.size(); ++asked) {
        std::string group = std::move(turns_.front());
        turns_.pop_front();
        const auto found = waiting_.find(group);
        std::deque<GuardedStream*>& streams = found->second;
        if (budget_->credit_wait(streams.front()->account(), now)) {
            turns_.push_back(std::move(group));
            continue;
        }
        GuardedStream* const stream = streams.front();
        streams.pop_front();
        if (streams.empty()) {
            waiting_.erase(found);
        } else {
            turns_.push_back(std::move(group));
        }
        return stream;
    }
    return nullptr;
}

void ReadingTurns::serve() {
    serving_at_.reset();
    // After a turn of reads, a handshake step that may go now goes first: what a newcomer needs
    // before it can say anything, and what a flood of records would otherwise take the shares
    // from.
    const auto admission = budget_->next_admission(clock_now());
    if (!steps_last_ && admission && *admission <= clock_now()) {
        serving_schedule(clock_now() + giving_way_time);
        return;
    }
    const Time start = clock_now();
    while (clock_now() - start < reading_slice) {
        GuardedStream* const stream = next(clock_now());
        if (!stream) break;
        steps_last_ = false;
        stream->turn_take();
    }
    if (turns_.empty()) return;
    // When the first of the waiting groups has credit again.
    const Time now = clock_now();
    Time soonest = Time::max();
    for (const std::string& group : turns_) {
        const auto wait =
            budget_->credit_wait(waiting_.find(group)->second.front()->account(), now);
        soonest = std::min(soonest, wait.value_or(now));
    }
    serving_schedule(soonest);
}

void ReadingTurns::serving_schedule(Time time) {
    if (serving_at_ && *serving_at_ <= time) return;
    serving_at_ = time;
    serving_->set_at(time);
}
