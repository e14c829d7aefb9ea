/*
 * Writes all the bytes before anything reads them, so they must fit the pipe's buffer; closing the
 * write end gives readers end of file afterwards.
 */
#include "StdinFrom.h"

#include <gtest/gtest.h>

#include <unistd.h>

StdinFrom::StdinFrom(const QByteArray& bytes)
{
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    EXPECT_EQ(write(fds[1], bytes.constData(), size_t(bytes.size())), bytes.size());
    close(fds[1]);
    m_saved = dup(STDIN_FILENO);
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);
}

StdinFrom::~StdinFrom()
{
    dup2(m_saved, STDIN_FILENO);
    close(m_saved);
}
