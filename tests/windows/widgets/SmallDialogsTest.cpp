/*
 * Tests the about box, the start tip and the support contact dialog on the database set up by
 * DmTest. The start tip tests go through the settings file at iniPath() and a QAction linked to
 * the tip's manual link. The contact test changes the ZLCOMPANY row and globals().CompanyName to
 * show which source the dialog uses.
 */
#include "engine/core/Common.h"
#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"
#include "support/DmTest.h"
#include "windows/widgets/Unit_About.h"
#include "windows/widgets/Unit_Service.h"
#include "windows/widgets/Unit_StartTip.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

class SmallDialogsTest : public DmTest {};

// ---- about box ----

TEST_F(SmallDialogsTest, AboutShowsTheTitleAndTheBuildsVersionAndItsTwoButtonsClose)
{
    // The version the box shows comes from the executable's file version, which must start with
    // the build's major and minor numbers.
    const QString version = GetFileVersionStr(QCoreApplication::applicationFilePath());
    ASSERT_TRUE(version.startsWith(QStringLiteral("%1.%2").arg(VELMO_VERSION_MAJOR).arg(VELMO_VERSION_MINOR)));
    {
        TfrmAbout about;
        about.show();
        // The box has a fixed size and no frame; Label1 shows the product name and Label4 the
        // version after a "v".
        EXPECT_EQ(about.size(), QSize(511, 306));
        EXPECT_TRUE(about.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(about.Label1->text(), QStringLiteral("VelmoERP"));
        EXPECT_EQ(about.Label4->text(), QStringLiteral("v") + version);

        // "确定" lights up under the mouse and closes the box.
        QEvent enter(QEvent::Enter);
        // Panel2 serves as the button: entering turns it blue with white text, and leaving
        // restores white with grey text.
        QCoreApplication::sendEvent(about.Panel2, &enter);
        EXPECT_EQ(about.Panel2->palette().color(QPalette::Window), QColor(0x03, 0x7A, 0xE7));
        EXPECT_EQ(about.Panel2->palette().color(QPalette::WindowText), QColor(Qt::white));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(about.Panel2, &leave);
        EXPECT_EQ(about.Panel2->palette().color(QPalette::Window), QColor(Qt::white));
        EXPECT_EQ(about.Panel2->palette().color(QPalette::WindowText), QColor(0x49, 0x49, 0x49));
        QTest::mouseClick(about.Panel2, Qt::LeftButton);
        EXPECT_FALSE(about.isVisible());
    }
    // A fresh box is needed because the first was closed and destroyed with its scope;
    // SpeedButton1 closes this one.
    TfrmAbout about;
    about.show();
    QTest::mouseClick(about.SpeedButton1, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
}

// ---- start tip ----

TEST_F(SmallDialogsTest, StartTipStoresHelpTipZeroOnlyWhenAskedNotToShowAgain)
{
    for (const bool checked : {false, true}) {
        SCOPED_TRACE(checked);
        // HelpTip is reset to 1 before each pass, so the unchecked pass cannot see a 0 written by
        // another pass.
        IniFile(iniPath()).writeInteger(QStringLiteral("SysSet"), QStringLiteral("HelpTip"), 1);
        TfrmStartTip tip(nullptr);
        tip.show();
        EXPECT_EQ(tip.windowTitle(), q("提示"));
        EXPECT_TRUE(tip.windowFlags() & Qt::WindowStaysOnTopHint);
        if (checked)
            tip.CheckBox1->click();
        // Closing writes 0 only when the box is checked and otherwise leaves 1. The lowercase
        // section name in the read works because sections match in any case, and -1 would show
        // that the key is missing.
        tip.close(); // the window's close box
        EXPECT_EQ(IniFile(iniPath()).readInteger(QStringLiteral("sysset"), QStringLiteral("HelpTip"), -1),
                  checked ? 0 : 1);
    }
}

TEST_F(SmallDialogsTest, StartTipLinkOpensTheManualOnlyWhileItsMenuItemIsEnabled)
{
    QAction manual;
    int opened = 0;
    // The counter is shared by both passes, so its value of 1 after the enabled pass comes from
    // that pass alone.
    QObject::connect(&manual, &QAction::triggered, [&] { ++opened; });
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        manual.setEnabled(enabled);
        TfrmStartTip tip(&manual);
        tip.show();
        // Panel1 is enabled exactly when the action is, and a click on the disabled panel does not
        // trigger the action.
        EXPECT_EQ(tip.Panel1->isEnabled(), enabled);
        QTest::mouseClick(tip.Panel1, Qt::LeftButton);
        EXPECT_EQ(opened, enabled ? 1 : 0);
    }
    TfrmStartTip withoutMenu(nullptr);
    // Without an action the link is disabled.
    EXPECT_FALSE(withoutMenu.Panel1->isEnabled());
}

// ---- support contacts ----

TEST_F(SmallDialogsTest, ServiceShowsTheCompanysOwnContactData)
{
    // The phone number is stored with blanks around it, which the dialog must trim.
    execSql(QStringLiteral("UPDATE ZLCOMPANY SET COMPANYNAME = ?, COMPANYPHONE = ' 0571-88886666 ', COMPANYEMAIL = ?"),
            {q("宏达商贸"), QStringLiteral("sales@hongda.example")});
    // A different name in the globals shows that the table row wins when it exists.
    globals().CompanyName = q("启动时的名称");
    {
        TfrmService service;
        EXPECT_EQ(service.windowTitle(), q("软件咨询"));
        EXPECT_EQ(service.shownValue(q("公司名称")), q("宏达商贸"));
        EXPECT_EQ(service.shownValue(q("联系电话")), QStringLiteral("0571-88886666"));
        EXPECT_EQ(service.shownValue(q("电子邮箱")), QStringLiteral("sales@hongda.example"));
        // No fax number is set, so no label named for it is created.
        EXPECT_EQ(service.findChild<QLabel *>(q("传真号码")), nullptr); // empty items are left out
        EXPECT_EQ(service.lblTitle->text(), q("如需咨询，请联系："));
    }

    // No company row: what start-up loaded; nothing at all: where to fill it in.
    execSql(QStringLiteral("DELETE FROM ZLCOMPANY"));
    {
        TfrmService service;
        // Without a company row the dialog falls back to the name loaded at start-up.
        EXPECT_EQ(service.shownValue(q("公司名称")), q("启动时的名称"));
    }
    globals().CompanyName.clear();
    TfrmService service;
    EXPECT_TRUE(service.shownValue(q("公司名称")).isEmpty());
    // With neither source the name is empty, and the title points the user to 系统参数设置.
    EXPECT_TRUE(service.lblTitle->text().contains(q("系统参数设置")));
    service.show();
    QTest::mouseClick(service.btnClose, Qt::LeftButton);
    EXPECT_FALSE(service.isVisible());
}

} // namespace
