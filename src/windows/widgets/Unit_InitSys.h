#pragma once

#include "windows/widgets/UnitBaseForm.h"

#include <QStringList>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

// "系统初始化": empties the checked tables of the account set (DataClearing), all of them or
// none, and shows a status per table. The list of tables lies below the visible part of the
// dialog until "高级选项>>" opens it.
class TfrmInitSys : public TfrmBase {
    Q_OBJECT
public:
    static constexpr int kClosedHeight = 198;
    static constexpr int kOpenHeight = 603;
    enum Column { NameColumn, DescriptionColumn, StatusColumn };

    // Throws std::runtime_error("添加项目失败。") when a row of the table list cannot be added.
    explicit TfrmInitSys(QWidget *parent = nullptr);

    QRadioButton *RadioButton3 = nullptr; // business data only
    QLabel *Label1 = nullptr;
    QRadioButton *RadioButton4 = nullptr; // everything
    QLabel *Label2 = nullptr;
    QPushButton *btnYes = nullptr;
    QPushButton *BitBtn1 = nullptr; // "高级选项>>"
    QTableWidget *lstView = nullptr;
    QRadioButton *RadioButton1 = nullptr; // "全选"
    QRadioButton *RadioButton2 = nullptr; // "全不选"

    // The tables of the checked rows, in list order.
    QStringList checkedTables() const;
    bool isChecked(int row) const;
    void setChecked(int row, bool checked);
    QString status(int row) const;
    int rowOf(const QString &table) const;

private:
    void BitBtn1Click();
    void btnYesClick();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void setStatus(int row, const QString &text);

    QButtonGroup *m_choices = nullptr;
};
