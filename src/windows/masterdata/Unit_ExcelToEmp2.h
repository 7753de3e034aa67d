#pragma once

#include "windows/masterdata/ExcelImportWindow.h"

// Imports employees from a workbook sheet.
class TfrmExcelToEmp2 : public ExcelImportWindow {
public:
    explicit TfrmExcelToEmp2(QWidget *parent = nullptr) : ExcelImportWindow(MasterImport::employee(), parent) {}
};
