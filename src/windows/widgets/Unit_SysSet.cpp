/*
 * System settings dialog with three tabs: company information, decimal places, and program
 * options. Each tab is reloaded whenever it becomes current, and the Save button saves only the
 * current tab. So unsaved edits on a tab are replaced when the operator leaves it and comes back.
 * Company data goes through CompanyStore on the data module. Decimals and options are read fresh
 * from the settings file with SettingsFile::read, written back with IniFile, and copied into
 * globals() only after the write succeeds. Tables of member pointers (kFlags, the company boxes,
 * the radio tuples) bind each widget to its field and key, so building, loading and saving all
 * walk the same lists.
 */
#include "windows/widgets/Unit_SysSet.h"

#include "engine/core/CompanyStore.h"
#include "engine/core/Decimal.h"
#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/ModalSeam.h"
#include "windows/widgets/TypingRefuser.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kInfoTitle = QStringLiteral("友情提示");
const QString kWarningTitle = QStringLiteral("系统警告");
const QString kErrorTitle = QStringLiteral("错误提示");
// Settings-file section of the three decimal patterns.
const QString kFloatSet = QLatin1String(SettingsFile::kFloatSet);
// Settings-file section of the options page and of HelpTip.
const QString kSysSet = QLatin1String(SettingsFile::kSysSet);

// The check boxes of "系统参数", each the flag of one key and one global.
struct FlagDef {
    // The dialog member that receives the check box built for this entry.
    QCheckBox *TfrmSysSet::*control;
    const char *name;
    const char *caption;
    // The int field of Settings that the check box loads from and saves to, as 0 or 1.
    int Settings::*member;
};
// Order fixes the layout: entry i goes to grid row i/2, column i%2, so the 16 flags fill 8 rows.
const FlagDef kFlags[] = {
    {&TfrmSysSet::btnUpUser, "btnUpUser", "记住上次登陆的用户名", &Settings::IfLogin},
    {&TfrmSysSet::btnOpMan, "btnOpMan", "经手人默认为当前操作员", &Settings::ManType},
    {&TfrmSysSet::btnOutPriceInCos, "btnOutPriceInCos", "出库时使用平均成本价", &Settings::iOutPriceInCos},
    {&TfrmSysSet::btnInPriceInCos, "btnInPriceInCos", "入库时使用平均成本价", &Settings::iInPriceInCos},
    {&TfrmSysSet::btnStockTip, "btnStockTip", "出库数量大于库存数量给出提示", &Settings::iStockTip},
    {&TfrmSysSet::btnShowZero, "btnShowZero", "不显示库存数量为0的记录", &Settings::iShowZero},
    {&TfrmSysSet::btnShowWarning, "btnShowWarning", "显示库存上下限报警窗口", &Settings::iShowWarning},
    {&TfrmSysSet::btnState, "btnState", "库存窗口不显示已停用商品", &Settings::SpState},
    {&TfrmSysSet::btnSameName, "btnSameName", "录入商品时不允许商品名称相同", &Settings::SameSpName},
    {&TfrmSysSet::btnSameKg, "btnSameKg", "录入商品时不允许规格型号相同", &Settings::SameSpKg},
    {&TfrmSysSet::btnSavedPopPrint, "btnSavedPopPrint", "单据保存成功后弹出打印窗口", &Settings::SavedPopPrint},
    {&TfrmSysSet::btnSaveAndSh, "btnSaveAndSh", "单据保存成功后自动执行审核过程", &Settings::SaveAndSh},
    {&TfrmSysSet::btnSpAutoCode, "btnSpAutoCode", "商品资料自动编码", &Settings::AutoSpCode},
    {&TfrmSysSet::btnEmpAutoCode, "btnEmpAutoCode", "职员档案自动编码", &Settings::AutoEmpCode},
    {&TfrmSysSet::btnCusAutoCode, "btnCusAutoCode", "客户供应商自动编码", &Settings::AutoCusCode},
    {&TfrmSysSet::btnPage, "btnPage", "启用分批分页机制显示数据", &Settings::iPage},
};

// The chosen index is what is stored as iDefaultUI, so the order of this list must stay as it is.
const char *const kDefaultUIItems[] = {"快速入门", "基础资料", "销售管理", "采购管理",
                                       "仓库管理", "生产管理", "财务管理", "系统管理"};

