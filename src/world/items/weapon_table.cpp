// The numbers and texts of every weapon. A field that a row leaves out keeps its default from
// weapons.hpp, which also gives the units.

#include "base/array.hpp"
#include "base/scalar.hpp"
#include "world/items/weapons.hpp"

namespace {

// clang-format off

constexpr WeaponDef fist = {
    .name = "Fist",
    .description = "Throws a rapid flurry of punches\nwhile held.\n\n"
                   "Charge to launch yourself\nwith a huge uppercut.",
    .quote = "ORA ORA ORA ORA ORA",
    .hit_sound_class = HitSoundClass::blunt,
    .basic = {
        .name = "punch", .kind = AttackKind::punch, .fire_sound = SoundId::punch,
        .anchor = Anchor::hand,
        .hit_radius = 6, .shake = 0.025f, .spread = 18,
        .ricochets = true, .speed_stat = true,
    },
    .charged = {
        .name = "uppercut", .kind = AttackKind::uppercut, .fire_sound = SoundId::uppercut,
        .anchor = Anchor::centre,
        .hold_offset = 16, .hit_radius = 14, .shake = 0.25f, .spread = 5,
        .ricochets = true, .rebound = true,
    },
    .levels = {{
        {.basic = {.damage = 16, .active_time = 0.12f, .speed = 283},
         .charged = {.damage = 58, .active_time = 0.35f, .push = 420},
         .cooldown = 0.1f},
        {.basic = {.damage = 18, .active_time = 0.12f, .speed = 333},
         .charged = {.damage = 80, .active_time = 0.35f, .push = 500, .size = 1.4f},
         .cooldown = 0.07f},
        {.basic = {.damage = 22, .active_time = 0.12f, .speed = 383},
         .charged = {.damage = 102, .active_time = 0.35f, .push = 580, .size = 1.8f},
         .cooldown = 0.045f},
    }},
    .bot_range = {.near = 0, .far = 36},
};

// C++20 accepts designators only in declaration order, so a new field has to slot into its proper
// place, for example damage, active_time, push, size, speed in a level row; a swapped pair does
// not compile. Speed and active_time are the same at each of the three levels, and a level raises
// damage and size alone. At a steady speed the basic slash covers 60 * 0.3 = 18 units and the
// charged one 150 * 0.6 = 90, which is what makes the second travel. WallStyle::pass is set on
// both, so raising either time also carries the slash further through walls.
constexpr WeaponDef sword = {
    .name = "Sword",
    .description = "Shoot a wide slash.\n\nCharge to unleash a huge slash\nthat travels forward.",
    .quote = "Oh, great, ANOTHER swordfighter\nin the roster.",
    .hit_sound_class = HitSoundClass::slash,
    .kick = {.to = 1.2f, .from = -1.8f},
    .basic = {
        .name = "slash", .kind = AttackKind::slash, .fire_sound = SoundId::slash,
        .wall = WallStyle::pass,
        .hit_radius = 14, .shake = 0.075f, .spread = 7,
        .face_velocity = true, .ricochets = true, .forward_speed = true, .speed_stat = true,
    },
    .charged = {
        .name = "flying slash", .kind = AttackKind::slash, .fire_sound = SoundId::slash_heavy,
        .wall = WallStyle::pass,
        .hit_radius = 14, .shake = 0.225f, .spread = 5,
        .face_velocity = true, .ricochets = true, .forward_speed = true, .speed_stat = true,
    },
    .levels = {{
        {.basic = {.damage = 16, .active_time = 0.3f, .push = 70, .size = 0.66f, .speed = 60},
         .charged = {.damage = 34, .active_time = 0.6f, .push = 140, .size = 1.06f, .speed = 150},
         .cooldown = 0.3f},
        {.basic = {.damage = 23, .active_time = 0.3f, .push = 70, .size = 0.81f, .speed = 60},
         .charged = {.damage = 45, .active_time = 0.6f, .push = 140, .size = 1.25f, .speed = 150},
         .cooldown = 0.3f},
        {.basic = {.damage = 28, .active_time = 0.3f, .push = 70, .size = 0.9525f, .speed = 60},
         .charged = {.damage = 55, .active_time = 0.6f, .push = 140, .size = 1.44f, .speed = 150},
         .cooldown = 0.3f},
    }},
    .bot_range = {.near = 0, .far = 48},
};

// Range, size and speed are tied together here and have to be tuned as a set. Range is about 20
// times size in each of the six attack rows: 1.07 gives 21.43 and 2.86 gives 57.14, within
// rounding. Speed times active_time divided by range stays near 3.61: 258 * 0.3 / 21.43 for the
// level one swing and 459 * 0.45 / 57.14 for the level three slam. Raising range alone would
// shorten the arc that the head sweeps in its active_time, and raising size alone would break the
// match between head and handle.
constexpr WeaponDef hammer = {
    .name = "Hammer",
    .description = "Swings overhead in a wide arc.\n\n"
                   "Charge to grow the hammer\nand slam down hard.\n\n"
                   "Slams can send you flying.",
    .quote = "Stop! Hammer time!",
    .hit_sound_class = HitSoundClass::blunt,
    .basic = {
        .name = "swing", .kind = AttackKind::swing, .fire_sound = SoundId::swing,
        .anchor = Anchor::hand, .motion = Motion::arc,
        .hit_radius = 8, .shake = 0.15f, .spread = 6,
        .ricochets = true, .ease_in = true, .speed_stat = true, .size_reach = true, .counted = true,
    },
    .charged = {
        .name = "slam", .kind = AttackKind::swing, .fire_sound = SoundId::swing_heavy,
        .anchor = Anchor::hand, .motion = Motion::arc,
        .hit_radius = 8, .shake = 0.35f, .spread = 6,
        .ricochets = true, .ease_in = true, .speed_stat = true, .size_reach = true, .counted = true,
    },
    .levels = {{
        {.basic = {.damage = 19, .active_time = 0.3f, .range = 21.43f, .size = 1.07f, .speed = 258},
         .charged = {.damage = 38, .active_time = 0.45f, .range = 45.71f, .size = 2.29f,
                     .speed = 367},
         .cooldown = 0.5f},
        {.basic = {.damage = 27, .active_time = 0.3f, .range = 24.29f, .size = 1.21f, .speed = 292},
         .charged = {.damage = 53, .active_time = 0.45f, .range = 51.43f, .size = 2.57f,
                     .speed = 413},
         .cooldown = 0.5f},
        {.basic = {.damage = 32, .active_time = 0.3f, .range = 27.14f, .size = 1.36f, .speed = 327},
         .charged = {.damage = 66, .active_time = 0.45f, .range = 57.14f, .size = 2.86f,
                     .speed = 459},
         .cooldown = 0.5f},
    }},
    .bot_range = {.near = 0, .far = 36},
};

// Within a level both attacks share speed and active_time, so the charged poke gets its advantage
// from damage and from push, which moves the wielder: 200, 250 and 300 by level, positive because
// the lunge goes towards the aim, whereas the guns below use negative values for recoil. Levels
// raise speed and time together, so their product grows faster than either: 890 * 0.29 is about
// 258, 1040 * 0.33 about 343. As the motion is out and back, that product has to cover both legs.
// The cooldown of 0.55 is longer than the longest active_time, 0.33.
constexpr WeaponDef lance = {
    .name = "Lance",
    .description = "Pokes a distance ahead of you.\n\n"
                   "Charge to lunge ahead\nwith a harder, further\ntraveling poke.",
    .quote = "Works best when riding an ostrich.",
    .hit_sound_class = HitSoundClass::pierce,
    .basic = {
        .name = "poke", .kind = AttackKind::poke, .fire_sound = SoundId::poke,
        .anchor = Anchor::hand, .motion = Motion::out_and_back,
        .hit_radius = 3, .shake = 0.075f, .spread = 4,
        .ricochets = true, .speed_stat = true, .counted = true,
    },
    .charged = {
        .name = "lunging poke", .kind = AttackKind::poke, .fire_sound = SoundId::poke_heavy,
        .anchor = Anchor::hand, .motion = Motion::out_and_back,
        .hit_radius = 3, .shake = 0.2f, .spread = 3,
        .ricochets = true, .speed_stat = true, .counted = true,
    },
    .levels = {{
        {.basic = {.damage = 10, .active_time = 0.29f, .speed = 890},
         .charged = {.damage = 28, .active_time = 0.29f, .push = 200, .speed = 890},
         .cooldown = 0.55f},
        {.basic = {.damage = 14, .active_time = 0.31f, .speed = 970},
         .charged = {.damage = 37, .active_time = 0.31f, .push = 250, .speed = 970},
         .cooldown = 0.55f},
        {.basic = {.damage = 17, .active_time = 0.33f, .speed = 1040},
         .charged = {.damage = 46, .active_time = 0.33f, .push = 300, .speed = 1040},
         .cooldown = 0.55f},
    }},
    .bot_range = {.near = 40, .far = 140},
};

// The two attacks are built differently. The basic lash moves out and back from the hand, so its
// reach comes from speed over the fixed active_time of 0.38, and levels raise speed: 475, 588,
// 700. The charged crack is instant and still, so it has no speed or active_time; its reach is
// given outright as range, 125 up to 185. Its blast_radius is just 6 to 8, which keeps it hard to
// land despite damage of 46 to 93. Changing the charged attack from instant to moving would need a
// speed in each level row.
constexpr WeaponDef whip = {
    .name = "Whip",
    .description = "Send an whip out ahead\nof you, with a wide arc.\n\n"
                   "Charge to launch a devastating,\nhard-to-hit whip crack.",
    .quote = "Die, monster! You don't belong\nin this world!",
    .hit_sound_class = HitSoundClass::lash,
    .kick = {.to = 0.4f, .from = -1.4f},
    .basic = {
        .name = "lash", .kind = AttackKind::lash, .fire_sound = SoundId::whip,
        .anchor = Anchor::hand, .motion = Motion::out_and_back,
        .hit_radius = 4, .shake = 0.05f, .spread = 7.5f,
        .ricochets = true, .speed_stat = true,
    },
    .charged = {
        .name = "lash + blast", .kind = AttackKind::lash, .fire_sound = SoundId::whip_heavy,
        .motion = Motion::still,
        .event_time = 0.12f, .hit_radius = 4, .shake = 0.15f, .spread = 0.5f, .hits = 0,
        .ricochets = true, .explodes = true, .instant = true,
    },
    .levels = {{
        {.basic = {.damage = 12, .active_time = 0.38f, .speed = 475},
         .charged = {.blast_radius = 6, .damage = 46, .range = 125},
         .cooldown = 0.4f},
        {.basic = {.damage = 14, .active_time = 0.38f, .speed = 588},
         .charged = {.blast_radius = 7, .damage = 70, .range = 155},
         .cooldown = 0.4f},
        {.basic = {.damage = 16, .active_time = 0.38f, .speed = 700},
         .charged = {.blast_radius = 8, .damage = 93, .range = 185},
         .cooldown = 0.4f},
    }},
    .bot_range = {.near = 90, .far = 160},
};

// The spin has an infinite active_time, so no timer of its own ends it and something else must.
// Its speed and range are tied: 518 / 33, 644 / 41 and 738 / 47 all come to about 15.7, so the
// ball turns at the same rate on a longer chain. Changing range without speed would make higher
// levels spin slower or faster. The thrown ball does have a limit, 15, as a backstop for a wielder
// who never reels it in. Both use unlimited_hits because the ball stays in play after touching
// someone.
constexpr WeaponDef flail = {
    .name = "Flail",
    .description = "Spin a spiked ball around you.\n\n"
                   "Charge to hurl the ball out on its\nchain. It hits whatever it touches\n"
                   "until you attack or charge to\nreel it in.",
    .quote = "How did anyone use these without\nhurting themselves?",
    .hit_sound_class = HitSoundClass::blunt,
    .basic = {
        .name = "spin", .kind = AttackKind::spin, .fire_sound = SoundId::flail,
        .anchor = Anchor::centre, .motion = Motion::arc,
        .hit_radius = 9, .shake = 0.075f, .spread = 8, .hits = unlimited_hits,
        .ricochets = true, .speed_stat = true, .counted = true,
    },
    .charged = {
        .name = "ball throw", .kind = AttackKind::ball_throw, .fire_sound = SoundId::flail_heavy,
        .wall = WallStyle::bounce,
        .body_size = 12, .restitution = 0.3f, .friction = 600, .gravity = 1000, .hit_radius = 9,
        .shake = 0.15f, .spread = 6, .hits = unlimited_hits,
        .ricochets = true, .vacuum_moves = true, .forward_speed = true, .speed_stat = true,
        .tethered = true, .counted = true,
    },
    .levels = {{
        {.basic = {.damage = 11, .active_time = infinity, .range = 33, .speed = 518},
         .charged = {.damage = 35, .active_time = 15, .range = 150, .speed = 450},
         .cooldown = 0.5f},
        {.basic = {.damage = 15, .active_time = infinity, .range = 41, .size = 1.5f, .speed = 644},
         .charged = {.damage = 44, .active_time = 15, .range = 175, .size = 1.5f, .speed = 450},
         .cooldown = 0.5f},
        {.basic = {.damage = 19, .active_time = infinity, .range = 47, .size = 2, .speed = 738},
         .charged = {.damage = 51, .active_time = 15, .range = 200, .size = 2, .speed = 450},
         .cooldown = 0.5f},
    }},
    .bot_range = {.near = 0, .far = 60},
};

// The attack numbers are the same in the three level rows; a level buys one more boomerang in the
// air through max_alive, 1, 2 or 3. Any balance change to damage, range or speed therefore has to
// be made three times. Drag, speed and range also depend on each other: with drag as a factor
// applied 60 times a second, the throw comes to rest after 600 / 60 / (1 - 0.905), about 105
// units, which is the basic range, and 850 / 60 / (1 - 0.917), about 170, which is the charged
// one. Retune them together.
constexpr WeaponDef boomerang = {
    .name = "Boomerang",
    .description = "Throws a boomerang that will\nreturn to you.\n\n"
                   "Charge to throw a huge one that\ngoes further and stays put for\nawhile.\n\n"
                   "Boomerangs hit continuously\nwhile they're out.",
    .quote = "An Australian favorite.",
    .hit_sound_class = HitSoundClass::blunt,
    .basic = {
        .name = "boomerang", .kind = AttackKind::boomerang, .fire_sound = SoundId::boomerang,
        .motion = Motion::out_and_back, .wall = WallStyle::turn_back,
        .drag = 0.905f, .hit_radius = 9, .shake = 0.075f, .spread = 8, .hits = unlimited_hits,
        .ricochets = true, .vacuum_moves = true, .speed_stat = true, .counted = true,
    },
    .charged = {
        .name = "big boomerang", .kind = AttackKind::boomerang,
        .fire_sound = SoundId::boomerang_heavy, .motion = Motion::out_and_back,
        .wall = WallStyle::stop,
        .drag = 0.917f, .hover_time = 1.2f, .hit_radius = 9, .size = 2, .shake = 0.15f, .spread = 6,
        .hits = unlimited_hits,
        .ricochets = true, .vacuum_moves = true, .speed_stat = true, .counted = true,
    },
    .levels = {{
        {.basic = {.damage = 10, .active_time = 6, .range = 105, .speed = 600},
         .charged = {.damage = 17, .active_time = 6, .push = -150, .range = 170, .speed = 850},
         .cooldown = 0.2f, .max_alive = 1},
        {.basic = {.damage = 10, .active_time = 6, .range = 105, .speed = 600},
         .charged = {.damage = 17, .active_time = 6, .push = -150, .range = 170, .speed = 850},
         .cooldown = 0.2f, .max_alive = 2},
        {.basic = {.damage = 10, .active_time = 6, .range = 105, .speed = 600},
         .charged = {.damage = 17, .active_time = 6, .push = -150, .range = 170, .speed = 850},
         .cooldown = 0.2f, .max_alive = 3},
    }},
    .bot_range = {.near = 40, .far = 120},
};

// The basic hook flies, so it takes forward_speed; the charged one is instant and leaves that flag
// out, since it has no flight for the wielder's motion to add to. Both latch and are tethered, and
// reel_speed sits on the level instead of on an attack, so one value, 120 to 150, serves either
// hook. The basic range stays at 175 while its speed rises, so a level shortens the flight from
// about 0.29 (175 / 600) to 0.22 (175 / 800). The charged range grows instead, by 50 a level.
constexpr WeaponDef grapple = {
    .name = "Grapple",
    .description = "Fires a hook that latches on\nsurfaces or combatants.\n\n"
                   "Charge to plunge the hook in\ninstantly and get yanked to it.\n\n"
                   "Swing around or reel and loosen\nthe hook with movement.",
    .quote = "Get over here!",
    .hit_sound_class = HitSoundClass::pierce,
    .basic = {
        .name = "hook", .kind = AttackKind::hook, .fire_sound = SoundId::grapple,
        .wall = WallStyle::latch,
        .knockback = 0.3f, .hit_radius = 6, .shake = 0.1f, .spread = 2,
        .face_velocity = true, .ricochets = true, .vacuum_moves = true, .fades = true,
        .forward_speed = true, .speed_stat = true, .tethered = true, .counted = true,
    },
    .charged = {
        .name = "yanking hook", .kind = AttackKind::hook, .fire_sound = SoundId::grapple_heavy,
        .wall = WallStyle::latch,
        .knockback = 0.3f, .hit_radius = 6, .shake = 0.2f, .spread = 1,
        .face_velocity = true, .ricochets = true, .vacuum_moves = true, .fades = true,
        .instant = true, .speed_stat = true, .tethered = true, .counted = true,
    },
    .levels = {{
        {.basic = {.damage = 19, .range = 175, .speed = 600},
         .charged = {.damage = 35, .active_time = 0.1f, .range = 250, .speed = 400},
         .cooldown = 0.7f, .reel_speed = 120},
        {.basic = {.damage = 25, .range = 175, .speed = 700},
         .charged = {.damage = 48, .active_time = 0.1f, .range = 300, .speed = 450},
         .cooldown = 0.7f, .reel_speed = 135},
        {.basic = {.damage = 31, .range = 175, .speed = 800},
         .charged = {.damage = 61, .active_time = 0.1f, .range = 350, .speed = 500},
         .cooldown = 0.7f, .reel_speed = 150},
    }},
    .bot_range = {.near = 60, .far = 200},
    .bot_aim_style = BotAimStyle::lead,
};

// ChargeBlend::blend and release_charged allow a partly drawn shot, so the two attack rows are
// kept alike in everything that has no halfway value: wall style and flags match, as do gravity,
// knockback and hit_radius. What differs is numeric, such as spread, shake, damage, range and
// speed. Basic damage stays at 21 per arrow, and a level adds arrows instead: three of them deal 3
// * 21 = 63 if all land, against 3 * 36 = 108 fully drawn. The fan is set on the three-arrow level
// alone, so two arrows keep the default one.
constexpr WeaponDef bow = {
    .name = "Bow",
    .description = "Shoot arrows affected by gravity.\n\n"
                   "Charge will make the arrows fly\nfurther, faster and hit harder.\n\n"
                   "Embedded arrows\ncan be used as platforms.\n\n"
                   "Additional levels unleash more\narrows.",
    .quote = "Erm, actually, bows require\nimmense upper body strengt-",
    .hit_sound_class = HitSoundClass::pierce,
    .basic = {
        .name = "arrow", .kind = AttackKind::arrow, .fire_sound = SoundId::bow,
        .wall = WallStyle::stick,
        .gravity = 500, .knockback = 0.3f, .hit_radius = 6, .shake = 0.025f, .spread = 6,
        .face_velocity = true, .ricochets = true, .vacuum_moves = true, .fades = true,
        .forward_speed = true, .speed_stat = true, .dies_out_of_hits = true,
    },
    .charged = {
        .name = "drawn arrow", .kind = AttackKind::arrow, .fire_sound = SoundId::bow_heavy,
        .wall = WallStyle::stick,
        .gravity = 500, .knockback = 0.3f, .hit_radius = 6, .shake = 0.15f, .spread = 3,
        .face_velocity = true, .ricochets = true, .vacuum_moves = true, .fades = true,
        .forward_speed = true, .speed_stat = true, .dies_out_of_hits = true,
    },
    .levels = {{
        {.basic = {.damage = 21, .range = 360, .speed = 320},
         .charged = {.damage = 21, .range = 500, .speed = 560},
         .cooldown = 0.6f},
        {.basic = {.damage = 21, .range = 360, .speed = 360, .shots = 2},
         .charged = {.damage = 29, .range = 500, .speed = 670, .shots = 2},
         .cooldown = 0.6f},
        {.basic = {.damage = 21, .fan = 0.12f, .range = 360, .speed = 400, .shots = 3},
         .charged = {.damage = 36, .fan = 0.12f, .range = 500, .speed = 780, .shots = 3},
         .cooldown = 0.6f},
    }},
    .bot_range = {.near = 100, .far = 260},
    .bot_charge_style = BotChargeStyle::always,
    .bot_aim_style = BotAimStyle::lead,
    .charge_blend = ChargeBlend::blend,
    .release_charged = true,
};

// Both attacks have an infinite range, and any distance divided by infinity is 0, so how far a
// bolt has flown says nothing about how far its fade has gone. That is why the bolt carries its
// own fade_time of 0.64, while finite rows such as the bow's set fades without one. At speed 850
// that time equals 544 units of flight. The beam is instant and has no speed, so a time could not
// be turned into a distance for it. Code that scales range must cope with infinity, since infinity
// times 0 is not a number.
constexpr WeaponDef blaster = {
    .name = "Blaster",
    .description = "Fires fast-flying laser beams\nwith infinite range.\n\n"
                   "Charge to fire an\ninstantaneous beam.",
    .quote = "*pew pew pew*",
    .hit_sound_class = HitSoundClass::energy,
    .flash_size = 1,
    .kick = {.to = 0, .from = -0.5f},
    .basic = {
        .name = "bolt", .kind = AttackKind::blaster_bolt, .fire_sound = SoundId::blast,
        .knockback = 0.1f, .hit_radius = 4, .shake = 0.04f, .spread = 2,
        .face_velocity = true, .ricochets = true, .vacuum_moves = true, .fades = true,
        .forward_speed = true, .speed_stat = true, .dies_out_of_hits = true,
    },
    .charged = {
        .name = "beam", .kind = AttackKind::beam, .fire_sound = SoundId::beam,
        .motion = Motion::still,
        .event_time = 0.3f, .knockback = 0.1f, .hit_radius = 4, .shake = 0.175f, .spread = 0.5f,
        .ricochets = true, .fades = true, .instant = true,
    },
    .levels = {{
        {.basic = {.damage = 10, .fade_time = 0.64f, .push = -40, .range = infinity, .speed = 850},
         .charged = {.damage = 12, .push = -120, .range = infinity},
         .cooldown = 0.2f},
        {.basic = {.damage = 14, .fade_time = 0.64f, .push = -40, .range = infinity, .speed = 850},
         .charged = {.damage = 25, .push = -120, .range = infinity},
         .cooldown = 0.2f},
        {.basic = {.damage = 17, .fade_time = 0.64f, .push = -40, .range = infinity, .speed = 850},
         .charged = {.damage = 37, .push = -120, .range = infinity},
         .cooldown = 0.2f},
    }},
    .bot_range = {.near = 80, .far = 320},
    .bot_aim_style = BotAimStyle::lead,
};

constexpr WeaponDef uzi = {
    .name = "Uzi",
    .description = "Sprays tiny, fast bullets.\n\nCharge to spray a wide volley\nof bullets.",
    .quote = "Packin' heat!",
    .hit_sound_class = HitSoundClass::bullet,
    .flash_size = 0.7f,
    .kick = {.to = 0, .from = -0.15f},
    .basic = {
        .name = "bullet", .kind = AttackKind::bullet, .fire_sound = SoundId::uzi,
        .knockback = 0.1f, .hit_radius = 2, .shake = 0.01f, .spread = 7,
        .face_velocity = true, .ricochets = true, .vacuum_moves = true, .fades = true,
        .forward_speed = true, .speed_stat = true, .dies_out_of_hits = true,
    },
    .charged = {
        .name = "bullet", .kind = AttackKind::bullet, .fire_sound = SoundId::uzi_heavy,
        .knockback = 0.1f, .hit_radius = 2, .shake = 0.125f, .spread = 6, .shot_spread = 1.1f,
        .face_velocity = true, .ricochets = true, .vacuum_moves = true, .fades = true,
        .forward_speed = true, .speed_stat = true, .dies_out_of_hits = true,
    },
    .levels = {{
        {.basic = {.damage = 4.5f, .fade_time = 1.6f, .push = -15, .range = infinity, .speed = 800},
         .charged = {.damage = 4.5f, .fade_time = 0.45f, .fan = 0.2f, .push = -60,
                     .range = infinity, .speed = 1200, .shots = 5},
         .cooldown = 0.12f},
        {.basic = {.damage = 6.25f, .fade_time = 1.6f, .push = -15, .range = infinity,
                   .speed = 800},
         .charged = {.damage = 9, .fade_time = 0.45f, .fan = 0.2f, .push = -60, .range = infinity,
                     .speed = 1200, .shots = 7},
         .cooldown = 0.075f},
        {.basic = {.damage = 8.25f, .fade_time = 1.6f, .push = -15, .range = infinity,
                   .speed = 800},
         .charged = {.damage = 14, .fade_time = 0.45f, .fan = 0.2f, .push = -60, .range = infinity,
                     .speed = 1200, .shots = 9},
         .cooldown = 0.05f},
    }},
    .bot_range = {.near = 60, .far = 220},
    .bot_charge_style = BotChargeStyle::never,
    .bot_aim_style = BotAimStyle::lead,
    .muzzle_smoke = true,
};

// Damage in the basic row is per pellet, so the whole blast is damage times shots: 5 * 5.75 =
// 28.75, 6 * 7.5 = 45, 7 * 9.5 = 66.5. The charged slug is weaker against a single target, at 26,
// 35 and 43, but its hits of 3 let it go through combatants, so level one can deal 78 across three
// of them, and dies_out_of_hits ends it after the last. It also reaches 250 instead of 115 to 135.
// Push is negative because the shot drives the wielder back, -180 or -330.
constexpr WeaponDef shotgun = {
    .name = "Shotgun",
    .description = "Blasts a short-ranged slug\nahead of you\nwith high recoil.\n\n"
                   "Charge to fire a heavy slug\nthat pierces combatants, flies\n"
                   "further, and has higher recoil.",
    .quote = "This...is my BOOMSTICK!",
    .hit_sound_class = HitSoundClass::bullet,
    .flash_size = 1.5f,
    .kick = {.to = 0, .from = -0.8f},
    .basic = {
        .name = "pellet", .kind = AttackKind::bullet, .fire_sound = SoundId::shotgun,
        .knockback = 0.1f, .hit_radius = 2, .shake = 0.15f, .spread = 6, .shot_spread = 2.3f,
        .face_velocity = true, .ricochets = true, .vacuum_moves = true, .fades = true,
        .forward_speed = true, .speed_stat = true, .dies_out_of_hits = true,
    },
    .charged = {
        .name = "slug", .kind = AttackKind::bullet, .fire_sound = SoundId::shotgun_heavy,
        .knockback = 0.1f, .hit_radius = 2, .size = 2.5f, .shake = 0.25f, .spread = 4, .hits = 3,
        .face_velocity = true, .ricochets = true, .vacuum_moves = true, .fades = true,
        .forward_speed = true, .speed_stat = true, .dies_out_of_hits = true,
    },
    .levels = {{
        {.basic = {.damage = 5.75f, .fan = 0.36f, .push = -180, .range = 115, .speed = 700,
                   .shots = 5},
         .charged = {.damage = 26, .push = -330, .range = 250, .speed = 900},
         .cooldown = 1.1f},
        {.basic = {.damage = 7.5f, .fan = 0.36f, .push = -180, .range = 125, .speed = 700,
                   .shots = 6},
         .charged = {.damage = 35, .push = -330, .range = 250, .speed = 900},
         .cooldown = 1.1f},
        {.basic = {.damage = 9.5f, .fan = 0.36f, .push = -180, .range = 135, .speed = 700,
                   .shots = 7},
         .charged = {.damage = 43, .push = -330, .range = 250, .speed = 900},
         .cooldown = 1.1f},
    }},
    .bot_range = {.near = 0, .far = 90},
    .bot_aim_style = BotAimStyle::lead,
    .muzzle_smoke = true,
    .reload_tilt = true,
};

// The charged spark lasts longer although its range equals the basic one at each level, because it
// is slower: at a steady speed 660 / 220 is 3.0 against 660 / 260, about 2.5, and at level three
// about 4.6 against 3.9. Raising the charged speed would thus shorten its life. Range counts a
// path that bends along floors, walls and ceilings, not a straight line, which is why it is far
// above the bot_range of 30 to 200. The spark has unlimited_hits and so leaves out
// dies_out_of_hits: contact does not use it up.
constexpr WeaponDef bolter = {
    .name = "Bolter",
    .description = "Shoots a spark that\nwill travel along surfaces,\n"
                   "including walls and ceilings.\n\n"
                   "Charge to unleash a larger,\nlonger-lasting, bigger spark.",
    .quote = "MIND THE ZAP!",
    .hit_sound_class = HitSoundClass::electric,
    .flash_size = 0.4f,
    .kick = {.to = 0, .from = -0.3f},
    .basic = {
        .name = "bolt", .kind = AttackKind::bolter_bolt, .fire_sound = SoundId::bolter,
        .wall = WallStyle::crawl,
        .gravity = 600, .knockback = 0.3f, .hit_radius = 3, .shake = 0.04f, .spread = 4,
        .hits = unlimited_hits,
        .face_velocity = true, .ricochets = true, .vacuum_moves = true, .fades = true,
        .forward_speed = true, .speed_stat = true,
    },
    .charged = {
        .name = "big bolt", .kind = AttackKind::bolter_bolt, .fire_sound = SoundId::bolter_heavy,
        .wall = WallStyle::crawl,
        .gravity = 1200, .knockback = 0.3f, .hit_radius = 3, .size = 2, .shake = 0.15f, .spread = 2,
        .hits = unlimited_hits,
        .face_velocity = true, .ricochets = true, .vacuum_moves = true, .fades = true,
        .forward_speed = true, .speed_stat = true,
    },
    .levels = {{
        {.basic = {.damage = 7.5f, .range = 660, .speed = 260},
         .charged = {.damage = 19, .range = 660, .speed = 220},
         .cooldown = 0.65f},
        {.basic = {.damage = 9.25f, .range = 840, .speed = 260},
         .charged = {.damage = 24, .range = 840, .speed = 220},
         .cooldown = 0.65f},
        {.basic = {.damage = 12, .range = 1020, .speed = 260},
         .charged = {.damage = 31, .range = 1020, .speed = 220},
         .cooldown = 0.65f},
    }},
    .bot_range = {.near = 30, .far = 200},
    .bot_aim_style = BotAimStyle::straight_low,
};

// A top_speed of 7.2 lies below both launch speeds, 120 and 60, so it cannot be in the same unit
// as speed. Read as a multiple of the launch speed it gives 864 for the rocket and 432 for the
// missile, and halving speed then halves the final pace too. Levels leave flight and recoil alone
// and raise damage and blast_radius, the latter from 28 to 42 and from 46 to 69. Size 2 for the
// missile is repeated in the three level rows, so a change to it has to be made in each.
constexpr WeaponDef rocket_launcher = {
    .name = "Rocket Launcher",
    .description = "Fires an accelerating rocket\nthat will explode on impact.\n\n"
                   "Charge to fire a big, slow missile\nwith a wider blast.\n\n"
                   "The rockets' explosions\nwill launch you.",
    .quote = "RAWKET LAWNCHAIR",
    .hit_sound_class = HitSoundClass::explosive,
    .kick = {.to = 0, .from = -0.6f},
    .basic = {
        .name = "rocket", .kind = AttackKind::rocket, .fire_sound = SoundId::rocket,
        .wall = WallStyle::detonate,
        .accel = 600, .hit_radius = 4, .shake = 0.075f, .top_speed = 7.2f, .spread = 5,
        .face_velocity = true, .ricochets = true, .explodes = true, .vacuum_moves = true,
        .fades = true, .forward_speed = true, .speed_stat = true,
    },
    .charged = {
        .name = "missile", .kind = AttackKind::rocket, .fire_sound = SoundId::rocket_heavy,
        .wall = WallStyle::detonate,
        .accel = 600, .hit_radius = 4, .shake = 0.15f, .top_speed = 7.2f, .spread = 4,
        .face_velocity = true, .ricochets = true, .explodes = true, .vacuum_moves = true,
        .fades = true, .forward_speed = true, .speed_stat = true,
    },
    .levels = {{
        {.basic = {.blast_radius = 28, .damage = 13, .push = -120, .range = 500, .speed = 120},
         .charged = {.blast_radius = 46, .damage = 27, .push = -220, .range = 600, .size = 2,
                     .speed = 60},
         .cooldown = 0.9f},
        {.basic = {.blast_radius = 35, .damage = 17, .push = -120, .range = 500, .speed = 120},
         .charged = {.blast_radius = 58, .damage = 36, .push = -220, .range = 600, .size = 2,
                     .speed = 60},
         .cooldown = 0.9f},
        {.basic = {.blast_radius = 42, .damage = 20, .push = -120, .range = 500, .speed = 120},
         .charged = {.blast_radius = 69, .damage = 47, .push = -220, .range = 600, .size = 2,
                     .speed = 60},
         .cooldown = 0.9f},
    }},
    .bot_range = {.near = 80, .far = 220},
    .bot_aim_style = BotAimStyle::lead_low,
};

// Charging does not give a stronger grenade: at each level blast_radius, damage, fade_time,
// active_time and speed are the same in both rows, and they should be edited as a pair or a cooked
// grenade will differ from a fresh one. The charged row changes push, from -60 to -140, and shake,
// and it drops tags and fire_sound. The fuse is active_time, 0.75, which charging uses up, hence
// release_charged: letting go early must still launch the grenade. With unlimited_hits, touching a
// fighter does not end it before the fuse does.
constexpr WeaponDef grenade_launcher = {
    .name = "Grenade Launcher",
    .description = "Lobs a bouncing grenade, which\nwill explode after some time.\n\n"
                   "Charge to cook the grenade's fuse,\nup to exploding instantly at close\n"
                   "range.\n\n"
                   "The explosion will deal additional\ndamage when the grenade contacts\n"
                   "and explodes in a short time frame.",
    .quote = "Double donk!",
    .hit_sound_class = HitSoundClass::explosive,
    .kick = {.to = 0, .from = -0.4f},
    .basic = {
        .name = "grenade", .kind = AttackKind::grenade, .fire_sound = SoundId::grenade,
        .wall = WallStyle::bounce,
        .body_size = 6, .restitution = 0.55f, .friction = 300, .gravity = 750, .knockback = 0.3f,
        .hit_radius = 3, .shake = 0.1f, .spread = 3, .hits = unlimited_hits,
        .ricochets = true, .explodes = true, .vacuum_moves = true, .fades = true,
        .forward_speed = true, .tags = true, .speed_stat = true,
    },
    .charged = {
        .name = "point-blank blast", .kind = AttackKind::grenade, .wall = WallStyle::bounce,
        .body_size = 6, .restitution = 0.55f, .friction = 300, .gravity = 750, .knockback = 0.3f,
        .hit_radius = 3, .shake = 0.2f, .spread = 3, .hits = unlimited_hits,
        .ricochets = true, .explodes = true, .vacuum_moves = true, .fades = true,
        .forward_speed = true, .speed_stat = true,
    },
    .levels = {{
        {.basic = {.blast_radius = 32, .damage = 34, .fade_time = 1.59f, .active_time = 0.75f,
                   .push = -60, .speed = 340},
         .charged = {.blast_radius = 32, .damage = 34, .fade_time = 1.59f, .active_time = 0.75f,
                     .push = -140, .speed = 340},
         .cooldown = 0.8f},
        {.basic = {.blast_radius = 38, .damage = 43, .fade_time = 1.59f, .active_time = 0.75f,
                   .push = -60, .speed = 340},
         .charged = {.blast_radius = 38, .damage = 43, .fade_time = 1.59f, .active_time = 0.75f,
                     .push = -140, .speed = 340},
         .cooldown = 0.8f},
        {.basic = {.blast_radius = 44, .damage = 52, .fade_time = 1.59f, .active_time = 0.75f,
                   .push = -60, .speed = 340},
         .charged = {.blast_radius = 44, .damage = 52, .fade_time = 1.59f, .active_time = 0.75f,
                     .push = -140, .speed = 340},
         .cooldown = 0.8f},
    }},
    .bot_range = {.near = 60, .far = 220},
    .bot_charge_style = BotChargeStyle::by_distance,
    .bot_aim_style = BotAimStyle::lead,
    .release_charged = true,
};

// The usual roles are swapped: the charged attack places a mine and the basic one sets off those
// that are out. Bots are told to charge always, since one that never charged would have nothing to
// detonate. Blast_radius, damage and range appear in both rows of a level and have to stay equal,
// or a mine set off by hand would differ from one that goes off otherwise. Speed, drag and range
// agree as for the boomerang: 720 / 60 / (1 - 0.9) = 120. Levels raise max_alive by 2, from 2 to
// 6.
constexpr WeaponDef mine = {
    .name = "Mine",
    .description = "Charge to throw a floating mine\nout ahead of you.\n\n"
                   "Use a basic attack to detonate all\nactive mines at once.\n\n"
                   "The mines' explosions\nwill launch you.",
    .quote = "Couldn't ya see the bloody bombs?",
    .hit_sound_class = HitSoundClass::explosive,
    .kick = {.to = 0.5f, .from = -1},
    .basic = {
        .name = "detonation", .kind = AttackKind::detonation, .fire_sound = SoundId::detonate,
        .motion = Motion::still,
    },
    .charged = {
        .name = "mine", .kind = AttackKind::mine, .fire_sound = SoundId::mine,
        .wall = WallStyle::stop,
        .drag = 0.9f, .shake = 0.05f, .spread = 6, .hits = 0,
        .mine_rest = true, .ricochets = true, .explodes = true, .vacuum_moves = true,
    },
    .levels = {{
        {.basic = {.blast_radius = 56, .damage = 56, .range = 120},
         .charged = {.blast_radius = 56, .damage = 56, .active_time = 15, .range = 120,
                     .speed = 720},
         .cooldown = 0.3f, .max_alive = 2},
        {.basic = {.blast_radius = 66, .damage = 78, .range = 120},
         .charged = {.blast_radius = 66, .damage = 78, .active_time = 15, .range = 120,
                     .speed = 720},
         .cooldown = 0.3f, .max_alive = 4},
        {.basic = {.blast_radius = 76, .damage = 101, .range = 120},
         .charged = {.blast_radius = 76, .damage = 101, .active_time = 15, .range = 120,
                     .speed = 720},
         .cooldown = 0.3f, .max_alive = 6},
    }},
    .bot_range = {.near = 0, .far = 120},
    .bot_charge_style = BotChargeStyle::always,
};

// Flames outlive the cooldown by a wide margin, so they pile up: with both in the same unit, a
// held trigger keeps about 1.5 / 0.08, or 18, alive at level one, 28 at level two and 37 at level
// three. Raising active_time or cutting cooldown adds to that load as well as to the damage, which
// is why damage per flame is as low as 1.75. Gravity is negative so that they drift upwards. The
// fireball has no gravity set and detonates at a wall, and its blast_radius grows by 15 a level.
constexpr WeaponDef flamethrower = {
    .name = "Flamethrower",
    .description = "Sprays flames that drift up and\nlinger, burning whatever they touch.\n\n"
                   "Charge to hurl a giant fireball\nthat explodes on impact or after\n"
                   "a short distance.\n\n"
                   "The fireball's explosion will\nlaunch you.",
    .quote = "Mmmph mmmph mmph!!",
    .hit_sound_class = HitSoundClass::fire,
    .kick = {.to = 0, .from = -0.1f},
    .basic = {
        .name = "flame", .kind = AttackKind::flame, .fire_sound = SoundId::flame,
        .wall = WallStyle::stop,
        .drag = 0.9f, .gravity = -100, .hit_radius = 5, .shake = 0.005f, .spread = 16,
        .hits = unlimited_hits,
        .ricochets = true, .vacuum_moves = true, .forward_speed = true, .speed_stat = true,
    },
    .charged = {
        .name = "fireball", .kind = AttackKind::fireball, .fire_sound = SoundId::fireball,
        .wall = WallStyle::detonate,
        .hit_radius = 5, .shake = 0.2f, .spread = 6,
        .face_velocity = true, .ricochets = true, .explodes = true, .vacuum_moves = true,
        .fades = true, .forward_speed = true, .speed_stat = true,
    },
    .levels = {{
        {.basic = {.damage = 1.75f, .active_time = 1.5f, .range = 115, .speed = 500},
         .charged = {.blast_radius = 40, .damage = 31, .push = -110, .range = 160, .speed = 300},
         .cooldown = 0.08f},
        {.basic = {.damage = 2.5f, .active_time = 2.25f, .range = 140, .speed = 650},
         .charged = {.blast_radius = 55, .damage = 43, .push = -140, .range = 180, .size = 1.25f,
                     .speed = 300},
         .cooldown = 0.08f},
        {.basic = {.damage = 3.25f, .active_time = 3, .range = 165, .speed = 800},
         .charged = {.blast_radius = 70, .damage = 56, .push = -165, .range = 200, .size = 1.5f,
                     .speed = 300},
         .cooldown = 0.08f},
    }},
    .bot_range = {.near = 0, .far = 110},
};

// Both cones are still and sit at the hand, so speed here is not the cone's own travel; it differs
// by more than ten times between the two, 160 against 2100 at level one, so the rows cannot share
// a value. Knockback is set to 0 outright, because leaving it out would bring back the default and
// add a second shove on top. Range is equal for suck and airblast within a level, and size_reach
// is on for both, so a change to one should be made to the other. Converts belongs to the airblast
// alone, since sucking must not change who owns a projectile.
constexpr WeaponDef vacuum = {
    .name = "Vacuum",
    .description = "Hold to suck combatants and\nprojectiles in a cone. Your\n"
                   "projectiles will be refreshed\nwhile contained in the vortex.\n\n"
                   "Charge to unleash a compression\nblast in a cone that will\n"
                   "send combatants and\nprojectiles flying, turning\n"
                   "enemy projectiles into yours.",
    .quote = "Who ya gonna call?",
    .hit_sound_class = HitSoundClass::air,
    .kick = {.to = 0, .from = -0.1f},
    .basic = {
        .name = "suck", .kind = AttackKind::suck, .anchor = Anchor::hand, .motion = Motion::still,
        .area = Area::cone,
        .knockback = 0, .hits = 0,
        .ricochets = true, .size_reach = true,
    },
    .charged = {
        .name = "airblast", .kind = AttackKind::airblast, .fire_sound = SoundId::vacuum_heavy,
        .anchor = Anchor::hand, .motion = Motion::still, .area = Area::cone,
        .knockback = 0, .shake = 0.15f, .hits = 0,
        .ricochets = true, .converts = true, .size_reach = true,
    },
    .levels = {{
        {.basic = {.damage = 1.75f, .range = 110, .speed = 160},
         .charged = {.damage = 7.25f, .active_time = 0.2f, .push = -120, .range = 110,
                     .speed = 2100},
         .cooldown = 0.2f},
        {.basic = {.damage = 2.75f, .range = 135, .speed = 190},
         .charged = {.damage = 11, .active_time = 0.2f, .push = -120, .range = 135, .speed = 2600},
         .cooldown = 0.2f},
        {.basic = {.damage = 4.75f, .range = 160, .speed = 220},
         .charged = {.damage = 17, .active_time = 0.2f, .push = -120, .range = 160, .speed = 3100},
         .cooldown = 0.2f},
    }},
    .bot_range = {.near = 0, .far = 110},
    .bot_charge_style = BotChargeStyle::always,
    .charge_blend = ChargeBlend::continuous,
};

// Shots and max_held rise together so that three casts fill the orbit at each level: 3 / 1, 6 / 2
// and 9 / 3. Raising shots alone would fill it sooner, and a max_held that is not a multiple of
// shots would leave the last cast short. Level one names no shots and relies on the default. Wisps
// set walls_only and dies_out_of_hits, so they have a way to end while orbiting their owner. The
// teleport is still and has no speed: range, 220 to 280, is how far it goes, and blast_radius is
// the explosion at the landing point.
constexpr WeaponDef grimoire = {
    .name = "Grimoire",
    .description = "Hold to conjure wisps\nthat will orbit around you.\nRelease to unleash them.\n"
                   "The wisps will slowly follow\nyour aim.\n\n"
                   "Charge to prime a teleport\nat a distance that will spawn\n"
                   "an explosion where you land.",
    .quote = "READ IT AND WEEP!",
    .hit_sound_class = HitSoundClass::magic,
    .kick = {.to = 0.4f, .from = -0.6f},
    .basic = {
        .name = "wisp", .kind = AttackKind::wisp, .fire_sound = SoundId::cast,
        .event_time = 0.35f, .homing = 1.75f, .hit_radius = 4, .shake = 0.025f, .spread = 4,
        .face_velocity = true, .ricochets = true, .vacuum_moves = true, .fades = true,
        .orbits = true, .walls_only = true, .speed_stat = true, .dies_out_of_hits = true,
    },
    .charged = {
        .name = "teleport", .kind = AttackKind::teleport, .fire_sound = SoundId::teleport_warp,
        .motion = Motion::still,
        .event_time = 0.175f, .shake = 0.15f,
    },
    .levels = {{
        {.basic = {.damage = 14, .range = 320, .speed = 248},
         .charged = {.blast_radius = 30, .damage = 27, .range = 220},
         .cooldown = 0.6f, .max_held = 3},
        {.basic = {.damage = 16, .range = 320, .speed = 263, .shots = 2},
         .charged = {.blast_radius = 40, .damage = 39, .range = 250},
         .cooldown = 0.6f, .max_held = 6},
        {.basic = {.damage = 18, .range = 320, .speed = 278, .shots = 3},
         .charged = {.blast_radius = 50, .damage = 50, .range = 280},
         .cooldown = 0.6f, .max_held = 9},
    }},
    .bot_range = {.near = 60, .far = 260},
};

// clang-format on

}  // namespace

