/*
 * Tests for the settings dialog TfrmSysSet. They drive its decimals, system-option and company
 * pages as a user would, then check what reaches the settings file, the ZLCOMPANY table and the
 * shared globals. The SysSetTest fixture builds on DmTest, which supplies iniPath(), dm(),
 * globals() and execSql. Its helpers write or read the file's raw bytes, read one key through
 * IniFile, bring up a page, and press Save while a ScriptedResponder answers and records the
 * message boxes. Each case arranges the file or table before it constructs the dialog, because the
 * dialog reads a page's values when that page becomes current.
 */
#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/widgets/Unit_SysSet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Turns the UTF-8 literals of titles, texts and names into QStrings, so they compare with what the
// widgets and the database hold.
QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

class SysSetTest : public DmTest {
protected:
    // Truncates the file, so a shorter text replaces earlier contents completely. An ASSERT
    // failing here only returns from this helper, and the calling test keeps running.
    void writeFile(const QByteArray &text)
    {
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    // Returns an empty array when the file cannot be opened, so a missing file compares equal to
    // an empty one.
    QByteArray fileBytes() const
    {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Passes the default "<missing>", so an absent key fails a comparison visibly instead of
    // reading as an empty value.
    QString key(const char *section, const char *name) const
    {
        return IniFile(iniPath()).readString(QLatin1String(section), QLatin1String(name), QStringLiteral("<missing>"));
    }

    // Opens the dialog on a page, as the user would by its tab.
    static void showPage(TfrmSysSet &w, QWidget *page)
    {
        // Showing first lets the dialog open on its own first page, the company page as the
        // company tests check. The switch then loads the requested page as a tab click would.
        w.show();
        w.MainPage->setCurrentWidget(page);
    }

    // Saves and expects the one box the save shows; the dialog is closed afterwards.
    static void save(TfrmSysSet &w, const char *expectedTitle, const char *expectedText)
    {
        // The responder is scoped to this helper, so it only sees the boxes this click raises.
        // answerYes closes each of them with Yes.
        ScriptedResponder responder;
        responder.answerYes();
        QTest::mouseClick(w.btnSave, Qt::LeftButton);
        // Exactly one box is expected. A second box, or none, ends the helper before the title and
        // text are read.
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].title, q(expectedTitle));
        EXPECT_EQ(responder.shown()[0].text, q(expectedText));
        // A successful save closes the dialog. A refused settings-file write keeps it open, so
        // those cases press Save with a responder of their own.
        EXPECT_FALSE(w.isVisible());
    }

    // An exclusive QButtonGroup ignores unchecking its checked button. Exclusivity is therefore
    // lifted for the loop and restored afterwards, leaving checkedId() at -1.
    static void uncheckAll(QRadioButton *anyOfGroup)
    {
        QButtonGroup *group = anyOfGroup->group();
        group->setExclusive(false);
        for (QAbstractButton *b : group->buttons())
            b->setChecked(false);
        group->setExclusive(true);
    }

    struct CompanyRow {
        QString name, addr, phone;
    };
    // The query has no ORDER BY, so a caller holding two rows matches them by name rather than by
    // position.
    QList<CompanyRow> companyRows()
    {
        QList<CompanyRow> rows;
        const DataSet data = dm().query(QStringLiteral("SELECT COMPANYNAME, COMPANYADDR, COMPANYPHONE FROM ZLCOMPANY"));
        for (int i = 0; i < data.rowCount(); ++i)
            rows << CompanyRow{data.value(i, 0).toString(), data.value(i, 1).toString(), data.value(i, 2).toString()};
        return rows;
    }
};

// ---- "小数点设置" ----

