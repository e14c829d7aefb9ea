/*
 * Opens the network library's file on construction, loads it on the first backends(), and turns
 * each way this can fail into UnavailableBackends carrying the reason. registerForProgram() makes
 * the program's one instance, then registers programBackends(), so that NetworkBackends::current()
 * ends in backends(). load() leaves exactly one of m_backends and m_unavailable set, which
 * backends() and error() rely on.
 */
#include "NetworkLibrary.h"

#include "NetworkBackends.h"
#include "NetworkModule.h"
#include "UnavailableBackends.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// Must give the same text as the library's entry point builds from the same macros, since load()
// compares the two literally: 1, 0 and 0 give "1.0.0".
QString release()
{
    return QStringLiteral("%1.%2.%3").arg(BIDLARK_VERSION_MAJOR).arg(BIDLARK_VERSION_MINOR).arg(BIDLARK_VERSION_PATCH);
}

NetworkLibrary& programLibrary()
{
    // find() asks for the application's folder, so the QCoreApplication must exist before the
    // first call.
    static NetworkLibrary library(NetworkLibrary::find());
    return library;
}

NetworkBackends& programBackends()
{
    return programLibrary().backends();
}
} // namespace

NetworkLibrary::NetworkLibrary(const QString& path)
    : m_path(path)
{
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        // Kept for load() to report, because errno will have been overwritten by then.
        m_openError = QStringLiteral("cannot be opened: ") + QString::fromLocal8Bit(std::strerror(errno));
    }
}

NetworkLibrary::~NetworkLibrary()
{
    // A library that was loaded keeps its descriptor for good: the loader
    // knows it by the name "/proc/self/fd/N", and would hand it out again for
    // another file opened later under the same number.
    if (m_fd >= 0 && !m_attempted) {
        ::close(m_fd);
    }
}

NetworkBackends& NetworkLibrary::backends()
{
    std::call_once(m_loaded, [this] { load(); });
    return m_backends ? *m_backends : *m_unavailable;
}

QString NetworkLibrary::error() const
{
    return m_unavailable ? m_unavailable->reason() : QString();
}

void NetworkLibrary::load()
{
    // Set before any step that can fail; from here on load(), not the destructor, decides whether
    // the descriptor is closed.
    m_attempted = true;
    if (m_fd < 0) {
        fail(m_openError);
        return;
    }
    const QByteArray opened = "/proc/self/fd/" + QByteArray::number(m_fd);
    // RTLD_NOW makes an unresolved function fail here, where it can be reported, instead of at
    // some later call. RTLD_LOCAL keeps the library's symbols out of the lookup for libraries
    // loaded afterwards.
    void* handle = ::dlopen(opened.constData(), RTLD_NOW | RTLD_LOCAL);
    // Nothing was loaded under this descriptor's name, so here its number can be given back for
    // reuse.
    if (!handle) {
        ::close(m_fd);
        m_fd = -1;
        fail(QStringLiteral("cannot be loaded: ") + QString::fromLocal8Bit(::dlerror()));
        return;
    }
    const auto entry = reinterpret_cast<NetworkModule::Entry>(::dlsym(handle, NetworkModule::EntryPoint));
    const BidlarkNetworkModule* module = entry ? entry() : nullptr;
    if (!module) {
        fail(QStringLiteral("has no entry point %1").arg(QLatin1String(NetworkModule::EntryPoint)));
        return;
    }
    // A null release becomes an empty string, which never equals release(), so such a library is
    // refused and reported as "unknown".
    const QString libraryRelease = module->release ? QString::fromUtf8(module->release) : QString();
    // Both must match: with interface version 1 on each side, a library of release 1.0.1 is still
    // refused by a program of release 1.0.0.
    if (module->interfaceVersion != NetworkBackends::InterfaceVersion || libraryRelease != release()) {
        // Its classes are never touched: they may not be the ones this program knows.
        fail(QStringLiteral("is of interface version %1 (release %2); this program needs version %3 (release %4)")
                 .arg(module->interfaceVersion)
                 .arg(libraryRelease.isEmpty() ? QStringLiteral("unknown") : libraryRelease)
                 .arg(NetworkBackends::InterfaceVersion)
                 .arg(release()));
        return;
    }
    m_backends = module->backends ? module->backends() : nullptr;
    if (!m_backends) {
        fail(QStringLiteral("gives no backends"));
    }
}

void NetworkLibrary::fail(const QString& why)
{
    const QString reason = QStringLiteral("the network library %1 %2").arg(m_path, why);
    qWarning("%s", qPrintable(reason));
    m_unavailable = std::make_unique<UnavailableBackends>(reason);
}

QString NetworkLibrary::find()
{
    const QString executable = QCoreApplication::applicationDirPath();
    const QString name = QLatin1String(NetworkModule::FileName);
    const QString beside = QDir::cleanPath(executable + QLatin1Char('/') + name);
    if (QFileInfo::exists(beside)) {
        return beside;
    }
    // Returned without a check that it exists; a missing file then surfaces as the open error,
    // naming this path. An executable in /usr/bin gives /usr/lib/bidlark/libbidlarknet.so.
    return QDir::cleanPath(executable + QStringLiteral("/../lib/bidlark/") + name);
}

void NetworkLibrary::registerForProgram()
{
    // Called for its effect: it opens the file now, at startup, while the load still waits for the
    // first use.
    programLibrary();
    NetworkBackends::setProvider(&programBackends);
}