// clang-format off
constexpr std::array<WeaponDef, weapon_id_count> weapon_table = {
    fist, sword, hammer, lance, whip, flail, boomerang, grapple, bow, blaster, uzi, shotgun, bolter,
    rocket_launcher, grenade_launcher, mine, flamethrower, vacuum, grimoire,
};
// clang-format on

constexpr std::array<Vec2, weapon_id_count> muzzle_offsets = [] {
    // The fill comes first and the lines below overwrite single entries, so a weapon without a
    // line of its own, melee ones included, ends up with {18, 0}, and so does a new id until it
    // gets one. Entries are set by id, not by position, so reordering the ids cannot shift them;
    // weapon_table above is positional and has to be kept in id order by hand. The lambda runs at
    // compile time, because its result initialises a constexpr array, so an index outside the
    // array stops the build.
    auto offsets = array_filled<Vec2, weapon_id_count>({18, 0});
    // The offset depends on the weapon alone, not on its level or on whether the shot is charged,
    // so the bolt and the beam leave from the same point. Values follow the length and height of
    // each gun: the shotgun reaches out to 23, the uzi just to 14.
    offsets[weapon_blaster] = {19, -3.5f};
    offsets[weapon_uzi] = {14, -2.5f};
    offsets[weapon_shotgun] = {23, -1.5f};
    offsets[weapon_bolter] = {19, 0};
    offsets[weapon_rocket_launcher] = {21, 0};
    // Fractions are allowed because the offset is a Vec2 of floats, so a muzzle can sit between
    // two whole units, as the -0.5 does here.
    offsets[weapon_grenade_launcher] = {19, -0.5f};
    return offsets;
}();

