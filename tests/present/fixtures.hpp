// A resources folder of a test's own, and a way to read back the quads that were drawn.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <ostream>

#include "support/canvas.hpp"

// Makes the folder with the subfolders that resources are looked for in, and removes it all at the
// end. It can't be copied, because two owners would remove the same folder.
class TestResources {
public:
    TestResources() {
        // The member folder is already set when this body runs, and mkdtemp puts the real name
        // into it.
        if (!mkdtemp(folder.data())) throw std::runtime_error("no temporary folder");
        for (const char* kind : {"font", "gfx", "sfx"})
            std::filesystem::create_directory(path(kind));
    }
    TestResources(const TestResources&) = delete;
    TestResources& operator=(const TestResources&) = delete;
    ~TestResources() { std::filesystem::remove_all(folder); }

    std::string path(std::string_view name) const { return resource_path(folder, name); }

    void file_write(std::string_view name, std::string_view content) const {
        std::ofstream(path(name), std::ios::binary) << content;
    }

    /// White, below so many transparent rows.
    void image_write(std::string_view name, int width, int height, int clear_rows = 0) const {
        Picture picture = {width, height};
        // The second resize keeps what the first one made and fills only the rest with white: 8 x
        // 8 with 2 clear rows gives 16 transparent pixels, then 48 white ones. So clear_rows must
        // not exceed height.
        picture.pixels.resize(std::size_t(width) * clear_rows, 0);
        picture.pixels.resize(std::size_t(width) * height, color_pack(color_white));
        picture.png_save(path(name));
    }

    std::string folder = std::filesystem::temp_directory_path() / "kerfuffle-XXXXXX";
};

inline int quad_count(const Renderer& renderer) {
    // A quad is two triangles of three vertices each.
    return static_cast<int>(renderer.vertices.size() / 6);
}

/// From the corner that shows the source's top left to the opposite one.
inline Box quad_box(const Renderer& renderer, std::size_t quad) {
    // Vertices 0 and 2 of a quad are opposite corners. A mirrored or turned quad therefore gives a
    // negative width or height, and at() throws if there is no such quad.
    const Vec2 first = renderer.vertices.at(quad * 6).position;
    const Vec2 last = renderer.vertices.at(quad * 6 + 2).position;
    return {first.x, first.y, last.x - first.x, last.y - first.y};
}

inline testing::AssertionResult box_near(Box box, Box expected) {
    // The four differences share one tolerance. A NaN anywhere fails, since it isn't less than
    // anything.
    const float error = std::fabs(box.x - expected.x) + std::fabs(box.y - expected.y) +
                        std::fabs(box.w - expected.w) + std::fabs(box.h - expected.h);
    if (error < 0.001f) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "it is {" << box.x << ", " << box.y << ", " << box.w << ", " << box.h << "}";
}

// Variadic, because the preprocessor splits the expected box at its commas.
#define EXPECT_BOX(box, ...) EXPECT_TRUE(box_near(box, {__VA_ARGS__}))
