/*
 * Edits the server connection settings in the settings file's server section: address, port,
 * database user and a Base64-encoded password. Each explicit show reloads the fields from the
 * file, using the connection defaults for missing keys. It also collapses the window to its short
 * height; "更多" toggles the taller height that reveals the port, user and password fields. Saving
 * checks the three required fields, writes all four keys in one call and asks for a restart.
 */
#include "windows/widgets/Unit_NetConfig.h"

#include "engine/core/Common.h"
#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"
#include "engine/core/Startup.h"
#include "windows/widgets/CommonDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>

namespace {

const QString kWarningTitle = QStringLiteral("系统警告");
const QString kAddressKey = QStringLiteral("ServerIP");
const QString kPortKey = QStringLiteral("ServerPort");
// The key the local-network connections read the user from, so what is saved is what is used.
const QString kUserKey = QStringLiteral("LoginName");
const QString kPasswordKey = QStringLiteral("PWD");
// What the connections use when a key is missing.
const QString kDefaultPort = QStringLiteral("9291");
const QString kDefaultUser = QStringLiteral("SYSDBA");

QString settingsPath()
{
    // Falls back to Startup::appPath() when sAppPath is empty, so the settings file can still be
    // found.
    const QString appPath = globals().sAppPath.isEmpty() ? Startup::appPath() : globals().sAppPath;
    return SettingsFile::path(appPath);
}

} // namespace

TfrmNetConfig::TfrmNetConfig(QWidget *parent) : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmNetConfig"));
    setWindowTitle(QStringLiteral("服务器配置程序"));
    // Single border with the system menu: no resizing, no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // Fixed size; only btnMoreClick and FormShow change the height afterwards, through
    // setFixedHeight.
    setFixedSize(kWidth, kHeight);

    imgTop = new QLabel(this);
    imgTop->setObjectName(QStringLiteral("imgTop"));
    imgTop->setGeometry(0, 0, kWidth, kStripHeight);
    imgTop->setAutoFillBackground(true);
    QPalette strip = imgTop->palette();
    strip.setColor(QPalette::Window, QColor(0x2B, 0x6C, 0xB0));
    imgTop->setPalette(strip);

    lblIP = new QLabel(QStringLiteral("请输入服务器端电脑的IP地址或计算机名称"), this);
    lblIP->setGeometry(20, 84, 340, 20);
    edtIP = new QLineEdit(this);
    edtIP->setObjectName(QStringLiteral("edtIP"));
    edtIP->setGeometry(20, 108, 340, 24);
    lblIP->setBuddy(edtIP);

    btnLan = new QRadioButton(QStringLiteral("局域网服务器"), this);
    btnLan->setObjectName(QStringLiteral("btnLan"));
    btnLan->setGeometry(20, 144, 200, 22);
    // This is the only radio button and it starts checked; saving does nothing while it is
    // unchecked.
    btnLan->setChecked(true);

    btnSave = new QPushButton(QStringLiteral("保存(&Y)"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setGeometry(100, 232, 80, 28);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(190, 232, 80, 28);
    btnMore = new QPushButton(QStringLiteral("更多(&M)..."), this);
    btnMore->setObjectName(QStringLiteral("btnMore"));
    btnMore->setGeometry(280, 232, 80, 28);
    connect(btnSave, &QPushButton::clicked, this, &TfrmNetConfig::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmNetConfig::reject);
    connect(btnMore, &QPushButton::clicked, this, &TfrmNetConfig::btnMoreClick);

    // The part below the collapsed height, shown by "更多".
    lblPort = new QLabel(QStringLiteral("服务器端口号："), this);
    lblPort->setGeometry(20, 304, 110, 24);
    edtPort = new QLineEdit(this);
    edtPort->setObjectName(QStringLiteral("edtPort"));
    edtPort->setGeometry(130, 304, 230, 24);
    // Digits only; an empty box passes the validator and is caught by the required-field check
    // when saving.
    edtPort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edtPort));
    lblPort->setBuddy(edtPort);

    lblName = new QLabel(QStringLiteral("数据库用户名："), this);
    lblName->setGeometry(20, 344, 110, 24);
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setGeometry(130, 344, 230, 24);
    lblName->setBuddy(edtName);

    lblPwd = new QLabel(QStringLiteral("SA用户密码："), this);
    lblPwd->setGeometry(20, 384, 110, 24);
    edtPwd = new QLineEdit(this);
    edtPwd->setObjectName(QStringLiteral("edtPwd"));
    edtPwd->setGeometry(130, 384, 230, 24);
    edtPwd->setEchoMode(QLineEdit::Password);
    lblPwd->setBuddy(edtPwd);

    setTabOrder(edtIP, btnLan);
    setTabOrder(btnLan, btnSave);
    setTabOrder(btnSave, btnCancel);
    setTabOrder(btnCancel, btnMore);
    setTabOrder(btnMore, edtPort);
    setTabOrder(edtPort, edtName);
    setTabOrder(edtName, edtPwd);
}

