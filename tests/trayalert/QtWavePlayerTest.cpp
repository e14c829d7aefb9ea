/*
 * Checks the wave player in three settings: with no reachable sound server, as the installed
 * default player, and on a real server. Playback runs on after play returns, so the tests poll its
 * state with time limits instead of expecting it at once.
 */
#include "AlertResources.h"

#include "sound/gui/QtWavePlayer.h"
#include "support/ScopedEnv.h"
#include "support/WaitUntil.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

// Without a sound server, or given bytes that are no wave, the player plays
// nothing, says nothing and returns at once.
TEST(QtWavePlayer, WithoutASoundServerOrAGoodWaveItNeitherFailsNorBlocks)
{
    // Set before the player is made, so its audio output cannot connect to a server that happens
    // to run on the machine.
    ScopedEnv noServer("PULSE_SERVER", "unix:/nonexistent/bidlark-no-sound-server");
    const QByteArray type = AlertResources::load(104, QStringLiteral("WAVE"));
    // One good wave, one cut off after 30 bytes, a 16-byte header with an oversized length and no
    // sound, 300 bytes without a header, and nothing at all.
    const QByteArray waves[] = {type, type.first(30),
                                QByteArray("RIFF\xff\xff\xff\xff"
                                           "WAVEdata",
                                           16),
                                QByteArray(300, '\x7f'), QByteArray()};
    QtWavePlayer player;
    QElapsedTimer clock;
    clock.start();
    for (const QByteArray& wave : waves) {
        player.play(wave, WavePlayer::Async | WavePlayer::Memory);
        // Without the Async flag the call must still return promptly.
        player.play(wave, WavePlayer::NoDefault | WavePlayer::Memory);
    }
    // The condition never holds, so this waits the full 100 ms.
    waitUntil([] { return false; }, 100); // let a failing output report in
    player.stop();
    EXPECT_EQ(player.state(), QAudio::StoppedState);
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(QtWavePlayer, InstallingAsDefaultIsDoneOnce)
{
    QtWavePlayer::installAsDefault();
    // The address is kept to show that a second install leaves the same player in place.
    WavePlayer* installed = &WavePlayer::current();
    EXPECT_NE(dynamic_cast<QtWavePlayer*>(installed), nullptr);
    QtWavePlayer::installAsDefault();
    EXPECT_EQ(&WavePlayer::current(), installed);
    // Removes the default so that later tests do not inherit this player.
    WavePlayer::setDefault(nullptr);
}

// Against a real sound server: tests/e2e/sound_e2e.sh runs this with a null
// sink and BIDLARK_SOUND_SERVER set.
TEST(QtWavePlayer, PlaysToTheEndOnASoundServerAndStopsWhenTold)
{
    if (qEnvironmentVariableIsEmpty("BIDLARK_SOUND_SERVER")) {
        GTEST_SKIP() << "needs a sound server (tests/e2e/sound_e2e.sh)";
    }
    QtWavePlayer player;
    player.play(AlertResources::load(104, QStringLiteral("WAVE")), WavePlayer::Async | WavePlayer::Memory);
    EXPECT_TRUE(waitUntil([&] { return player.state() == QAudio::ActiveState; }, 3000)) << "the sound never started";
    QElapsedTimer played;
    played.start();
    EXPECT_TRUE(waitUntil([&] { return player.state() == QAudio::StoppedState; }, 5000)) << "the sound never ended";
    // The clock starts only once polling has noticed the sound, so the limit stays well below the
    // full 0.66 s.
    EXPECT_GE(played.elapsed(), 300) << "0.66 s of sound ended at once";

    player.play(AlertResources::load(102, QStringLiteral("WAVE")), WavePlayer::Async | WavePlayer::Memory);
    // This must hold before stop is called, since a sound that never started would pass the next
    // check without proving anything.
    ASSERT_TRUE(waitUntil([&] { return player.state() == QAudio::ActiveState; }, 3000));
    player.stop();
    EXPECT_EQ(player.state(), QAudio::StoppedState);
    // The output is free again for the next sound.
    player.play(AlertResources::load(101, QStringLiteral("WAVE")), WavePlayer::Async | WavePlayer::Memory);
    EXPECT_TRUE(waitUntil([&] { return player.state() == QAudio::ActiveState; }, 3000));
}
