#pragma once

#include "engine/core/DataSet.h"
#include "engine/masterdata/MasterImport.h"
#include "windows/widgets/ModalSeam.h"
#include "windows/widgets/UnitBaseForm.h"

#include <QHash>

#include <functional>
#include <memory>

class DataGrid;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class Workbook;

// The one design of the three import windows (goods, partners, employees). Step one loads a
// sheet of a workbook into the window's table; step two maps the sheet's columns onto the
// record's fields, takes the values that hold for every row, and imports all rows or none.
class ExcelImportWindow : public TfrmBase {
    Q_OBJECT
public:
    ~ExcelImportWindow() override;

    // The sheet loaded now: one column per sheet column, one row per data row.
    const DataSet &sheet() const;
    // The box of step two with that name ("cbbSpCode", "cbbSpClass", ...), or null.
    QComboBox *box(const QString &name) const;

    // Opens a template workbook with the desktop's handler (tests replace it).
    static inline std::function<void(const QString &path)> openFile;

    int iType = 0;    // mode of the last load: 1 high-speed, 2 compatible
    QString strExcel; // the workbook loaded

    QPushButton *btnFast;       // 载入Excel文件（高速模式）
    QPushButton *btnCompatible; // 载入Excel文件（兼容模式）
    QComboBox *cbbSheet;        // Excel工作表
    DataGrid *DBGrid;
    QPushButton *btnImport;   // 开始导入
    QPushButton *btnTemplate; // 打开模板
    QPushButton *btnClose;    // 关闭

    void btnFastClick();
    void btnCompatibleClick();
    void cbbSheetChange(int index);
    void btnImportClick();
    void btnTemplateClick();

protected:
    ExcelImportWindow(const MasterImport &kind, QWidget *parent);

private:
    void load(int mode);
    void showSheet(DataSet rows, int sheetIndex);
    void dropDown(const QString &boxName);
    void chooseClass(QComboBox *combo, const QString &classTable);

    const MasterImport &m_kind;
    std::unique_ptr<Workbook> m_workbook;
    int m_sheetIndex = -1;
    QHash<QString, QComboBox *> m_boxes;
};

// A master list whose print button is "导入": the button shows the list's import window
// (`showImport` makes and shows it modally), then runs `afterImport`: the import window's class
// picker may have added classes, its rows new records.
void offerImportInPlaceOfPrint(QToolButton *printButton, QWidget *list, std::function<void()> showImport,
                               std::function<void()> afterImport);
template<class ImportWindow>
void offerImportInPlaceOfPrint(QToolButton *printButton, QWidget *list, std::function<void()> afterImport)
{
    const auto show = [list] {
        ImportWindow window(list);
        ModalSeam::exec(window);
    };
    offerImportInPlaceOfPrint(printButton, list, show, std::move(afterImport));
}
