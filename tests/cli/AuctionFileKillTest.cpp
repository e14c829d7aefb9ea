// bidlark-cli add and remove killed with SIGKILL at random moments, many
// times over, on one program folder: after every run the auction file must be
// whole and consistent, and hold exactly the auctions it held before, or
// those with the one change the run was asked for. Some runs are held by the
// file writer's test switch just before, inside and just after the write and
// killed there, so each kind of kill happens whatever the timing of the
// machine.
#include "CliRun.h"
#include "bidding/AuctionStore.h"
#include "core/IniDocument.h"
#include "core/MRegistry.h"
#include "files/SafeFile.h"
#include "support/AccountWait.h"
#include "support/ItemPageBuilder.h"
#include "support/TestEbayServer.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace
{
constexpr int kRuns = 200;

using Section = QList<QPair<QString, QString>>;

// The auctions of a whole, consistent auction file.
struct Auctions {
    QStringList index;
    QMap<QString, Section> sections;
    bool operator==(const Auctions&) const = default;
};

struct Inspection {
    std::optional<Auctions> auctions;
    QString problem;
};

Inspection broken(const QString& problem)
{
    return {std::nullopt, problem};
}

// Every line complete and either blank, a section header or a key line; the
// count equal to the number of index keys, which run from "0"; every index
// value naming a section with the twelve keys; no section without its entry.
Inspection inspect(const QByteArray& bytes)
{
    if (!bytes.isEmpty() && !bytes.endsWith('\n')) {
        return broken(QStringLiteral("the last line is incomplete"));
    }
    for (QByteArray line : bytes.split('\n')) {
        line = line.trimmed();
        const bool header = line.startsWith('[') && line.endsWith(']');
        if (!line.isEmpty() && !header && !line.contains('=')) {
            return broken(QStringLiteral("a line that is neither a section nor a key: ") + QString::fromUtf8(line));
        }
    }
    const IniDocument document(bytes);
    const QString countText
        = document.value(QStringLiteral("General"), QStringLiteral("AuctionCount")).value_or(QStringLiteral("0"));
    const QStringList keys = document.keys(QStringLiteral("Auctions")).value_or(QStringList());
    if (countText != QString::number(keys.size())) {
        return broken(QStringLiteral("AuctionCount %1 with %2 index keys").arg(countText).arg(keys.size()));
    }
    Auctions auctions;
    QStringList expectedSections = {IniDocument::foldedName(QStringLiteral("General"))};
    if (!keys.isEmpty()) {
        expectedSections.append(IniDocument::foldedName(QStringLiteral("Auctions")));
    }
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (keys.at(i) != QString::number(i)) {
            return broken(QStringLiteral("index key %1 at place %2").arg(keys.at(i)).arg(i));
        }
        const QString item = *document.value(QStringLiteral("Auctions"), keys.at(i));
        if (auctions.index.contains(item)) {
            return broken(QStringLiteral("item %1 twice in the index").arg(item));
        }
        if (document.keys(item) != AuctionStore::sectionKeys()) {
            return broken(QStringLiteral("the section of item %1 does not hold the twelve keys").arg(item));
        }
        Section section;
        for (const QString& key : AuctionStore::sectionKeys()) {
            section.append({key, *document.value(item, key)});
        }
        auctions.index.append(item);
        auctions.sections.insert(item, section);
        expectedSections.append(IniDocument::foldedName(item));
    }
    for (const QString& name : document.sectionNames()) {
        if (!expectedSections.contains(IniDocument::foldedName(name))) {
            return broken(QStringLiteral("section %1 has no index entry").arg(name));
        }
    }
    return {auctions, {}};
}

// The end of an auction a month from now, as item pages write it.
QString endsInAMonth()
{
    static const char* const months[]
        = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate day = QDate::currentDate().addDays(30);
    return QStringLiteral("%1-%2-%3 10:00:00 PST")
        .arg(QLatin1String(months[day.month() - 1]))
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(day.year());
}

QStringList temporaryFiles(const QString& folder)
{
    QStringList found;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        if (SafeFile::isTemporaryName(name)) {
            found.append(name);
        }
    }
    return found;
}

struct KillRun {
    bool killed = false;
    bool held = false; // the writer said it was holding the write when it was killed
    int exitCode = -1;
    qint64 startedMs = 0; // since the epoch, as file times count
    qint64 elapsedMs = 0;
    QByteArray out;
};

// When a run that was not killed wrote the file, in ms after its start: the
// new file was born as the temporary file and renamed into the folder.
struct WriteTimes {
    qint64 createdMs = 0;
    qint64 renamedMs = 0;
    qint64 endedMs = 0;
};

WriteTimes writeTimes(const TestFolder& folder, const KillRun& run)
{
    const QFileInfo file(folder.file(QStringLiteral("bidlark.ini")));
    const QDateTime born = file.birthTime().isValid() ? file.birthTime() : file.lastModified();
    const QFileInfo dir(folder.path());
    return {born.toMSecsSinceEpoch() - run.startedMs, dir.lastModified().toMSecsSinceEpoch() - run.startedMs,
            run.elapsedMs};
}

