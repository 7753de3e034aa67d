#include "windows/masterdata/Unit_EditEmployee.h"

#include "engine/core/Clock.h"
#include "engine/core/Common.h"
#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "windows/masterdata/MasterRecordChecks.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/FormBuilding.h"
#include "windows/widgets/ModalSeam.h"
#include "windows/widgets/TypingRefuser.h"
#include "windows/widgets/Unit_ClassSelect.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>

namespace {

const QString kWarningTitle = QStringLiteral("系统警告");
const QString kMale = QStringLiteral("男性");
const QString kFemale = QStringLiteral("女性");
const QString kEmployed = QStringLiteral("在职");
const QString kLeft = QStringLiteral("离职");

} // namespace

TfrmEditEmployee::TfrmEditEmployee(QWidget *parent) : TfrmBaseBaseInfoInput(parent)
{
    setObjectName(QStringLiteral("frmEditEmployee"));
    setWindowTitle(QStringLiteral("员工资料"));

    auto *grid = new QGridLayout(body());
    grid->setContentsMargins(0, 0, 0, 0);
    lblCode->setText(QStringLiteral("职员工号"));
    lblCode->setStyleSheet(QStringLiteral("color: red"));

    edtName = FormBuilding::lineEdit(body(), "edtName");
    auto *refuser = new TypingRefuser(this);
    cbbSex = new QComboBox(body());
    cbbSex->setObjectName(QStringLiteral("cbbSex"));
    cbbSex->addItems({kMale, kFemale});
    cbbState = new QComboBox(body());
    cbbState->setObjectName(QStringLiteral("cbbState"));
    cbbState->addItems({kEmployed, kLeft});
    for (QComboBox *box : {cbbSex, cbbState})
        box->installEventFilter(refuser);
    edtClass = FormBuilding::lineEdit(body(), "edtClass");
    edtClass->setReadOnly(true);
    QAction *pickClass =
        edtClass->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    pickClass->setObjectName(QStringLiteral("actClass"));
    pickClass->setToolTip(QStringLiteral("选择部门"));
    dDate = new QDateEdit(body());
    dDate->setObjectName(QStringLiteral("dDate"));
    dDate->setCalendarPopup(true);
    dDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dDate->setDate(Clock::today());
    edtPhone = FormBuilding::lineEdit(body(), "edtPhone");
    edtAddr = FormBuilding::lineEdit(body(), "edtAddr");
    mmNote = new QPlainTextEdit(body());
    mmNote->setObjectName(QStringLiteral("mmNote"));
    mmNote->setFixedHeight(60);
    btnDefault = new QCheckBox(QStringLiteral("设为单据的默认经手人"), body());
    btnDefault->setObjectName(QStringLiteral("btnDefault"));
    edtIMCode = FormBuilding::lineEdit(body(), "edtIMCode");
    edtIMCode->setReadOnly(true);
    btnAutoCode = new QCheckBox(QStringLiteral("工号自动编码"), body());
    btnAutoCode->setObjectName(QStringLiteral("btnAutoCode"));

    lblName = FormBuilding::fieldLabel(body(), QStringLiteral("职员姓名"), edtName, true);
    lblSex = FormBuilding::fieldLabel(body(), QStringLiteral("职员性别 "), cbbSex, true);
    lblState = FormBuilding::fieldLabel(body(), QStringLiteral("在职状态"), cbbState, true);
    lblClass = FormBuilding::fieldLabel(body(), QStringLiteral("所属部门"), edtClass, true);
    lblDate = FormBuilding::fieldLabel(body(), QStringLiteral("入职日期"), dDate);
    lblPhone = FormBuilding::fieldLabel(body(), QStringLiteral("联系电话"), edtPhone);
    lblAddr = FormBuilding::fieldLabel(body(), QStringLiteral("联系地址"), edtAddr);
    lblNote = FormBuilding::fieldLabel(body(), QStringLiteral("备注说明 "), mmNote);
    lblIMCode = FormBuilding::fieldLabel(body(), QStringLiteral("拼音简码"), edtIMCode);

    const QList<QPair<QLabel *, QWidget *>> rows = {
        {lblName, edtName}, {lblSex, cbbSex},     {lblState, cbbState}, {lblClass, edtClass},
        {lblDate, dDate},   {lblPhone, edtPhone}, {lblAddr, edtAddr},   {lblIMCode, edtIMCode},
    };
    FormBuilding::layOutPairs(*grid, rows, 2);
    const int next = int(rows.size() + 1) / 2;
    grid->addWidget(lblNote, next, 0);
    grid->addWidget(mmNote, next, 1, 1, 3);
    grid->addWidget(btnDefault, next + 1, 1);
    grid->addWidget(btnAutoCode, next + 1, 3);

    FormBuilding::chainTabOrder(edtCode, {edtName, cbbSex, cbbState, edtClass, dDate, edtPhone, edtAddr, mmNote,
                                          btnDefault, edtIMCode, btnAutoCode});

    connect(edtName, &QLineEdit::textChanged, this, &TfrmEditEmployee::edtNameChange);
    connect(pickClass, &QAction::triggered, this, &TfrmEditEmployee::edtClassRightButtonClick);
    connect(btnAutoCode, &QCheckBox::toggled, this, &TfrmEditEmployee::btnAutoCodeClick);
}

