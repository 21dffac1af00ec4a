// The tomatoes that are thrown when a round is over: their splat, and the stain that stays.
#pragma once

#include "present/scene/context.hpp"

/// Splats the cheers from the serial `cursor` on, and moves the cursor past them. They are read
/// from the match, so each splats once however often its tick is replayed.
void cheers_splat(const SceneContext& context, int& cursor);

void cheer_markers_draw(Renderer& renderer, const Viewpoint& view);
