/*
 * Draws a header with one line per credit below it, the role as a label and the name in the bright
 * colour; it keeps no state and takes no input.
 */
#include "ui/menu/about_page.hpp"

#include <array>

#include "ui/menu/layout.hpp"
#include "ui/widgets/widgets.hpp"

namespace {

struct Credit {
    std::string_view role;
    std::string_view name;
};

constexpr std::array<Credit, 3> credits = {{
    {"Art and Design:", "Pomroy"},
    {"Font:", "Drawn for Kerfuffle"},
    {"SFX:", "Synthesized for Kerfuffle"},
}};

}  // namespace

void about_page(const WidgetContext& context, const Box& area) {
    section_header(context, "Kerfuffle", {area.x, area.y, area.w, menu_row_height});
    float y = area.y;
    for (const Credit& credit : credits) {
        // Stepping before drawing leaves the first row to the header.
        y += menu_row_height;
        label(context, credit.role, {area.x, y});
        // Each name starts one space after its own role, so the names do not form a column.
        const float x = area.x + ui_text_width(context, credit.role) + ui_text_width(context, " ");
        ui_text_draw(context, credit.name, {x, y + widget_text_top}, context.ui.bright_color);
    }
}
