// What the scene makes of each of the world's cues.
#include "base/det_math.hpp"
#include "combat/formulas.hpp"
#include "combat/hit_test.hpp"
#include "present/jitter.hpp"
#include "present/scene/body.hpp"
#include "present/scene/projectile_pose.hpp"
#include "present/scene/scene.hpp"

namespace {

constexpr BurstParams spark = {
    .life = 0.3f, .size = 2.0f, .speed = 40.0f, .spread = 0.3f, .count = 1};

// Being hit shakes the pad by the damage; landing a hit only taps it.
constexpr int hurt_rumble_ms = 180;
// Damage of 30 gives strength 0.5 and damage of 90 gives 1.5. The value isn't clamped here, since
// the host accepts strengths above 1.
constexpr float full_rumble_damage = 60.0f;
constexpr int strike_rumble_ms = 60;
constexpr float strike_rumble_strength = 0.15f;

/// Throws sparks off the capsule's surface, `intensity` of them on average.
void sparks_emit(Effects& effects, float intensity, Color color, const HitSegment& capsule) {
    BurstParams burst = spark;
    burst.fill = intensity;
    // The random share turns a fractional intensity into whole sparks. At 0.3 about three calls in
    // ten throw one, at 1.3 a call throws one or two, and at 0 the sum stays below 1 and nothing
    // is thrown.
    for (int left = float_to_int(SDL_randf() + intensity); left > 0; --left) {
        // One angle serves twice: it pushes the starting point out from the axis by the radius,
        // and it is the direction of flight, so sparks head away from the body.
        const float angle = random_offset(pi);
        const Vec2 on_axis = vec2_mix(capsule.start, capsule.end, SDL_randf());
        particles_burst(effects, on_axis + vec2_from_angle(angle, capsule.radius), angle, color,
                        burst);
    }
}

// The target is tested first, so a player who hits themselves feels the damage and not the light
// tap. Hits between other fighters shake nothing.
void hit_rumble(const SceneContext& context, const Hit& hit) {
    const Seats& seats = context.view.seats;
    if (hit.target == seats.local_slot) {
        context.host.rumble(local_device(seats), hurt_rumble_ms,
                            to_float(hit.damage) / full_rumble_damage);
    } else if (hit.attacker == seats.local_slot) {
        context.host.rumble(local_device(seats), strike_rumble_ms, strike_rumble_strength);
    }
}

}  // namespace

void Scene::sound_trigger(SoundId sound) {
    if (!muted) sound_play(context.sound, sound);
}

// The voice is kept under the fighter's slot, because charge_stop has to end this very sound while
// other fighters may be charging too.
void Scene::charge_start(const Fighter& fighter) {
    if (!muted) charge_voices[fighter.slot] = sound_play(context.sound, SoundId::charge);
}

// Also while muted: the charge may have started in a tick that was heard.
void Scene::charge_stop(const Fighter& fighter) {
    voice_stop(context.sound, charge_voices[fighter.slot]);
    // Clearing the handle keeps a second stop for the same slot from reaching for the voice that
    // has already been stopped.
    charge_voices[fighter.slot] = {};
}

void Scene::burst_trigger(int slot, Vec2 point, float angle, BurstParams burst) {
    if (muted) return;
    particles_burst(context.effects, point, angle, fighter_color(context.view, slot), burst);
}

// Takes its colour from the projectile's own look, where burst_trigger takes the plain colour of a
// fighter's slot.
void Scene::projectile_burst(const Projectile& projectile, Vec2 point, float angle,
                             BurstParams burst) {
    if (muted) return;
    const Color color = projectile_look(context.view, projectile).color;
    particles_burst(context.effects, point, angle, color, burst);
}

void Scene::shake_trigger(float amount) {
    if (!muted) shake_add(context.effects, amount);
}

