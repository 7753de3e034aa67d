#pragma once

#include "engine/core/Clock.h"
#include "engine/core/Settings.h"
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillKind.h"
#include "support/DmTest.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

// The account set the report tests read. Today is 2024-05-15.
//
// Master data: a two-level class tree (食品 > 饮料 > 果汁, and 杂货), goods G1 in 果汁, G2 in
// 杂货, G3 in 食品 itself; warehouses 总仓 and 分仓; departments 销售部 and 仓储部; partners
// 东方商行 (K1) and O'Neil (K2).
//
// Documents of May 2024, one approved and one not of every kind that moves stock, plus a bill of
// materials and both order kinds. The approved ones were approved as a user approves them, so
// STOCKINFO holds what they left. Each line's quantity is its line number (price 10) unless
// stated. Number: kind, day, partner or department, handler, warehouse(s), approved, lines.
//   XS1 delivery        05-01 O'Neil  张三 总仓      yes G1 G2 G3
//   XS2 delivery        05-31 东方商行 李四 分仓      no  G2
//   XS3 delivery        06-01 东方商行 李四 总仓      yes G1          (next month)
//   XT1/XT2 sales return 05-10 东方商行 张三 总仓     yes/no G1
//   JH1/JH2 receipt     05-02 O'Neil  张三 总仓      yes/no G1 G2
//   TH1/TH2 return      05-13 O'Neil  张三 分仓      yes/no G2
//   RK1/RK2 other in    05-03 东方商行 张三 总仓 赠品入库 yes/no G1 G2
//   CK1/CK2 other out   05-04 东方商行 张三 总仓 报损出库 yes/no G1
//   PD1/PD2 stock-take  05-05 张三 总仓 yes/no G2 (system 10, counted 12)
//   DB1 transfer        05-06 张三 总仓 -> 分仓 yes G1;  DB2 分仓 -> 总仓 no G2
//   LR1 material issue  05-07 销售部 张三 领 王五 总仓 yes G1 G2;  LR2 仓储部 no G1
//   LT1/LT2 return      05-08 仓储部 张三 总仓 yes/no G1
//   SC1/SC2 production  05-09 销售部 张三 总仓 yes/no G3
//   BOM1/BOM2           05-11 product G3; materials G1 G2; yes/no
//   ZZ1/ZZ2 assembly    05-12 G3 x2 into 总仓; G1 from 分仓, G2 from 总仓; yes/no
//   CX1/CX2 disassembly 05-14 G3 x1 out of 分仓; G1 into 总仓, G2 into 分仓; yes/no
//   XSD1/XSD2 customer order 05-06 东方商行 总仓 yes/no G1 (2 delivered) G2 (none delivered)
//   JHD1/JHD2 purchase order 05-06 O'Neil  总仓 yes/no G1
class ReportFixture : public DmTest {
protected:
    static constexpr int kFood = 9001;      // 食品
    static constexpr int kDrinks = 9002;    // 饮料, below 食品
    static constexpr int kJuice = 9003;     // 果汁, below 饮料
    static constexpr int kGoods = 9004;     // 杂货
    static constexpr int kDeptSales = 9101; // 销售部
    static constexpr int kDeptStore = 9102; // 仓储部

    static QString u(const char *utf8) { return QString::fromUtf8(utf8); }

    void SetUp() override
    {
        DmTest::SetUp();
        Clock::setNowForTesting([] { return QDateTime(QDate(2024, 5, 15), QTime(9, 0)); });
        Settings &g = globals();
        g.sUserName = QStringLiteral("admin");
        g.sUserCode = QStringLiteral("admin");
        g.iPageSize = 50;
        dm().loadRights(); // the operator's rights
        addMasterData();
        addDocuments();
    }
    void TearDown() override
    {
        Clock::setNowForTesting({});
        DmTest::TearDown();
    }

