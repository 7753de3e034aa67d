#pragma once

#include <QString>

class Tdm;
struct Settings;

// The company data of ZLCOMPANY: printed on reports, shown in the main window's caption and in
// the support-contact dialog.
struct CompanyInfo {
    QString name;
    QString addr;
    QString man;
    QString phone;
    QString fax;
    QString email;
    QString yb; // postcode
    QString url;
    QString note;

    bool operator==(const CompanyInfo &) const = default;

    CompanyInfo trimmed() const;
    static CompanyInfo fromGlobals(const Settings &settings);
    void toGlobals(Settings &settings) const;
};

// The company row. The table has no key and the program uses one row, the first the table
// returns (start-up loads the same one); a save changes exactly the row that was loaded, found
// by its record key, so a table that somehow holds more rows never has them all overwritten.
class CompanyStore {
public:
    explicit CompanyStore(Tdm &dm) : m_dm(dm) {}

    struct Loaded {
        CompanyInfo info; // trimmed texts; empty when there is no row
        QString rowKey;   // the row's RDB$DB_KEY as text; empty when the table has no row
    };
    Loaded load();

    // Writes the trimmed texts into the row of rowKey; with an empty rowKey into the table's one
    // row, which is added when the table is still empty. Throws SqlError, with nothing written,
    // when the name is blank, when the loaded row no longer exists or on a database failure.
    void save(const QString &rowKey, const CompanyInfo &info);

private:
    Tdm &m_dm;
};
