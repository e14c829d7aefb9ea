#pragma once

#include <QtGlobal>

#include <optional>
#include <sys/types.h>

// Who is at the other end of a connected local socket, as the kernel recorded
// it: the connecting process when it connected, or the server when it started
// listening. Neither side can pretend to be someone else.
namespace PeerCredentials
{

// The effective user id of the peer of socket descriptor fd; nothing when the
// descriptor is not a connected local socket.
std::optional<uid_t> userId(qintptr fd);

// True when the peer of fd runs as this process's user.
bool isSameUser(qintptr fd);

} // namespace PeerCredentials
