#pragma once

#include <QtGlobal>

#include <optional>

// The four sounds the library carries (resource type "WAVE", numbered as
// nxTraySounds) and the player of them. The bytes of the sound played last
// are kept once per thread until the next sound is loaded, and the sound
// still playing is stopped before they are released.
namespace AlertSounds
{

// Loads sound resource id into the kept buffer and plays it with flags
// (6 when not given; the memory bit 4 is always added). A number that names
// no sound throws ControlError 1814 and plays nothing.
void PlayResSound(qint32 id, std::optional<qint32> flags = std::nullopt);

} // namespace AlertSounds
