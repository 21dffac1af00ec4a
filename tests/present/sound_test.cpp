/*
 * Checks the sound player against SDL's dummy audio driver, so no real device is needed. The
 * Voices fixture swaps every loaded sound for a short steady tone and keeps the device paused, so
 * a test decides when sound flows. Once listen is called, a callback on the audio thread sums the
 * output into an atomic that the test thread reads. The remaining tests cover a missing device, a
 * missing file and damaged files.
 */
#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "present/audio/sound_player.hpp"
#include "support/log.hpp"

namespace {

// The override priority lets this choice win over one from the environment. It must be made before
// audio_open, which starts the driver.
void driver_choose(const char* name) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, name, SDL_HINT_OVERRIDE);
}

/// Gives the audio thread up to ten seconds.
template <typename Condition>
bool eventually(Condition condition) {
    for (int i = 0; i < 2000 && !condition(); ++i) SDL_Delay(5);
    // The condition runs once more after the loop has seen it hold, so it has to stay true once it
    // was true.
    return condition();
}

/// Every sound is 20 ms of a steady level. The device is paused, so nothing ends by itself.
struct Voices : testing::Test {
    // This is the sample value 8192 out of 32768.
    static constexpr float level = 0.25f;

    Voices() {
        driver_choose("dummy");
        audio_open(player, resources.folder);
        SDL_PauseAudioDevice(player.device);
        // The folder holds no sound files, so every entry is filled in by hand: 441 samples at
        // 22050 a second are 20 ms.
        player.sounds.fill({std::vector<std::int16_t>(441, 8192), 1, 22050});
    }

    VoiceHandle play(int id) { return sound_play(player, SoundId{id}); }
    VoiceHandle loop(int id) { return sound_loop(player, SoundId{id}); }
    SDL_AudioStream* stream(VoiceHandle handle) {
        return player.voices.at(handle.voice).stream.get();
    }
    bool sounding(VoiceHandle handle) { return SDL_GetAudioStreamQueued(stream(handle)) > 0; }

    /// Lets the device run, and adds up the loudness of what it puts out.
    void listen() {
        // Dividing by the level and by the samples per second over all channels turns the sum into
        // seconds at full volume. It runs on the audio thread, hence the atomic.
        const auto add = [](void* sum, const SDL_AudioSpec* format, float* samples, int bytes) {
            for (const float sample : std::span(samples, bytes / sizeof(float))) {
                *static_cast<std::atomic<float>*>(sum) +=
                    sample / level / to_float(format->freq * format->channels);
            }
        };
        SDL_SetAudioPostmixCallback(player.device, add, &seconds_heard);
        SDL_ResumeAudioDevice(player.device);
    }

    TestResources resources;
    LogCapture log;
    // It is declared before the player so that it outlives it, since the callback writes here as
    // long as the device runs.
    std::atomic<float> seconds_heard = 0.0f;
    SoundPlayer player;
};

TEST_F(Voices, ASoundIsHeardAtTheMasterVolumeAndFreesItsVoice) {
    volume_set(player, 0.5f);
    const VoiceHandle handle = play(0);
    // A one-shot may be played up to 6 percent faster or slower.
    EXPECT_NEAR(SDL_GetAudioStreamFrequencyRatio(stream(handle)), 1.0f, 0.0601f);
    listen();
    ASSERT_TRUE(eventually([&] { return !sounding(handle); }));
    SDL_PauseAudioDevice(player.device);
    // 20 ms at half volume count as 0.01 seconds. The tolerance leaves room for the change of
    // pitch.
    EXPECT_NEAR(seconds_heard, 0.01f, 0.001f);
    EXPECT_EQ(play(1).voice, handle.voice);
}

TEST_F(Voices, ALoopGoesOnUntilItIsStopped) {
    const VoiceHandle handle = loop(0);
    EXPECT_EQ(SDL_GetAudioStreamFrequencyRatio(stream(handle)), 1.0f);
    listen();
    // One pass lasts 0.02 seconds, so reaching 0.1 takes several repeats.
    EXPECT_TRUE(eventually([&] { return seconds_heard > 0.1f; }));
    voice_stop(player, handle);
    // The device is paused before the sum is read, so that the callback cannot add to it in
    // between.
    SDL_PauseAudioDevice(player.device);
    const float at_stop = seconds_heard;
    listen();
    SDL_Delay(80);
    EXPECT_EQ(seconds_heard, at_stop);
}

