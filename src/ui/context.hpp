// All that the menus and the heads-up display see of the program, which fills it once.
#pragma once

#include "online/context.hpp"
#include "present/effects.hpp"
#include "present/scene/looks.hpp"
#include "profile/context.hpp"
#include "ui/widgets/ui.hpp"

struct Hud;
struct Menu;

struct UiContext : WidgetContext {
    Menu& menu;
    Hud& hud;
    World& world;  ///< online it is only read: every change goes through a command
    Seats& seats;
    Profile& profile;
    const Effects& effects;
    ProfileContext settings;
    OnlineContext online;
};

inline const Fighter& local_fighter(const UiContext& context) {
    return local_fighter(context.seats, context.world);
}

inline Viewpoint viewpoint(const UiContext& context) {
    return {context.world, context.seats, context.profile.color, context.profile.fashion};
}