// The pattern of a number of decimals: "0." followed by that many zeros.
QString patternOf(int decimals)
{
    return QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
}

QComboBox *listBox(QWidget *parent, const char *name, const QStringList &items)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    // The value is chosen from the list; typing does not pick an item.
    box->installEventFilter(new TypingRefuser(box));
    return box;
}

// Shows the number; a number the list does not offer is added, so the box shows what the file
// holds and saving it unchanged keeps it.
void showNumber(QComboBox *box, int value)
{
    // Example: the file holds PageCount 75 while the list offers 100 to 500; "75" is appended as
    // the last item and selected, and saving reads 75 back unchanged.
    const QString text = QString::number(value);
    int index = box->findText(text);
    if (index < 0) {
        box->addItem(text);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

int numberShown(const QComboBox *box, int otherwise)
{
    bool ok = false;
    const int value = box->currentText().trimmed().toInt(&ok);
    // Text that does not parse as an integer yields the caller's fallback.
    return ok ? value : otherwise;
}

void checkRadio(QButtonGroup *group, int id)
{
    // No button of the group is checked for a value outside 1 to 4.
    group->setExclusive(false);
    for (QAbstractButton *button : group->buttons())
        button->setChecked(group->id(button) == id);
    group->setExclusive(true);
}

QStringList numbers(int from, int to, int step)
{
    QStringList items;
    // Both ends are included: numbers(100, 500, 50) gives the nine items 100 to 500, and
    // numbers(0, 4, 1) gives 0 to 4.
    for (int n = from; n <= to; n += step)
        items << QString::number(n);
    return items;
}

} // namespace

TfrmSysSet::TfrmSysSet(QWidget *parent) : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmSysSet"));
    setWindowTitle(QStringLiteral("系统设置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    MainPage = new QTabWidget(this);
    MainPage->setObjectName(QStringLiteral("MainPage"));
    // The pages are built before the connections below because buildOptionsPage creates
    // SpeedButton1.
    tbCompany = buildCompanyPage();
    tbFloat = buildFloatPage();
    tbSysSet = buildOptionsPage();
    MainPage->addTab(tbCompany, QStringLiteral("公司信息"));
    MainPage->addTab(tbFloat, QStringLiteral("小数点设置"));
    MainPage->addTab(tbSysSet, QStringLiteral("系统参数"));

    btnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {btnSave, btnClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MainPage);
    layout->addLayout(buttons);
    // The dialog takes the size its content needs and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnSave, &QPushButton::clicked, this, &TfrmSysSet::btnSaveClick);
    // Both this button and a successful save leave through close().
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmSysSet::SpeedButton1Click);

    MainPage->setCurrentWidget(tbCompany);
    // The first page is loaded by hand, and currentChanged is connected only afterwards, so
    // construction loads it exactly once.
    MainPageChange(MainPage->currentIndex());
    connect(MainPage, &QTabWidget::currentChanged, this, &TfrmSysSet::MainPageChange);
}

QWidget *TfrmSysSet::buildCompanyPage()
{
    // Created without a parent; addTab gives the tab widget ownership.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tbCompany"));
    auto *form = new QFormLayout(page);
    const struct {
        QLineEdit *TfrmSysSet::*control;
        const char *name;
        const char *caption;
    } boxes[] = {
        {&TfrmSysSet::edtName, "edtName", "公司名称"}, {&TfrmSysSet::edtAddr, "edtAddr", "联系地址"},
        {&TfrmSysSet::edtMan, "edtMan", "联系人"},     {&TfrmSysSet::edtPhone, "edtPhone", "联系电话"},
        {&TfrmSysSet::edtFax, "edtFax", "传真号码"},   {&TfrmSysSet::edtEmail, "edtEmail", "电子邮箱"},
        {&TfrmSysSet::edtYB, "edtYB", "邮政编码"},     {&TfrmSysSet::edtURL, "edtURL", "公司网址"},
        {&TfrmSysSet::edtNote, "edtNote", "公司描述"},
    };
    for (const auto &b : boxes) {
        auto *edit = new QLineEdit(page);
        edit->setObjectName(QLatin1String(b.name));
        edit->setMinimumWidth(360);
        // Stores the new box in the dialog member named by the table entry.
        this->*b.control = edit;
        form->addRow(QString::fromUtf8(b.caption), edit);
    }
    return page;
}

QWidget *TfrmSysSet::buildFloatPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tbFloat"));
    // Items 0 to 4 make each box's index equal to its number of decimals, which loadFloat and
    // saveFloat rely on.
    const QStringList decimals = numbers(0, 4, 1);
    cbbPrice = listBox(page, "cbbPrice", decimals);
    cbbCnt = listBox(page, "cbbCnt", decimals);
    cbbMoney = listBox(page, "cbbMoney", decimals);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("单价小数位数 "), cbbPrice);
    form->addRow(QStringLiteral("数量小数位数 "), cbbCnt);
    form->addRow(QStringLiteral("金额小数位数 "), cbbMoney);
    auto *note = new QLabel(QStringLiteral("提示：建议在系统正式开帐前设置好小数位数，使用过程中设置小数点\n"
                                           "位数会影响已录入单据的小数点位数。"),
                            page);
    note->setObjectName(QStringLiteral("Label10"));
    auto *column = new QVBoxLayout(page);
    column->addLayout(form);
    column->addSpacing(12);
    column->addWidget(note);
    column->addStretch(1);
    return page;
}

