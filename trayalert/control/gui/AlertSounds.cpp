#include "AlertSounds.h"

#include "AlertResources.h"

#include "sound/WavePlayer.h"

#include <QByteArray>

namespace
{
// The sound played last on this thread, kept alive for the player that reads
// it from memory. Shared by every control on the thread.
QByteArray& keptSound()
{
    thread_local QByteArray kept;
    return kept;
}
} // namespace

void AlertSounds::PlayResSound(qint32 id, std::optional<qint32> flags)
{
    // A missing sound throws here, before anything is stopped or released.
    QByteArray next = AlertResources::load(id, QStringLiteral("WAVE"));
    WavePlayer& player = WavePlayer::current();
    player.stop(); // the sound still playing reads the old bytes: stop it first
    keptSound() = next; // copied, not moved: a move would hand the old bytes to next, kept until return
    player.play(keptSound(), flags.value_or(WavePlayer::NoDefault | WavePlayer::Memory) | WavePlayer::Memory);
}
