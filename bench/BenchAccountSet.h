#pragma once

#include "engine/core/Clock.h"
#include "engine/core/Decimal.h"
#include "engine/core/Settings.h"
#include "engine/core/UnitDm.h"
#include "engine/documents/Bill.h"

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

// A delivery to customer KH001 from 仓库1 as the entry form hands it over: line i names the
// seeded goods number goods[i] (code SP00001, ...) with quantity 1 + i % 7 and that goods'
// price and cost.
inline Bill deliveryOfGoods(const QList<int> &goods)
{
    Bill record;
    record.header.setDate(QStringLiteral("DDATE"), Clock::today());
    record.header.setText(QStringLiteral("CUSCODE"), QStringLiteral("KH001"));
    record.header.setText(QStringLiteral("CUSNAME"), QStringLiteral("客户1"));
    record.header.setText(QStringLiteral("CKNAME"), QStringLiteral("仓库1"));
    record.header.setText(QStringLiteral("BILLMAN"), QStringLiteral("经手人"));
    Decimal qty, money;
    for (int i = 0; i < goods.size(); ++i) {
        const int g = goods[i];
        const Decimal q = Decimal::fromInt(1 + i % 7);
        const Decimal p = Decimal::fromInt(10 + g % 50);
        const Decimal cost = Decimal::fromInt(8 + g % 50);
        BillRow line;
        line.set(QStringLiteral("SH"), i + 1);
        line.setText(QStringLiteral("SPCODE"), QStringLiteral("SP%1").arg(g, 5, 10, QLatin1Char('0')));
        line.setText(QStringLiteral("SPNAME"), QStringLiteral("商品%1").arg(g));
        line.setText(QStringLiteral("SPKG"), QStringLiteral("规格%1").arg(g % 17));
        line.setText(QStringLiteral("SPDW"), QStringLiteral("个"));
        line.setText(QStringLiteral("SPSN"), QStringLiteral("69%1").arg(g, 11, 10, QLatin1Char('0')));
        line.setText(QStringLiteral("SPPINPAI"), QStringLiteral("品牌%1").arg(g % 9));
        line.setText(QStringLiteral("SPCOLOR"), QStringLiteral("色%1").arg(g % 5));
        line.setDecimal(QStringLiteral("SPQTY"), q);
        line.setDecimal(QStringLiteral("SPPRICE"), p);
        line.setDecimal(QStringLiteral("JK"), Decimal::fromInt(1));
        line.setDecimal(QStringLiteral("JKPRICE"), p);
        line.setDecimal(QStringLiteral("SPMONEY"), q * p);
        line.setText(QStringLiteral("SPNOTE"), QString());
        line.setDecimal(QStringLiteral("SPINPRICE"), cost);
        line.setDecimal(QStringLiteral("SPINMONEY"), q * cost);
        record.lines << line;
        qty += q;
        money += q * p;
    }
    record.header.setDecimal(QStringLiteral("BILLQTY"), qty);
    record.header.setDecimal(QStringLiteral("BILLMONEY"), money);
    record.header.setDecimal(QStringLiteral("YHMONEY"), Decimal());
    record.header.setDecimal(QStringLiteral("YSMONEY"), money);
    record.header.setDecimal(QStringLiteral("WLMONEY"), Decimal());
    return record;
}
