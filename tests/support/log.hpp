// What the game logs through SDL, for tests that expect a message or silence.
#pragma once

#include <SDL3/SDL_log.h>

#include <string>
#include <utility>

/// Collects the log, in place of printing it, for as long as it lives.
class LogCapture {
public:
    LogCapture() {
        SDL_GetLogOutputFunction(&previous_, &previous_data_);
        SDL_SetLogOutputFunction(
            [](void* text, int, SDL_LogPriority, const char* message) {
                static_cast<std::string*>(text)->append(message).append("\n");
            },
            &text_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    ~LogCapture() { SDL_SetLogOutputFunction(previous_, previous_data_); }

    /// The lines since the last call, each with its line feed.
    std::string take() { return std::exchange(text_, {}); }

private:
    std::string text_;
    SDL_LogOutputFunction previous_ = nullptr;
    void* previous_data_ = nullptr;
};