TEST_F(SysSetTest, DecimalsShowTheDecimalsOfThePatternAndSaveTheChosenNumberAsAPattern)
{
    // Each case gives the stored pattern, the combo index it shows, the index then chosen and the
    // pattern the save writes. For example, "0.0000" shows 4 (the digits after the dot), and
    // choosing 2 writes "0.00". Choosing 0 writes "0." with the dot kept.
    const struct {
        const char *stored;
        int shown;
        int chosen;
        const char *written;
    } cases[] = {
        {"0.", 0, 3, "0.000"},    {"0.00", 2, 0, "0."},
        {"0.0000", 4, 2, "0.00"}, {"0", 0, 4, "0.0000"}, // no "." means no decimals, not the pattern's length
        {"", 0, 1, "0.0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        // Written before each dialog is constructed, since the page reads the key when it is
        // shown.
        IniFile(iniPath()).writeString(QStringLiteral("FloatSet"), QStringLiteral("CountSet"), QLatin1String(c.stored));
        TfrmSysSet w;
        showPage(w, w.tbFloat);
        EXPECT_EQ(w.cbbCnt->currentIndex(), c.shown);
        EXPECT_EQ(w.cbbCnt->currentText(), QString::number(c.shown));

        w.cbbCnt->setCurrentIndex(c.chosen);
        save(w, "友情提示", "小数点设置成功！");
        EXPECT_EQ(key("FloatSet", "CountSet"), QLatin1String(c.written));
        // The save updates the running program's pattern as well as the file.
        EXPECT_EQ(globals().CountSet, QLatin1String(c.written));
    }
}

TEST_F(SysSetTest, DecimalsShowWhatTheProgramUsesAndAnUntouchedSaveChangesNothing)
{
    // "CountSet" missing: the program formats quantities with "0.00", so the page shows 2.
    writeFile("[FloatSet]\nPriceSet=0.000\nMoneySet=0.0\n[SysSet]\nFontSize=8\n");
    // The untouched save must leave the file byte for byte as it was. In particular it must not
    // add the missing CountSet, even though the globals then hold "0.00" for it.
    const QByteArray before = fileBytes();
    TfrmSysSet w;
    showPage(w, w.tbFloat);
    // "0.000" has three decimals, so it shows index 3. "0.0" has one, so it shows index 1.
    EXPECT_EQ(w.cbbPrice->currentIndex(), 3);
    EXPECT_EQ(w.cbbCnt->currentIndex(), 2);
    EXPECT_EQ(w.cbbMoney->currentIndex(), 1);

    // Typed keys do not choose an item.
    QTest::keyClick(w.cbbCnt, Qt::Key_4);
    EXPECT_EQ(w.cbbCnt->currentIndex(), 2);

    save(w, "友情提示", "小数点设置成功！");
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(globals().PriceSet, QStringLiteral("0.000"));
    EXPECT_EQ(globals().CountSet, QStringLiteral("0.00"));
    EXPECT_EQ(globals().MoneySet, QStringLiteral("0.0"));
}

// ---- "系统参数" ----

TEST_F(SysSetTest, OptionsSavedFromAnEmptyFileWriteEveryKeyInOrderAndTheGlobalsFollowTheFile)
{
    writeFile("");
    // Non-default globals are set first, so the final comparison proves that the save reloaded
    // them from the file rather than leaving them alone.
    globals().FontSize = 12;
    globals().AutoSpCode = 0;
    globals().SXPrice = 3;
    TfrmSysSet w;
    showPage(w, w.tbSysSet);
    // An empty file shows the defaults.
    EXPECT_TRUE(w.btnSpAutoCode->isChecked());
    EXPECT_FALSE(w.btnShowWarning->isChecked());
    EXPECT_TRUE(w.btnSXPrice1->isChecked());
    EXPECT_EQ(w.cbbDefaultUI->currentIndex(), 1);
    EXPECT_EQ(w.cbbFontSize->currentText(), QStringLiteral("8"));
    EXPECT_FALSE(w.cbbIme->isEnabled());

    // Neither price group chosen, and a font size that is not a number.
    uncheckAll(w.btnSXPrice1);
    uncheckAll(w.btnJHprice1);
    // Index -1 leaves the font-size box with no text. The golden file shows such a save writes the
    // default 8.
    w.cbbFontSize->setCurrentIndex(-1);
    save(w, "友情提示", "参数已更改成功！");

    // The default AutoDir is the program folder followed by "Backup".
    const QString folder = globals().sAppPath;
    // The golden text fixes both the order of every key and its value. With no price button
    // checked, SXPrice and JHPrice are written as 1, and the disabled input-method box writes an
    // empty IME.
    const QString golden = QStringLiteral("[SysSet]\n"
                                          "IfLogin=0\n"
                                          "AutoDir=%1Backup\n"
                                          "FontSize=8\n"
                                          "AutoSpCode=1\n"
                                          "AutoEmpCode=1\n"
                                          "AutoCusCode=1\n"
                                          "SavedPopPrint=0\n"
                                          "SaveAndSh=0\n"
                                          "IME=\n"
                                          "ManType=0\n"
                                          "iOutPriceInCos=0\n"
                                          "iInPriceInCos=0\n"
                                          "iStockTip=0\n"
                                          "iShowZero=0\n"
                                          "iShowWarning=0\n"
                                          "iPage=0\n"
                                          "PageCount=100\n"
                                          "iDefaultUI=1\n"
                                          "SpState=0\n"
                                          "SameSpName=0\n"
                                          "SameSpKg=0\n"
                                          "SXPrice=1\n"
                                          "JHPrice=1\n")
                               .arg(folder);
    EXPECT_EQ(QString::fromUtf8(fileBytes()), golden);

    // The file is re-read into a fresh Settings, so the globals must equal what a restart would
    // load. Member pointers let one loop compare every integer option by name.
    Settings file;
    SettingsFile::read(IniFile(iniPath()), folder, file);
    const Settings &g = globals();
    const std::pair<const char *, int Settings::*> numbers[] = {
        {"IfLogin", &Settings::IfLogin},
        {"FontSize", &Settings::FontSize},
        {"AutoSpCode", &Settings::AutoSpCode},
        {"AutoEmpCode", &Settings::AutoEmpCode},
        {"AutoCusCode", &Settings::AutoCusCode},
        {"SavedPopPrint", &Settings::SavedPopPrint},
        {"SaveAndSh", &Settings::SaveAndSh},
        {"ManType", &Settings::ManType},
        {"iOutPriceInCos", &Settings::iOutPriceInCos},
        {"iInPriceInCos", &Settings::iInPriceInCos},
        {"iStockTip", &Settings::iStockTip},
        {"iShowZero", &Settings::iShowZero},
        {"iShowWarning", &Settings::iShowWarning},
        {"iPage", &Settings::iPage},
        {"PageCount", &Settings::PageCount},
        {"iDefaultUI", &Settings::iDefaultUI},
        {"SpState", &Settings::SpState},
        {"SameSpName", &Settings::SameSpName},
        {"SameSpKg", &Settings::SameSpKg},
        {"SXPrice", &Settings::SXPrice},
        {"JHPrice", &Settings::JHPrice},
    };
    for (const auto &[name, member] : numbers)
        EXPECT_EQ(g.*member, file.*member) << name;
    EXPECT_EQ(g.AutoDir, file.AutoDir);
    EXPECT_EQ(g.IME, file.IME);
}

TEST_F(SysSetTest, OptionsKeepWhatTheyCannotShowAndStoreWhatIsChosen)
{
    // The file holds price sources outside 1 to 4, a non-numeric font size, a UI index past the
    // list, an input method padded with spaces, and a Printer key that is not on the page.
    writeFile("[SysSet]\nSXPrice=0\nJHPrice=7\nFontSize=abc\niDefaultUI=9\nPageCount=120\nIME= 五笔输入法 \n"
              "Printer=PDF\n");
    TfrmSysSet w;
    showPage(w, w.tbSysSet);
    EXPECT_EQ(w.btnSXPrice1->group()->checkedId(), -1); // a value outside 1 to 4 checks none
    EXPECT_EQ(w.btnJHprice1->group()->checkedId(), -1);
    // A FontSize of "abc" is shown as the default 8.
    EXPECT_EQ(w.cbbFontSize->currentText(), QStringLiteral("8"));
    // iDefaultUI=9 matches no item, so nothing is selected. Because the user does not choose one,
    // the save keeps 9 (see the checks below).
    EXPECT_EQ(w.cbbDefaultUI->currentIndex(), -1);
    // The surrounding spaces of the stored input method are trimmed for display, and that trimmed
    // text is what the save writes back.
    EXPECT_EQ(w.cbbIme->currentText(), q("五笔输入法"));
    EXPECT_FALSE(w.cbbIme->isEnabled());

    // Chosen by the user: the last items of the lists, a flag, a price source, a folder.
    w.btnShowWarning->click();
    // The customer-price button is the fourth sales source, so the save writes SXPrice=4. The
    // purchase group stays unchecked and writes 1.
    w.btnCusPrice->click();
    w.cbbFontSize->setCurrentText(QStringLiteral("22"));
    // The folder must exist so that the file dialog can be pointed at it and select it.
    const QString backup = QDir(folder()).filePath(QStringLiteral("bak"));
    ASSERT_TRUE(QDir().mkpath(backup));
    {
        ScriptedResponder responder;
        // Handles the QFileDialog opened by SpeedButton1. It checks the dialog's title, selects
        // the backup folder and accepts, as a user picking that folder would.
        responder.answerBy([&](QDialog &d) {
            auto &files = dynamic_cast<QFileDialog &>(d);
            EXPECT_EQ(files.windowTitle(), q("自动备份目录选择"));
            files.setDirectory(backup);
            files.selectFile(backup);
            static_cast<QDialog &>(files).accept();
        });
        w.SpeedButton1->click();
    }
    // The paths are compared as QDir rather than as text, so differences in separators or path
    // form do not matter.
    EXPECT_EQ(QDir(w.edtAutoDir->text()), QDir(backup));
    save(w, "友情提示", "参数已更改成功！");

    EXPECT_EQ(key("SysSet", "SXPrice"), QStringLiteral("4"));
    EXPECT_EQ(key("SysSet", "JHPrice"), QStringLiteral("1"));
    EXPECT_EQ(key("SysSet", "FontSize"), QStringLiteral("22"));
    EXPECT_EQ(key("SysSet", "iShowWarning"), QStringLiteral("1"));
    EXPECT_EQ(key("SysSet", "iDefaultUI"), QStringLiteral("9"));
    EXPECT_EQ(key("SysSet", "PageCount"), QStringLiteral("120"));
    EXPECT_EQ(key("SysSet", "IME"), q("五笔输入法"));
    EXPECT_EQ(key("SysSet", "Printer"), QStringLiteral("PDF")); // other keys stay
    EXPECT_EQ(globals().SXPrice, 4);
    EXPECT_EQ(globals().FontSize, 22);
    EXPECT_EQ(globals().iShowWarning, 1); // the main window's next repaint shows the warnings
    EXPECT_EQ(globals().AutoDir, w.edtAutoDir->text());
}

// A settings file holding every option of the page, CRLF, as this program and a Windows program
// write it, in whatever encoding its comment, folder and input method are given in.
QByteArray optionsFile(const QByteArray &comment, const QByteArray &autoDir, const QByteArray &ime)
{
    // The keys follow the same order as the golden file of the empty-file test. A blank line and a
    // Servercfg section follow SysSet, so the save must also keep the section after it.
    return "; " + comment + "\r\n[SysSet]\r\nIfLogin=0\r\nAutoDir=" + autoDir +
           "\r\nFontSize=9\r\nAutoSpCode=1\r\nAutoEmpCode=1\r\nAutoCusCode=1\r\nSavedPopPrint=0\r\nSaveAndSh=0\r\nIME=" +
           ime +
           "\r\nManType=0\r\niOutPriceInCos=0\r\niInPriceInCos=0\r\niStockTip=0\r\niShowZero=0\r\niShowWarning=0\r\n"
           "iPage=0\r\nPageCount=100\r\niDefaultUI=1\r\nSpState=0\r\nSameSpName=0\r\nSameSpKg=0\r\nSXPrice=1\r\n"
           "JHPrice=1\r\n\r\n[Servercfg]\r\nServerIP=10.0.0.1\r\n";
}

// The file from Windows of the settings fuzz corpus, after the fuzz input's three length bytes
// and the section, key and value they measure.
QByteArray corpusFile(const char *name)
{
    // Returns an empty array when the file is missing or too short. The loop's ASSERT_FALSE on
    // empty bytes then stops that case.
    QFile input(QStringLiteral(VELMO_INI_CORPUS "/") + QLatin1String(name));
    if (!input.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray bytes = input.readAll();
    if (bytes.size() < 3)
        return QByteArray();
    // The three leading bytes are lengths, and only the low seven bits of the first one count. For
    // example, bytes 05 03 04 start the file at offset 3+5+3+4 = 15.
    return bytes.mid(3 + (quint8(bytes[0]) & 0x7F) + quint8(bytes[1]) + quint8(bytes[2]));
}

// Windows' "GBK" (code page 936), damaged files and UTF-16: the page shows the folder and the
// input method as they read, and saving it with one option changed changes that option's line
// only; every other line keeps its bytes, read whole or not. A file that lacks some options gets
// them added after its last one.
TEST_F(SysSetTest, OptionsSaveKeepsEveryLineTheUserDidNotChangeWhateverTheFileHolds)
{
    const QString replacement(QChar::ReplacementCharacter);
    const QByteArray gbkComment("\xC4\xAC\xC8\xCF\xBB\xF5\xB1\xD2 \x80"); // 默认货币 €
    const QByteArray gbkFolder("D:\\\xD7\xD4\xB6\xAF\xB1\xB8\xB7\xDD");   // D:\自动备份
    const QByteArray gbkIme("\xCB\xD1\xB9\xB7\xC6\xB4\xD2\xF4");          // 搜狗拼音
    const QByteArray utf8Comment = QStringLiteral("默认货币 €").toUtf8();
    const QByteArray utf8Folder = QStringLiteral("D:\\自动备份").toUtf8();
    const QByteArray utf8Ime = QStringLiteral("搜狗拼音").toUtf8();
    // Overwrites the second byte of the input method with 'A', splitting its first character.
    QByteArray utf8ImeDamaged = utf8Ime; // what is left is still valid code page 936
    utf8ImeDamaged[1] = 'A';
    QByteArray utf8CommentDamaged = utf8Comment;
    // Inserts a 0xFF byte inside the comment. Comments are not shown on the page, so only their
    // bytes must survive the save.
    utf8CommentDamaged.insert(3, '\xFF');
    // UTF-16 with one unit of the input method ("X") a lone surrogate.
    QByteArray utf16 = QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)(
        QString::fromUtf8(optionsFile(utf8Comment, utf8Folder, QStringLiteral("搜狗X拼音").toUtf8())));
    // The little-endian unit of "X" is the bytes 58 00. Overwriting them with 00 D8 gives the unit
    // 0xD800, a high surrogate with no low surrogate after it. The BOM fills the first two bytes,
    // so the unit can never be at offset 0.
    const qsizetype unit = utf16.indexOf(QByteArray("X\0", 2));
    ASSERT_GT(unit, 0);
    utf16[unit] = '\x00';
    utf16[unit + 1] = '\xD8';

    // complete is false only for the sample file, whose missing options the save appends after its
    // last option.
    struct Case {
        const char *name;
        QByteArray bytes;
        QString autoDir, ime; // as they read
        bool complete;        // the file holds every option of the page
    } cases[] = {
        {"the sample from Windows: code page 936, the euro sign in a comment",
         corpusFile("cp936-euro-sign-in-a-comment-crlf"), q("D:\\账套\\自动备份"), q("搜狗拼音"), false},
        {"code page 936, the euro sign in the folder", optionsFile(gbkComment, gbkFolder + '\x80', gbkIme),
         q("D:\\自动备份€"), q("搜狗拼音"), true},
        {"code page 936, a byte that starts no character",
         optionsFile(gbkComment, gbkFolder, "\xCB\xD1\xFF\xB9\xB7\xC6\xB4\xD2\xF4"), q("D:\\自动备份"),
         q("搜") + replacement + q("狗拼音"), true},
        {"code page 936, a character cut", optionsFile(gbkComment, gbkFolder.chopped(1), gbkIme),
         q("D:\\自动备") + replacement, q("搜狗拼音"), true},
        {"GB18030, a four-byte character", optionsFile("", "D:\\\x95\x32\x82\x36\xB1\xB8\xB7\xDD", gbkIme),
         q("D:\\\U00020000备份"), q("搜狗拼音"), true},
        {"UTF-8, a damaged byte in the input method", optionsFile(utf8Comment, utf8Folder, utf8ImeDamaged),
         q("D:\\自动备份"), replacement + q("A") + replacement + q("狗拼音"), true},
        {"UTF-8, a character cut in the folder", optionsFile(utf8Comment, utf8Folder.chopped(1), utf8Ime),
         q("D:\\自动备") + replacement + replacement, q("搜狗拼音"), true},
        {"UTF-8, a damaged byte in the comment", optionsFile(utf8CommentDamaged, utf8Folder, utf8Ime),
         q("D:\\自动备份"), q("搜狗拼音"), true},
        {"UTF-16, a lone surrogate in the input method", utf16, q("D:\\自动备份"), q("搜狗") + replacement + q("拼音"),
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        writeFile(c.bytes);
        TfrmSysSet w;
        showPage(w, w.tbSysSet);
        EXPECT_EQ(w.edtAutoDir->text(), c.autoDir);
        EXPECT_EQ(w.cbbIme->currentText(), c.ime);
        ASSERT_FALSE(w.btnShowWarning->isChecked());
        // Switching the warning flag from 0 to 1 is the only edit, so the only expected byte
        // change is in that line.
        w.btnShowWarning->click();
        save(w, "友情提示", "参数已更改成功！");

        // A UTF-16LE BOM marks a wide file, whose lines must be searched for and replaced in
        // UTF-16.
        const bool wide = c.bytes.startsWith("\xFF\xFE");
        const auto encoded = [&](const char *line) {
            return wide ? QByteArray(QStringEncoder(QStringConverter::Utf16LE)(QString::fromLatin1(line)))
                        : QByteArray(line);
        };
        // The expected file is the input with just the warning line rewritten, in the input's own
        // encoding.
        const QByteArray expected = QByteArray(c.bytes).replace(encoded("iShowWarning=0"), encoded("iShowWarning=1"));
        const QByteArray after = fileBytes();
        if (c.complete) {
            EXPECT_EQ(after, expected);
        } else {
            // For an incomplete file, everything up to its old end must be unchanged, and only the
            // appended lines may follow.
            ASSERT_TRUE(after.startsWith(expected));
            // What follows is one line for each option the file lacked.
            for (const QByteArray &line : after.mid(expected.size()).split('\n')) {
                if (line.isEmpty())
                    continue;
                // Each appended line ends in CR before its LF, matching the CRLF lines of the file
                // it extends.
                EXPECT_TRUE(line.endsWith('\r')) << line.toStdString();
                const QByteArray name = line.left(line.indexOf('='));
                EXPECT_FALSE(name.isEmpty());
                // Matching "\n" + name + "=" checks for the key only at the start of a line. This
                // proves each appended option was really absent from the input.
                EXPECT_FALSE(c.bytes.contains("\n" + name + "=")) << line.toStdString();
            }
        }
        // Reading the key back through IniFile must give exactly what the page showed, including
        // any replacement characters.
        EXPECT_EQ(key("SysSet", "IME"), c.ime);
        EXPECT_EQ(key("SysSet", "iShowWarning"), QStringLiteral("1"));
        EXPECT_EQ(globals().AutoDir, c.autoDir);
    }
}

// A settings file that refuses the write leaves the page open with its edits and says why; the
// file and the globals stay as they were, and a value it can store is then saved.
TEST_F(SysSetTest, OptionsStayOpenWithTheirEditsWhenTheFileRefusesTheWrite)
{
    const QByteArray gbkIme("\xCB\xD1\xB9\xB7\xC6\xB4\xD2\xF4"); // 搜狗拼音
    struct Case {
        const char *name;
        QByteArray bytes;
        // The folder the user types. The file's encoding cannot hold it as it reads, so the write
        // is refused.
        QString folder;  // chosen, and refused
        const char *why; // the end of the message
    } cases[] = {
        {"a character code page 936 lacks", optionsFile("", "D:\\\xB1\xB8\xB7\xDD", gbkIme), q("D:\\备份\U00020000"),
         "不能写入配置文件：节 SysSet 键 AutoDir 的值含有配置文件的编码不能保存的字符。"},
        // The folder is its one line that reads better as code page 936 than as UTF-8; C3 A9
        // reads as 茅 so and as "é" in UTF-8.
        {"a file that would read otherwise", "[SysSet]\r\nAutoDir=\xB1\xB1\r\nIME=\xC3\xA9\r\n", q("D:\\bak"),
         "不能写入配置文件 %1：写入后读出的内容会不同。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.bytes);
        const QString autoDirBefore = globals().AutoDir;
        TfrmSysSet w;
        showPage(w, w.tbSysSet);
        w.edtAutoDir->setText(c.folder);
        w.btnShowWarning->click();
        {
            ScriptedResponder responder;
            responder.answerYes();
            QTest::mouseClick(w.btnSave, Qt::LeftButton);
            ASSERT_EQ(responder.shown().size(), 1u);
            EXPECT_EQ(responder.shown()[0].title, q("错误提示"));
            // The message is the save-failure prefix followed by the reason. In the second case,
            // %1 takes the settings file's path.
            EXPECT_EQ(responder.shown()[0].text, q("保存失败，错误信息：") + q(c.why).arg(iniPath()));
        }
        // A refused write keeps the dialog open with both edits, and leaves the file's bytes and
        // the globals' AutoDir as they were.
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.edtAutoDir->text(), c.folder);
        EXPECT_TRUE(w.btnShowWarning->isChecked());
        EXPECT_EQ(fileBytes(), c.bytes);
        EXPECT_EQ(globals().AutoDir, autoDirBefore);

        // The same still-open dialog then saves a folder the file can store, and the warning edit
        // made earlier is saved along with it.
        w.edtAutoDir->setText(q("D:\\备份"));
        save(w, "友情提示", "参数已更改成功！");
        EXPECT_EQ(key("SysSet", "AutoDir"), q("D:\\备份"));
        EXPECT_EQ(key("SysSet", "iShowWarning"), QStringLiteral("1"));
    }
}

// ---- "公司信息" ----

TEST_F(SysSetTest, CompanyAnEmptyTableGetsOneRow)
{
    // With the table empty the page shows no name, and its save inserts the one row the test then
    // finds.
    execSql(QStringLiteral("DELETE FROM ZLCOMPANY"));
    TfrmSysSet w;
    w.show();
    EXPECT_EQ(w.MainPage->currentWidget(), w.tbCompany);
    EXPECT_TRUE(w.edtName->text().isEmpty());
    // The padded name is stored and published trimmed.
    w.edtName->setText(q("  宏达商贸 "));
    w.edtPhone->setText(QStringLiteral("0571-1234"));
    save(w, "友情提示", "公司信息保存成功！");

    const QList<CompanyRow> rows = companyRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].name, q("宏达商贸"));
    EXPECT_EQ(rows[0].phone, QStringLiteral("0571-1234"));
    EXPECT_EQ(globals().CompanyName, q("宏达商贸"));
    EXPECT_EQ(globals().CompanyPhone, QStringLiteral("0571-1234"));
}

