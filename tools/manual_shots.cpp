// Makes the pictures of the operating manual (manual/images/*.png) from the program's own
// windows: a copy of the template account set gets a little demo data, then each window is
// opened and driven as a user does and saved with QWidget::grab(). Run it through
// scripts/manual-shots.sh; VELMO_MANUAL_IMAGES names another output folder.
#include "FlowSteps.h"
#include "engine/core/Clock.h"
#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"
#include "engine/documents/LineColumn.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/documents/sales/Unit_SXCH.h"
#include "windows/documents/sales/Unit_SXCHBill.h"
#include "windows/masterdata/Unit_SelectCustom.h"
#include "windows/masterdata/Unit_SelectSp.h"
#include "windows/shell/ShellWindows.h"
#include "windows/shell/UnitMain.h"
#include "windows/shell/Unit_Close.h"
#include "windows/shell/Unit_UI.h"
#include "windows/widgets/UnitBaseDataManager.h"
#include "windows/widgets/UnitBaseQueryLeftManagerForm.h"
#include "windows/widgets/Unit_Login.h"
#include "windows/widgets/Unit_NetConfig.h"
#include "windows/widgets/Unit_SelectDB.h"
#include "windows/widgets/Unit_SysSet.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <tuple>
#include <utility>

namespace {

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Must match one of the warehouses inserted in SetUp, since stock rows are written to it and the
// delivery form chooses it.
const QString kWarehouse = q("总仓");

QString imagesDir()
{
    const QString chosen = qEnvironmentVariable("VELMO_MANUAL_IMAGES");
    // The environment variable overrides the folder compiled in through the VELMO_MANUAL_IMAGES
    // macro.
    return chosen.isEmpty() ? QStringLiteral(VELMO_MANUAL_IMAGES) : chosen;
}

// Paints the widget as it stands and saves it as images/<name>.png.
void shoot(QWidget &widget, const char *name)
{
    // Lets pending layout and paint events run first so the grab shows the widget's current state.
    QApplication::processEvents();
    // Creates the output folder on each shot; mkpath succeeds when it already exists.
    QDir().mkpath(imagesDir());
    const QString path = imagesDir() + u'/' + QLatin1String(name) + QStringLiteral(".png");
    EXPECT_TRUE(widget.grab().save(path, "PNG")) << path.toStdString();
}

void pickCustomer(TfrmTradeBillForm &form, const QString &code, const char *picture = nullptr)
{
    ScriptedResponder picker;
    // The trigger below opens the picker modally; this callback runs inside it, checks the dialog
    // type, selects the customer and confirms.
    picker.answerBy([&](QDialog &dialog) {
        auto *customers = dynamic_cast<TfrmSelectCustom *>(&dialog);
        ASSERT_NE(customers, nullptr) << dialog.windowTitle().toStdString();
        dialog.resize(820, 460);
        // clickRow selects the row whose CUSCODE column holds code, so the code must exist in the
        // data inserted in SetUp.
        clickRow(*customers->gdGrid, QStringLiteral("CUSCODE"), code);
        if (picture)
            shoot(dialog, picture);
        QTest::mouseClick(customers->btnSelect, Qt::LeftButton);
    });
    form.edtCustomButton->trigger();
}

// Picks the goods into the given line through the goods picker, then types the quantity.
void enterLine(TfrmTradeBillForm &form, int row, const QString &code, const QString &qty, const char *picture = nullptr)
{
    // The form must be active so the cell selection and the typed quantity reach its grid.
    activate(form);
    // Selecting the SPCODE cell of the row makes the goods picked next fill that line.
    form.strGrid->SelectCell(TradeCol::SPCODE, row);
    ScriptedResponder picker;
    picker.answerBy([&](QDialog &dialog) {
        auto *goods = dynamic_cast<TfrmSelectSp *>(&dialog);
        ASSERT_NE(goods, nullptr) << dialog.windowTitle().toStdString();
        dialog.resize(900, 480);
        clickRow(*goods->gdGrid, QStringLiteral("SPCODE"), code);
        if (picture)
            shoot(dialog, picture);
        QTest::mouseClick(goods->btnSelect, Qt::LeftButton);
    });
    QTest::mouseClick(form.btnSelectSP, Qt::LeftButton);
    // Typed only after the picker has closed and filled the line.
    typeQuantity(form, qty);
}

class ManualShots : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // A fixed clock makes bill dates and anything derived from them the same on every run, so
        // pictures do not change between runs.
        Clock::setNowForTesting([] { return QDateTime(QDate(2024, 5, 20), QTime(9, 30)); });
        Settings &g = globals();
        g.sUserCode = QStringLiteral("admin");
        g.sUserName = QStringLiteral("admin");
        g.DefaultEmp = q("张三");
        g.CountSet = QStringLiteral("0.00");
        g.PriceSet = QStringLiteral("0.00");
        g.MoneySet = QStringLiteral("0.00");

