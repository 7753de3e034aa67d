/*
 * Tests the help menu commands, the home page link and the start tip link with the desktop opener
 * replaced by a recorder, so no browser or messenger starts. Each case writes the Support keys and
 * the manual page into the test's program folder, builds a fresh TfrmMain and ScriptedResponder,
 * triggers one command and compares the recorded addresses and any message box. The desktop field
 * decides whether the recorder reports success, no program or an exception. A derived fixture adds
 * per-user rights rows to check that the help items are rights-guarded.
 */
#include "windows/shell/HelpCommands.h"
#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"
#include "engine/shell/DesktopOpener.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/shell/ShellWindows.h"
#include "windows/shell/UnitMain.h"
#include "windows/widgets/Unit_StartTip.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <functional>
#include <stdexcept>

namespace {

const QString kSite = QStringLiteral("https://www.velmo-erp.test/help?from=menu");
const QString kChat = QStringLiteral("tencent://message/?uin=80012345&Site=&Menu=yes");

// What the desktop does with an address in a test: nothing is started, the addresses are kept.
enum class Desktop { Opens, HasNoProgram, Throws };

// The help commands with the desktop replaced, on the test's program folder.
class HelpCommandsTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        globals().sUserCode = QStringLiteral("admin");
        globals().sUserName = QStringLiteral("admin");
        globals().HelpTip = 0;
        registerShellWindows();
        // The recorder keeps every address before deciding the outcome, so a failed or throwing
        // open still counts as one address handed over.
        m_previous = DesktopOpener::replace([this](const QUrl &url) {
            opened << url.toString();
            if (desktop == Desktop::Throws)
                throw std::runtime_error("desktop gone");
            return desktop == Desktop::Opens;
        });
    }
    void TearDown() override
    {
        // Restoring the saved opener keeps the replacement from leaking into later tests.
        DesktopOpener::replace(m_previous);
        globals().HelpTip = 0;
        DmTest::TearDown();
    }

    // The manual page the help command is expected to open, below the program folder.
    QString manualFile() const { return folder() + QStringLiteral("/manual/index.html"); }
    void installManual()
    {
        ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("manual")));
        QFile page(manualFile());
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><body>操作说明</body></html>");
    }
    // The key's line as an operator types it into the file (the writer refuses blanks around a
    // value; the reader trims them).
    void setSupport(const char *key, const QString &value)
    {
        // Writes a placeholder through IniFile so the section and key line exist, then swaps the
        // placeholder text for the raw value, surrounding blanks included.
        IniFile(iniPath()).writeString(QStringLiteral("Support"), QLatin1String(key), QStringLiteral("-"));
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        text.replace(QLatin1String(key) + QStringLiteral("=-"), QLatin1String(key) + QLatin1Char('=') + value);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

    // Clicks a label as a user does.
    static void click(QLabel *label)
    {
        ASSERT_NE(label, nullptr);
        QTest::mouseClick(label, Qt::LeftButton);
    }

    // The start tip as start-up shows it at the main window's first paint, its link clicked.
    void clickStartTipLink(TfrmMain &main, bool *linkEnabled = nullptr)
    {
        // HelpTip set to 1 makes the main window show the start tip when it first paints.
        globals().HelpTip = 1;
        ScriptedResponder responder;
        responder.answerBy([&](QDialog &dialog) {
            auto &tip = dynamic_cast<TfrmStartTip &>(dialog);
            tip.show();
            // The link's enabled state is read before the click, since a disabled label should
            // ignore it.
            if (linkEnabled)
                *linkEnabled = tip.Panel1->isEnabled();
            click(tip.Panel1);
        });
        main.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
        // The tip comes from the paint that follows the exposure.
        for (int i = 0; i < 100 && responder.pending() > 0; ++i)
            QTest::qWait(20);
        EXPECT_EQ(responder.pending(), 0) << "the start tip was not shown";
        main.hide();
    }

    // How the recorder answers the next open; SetUp leaves it at Opens.
    Desktop desktop = Desktop::Opens;
    QStringList opened;

private:
    // The opener active before SetUp, put back by TearDown.
    DesktopOpener::Opener m_previous;
};