    void addGoods(const QString &code, const QString &name, int classId, const QString &kg, const QString &brand,
                  const QString &colour, const QString &barcode)
    {
        execSql(QStringLiteral(
                    "INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSTATE, CLASSID, SPKG, SPPINPAI, SPCOLOR, SPSN, SPDW) "
                    "VALUES (?, ?, TRUE, ?, ?, ?, ?, ?, ?)"),
                {code, name, classId, kg, brand, colour, barcode, u("个")});
    }

    // A stored document of the kind, unapproved, then approved as the list approves it when
    // approved. The header gets BILLCODE, DDATE, the kind's BILLTYPE and the given columns; each
    // line the goods' texts from the goods table, SH from 1, SPQTY = SH and the given columns.
    void addDocument(const BillKind &kind, const QString &code, const QDate &day, bool approved,
                     const QVariantMap &header, const QList<QVariantMap> &lines)
    {
        QStringList columns{QStringLiteral("BILLCODE"), QStringLiteral("DDATE")};
        QVariantList values{code, day};
        if (!kind.billType.isEmpty()) {
            columns << QStringLiteral("BILLTYPE");
            values << kind.billType;
        }
        for (auto it = header.begin(); it != header.end(); ++it) {
            columns << it.key();
            values << it.value();
        }
        execSql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(kind.headerTable, columns.join(QLatin1Char(',')), marks(columns.size())),
                values);
        for (int i = 0; i < lines.size(); ++i) {
            QVariantMap line = lines[i];
            const QVariant goods = line.take(QStringLiteral("SPCODE"));
            if (!line.contains(QStringLiteral("SPQTY")))
                line.insert(QStringLiteral("SPQTY"), i + 1);
            QStringList lineColumns;
            QVariantList lineValues{code, i + 1};
            for (auto it = line.begin(); it != line.end(); ++it) {
                lineColumns << it.key();
                lineValues << it.value();
            }
            lineValues << goods;
            execSql(
                QStringLiteral("INSERT INTO %1 (BILLCODE, SH, SPCODE, SPNAME, SPKG, SPDW, SPPINPAI, SPCOLOR, SPSN, %2) "
                               "SELECT ?, ?, SPCODE, SPNAME, SPKG, SPDW, SPPINPAI, SPCOLOR, SPSN, %3 FROM ZLSPINFO "
                               "WHERE SPCODE = ?")
                    .arg(kind.linesTable, lineColumns.join(QLatin1Char(',')), marks(lineColumns.size())),
                lineValues);
        }
        if (approved)
            BillApproval(dm(), kind).approve(code, QStringLiteral("admin"), true);
    }

    // A priced line of goods: quantity from its line number.
    static QVariantMap line(const char *goods, const QVariantMap &more = {})
    {
        QVariantMap l = more;
        l.insert(QStringLiteral("SPCODE"), QLatin1String(goods));
        if (!l.contains(QStringLiteral("SPPRICE")))
            l.insert(QStringLiteral("SPPRICE"), 10);
        return l;
    }

    // A trade document's partner, handler and warehouse (with the settlement and delivery method).
    QVariantMap tradeHeader(const char *partnerCode, const char *handler, const char *warehouse)
    {
        const QString name =
            scalar(QStringLiteral("SELECT CUSNAME FROM ZLCUSTOM WHERE CUSCODE = ?"), {QLatin1String(partnerCode)})
                .toString();
        return {{QStringLiteral("CUSCODE"), QLatin1String(partnerCode)},
                {QStringLiteral("CUSNAME"), name},
                {QStringLiteral("BILLMAN"), u(handler)},
                {QStringLiteral("CKNAME"), u(warehouse)},
                {QStringLiteral("MONEYTYPE"), u("现金")},
                {QStringLiteral("SHTYPE"), u("自提")}};
    }

    // A trade line at price 10 (its amount follows).
    void addTradeLine(const QString &code, int sh, const QString &goods)
    {
        execSql(
            QStringLiteral("INSERT INTO BUSBILL_2 (BILLCODE, SH, SPCODE, SPNAME, SPKG, SPPINPAI, SPCOLOR, SPSN, SPDW, "
                           "SPPRICE, SPQTY, SPMONEY) "
                           "SELECT ?, ?, SPCODE, SPNAME, SPKG, SPPINPAI, SPCOLOR, SPSN, SPDW, 10, ?, ? FROM ZLSPINFO "
                           "WHERE SPCODE = ?"),
            {code, sh, sh, sh * 10, goods});
    }

