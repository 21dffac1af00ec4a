// The About tab: the credits.
#pragma once

#include "ui/widgets/ui.hpp"

void about_page(const WidgetContext& context, const Box& area);
