// Drawing the stage: the tiles in view, the slopes, the breakable blocks and the training dummy.
#pragma once

#include "present/render/renderer.hpp"
#include "present/sheets/sheet_set.hpp"
#include "world/stage/stage.hpp"

void stage_draw(Renderer& renderer, const SheetSet& sheets, const Stage& stage);