private:
    static QString marks(qsizetype n)
    {
        QStringList m;
        for (qsizetype i = 0; i < n; ++i)
            m << QStringLiteral("?");
        return m.join(QLatin1Char(','));
    }

    void addMasterData()
    {
        for (const auto &[id, parent, name] : {std::tuple{kFood, 0, "食品"}, std::tuple{kDrinks, kFood, "饮料"},
                                               std::tuple{kJuice, kDrinks, "果汁"}, std::tuple{kGoods, 0, "杂货"}})
            execSql(QStringLiteral("INSERT INTO ZLSPCLASS (ID, PARENTID, CLASSNAME) VALUES (?, ?, ?)"),
                    {id, parent, u(name)});
        for (const auto &[id, name] : {std::pair{kDeptSales, "销售部"}, std::pair{kDeptStore, "仓储部"}})
            execSql(QStringLiteral("INSERT INTO ZLEMPLOYEECLASS (ID, PARENTID, CLASSNAME) VALUES (?, 0, ?)"),
                    {id, u(name)});
        addGoods(QStringLiteral("G1"), u("橙汁"), kJuice, u("1L"), u("甲牌"), u("橙色"), QStringLiteral("690001"));
        addGoods(QStringLiteral("G2"), u("纸巾"), kGoods, u("10包"), u("乙牌"), u("白色"), QStringLiteral("690002"));
        addGoods(QStringLiteral("G3"), u("饼干"), kFood, u("200g"), u("甲牌"), u("黄色"), QStringLiteral("690003"));
        for (const char *warehouse : {"总仓", "分仓"})
            execSql(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES (?, TRUE)"), {u(warehouse)});
        execSql(QStringLiteral("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSSTATE) VALUES ('K1', ?, TRUE)"),
                {u("东方商行")});
        execSql(QStringLiteral("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSSTATE) VALUES ('K2', 'O''Neil', TRUE)"));
    }

    void addDocuments()
    {
        auto day = [](int d) { return QDate(2024, 5, d); };
        auto S = [](const char *t) { return QString::fromUtf8(t); };
        using M = QVariantMap;

        // Trade documents (the receipt first, so the stock it brings covers the issues).
        for (bool approved : {true, false}) {
            const char *n = approved ? "1" : "2";
            addDocument(BillKind::purchaseReceipt(), S("JH") + n, day(2), approved, tradeHeader("K2", "张三", "总仓"),
                        {line("G1"), line("G2")});
            addDocument(BillKind::salesReturn(), S("XT") + n, day(10), approved, tradeHeader("K1", "张三", "总仓"),
                        {line("G1")});
            addDocument(BillKind::purchaseReturn(), S("TH") + n, day(13), approved, tradeHeader("K2", "张三", "分仓"),
                        {line("G2")});
        }
        addDocument(BillKind::salesDelivery(), S("XS1"), day(1), true, tradeHeader("K2", "张三", "总仓"),
                    {line("G1"), line("G2"), line("G3")});
        addDocument(BillKind::salesDelivery(), S("XS2"), day(31), false, tradeHeader("K1", "李四", "分仓"),
                    {line("G2")});
        addDocument(BillKind::salesDelivery(), S("XS3"), QDate(2024, 6, 1), true, tradeHeader("K1", "李四", "总仓"),
                    {line("G1")});

        for (bool approved : {true, false}) {
            const QString n = approved ? S("1") : S("2");
            M other = tradeHeader("K1", "张三", "总仓");
            other.remove(QStringLiteral("MONEYTYPE"));
            other.remove(QStringLiteral("SHTYPE"));
            other.insert(QStringLiteral("INOUTTYPE"), u("赠品入库"));
            addDocument(BillKind::otherReceipt(), S("RK") + n, day(3), approved, other, {line("G1"), line("G2")});
            other.insert(QStringLiteral("INOUTTYPE"), u("报损出库"));
            addDocument(BillKind::otherIssue(), S("CK") + n, day(4), approved, other, {line("G1")});
            addDocument(BillKind::stockTake(), S("PD") + n, day(5), approved,
                        {{QStringLiteral("BILLMAN"), u("张三")}, {QStringLiteral("CKNAME"), u("总仓")}},
                        {M{{QStringLiteral("SPCODE"), QStringLiteral("G2")},
                           {QStringLiteral("SPSYSQTY"), 10},
                           {QStringLiteral("SPPDQTY"), 12},
                           {QStringLiteral("SPQTY"), 2}}});
            const bool out = approved; // DB1 总仓 -> 分仓, DB2 the other way
            addDocument(BillKind::warehouseTransfer(), S("DB") + n, day(6), approved,
                        {{QStringLiteral("BILLMAN"), u("张三")},
                         {QStringLiteral("OUTCK"), u(out ? "总仓" : "分仓")},
                         {QStringLiteral("INCK"), u(out ? "分仓" : "总仓")}},
                        {line(approved ? "G1" : "G2")});
            auto material = [&](int dept, const char *person) {
                return M{{QStringLiteral("BILLMAN"), u("张三")},
                         {QStringLiteral("DEPTID"), dept},
                         {QStringLiteral("LRMAN"), u(person)},
                         {QStringLiteral("CKNAME"), u("总仓")}};
            };
            if (approved)
                addDocument(BillKind::materialIssue(), S("LR1"), day(7), true, material(kDeptSales, "王五"),
                            {line("G1"), line("G2")});
            else
                addDocument(BillKind::materialIssue(), S("LR2"), day(7), false, material(kDeptStore, "赵六"),
                            {line("G1")});
            addDocument(BillKind::materialReturn(), S("LT") + n, day(8), approved, material(kDeptStore, "王五"),
                        {line("G1")});
            addDocument(BillKind::productionReceipt(), S("SC") + n, day(9), approved, material(kDeptSales, "王五"),
                        {line("G3")});

            M product{{QStringLiteral("BILLMAN"), u("张三")}, {QStringLiteral("SPCODE"), QStringLiteral("G3")},
                      {QStringLiteral("SPNAME"), u("饼干")},  {QStringLiteral("SPSN"), QStringLiteral("690003")},
                      {QStringLiteral("SPQTY"), 1},           {QStringLiteral("SPPRICE"), 30},
                      {QStringLiteral("SPMONEY"), 30}};
            addDocument(BillKind::billOfMaterials(), S("BOM") + n, day(11), approved, product,
                        {line("G1"), line("G2")});
            product.insert(QStringLiteral("SPQTY"), 2);
            product.insert(QStringLiteral("CKNAME"), u("总仓"));
            addDocument(BillKind::assembly(), S("ZZ") + n, day(12), approved, product,
                        {line("G1", {{QStringLiteral("CKNAME"), u("分仓")}}),
                         line("G2", {{QStringLiteral("CKNAME"), u("总仓")}})});
            product.insert(QStringLiteral("SPQTY"), 1);
            product.insert(QStringLiteral("CKNAME"), u("分仓"));
            addDocument(BillKind::disassembly(), S("CX") + n, day(14), approved, product,
                        {line("G1", {{QStringLiteral("CKNAME"), u("总仓")}}),
                         line("G2", {{QStringLiteral("CKNAME"), u("分仓")}})});

            M order = tradeHeader("K1", "张三", "总仓");
            addDocument(BillKind::customerOrder(), S("XSD") + n, day(6), approved, order,
                        {line("G1", {{QStringLiteral("SPQTY"), 5}, {QStringLiteral("SPDHQTY"), 2}}),
                         line("G2", {{QStringLiteral("SPQTY"), 3}, {QStringLiteral("SPDHQTY"), 0}})});
            addDocument(BillKind::purchaseOrder(), S("JHD") + n, day(6), approved, tradeHeader("K2", "张三", "总仓"),
                        {line("G1")});
        }
    }
};