        // Warehouses and the customer, employee and goods classes come first, because later
        // inserts look up their class IDs by name.
        for (const char *warehouse : {"总仓", "门市仓"})
            execSql(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES (?, TRUE)"), {q(warehouse)});
        for (const char *name : {"客户", "供应商"})
            execSql(QStringLiteral("INSERT INTO ZLCUSTOMCLASS (PARENTID, CLASSNAME) VALUES (0, ?)"), {q(name)});
        for (const char *name : {"销售部", "仓储部"})
            execSql(QStringLiteral("INSERT INTO ZLEMPLOYEECLASS (PARENTID, CLASSNAME) VALUES (0, ?)"), {q(name)});
        execSql(QStringLiteral("INSERT INTO ZLSPCLASS (PARENTID, CLASSNAME) VALUES (0, ?)"), {q("文具")});
        struct Partner {
            const char *code, *name, *pinyin, *className;
        };
        // Each partner's CLASSID is found by its class name, so the class rows above must already
        // exist.
        for (const Partner &p :
             {Partner{"K00001", "东方商行", "DFSH", "客户"}, Partner{"K00002", "华东商贸有限公司", "HDSMYXGS", "客户"},
              Partner{"G00001", "明光文具厂", "MGWJC", "供应商"}})
            execSql(QStringLiteral(
                        "INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, IMCODE, CUSADDR, CUSPHONE, CUSMAN, CUSSTATE, CLASSID) "
                        "VALUES (?, ?, ?, ?, ?, ?, TRUE, (SELECT ID FROM ZLCUSTOMCLASS WHERE CLASSNAME = ?))"),
                    {QLatin1String(p.code), q(p.name), QLatin1String(p.pinyin), q("南京路1号"),
                     QStringLiteral("021-63210000"), q("李先生"), q(p.className)});
        for (const auto &[code, name, pinyin, dept] :
             {std::tuple{"E001", "张三", "ZS", "销售部"}, {"E002", "李四", "LS", "仓储部"}})
            execSql(QStringLiteral("INSERT INTO ZLEMPLOYEE (EMPCODE, EMPNAME, IMCODE, EMPSEX, EMPSTATE, CLASSID) "
                                   "VALUES (?, ?, ?, ?, TRUE, (SELECT ID FROM ZLEMPLOYEECLASS WHERE CLASSNAME = ?))"),
                    {QLatin1String(code), q(name), QLatin1String(pinyin), q("男"), q(dept)});
        execSql(
            QStringLiteral("INSERT INTO ZLBANK (BANKCODE, BANKNAME, BANKSTATE, INITMONEY) VALUES (?, ?, TRUE, 10000)"),
            {QStringLiteral("01"), q("工商银行基本户")});
        struct Goods {
            const char *code, *name, *pinyin, *size, *unit, *barcode;
            int in, out, stock;
        };
        for (const Goods &goods : {Goods{"S001", "铅笔", "QB", "HB", "支", "6901234500011", 1, 2, 500},
                                   Goods{"S002", "钢笔", "GB", "黑色", "支", "6901234500028", 8, 15, 120},
                                   Goods{"S003", "笔记本", "BJB", "A5", "本", "6901234500035", 3, 6, 300},
                                   Goods{"S004", "文件夹", "WJJ", "A4", "个", "6901234500042", 4, 9, 80}}) {
            // The bare SELECT ID FROM ZLSPCLASS works only while exactly one goods class exists; a
            // second class would break this subquery.
            execSql(
                QStringLiteral(
                    "INSERT INTO ZLSPINFO (SPCODE, SPNAME, IMCODE, SPKG, SPDW, SPSN, SPSTATE, SPINPRICE, SPOUTPRICE, "
                    "CLASSID) VALUES (?, ?, ?, ?, ?, ?, TRUE, ?, ?, (SELECT ID FROM ZLSPCLASS))"),
                {QLatin1String(goods.code), q(goods.name), QLatin1String(goods.pinyin), q(goods.size), q(goods.unit),
                 QLatin1String(goods.barcode), goods.in, goods.out});
            // Stock is held only in kWarehouse, priced at the goods' purchase price.
            execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPNAME, SPKG, SPDW, SPSN, SPQTY, SPPRICE) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {kWarehouse, QLatin1String(goods.code), q(goods.name), q(goods.size), q(goods.unit),
                     QLatin1String(goods.barcode), goods.stock, goods.in});
        }
        // Checks that all four goods rows were inserted before any window reads them.
        ASSERT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZLSPINFO")).toInt(), 4);
        for (const char *unit : {"支", "本", "个", "盒", "箱"})
            execSql(QStringLiteral("INSERT INTO ZLTYPE (TYPENAME, TYPE) VALUES (?, 6)"), {q(unit)});
        g.sDBName = q("演示账套");
        // A backup folder as a user would choose it (the default lies in the temporary folder).
        IniFile(iniPath()).writeString(QStringLiteral("SysSet"), QStringLiteral("AutoDir"),
                                       QStringLiteral("/home/shop/VelmoERP/Backup"));
        // Shell windows are registered before the main window is made, so its menu items can open
        // them.
        registerShellWindows();
        main = std::make_unique<TfrmMain>();
        main->openHomePage();
        main->resize(1100, 720);
        main->show();
        activate(*main);
    }
    void TearDown() override
    {
        // Resets main before the base teardown, so its windows are gone before the test
        // environment is taken down.
        main.reset();
        DmTest::TearDown();
    }

    template<typename Window>
    Window *open(const char *item)
    {
        // Items are looked up by object name; the window opens as a page of mainPage, and
        // qobject_cast returns null when the current page is not a Window, which callers assert
        // on.
        main->menuItem(QLatin1String(item))->trigger();
        QApplication::processEvents();
        return qobject_cast<Window *>(main->mainPage()->currentWidget());
    }

    // "新增" of a list: the list (unless listPicture is null) and the empty entry form as it
    // opens, then closed unsaved.
    void shootNewForm(const char *item, const char *listPicture, const char *formPicture)
    {
        auto *list = open<QWidget>(item);
        ASSERT_NE(list, nullptr) << item;
        if (listPicture)
            shoot(*main, listPicture);
        // The list's add button is found by object name, so each list opened here needs a btnAdd.
        auto *add = list->findChild<QToolButton *>(QStringLiteral("btnAdd"));
        ASSERT_NE(add, nullptr) << item;
        ScriptedResponder responder;
        responder.answerBy([&](QDialog &dialog) {
            // Only dialogs wider than 1000 or taller than 620 are shrunk to 1000 by 600; smaller
            // ones keep their own size.
            if (dialog.width() > 1000 || dialog.height() > 620)
                dialog.resize(1000, 600);
            shoot(dialog, formPicture);
            // Hiding the modal form ends it unsaved, so the click below returns.
            dialog.hide();
        });
        QTest::mouseClick(add, Qt::LeftButton);
    }

    // A menu command that opens a modal dialog: the dialog as it opens, then closed.
    void shootDialog(const char *item, const char *picture)
    {
        ScriptedResponder responder;
        responder.answerBy([&](QDialog &dialog) {
            shoot(dialog, picture);
            dialog.hide();
        });
        // The responder must be set up before triggering, because the dialog is modal and the
        // trigger returns only after it closes.
        main->menuItem(QLatin1String(item))->trigger();
    }

    std::unique_ptr<TfrmMain> main;
};

