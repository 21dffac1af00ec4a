// A crowded frame of the whole scene: building its vertices, without OpenGL.
#include <benchmark/benchmark.h>

#include "present/resources.hpp"
#include "support/brawl.hpp"
#include "support/scene.hpp"

namespace {

constexpr std::size_t projectile_count = 200;
constexpr int particle_count = 1000;

/// The attacks of a real brawl between eight bots, gathered over time and put in the air together.
World crowded_world() {
    World world = brawl_world(GameMode::deathmatch, 1, 0);
    std::vector<Projectile> gathered;
    while (gathered.size() < projectile_count) {
        for (Fighter& fighter : world_fighters(world)) fighter.health = rule_health_range.max;
        tick(world, ticks_per_second / 2);
        const std::vector<Projectile>& live = world.projectiles.live;
        gathered.insert(gathered.end(), live.begin(), live.end());
    }
    gathered.resize(projectile_count);
    world.projectiles.live = gathered;
    return world;
}

void scene_frame(benchmark::State& state) {
    Renderer renderer;
    Fonts fonts;
    SheetSet sheets;
    fonts_load(fonts, renderer.atlas, resources_folder());
    sheets_load(sheets, renderer.atlas, resources_folder());
    World world = crowded_world();
    SceneRig rig(world, renderer, sheets);
    scene_update(rig.scene);
    particles_burst(
        rig.effects, canvas_size / 2.0f, 0.0f, color_white,
        {.life = 1.0f, .size = 3.0f, .speed = 200.0f, .spread = pi, .count = particle_count});

    for ([[maybe_unused]] auto iteration : state) {
        scene_draw(rig.scene);
        effects_draw(rig.effects, renderer, fonts, 0.5f);
        benchmark::DoNotOptimize(renderer.vertices.data());
        frame_present(renderer);
    }
    state.counters["draw_calls"] = {static_cast<double>(renderer.flush_count),
                                    benchmark::Counter::kAvgIterations};
}

BENCHMARK(scene_frame)->Unit(benchmark::kMicrosecond);

}  // namespace
