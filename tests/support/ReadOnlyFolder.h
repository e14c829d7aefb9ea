#pragma once

#include <QString>

// Makes a folder unwritable for this process while the object lives. For an
// ordinary user that is chmod 0555. Root ignores permissions, so as root the
// folder and its files are handed to the unprivileged user "nobody", made
// 0555, and the process acts as that user (effective uid) until the object
// goes; then everything is given back.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString& path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // The test's own actions worked (chown, seteuid).
    bool isReady() const { return m_ready; }

private:
    QString m_path;
    bool m_asRoot = false;
    bool m_ready = false;
};