// Besides the place and angle of the shot, the flash records fighter, hand and weapon.
// muzzle_flash_follow needs these three to move the flash along with the hand, and to leave it
// where it is once the hand holds something else.
void Scene::muzzle_flash(const Projectile& projectile, float size) {
    if (muted) return;
    muzzle_flash_add(context.effects, {.color = fighter_color(context.view, projectile.owner),
                                       .position = muzzle_position(projectile),
                                       .angle = projectile.angle,
                                       .size = size,
                                       .fighter = projectile.owner,
                                       .hand = projectile.hand,
                                       .weapon = projectile.weapon});
}

// The pose is built at the moment of the call, so the image shows the fighter as it stood then,
// however it moves on afterwards.
void Scene::fighter_afterimage(const Fighter& fighter) {
    if (muted) return;
    afterimage_add(context.effects, fighter_fashion(context.view, fighter.slot),
                   body_pose_make(context.view, context.sheets, fighter));
}

void Scene::projectile_afterimage(const Projectile& projectile) {
    if (muted) return;
    const ProjectileLook look = projectile_look(context.view, projectile);
    afterimage_add(context.effects, 0, projectile_pose(context.sheets, projectile, look));
}

void Scene::fighter_sparks(const Fighter& fighter) {
    if (muted) return;
    // The capsule stands upright inside the fighter's box and is as wide as the box. A box 20 wide
    // and 40 high gives a radius of 10 and an axis from 10 to 30 below its top, so the round ends
    // touch the top and bottom edges. This takes a box at least as high as it is wide.
    const float radius = fighter.w / 2.0f;
    const HitSegment body = {.start = {fighter.x + radius, fighter.y + radius},
                             .end = {fighter.x + radius, fighter.y + fighter.h - radius},
                             .radius = radius};
    sparks_emit(context.effects, speed_bonus_fraction(fighter),
                fighter_color(context.view, fighter.slot), body);
}

void Scene::projectile_sparks(const Projectile& projectile) {
    if (muted) return;
    const ProjectileLook look = projectile_look(context.view, projectile);
    sparks_emit(context.effects, look.boost, look.color,
                {projectile.head, projectile.tail, projectile.hit_radius});
}

// Damage numbers appear for hits between any fighters, while the damage sample and the rumble
// concern the local player. The two switches are read at each hit, so a changed setting counts
// from the next one.
void Scene::hit_land(Hit hit) {
    if (muted) return;
    if (context.switches.damage_numbers) {
        damage_number_add(context.effects, hit.damage, hit.target, hit.point,
                          fighter_color(context.view, hit.attacker));
    }
    const int player = context.view.seats.local_slot;
    // Hits on oneself are left out, so that they don't raise the player's measured damage.
    if (hit.attacker == player && hit.target != player) dps_sample_add(context.effects, hit.damage);
    if (context.switches.rumble) hit_rumble(context, hit);
}

void Scene::level_change(int delta) {
    if (muted) return;
    const bool up = delta > 0;
    sound_play(context.sound, up ? SoundId::level_up : SoundId::level_down);
    // The sound has already played by now: an open menu holds back just the floating text.
    if (context.menu_open) return;

    const Fighter& player = local_fighter(context.view.seats, context.view.world);
    // The text starts at the measured top of the head, centred on the fighter's box.
    const float head_top = head_top_measure(context.view, context.sheets, player);
    floating_text_add(context.effects, up ? "Level Up" : "Level Down",
                      {box_centre(player).x, head_top},
                      up ? context.interface_color : context.interface_dim_color);
}

// The menu closes also while muted, since a match may well start in a tick that is not shown.
void Scene::match_start() {
    // With no human playing at this machine, the menu stays open when a match starts.
    if (local_human_count(context.view.seats, context.view.world) > 0) context.host.menu_close();
}

void Scene::loadout_deal(int slot) {
    // Goes through sound_trigger, so it is silent in muted ticks as well as for bots and remote
    // players.
    if (is_local_human(context.view.seats, context.view.world, slot)) sound_trigger(SoundId::equip);
}

// Unlike match_start, this closes the menu whoever is seated. It too ignores muting.
void Scene::sandbox_enter() {
    context.host.menu_close();
}
