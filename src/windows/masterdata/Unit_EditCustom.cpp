/*
 * Builds the customer and supplier edit dialog on RecordEditor, with the same overridable steps as
 * the other master-data editors. Codes can be drawn automatically through useAutoCodes and
 * PartnerStore::nextAutoCode; insertRecord takes the code through codeToStore and refuses to
 * insert without one. The class box is read-only and goes through ClassChoice, which holds the
 * class id that gather stores. The pinyin box is recomputed from the name on every change. The
 * price-source box reloads its items each time its list opens.
 */
#include "windows/masterdata/Unit_EditCustom.h"

#include "engine/core/Common.h"
#include "engine/core/IMCode.h"
#include "engine/core/Settings.h"
#include "engine/core/UnitDm.h"
#include "engine/masterdata/MasterRecord.h"
#include "windows/masterdata/Unit_ZlCustom.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DropDownComboBox.h"
#include "windows/widgets/FormBuilding.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmEditCustom::TfrmEditCustom(QWidget *parent) : RecordEditor(parent)
{
    setObjectName(QStringLiteral("frmEditCustom"));
    setWindowTitle(QStringLiteral("往来单位资料"));

    auto *grid = new QGridLayout(body());
    grid->setContentsMargins(0, 0, 0, 0);
    lblCode->setStyleSheet(QStringLiteral("color: red"));

    edtName = FormBuilding::lineEdit(body(), "edtName");
    cbbState = stateBox();
    edtClass = FormBuilding::lineEdit(body(), "edtClass");
    // The class can only be set through the picker, so the box always matches the id held by
    // m_class.
    edtClass->setReadOnly(true);
    QAction *pickClass = pickerButton(edtClass, QStringLiteral("actClass"), QStringLiteral("选择类别"));
    m_class = ClassChoice(edtClass, QLatin1String(PartnerStore::kClassTable));
    edtMan = FormBuilding::lineEdit(body(), "edtMan");
    edtPhone = FormBuilding::lineEdit(body(), "edtPhone");
    edtFax = FormBuilding::lineEdit(body(), "edtFax");
    edtEmail = FormBuilding::lineEdit(body(), "edtEmail");
    edtAddr = FormBuilding::lineEdit(body(), "edtAddr");
    edtUrl = FormBuilding::lineEdit(body(), "edtUrl");
    edtBank = FormBuilding::lineEdit(body(), "edtBank");
    edtAcc = FormBuilding::lineEdit(body(), "edtAcc");
    edtTax = FormBuilding::lineEdit(body(), "edtTax");
    edtRemark = FormBuilding::lineEdit(body(), "edtRemark");
    edtIMCode = FormBuilding::lineEdit(body(), "edtIMCode");
    // Filled by edtNameChange; the user never types it.
    edtIMCode->setReadOnly(true);
    btnAutoCode = new QCheckBox(QStringLiteral("自动编码"), body());
    btnAutoCode->setObjectName(QStringLiteral("btnAutoCode"));
    // Ties the tick box to the AutoCusCode setting; the lambda draws the next free partner code
    // from the store.
    useAutoCodes(btnAutoCode, "AutoCusCode", &Settings::AutoCusCode, [] { return PartnerStore(*dm()).nextAutoCode(); });
    recodeButton(QStringLiteral("修改编码"),
                 Recode::ofCode(QStringLiteral("编码修改成功，刷新客户供应商资料窗口将会看到已修改的编码。"),
                                [](const QString &from, const QString &to) {
                                    // Only CodeTaken counts as failure; any other result is
                                    // reported as success.
                                    return PartnerStore(*dm()).recode(from, to) !=
                                           PartnerStore::RecodeResult::CodeTaken;
                                }));
    auto *price = new DropDownComboBox(body());
    // Each time the list opens, cbbPriceDropDown rebuilds the items.
    price->onDropDown = [this] { cbbPriceDropDown(); };
    cbbPrice = price;
    cbbPrice->setObjectName(QStringLiteral("cbbPrice"));
    // Editable only so that a stored text outside the list shows; typing stays impossible.
    cbbPrice->setEditable(true);
    cbbPrice->lineEdit()->setReadOnly(true);
    cbbPrice->setInsertPolicy(QComboBox::NoInsert);
    cbbPrice->setToolTip(QStringLiteral(
        "这里使用商品资料中的价格，在开单的时候会根据这个价格选择，引用相对应的商品价格填写到单据上\n"
        "供应商推荐选择第一项，客户可以选择以下的三项，如果不选择留空则默认采购单选择第一项，销售单选择第二项"));
    // Blocks keystrokes on both the box and its line edit, so the read-only text cannot be changed
    // from the keyboard.
    refuseTyping(cbbPrice);
    refuseTyping(cbbPrice->lineEdit());

    lblName = FormBuilding::fieldLabel(body(), QStringLiteral("名称"), edtName, true);
    lblState = FormBuilding::fieldLabel(body(), QStringLiteral("使用状态 "), cbbState, true);
    lblClass = FormBuilding::fieldLabel(body(), QStringLiteral("所属类别"), edtClass, true);
    lblMan = FormBuilding::fieldLabel(body(), QStringLiteral("联系人"), edtMan);
    lblPhone = FormBuilding::fieldLabel(body(), QStringLiteral("电话"), edtPhone);
    lblFax = FormBuilding::fieldLabel(body(), QStringLiteral("传真"), edtFax);
    lblEmail = FormBuilding::fieldLabel(body(), QStringLiteral("电子邮箱"), edtEmail);
    lblAddr = FormBuilding::fieldLabel(body(), QStringLiteral("联系地址"), edtAddr);
    lblUrl = FormBuilding::fieldLabel(body(), QStringLiteral("企业网址"), edtUrl);
    lblBank = FormBuilding::fieldLabel(body(), QStringLiteral("开户行"), edtBank);
    lblAcc = FormBuilding::fieldLabel(body(), QStringLiteral("帐号"), edtAcc);
    lblTax = FormBuilding::fieldLabel(body(), QStringLiteral("税号"), edtTax);
    lblRemark = FormBuilding::fieldLabel(body(), QStringLiteral("备注说明"), edtRemark);
    lblIMCode = FormBuilding::fieldLabel(body(), QStringLiteral("拼音"), edtIMCode);
    lblPrice = FormBuilding::fieldLabel(body(), QStringLiteral("价格来源"), cbbPrice);

    const QList<QPair<QLabel *, QWidget *>> rows = {
        {lblName, edtName}, {lblState, cbbState}, {lblClass, edtClass},   {lblMan, edtMan},       {lblPhone, edtPhone},
        {lblFax, edtFax},   {lblEmail, edtEmail}, {lblAddr, edtAddr},     {lblUrl, edtUrl},       {lblBank, edtBank},
        {lblAcc, edtAcc},   {lblTax, edtTax},     {lblRemark, edtRemark}, {lblIMCode, edtIMCode}, {lblPrice, cbbPrice},
    };
    FormBuilding::layOutPairs(*grid, rows, 2);
    // Fifteen pairs laid two to a row need (15 + 1) / 2 = 8 rows. Rounding up keeps the odd last
    // pair's row, and with the pairs starting at row 0, index 8 is the first free row.
    const int last = int(rows.size() + 1) / 2;
    grid->addWidget(btnAutoCode, last, 1);
    grid->addWidget(btnEditCode, last, 3);

    FormBuilding::chainTabOrder(edtCode,
                                {edtName, cbbState, edtClass, edtMan, edtPhone, edtFax, edtEmail, edtAddr, edtUrl,
                                 edtBank, edtAcc, edtTax, edtRemark, edtIMCode, btnAutoCode, btnEditCode, cbbPrice});

    // The price-source label follows the list column cusfield1.
    followListCaptions(openPartnerListGrid, {
                                                {"cuscode", lblCode},
                                                {"cusname", lblName},
                                                {"cusstate", lblState},
                                                {"cusman", lblMan},
                                                {"cusphone", lblPhone},
                                                {"cusfax", lblFax},
                                                {"imcode", lblIMCode},
                                                {"cusemail", lblEmail},
                                                {"cusaddr", lblAddr},
                                                {"cusurl", lblUrl},
                                                {"cusbank", lblBank},
                                                {"cusaccno", lblAcc},
                                                {"custaxno", lblTax},
                                                {"cusfield1", lblPrice},
                                                {"cusnote", lblRemark},
                                            });
    // Also fires when readStored sets the name, which is why readStored sets the stored pinyin
    // afterwards.
    connect(edtName, &QLineEdit::textChanged, this, &TfrmEditCustom::edtNameChange);
    connect(pickClass, &QAction::triggered, this, &TfrmEditCustom::edtClassRightButtonClick);
}

