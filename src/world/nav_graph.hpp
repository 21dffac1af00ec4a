// The surfaces that bots can stand on and the moves between them. The graph follows from the
// stage alone, so it is no part of the world's state.
#pragma once

#include <cstdint>
#include <vector>

struct NavSurface {
    float x_left = 0.0f;
    float x_right = 0.0f;
    float slope = 0.0f;   ///< dy/dx
    float y_left = 0.0f;  ///< its height at `x_left`
    float y_max = 0.0f;   ///< its lowest point
    float y_min = 0.0f;   ///< its highest point
    bool platform = false;
};

enum class NavLinkKind {
    walk,          ///< across the seam between two level surfaces
    drop,          ///< off an end
    drop_through,  ///< through the platform underfoot
    jump,
    grapple,  ///< up to a platform too high to jump to
};

struct NavLink {
    NavLinkKind kind = NavLinkKind::walk;
    float cost = 0.0f;    ///< on top of its horizontal length
    float land_x = 0.0f;  ///< where it arrives
    float take_x = 0.0f;  ///< where it starts
    int from = 0;
    int to = 0;
};

/// What a path search knows of one surface.
struct NavVisit {
    float distance = 0.0f;
    int via_link = 0;
    bool settled = false;
};

struct NavGraph {
    std::vector<NavLink> links;  ///< ordered by `from`
    std::vector<NavSurface> surfaces;
    /// The links of surface s are those from entry s up to entry s + 1.
    std::vector<std::uint32_t> first_link;
    std::vector<NavVisit> search;  ///< by surface; kept so that a search need not allocate
    bool debug = false;            ///< draw the graph and the bots' paths
};