void TfrmNetConfig::showEvent(QShowEvent *event)
{
    // FormShow runs before the base handler, so the fields and the collapsed height are set as the
    // window appears.
    if (!event->spontaneous())
        FormShow();
    TfrmBase::showEvent(event);
}

void TfrmNetConfig::FormShow()
{
    // Each explicit show starts collapsed, whatever height the last use left.
    setFixedHeight(kHeight);
    const IniFile ini(settingsPath());
    const QString section = QLatin1String(SettingsFile::kServercfg);
    edtPort->setText(ini.readString(section, kPortKey, kDefaultPort));
    edtName->setText(ini.readString(section, kUserKey, kDefaultUser));
    // A missing password key means the default server password; a present one is Base64-decoded,
    // as btnSaveClick wrote it.
    edtPwd->setText(ini.valueExists(section, kPasswordKey)
                        ? Base64Decode(ini.readString(section, kPasswordKey, QString()))
                        : QLatin1String(SettingsFile::kDefaultServerPassword));
    edtIP->setText(ini.readString(section, kAddressKey, QStringLiteral("127.0.0.1")));
}

void TfrmNetConfig::btnMoreClick()
{
    // Toggles: at the taller height it collapses, at any other height it expands.
    setFixedHeight(height() == kMoreHeight ? kHeight : kMoreHeight);
}

void TfrmNetConfig::btnSaveClick()
{
    // Nothing is saved and nothing is said while the LAN button is unchecked.
    if (!btnLan->isChecked())
        return;
    struct Required {
        QLineEdit *box;
        const char *name;
        const char *message;
    };
    // The fields are checked in this order, and the first failure gets a warning and the focus.
    // The password is not required, so an empty one is saved as well.
    const Required required[] = {
        {edtIP, "服务器名或IP地址", "服务器名或IP地址不能为空。"},
        {edtPort, "服务器端口号", "请输入服务器端口号。"},
        {edtName, "数据库用户名", "数据库用户名不能为空。默认为：SYSDBA"},
    };
    for (const Required &r : required) {
        const QString text = r.box->text().trimmed();
        // A pasted line break would add lines of its own to the settings file.
        const QString problem = IniFile::refusal(IniFile::Part::Value, text);
        // An empty box gets its own message; a refused value gets the field name followed by the
        // refusal text IniFile gives.
        if (text.isEmpty() || !problem.isEmpty()) {
            ShowWarning(text.isEmpty() ? QString::fromUtf8(r.message)
                                       : QString::fromUtf8(r.name) + problem + QStringLiteral("，配置没有保存。"),
                        kWarningTitle);
            r.box->setFocus();
            return;
        }
    }
    try {
        // All four keys go in one writeStrings call, trimmed, with the password Base64-encoded to
        // match FormShow's decoding. On a write error the window stays open with the fields as
        // typed.
        IniFile(settingsPath())
            .writeStrings(QLatin1String(SettingsFile::kServercfg),
                          {{kAddressKey, edtIP->text().trimmed()},
                           {kPortKey, edtPort->text().trimmed()},
                           {kUserKey, edtName->text().trimmed()},
                           {kPasswordKey, Base64Encode(edtPwd->text().trimmed())}});
    } catch (const IniWriteError &e) {
        ShowError(QString::fromStdString(e.what()), QStringLiteral("错误提示"));
        return;
    }
    // Only a successful write reaches the success message and accept().
    ShowInfo(QStringLiteral("服务器配置信息保存成功，请重新启动本软件。"), QStringLiteral("友情提示"));
    accept();
}
