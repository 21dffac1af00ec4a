// The linker's --wrap sends the game's calls here: SDL as it is where it has no gamepad support.

#include <SDL3/SDL_init.h>

// NOLINTBEGIN(bugprone-reserved-identifier, readability-identifier-naming): the linker's names
extern "C" bool __real_SDL_InitSubSystem(SDL_InitFlags flags);

extern "C" bool __wrap_SDL_InitSubSystem(SDL_InitFlags flags) {
    return (flags & SDL_INIT_GAMEPAD) == 0 && __real_SDL_InitSubSystem(flags);
}
// NOLINTEND(bugprone-reserved-identifier, readability-identifier-naming)
