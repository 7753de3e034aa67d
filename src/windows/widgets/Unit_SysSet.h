#pragma once

#include "windows/widgets/UnitBaseForm.h"

#include <QString>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

// "系统设置": the company data (ZLCOMPANY), the three number formats and the options of
// "SysSet.ini". Each page is read again whenever it is shown, so leaving a page drops its edits;
// "保存(&S)" saves the page showing, sets the matching globals at once and closes; a settings
// file that refuses the write keeps the dialog open with its edits.
class TfrmSysSet : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmSysSet(QWidget *parent = nullptr);

    QTabWidget *MainPage = nullptr;
    QWidget *tbCompany = nullptr;
    QWidget *tbFloat = nullptr;
    QWidget *tbSysSet = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnClose = nullptr;

    // "公司信息"
    QLineEdit *edtName = nullptr;
    QLineEdit *edtAddr = nullptr;
    QLineEdit *edtMan = nullptr;
    QLineEdit *edtPhone = nullptr;
    QLineEdit *edtFax = nullptr;
    QLineEdit *edtEmail = nullptr;
    QLineEdit *edtYB = nullptr;
    QLineEdit *edtURL = nullptr;
    QLineEdit *edtNote = nullptr;

    // "小数点设置": the number of decimals, 0 to 4 (the item index).
    QComboBox *cbbPrice = nullptr;
    QComboBox *cbbCnt = nullptr;
    QComboBox *cbbMoney = nullptr;

    // "系统参数"
    QCheckBox *btnUpUser = nullptr;
    QCheckBox *btnOpMan = nullptr;
    QCheckBox *btnOutPriceInCos = nullptr;
    QCheckBox *btnInPriceInCos = nullptr;
    QCheckBox *btnStockTip = nullptr;
    QCheckBox *btnShowZero = nullptr;
    QCheckBox *btnShowWarning = nullptr;
    QCheckBox *btnState = nullptr;
    QCheckBox *btnSameName = nullptr;
    QCheckBox *btnSameKg = nullptr;
    QCheckBox *btnSavedPopPrint = nullptr;
    QCheckBox *btnSaveAndSh = nullptr;
    QCheckBox *btnSpAutoCode = nullptr;
    QCheckBox *btnEmpAutoCode = nullptr;
    QCheckBox *btnCusAutoCode = nullptr;
    QCheckBox *btnPage = nullptr;
    QComboBox *cbbPage = nullptr; // hidden, kept with its key
    QComboBox *cbbFontSize = nullptr;
    QRadioButton *btnSXPrice1 = nullptr;
    QRadioButton *btnSXPrice2 = nullptr;
    QRadioButton *btnSXPrice3 = nullptr;
    QRadioButton *btnCusPrice = nullptr;
    QRadioButton *btnJHprice1 = nullptr;
    QRadioButton *btnJHPrice2 = nullptr;
    QRadioButton *btnJHPrice3 = nullptr;
    QRadioButton *btnCosprice = nullptr;
    QComboBox *cbbDefaultUI = nullptr;
    // The input methods of the system cannot be listed here: the box shows the stored name,
    // disabled, and saving keeps it.
    QComboBox *cbbIme = nullptr;
    QLineEdit *edtAutoDir = nullptr;
    QToolButton *SpeedButton1 = nullptr;

private:
    QWidget *buildCompanyPage();
    QWidget *buildFloatPage();
    QWidget *buildOptionsPage();
    void MainPageChange(int index);
    void btnSaveClick();
    void SpeedButton1Click();

    void loadCompany();
    void loadFloat();
    void loadOptions();
    // False when the page must stay open: the company name is missing, or the settings file
    // refused the write (the message is shown, the edits stay).
    bool saveCompany();
    bool saveFloat();
    bool saveOptions();

    QButtonGroup *m_sxPrice = nullptr;
    QButtonGroup *m_jhPrice = nullptr;
    QString m_companyKey;
    QString m_patterns[3]; // the number formats as read
    int m_defaultUI = 1;   // as read: kept when the list shows none of its items
    QString m_ime;         // as read
};
