#pragma once

#include "windows/masterdata/ExcelImportWindow.h"

// Imports customers and suppliers from a workbook sheet.
class TfrmExcelToCustom2 : public ExcelImportWindow {
public:
    explicit TfrmExcelToCustom2(QWidget *parent = nullptr) : ExcelImportWindow(MasterImport::partner(), parent) {}
};
