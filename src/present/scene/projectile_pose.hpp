// The sprite of each kind of attack, for drawing it and for its afterimages.
#pragma once

#include "present/scene/looks.hpp"
#include "present/sheets/sheet_set.hpp"

/// For a projectile that belongs to a weapon. A kind without a sprite gives a pose without a sheet.
AnimPose projectile_pose(const SheetSet& sheets, const Projectile& projectile,
                         const ProjectileLook& look);