QWidget *TfrmSysSet::buildOptionsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tbSysSet"));
    auto *checks = new QGridLayout;
    int i = 0;
    for (const FlagDef &f : kFlags) {
        auto *box = new QCheckBox(QString::fromUtf8(f.caption), page);
        box->setObjectName(QLatin1String(f.name));
        this->*f.control = box;
        checks->addWidget(box, i / 2, i % 2);
        ++i;
    }

    // Kept with its key, not shown (as the paging of lists is not offered).
    cbbPage = listBox(page, "cbbPage", numbers(100, 500, 50));
    auto *pageRow = new QHBoxLayout;
    auto *perPage = new QLabel(QStringLiteral("每次每页显示"), page);
    auto *rows = new QLabel(QStringLiteral("条数据"), page);
    pageRow->addWidget(perPage);
    pageRow->addWidget(cbbPage);
    pageRow->addWidget(rows);
    pageRow->addStretch(1);
    for (QWidget *w : std::initializer_list<QWidget *>{perPage, cbbPage, rows})
        w->setVisible(false);

    cbbFontSize = listBox(page, "cbbFontSize", numbers(8, 22, 1));
    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(new QLabel(QStringLiteral("设置表格中的字体为"), page));
    fontRow->addWidget(cbbFontSize);
    fontRow->addWidget(new QLabel(QStringLiteral("号"), page));
    fontRow->addStretch(1);

    // Buttons get ids from 1 in listing order, matching the stored SXPrice and JHPrice values 1 to
    // 4 that checkRadio and checkedId use.
    auto radioGroup =
        [&](const char *title, QButtonGroup *&group,
            std::initializer_list<std::tuple<QRadioButton * TfrmSysSet::*, const char *, const char *>> buttons) {
            auto *box = new QGroupBox(QString::fromUtf8(title), page);
            auto *column = new QVBoxLayout(box);
            group = new QButtonGroup(box);
            int id = 1;
            for (const auto &[control, name, caption] : buttons) {
                auto *radio = new QRadioButton(QString::fromUtf8(caption), box);
                radio->setObjectName(QLatin1String(name));
                this->*control = radio;
                group->addButton(radio, id++);
                column->addWidget(radio);
            }
            return box;
        };
    QGroupBox *sales =
        radioGroup("销售价格设置", m_sxPrice,
                   {{&TfrmSysSet::btnSXPrice1, "btnSXPrice1", "使用商品资料中的预设售价作为销售单中的单价"},
                    {&TfrmSysSet::btnSXPrice2, "btnSXPrice2", "使用商品的最后一次售价作为销售单中的单价"},
                    {&TfrmSysSet::btnSXPrice3, "btnSXPrice3", "使用客户的最后一次售价作为销售单中的单价"},
                    {&TfrmSysSet::btnCusPrice, "btnCusPrice", "使用客户价格设置中的售价作为销售单中的单价"}});
    QGroupBox *purchase =
        radioGroup("采购价格设置", m_jhPrice,
                   {{&TfrmSysSet::btnJHprice1, "btnJHprice1", "使用商品资料中的预设进价作为采购单中的单价"},
                    {&TfrmSysSet::btnJHPrice2, "btnJHPrice2", "使用商品的最后一次进货作为采购单中的单价"},
                    {&TfrmSysSet::btnJHPrice3, "btnJHPrice3", "使用供应商的最后一次进货作为采购单中的单价"},
                    {&TfrmSysSet::btnCosprice, "btnCosprice", "使用商品成本平均价作为采购单中的单价"}});

    QStringList uiItems;
    for (const char *item : kDefaultUIItems)
        uiItems << QString::fromUtf8(item);
    cbbDefaultUI = listBox(page, "cbbDefaultUI", uiItems);

    // Disabled and filled only with the stored name, so saving writes back the same IME value.
    cbbIme = new QComboBox(page);
    cbbIme->setObjectName(QStringLiteral("cbbIme"));
    cbbIme->setEnabled(false);
    cbbIme->setToolTip(QStringLiteral("本系统中不能选择输入法，保留已设置的输入法名称。"));

    edtAutoDir = new QLineEdit(page);
    edtAutoDir->setObjectName(QStringLiteral("edtAutoDir"));
    // Read-only, so the folder changes only through SpeedButton1's dialog.
    edtAutoDir->setReadOnly(true);
    SpeedButton1 = new QToolButton(page);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    auto *dirRow = new QHBoxLayout;
    dirRow->addWidget(edtAutoDir, 1);
    dirRow->addWidget(SpeedButton1);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("导航界面默认页"), cbbDefaultUI);
    form->addRow(QStringLiteral("设置默认输入法 "), cbbIme);
    form->addRow(QStringLiteral("自动备份目录："), dirRow);

    auto *column = new QVBoxLayout(page);
    column->addLayout(checks);
    column->addLayout(pageRow);
    column->addLayout(fontRow);
    column->addWidget(sales);
    column->addWidget(purchase);
    column->addLayout(form);
    return page;
}

