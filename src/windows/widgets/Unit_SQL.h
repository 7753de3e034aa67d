#pragma once

#include "windows/widgets/UnitBaseForm.h"

class DataGrid;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QWidget;

// "SQL脚本维护工具": runs the statement in the editor against the account set, as a query whose
// rows the grid shows, or as one update statement. The statement runs through SqlToolStore,
// behind the operator's right to the tool.
class TfrmSQL : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmSQL(QWidget *parent = nullptr);

    QWidget *Panel1 = nullptr;
    QRadioButton *RadioButton1 = nullptr; // "查询命令"
    QRadioButton *RadioButton2 = nullptr; // "更新命令"
    QPushButton *BitBtn1 = nullptr;       // "执行"
    QPushButton *BitBtn2 = nullptr;       // "载入SQL文件"
    QPushButton *BitBtn3 = nullptr;       // "退出"
    QPushButton *BitBtn4 = nullptr;       // "清空命令"
    QPlainTextEdit *mmSQL = nullptr;
    QSplitter *Splitter1 = nullptr;
    DataGrid *DBGridEh1 = nullptr;

    // Every way of closing the window ends here.
    void done(int result) override;

protected:
    // Enter belongs to the editor: it breaks the line instead of moving to the next control.
    bool FormKeyPress(QKeyEvent *event) override;

private:
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    // Drops the last result, so no rows of it outlive their use.
    void closeResult();
};
