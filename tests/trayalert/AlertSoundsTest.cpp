/*
 * Checks that AlertSounds plays a sound from a buffer that stays alive for as long as the player
 * may need it. A recording player installed as the current WavePlayer logs each stop and play, and
 * QByteArray's sharing count reveals whether the caller still holds the bytes. The tests cover the
 * flags, the order of stopping and releasing, failed lookups, and separate buffers per thread.
 */
#include "AlertSounds.h"
#include "AlertResources.h"
#include "ControlError.h"

#include "sound/WavePlayer.h"

#include <thread>

#include <gtest/gtest.h>

namespace
{
// Records the calls, and at every stop whether the bytes it played last were
// still held by someone besides itself (the buffer kept for the player).
class KeptBytesPlayer : public RecordingWavePlayer
{
public:
    void stop() override
    {
        // Searches backwards for the latest play call. The log shares its bytes with the caller's
        // buffer, so a detached array means that only the log is left holding them. A stop before
        // the first play adds nothing.
        for (auto it = calls().crbegin(); it != calls().crend(); ++it) {
            if (it->kind == Call::Play) {
                m_keptAtStop.append(!it->wave.isDetached());
                break;
            }
        }
        RecordingWavePlayer::stop();
    }

    // Whether the bytes of the play call at index are still kept by the caller.
    bool stillKept(qsizetype index) const { return !calls().at(index).wave.isDetached(); }
    const QList<bool>& keptAtStop() const { return m_keptAtStop; }

private:
    QList<bool> m_keptAtStop;
};

class AlertSoundsTest : public testing::Test
{
protected:
    // The player belongs to the fixture, so TearDown must unset it before it is destroyed;
    // otherwise the current player would be a dangling pointer.
    void SetUp() override { WavePlayer::setCurrent(&m_player); }
    void TearDown() override { WavePlayer::setCurrent(nullptr); }

    static QByteArray sound(qint32 id) { return AlertResources::load(id, QStringLiteral("WAVE")); }
    QList<RecordingWavePlayer::Call::Kind> kinds() const
    {
        QList<RecordingWavePlayer::Call::Kind> k;
        for (const auto& call : m_player.calls()) {
            k.append(call.kind);
        }
        return k;
    }

    KeptBytesPlayer m_player;
};

using Kind = RecordingWavePlayer::Call::Kind;
} // namespace

TEST_F(AlertSoundsTest, PlaysTheSoundFromMemoryWithTheFlagsGiven)
{
    // The expected value is the given one with bit 4 added: 1 becomes 5, 3 becomes 7, and 4 stays
    // 4. Without flags, 2 is assumed, which gives 6.
    const struct {
        std::optional<qint32> flags;
        qint32 played;
    } cases[] = {{std::nullopt, 6}, {1, 5}, {0, 4}, {4, 4}, {3, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags.value_or(-1));
        // Clears the log so that each case finds its stop at index 0 and its play at index 1.
        m_player.clear();
        AlertSounds::PlayResSound(104, c.flags);
        ASSERT_EQ(m_player.calls().size(), 2);
        EXPECT_EQ(m_player.calls().at(1).kind, Kind::Play);
        EXPECT_EQ(m_player.calls().at(1).flags, c.played);
        EXPECT_EQ(m_player.calls().at(1).wave, sound(104));
    }
}

TEST_F(AlertSoundsTest, TheNextSoundStopsThePlayingOneBeforeItsBytesAreReleased)
{
    AlertSounds::PlayResSound(101, 1);
    AlertSounds::PlayResSound(102, 1);

    EXPECT_EQ(kinds(), (QList<Kind>{Kind::Stop, Kind::Play, Kind::Stop, Kind::Play}));
    EXPECT_EQ(m_player.calls().at(1).wave, sound(101));
    EXPECT_EQ(m_player.calls().at(3).wave, sound(102));
    // The first stop had no play before it, so the only entry comes from the stop between 101 and
    // 102. last() needs a list that is not empty.
    ASSERT_FALSE(m_player.keptAtStop().isEmpty());
    EXPECT_TRUE(m_player.keptAtStop().last()) << "the bytes of 101 were released while it still played";
    // Releasing too late is a failure as well: once 102 is playing, only the log may still hold
    // the bytes of 101.
    EXPECT_FALSE(m_player.stillKept(1)) << "101's bytes are kept after 102 replaced them";
    EXPECT_TRUE(m_player.stillKept(3));
}

TEST_F(AlertSoundsTest, AnUnknownSoundFailsWith1814AndLeavesThePlayingSoundAlone)
{
    AlertSounds::PlayResSound(103, 1);
    // After the stop and play for 103 this is 2, so before - 1 is the index of its play call.
    const auto before = m_player.calls().size();
    for (qint32 id : {100, 30000}) {
        SCOPED_TRACE(id);
        try {
            AlertSounds::PlayResSound(id, 1);
            ADD_FAILURE() << "no error";
        } catch (const ControlError& e) {
            EXPECT_EQ(e.number(), 1814);
        }
    }
    // An unchanged count means the resource has to be found before the player is stopped; the
    // other order would silence 103 for a sound that does not exist.
    EXPECT_EQ(m_player.calls().size(), before) << "the player was told to stop or play";
    EXPECT_TRUE(m_player.stillKept(before - 1)) << "the playing sound's bytes were released";
}

TEST_F(AlertSoundsTest, EachThreadKeepsItsOwnSound)
{
    AlertSounds::PlayResSound(101, 1);
    const auto mainPlay = m_player.calls().size() - 1;
    std::thread other([] { AlertSounds::PlayResSound(102, 1); });
    // Joining ends the thread and destroys its thread-local data, and it also makes sure that
    // nobody else is using the player while its log is read.
    other.join();

    const auto otherPlay = m_player.calls().size() - 1;
    ASSERT_EQ(m_player.calls().at(otherPlay).wave, sound(102));
    // The log only grows, so mainPlay still points at the play of 101. A buffer shared by all
    // threads would have been replaced by 102.
    EXPECT_TRUE(m_player.stillKept(mainPlay)) << "the other thread's sound released this thread's bytes";
    EXPECT_FALSE(m_player.stillKept(otherPlay)) << "the ended thread's bytes are still kept";
}