TEST_F(SysSetTest, CompanyChangesExactlyTheRowItLoaded)
{
    // The UPDATE has no WHERE, so it sets every row; the count check below expects there to be
    // one.
    execSql(QStringLiteral("UPDATE ZLCOMPANY SET COMPANYNAME = ?, COMPANYADDR = ?"), {q("旧名称"), q("旧地址")});
    {
        TfrmSysSet w;
        w.show();
        EXPECT_EQ(w.edtName->text(), q("旧名称"));
        EXPECT_EQ(w.edtAddr->text(), q("旧地址"));
        w.edtName->setText(q("新名称"));
        save(w, "友情提示", "公司信息保存成功！");
    }
    QList<CompanyRow> rows = companyRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].name, q("新名称"));
    EXPECT_EQ(rows[0].addr, q("旧地址"));

    // A second row, added outside the program: only the row the page showed changes.
    execSql(QStringLiteral("INSERT INTO ZLCOMPANY (COMPANYNAME, COMPANYADDR) VALUES (?, ?)"),
            {q("另一家"), q("另一地址")});
    // The name the page loaded identifies the row it must change, since the rows come back in no
    // fixed order.
    QString loaded;
    {
        TfrmSysSet w;
        w.show();
        loaded = w.edtName->text();
        w.edtAddr->setText(q("新地址"));
        save(w, "友情提示", "公司信息保存成功！");
    }
    rows = companyRows();
    ASSERT_EQ(rows.size(), 2);
    int changed = 0;
    for (const CompanyRow &row : rows) {
        if (row.name == loaded) {
            EXPECT_EQ(row.addr, q("新地址"));
            ++changed;
        } else {
            EXPECT_NE(row.addr, q("新地址"));
        }
    }
    EXPECT_EQ(changed, 1);
}

