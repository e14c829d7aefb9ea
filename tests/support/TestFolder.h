#pragma once

#include "QtPrinters.h"

#include <QString>
#include <QTemporaryDir>

// A fresh program folder for one test: ProgramFolder points at it, the
// application context and the clock start from their defaults, and everything
// is put back when the object goes.
class TestFolder
{
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

    // Whole-file helpers for fixtures and assertions.
    QByteArray read(const QString& name) const;
    void write(const QString& name, const QByteArray& bytes) const;
    bool exists(const QString& name) const;

private:
    QTemporaryDir m_dir;
};