// Starts the program and kills it after delayMs unless it has ended by then;
// with holdStage set, the writer holds its write of the auction file at that
// stage and the program is killed as soon as it says so. This thread's event
// loop (and the eBay server on it) runs meanwhile.
KillRun runAndKill(const QString& folder, const QStringList& args, int delayMs, const QString& holdStage = {})
{
    QProcess process;
    QProcessEnvironment environment = cliChildEnvironment();
    if (!holdStage.isEmpty()) {
        environment.insert(QStringLiteral("BIDLARK_TEST_HOLD_WRITE"), holdStage + QStringLiteral(":bidlark.ini"));
    }
    process.setProcessEnvironment(environment);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer killer;
    killer.setSingleShot(true);
    killer.setTimerType(Qt::PreciseTimer);
    bool killSent = false;
    QObject::connect(&killer, &QTimer::timeout, &process, [&] {
        killSent = process.state() != QProcess::NotRunning;
        process.kill();
    });
    bool held = false;
    QByteArray errors;
    QObject::connect(&process, &QProcess::readyReadStandardError, &process, [&] {
        errors += process.readAllStandardError();
        if (!held && errors.contains("bidlark: holding the write of ")) {
            held = true;
            killSent = true;
            process.kill();
        }
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    const qint64 startedMs = QDateTime::currentMSecsSinceEpoch();
    process.start(QStringLiteral(BIDLARK_CLI_PATH), QStringList{QStringLiteral("--folder"), folder} + args);
    if (holdStage.isEmpty()) {
        killer.start(delayMs);
    }
    loop.exec();
    KillRun run;
    run.held = held;
    run.startedMs = startedMs;
    run.elapsedMs = clock.elapsed();
    if (process.state() != QProcess::NotRunning) {
        ADD_FAILURE() << "bidlark-cli " << args.join(' ').toStdString() << " did not end";
        process.kill();
        process.waitForFinished();
    }
    run.killed = process.exitStatus() == QProcess::CrashExit;
    EXPECT_TRUE(!run.killed || killSent) << "bidlark-cli " << args.join(' ').toStdString() << " crashed by itself";
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    return run;
}

// The middle of the last few measurements.
qint64 median(const QList<WriteTimes>& measured, qint64 WriteTimes::*field)
{
    QList<qint64> values;
    for (qsizetype i = qMax<qsizetype>(0, measured.size() - 9); i < measured.size(); ++i) {
        values.append(measured.at(i).*field);
    }
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}
} // namespace

TEST(AuctionFileKill, AddAndRemoveKilledAtRandomMomentsLeaveAWholeFileWithNothingLost)
{
    TestFolder folder;
    TestEbayServer server;
    ASSERT_TRUE(server.isListening());
    SaveSettingString(QStringLiteral("Bidlark"), QStringLiteral("Services"), QStringLiteral("ItemPageAddress"),
                      server.baseUrl());
    ASSERT_EQ(saveAccountAndWait(QStringLiteral("sniper"), QStringLiteral("pw"), QStringLiteral("pw")).result,
              Account::SaveResult::Saved);
    ItemPageBuilder page;
    page.endsText = endsInAMonth();
    // A few auctions to start from.
    int nextItem = 5000;
    for (; nextItem < 5004; ++nextItem) {
        Section values;
        for (const QString& key : AuctionStore::sectionKeys()) {
            values.append({key, key + QStringLiteral(" of ") + QString::number(nextItem)});
        }
        ASSERT_EQ(AuctionStore::addAuction(QString::number(nextItem), values).outcome, AuctionStore::Outcome::Done);
    }

    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    SCOPED_TRACE(::testing::Message() << "random seed " << seed);
    // When runs of each command write the file, measured on every eighth run,
    // which is left to end; most other runs are killed inside that stretch.
    QMap<QString, QList<WriteTimes>> measured{{"add", {{80, 90, 100}}}, {"remove", {{60, 70, 80}}}};
    // Every eighth run, four after a measured one, is held at one of these
    // stages of its write and killed there.
    const QString holdStages[] = {QStringLiteral("written"), QStringLiteral("before"), QStringLiteral("replaced")};
    int adds = 0;
    int completed = 0;
    int killedBefore = 0;
    int killedDuring = 0;
    int killedAfter = 0;
    QElapsedTimer total;
    total.start();

    for (int r = 0; r < kRuns; ++r) {
        const Inspection was = inspect(folder.read(QStringLiteral("bidlark.ini")));
        ASSERT_TRUE(was.auctions) << was.problem.toStdString();
        const Auctions before = *was.auctions;
        const bool add = before.index.size() <= 2 || (before.index.size() < 8 && random.bounded(2) == 0);
        Auctions after = before;
        QString item;
        if (add) {
            item = QString::number(nextItem++);
            page.itemNumber = item;
            server.setItemPage(item, page.build());
            after.index.append(item);
            ++adds;
        } else {
            item = before.index.at(random.bounded(int(before.index.size())));
            after.index.removeOne(item);
            after.sections.remove(item);
        }
        const QString command = add ? QStringLiteral("add") : QStringLiteral("remove");
        const bool measure = r % 8 == 0;
        const QString holdStage = r % 8 == 4 ? holdStages[(r / 8) % 3] : QString();
        const qint64 created = median(measured[command], &WriteTimes::createdMs);
        const qint64 renamed = qMax(created, median(measured[command], &WriteTimes::renamedMs));
        const qint64 ended = median(measured[command], &WriteTimes::endedMs);
        int delayMs = 60000;
        if (!holdStage.isEmpty()) {
            delayMs = -1;
        } else if (!measure && random.bounded(4) == 0) {
            delayMs = int(random.bounded(ended + 1));
        } else if (!measure) {
            delayMs = int(qMax<qint64>(0, created - 3) + random.bounded(renamed - created + 7));
        }
        const QStringList args
            = add ? QStringList{command, item, "--max-bid", "25.00", "--seconds", "10"} : QStringList{command, item};

        const KillRun run = runAndKill(folder.path(), args, delayMs, holdStage);
        const QString context = QStringLiteral("run %1: %2, %3")
                                    .arg(r)
                                    .arg(args.join(QLatin1Char(' ')),
                                         holdStage.isEmpty() ? QStringLiteral("kill after %1 ms").arg(delayMs)
                                                             : QStringLiteral("kill held at \"%1\"").arg(holdStage));
        const Inspection now = inspect(folder.read(QStringLiteral("bidlark.ini")));
        ASSERT_TRUE(now.auctions) << context.toStdString() << ": " << now.problem.toStdString();
        if (add && now.auctions->index.contains(item)) {
            // The new section's values come from the page; the rest must be as before.
            after.sections.insert(item, now.auctions->sections.value(item));
        }
        if (measure) {
            ASSERT_FALSE(run.killed) << context.toStdString();
        }
        if (!holdStage.isEmpty()) {
            ASSERT_TRUE(run.held && run.killed) << context.toStdString() << ": the write was not held";
        }
        const QStringList temporaries = temporaryFiles(folder.path());
        for (const QString& name : temporaries) {
            QFile::remove(folder.file(name));
        }

        if (!run.killed) {
            ++completed;
            if (measure) {
                measured[command].append(writeTimes(folder, run));
            }
            EXPECT_EQ(run.exitCode, 0) << context.toStdString();
            EXPECT_EQ(run.out, add ? "Item has been successfully recorded.\n" : "") << context.toStdString();
            ASSERT_EQ(*now.auctions, after) << context.toStdString();
            EXPECT_TRUE(temporaries.isEmpty()) << context.toStdString();
        } else if (*now.auctions == before) {
            ++(temporaries.isEmpty() ? killedBefore : killedDuring);
            if (holdStage == QLatin1String("before")) {
                EXPECT_TRUE(temporaries.isEmpty()) << context.toStdString();
            } else if (holdStage == QLatin1String("written")) {
                EXPECT_EQ(temporaries.size(), 1) << context.toStdString();
            }
            EXPECT_NE(holdStage, QLatin1String("replaced")) << context.toStdString() << ": the file was not replaced";
        } else {
            ASSERT_EQ(*now.auctions, after) << context.toStdString() << ": neither the file before nor after";
            ++killedAfter;
            EXPECT_TRUE(holdStage.isEmpty() || holdStage == QLatin1String("replaced")) << context.toStdString();
        }
        if (add && now.auctions->index.contains(item)) {
            EXPECT_EQ(now.auctions->sections.value(item).at(2).second, "25.00") << context.toStdString();
        }
    }

    const int killed = kRuns - completed;
    std::printf("%d runs (%d add, %d remove) in %.1f s: %d ran to the end, %d killed mid-way: %d before the file "
                "was written, %d while it was written (its temporary file left), %d after it was replaced\n",
                kRuns, adds, kRuns - adds, total.elapsed() / 1000.0, completed, killed, killedBefore, killedDuring,
                killedAfter);
    for (const QString& command : {QStringLiteral("add"), QStringLiteral("remove")}) {
        std::printf("%s: file created %lld ms, replaced %lld ms, program ended %lld ms after the start (median)\n",
                    qPrintable(command), median(measured[command], &WriteTimes::createdMs),
                    median(measured[command], &WriteTimes::renamedMs), median(measured[command], &WriteTimes::endedMs));
    }
    // Every kind of end was reached (the held runs make sure of it).
    EXPECT_GT(completed, 0);
    EXPECT_GT(killedBefore, 0);
    EXPECT_GT(killedDuring, 0);
    EXPECT_GT(killedAfter, 0);
}
