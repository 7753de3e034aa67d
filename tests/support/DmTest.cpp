/*
 * Sets up a Tdm data module over the template database copy that TemplateDbTest provides, and adds
 * helpers that read and add warehouses through it.
 */
#include "support/DmTest.h"

#include "engine/core/Clock.h"

void DmTest::createModuleOnly()
{
    // Resets the globals so that settings from an earlier test do not reach this module.
    globals() = Settings{};
    globals().sAppPath = folder() + QLatin1Char('/');
    globals().sDBName = QStringLiteral("Test");
    m_module = std::make_unique<Tdm>();
    m_module->setIdleTimerRunning(false);
    // Collects what the module reports, so that SetUp can show it if DataModuleCreate fails.
    m_module->onError = [this](const QString &message) { errors << message; };
}

void DmTest::SetUp()
{
    TemplateDbTest::SetUp();
    createModuleOnly();
    ASSERT_TRUE(m_module->DataModuleCreate()) << errors.join(QLatin1Char('\n')).toStdString();
}

void DmTest::TearDown()
{
    // Destroys the module first, then clears any fake time, and only then runs the base class
    // teardown.
    m_module.reset();
    Clock::setNowForTesting({});
    TemplateDbTest::TearDown();
}

QStringList DmTest::warehouses()
{
    QStringList names;
    const DataSet rows = dm().query(QStringLiteral("SELECT CKNAME FROM ZLCKINFO ORDER BY CKNAME"));
    for (int r = 0; r < rows.rowCount(); ++r)
        names << rows.value(r, 0).toString();
    return names;
}

void DmTest::addWarehouse(const QString &name)
{
    dm().exec(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME) VALUES (?)"), {name});
}