void TfrmEditEmployee::showEvent(QShowEvent *event)
{
    TfrmBaseBaseInfoInput::showEvent(event);
    FormShow();
    if (FOpt == otAdd && !edtCode->isEnabled())
        edtName->setFocus();
}

void TfrmEditEmployee::FormShow()
{
    // Captions renamed in the list carry over while the list is open.
    const DataGrid *list = m_labelSource.data();
    if (!list || !list->isOpen())
        return;
    const QList<QPair<const char *, QLabel *>> captions = {
        {"EmpCode", lblCode},   {"EmpName", lblName},   {"EmpSex", lblSex},
        {"EmpState", lblState}, {"EmpInDate", lblDate}, {"imcode", lblIMCode},
        {"EmpPhone", lblPhone}, {"EmpAddr", lblAddr},   {"EmpNote", lblNote},
    };
    for (const auto &[field, caption] : captions) {
        const int column = list->model()->columnOfField(QLatin1String(field));
        if (column >= 0)
            caption->setText(list->columnTitle(column));
    }
}

QString TfrmEditEmployee::nextAutoCode()
{
    return AutoCodeOrNotice([] { return MasterRecord::employee().nextAutoCode(*dm()); });
}

EmployeeRecord TfrmEditEmployee::gather(const QString &code) const
{
    EmployeeRecord e;
    e.code = code.trimmed();
    e.name = edtName->text().trimmed();
    e.sex = cbbSex->currentText().trimmed();
    e.phone = edtPhone->text().trimmed();
    e.addr = edtAddr->text().trimmed();
    e.inDate = dDate->date();
    e.note = mmNote->toPlainText().trimmed();
    e.employed = cbbState->currentText() == kEmployed;
    e.classId = m_classId;
    e.imCode = edtIMCode->text();
    return e;
}

bool TfrmEditEmployee::SaveNewRecord()
{
    try {
        // Drawn again now: another client may have taken the code shown meanwhile.
        const QString code = btnAutoCode->isChecked() ? nextAutoCode() : edtCode->text().trimmed();
        if (code.isEmpty())
            return false; // the data module has said why no code could be drawn
        EmployeeStore(*dm()).insert(gather(code));
    } catch (const std::exception &e) {
        ShowFailureWarning(e);
        return false;
    }
    // Only a saved employee becomes the default handler.
    SaveDefaultEmp();
    btnDefault->setChecked(false);
    return true;
}

bool TfrmEditEmployee::SaveEditRecord()
{
    try {
        EmployeeStore(*dm()).update(FOldCode, gather(edtCode->text()));
    } catch (const std::exception &e) {
        const QString message = errorText(e);
        if (message.toLower().contains(QStringLiteral("violation of primary or unique key")))
            ShowWarning(QStringLiteral("系统已存在相同工号，请重新输入。"), kWarningTitle);
        else
            ShowWarning(QStringLiteral("错误信息：") + message, kWarningTitle);
        return false;
    }
    FOldCode = edtCode->text().trimmed();
    SaveDefaultEmp();
    btnDefault->setChecked(false);
    return true;
}

bool TfrmEditEmployee::CheckInput()
{
    const MasterRecord &record = MasterRecord::employee();
    if (!CheckRequiredFields(record, {{QStringLiteral("EMPCODE"), edtCode},
                                      {QStringLiteral("EMPNAME"), edtName},
                                      {QStringLiteral("EMPSEX"), cbbSex},
                                      {QStringLiteral("CLASSID"), edtClass},
                                      {QStringLiteral("EMPSTATE"), cbbState}}))
        return false;
    if (!NewCodeIsFree(
            edtCode, [](const QString &c) { return EmployeeStore(*dm()).codeExists(c); }, record.codeTaken))
        return false;
    return true;
}

