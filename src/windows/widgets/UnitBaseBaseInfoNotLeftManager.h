#pragma once

#include "windows/widgets/UnitBaseBaseInfoManagerForm.h"

// The list base without a search bar (warehouses and the money lists).
class TfrmBaseBaseInfoNotLeftManager : public TfrmBaseBaseInfoManager {
    Q_OBJECT
public:
    using TfrmBaseBaseInfoManager::TfrmBaseBaseInfoManager;
};
