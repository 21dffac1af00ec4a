// How the world tells the outside what happened. It never reads anything back, so the same tick
// runs with pictures and sound, muted during a rollback, or with no window at all.
#pragma once

#include "base/vec2.hpp"
#include "world/fighter/fighter.hpp"
#include "world/hit.hpp"
#include "world/projectile.hpp"
#include "world/sound_id.hpp"

/// One burst of particles.
struct BurstParams {
    float angle_offset = 0.0f;  ///< rad, added to the burst's angle
    float fill = 0.0f;          ///< brightness of a particle's inside
    float gravity = 0.0f;       ///< px/s^2
    float life = 0.0f;          ///< s
    float size = 0.0f;          ///< px
    float speed = 0.0f;         ///< px/s
    float spread = 0.0f;        ///< rad to either side
    int count = 0;
};

/// Ignores every event. A receiver overrides those that it wants, and copies what it keeps.
class Cues {
public:
    virtual ~Cues() = default;

    virtual void sound_trigger(SoundId) {}
    virtual void charge_start(const Fighter&) {}
    virtual void charge_stop(const Fighter&) {}
    /// A burst in the colour of the fighter in that slot.
    virtual void burst_trigger(int /*slot*/, Vec2 /*point*/, float /*angle*/, BurstParams) {}
    virtual void projectile_burst(const Projectile&, Vec2 /*point*/, float /*angle*/, BurstParams) {
    }
    virtual void shake_trigger(float /*amount*/) {}
    virtual void muzzle_flash(const Projectile&, float /*size*/) {}
    virtual void fighter_afterimage(const Fighter&) {}
    virtual void projectile_afterimage(const Projectile&) {}
    virtual void fighter_sparks(const Fighter&) {}
    virtual void projectile_sparks(const Projectile&) {}
    virtual void hit_land(Hit) {}
    virtual void level_change(int /*delta*/) {}
    virtual void match_start() {}
    /// Random items were dealt to the fighter in that slot.
    virtual void loadout_deal(int /*slot*/) {}
    virtual void sandbox_enter() {}
};

/// The receiver of a world that nobody watches.
inline Cues& cues_silent() {
    static Cues silent;
    return silent;
}
