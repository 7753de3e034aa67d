#pragma once

#include "engine/documents/ScannerFile.h"
#include "windows/widgets/UnitBaseForm.h"

class DataGrid;
class QComboBox;
class QLineEdit;
class QPushButton;

// "盘点机数据导入": reads the text files of a handheld scanner (barcode and quantity per line) into
// at most 1000 rows; "生成盘点" hands them to the stock-take form. The dialog touches no table.
class TfrmExportInPD : public TfrmBase {
    Q_OBJECT
public:
    static constexpr int kMaxRows = 1000;

    explicit TfrmExportInPD(QWidget *parent = nullptr);

    // True once "生成盘点" accepted the rows.
    bool iFlag = false;
    const QList<ScannedCount> &rows() const { return m_rows; }

    QComboBox *ComboBox1; // the separator: "逗号", "TAB制表符"
    QLineEdit *edtQty;    // "共计行数"
    DataGrid *strGrid;
    QPushButton *BitBtn1; // 导入TXT文件
    QPushButton *BitBtn2; // 生成盘点
    QPushButton *BitBtn3; // 清空表格

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

private:
    void showRows();

    QList<ScannedCount> m_rows;
};