TEST_F(ManualShots, StartWindows)
{
    // Page 0 is the home page opened in SetUp.
    auto *home = qobject_cast<TfrmUI *>(main->mainPage()->widget(0));
    ASSERT_NE(home, nullptr);
    // The home page's row of section tabs.
    auto *sections = home->findChild<QTabBar *>();
    ASSERT_NE(sections, nullptr);
    // Tab 0 and tab 2 are shot, each after being made current.
    sections->setCurrentIndex(0);
    shoot(*main, "main-home");
    sections->setCurrentIndex(2);
    shoot(*main, "main-home-sales");
    {
        // The account-set window reads the registry beside the program.
        ASSERT_TRUE(QFile::copy(registryDbPath(), folder() + QStringLiteral("/data/MUTILDB.FDB")));
        ASSERT_TRUE(QFile::copy(templateDbPath(), folder() + QStringLiteral("/data/Template.FDB")));
        TfrmSelectDB selectDB;
        // FormCreate has to succeed before registry() is used.
        ASSERT_TRUE(selectDB.FormCreate());
        // Two account sets made as "建立账套" makes them (a copy of the template each).
        for (const auto &[name, note] : {std::pair{"演示账套", "本手册的示例数据"}, {"2024年账套", "本年度的正式账"}})
            ASSERT_TRUE(selectDB.registry().create(q(name), q(note)));
        // Reloads the list so the two account sets just created appear in the picture.
        selectDB.LoadMultiDB();
        selectDB.show();
        shoot(selectDB, "selectdb");
    }
    {
        TfrmNetConfig config;
        config.show();
        shoot(config, "netconfig");
    }
    {
        TfrmClose exitDialog;
        exitDialog.show();
        shoot(exitDialog, "exit-dialog");
    }
    shootDialog("mmSQL", "sqltool");
    shootDialog("mmClean", "clear-data");
    shootDialog("mmModPas", "change-password");
    {
        TfrmLogin login;
        login.show();
        shoot(login, "login");
    }
    // The settings dialog is shot on its first page, then again after switching to the options
    // tab.
    ScriptedResponder responder;
    responder.answerBy([&](QDialog &dialog) {
        auto *settings = dynamic_cast<TfrmSysSet *>(&dialog);
        ASSERT_NE(settings, nullptr);
        shoot(dialog, "sysset");
        settings->MainPage->setCurrentWidget(settings->tbSysSet);
        shoot(dialog, "sysset-options");
        dialog.hide();
    });
    main->menuItem(QStringLiteral("mmSysSet"))->trigger();
}

