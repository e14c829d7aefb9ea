#pragma once

#include <QByteArray>

// Standard input of this process read from a pipe holding bytes, while the
// object lives.
class StdinFrom
{
public:
    explicit StdinFrom(const QByteArray& bytes);
    ~StdinFrom();
    StdinFrom(const StdinFrom&) = delete;
    StdinFrom& operator=(const StdinFrom&) = delete;

private:
    int m_saved = -1;
};
