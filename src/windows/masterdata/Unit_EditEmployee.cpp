/*
 * A modal dialog that adds, edits and displays employee records by overriding the RecordEditor
 * hooks. The constructor builds the form, ties label captions to an employee list and chains the
 * tab order. startNew or readStored fill the form, CheckInput validates it, and insertRecord or
 * updateRecord write it through EmployeeStore. Both writes use gather to turn the widgets into one
 * EmployeeRecord. FOldCode keeps the code a record was read under, so an update finds the row even
 * after the code box is retyped. The default-handler tick is written to the settings file only in
 * afterSave.
 */
#include "windows/masterdata/Unit_EditEmployee.h"

#include "engine/core/Clock.h"
#include "engine/core/Common.h"
#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/masterdata/MasterRecord.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/FormBuilding.h"
#include "windows/widgets/ModalSeam.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

const QString kWarningTitle = QStringLiteral("系统警告");
const QString kMale = QStringLiteral("男性");
const QString kFemale = QStringLiteral("女性");
// These two texts are both the state box's choices and the mapping to the stored flag: gather
// stores true only for kEmployed, and load maps the flag back to one of them.
const QString kEmployed = QStringLiteral("在职");
const QString kLeft = QStringLiteral("离职");

} // namespace

TfrmEditEmployee::TfrmEditEmployee(QWidget *parent) : RecordEditor(parent)
{
    setObjectName(QStringLiteral("frmEditEmployee"));
    setWindowTitle(QStringLiteral("员工资料"));

    auto *grid = new QGridLayout(body());
    grid->setContentsMargins(0, 0, 0, 0);
    lblCode->setText(QStringLiteral("职员工号"));
    lblCode->setStyleSheet(QStringLiteral("color: red"));

    edtName = FormBuilding::lineEdit(body(), "edtName");
    cbbSex = choiceBox("cbbSex", {kMale, kFemale});
    cbbState = choiceBox("cbbState", {kEmployed, kLeft});
    edtClass = FormBuilding::lineEdit(body(), "edtClass");
    // Only the class picker fills this box; the id that gather stores comes from m_class, not from
    // this text.
    edtClass->setReadOnly(true);
    QAction *pickClass = pickerButton(edtClass, QStringLiteral("actClass"), QStringLiteral("选择部门"));
    m_class = ClassChoice(edtClass, QLatin1String(kClassTable));
    dDate = new QDateEdit(body());
    dDate->setObjectName(QStringLiteral("dDate"));
    dDate->setCalendarPopup(true);
    dDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // New records start on today's date; load replaces it with the stored one.
    dDate->setDate(Clock::today());
    edtPhone = FormBuilding::lineEdit(body(), "edtPhone");
    edtAddr = FormBuilding::lineEdit(body(), "edtAddr");
    mmNote = new QPlainTextEdit(body());
    mmNote->setObjectName(QStringLiteral("mmNote"));
    mmNote->setFixedHeight(60);
    btnDefault = new QCheckBox(QStringLiteral("设为单据的默认经手人"), body());
    btnDefault->setObjectName(QStringLiteral("btnDefault"));
    edtIMCode = FormBuilding::lineEdit(body(), "edtIMCode");
    // Filled from the name by edtNameChange, never typed.
    edtIMCode->setReadOnly(true);
    btnAutoCode = new QCheckBox(QStringLiteral("工号自动编码"), body());
    btnAutoCode->setObjectName(QStringLiteral("btnAutoCode"));
    useAutoCodes(btnAutoCode, "AutoEmpCode", &Settings::AutoEmpCode,
                 [] { return MasterRecord::employee().nextAutoCode(*dm()); });
    setKeyTakenOnEdit(QStringLiteral("系统已存在相同工号，请重新输入。"));

    // The four labels flagged true match the four fields besides the code that CheckInput
    // requires.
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
    // Eight pairs two per grid row take (8 + 1) / 2 = 4 rows. Rounding up means an odd count, such
    // as 9, still gives 5 and so lands past the half-filled row.
    const int next = int(rows.size() + 1) / 2;
    grid->addWidget(lblNote, next, 0);
    grid->addWidget(mmNote, next, 1, 1, 3);
    grid->addWidget(btnDefault, next + 1, 1);
    grid->addWidget(btnAutoCode, next + 1, 3);

    FormBuilding::chainTabOrder(edtCode, {edtName, cbbSex, cbbState, edtClass, dDate, edtPhone, edtAddr, mmNote,
                                          btnDefault, edtIMCode, btnAutoCode});

    // The lambda reads the QPointer on each use. A list set later by takeLabelsFrom is picked up,
    // and a destroyed list yields null.
    followListCaptions([this] { return m_labelSource.data(); }, {
                                                                    {"EmpCode", lblCode},
                                                                    {"EmpName", lblName},
                                                                    {"EmpSex", lblSex},
                                                                    {"EmpState", lblState},
                                                                    {"EmpInDate", lblDate},
                                                                    {"imcode", lblIMCode},
                                                                    {"EmpPhone", lblPhone},
                                                                    {"EmpAddr", lblAddr},
                                                                    {"EmpNote", lblNote},
                                                                });
    connect(edtName, &QLineEdit::textChanged, this, &TfrmEditEmployee::edtNameChange);
    connect(pickClass, &QAction::triggered, this, &TfrmEditEmployee::edtClassRightButtonClick);
}

