#pragma once

#include <QString>

#include <memory>
#include <mutex>

class NetworkBackends;
class UnavailableBackends;

// The desktop program's way to the network backends: they live in a shared
// library of their own (libbidlarknet.so, with QtNetwork, QtWebSockets and
// libical behind it), loaded on first use so that a program that has not yet
// touched the network has none of them mapped.
//
// The file is opened when the object is made and its descriptor kept; the
// load later goes through /proc/self/fd, so it is that very file even when a
// package upgrade has since replaced or removed it. The load happens once,
// on the first backends() from whichever thread (others asking meanwhile
// wait for it), resolves the library's one entry point and checks the
// interface version and release it reports. A library that cannot be had
// leaves backends whose every call fails with the reason, naming the file.
// A loaded library is never unloaded.
class NetworkLibrary
{
public:
    explicit NetworkLibrary(const QString& path);
    ~NetworkLibrary();
    NetworkLibrary(const NetworkLibrary&) = delete;
    NetworkLibrary& operator=(const NetworkLibrary&) = delete;

    const QString& path() const { return m_path; }

    // The library's backends, or failing ones (see error()).
    NetworkBackends& backends();
    // Why the library could not be had; empty when it was, or before the first backends().
    QString error() const;

    // The program's library file: libbidlarknet.so beside the executable,
    // else in ../lib/bidlark beside its folder (a build tree, an
    // installation); the latter when it is in neither.
    static QString find();
    // Opens the program's library file now and registers its backends as the
    // ones in use (NetworkBackends); the desktop program's main() calls it once.
    static void registerForProgram();

private:
    void load();
    void fail(const QString& why);

    QString m_path;
    int m_fd = -1; // kept open once the library is loaded
    bool m_attempted = false;
    QString m_openError;
    std::once_flag m_loaded;
    NetworkBackends* m_backends = nullptr;
    std::unique_ptr<UnavailableBackends> m_unavailable;
};