void TfrmEditCustom::showEvent(QShowEvent *event)
{
    RecordEditor::showEvent(event);
    // With the code box disabled, focus starts on the name instead.
    if (!edtCode->isEnabled())
        edtName->setFocus();
}

Partner TfrmEditCustom::gather(const QString &code) const
{
    Partner p;
    p.code = code.trimmed();
    p.name = edtName->text().trimmed();
    p.man = edtMan->text().trimmed();
    p.phone = edtPhone->text().trimmed();
    p.addr = edtAddr->text().trimmed();
    p.fax = edtFax->text().trimmed();
    p.email = edtEmail->text().trimmed();
    p.priceSource = cbbPrice->currentText().trimmed();
    p.classId = m_class.id();
    p.url = edtUrl->text().trimmed();
    p.bank = edtBank->text().trimmed();
    p.accNo = edtAcc->text().trimmed();
    p.taxNo = edtTax->text().trimmed();
    p.note = edtRemark->text().trimmed();
    p.inUse = cbbState->currentText() == kInUse;
    p.imCode = edtIMCode->text();
    return p;
}

bool TfrmEditCustom::insertRecord()
{
    const QString code = codeToStore();
    // An empty code stops the insert and returns false without touching the store.
    if (code.isEmpty())
        return false; // the notice has said why no code could be drawn
    PartnerStore(*dm()).insert(gather(code));
    return true;
}

