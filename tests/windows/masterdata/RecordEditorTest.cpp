/*
 * Runs the same open-and-save steps through several master-record edit dialogs. SetUp fixes the
 * clock and user, zeroes the three Auto*Code globals, and seeds one employee class, one customer
 * class, warehouse 东仓, employees E1 and E2, and customer C1. Each case queues one
 * ScriptedResponder answer per expected dialog and then records what was shown as "title|text". In
 * the save test, the first answer is the edit dialog itself: it changes the record or the database
 * underneath, clicks the save button found by object name, and notes whether the dialog is still
 * open. The INI defaults are read before and after to show that a failed save sets none.
 */
#include "engine/core/Clock.h"
#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"
#include "engine/masterdata/PartnerStore.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/masterdata/Unit_EditCkInfo.h"
#include "windows/masterdata/Unit_EditCustom.h"
#include "windows/masterdata/Unit_EditEmployee.h"
#include "windows/masterdata/Unit_EditSp.h"
#include "windows/masterdata/Unit_EditType.h"
#include "windows/widgets/DataGrid.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

// The steps every master record's edit dialog takes, run through several of them: a stored
// record that cannot be read opens no dialog, and a save that fails keeps the dialog open, says
// why and skips what follows a save.

namespace {

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

class RecordEditorTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        Clock::setNowForTesting([] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); });
        globals().sUserName = QStringLiteral("admin");
        globals().AutoCusCode = 0;
        globals().AutoEmpCode = 0;
        globals().AutoSpCode = 0;
        execSql(QStringLiteral("INSERT INTO ZLEMPLOYEECLASS (ID, PARENTID, CLASSNAME) VALUES (1, 0, ?)"),
                {q("销售部")});
        execSql(QStringLiteral("INSERT INTO ZLCUSTOMCLASS (ID, PARENTID, CLASSNAME) VALUES (1, 0, ?)"),
                {q("批发客户")});
        execSql(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME, CKMAN, CKSTATE) VALUES (?, ?, TRUE)"),
                {q("东仓"), q("老王")});
        // Two employees, so the duplicate-number case has E2 to collide with.
        for (const char *code : {"E1", "E2"})
            execSql(QStringLiteral("INSERT INTO ZLEMPLOYEE (EMPCODE, EMPNAME, EMPSEX, CLASSID, EMPSTATE) "
                                   "VALUES (?, ?, ?, 1, TRUE)"),
                    {QLatin1String(code), q("张三"), q("男性")});
        execSql(QStringLiteral("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CLASSID, CUSSTATE) VALUES ('C1', ?, 1, TRUE)"),
                {q("华东客户")});
    }

    QString iniValue(const char *key) const
    {
        return IniFile(iniPath()).readString(QStringLiteral("SysSet"), QLatin1String(key), QStringLiteral("<none>"));
    }
};

TEST_F(RecordEditorTest, AStoredRecordThatCannotBeReadOpensNoDialog)
{
    struct Case {
        const char *name;
        std::function<void()> edit;
        QStringList said; // "title|text" of what is shown instead
    } cases[] = {
        {"a warehouse that is gone",
         [] { TfrmEditCkInfo().EditRecord(q("北仓")); },
         {q("错误提示|当前没有仓库信息。")}},
        {"a partner that is gone", [] { TfrmEditCustom().EditRecord(QStringLiteral("C9")); }, {}},
        {"an employee who is gone", [] { TfrmEditEmployee().EditRecord(QStringLiteral("E9")); }, {}},
        {"goods without a list to edit from", [] { TfrmEditSp().EditRecord(QStringLiteral("S1")); }, {}},
        {"a lookup entry without its id", [] { TfrmEditType().EditRecord(QString()); }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedResponder responder;
        // One "yes" per expected message so each box is dismissed. A case expecting nothing queues
        // no answer, and any dialog it showed would still appear in `said` and fail the
        // comparison.
        for (int i = 0; i < c.said.size(); ++i)
            responder.answerYes();
        // The dialog is a temporary, so EditRecord has to return for the case to finish.
        c.edit();
        QStringList said;
        for (const ShownDialog &shown : responder.shown())
            said << shown.title + QLatin1Char('|') + shown.text;
        EXPECT_EQ(said, c.said);
    }
}

TEST_F(RecordEditorTest, AFailedSaveKeepsTheDialogOpenAndSaysWhy)
{
    struct Case {
        const char *name;
        std::function<void()> edit;            // opens the stored record
        std::function<void(QDialog &)> change; // while it is open, before "保存"
        QString said;                          // "title|text"
    } cases[] = {
        {"a warehouse deleted meanwhile", [] { TfrmEditCkInfo().EditRecord(q("东仓")); },
         [this](QDialog &d) {
             // Only a saved warehouse becomes the default.
             static_cast<TfrmEditCkInfo &>(d).btnDefault->setChecked(true);
             // The row is removed while the dialog is open, so the save finds no stored warehouse
             // to update.
             execSql(QStringLiteral("DELETE FROM ZLCKINFO"));
         },
         q("系统警告|错误信息：当前没有仓库信息。")},
        {"an employee given a number that is taken", [] { TfrmEditEmployee().EditRecord(QStringLiteral("E1")); },
         [](QDialog &d) { static_cast<TfrmEditEmployee &>(d).edtCode->setText(QStringLiteral("E2")); },
         q("系统警告|系统已存在相同工号，请重新输入。")},
        {"an employee deleted meanwhile", [] { TfrmEditEmployee().EditRecord(QStringLiteral("E1")); },
         [this](QDialog &d) {
             // Ticking the default here lets the final INI check prove that a failed save does not
             // make the employee the default.
             static_cast<TfrmEditEmployee &>(d).btnDefault->setChecked(true);
             execSql(QStringLiteral("DELETE FROM ZLEMPLOYEE WHERE EMPCODE = 'E1'"));
         },
         q("系统警告|错误信息：职员资料“E1”已不存在。")},
        {"a partner deleted meanwhile", [] { TfrmEditCustom().EditRecord(QStringLiteral("C1")); },
         [this](QDialog &) { execSql(QStringLiteral("DELETE FROM ZLCUSTOM")); },
         q("系统警告|提示：") + QString::fromUtf8(PartnerStore::kGoneMessage)},
    };
    // Snapshot of both defaults before any case runs; both must be unchanged after all of them.
    const QString defaultWarehouse = iniValue("DefaultCK");
    const QString defaultHandler = iniValue("DefaultEmp");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedResponder responder;
        bool stayedOpen = false;
        responder
            .answerBy([&](QDialog &d) {
                c.change(d);
                // The save button is looked up by object name because each case's dialog is a
                // different type.
                QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("btnSave")), Qt::LeftButton);
                // Captured right after the click: a failed save must leave the dialog visible and
                // not accepted.
                stayedOpen = d.isVisible() && d.result() != QDialog::Accepted;
            })
            .answerYes();
        c.edit();
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(responder.shown().size(), 2u);
        EXPECT_EQ(responder.shown()[1].title + QLatin1Char('|') + responder.shown()[1].text, c.said);
    }
    // Neither the warehouse nor the employee became a default.
    EXPECT_EQ(iniValue("DefaultCK"), defaultWarehouse);
    EXPECT_EQ(iniValue("DefaultEmp"), defaultHandler);
}

} // namespace