TEST_F(HelpCommandsTest, EachCommandAndLinkHandsItsAddressToTheDesktop)
{
    installManual();
    // Blanks around both values must be trimmed by the reader before the site and the chat address
    // are built.
    setSupport("WebSite", QStringLiteral("  ") + kSite);
    setSupport("QQ", QStringLiteral(" 80012345 "));
    // The manual is expected as a file URL of its absolute path.
    const QString manual = QUrl::fromLocalFile(QFileInfo(manualFile()).absoluteFilePath()).toString();

    struct Case {
        const char *what;
        std::function<void(TfrmMain &)> act;
        QString address;
    };
    // Builds an action that checks the named menu item exists and is enabled, then triggers it.
    auto menu = [](const char *item) {
        return [item](TfrmMain &main) {
            QAction *action = main.menuItem(QLatin1String(item));
            ASSERT_NE(action, nullptr);
            EXPECT_TRUE(action->isEnabled()) << item;
            action->trigger();
        };
    };
    const Case cases[] = {
        {"操作说明", menu("mmHelp"), manual},
        {"访问官方网站", menu("mmUrl"), kSite},
        {"在线QQ咨询", menu("QQQQ1"), kChat},
        {"home page link",
         [](TfrmMain &main) {
             main.openHomePage();
             click(main.findChild<QLabel *>(QStringLiteral("Label5")));
         },
         manual},
        {"start tip link", [this](TfrmMain &main) { clickStartTipLink(main); }, manual},
    };
    // A new main window and responder per case keep one case's windows and boxes out of the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        opened.clear();
        TfrmMain main;
        ScriptedResponder responder; // no box expected
        c.act(main);
        EXPECT_EQ(opened, QStringList{c.address});
        // A successful open must not show any message box.
        EXPECT_TRUE(responder.shown().empty());
    }
}

TEST_F(HelpCommandsTest, WhatIsNotSetOrCannotOpenIsSaidInABox)
{
    struct Case {
        const char *what;
        const char *item;
        bool manualInstalled;
        const char *webSite; // nullptr: no key
        const char *qq;      // nullptr: no key
        Desktop desktop;
        MsgKind box;
        QStringList boxSays; // parts of the message
        // Each case starts from no ini file and no manual, then adds only what it lists.
        int addressesOpened; // 0 when the command refused before the desktop
    };
    // The warning is expected to name the missing page by its native path.
    const QString missing = QDir::toNativeSeparators(QFileInfo(manualFile()).absoluteFilePath());
    const QStringList siteKey = {QStringLiteral("SysSet.ini"), QStringLiteral("[Support]"), QStringLiteral("WebSite")};
    // The blanks around the key are part of the text the info box must contain.
    const QStringList qqKey = {QStringLiteral("SysSet.ini"), QStringLiteral("[Support]"), QStringLiteral(" QQ ")};
    const Case cases[] = {
        {"manual not installed", "mmHelp", false, nullptr, nullptr, Desktop::Opens, MsgKind::Warning, {missing}, 0},
        {"manual: no browser", "mmHelp", true, nullptr, nullptr, Desktop::HasNoProgram, MsgKind::Warning, {missing}, 1},
        {"manual: opener throws", "mmHelp", true, nullptr, nullptr, Desktop::Throws, MsgKind::Warning, {missing}, 1},
        {"site not set", "mmUrl", true, nullptr, "80012345", Desktop::Opens, MsgKind::Info, siteKey, 0},
        {"site empty", "mmUrl", true, "", nullptr, Desktop::Opens, MsgKind::Info, siteKey, 0},
        {"site not a web address", "mmUrl", true, "file:///usr/bin/xterm", nullptr, Desktop::Opens, MsgKind::Info,
         siteKey, 0},
        {"site without a scheme", "mmUrl", true, "www.velmo-erp.test", nullptr, Desktop::Opens, MsgKind::Info, siteKey,
         0},
        {"site: no browser",
         "mmUrl",
         true,
         "https://www.velmo-erp.test",
         nullptr,
         Desktop::HasNoProgram,
         MsgKind::Warning,
         {QStringLiteral("https://www.velmo-erp.test")},
         1},
        {"account not set", "QQQQ1", true, "https://www.velmo-erp.test", nullptr, Desktop::Opens, MsgKind::Info, qqKey,
         0},
        {"account not digits", "QQQQ1", true, nullptr, "8001abc", Desktop::Opens, MsgKind::Info, qqKey, 0},
        {"account smuggling a query", "QQQQ1", true, nullptr, "80012345&Menu=no", Desktop::Opens, MsgKind::Info, qqKey,
         0},
        {"account too long", "QQQQ1", true, nullptr, "1234567890123456", Desktop::Opens, MsgKind::Info, qqKey, 0},
        {"no messenger",
         "QQQQ1",
         true,
         nullptr,
         "80012345",
         Desktop::HasNoProgram,
         MsgKind::Warning,
         {QStringLiteral("QQ")},
         1},
    };
    // Removing the ini file and the manual folder stops keys and pages from the previous case
    // carrying over.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(iniPath());
        QDir(folder() + QStringLiteral("/manual")).removeRecursively();
        if (c.manualInstalled)
            installManual();
        if (c.webSite)
            setSupport("WebSite", QString::fromUtf8(c.webSite));
        if (c.qq)
            setSupport("QQ", QString::fromUtf8(c.qq));
        desktop = c.desktop;
        opened.clear();

        TfrmMain main;
        ScriptedResponder responder;
        // Answers the single box the failing command is expected to show.
        responder.answerYes();
        main.menuItem(QLatin1String(c.item))->trigger();
        ASSERT_EQ(responder.shown().size(), 1u);
        const ShownDialog &box = responder.shown().front();
        EXPECT_EQ(box.kind, c.box);
        for (const QString &part : c.boxSays)
            EXPECT_TRUE(box.text.contains(part)) << box.text.toStdString() << " lacks " << part.toStdString();
        // Zero means the command refused before reaching the desktop; one means the desktop was
        // asked and failed.
        EXPECT_EQ(opened.size(), c.addressesOpened);
    }
}

