// The processor's share of drawing a busy frame: building its vertices, without OpenGL.
#include <benchmark/benchmark.h>

#include "present/effects.hpp"
#include "present/resources.hpp"
#include "present/sheets/fashion.hpp"

namespace {

constexpr int fighter_count = 8;
constexpr int projectile_count = 200;
constexpr int particle_count = 1000;

void sprites_and_particles(benchmark::State& state) {
    Renderer renderer;
    Fonts fonts;
    SheetSet sheets;
    fonts_load(fonts, renderer.atlas, resources_folder());
    sheets_load(sheets, renderer.atlas, resources_folder());
    Effects effects;
    particles_burst(
        effects, canvas_size / 2.0f, 0.0f, color_white,
        {.life = 1.0f, .size = 3.0f, .speed = 200.0f, .spread = pi, .count = particle_count});

    for ([[maybe_unused]] auto iteration : state) {
        for (int i = 0; i < fighter_count; ++i) {
            const AnimPose body = {
                .sheet = &sheets[SheetId::player], .animation = "Walk Right", .time = to_float(i)};
            pose_draw(body, renderer);
            fashion_draw(sheets, renderer, body, i + 1);
            animation_draw(sheets[SheetId::weapons], renderer, "Uzi", 0.0f, {.rotation = 0.5f});
        }
        for (int i = 0; i < projectile_count; ++i) {
            animation_draw(sheets[SheetId::effects], renderer, "Slug", 0.0f,
                           {.rotation = to_float(i)});
        }
        effects_draw(effects, renderer, fonts, 0.5f);
        benchmark::DoNotOptimize(renderer.vertices.data());
        frame_present(renderer);
    }
    state.counters["draw_calls"] = {static_cast<double>(renderer.flush_count),
                                    benchmark::Counter::kAvgIterations};
}

BENCHMARK(sprites_and_particles)->Unit(benchmark::kMicrosecond);

}  // namespace