void TfrmEditEmployee::showEvent(QShowEvent *event)
{
    RecordEditor::showEvent(event);
    // Only when adding and the code box is disabled does focus skip to the name.
    if (FOpt == otAdd && !edtCode->isEnabled())
        edtName->setFocus();
}

EmployeeRecord TfrmEditEmployee::gather(const QString &code) const
{
    EmployeeRecord e;
    // The code is passed in rather than read from the box, so insertRecord can store a code drawn
    // by codeToStore.
    e.code = code.trimmed();
    e.name = edtName->text().trimmed();
    e.sex = cbbSex->currentText().trimmed();
    e.phone = edtPhone->text().trimmed();
    e.addr = edtAddr->text().trimmed();
    e.inDate = dDate->date();
    e.note = mmNote->toPlainText().trimmed();
    // Any text other than kEmployed, including text typed into the box, is saved as left.
    e.employed = cbbState->currentText() == kEmployed;
    e.classId = m_class.id();
    // Unlike the other fields, the pinyin code is stored untrimmed.
    e.imCode = edtIMCode->text();
    return e;
}

bool TfrmEditEmployee::insertRecord()
{
    const QString code = codeToStore();
    if (code.isEmpty())
        return false; // the data module has said why no code could be drawn
    EmployeeStore(*dm()).insert(gather(code));
    return true;
}

void TfrmEditEmployee::updateRecord()
{
    // The row is found by FOldCode, and the new values may carry a retyped code. Moving FOldCode
    // to that code lets a second save in the same session find the row again.
    EmployeeStore(*dm()).update(FOldCode, gather(edtCode->text()));
    FOldCode = edtCode->text().trimmed();
}

void TfrmEditEmployee::afterSave()
{
    // Only a saved employee becomes the default handler.
    SaveDefaultEmp();
    // Unticked after each save, so the next record shown does not inherit the tick.
    btnDefault->setChecked(false);
}

bool TfrmEditEmployee::CheckInput()
{
    // Each column name is paired with the widget that holds it; the lambda answers whether a code
    // is already stored.
    return requiredFilledAndCodeFree(MasterRecord::employee(),
                                     {{QStringLiteral("EMPCODE"), edtCode},
                                      {QStringLiteral("EMPNAME"), edtName},
                                      {QStringLiteral("EMPSEX"), cbbSex},
                                      {QStringLiteral("CLASSID"), edtClass},
                                      {QStringLiteral("EMPSTATE"), cbbState}},
                                     [](const QString &c) { return EmployeeStore(*dm()).codeExists(c); });
}

