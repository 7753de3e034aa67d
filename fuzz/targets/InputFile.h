#pragma once

// For the targets whose reader takes a path: each input is written to one file of a folder the
// run has to itself.
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

inline const QTemporaryDir &inputFolder()
{
    static const QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    return dir;
}

// Writes the bytes as the folder's file of that name; returns its path.
inline QString writeInput(const QString &name, const char *bytes, qint64 size)
{
    const QString path = inputFolder().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes, size) != size)
        std::abort();
    return path;
}
