// What the heads-up display keeps from frame to frame: only fades, timers and the player's passing
// choices. Everything else it works out afresh from the world and the session.
#pragma once

#include <array>
#include <cstdint>

#include "ui/context.hpp"

/// Shows one slot's cooldown at the left edge of the screen.
struct SideMeter {
    Box box;  ///< what it covered when last drawn
    float fade = 0.0f;
    float value = 0.0f;  ///< how full, 0..1
    float hover_fade = 0.0f;
    float position = -1.0f;  ///< its row in the stack, which it slides to; -1 while hidden
    ItemId item = no_item;
};

/// Where a player stands in their pick panel on a shared screen.
struct PickCursor {
    ItemKind kind = ItemKind::weapon;
    ItemId item = 0;
};

struct FrameCounter {
    float fps = 0.0f;
    std::uint64_t time_ms = 0;  ///< of the last measurement
    int frames = 0;             ///< since then
};

/// The buttons that switch the followed fighter, as they were in the last tick.
struct SpectateLatches {
    bool left = false;
    bool right = false;
    bool attack = false;
};

constexpr float tip_duration = 10.0f;  // s

/// By `index_of` an `ItemKind`, and then by slot.
template <typename T>
using PerKindAndSlot = std::array<PerItemSlot<T>, item_kinds.size()>;

struct Hud {
    /// The fighter that the camera follows in place of the player's.
    int spectate_target = no_slot;
    SpectateLatches spectate_latches;
    int hovered_pad = no_slot;  ///< the slot whose ready pad is under the mouse

    PerKindAndSlot<SideMeter> meters{};
    PerFighter<PickCursor> picks{};
    float panel_y = 0.0f;  ///< the loadout panel's top, kept for its fade-out as the fight starts

    // What the mouse is over fades, so as not to hide the game. 0 is untouched, 1 fully faded.
    PerKindAndSlot<float> slot_fades{};
    PerFighter<float> card_fades{};
    float stats_fade = 0.0f;

    Box stats_rect;  ///< what the statistics column covers in this frame
    FrameCounter frame_counter;

    std::array<float, control_hint_count> hint_fades{};  ///< opacities
    int tip_index = 0;
    float tip_timer = tip_duration;  ///< s since the tip changed; the first tick picks one
    int countdown_second = 0;        ///< the last that was announced, or 0
};
