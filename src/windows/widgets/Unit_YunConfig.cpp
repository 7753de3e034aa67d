/*
 * Lets the user view and replace the cloud key stored in the Servercfg section of the settings
 * file. The constructor fixes strAppPath once, from the global program path or, while that is
 * empty, from the startup path, and fills the box from that file, so the save writes to the same
 * file the box was read from. A save refuses blank input, joins a key pasted over several lines
 * into one line, and accepts the dialog only after the write succeeded; a refused write shows its
 * message and keeps the dialog open with the text.
 */
#include "windows/widgets/Unit_YunConfig.h"

#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"
#include "engine/core/Startup.h"
#include "windows/widgets/CommonDialogs.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
const QString kKey = QStringLiteral("UKEY");
} // namespace

TfrmYunConfig::TfrmYunConfig(QWidget *parent) : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmYunConfig"));
    setWindowTitle(QStringLiteral("云端服务器配置"));
    setFixedSize(kWidth, kHeight);

    lblKey = new QLabel(QStringLiteral("请输入Brenlo软件云端身份验证密匙："), this);
    lblKey->setGeometry(12, 10, 498, 20);
    memKey = new QPlainTextEdit(this);
    memKey->setObjectName(QStringLiteral("memKey"));
    memKey->setGeometry(12, 34, 498, 98);
    memKey->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    btnSave = new QPushButton(QStringLiteral("保存配置"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setGeometry(410, 142, 100, 28);
    btnSave->setDefault(true);
    connect(btnSave, &QPushButton::clicked, this, &TfrmYunConfig::btnSaveClick);

    strAppPath = globals().sAppPath.isEmpty() ? Startup::appPath() : globals().sAppPath;
    const IniFile ini(SettingsFile::path(strAppPath));
    // A missing key leaves the box empty.
    memKey->setPlainText(ini.readString(QLatin1String(SettingsFile::kServercfg), kKey, QString()));
}

void TfrmYunConfig::btnSaveClick()
{
    QString key = memKey->toPlainText();
    if (key.trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请输入密匙。"), QStringLiteral("友情提示"));
        return;
    }
    // A key pasted over several lines is one line of Base64 text.
    key.remove(QLatin1Char('\r'));
    key.remove(QLatin1Char('\n'));
    key = key.trimmed();
    try {
        IniFile ini(SettingsFile::path(strAppPath));
        ini.writeString(QLatin1String(SettingsFile::kServercfg), kKey, key);
    } catch (const IniWriteError &e) {
        ShowError(QString::fromStdString(e.what()), QStringLiteral("错误提示"));
        return;
    }
    ShowInfo(QStringLiteral("服务器配置信息保存成功，请重新启动本软件。"), QStringLiteral("友情提示"));
    accept();
}
