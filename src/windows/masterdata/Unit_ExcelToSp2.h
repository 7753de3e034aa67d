#pragma once

#include "windows/masterdata/ExcelImportWindow.h"

// Imports goods from a workbook sheet.
class TfrmExcelToSp2 : public ExcelImportWindow {
public:
    explicit TfrmExcelToSp2(QWidget *parent = nullptr) : ExcelImportWindow(MasterImport::goods(), parent) {}
};
