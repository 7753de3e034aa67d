/*
 * Tests the partner edit dialog in add mode and edit mode: automatic code drawing, input checks,
 * the class picker, the stopped-state question, code changes and the columns written to ZLCUSTOM.
 * AddRecord and EditRecord run the dialog modally, so the first answerBy callback of each
 * ScriptedResponder acts inside the open dialog. The queued answers that follow handle the message
 * boxes and sub-dialogs that the dialog raises, in order. The fixture fixes the operator name and
 * the clock, turns automatic coding off, and creates one partner class whose id and "id)name" text
 * the tests pass to chooseClass.
 */
#include "engine/core/Clock.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"
#include "engine/masterdata/PartnerStore.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/masterdata/Unit_EditCustom.h"
#include "windows/widgets/Unit_ClassSelect.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

class EditCustomTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // The operator name is what the dialog stores in OPERMAN, and the fixed clock makes
        // INPUTDATE predictable.
        globals().sUserName = QStringLiteral("张三");
        globals().AutoCusCode = 0;
        Clock::setNowForTesting([] { return QDateTime(QDate(2026, 12, 12), QTime(9, 30, 5)); });
        execSql(QStringLiteral("INSERT INTO ZLCUSTOMCLASS (PARENTID, CLASSNAME) VALUES (0, '批发客户')"));
        // The class id is assigned by the database, so it is read back as the highest id.
        classId = scalar(QStringLiteral("SELECT MAX(ID) FROM ZLCUSTOMCLASS")).toInt();
        // The class box holds the "<id>)<name>" text, so tests compare edtClass against this
        // string.
        classRef = QString::number(classId) + QStringLiteral(")批发客户");
    }

    int partnerCount() { return scalar(QStringLiteral("SELECT COUNT(*) FROM ZLCUSTOM")).toInt(); }
    QVariant column(const QString &code, const char *name)
    {
        // The column name is spliced into the SQL, so callers pass only literal column names. The
        // code itself is bound as a parameter.
        return scalar(QStringLiteral("SELECT %1 FROM ZLCUSTOM WHERE CUSCODE = ?").arg(QLatin1String(name)), {code});
    }
    void addPartner(const QString &code, const QString &name = QStringLiteral("客户"))
    {
        Partner p;
        p.code = code;
        p.name = name;
        p.classId = classId;
        // Partners are inserted through PartnerStore, bypassing the dialog, to set up existing
        // codes and rows.
        PartnerStore(dm()).insert(p);
    }
    void fill(TfrmEditCustom &d, const QString &code, const QString &name)
    {
        // When automatic coding has disabled the code box, it is left alone so the drawn code is
        // kept.
        if (d.edtCode->isEnabled())
            d.edtCode->setText(code);
        d.edtName->setText(name);
        // chooseClass sets the class directly and skips the picker dialog.
        d.chooseClass(classId, classRef);
    }
    static void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    int classId = 0;
    QString classRef;
};

