// A match's rules in words, and the small card that shows them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/widgets/ui.hpp"
#include "world/rules.hpp"

/// "1 weapon", "2 weapons".
std::string count_text(int count, std::string_view noun);

/// "every 3 rounds".
std::string pick_period_text(int period, PickTiming timing);

/// "Choose weapons every round".
std::string pick_rule_phrase(const PickRule& rule, std::string_view noun);

/// The lines of the card, below its title.
std::vector<std::string> rules_summary(const Rules& rules);

void mode_sign_draw(const WidgetContext& context, GameMode mode, Vec2 centre, Color color);

Vec2 rules_card_measure(const Fonts& fonts, const Rules& rules);

/// Draws no frame. Gives the height drawn.
float rules_card_draw(const WidgetContext& context, const Rules& rules, Vec2 position,
                      float alpha = 1.0f);