// ---- Rights: the help items are rights-guarded like the other items.

class HelpRightsTest : public HelpCommandsTest {
protected:
    // A user other than admin, so the rights rows written by grant decide which items are enabled.
    void SetUp() override
    {
        HelpCommandsTest::SetUp();
        globals().sUserCode = QStringLiteral("E00001");
        globals().sUserName = QStringLiteral("张三");
        installManual();
        setSupport("WebSite", kSite);
    }
    // Copies the module's key and name from ZLFUNMODULE with the given CANPOP; a name missing
    // there inserts no row.
    void grant(const char *item, int canPop)
    {
        execSql(QStringLiteral("INSERT INTO ZLUSERMODULE (USERCODE, MAINKEY, MODULEENNAME, CANPOP) "
                               "SELECT 'E00001', MAINKEY, MODULEENNAME, ? FROM ZLFUNMODULE WHERE MODULEENNAME = ?"),
                {canPop, QLatin1String(item)});
    }
};

TEST_F(HelpRightsTest, ADeniedManualStillOpensFromTheHomePageButNotFromTheStartTip)
{
    grant("mmHelp", 0);
    grant("N11", 0);
    TfrmMain main;
    // Both denied items are disabled, while mmAbout stays enabled without any grant.
    EXPECT_FALSE(main.menuItem(QStringLiteral("mmHelp"))->isEnabled());
    EXPECT_FALSE(main.menuItem(QStringLiteral("N11"))->isEnabled());
    EXPECT_TRUE(main.menuItem(QStringLiteral("mmAbout"))->isEnabled());

    main.openHomePage();
    // The home page link opens the manual even though mmHelp is denied.
    click(main.findChild<QLabel *>(QStringLiteral("Label5")));
    EXPECT_EQ(opened.size(), 1);

    bool linkEnabled = true;
    clickStartTipLink(main, &linkEnabled);
    EXPECT_FALSE(linkEnabled);
    // The count stays at one: the disabled start tip link hands nothing to the desktop.
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(HelpRightsTest, GrantedItemsOpenTheirAddresses)
{
    grant("mmHelp", 1);
    grant("N11", 1);
    TfrmMain main;
    for (const char *item : {"mmHelp", "N11"})
        EXPECT_TRUE(main.menuItem(QLatin1String(item))->isEnabled()) << item;
    // mmUrl has no grant row and still hands the configured site to the desktop.
    main.menuItem(QStringLiteral("mmUrl"))->trigger();
    EXPECT_EQ(opened, QStringList{kSite});
}

} // namespace
