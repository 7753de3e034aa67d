#pragma once

#include "engine/core/UnitDm.h"
#include "support/TemplateDb.h"

#include <memory>

// A data module connected to a fresh template copy, as after start-up: the program folder is
// the test's temporary folder, the account set "Test", the idle timer stopped.
class DmTest : public TemplateDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    Tdm &dm() { return *m_module; }
    QString iniPath() const { return folder() + QStringLiteral("/SysSet.ini"); }

    // Creates the data module without connecting (for tests of the connection itself).
    void createModuleOnly();

    // The warehouses of the account set, by name: a small mark of which data a file holds.
    QStringList warehouses();
    void addWarehouse(const QString &name);

    std::unique_ptr<Tdm> m_module;
    QStringList errors; // what the data module reported to the user
};
