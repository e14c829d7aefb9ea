/*
 * Asks the kernel through SO_PEERCRED who the peer is, and compares that user id with this
 * process's effective one.
 */
#include "PeerCredentials.h"

#include <sys/socket.h>
#include <unistd.h>

std::optional<uid_t> PeerCredentials::userId(qintptr fd)
{
    if (fd < 0) {
        return std::nullopt;
    }
    struct ucred credentials {
    };
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials) {
        return std::nullopt;
    }
    return credentials.uid;
}

bool PeerCredentials::isSameUser(qintptr fd)
{
    const std::optional<uid_t> uid = userId(fd);
    // An unknown peer counts as another user.
    return uid && *uid == ::geteuid();
}
