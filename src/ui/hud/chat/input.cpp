/*
 * Each frame handles the pending log and announcements, then either edits the open chat line or
 * waits for the key that opens it, and finally drops old bubbles. Opening and closing are mirror
 * images: the flag, the typed text, SDL's text input and the typing notice change together, so
 * `open` should not be set on its own.
 */
#include "ui/hud/chat/input.hpp"

#include <SDL3/SDL_keyboard.h>

#include "base/text.hpp"
#include "input/queries.hpp"
#include "online/chat.hpp"
#include "online/chat_commands.hpp"
#include "online/services.hpp"
#include "protocol/packet.hpp"
#include "ui/hud/chat/box.hpp"
#include "ui/menu/menu_state.hpp"
#include "ui/widgets/value_widgets.hpp"

namespace {

void chat_open(const UiContext& context) {
    context.online.chat.open = true;
    context.online.chat.typed.clear();
    SDL_StartTextInput(context.window);
    typing_send(context.online, true);
}

void chat_close(const UiContext& context) {
    context.online.chat.open = false;
    context.online.chat.typed.clear();
    SDL_StopTextInput(context.window);
    typing_send(context.online, false);
}

void chat_submit(const OnlineContext& online) {
    const std::string line = text_sanitize(online.chat.typed, max_chat_length);
    if (line.empty()) return;
    // "/x" runs as a command, "!hi" sends "hi" with the flag set, and a lone "!" goes out as an
    // ordinary line.
    if (line.starts_with('/')) {
        chat_command_run(online, line);
    } else if (line.starts_with('!') && line.size() > 1) {
        chat_send(online, text_sanitize(line.substr(1), max_chat_length), true);
    } else {
        chat_send(online, line, false);
    }
}

void line_edit(const UiContext& context) {
    const Input& input = context.input;
    typing_apply(input, context.online.chat.typed, max_chat_length);
    // Submitting comes before closing, because closing clears the text. If escape arrives along
    // with confirm, the line closes unsent.
    if (input.typing_confirm && !input.typing_escape) chat_submit(context.online);
    if (input.typing_confirm || context.menu.open) chat_close(context);
}

void bubbles_expire(const OnlineContext& online) {
    const float now = chat_now(online);
    for (auto& entry : online.chat.bubbles) {
        std::erase_if(entry.second, [&](const ChatBubble& bubble) {
            return now - bubble.time > bubble_lifetime;
        });
    }
}

}  // namespace

void chat_update(const UiContext& context) {
    lobby_log_drain(context.online);
    pvp_announce(context.online);
    if (context.online.chat.open) {
        line_edit(context);
    } else if (!context.menu.open && action_key_pressed(context.input, Action::chat)) {
        chat_open(context);
    }
    bubbles_expire(context.online);
}