void TfrmEditEmployee::SaveDefaultEmp()
{
    if (!btnDefault->isChecked())
        return;
    const QString name = edtName->text().trimmed();
    try {
        IniFile(SettingsFile::path(globals().sAppPath))
            .writeString(QLatin1String(SettingsFile::kSysSet), QStringLiteral("DefaultEmp"), name);
    } catch (const IniRefused &e) {
        // The default stays the one the file keeps.
        ShowWarning(QStringLiteral("职员姓名") + e.problem() + QStringLiteral("，不能设为单据的默认经手人。"),
                    kWarningTitle);
        return;
    } catch (const std::exception &e) {
        ShowError(errorText(e), QStringLiteral("错误提示"));
    }
    globals().DefaultEmp = name;
}

void TfrmEditEmployee::AddRecord()
{
    TfrmBaseBaseInfoInput::AddRecord();
    cbbSex->setCurrentText(kMale);
    cbbState->setCurrentText(kEmployed);
    if (edtCode->isVisible() && edtCode->isEnabled())
        edtCode->setFocus();
    if (globals().AutoEmpCode == 1) {
        btnAutoCode->setChecked(true);
        edtName->setFocus();
        if (edtCode->text().isEmpty()) {
            // No code could be drawn: automatic coding goes off (the tick's handler writes the
            // setting) and the code is typed.
            btnAutoCode->setChecked(false);
            edtCode->setEnabled(true);
        }
    }
    ModalSeam::exec(*this);
}

bool TfrmEditEmployee::load(const QString &code)
{
    DataSet row;
    try {
        row = EmployeeStore(*dm()).row(code);
    } catch (const std::exception &e) {
        ShowError(errorText(e), QStringLiteral("错误提示"));
        return false;
    }
    if (row.isEmpty())
        return false;
    const auto text = [&row](const char *column) { return row.value(0, QLatin1String(column)).toString().trimmed(); };
    FOldCode = text("EMPCODE");
    const int classId = row.value(0, QStringLiteral("CLASSID")).toInt();
    chooseClass(classId, dm()->GetZlClassCodeAndName(QLatin1String(kClassTable), classId));
    edtCode->setText(FOldCode);
    edtName->setText(text("EMPNAME"));
    cbbSex->setCurrentText(text("EMPSEX"));
    edtPhone->setText(text("EMPPHONE"));
    edtAddr->setText(text("EMPADDR"));
    const QDate inDate = row.value(0, QStringLiteral("EMPINDATE")).toDate();
    dDate->setDate(inDate.isValid() ? inDate : Clock::today());
    mmNote->setPlainText(text("EMPNOTE"));
    edtIMCode->setText(text("IMCODE"));
    cbbState->setCurrentText(row.value(0, QStringLiteral("EMPSTATE")).toBool() ? kEmployed : kLeft);
    return true;
}

void TfrmEditEmployee::EditRecord(const QString &ACode)
{
    TfrmBaseBaseInfoInput::EditRecord(ACode);
    // The employee number can be changed by typing.
    edtCode->setEnabled(true);
    btnAutoCode->setEnabled(false);
    if (!load(ACode))
        return;
    btnDefault->setChecked(globals().DefaultEmp.trimmed() == edtName->text().trimmed());
    ModalSeam::exec(*this);
}

void TfrmEditEmployee::ShowRecord(const QString &ACode)
{
    if (!load(ACode))
        return;
    ViewRecord(ACode);
    ModalSeam::exec(*this);
}

void TfrmEditEmployee::edtNameChange()
{
    edtIMCode->setText(EmployeeStore::imCodeOf(edtName->text()));
}

void TfrmEditEmployee::chooseClass(int id, const QString &shown)
{
    // A class no longer on record (shown as nothing) names none.
    m_classId = shown.trimmed().isEmpty() ? 0 : id;
    edtClass->setText(m_classId ? shown : QString());
}

void TfrmEditEmployee::edtClassRightButtonClick()
{
    TfrmClassSelect picker(this);
    picker.ShowMe(QLatin1String(kClassTable));
    chooseClass(picker.chosenClassId(), picker.GetClass());
}

void TfrmEditEmployee::btnAutoCodeClick(bool checked)
{
    globals().AutoEmpCode = checked ? 1 : 0;
    try {
        IniFile(SettingsFile::path(globals().sAppPath))
            .writeInteger(QLatin1String(SettingsFile::kSysSet), QStringLiteral("AutoEmpCode"), globals().AutoEmpCode);
    } catch (const std::exception &e) {
        ShowError(errorText(e), QStringLiteral("错误提示"));
    }
    edtCode->setEnabled(!checked);
    if (checked)
        edtCode->setText(nextAutoCode());
    else
        edtCode->clear();
}

QString TfrmEditEmployee::NewAutoCode()
{
    if (globals().AutoEmpCode != 1)
        return QString();
    return AutoCodeOrNotice([] { return MasterRecord::employee().nextAutoCode(*dm()); });
}
