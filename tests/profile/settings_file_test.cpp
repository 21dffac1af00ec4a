/*
 * Checks when and how the settings file is written, using real files in a temporary folder.
 * settings_load also fixes the path for later saves, so the tests call it first, even when no file
 * exists. After that a save comes either from a direct call or from profile_update, which watches
 * for changes each frame. Log lines are collected in a vector, since some tests demand silence and
 * others exactly one message.
 */
#include "profile/settings_file.hpp"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "base/file.hpp"
#include "profile/apply.hpp"
#include "sim/match/setup.hpp"
#include "support/profile.hpp"

namespace {

namespace fs = std::filesystem;

class SettingsFile : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X letters in place, so the path can only be built afterwards.
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        path = folder + "/settings.txt";
        SDL_SetLogOutputFunction(
            [](void* lines, int, SDL_LogPriority, const char* line) {
                static_cast<std::vector<std::string>*>(lines)->push_back(line);
            },
            &log);
    }

    void TearDown() override {
        // SDL must stop using the log vector before the fixture is destroyed. SDL_Quit also closes
        // a window that a test has opened.
        SDL_SetLogOutputFunction(SDL_GetDefaultLogOutputFunction(), nullptr);
        SDL_Quit();
        fs::remove_all(folder);
    }

    /// Runs the watcher for a frame, and tells whether it wrote the file.
    bool watcher_saves() {
        // The file is removed first, so finding it afterwards proves that this frame wrote it. The
        // file from an earlier save is therefore lost after each call.
        fs::remove(path);
        profile_update(game.context(), window, *sounds);
        return fs::exists(path);
    }

    std::string folder = testing::TempDir() + "kerfuffleXXXXXX";
    std::string path;
    std::vector<std::string> log;
    ProfileRig game;
    SDL_Window* window = nullptr;
    std::unique_ptr<SoundPlayer> sounds = std::make_unique<SoundPlayer>();
};

TEST_F(SettingsFile, TheFirstRunIsQuietAndTheSecondRemembersIt) {
    settings_load(game.context(), path);
    game.profile.name = "Ada";
    settings_save(game.context());

    ProfileRig next_run;
    settings_load(next_run.context(), path);
    EXPECT_EQ(next_run.profile.name, "Ada");
    EXPECT_TRUE(log.empty());
    // Only the settings file may remain, with no temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1);
}

TEST_F(SettingsFile, AKilledSaveLeavesTheOldFileOrTheNew) {
    settings_load(game.context(), path);
    game.profile.name = "Old";
    const std::string old_text = settings_write(game.context());
    settings_save(game.context());
    game.profile.name = "New and longer";
    const std::string new_text = settings_write(game.context());

    // A limit on the size of files kills the child at an exact byte.
    for (std::size_t limit = 0; limit < new_text.size(); limit += 211) {
        const pid_t child = fork();
        if (child == 0) {
            // Writing past the limit raises SIGXFSZ. Turning it into SIGKILL ends the child on the
            // spot, with no chance to tidy up.
            std::signal(SIGXFSZ, [](int) { raise(SIGKILL); });
            const rlimit size = {limit, limit};
            setrlimit(RLIMIT_FSIZE, &size);
            settings_save(game.context());
            // A child that gets here was not killed, and the check for a signal below fails. _exit
            // keeps it from running the parent's cleanup, which would remove the folder.
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        // Each limit is shorter than the new text, so no child can finish its save and the old
        // text must still be there in full.
        ASSERT_EQ(file_read(path), old_text) << "killed at byte " << limit;
    }

    // And a signal kills it anywhere at all.
    for (int microseconds = 0; microseconds < 6000; microseconds += 150) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        while (child == 0) settings_save(game.context());
        usleep(microseconds);
        kill(child, SIGKILL);
        // The child must be gone before the file is read, or it could still be changing it.
        waitpid(child, nullptr, 0);
        const auto text = file_read(path);
        ASSERT_TRUE(text == old_text || text == new_text);
    }
}

TEST_F(SettingsFile, AFileThatCannotBeReadIsNeverOverwritten) {
    // Not even the superuser can read a link to itself.
    fs::create_symlink(path, path);
    // A missing file is normal, but one that exists and cannot be read is not. After such a load
    // no save may replace it, and the refusal itself adds no second message.
    settings_load(game.context(), path);
    settings_save(game.context());
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(log.size(), 1U);
}

TEST_F(SettingsFile, ALinkedFileStaysLinked) {
    const std::string target = folder + "/elsewhere.txt";
    std::ofstream(target) << "name=Ada\n";
    fs::create_symlink(target, path);
    settings_load(game.context(), path);
    settings_save(game.context());
    // Saving has to write to the target of the link. Moving a new file over the path would replace
    // the link itself.
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(file_read(target), settings_write(game.context()));
}

TEST_F(SettingsFile, AFailedSaveIsLoggedAndNotRetriedEveryFrame) {
    // The folder does not exist, so loading finds nothing and every save fails. A single message
    // after five frames shows that the failed change is not tried again.
    settings_load(game.context(), folder + "/missing/settings.txt");
    game.world.match.rules.players = 3;
    for (int frame = 0; frame < 5; ++frame) watcher_saves();
    ASSERT_EQ(log.size(), 1U);
    EXPECT_TRUE(log[0].starts_with("Failed to save")) << log[0];
}

TEST_F(SettingsFile, ChangesAreSavedOnceWhenTheDragOrTheTypingEnds) {
    settings_load(game.context(), path);
    EXPECT_FALSE(watcher_saves());

    game.world.match.rules.trinkets.mirror = true;
    // While the button is down the change may be part of a drag, so it is held back. Replacing the
    // whole input below releases the button and starts the typing in one step.
    game.input.mouse_now[index_of(MouseButton::left)] = true;
    EXPECT_FALSE(watcher_saves());
    game.input = {.typing = true};
    EXPECT_FALSE(watcher_saves());
    game.input = {};
    EXPECT_TRUE(watcher_saves());
    EXPECT_FALSE(watcher_saves());

    // Starting a match triggers one save too, although no rule was edited.
    match_setup(game.world);
    EXPECT_TRUE(watcher_saves());
    EXPECT_FALSE(watcher_saves());

    sandbox_set_aside(game.profile, game.world, game.seats);
    game.world.match.rules.players = 8;
    EXPECT_FALSE(watcher_saves()) << "the server's rules are not the player's";
}

TEST_F(SettingsFile, TheFullscreenKeySavesAndAWindowWithoutFocusIsMuted) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
    ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO));
    window = SDL_CreateWindow("", 100, 100, SDL_WINDOW_HIDDEN);
    std::ofstream(path) << "fullscreen=1\nwindow_scale=2\nvolume=50\n";
    settings_load(game.context(), path);

    fs::remove(path);
    // The toggle saves by itself, without waiting for the watcher.
    fullscreen_toggle(game.context(), window);
    EXPECT_TRUE(fs::exists(path));
    int width = 0;
    SDL_GetWindowSize(window, &width, nullptr);
    // Leaving fullscreen restores the window at scale 2, which is 2 * 640 pixels wide.
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0U);

    EXPECT_FALSE(watcher_saves());
    // The hidden window has no focus, so the gain is 0. With that muting off, the volume of 50
    // percent gives 0.5.
    EXPECT_EQ(game.profile.last_gain, 0.0f);
    game.profile.mute_unfocused = false;
    watcher_saves();
    EXPECT_EQ(game.profile.last_gain, 0.5f);
}

}  // namespace
