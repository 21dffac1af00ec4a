// The strip along the top of the menu: the tabs, then the buttons that the match's phase calls for.
#pragma once

#include <vector>

#include "ui/menu/menu_state.hpp"

enum class TopBarButton { ready, forfeit, stop_spectating, quit };

template <typename Id>
struct TopBarItem {
    Id id;
    Box box;
};

/// From left to right, the boxes fill the bar exactly.
struct TopBarLayout {
    std::vector<TopBarItem<MenuTab>> tabs;
    std::vector<TopBarItem<TopBarButton>> buttons;
    float font_scale = 1.0f;  ///< of the tabs
};

TopBarLayout top_bar_layout(const UiContext& context, const Box& bar);

/// Every tick: a click on a tab shows it.
void top_bar_tabs_click(const UiContext& context);

/// The buttons act as they are drawn.
void top_bar_draw(const UiContext& context);
