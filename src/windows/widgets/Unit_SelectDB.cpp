/*
 * Runs the account-set choice at start-up. Execute calls FormCreate, which accepts three DBType
 * values, hides the create, delete and password buttons outside the mode that calls
 * ConnToLocalFireBird, connects the AccountSetRegistry under a wait window, and loads the list
 * into fdQuery and the grid. The window then runs modally; login copies the chosen name and server
 * folder into the global settings and sets CanLogin. Adding, deleting and password changes go
 * through the registry and reload the list. m_listOpen records whether the last load succeeded,
 * and the destructor closes the registry unless a login happened.
 */
#include "windows/widgets/Unit_SelectDB.h"

#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/Startup.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/ModalSeam.h"
#include "windows/widgets/Unit_AddDB.h"
#include "windows/widgets/Unit_NetConfig.h"
#include "windows/widgets/Unit_Process.h"
#include "windows/widgets/Unit_YunConfig.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kInfoTitle = QStringLiteral("友情提示");
const QString kWarningTitle = QStringLiteral("系统警告");
const QString kErrorTitle = QStringLiteral("错误提示");
const QString kPasswordTitle = QStringLiteral("账套密码");

// The order matches the header labels and the cells built in fillGrid; colId and colPwd are
// hidden.
enum Column { colId, colPwd, colName, colDate, colNote };

// An input box whose answer is hidden while typed; cancelling gives an empty answer.
QString askPassword(QWidget *parent, const QString &prompt)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(kPasswordTitle);
    dialog.setLabelText(prompt);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    // Any result other than Accepted gives an empty string, which the callers cannot tell apart
    // from an empty typed password.
    if (ModalSeam::exec(dialog) != QDialog::Accepted)
        return QString();
    return dialog.textValue();
}

QString messageOf(const std::exception &e)
{
    // Prefers the message of SqlError, then of ServerAgentError, and otherwise decodes what() as
    // UTF-8.
    if (auto *sql = dynamic_cast<const SqlError *>(&e))
        return sql->message();
    if (auto *agent = dynamic_cast<const ServerAgentError *>(&e))
        return agent->message();
    return QString::fromStdString(e.what());
}

} // namespace

