// The block on which one of the nine saved loadouts is shown, saved and loaded.
#pragma once

#include "ui/cards/item_card.hpp"
#include "ui/context.hpp"

constexpr float loadouts_page_height = 58.0f;  // px

/// `row` is its first line. `hover` is filled while the mouse is on one of the items.
void loadouts_page(const UiContext& context, ItemCard& hover, const Box& row);

/// The icon at that place in a line of items, whose middle starts at `line`. While the mouse is on
/// it, `hover` becomes its card at that level.
void listed_item_draw(const UiContext& context, ItemCard& hover, ItemKind kind, ItemId id,
                      int level, Vec2 line, int place);
