#pragma once

#include "core/Clock.h"
#include "core/Settings.h"
#include "support/DmTest.h"
#include "widgets/OperatorRightsUi.h"

#include <QMenuBar>

#include <QDate>
#include <QList>
#include <QString>

// The account set the report tests read: a two-level class tree, goods in it, two warehouses,
// two departments, a partner named O'Neil, and trade documents of May 2024 (approved and not,
// on both bounds of the month and one day outside it). Today is 2024-05-15.
//
// Goods: G1 in 饮料/果汁 (two levels below 食品), G2 in 杂货, G3 in 食品 itself.
// Documents (number, kind, date, partner, handler, warehouse, approved, goods of its lines):
//   XS1  XS 05-01 O'Neil  张三 总仓 yes  G1 G2 G3
//   XS2  XS 05-31 东方商行 李四 分仓 no   G2
//   XS3  XS 06-01 东方商行 李四 总仓 yes  G1       (next month)
//   XT1  XT 05-10 东方商行 张三 总仓 yes  G1
//   JH1  JH 05-12 O'Neil  张三 总仓 yes  G1 G2
//   TH1  TH 05-13 O'Neil  张三 分仓 yes  G2
class ReportFixture : public DmTest {
protected:
    static constexpr int kFood = 9001;   // 食品
    static constexpr int kDrinks = 9002; // 饮料, below 食品
    static constexpr int kJuice = 9003;  // 果汁, below 饮料
    static constexpr int kGoods = 9004;  // 杂货
    static constexpr int kDeptSales = 9101;
    static constexpr int kDeptStore = 9102;

    static QString u(const char *utf8) { return QString::fromUtf8(utf8); }

    void SetUp() override
    {
        DmTest::SetUp();
        Clock::setNowForTesting([] { return QDateTime(QDate(2024, 5, 15), QTime(9, 0)); });
        Settings &g = globals();
        g.sUserName = QStringLiteral("admin");
        g.sUserCode = QStringLiteral("admin");
        g.iPageSize = 50;
        QMenuBar menuBar;
        MenuPop(menuBar); // the operator's rights
        for (const auto &[id, parent, name] : {std::tuple{kFood, 0, "食品"}, std::tuple{kDrinks, kFood, "饮料"},
                                               std::tuple{kJuice, kDrinks, "果汁"}, std::tuple{kGoods, 0, "杂货"}})
            execSql(QStringLiteral("INSERT INTO ZLSPCLASS (ID, PARENTID, CLASSNAME) VALUES (?, ?, ?)"), {id, parent, u(name)});
        for (const auto &[id, name] : {std::pair{kDeptSales, "销售部"}, std::pair{kDeptStore, "仓储部"}})
            execSql(QStringLiteral("INSERT INTO ZLEMPLOYEECLASS (ID, PARENTID, CLASSNAME) VALUES (?, 0, ?)"), {id, u(name)});
        addGoods(QStringLiteral("G1"), u("橙汁"), kJuice, u("1L"), u("甲牌"), u("橙色"), QStringLiteral("690001"));
        addGoods(QStringLiteral("G2"), u("纸巾"), kGoods, u("10包"), u("乙牌"), u("白色"), QStringLiteral("690002"));
        addGoods(QStringLiteral("G3"), u("饼干"), kFood, u("200g"), u("甲牌"), u("黄色"), QStringLiteral("690003"));
        for (const char *warehouse : {"总仓", "分仓"})
            execSql(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES (?, TRUE)"), {u(warehouse)});
        execSql(QStringLiteral("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSSTATE) VALUES ('K1', ?, TRUE)"), {u("东方商行")});
        execSql(QStringLiteral("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSSTATE) VALUES ('K2', 'O''Neil', TRUE)"));

        addTrade("XS1", "XS", QDate(2024, 5, 1), "O'Neil", "张三", "总仓", true, {"G1", "G2", "G3"});
        addTrade("XS2", "XS", QDate(2024, 5, 31), "东方商行", "李四", "分仓", false, {"G2"});
        addTrade("XS3", "XS", QDate(2024, 6, 1), "东方商行", "李四", "总仓", true, {"G1"});
        addTrade("XT1", "XT", QDate(2024, 5, 10), "东方商行", "张三", "总仓", true, {"G1"});
        addTrade("JH1", "JH", QDate(2024, 5, 12), "O'Neil", "张三", "总仓", true, {"G1", "G2"});
        addTrade("TH1", "TH", QDate(2024, 5, 13), "O'Neil", "张三", "分仓", true, {"G2"});
    }
    void TearDown() override
    {
        Clock::setNowForTesting({});
        DmTest::TearDown();
    }

    void addGoods(const QString &code, const QString &name, int classId, const QString &kg, const QString &brand,
                  const QString &colour, const QString &barcode)
    {
        execSql(QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSTATE, CLASSID, SPKG, SPPINPAI, SPCOLOR, SPSN, SPDW) "
                               "VALUES (?, ?, TRUE, ?, ?, ?, ?, ?, ?)"),
                {code, name, classId, kg, brand, colour, barcode, u("个")});
    }

    // A trade document with one line per goods code: quantity = line number, price 10.
    void addTrade(const char *code, const char *kind, const QDate &day, const char *partner, const char *handler,
                  const char *warehouse, bool approved, const QList<const char *> &goods)
    {
        execSql(QStringLiteral("INSERT INTO BUSBILL (BILLCODE, DDATE, BILLTYPE, CUSCODE, CUSNAME, BILLMAN, CKNAME, ISSH, "
                               "MONEYTYPE, SHTYPE, BILLQTY, BILLMONEY) "
                               "SELECT ?, ?, ?, CUSCODE, CUSNAME, ?, ?, ?, ?, ?, ?, ? FROM ZLCUSTOM WHERE CUSNAME = ?"),
                {QLatin1String(code), day, QLatin1String(kind), u(handler), u(warehouse), approved, u("现金"),
                 u("自提"), goods.size(), goods.size() * 10, u(partner)});
        for (int i = 0; i < goods.size(); ++i)
            addTradeLine(QLatin1String(code), i + 1, QLatin1String(goods[i]));
    }
    void addTradeLine(const QString &code, int sh, const QString &goods)
    {
        execSql(QStringLiteral("INSERT INTO BUSBILL_2 (BILLCODE, SH, SPCODE, SPNAME, SPKG, SPPINPAI, SPCOLOR, SPSN, SPDW, "
                               "SPPRICE, SPQTY, SPMONEY) "
                               "SELECT ?, ?, SPCODE, SPNAME, SPKG, SPPINPAI, SPCOLOR, SPSN, SPDW, 10, ?, ? FROM ZLSPINFO "
                               "WHERE SPCODE = ?"),
                {code, sh, sh, sh * 10, goods});
    }
};
