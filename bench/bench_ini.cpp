// The auction file with 1,000 auctions (12 keys each, as bid entry writes
// them): reading one key as the program does (a new cIniFile per read) and
// writing one key.
#include "core/IniCache.h"
#include "core/cIniFile.h"
#include "files/SafeFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace
{
constexpr int AuctionCount = 1000;

QString itemNumber(int i)
{
    return QString::number(110000000000LL + qint64(i) * 7919);
}

QByteArray auctionFile()
{
    QByteArray bytes = "[General]\r\ndebug=0\r\nRefresh=1\r\nAuctionCount=" + QByteArray::number(AuctionCount) + "\r\n";
    bytes += "[Auctions]\r\n";
    for (int i = 0; i < AuctionCount; ++i) {
        bytes += QByteArray::number(i) + '=' + itemNumber(i).toUtf8() + "\r\n";
    }
    for (int i = 0; i < AuctionCount; ++i) {
        const QByteArray item = itemNumber(i).toUtf8();
        const QByteArray day = QByteArray::number(10 + i % 18);
        bytes += '[' + item + "]\r\n";
        bytes += "Title=Vintage brass pocket watch, working, with chain and original box #" + QByteArray::number(i)
            + "\r\n";
        bytes += "Close=2026-12-" + day + " 21:30:00\r\n";
        bytes += "MaxBid=" + QByteArray::number(10 + i % 90) + ".50\r\n";
        bytes += "Currency=US\r\n";
        bytes += "Increment=0\r\n";
        bytes += "LeadTime=330\r\n";
        bytes += "BidTime=2026-12-" + day + " 21:24:30\r\n";
        bytes += "Active=True\r\nBidPlaced=False\r\nClosed=False\r\n";
        bytes += "BidEndsRaw=Dec-" + day + "-26 12:30:00 PST\r\n";
        bytes += "AuctionURL=https://auctions.example.com/item?id=" + item + "\r\n";
    }
    return bytes;
}

struct AuctionFile {
    QTemporaryDir dir;
    QString path;

    // The file as it is between the user's changes: written a while ago.
    AuctionFile()
        : path(dir.filePath(QStringLiteral("bidlark.ini")))
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(auctionFile()) < 0) {
            qFatal("cannot write the auction file");
        }
        file.close();
        const qint64 hourAgo = SafeFile::stamp(path).mtimeNs / 1000000000 - 3600;
        const timespec times[2] = {{0, UTIME_OMIT}, {time_t(hourAgo), 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
    }
};

void readKey(benchmark::State& state, bool coldCache, bool justWritten = false)
{
    AuctionFile file;
    if (justWritten) {
        cIniFile writer;
        writer.setPath(file.path);
        writer.setSection(QStringLiteral("General"));
        writer.setKey(QStringLiteral("AuctionCount"));
        writer.setValue(QString::number(AuctionCount));
        writer.setKey(QStringLiteral("Refresh"));
        writer.setValue(QStringLiteral("2"));
    }
    int i = 0;
    for (auto _ : state) {
        if (coldCache) {
            IniCache::instance().clear();
        }
        cIniFile ini;
        ini.setPath(file.path);
        ini.setSection(itemNumber(i));
        ini.setKey(QStringLiteral("BidTime"));
        ini.setDefault(QStringLiteral("0"));
        benchmark::DoNotOptimize(ini.Value());
        i = (i + 37) % AuctionCount;
    }
    state.counters["file KiB"] = double(QFile(file.path).size()) / 1024.0;
}

// The usual case: the file has not changed since this process last read it.
void BM_ReadKeyUnchangedFile(benchmark::State& state)
{
    readKey(state, false);
}
BENCHMARK(BM_ReadKeyUnchangedFile);

// The first read after another process changed the file: read and parse it whole.
void BM_ReadKeyChangedFile(benchmark::State& state)
{
    readKey(state, true);
}
BENCHMARK(BM_ReadKeyChangedFile)->Unit(benchmark::kMicrosecond);

// Reads within two seconds of a write compare the file's bytes with the cached ones.
void BM_ReadKeyJustWrittenFile(benchmark::State& state)
{
    readKey(state, false, true);
}
BENCHMARK(BM_ReadKeyJustWrittenFile)->Unit(benchmark::kMicrosecond)->MinTime(0.3);

// One write: lock, check, splice, write a temporary file, flush it to disk and rename.
void BM_WriteKey(benchmark::State& state)
{
    AuctionFile file;
    cIniFile ini;
    ini.setPath(file.path);
    ini.setSection(itemNumber(AuctionCount / 2));
    ini.setKey(QStringLiteral("MaxBid"));
    int i = 0;
    for (auto _ : state) {
        ini.setValue(QString::number(100 + i % 2) + QStringLiteral(".00"));
        if (!ini.Success()) {
            state.SkipWithError("write failed");
            break;
        }
        ++i;
    }
}
BENCHMARK(BM_WriteKey)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