void TfrmSysSet::MainPageChange(int index)
{
    // Only the page being shown is reloaded, replacing anything typed on it earlier.
    const QWidget *page = MainPage->widget(index);
    if (page == tbCompany)
        loadCompany();
    else if (page == tbFloat)
        loadFloat();
    else if (page == tbSysSet)
        loadOptions();
}

void TfrmSysSet::loadCompany()
{
    // If load throws, the error is shown and the default-constructed Loaded fills the boxes, with
    // its key taking m_companyKey's place.
    CompanyStore::Loaded loaded;
    try {
        loaded = CompanyStore(*dm()).load();
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("读取公司信息失败，错误信息：") + errorText(e), kErrorTitle);
    }
    // Kept for saveCompany, which passes it to CompanyStore::save.
    m_companyKey = loaded.rowKey;
    const CompanyInfo &c = loaded.info;
    edtName->setText(c.name);
    edtAddr->setText(c.addr);
    edtMan->setText(c.man);
    edtPhone->setText(c.phone);
    edtFax->setText(c.fax);
    edtEmail->setText(c.email);
    edtYB->setText(c.yb);
    edtURL->setText(c.url);
    edtNote->setText(c.note);
}

void TfrmSysSet::loadFloat()
{
    // Read as start-up reads them, so a missing key shows the default the program uses; each box
    // shows the decimals the program formats with (a pattern without "." has none).
    Settings file;
    // Read into a local Settings, not globals(), so the boxes show what the file holds now.
    SettingsFile::read(IniFile(SettingsFile::path(globals().sAppPath)), globals().sAppPath, file);
    m_patterns[0] = file.PriceSet;
    m_patterns[1] = file.CountSet;
    m_patterns[2] = file.MoneySet;
    QComboBox *boxes[] = {cbbPrice, cbbCnt, cbbMoney};
    for (int i = 0; i < 3; ++i)
        boxes[i]->setCurrentIndex(Decimal::decimalsOfPattern(m_patterns[i]));
}