// The sales delivery from the manual's walk-through: entered with two lines, saved, approved
// in the list, then seen in a report.
TEST_F(ManualShots, SalesDelivery)
{
    // Filled from the saved form and used afterwards to select the bill in the list.
    QString code;
    TfrmSXCH *list = open<TfrmSXCH>("mmSXCH");
    ASSERT_NE(list, nullptr);
    shoot(*main, "sxch-list-empty");
    {
        ScriptedResponder responder;
        responder.answerBy([&](QDialog &dialog) {
            // A reference dynamic_cast throws std::bad_cast if any other dialog opens here.
            auto &form = dynamic_cast<TfrmSXCHBill &>(dialog);
            form.resize(1000, 600);
            activate(form);
            shoot(form, "sxch-form-new");
            chooseItem(form.cbbStock, kWarehouse);
            pickCustomer(form, QStringLiteral("K00002"), "customer-picker");
            enterLine(form, 1, QStringLiteral("S002"), QStringLiteral("10"), "goods-picker");
            enterLine(form, 2, QStringLiteral("S003"), QStringLiteral("20"));
            shoot(form, "sxch-form-filled");
            ScriptedResponder question;
            // The question shown while saving is answered by reject, and the form stays open so
            // the saved state can be shot.
            question.answerBy([&](QDialog &box) {
                shoot(box, "sxch-save-question");
                box.reject();
            });
            QTest::mouseClick(form.btnSave, Qt::LeftButton);
            shoot(form, "sxch-form-saved");
            // Read after saving, once the form shows the bill's code.
            code = form.edtCode->text();
            QTest::mouseClick(form.btnClose, Qt::LeftButton);
        });
        QTest::mouseClick(list->btnAdd, Qt::LeftButton);
    }
    // The list must hold exactly the one bill just saved.
    ASSERT_EQ(list->DBGridMain->model()->rowCount(), 1);
    clickRow(*list->DBGridMain, QStringLiteral("BILLCODE"), code);
    shoot(*main, "sxch-list-unapproved");
    {
        ScriptedResponder responder;
        // The confirmation shown after approving is accepted so the list can refresh.
        responder.answerBy([&](QDialog &box) {
            shoot(box, "sxch-approved-box");
            box.accept();
        });
        QTest::mouseClick(list->btnSh, Qt::LeftButton);
    }
    shoot(*main, "sxch-list-approved");
    {
        // Nested responders: the print manager's callback opens the designer, which the inner
        // responder shoots and hides before the manager closes.
        ScriptedResponder responder;
        responder.answerBy([&](QDialog &dialog) {
            dialog.resize(760, 460);
            shoot(dialog, "print-manager");
            // "修改格式" opens the designer on the selected template.
            auto *design = dialog.findChild<QPushButton *>(QStringLiteral("btnDes"));
            ASSERT_NE(design, nullptr);
            ScriptedResponder designer;
            designer.answerBy([&](QDialog &shown) {
                shown.resize(1100, 720);
                shoot(shown, "designer");
                shown.hide();
            });
            design->click();
            dialog.hide();
        });
        QTest::mouseClick(list->btnPrint, Qt::LeftButton);
    }

    auto *report = open<TfrmBaseQueryLeftManager>("mmSXCHDetail");
    ASSERT_NE(report, nullptr);
    QTest::mouseClick(report->btnCount, Qt::LeftButton);
    shoot(*main, "report-sxch-detail");
    auto *stock = open<QWidget>("mmViewStock");
    ASSERT_NE(stock, nullptr);
    // The stock window is not necessarily a query window; the count button is pressed only when it
    // is.
    if (auto *query = qobject_cast<TfrmBaseQueryLeftManager *>(stock))
        QTest::mouseClick(query->btnCount, Qt::LeftButton);
    shoot(*main, "report-stock");
}

