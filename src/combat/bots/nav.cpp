/*
 * Answers where a point or fighter is on the navigation graph and finds the cheapest chain of
 * links between two surfaces. The search keeps its distances in `nav.search`, shared scratch space
 * that each call of `nav_find_path` clears, so no result there outlasts the next search. What
 * lasts is the path in the bot's brain, stored as link indices from the start onward. Heights are
 * in stage coordinates, where a smaller y is higher up.
 */
#include "combat/bots/nav.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr float standing_tolerance = 2.0f;  // px between the feet and the surface
constexpr float max_overhang = 12.0f;       // px that a fighter's centre may be past an end

int surface_count(const NavGraph& nav) {
    return static_cast<int>(nav.surfaces.size());
}

// A surface not yet reached has an infinite distance and is never picked, so `no_surface` means
// that nothing more can be reached. The lowest index wins a tie.
int nearest_unsettled(const NavGraph& nav) {
    int nearest = no_surface;
    float least = infinity;
    for (int index = 0; index < surface_count(nav); ++index) {
        const NavVisit& visit = nav.search[index];
        if (!visit.settled && visit.distance < least) {
            least = visit.distance;
            nearest = index;
        }
    }
    return nearest;
}

void surface_settle(NavGraph& nav, int surface, bool can_grapple) {
    NavVisit& visit = nav.search[surface];
    visit.settled = true;
    // The links leaving a surface lie side by side, from its own `first_link` up to that of the
    // next, so the table needs one entry more than there are surfaces.
    for (auto index = nav.first_link[surface]; index < nav.first_link[surface + 1]; ++index) {
        const NavLink& link = nav.links[index];
        if (link.kind == NavLinkKind::grapple && !can_grapple) continue;
        // From a distance of 50, a link from x 100 to 160 with cost 20 arrives at 130.
        const float distance = visit.distance + std::fabs(link.take_x - link.land_x) + link.cost;
        NavVisit& next = nav.search[link.to];
        if (distance < next.distance) {
            next.distance = distance;
            next.via_link = static_cast<int>(index);
        }
    }
}

/// The search knows the path from its end, and the brain has room only for its start.
void path_store(const NavGraph& nav, BotBrain& brain, int from, int to) {
    const auto previous = [&](int surface) { return nav.links[nav.search[surface].via_link].from; };
    int length = 0;
    for (int surface = to; surface != from; surface = previous(surface)) ++length;

    // Counting first gives each link its place from the front while the walk runs backward. Links
    // past `bot_max_path` are dropped, which leaves a long path cut short at its far end.
    int step = length;
    for (int surface = to; surface != from; surface = previous(surface)) {
        if (--step < bot_max_path) brain.path[step] = nav.search[surface].via_link;
    }
    brain.path_length = std::min(length, bot_max_path);
    brain.path_step = 0;
}

}  // namespace

float nav_surface_height(const NavSurface& surface, float x) {
    // With `y_left` 100 and slope 0.5, a point 40 px to the right lies at 120. The limits below
    // also hold for an x beyond the ends.
    const float line = surface.y_left + (x - surface.x_left) * surface.slope;
    return std::min(surface.y_max, std::max(surface.y_min, line));
}

Vec2 nav_surface_point(const NavSurface& surface, float x) {
    x = std::min(surface.x_right, std::max(surface.x_left, x));
    return {x, nav_surface_height(surface, x)};
}

int nav_surface_at(const NavGraph& nav, Vec2 point, float reach) {
    int found = no_surface;
    float highest = infinity;
    for (int index = 0; index < surface_count(nav); ++index) {
        const NavSurface& surface = nav.surfaces[index];
        if (!(surface.x_left <= point.x && point.x <= surface.x_right)) continue;
        const float height = nav_surface_height(surface, point.x);
        // Takes the highest surface lower than the point by more than `reach`. From y 100 with a
        // reach of 0, surfaces at 150 and 220 give the one at 150; one at exactly 100 does not
        // count.
        if (height > point.y + reach && height < highest) {
            highest = height;
            found = index;
        }
    }
    return found;
}

int nav_surface_of(const NavGraph& nav, const Fighter& fighter) {
    if (!fighter.on_ground) return no_surface;
    const Vec2 feet = box_bottom_centre(fighter);
    int found = no_surface;
    float least_overhang = max_overhang;
    for (int index = 0; index < surface_count(nav); ++index) {
        const NavSurface& surface = nav.surfaces[index];
        const float gap = std::fabs(nav_surface_height(surface, feet.x) - feet.y);
        // Zero between the ends, otherwise the distance past the nearer end. A fighter can stand
        // with its centre beyond an edge, so the surface with the least overhang is taken.
        const float overhang = std::max({surface.x_left - feet.x, feet.x - surface.x_right, 0.0f});
        if (gap < standing_tolerance && overhang <= least_overhang) {
            least_overhang = overhang;
            found = index;
        }
    }
    return found;
}

// Dijkstra's search. A stage has a few dozen surfaces, so a scan beats a heap.
bool nav_find_path(NavGraph& nav, BotBrain& brain, int from, int to, bool can_grapple) {
    nav.search.assign(nav.surfaces.size(), {.distance = infinity});
    nav.search[from].distance = 0.0f;
    // Stops once `to` is the nearest one left, when its distance can no longer shrink; this relies
    // on link costs not being negative. Equal ends give an empty path and true.
    for (int surface = from; surface != to; surface = nearest_unsettled(nav)) {
        // Leaves the brain's old path untouched.
        if (surface == no_surface) return false;
        surface_settle(nav, surface, can_grapple);
    }
    path_store(nav, brain, from, to);
    return true;
}