void TfrmSysSet::loadOptions()
{
    const Settings &g = globals();
    Settings file;
    SettingsFile::read(IniFile(SettingsFile::path(g.sAppPath)), g.sAppPath, file);
    for (const FlagDef &f : kFlags)
        (this->*f.control)->setChecked(file.*f.member != 0);
    showNumber(cbbPage, file.PageCount);
    showNumber(cbbFontSize, file.FontSize);
    checkRadio(m_sxPrice, file.SXPrice);
    checkRadio(m_jhPrice, file.JHPrice);
    m_defaultUI = file.iDefaultUI;
    // An index outside the list selects nothing; saveOptions then keeps m_defaultUI.
    cbbDefaultUI->setCurrentIndex(m_defaultUI >= 0 && m_defaultUI < cbbDefaultUI->count() ? m_defaultUI : -1);
    m_ime = file.IME.trimmed();
    cbbIme->clear();
    // With no stored IME the disabled box stays empty.
    if (!m_ime.isEmpty())
        cbbIme->addItem(m_ime);
    edtAutoDir->setText(file.AutoDir);
}

void TfrmSysSet::btnSaveClick()
{
    QWidget *page = MainPage->currentWidget();
    if (page == tbCompany) {
        if (!saveCompany())
            return;
    } else if (page == tbFloat) {
        if (!saveFloat())
            return;
    } else if (page == tbSysSet) {
        if (!saveOptions())
            return;
    }
    // Reached only when the page's save returns true; a false result keeps the dialog open for
    // correction.
    close();
}

bool TfrmSysSet::saveCompany()
{
    // The company name is required; the dialog stays open with the cursor in that box.
    if (edtName->text().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("公司名称不能为空，这里将作为所有报表的标题信息打印。"), kWarningTitle);
        edtName->setFocus();
        return false;
    }
    // Every field is trimmed as a whole before it is stored.
    const CompanyInfo company =
        CompanyInfo{edtName->text(),  edtAddr->text(), edtMan->text(), edtPhone->text(), edtFax->text(),
                    edtEmail->text(), edtYB->text(),   edtURL->text(), edtNote->text()}
            .trimmed();
    try {
        CompanyStore(*dm()).save(m_companyKey, company);
    } catch (const std::exception &e) {
        // Nothing was written: the globals keep their values.
        ShowError(QStringLiteral("保存失败，错误信息：") + errorText(e), kErrorTitle);
        return true;
    }
    // The globals take the new values only after the store succeeded.
    company.toGlobals(globals());
    ShowInfo(QStringLiteral("公司信息保存成功！"), kInfoTitle);
    return true;
}

bool TfrmSysSet::saveFloat()
{
    Settings &g = globals();
    IniFile ini(SettingsFile::path(g.sAppPath));
    const char *keys[] = {"PriceSet", "CountSet", "MoneySet"};
    const QComboBox *boxes[] = {cbbPrice, cbbCnt, cbbMoney};
    QString patterns[3];
    QList<std::pair<QString, QString>> changed;
    for (int i = 0; i < 3; ++i) {
        // The box index equals its number of decimals, since its items run from 0 to 4.
        const int decimals = boxes[i]->currentIndex();
        // A box left as it was keeps its pattern: saving an untouched page changes nothing.
        if (decimals == Decimal::decimalsOfPattern(m_patterns[i])) {
            patterns[i] = m_patterns[i];
            continue;
        }
        patterns[i] = patternOf(decimals);
        changed.append({QLatin1String(keys[i]), patterns[i]});
    }
    try {
        // Nothing is written when no box changed.
        if (!changed.isEmpty())
            ini.writeStrings(kFloatSet, changed);
    } catch (const IniWriteError &e) {
        ShowError(QStringLiteral("保存失败，错误信息：") + QString::fromUtf8(e.what()), kErrorTitle);
        return false;
    }
    // All three globals are set, the unchanged ones to the pattern the file holds.
    g.PriceSet = patterns[0];
    g.CountSet = patterns[1];
    g.MoneySet = patterns[2];
    ShowInfo(QStringLiteral("小数点设置成功！"), kInfoTitle);
    return true;
}