void TfrmEditCustom::updateRecord()
{
    // The stored row is found by the code box text.
    PartnerStore(*dm()).update(gather(edtCode->text()));
}

bool TfrmEditCustom::CheckInput()
{
    // Code, name, state and class are required. The lambda tells whether the code is already
    // taken.
    if (!requiredFilledAndCodeFree(MasterRecord::partner(),
                                   {{QStringLiteral("CUSCODE"), edtCode},
                                    {QStringLiteral("CUSNAME"), edtName},
                                    {QStringLiteral("CUSSTATE"), cbbState},
                                    {QStringLiteral("CLASSID"), edtClass}},
                                   [](const QString &c) { return PartnerStore(*dm()).exists(c); }))
        return false;
    // Asks every time a stopped partner is saved, including an edit that leaves an already stopped
    // partner stopped.
    if (cbbState->currentText() == kStopped &&
        !ShowQuestion(QStringLiteral("是否要停用该信息？停用后在业务单据中将不能使用本信息，继续吗？"),
                      QStringLiteral("系统询问")))
        return false;
    return true;
}

void TfrmEditCustom::startNew()
{
    startAutoCode();
}

bool TfrmEditCustom::readStored(const QString &code)
{
    std::optional<Partner> found;
    try {
        found = PartnerStore(*dm()).find(code);
    } catch (const std::exception &e) {
        ShowFailureWarning(e);
        return false;
    }
    if (!found)
        return false;
    const Partner &p = *found;
    edtCode->setText(p.code);
    edtName->setText(p.name);
    edtMan->setText(p.man);
    edtPhone->setText(p.phone);
    edtAddr->setText(p.addr);
    edtFax->setText(p.fax);
    edtEmail->setText(p.email);
    edtUrl->setText(p.url);
    edtBank->setText(p.bank);
    edtAcc->setText(p.accNo);
    edtTax->setText(p.taxNo);
    edtRemark->setText(p.note);
    // setEditText shows a stored source even when it is not among the items, which the box's
    // editable mode allows.
    cbbPrice->setEditText(p.priceSource);
    m_class.showStored(p.classId);
    // Must come after the name line: setting the name recomputed the pinyin, and this restores the
    // stored one.
    edtIMCode->setText(p.imCode);
    cbbState->setCurrentText(p.inUse ? kInUse : kStopped);
    return true;
}

void TfrmEditCustom::edtNameChange()
{
    // The name is converted to code page 936 before the pinyin code is derived from it.
    edtIMCode->setText(GetIMCode(ToCodePage936(edtName->text()), IMCodeFlags::MarkUnknown, 255));
}

void TfrmEditCustom::cbbPriceDropDown()
{
    // Remembered because clear below empties the box.
    const QString current = cbbPrice->currentText();
    QStringList items;
    try {
        items = PartnerStore(*dm()).priceSourceItems();
    } catch (const std::exception &) {
        // Without the dictionary the items keep their own captions.
        items = PartnerStore::defaultPriceSourceItems();
    }
    cbbPrice->clear();
    cbbPrice->addItems(items);
    const int index = cbbPrice->findText(current);
    // A text no longer among the items gives index -1, which clears the selection. The saved text
    // is then put back as edit text, so the stored value survives a drop-down.
    cbbPrice->setCurrentIndex(index);
    if (index < 0)
        cbbPrice->setEditText(current);
}
