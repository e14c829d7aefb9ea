/*
 * Redirects process-wide state to a temporary directory for one test and resets it at both ends.
 * Since that state is shared, two of these objects should not overlap.
 */
#include "TestFolder.h"

#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/ProgramFolder.h"

#include <QFile>

#include <gtest/gtest.h>

TestFolder::TestFolder()
{
    EXPECT_TRUE(m_dir.isValid());
    ProgramFolder::setPath(m_dir.path());
    AppContext::instance().reset();
    Clock::reset();
}

TestFolder::~TestFolder()
{
    ProgramFolder::setPath(QString());
    AppContext::instance().reset();
    Clock::reset();
}

QByteArray TestFolder::read(const QString& name) const
{
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly)) {
        // A missing file and an empty one look the same here; exists() tells them apart.
        return {};
    }
    return f.readAll();
}

void TestFolder::write(const QString& name, const QByteArray& bytes) const
{
    QFile f(file(name));
    // ASSERT macros return from the function on failure, which is why it is void.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

bool TestFolder::exists(const QString& name) const
{
    return QFile::exists(file(name));
}