TEST_F(SysSetTest, CompanyBlankNameIsRefusedWithNothingWritten)
{
    globals().CompanyName = q("宏达商贸");
    TfrmSysSet w;
    w.show();
    w.edtName->setText(QStringLiteral("   "));
    w.edtAddr->setText(q("某地"));
    ScriptedResponder responder;
    responder.answerYes();
    QTest::mouseClick(w.btnSave, Qt::LeftButton);
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].title, q("系统警告"));
    EXPECT_EQ(responder.shown()[0].text, q("公司名称不能为空，这里将作为所有报表的标题信息打印。"));
    EXPECT_TRUE(w.isVisible());
    // value(0) gives an empty row when the table has none, so an empty address is expected either
    // way.
    EXPECT_EQ(companyRows().value(0).addr, QString());
    EXPECT_EQ(globals().CompanyName, q("宏达商贸"));
}

TEST_F(SysSetTest, CompanyDatabaseErrorLeavesTheGlobalsAsTheyWere)
{
    globals().CompanyName = q("宏达商贸");
    TfrmSysSet w;
    w.show();
    // The row the page loaded is removed by another client before the save.
    execSql(QStringLiteral("DELETE FROM ZLCOMPANY"));
    w.edtName->setText(q("新名称"));
    // Going through save() also checks that this database error closes the dialog, unlike a
    // refused settings-file write.
    save(w, "错误提示", "保存失败，错误信息：公司信息已被其他用户删除，请关闭窗口后重新打开。");
    EXPECT_TRUE(companyRows().isEmpty());
    EXPECT_EQ(globals().CompanyName, q("宏达商贸"));
}

TEST_F(SysSetTest, OnlyThePageShowingIsSavedAndLeavingAPageDropsItsEdits)
{
    TfrmSysSet w;
    w.show();
    w.edtName->setText(q("未保存的名称"));
    w.MainPage->setCurrentWidget(w.tbFloat);
    w.MainPage->setCurrentWidget(w.tbCompany);
    // Leaving the page and returning drops the unsaved name and re-reads the template's row, whose
    // name is empty.
    EXPECT_EQ(w.edtName->text(), QString()); // read again from the table

    w.edtName->setText(q("未保存的名称"));
    w.MainPage->setCurrentWidget(w.tbFloat);
    // Index 4 is four decimals, written as "0.0000". The company page's edit is not saved because
    // that page is not showing.
    w.cbbPrice->setCurrentIndex(4);
    save(w, "友情提示", "小数点设置成功！");
    EXPECT_EQ(companyRows().value(0).name, QString());
    EXPECT_EQ(key("FloatSet", "PriceSet"), QStringLiteral("0.0000"));
}

} // namespace
