/*
 * Chooses the player that current() hands out: the installed one first, then the default, and a
 * silent one while both are null. Both pointers are shared by the whole process, so whoever sets
 * one must reset it before destroying the player.
 */
#include "WavePlayer.h"

namespace
{
// Before the gui part installs the desktop's sound output, sounds go nowhere.
class SilentWavePlayer : public WavePlayer
{
public:
    void play(const QByteArray&, qint32) override { }
    void stop() override { }
};

WavePlayer*& installedPlayer()
{
    static WavePlayer* player = nullptr;
    return player;
}

WavePlayer*& defaultPlayer()
{
    static WavePlayer* player = nullptr;
    return player;
}
} // namespace

WavePlayer& WavePlayer::current()
{
    if (installedPlayer()) {
        return *installedPlayer();
    }
    if (defaultPlayer()) {
        return *defaultPlayer();
    }
    static SilentWavePlayer silent;
    return silent;
}

void WavePlayer::setCurrent(WavePlayer* player)
{
    installedPlayer() = player;
}

void WavePlayer::setDefault(WavePlayer* player)
{
    defaultPlayer() = player;
}
