// Makes the profile act on the window, the sound and the world, and saves it when it has changed.
#pragma once

#include <SDL3/SDL_video.h>

#include "present/audio/sound_player.hpp"
#include "present/render/renderer.hpp"
#include "profile/context.hpp"

/// Fullscreen, and the window's size and whether it can be dragged to another.
void window_apply(const Profile& profile, SDL_Window* window);

void dead_zone_apply(const Profile& profile, Input& input);

/// At start: the window, vsync, the dead zone and the sandbox's slot counts.
void settings_apply(const ProfileContext& context, SDL_Window* window, Renderer& renderer);

/// The F key: into or out of fullscreen, and saved at once.
void fullscreen_toggle(const ProfileContext& context, SDL_Window* window);

/// The watcher. Once a frame, after its ticks: notices changed rules and a match begun, mutes,
/// equips the selected loadout, and saves what has changed unless the player is dragging or typing.
void profile_update(const ProfileContext& context, SDL_Window* window, SoundPlayer& sounds);