bool TfrmSysSet::saveOptions()
{
    Settings &g = globals();
    // Starting from a copy of the globals keeps every field this page does not edit.
    Settings chosen = g;
    for (const FlagDef &f : kFlags)
        chosen.*f.member = (this->*f.control)->isChecked() ? 1 : 0;
    chosen.AutoDir = edtAutoDir->text().trimmed();
    // 8 and 100 are used when the box text is not a number.
    chosen.FontSize = numberShown(cbbFontSize, 8);
    chosen.IME = m_ime;
    chosen.PageCount = numberShown(cbbPage, 100);
    // Nothing chosen (the stored value was not an item of the list): the stored value stays.
    chosen.iDefaultUI = cbbDefaultUI->currentIndex() >= 0 ? cbbDefaultUI->currentIndex() : m_defaultUI;
    // With no radio checked, which happens when the stored value was outside 1 to 4, price mode 1
    // is saved.
    chosen.SXPrice = m_sxPrice->checkedId() > 0 ? m_sxPrice->checkedId() : 1;
    chosen.JHPrice = m_jhPrice->checkedId() > 0 ? m_jhPrice->checkedId() : 1;

    const auto n = [](int value) { return QString::number(value); };
    const std::pair<const char *, QString> options[] = {
        {"IfLogin", n(chosen.IfLogin)},
        {"AutoDir", chosen.AutoDir},
        {"FontSize", n(chosen.FontSize)},
        {"AutoSpCode", n(chosen.AutoSpCode)},
        {"AutoEmpCode", n(chosen.AutoEmpCode)},
        {"AutoCusCode", n(chosen.AutoCusCode)},
        {"SavedPopPrint", n(chosen.SavedPopPrint)},
        {"SaveAndSh", n(chosen.SaveAndSh)},
        {"IME", chosen.IME},
        {"ManType", n(chosen.ManType)},
        {"iOutPriceInCos", n(chosen.iOutPriceInCos)},
        {"iInPriceInCos", n(chosen.iInPriceInCos)},
        {"iStockTip", n(chosen.iStockTip)},
        {"iShowZero", n(chosen.iShowZero)},
        {"iShowWarning", n(chosen.iShowWarning)},
        {"iPage", n(chosen.iPage)},
        {"PageCount", n(chosen.PageCount)},
        {"iDefaultUI", n(chosen.iDefaultUI)},
        {"SpState", n(chosen.SpState)},
        {"SameSpName", n(chosen.SameSpName)},
        {"SameSpKg", n(chosen.SameSpKg)},
        {"SXPrice", n(chosen.SXPrice)},
        {"JHPrice", n(chosen.JHPrice)},
    };
    QList<std::pair<QString, QString>> entries;
    for (const auto &[key, value] : options)
        entries.append({QLatin1String(key), value});
    // The file is opened here so the price modes can be read back from it after the write.
    IniFile ini(SettingsFile::path(g.sAppPath));
    try {
        // One write: a value the file refuses (a line break in the folder) leaves every option as it was.
        ini.writeStrings(kSysSet, entries);
    } catch (const IniWriteError &e) {
        ShowError(QStringLiteral("保存失败，错误信息：") + QString::fromUtf8(e.what()), kErrorTitle);
        return false;
    }

    // Globals change only after the file write succeeded.
    for (const FlagDef &f : kFlags)
        g.*f.member = chosen.*f.member;
    g.IME = chosen.IME;
    g.PageCount = chosen.PageCount;
    g.FontSize = chosen.FontSize;
    g.AutoDir = chosen.AutoDir;
    g.iDefaultUI = chosen.iDefaultUI;
    // The two price modes are read back from the file just written; 1 is used if the key cannot be
    // read.
    g.SXPrice = ini.readInteger(kSysSet, QStringLiteral("SXPrice"), 1);
    g.JHPrice = ini.readInteger(kSysSet, QStringLiteral("JHPrice"), 1);
    ShowInfo(QStringLiteral("参数已更改成功！"), kInfoTitle);
    return true;
}

void TfrmSysSet::SpeedButton1Click()
{
    // The dialog opens in the current backup folder.
    QFileDialog dialog(this, QStringLiteral("自动备份目录选择"), edtAutoDir->text().trimmed());
    dialog.setObjectName(QStringLiteral("dlgAutoDir"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (ModalSeam::exec(dialog) != QDialog::Accepted)
        return;
    // value(0) gives an empty string when nothing was selected, and an empty result keeps the
    // previous folder.
    const QString folder = dialog.selectedFiles().value(0).trimmed();
    if (!folder.isEmpty())
        edtAutoDir->setText(folder);
}
