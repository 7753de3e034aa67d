#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Path of the built template account set and registry.
QString templateDbPath();
QString registryDbPath();

// Gives each test its own copy of the template account set in a temporary folder, opened by
// the embedded engine through the program's own connection code.
class TemplateDbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QSqlDatabase db() const;
    // Folder that holds the copy: data/<name>.FDB lies under it.
    QString folder() const { return m_dir.path(); }
    QString dbFile() const { return m_dbFile; }
    QString connectionName() const { return m_connectionName; }

    // Runs a statement with positional values; fails the test on error.
    void execSql(const QString &sql, const QVariantList &values = {});
    // First column of the first row of a query.
    QVariant scalar(const QString &sql, const QVariantList &values = {});

private:
    QTemporaryDir m_dir;
    QString m_dbFile;
    QString m_connectionName;
};

// Whether a process other than this one has the database file open in the embedded engine,
// which locks the file while it is attached.
bool attachedElsewhere(const QString &file);