TEST_F(EditCustomTest, AutomaticCodesAreDrawnOnOpenAndAgainAtSave)
{
    globals().AutoCusCode = 1;
    // With K00004 the highest existing code, opening draws the next one, K00005.
    addPartner(QStringLiteral("K00004"));
    TfrmEditCustom d;
    ScriptedResponder responder;
    responder
        .answerBy([&](QDialog &) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("新增记录"));
            EXPECT_TRUE(d.btnAutoCode->isChecked());
            EXPECT_FALSE(d.edtCode->isEnabled());
            EXPECT_EQ(d.edtCode->text(), QStringLiteral("K00005"));
            EXPECT_TRUE(d.btnEditCode->isHidden());
            fill(d, QString(), QStringLiteral("北京华联"));
            // The input code is the initials of the name's pinyin: the four characters give BJHL.
            EXPECT_EQ(d.edtIMCode->text(), QStringLiteral("BJHL"));
            // Another user saves a partner meanwhile: the code is drawn again at saving.
            addPartner(QStringLiteral("K00006"), QStringLiteral("别人"));
            click(d.btnSave);
            // Ready for the next partner, with a fresh code.
            EXPECT_EQ(d.edtName->text(), QString());
            EXPECT_EQ(d.edtCode->text(), QStringLiteral("K00008"));
            click(d.btnClose);
        })
        .answerYes();
    d.AddRecord();

    // Only two dialogs are recorded, the edit dialog and the success message, and the queued Yes
    // dismisses the latter.
    ASSERT_EQ(responder.shown().size(), 2u);
    EXPECT_EQ(responder.shown()[1].text, QStringLiteral("保存成功，可继续录入下笔记录。"));
    EXPECT_EQ(column(QStringLiteral("K00007"), "CUSNAME").toString(), QStringLiteral("北京华联"));
    EXPECT_EQ(column(QStringLiteral("K00007"), "IMCODE").toString(), QStringLiteral("BJHL"));
    EXPECT_EQ(column(QStringLiteral("K00007"), "CLASSID").toInt(), classId);
    // A new partner is enabled by default, has an empty CUSFIELD1 and a zero YSMONEY balance, and
    // records the fixture operator.
    EXPECT_TRUE(column(QStringLiteral("K00007"), "CUSSTATE").toBool());
    EXPECT_EQ(column(QStringLiteral("K00007"), "CUSFIELD1").toString(), QString());
    EXPECT_EQ(column(QStringLiteral("K00007"), "OPERMAN").toString(), QStringLiteral("张三"));
    EXPECT_EQ(DbDecimal::fromDb(column(QStringLiteral("K00007"), "YSMONEY")), Decimal());
}

TEST_F(EditCustomTest, UntickingAutomaticCodingSwitchesItOffAtOnce)
{
    globals().AutoCusCode = 1;
    {
        TfrmEditCustom d;
        ScriptedResponder responder;
        responder.answerBy([&](QDialog &) {
            d.btnAutoCode->click();
            EXPECT_TRUE(d.edtCode->isEnabled());
            EXPECT_EQ(d.edtCode->text(), QString());
            // The setting is checked while the dialog is still open, so unticking must write
            // AutoCusCode=0 to the ini file straight away rather than at save.
            EXPECT_EQ(IniFile(iniPath()).readInteger(QStringLiteral("SysSet"), QStringLiteral("AutoCusCode"), -1), 0);
            click(d.btnClose);
        });
        d.AddRecord();
    }
    EXPECT_EQ(globals().AutoCusCode, 0);
    TfrmEditCustom next;
    ScriptedResponder responder;
    responder.answerBy([&](QDialog &) {
        // The next dialog reads the switched-off setting, so its code box opens empty and
        // editable.
        EXPECT_FALSE(next.btnAutoCode->isChecked());
        EXPECT_TRUE(next.edtCode->isEnabled());
        EXPECT_EQ(next.edtCode->text(), QString());
        click(next.btnClose);
    });
    next.AddRecord();
    // Closing both dialogs without saving stores no partner.
    EXPECT_EQ(partnerCount(), 0);
}

