#pragma once

#include "engine/core/Settings.h"
#include "engine/core/UnitDm.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <iostream>
#include <memory>

// A copy of the template account set in the folder, opened by a data module as the program opens
// it; null (after saying why) when that fails. With reuse, an account set left there by an
// earlier run is opened as it is.
inline std::unique_ptr<Tdm> openBenchAccountSet(const QString &folder, bool reuse)
{
    if (!QDir(folder).mkpath(QStringLiteral("data"))) {
        std::cerr << "no folder " << folder.toStdString() << "\n";
        return nullptr;
    }
    const QString file = folder + QStringLiteral("/data/Bench.FDB");
    if (!(reuse && QFile::exists(file)) && !QFile::copy(QStringLiteral(VELMO_TEMPLATE_DB), file)) {
        std::cerr << "cannot copy " << VELMO_TEMPLATE_DB << "\n";
        return nullptr;
    }
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    Settings &g = globals();
    g.sAppPath = folder + QLatin1Char('/');
    g.sDBName = QStringLiteral("Bench");
    auto dm = std::make_unique<Tdm>();
    dm->setIdleTimerRunning(false);
    if (!dm->DataModuleCreate())
        return nullptr;
    return dm;
}

// The same in a temporary folder.
inline std::unique_ptr<Tdm> openBenchAccountSet(const QTemporaryDir &dir)
{
    if (!dir.isValid()) {
        std::cerr << "no temporary folder\n";
        return nullptr;
    }
    return openBenchAccountSet(dir.path(), false);
}