TfrmSelectDB::TfrmSelectDB(QWidget *parent) : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmSelectDB"));
    setWindowTitle(QStringLiteral("选择账套"));
    resize(520, 340);

    grdDB = new QTableWidget(0, 5, this);
    grdDB->setObjectName(QStringLiteral("grdDB"));
    grdDB->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("DBPWD"), QStringLiteral("账套名称"),
                                      QStringLiteral("建立时间"), QStringLiteral("账套说明")});
    grdDB->setColumnHidden(colId, true);
    grdDB->setColumnHidden(colPwd, true);
    grdDB->setColumnWidth(colName, 100);
    grdDB->setColumnWidth(colDate, 110);
    grdDB->setColumnWidth(colNote, 230);
    // Read-only, whole-row, single selection: the current row is the one currentName and currentId
    // read.
    grdDB->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDB->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDB->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDB->verticalHeader()->setDefaultSectionSize(22);
    // A double-click runs the same checks as the login button.
    connect(grdDB, &QTableWidget::cellDoubleClicked, this, [this] { btnLoginClick(); });

    btnLogin = new QPushButton(QStringLiteral("登陆账套"), this);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    // As the default button, it is what Enter presses in this window.
    btnLogin->setDefault(true);
    btnAdd = new QPushButton(QStringLiteral("建立账套"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnDelete = new QPushButton(QStringLiteral("删除账套"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnPassword = new QPushButton(QStringLiteral("账套密码"), this);
    btnPassword->setObjectName(QStringLiteral("btnPassword"));
    connect(btnLogin, &QPushButton::clicked, this, &TfrmSelectDB::btnLoginClick);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmSelectDB::btnAddClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmSelectDB::btnDeleteClick);
    connect(btnPassword, &QPushButton::clicked, this, &TfrmSelectDB::btnPasswordClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {btnLogin, btnAdd, btnDelete, btnPassword}) {
        button->setMinimumSize(85, 28);
        buttons->addWidget(button);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grdDB);
    layout->addLayout(buttons);
}

TfrmSelectDB::~TfrmSelectDB()
{
    fdQuery.clearAll();
    // Without a choice the program ends; with one, the data module takes the connection over.
    if (!CanLogin)
        m_registry.close();
}

bool TfrmSelectDB::Execute()
{
    if (!FormCreate())
        return false;
    // The result of exec is ignored; only btnLoginClick sets CanLogin, so closing the window any
    // other way makes Execute return false.
    ModalSeam::exec(*this);
    return CanLogin;
}

bool TfrmSelectDB::FormCreate()
{
    Settings &g = globals();
    // The application path is filled only when still empty, so a value set earlier wins.
    if (g.sAppPath.isEmpty())
        g.sAppPath = Startup::appPath();
    // Reset first, so any early return leaves CanLogin false.
    CanLogin = false;
    const int dbType = g.DBType;
    // Any DBType other than these three ends start-up after the warning.
    if (dbType != 326 && dbType != 929 && dbType != 912) {
        ShowWarning(QStringLiteral("没有该软件连接类型"), kWarningTitle);
        return false;
    }
    // Only the mode that uses ConnToLocalFireBird keeps the create, delete and password buttons.
    if (dbType != 326) {
        btnAdd->hide();
        btnDelete->hide();
        btnPassword->hide();
    }
    try {
        if (dbType == 326)
            ConnToLocalFireBird();
        else if (dbType == 929)
            ConnToNetFirebird();
        else
            ConnToYunFirebird();
    } catch (const std::exception &e) {
        ShowWarning(messageOf(e), kWarningTitle);
        // In the modes that use ConnToNetFirebird and ConnToYunFirebird, the mode's settings
        // window opens after the warning; FormCreate still returns false, so edited values apply
        // only at the next start.
        if (dbType == 929) {
            TfrmNetConfig config(this);
            ModalSeam::exec(config);
        } else if (dbType == 912) {
            TfrmYunConfig config(this);
            ModalSeam::exec(config);
        }
        return false;
    }
    // The list loads only after a connection succeeded; a failed load is reported inside
    // LoadMultiDB, and FormCreate still returns true, so the window opens with an empty grid in
    // which login refuses.
    LoadMultiDB();
    return true;
}

void TfrmSelectDB::ConnToLocalFireBird()
{
    // The wait window lives for the connect call and is destroyed when the function returns or
    // throws.
    TfrmProcess wait;
    wait.beginWait();
    CanLogin = false;
    // Cleared before connecting so a failed connect leaves no earlier folder; in this mode it
    // stays empty, and login stores an empty sDBServerDir.
    sServerDir.clear();
    m_registry.ConnToLocalFireBird(globals().sAppPath);
}

void TfrmSelectDB::ConnToNetFirebird()
{
    TfrmProcess wait;
    wait.beginWait();
    CanLogin = false;
    sServerDir.clear();
    m_registry.ConnToNetFirebird(globals().sAppPath, m_endpoints);
    sServerDir = m_registry.serverDir();
    // Here the key comes from the registry; ConnToYunFirebird reads it from the settings file
    // instead.
    strUKEY = m_registry.cloudKey();
}

void TfrmSelectDB::ConnToYunFirebird()
{
    TfrmProcess wait;
    wait.beginWait();
    CanLogin = false;
    sServerDir.clear();
    Settings &g = globals();
    const IniFile ini(SettingsFile::path(g.sAppPath));
    // A missing UKEY entry yields an empty string, which is passed on as it is; it is stored in
    // the globals before connecting, so it is set even when the connect throws.
    strUKEY = ini.readString(QLatin1String(SettingsFile::kServercfg), QStringLiteral("UKEY"), QString());
    g.sUKey = strUKEY;
    m_registry.ConnToYunFirebird(strUKEY, m_endpoints);
    sServerDir = m_registry.serverDir();
}

void TfrmSelectDB::LoadMultiDB()
{
    TfrmProcess wait;
    wait.beginWait(QStringLiteral("正在载入账套，请稍后......"));
    try {
        // On success the new list replaces fdQuery; on SqlError the list is cleared and m_listOpen
        // goes false, which makes login, delete and password change refuse. Other exception types
        // leave LoadMultiDB.
        fdQuery = m_registry.list();
        m_listOpen = true;
    } catch (const SqlError &e) {
        fdQuery.clearAll();
        m_listOpen = false;
        ShowError(QStringLiteral("读取账套管理文件失败。") + e.message(), kErrorTitle);
    }
    // The grid is rebuilt in both cases, so after a failure it shows no rows.
    fillGrid();
    wait.EndWait();
}

void TfrmSelectDB::fillGrid()
{
    // Setting the row count to zero first discards all old items before the table is sized for the
    // new list.
    grdDB->setRowCount(0);
    grdDB->setRowCount(fdQuery.rowCount());
    for (int row = 0; row < fdQuery.rowCount(); ++row) {
        const QVariant date = fdQuery.value(row, QStringLiteral("DBDATE"));
        const QString cells[] = {
            fdQuery.value(row, QStringLiteral("ID")).toString(),
            QString(), // the password never reaches the screen
            fdQuery.value(row, QStringLiteral("DBNAME")).toString(),
            date.isNull() ? QString() : date.toDate().toString(QLatin1String(Startup::kDateFormat)),
            fdQuery.value(row, QStringLiteral("DBNOTE")).toString(),
        };
        for (int column = 0; column < 5; ++column)
            grdDB->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    // Making the first row current lets Enter or the login button work without a click; with no
    // rows currentRow stays -1 and currentName returns empty.
    if (fdQuery.rowCount() > 0)
        grdDB->setCurrentCell(0, colName);
}

QString TfrmSelectDB::currentName() const
{
    const int row = grdDB->currentRow();
    // Guards both against no current row (-1) and against a grid row beyond fdQuery, giving an
    // empty name here and -1 in currentId.
    if (row < 0 || row >= fdQuery.rowCount())
        return QString();
    return fdQuery.value(row, QStringLiteral("DBNAME")).toString().trimmed();
}

int TfrmSelectDB::currentId() const
{
    const int row = grdDB->currentRow();
    if (row < 0 || row >= fdQuery.rowCount())
        return -1;
    return fdQuery.value(row, QStringLiteral("ID")).toInt();
}

void TfrmSelectDB::btnLoginClick()
{
    // Login needs a list that loaded and has rows, then a current row whose name is not blank.
    if (!m_listOpen || fdQuery.isEmpty()) {
        ShowError(QStringLiteral("当前没有账套信息，不能进入系统。"), kErrorTitle);
        return;
    }
    const QString name = currentName();
    if (name.isEmpty()) {
        ShowWarning(QStringLiteral("请选择一个账套。"), kWarningTitle);
        return;
    }
    Settings &g = globals();
    // The server folder is stored trimmed; after ConnToLocalFireBird it is empty.
    g.sDBServerDir = sServerDir.trimmed();
    g.sDBName = name;
    // Set before accept, so Execute returns true and the destructor leaves the registry open.
    CanLogin = true;
    accept();
}

void TfrmSelectDB::btnAddClick()
{
    TfrmAddDB dialog(m_registry, this);
    ModalSeam::exec(dialog);
    // The list reloads after the add dialog whatever its result, so a new account set shows at
    // once.
    LoadMultiDB();
}

void TfrmSelectDB::btnDeleteClick()
{
    if (!m_listOpen) {
        ShowWarning(QStringLiteral("当前没有账套信息。"), kWarningTitle);
        return;
    }
    const QString name = currentName();
    if (name.isEmpty()) {
        ShowWarning(QStringLiteral("请在列表中选择一个账套后点删除账套。"), kWarningTitle);
        return;
    }
    // The file is checked before the user is asked anything, so a missing file fails without
    // prompts.
    if (!m_registry.dbFileExists(name)) {
        ShowError(QStringLiteral("当前选中的账套文件不存在，删除失败。"), kErrorTitle);
        return;
    }
    if (!ShowQuestion(QStringLiteral("是否真的要删除当前选中的账套文件：[ ") + name + QStringLiteral(" ]"),
                      QStringLiteral("系统询问")))
        return;
    const QString typed =
        askPassword(this, QStringLiteral("输入账套密码:(默认为 %1)").arg(m_registry.defaultPassword()));
    const int id = currentId();
    // Only SqlError is caught here; other exception types leave the handler.
    try {
        if (!m_registry.verifyPassword(id, typed)) {
            ShowWarning(QStringLiteral("您提供的账套密码不正确，不能删除。"), kWarningTitle);
            return;
        }
        if (!m_registry.remove(id, name)) {
            ShowError(QStringLiteral("删除账套失败。"), kErrorTitle);
            return;
        }
    } catch (const SqlError &e) {
        ShowError(QStringLiteral("删除账套发生错误:") + e.message(), kErrorTitle);
        return;
    }
    // Reached only after a removal that returned true, so the grid drops the deleted row.
    LoadMultiDB();
}

void TfrmSelectDB::btnPasswordClick()
{
    if (!m_listOpen) {
        ShowWarning(QStringLiteral("当前没有账套信息。"), kWarningTitle);
        return;
    }
    const QString name = currentName();
    if (name.isEmpty()) {
        ShowWarning(QStringLiteral("请选择一个账套。"), kWarningTitle);
        return;
    }
    if (!m_registry.dbFileExists(name)) {
        ShowError(QStringLiteral("当前选中的账套文件不存在。"), kErrorTitle);
        return;
    }
    // All three answers are asked before anything is checked; cancelling any box gives an empty
    // answer.
    const QString oldPassword =
        askPassword(this, QStringLiteral("请输入旧密码：(默认为 %1)").arg(m_registry.defaultPassword()));
    const QString newPassword = askPassword(this, QStringLiteral("请输入新密码："));
    const QString repeated = askPassword(this, QStringLiteral("请再次输入新密码："));
    // The answers are compared trimmed, yet the untrimmed newPassword is stored: "abc " and "abc"
    // match, and "abc " is saved.
    if (newPassword.trimmed() != repeated.trimmed()) {
        ShowWarning(QStringLiteral("两次输入的新密码不一样，请重新输入。"), kWarningTitle);
        return;
    }
    const int id = currentId();
    try {
        if (!m_registry.verifyPassword(id, oldPassword)) {
            ShowWarning(QStringLiteral("输入的账套旧密码不正确，请重试。"), kWarningTitle);
            return;
        }
        // The success message follows unless verifyPassword fails or changePassword throws
        // SqlError.
        m_registry.changePassword(id, newPassword);
    } catch (const SqlError &e) {
        ShowError(QStringLiteral("修改失败：") + e.message(), kErrorTitle);
        return;
    }
    ShowInfo(QStringLiteral("该账套的新密码修改成功，请记住新密码。"), kInfoTitle);
}