TEST_F(ManualShots, DocumentFamilies)
{
    shootNewForm("mmSXCHD", "sxchd-list", "sxchd-form");
    shootNewForm("mmSXTH", nullptr, "sxth-form");
    shootNewForm("mmCKJHD", "ckjhd-list", "ckjhd-form");
    shootNewForm("mmCKJH", "ckjh-list", "ckjh-form");
    shootNewForm("mmCKTH", nullptr, "ckth-form");
    shootNewForm("mmCKDB", nullptr, "ckdb-form");
    shootNewForm("mmSPRK", nullptr, "sprk-form");
    shootNewForm("mmSPCK", nullptr, "spck-form");
    shootNewForm("mmCKPD", "kcpd-list", "kcpd-form");
    shootNewForm("mmBOM", nullptr, "bom-form");
    shootNewForm("mmLRCH", nullptr, "lrch-form");
    shootNewForm("mmSCRK", nullptr, "scrk-form");
    shootNewForm("mmZZ", nullptr, "spzz-form");
    shootNewForm("mmSXSK", "sxsk-list", "sxsk-form");
    shootNewForm("mmYsMoney", "ysmoney-list", "ysmoney-form");
    shootNewForm("mmSZMoney", nullptr, "szmoney-form");
    shootNewForm("mmInitGetMoney", nullptr, "initget-form");
}

TEST_F(ManualShots, MasterData)
{
    shootNewForm("mmSpInfo", "goods-list", "goods-edit");
    // The goods list's import window and barcode labels, found by their captions.
    QWidget *goods = main->mainPage()->currentWidget();
    // Buttons are found by their trimmed caption, and when several match the last one found is
    // used.
    for (const auto &[caption, picture] : {std::pair{"导入", "goods-import"}, {"打印标签条码", "barcode-labels"}}) {
        QAbstractButton *button = nullptr;
        for (auto *candidate : goods->findChildren<QAbstractButton *>())
            if (candidate->text().trimmed() == q(caption))
                button = candidate;
        ASSERT_NE(button, nullptr) << caption;
        ScriptedResponder responder;
        responder.answerBy([&](QDialog &dialog) {
            shoot(dialog, picture);
            dialog.hide();
        });
        button->click();
    }
    shootDialog("mmDW", "lookup-list");
    shootNewForm("mmCustom", "custom-list", "custom-edit");
    shootNewForm("mmEmp", "emp-list", "emp-edit");
    shootNewForm("mmCkInfo", "warehouse-list", "warehouse-edit");
    for (const auto &[item, picture] :
         {std::pair{"mmZlBank", "bank-list"}, {"mmCustomPrice", "customprice-list"}, {"mmOperMan", "operators"}}) {
        QWidget *window = open<QWidget>(item);
        ASSERT_NE(window, nullptr) << item;
        // The operators' rights tree shown unfolded.
        for (auto *choice : window->findChildren<QAbstractButton *>())
            if (choice->text() == q("全部展开"))
                choice->click();
        shoot(*main, picture);
    }
}

} // namespace