TEST_F(EditCustomTest, BadInputIsRefusedWithItsWarning)
{
    addPartner(QStringLiteral("C1"));
    const struct {
        const char *code;
        const char *name;
        bool withClass;
        const char *warning;
    } cases[] = {
        {"  ", "北京", true, "编码不能为空。"},
        {"C2", " ", true, "名称不能为空。"},
        {"C2", "北京", false, "所属分类不能为空。"},
        {" C1 ", "北京", true, "系统已存在相同的编码，请重新录入。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.warning);
        // A fresh dialog and responder per case keep one case's state from leaking into the next.
        TfrmEditCustom d;
        ScriptedResponder responder;
        responder
            .answerBy([&](QDialog &) {
                fill(d, QString::fromUtf8(c.code), QString::fromUtf8(c.name));
                if (!c.withClass)
                    d.edtClass->clear();
                click(d.btnSave);
                click(d.btnClose);
            })
            .answerYes();
        d.AddRecord();
        ASSERT_EQ(responder.shown().size(), 2u);
        // The second recorded dialog is the warning, and the partner count staying at 1 proves
        // nothing was inserted.
        EXPECT_EQ(responder.shown()[1].kind, MsgKind::Warning);
        EXPECT_EQ(responder.shown()[1].title, QStringLiteral("系统警告"));
        EXPECT_EQ(responder.shown()[1].text, QString::fromUtf8(c.warning));
        EXPECT_EQ(partnerCount(), 1);
    }
}

TEST_F(EditCustomTest, TheClassComesFromThePickerAndCancellingEmptiesIt)
{
    TfrmEditCustom d;
    // The class picker is reached through an action named "actClass" inside the class box.
    QAction *pick = d.edtClass->findChild<QAction *>(QStringLiteral("actClass"));
    ASSERT_NE(pick, nullptr);
    ScriptedResponder responder;
    responder
        .answerBy([&](QDialog &) {
            fill(d, QStringLiteral("C1"), QStringLiteral("北京"));
            d.edtClass->clear();
            // The first trigger opens the picker, which the second answerBy handles by selecting
            // the class, so the box gets classRef. The second trigger's picker is answered No, and
            // cancelling empties the box.
            pick->trigger();
            EXPECT_EQ(d.edtClass->text(), classRef);
            pick->trigger();
            EXPECT_EQ(d.edtClass->text(), QString());
            click(d.btnSave);
            click(d.btnClose);
        })
        .answerBy([&](QDialog &dialog) {
            // The cast to a reference throws if the dialog raised here is not the picker.
            auto &picker = dynamic_cast<TfrmClassSelect &>(dialog);
            const auto found =
                picker.tvClass->findItems(QStringLiteral("批发客户"), Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_EQ(found.size(), 1);
            picker.tvClass->setCurrentItem(found.first());
            click(picker.btnSelect);
        })
        .answerNo()
        .answerYes();
    d.AddRecord();
    // The four dialogs are the edit dialog, two pickers and the empty-class warning from the save.
    ASSERT_EQ(responder.shown().size(), 4u);
    EXPECT_EQ(responder.shown()[3].text, QStringLiteral("所属分类不能为空。"));
    EXPECT_EQ(partnerCount(), 0);
}

TEST_F(EditCustomTest, SavingAStoppedPartnerAsksEachTime)
{
    const QString question = QStringLiteral("是否要停用该信息？停用后在业务单据中将不能使用本信息，继续吗？");
    {
        TfrmEditCustom d;
        ScriptedResponder responder;
        responder
            .answerBy([&](QDialog &) {
                fill(d, QStringLiteral("C1"), QStringLiteral("北京"));
                d.cbbState->setCurrentText(QStringLiteral("停用"));
                // The No answer leaves nothing saved. The second save asks the same question
                // again, and the Yes stores the row. The last Yes dismisses the success message.
                click(d.btnSave); // "否"
                EXPECT_EQ(partnerCount(), 0);
                click(d.btnSave); // "是"
                click(d.btnClose);
            })
            .answerNo()
            .answerYes()
            .answerYes();
        d.AddRecord();
        ASSERT_EQ(responder.shown().size(), 4u);
        EXPECT_EQ(responder.shown()[1].text, question);
        EXPECT_EQ(responder.shown()[1].title, QStringLiteral("系统询问"));
        EXPECT_EQ(responder.shown()[2].text, question);
    }
    // After the confirmed save the partner is stored as stopped.
    EXPECT_FALSE(column(QStringLiteral("C1"), "CUSSTATE").toBool());

    // Already stopped: asked again, and "否" leaves the row as it was.
    TfrmEditCustom d;
    ScriptedResponder responder;
    responder
        .answerBy([&](QDialog &) {
            EXPECT_EQ(d.cbbState->currentText(), QStringLiteral("停用"));
            d.edtName->setText(QStringLiteral("上海"));
            // Editing an already stopped partner still triggers the question. Answering No keeps
            // the stored name unchanged.
            click(d.btnSave);
            click(d.btnClose);
        })
        .answerNo();
    d.EditRecord(QStringLiteral("C1"));
    ASSERT_EQ(responder.shown().size(), 2u);
    EXPECT_EQ(responder.shown()[1].text, question);
    EXPECT_EQ(column(QStringLiteral("C1"), "CUSNAME").toString(), QStringLiteral("北京"));
}

TEST_F(EditCustomTest, EditingLoadsThePartnerAndKeepsItsBalances)
{
    Partner p;
    p.code = QStringLiteral("K00001");
    p.name = QStringLiteral("北京华联");
    p.phone = QStringLiteral("010-1");
    // The price source is not one of the list's entries, to check that the stored text still loads
    // and is kept until the user picks another.
    p.priceSource = QStringLiteral("9)旧的价格");
    p.classId = classId;
    p.imCode = QStringLiteral("BJ");
    PartnerStore(dm()).insert(p);
    // The balance is set by SQL because the editor has to carry it through a save untouched.
    execSql(QStringLiteral("UPDATE ZLCUSTOM SET YSMONEY = 8.5"));
    // A caption for SPOUTPRICE in SYSFIELDINFO is expected to become the text of price-list entry
    // 1.
    execSql(QStringLiteral(
        "INSERT INTO SYSFIELDINFO (FTABLENAME, FFIELDNAME, SHOWNAME) VALUES ('ZLSPINFO', 'SPOUTPRICE', '批发价')"));
    // The clock moves forward, so LASTDATE changes at this save while INPUTDATE keeps the insert
    // time.
    Clock::setNowForTesting([] { return QDateTime(QDate(2026, 12, 14), QTime(10, 0)); });

    TfrmEditCustom d;
    ScriptedResponder responder;
    responder
        .answerBy([&](QDialog &) {
            // In edit mode the code box, automatic coding and the add button are off, and the
            // separate code-change button appears.
            EXPECT_EQ(d.windowTitle(), QStringLiteral("修改记录"));
            EXPECT_FALSE(d.edtCode->isEnabled());
            EXPECT_FALSE(d.btnAutoCode->isEnabled());
            EXPECT_FALSE(d.btnEditCode->isHidden());
            EXPECT_FALSE(d.btnAdd->isEnabled());
            EXPECT_EQ(d.edtCode->text(), QStringLiteral("K00001"));
            EXPECT_EQ(d.edtName->text(), QStringLiteral("北京华联"));
            EXPECT_EQ(d.edtPhone->text(), QStringLiteral("010-1"));
            EXPECT_EQ(d.edtClass->text(), classRef);
            // The input code is shown as stored ("BJ"), not regenerated on load.
            EXPECT_EQ(d.edtIMCode->text(), QStringLiteral("BJ")); // as stored
            EXPECT_EQ(d.cbbState->currentText(), QStringLiteral("启用"));
            EXPECT_EQ(d.cbbPrice->currentText(), QStringLiteral("9)旧的价格"));

            // Typing into the lists is refused; the list is read on each drop-down.
            QTest::keyClicks(d.cbbState, QStringLiteral("x"));
            EXPECT_EQ(d.cbbState->currentText(), QStringLiteral("启用"));
            // Opening the drop-down refills the price list, yet the current text stays the stored
            // value until an entry is picked.
            d.cbbPrice->showPopup();
            QStringList items;
            for (int i = 0; i < d.cbbPrice->count(); ++i)
                items << d.cbbPrice->itemText(i);
            EXPECT_EQ(items, (QStringList{QStringLiteral("0)预设入库价"), QStringLiteral("1)批发价"),
                                          QStringLiteral("2)预设出库价2"), QStringLiteral("3)预设出库价3")}));
            EXPECT_EQ(d.cbbPrice->currentText(), QStringLiteral("9)旧的价格"));
            d.cbbPrice->hidePopup();
            d.cbbPrice->setCurrentIndex(1);

            d.edtName->setText(QStringLiteral("上海"));
            click(d.btnSave);
        })
        .answerYes();
    d.EditRecord(QStringLiteral("K00001"));

    // In edit mode a successful save accepts and closes the dialog, after its own message.
    EXPECT_EQ(d.result(), QDialog::Accepted);
    ASSERT_EQ(responder.shown().size(), 2u);
    EXPECT_EQ(responder.shown()[1].text, QStringLiteral("保存成功，即将关闭该窗口。"));
    EXPECT_EQ(column(QStringLiteral("K00001"), "CUSNAME").toString(), QStringLiteral("上海"));
    // The changed name regenerates the input code ("SH").
    EXPECT_EQ(column(QStringLiteral("K00001"), "IMCODE").toString(), QStringLiteral("SH"));
    EXPECT_EQ(column(QStringLiteral("K00001"), "CUSFIELD1").toString(), QStringLiteral("1)批发价"));
    EXPECT_EQ(column(QStringLiteral("K00001"), "INPUTDATE").toString(), QStringLiteral("2026-12-12 09:30:05"));
    EXPECT_EQ(column(QStringLiteral("K00001"), "LASTDATE").toString(), QStringLiteral("2026-12-14 10:00:00"));
    // The balance set earlier comes back unchanged at 8.5 after the save.
    EXPECT_EQ(DbDecimal::fromDb(column(QStringLiteral("K00001"), "YSMONEY")), *Decimal::parse(u"8.5"));

    // No such partner: nothing is shown.
    TfrmEditCustom none;
    ScriptedResponder silent;
    // For an unknown code EditRecord shows no dialog at all, so the responder records nothing.
    none.EditRecord(QStringLiteral("NOPE"));
    EXPECT_TRUE(silent.shown().empty());
}

TEST_F(EditCustomTest, ChangingTheCodeRewritesTheDocumentsAndCloses)
{
    addPartner(QStringLiteral("K00001"));
    addPartner(QStringLiteral("K00002"));
    // A bill and a price row refer to K00001, so the code change has to carry over to them.
    execSql(QStringLiteral("INSERT INTO BUSBILL (BILLCODE, CUSCODE) VALUES ('XS1', 'K00001')"));
    execSql(QStringLiteral("INSERT INTO CUSTOMPRICE (CUSCODE, SPCODE) VALUES ('K00001', 'S1')"));
    auto typeCode = [](const QString &code) {
        // Each answer fills the code-change input box with the given text and accepts it.
        return [code](QDialog &dialog) {
            auto &box = dynamic_cast<QInputDialog &>(dialog);
            EXPECT_EQ(box.windowTitle(), QStringLiteral("编码修改"));
            box.setTextValue(code);
            box.accept();
        };
    };

    TfrmEditCustom d;
    ScriptedResponder responder;
    responder
        .answerBy([&](QDialog &) {
            click(d.btnEditCode); // cancelled
            click(d.btnEditCode); // blank
            click(d.btnEditCode); // taken
            click(d.btnEditCode);
        })
        .answerNo()
        .answerBy(typeCode(QStringLiteral("  ")))
        .answerBy(typeCode(QStringLiteral("K00002")))
        .answerYes()
        .answerBy(typeCode(QStringLiteral(" C-9 ")))
        .answerYes();
    d.EditRecord(QStringLiteral("K00001"));

    const std::vector<ShownDialog> &shown = responder.shown();
    // Seven dialogs in all: the edit dialog, four input boxes, the warning and the success
    // message.
    ASSERT_EQ(shown.size(), 7u);
    EXPECT_EQ(shown[4].text, QStringLiteral("系统已存在该编码，请输入另一个。"));
    EXPECT_EQ(shown[6].text, QStringLiteral("编码修改成功，刷新客户供应商资料窗口将会看到已修改的编码。"));
    // A successful code change accepts the dialog and leaves the new code in the code box.
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.edtCode->text(), QStringLiteral("C-9"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CUSCODE FROM BUSBILL")).toString(), QStringLiteral("C-9"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CUSCODE FROM CUSTOMPRICE")).toString(), QStringLiteral("C-9"));
    // The count of 2 shows K00002 untouched and exactly one row now coded C-9.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZLCUSTOM WHERE CUSCODE IN ('C-9', 'K00002')")).toInt(), 2);
}

} // namespace