TEST_F(Voices, OneSoundDoesNotRestartWithin40Milliseconds) {
    const std::uint64_t start = SDL_GetTicks();
    ASSERT_TRUE(play(0));
    bool restarted = false;
    // The first successful play has to be remembered, because eventually asks again and a second
    // play right after it would be refused.
    ASSERT_TRUE(eventually([&] { return restarted = restarted || play(0); }));
    EXPECT_GE(SDL_GetTicks() - start, 40u);
    EXPECT_FALSE(sound_play(player, SoundId::none));
}

TEST_F(Voices, IdleOnesComeFirstThenOneShotsInTurnAndLoopsLast) {
    // Each call takes a new id, because the same sound may not start again within 40 ms.
    int id = 0;
    for (; id < 2; ++id) EXPECT_EQ(loop(id).voice, id);
    for (; id < voice_count; ++id) EXPECT_EQ(play(id).voice, id);
    // All voices are busy now. Voices 0 and 1 loop, so the turn begins with the first one-shot,
    // voice 2. Stopping voice 3 then makes it idle, and it is preferred to voice 4, whose turn it
    // would be.
    EXPECT_EQ(play(id++).voice, 2);
    const VoiceHandle stopped = play(id++);
    EXPECT_EQ(stopped.voice, 3);
    voice_stop(player, stopped);
    EXPECT_EQ(play(id++).voice, 3);

    // These loops take over all the one-shots, going round from voice 4 to voice 3. With only
    // loops left, the turn simply goes on at 4, and the voice taken must forget its loop.
    for (int i = 2; i < voice_count; ++i) loop(id++);
    EXPECT_EQ(play(id++).voice, 4);
    EXPECT_EQ(player.voices[4].looping, nullptr);
}

TEST_F(Voices, StoppingALateHandleLeavesTheVoicesNewSoundAlone) {
    const VoiceHandle first = play(0);
    for (int id = 1; id < voice_count; ++id) play(id);
    const VoiceHandle successor = play(voice_count);
    ASSERT_EQ(successor.voice, first.voice);
    // Both handles name the same voice, so the number alone cannot tell whose sound is playing.
    voice_stop(player, first);
    EXPECT_TRUE(sounding(successor));
}

TEST(Sound, WithoutADeviceTheGameIsSilent) {
    LogCapture log;
    driver_choose("no such driver");
    SoundPlayer player;
    audio_open(player, resources_folder());
    EXPECT_TRUE(log.take().starts_with("Failed to open audio: "));
    volume_set(player, 1.0f);
    voice_stop(player, sound_loop(player, SoundId::vacuum));
    EXPECT_FALSE(sound_play(player, SoundId::jump));
}

TEST(Sound, AMissingFileSilencesOnlyItsOwnSound) {
    const TestResources resources;
    // The target is a folder, so the file keeps its name inside it.
    std::filesystem::copy(resource_path(resources_folder(), "sfx/jump.ogg"), resources.path("sfx"));
    LogCapture log;
    driver_choose("dummy");
    SoundPlayer player;
    audio_open(player, resources.folder);
    EXPECT_TRUE(log.take().starts_with("Failed to load " + resources.path("sfx/beam.ogg") + "\n"));
    EXPECT_FALSE(sound_play(player, SoundId::beam));
    EXPECT_TRUE(sound_play(player, SoundId::jump));
}

TEST(Sound, CutOrDamagedFilesAreLogged) {
    const TestResources resources;
    const std::string whole =
        resource_read(resource_path(resources_folder(), "sfx/select.ogg")).value();
    const std::string path = resources.path("bad.ogg");
    LogCapture log;
    // Every position in the first 200 bytes is tried, where the headers begin, and then every 37th
    // to save time. Each position gives one file cut off there and one with a changed byte.
    for (std::size_t at = 0; at < whole.size(); at += at < 200 ? 1 : 37) {
        std::string damaged = whole;
        damaged[at] ^= 0x55;
        for (const std::string& content : {whole.substr(0, at), damaged}) {
            resources.file_write("bad.ogg", content);
            ASSERT_TRUE(sound_load(path).samples.empty()) << at;
            ASSERT_EQ(log.take(), "Failed to load " + path + "\n");
        }
    }
}

}  // namespace
