// A fighter's body: which animation it plays, and how that is placed, turned and mirrored.
#pragma once

#include "present/scene/looks.hpp"
#include "present/sheets/sheet_set.hpp"

/// One tick: switches to the animation that fits the fighter's state, and advances it.
void fighter_anim_update(const Fighter& fighter, AnimPlayer& player);

AnimPose body_pose_make(const Viewpoint& view, const SheetSet& sheets, const Fighter& fighter);