// A row does not name its class, so the order here has to match HitSoundClass; inserting a class
// in the middle of that enum without moving the rows would give later classes the wrong sounds
// with no error. Too many rows fail to compile, but too few do not: the missing ones are filled
// with default values. The outer braces are for std::array and the inner ones for the array inside
// it, which rows with designators need. The weapons above use each of the eleven classes, so no
// row is spare.
constexpr std::array<HitSounds, hit_sound_class_count> hit_sounds = {{
    {.light = SoundId::hit_blunt, .heavy = SoundId::hit_blunt_heavy},
    {.light = SoundId::hit_slash, .heavy = SoundId::hit_slash_heavy},
    {.light = SoundId::hit_pierce, .heavy = SoundId::hit_pierce_heavy},
    {.light = SoundId::hit_lash, .heavy = SoundId::hit_lash_heavy},
    {.light = SoundId::hit_bullet, .heavy = SoundId::hit_bullet_heavy},
    {.light = SoundId::hit_energy, .heavy = SoundId::hit_energy_heavy},
    {.light = SoundId::hit_fire, .heavy = SoundId::hit_fire_heavy},
    {.light = SoundId::hit_explosive, .heavy = SoundId::hit_explosive_heavy},
    {.light = SoundId::hit_magic, .heavy = SoundId::hit_magic_heavy},
    {.light = SoundId::hit_air, .heavy = SoundId::hit_air_heavy},
    {.light = SoundId::hit_electric, .heavy = SoundId::hit_electric_heavy},
}};

// This attack happens at once and in place: it is instant and still, and it acts over a blast area
// instead of along a path, so it needs no speed, anchor or wall style. It holds the parts that do
// not depend on a level; damage and blast_radius are absent because they are level fields, as in
// the weapon rows. Its event_time of 0.35 and shake of 0.25 match the uppercut's shake and are
// above the shake of most charged attacks, so a blast that uses it is felt strongly.
constexpr AttackDef default_attack = {
    .kind = AttackKind::explosion,
    .motion = Motion::still,
    .area = Area::blast,
    .event_time = 0.35f,
    .shake = 0.25f,
    .instant = true,
};