void TfrmEditEmployee::SaveDefaultEmp()
{
    // Unticked means nothing is written and the current default stays.
    if (!btnDefault->isChecked())
        return;
    const QString name = edtName->text().trimmed();
    try {
        // Writes the name under DefaultEmp in the kSysSet section of the settings file found from
        // the application path.
        IniFile(SettingsFile::path(globals().sAppPath))
            .writeString(QLatin1String(SettingsFile::kSysSet), QStringLiteral("DefaultEmp"), name);
    } catch (const IniRefused &e) {
        // The default stays the one the file keeps.
        ShowWarning(QStringLiteral("职员姓名") + e.problem() + QStringLiteral("，不能设为单据的默认经手人。"),
                    kWarningTitle);
        // Returning here leaves globals().DefaultEmp as it was, matching the file.
        return;
    } catch (const std::exception &e) {
        // Other failures are shown and then fall through, so the in-memory default is still set to
        // the name.
        ShowError(errorText(e), QStringLiteral("错误提示"));
    }
    globals().DefaultEmp = name;
}

void TfrmEditEmployee::startNew()
{
    cbbSex->setCurrentText(kMale);
    cbbState->setCurrentText(kEmployed);
    // Sex and state get their defaults before any automatic code is drawn.
    startAutoCode();
}

bool TfrmEditEmployee::load(const QString &code)
{
    DataSet row;
    // A failed read returns false before any widget is touched.
    if (!readOrTell([&] { row = EmployeeStore(*dm()).row(code); }))
        return false;
    if (row.isEmpty())
        return false;
    const auto text = [&row](const char *column) { return row.value(0, QLatin1String(column)).toString().trimmed(); };
    FOldCode = text("EMPCODE");
    // The class is shown from its stored id; m_class turns the id into the box text.
    m_class.showStored(row.value(0, QStringLiteral("CLASSID")).toInt());
    // Setting the name fires edtNameChange and recomputes the pinyin code, which is why IMCODE is
    // written after it.
    edtCode->setText(FOldCode);
    edtName->setText(text("EMPNAME"));
    cbbSex->setCurrentText(text("EMPSEX"));
    edtPhone->setText(text("EMPPHONE"));
    edtAddr->setText(text("EMPADDR"));
    const QDate inDate = row.value(0, QStringLiteral("EMPINDATE")).toDate();
    // A null or invalid stored date shows as today.
    dDate->setDate(inDate.isValid() ? inDate : Clock::today());
    mmNote->setPlainText(text("EMPNOTE"));
    edtIMCode->setText(text("IMCODE"));
    cbbState->setCurrentText(row.value(0, QStringLiteral("EMPSTATE")).toBool() ? kEmployed : kLeft);
    return true;
}

void TfrmEditEmployee::startStored()
{
    // The employee number can be changed by typing.
    edtCode->setEnabled(true);
}

bool TfrmEditEmployee::readStored(const QString &code)
{
    if (!load(code))
        return false;
    // The tick compares names, not codes, so every employee whose name equals the stored default
    // shows it ticked.
    btnDefault->setChecked(globals().DefaultEmp.trimmed() == edtName->text().trimmed());
    return true;
}

void TfrmEditEmployee::ShowRecord(const QString &ACode)
{
    // An unknown code shows nothing and returns.
    if (!load(ACode))
        return;
    ViewRecord(ACode);
    // The dialog blocks here until closed, after ViewRecord has put it in view mode.
    ModalSeam::exec(*this);
}

void TfrmEditEmployee::edtNameChange()
{
    // Runs on every name change, so editing a loaded name replaces its stored pinyin code.
    edtIMCode->setText(EmployeeStore::imCodeOf(edtName->text()));
}
