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
    ScopedEnv noServer("PULSE_SERVER", "unix:/nonexistent/bidlark-no-sound-server");
    const QByteArray type = AlertResources::load(104, QStringLiteral("WAVE"));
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
        player.play(wave, WavePlayer::NoDefault | WavePlayer::Memory);
    }
    waitUntil([] { return false; }, 100); // let a failing output report in
    player.stop();
    EXPECT_EQ(player.state(), QAudio::StoppedState);
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(QtWavePlayer, InstallingAsDefaultIsDoneOnce)
{
    QtWavePlayer::installAsDefault();
    WavePlayer* installed = &WavePlayer::current();
    EXPECT_NE(dynamic_cast<QtWavePlayer*>(installed), nullptr);
    QtWavePlayer::installAsDefault();
    EXPECT_EQ(&WavePlayer::current(), installed);
    WavePlayer::setDefault(nullptr);
}
