#pragma once

#include "core/DataSet.h"
#include "core/Decimal.h"
#include "core/DbConnection.h"
#include "core/Settings.h"

#include <QObject>
#include <QTimer>
#include <QVariantList>

#include <functional>

// The data module: the one owner of the account set's connection, its settings loading and its
// shared statements. Every window reads and writes the database through it.
class Tdm : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kConnectionName = "fdCon";
    // The account-set window's registry connection, dropped once the settings are loaded.
    static constexpr const char *kRegistryConnectionName = "fdMultiDBCon";
    // Idle seconds after which the connection is released.
    static constexpr int kIdleTicks = 90;

    explicit Tdm(QObject *parent = nullptr);
    ~Tdm() override;

    // Connects by the mode in globals().DBType and loads the settings. On a failed connection
    // it shows the error, lets onConnectFailed open the mode's settings window, and returns
    // false: the program must end.
    bool DataModuleCreate();
    void DataModuleDestroy();

    // (Re)connect in one mode; throw SqlError with the mode's failure text on failure.
    void ConnToLocalFireBird();
    void ConnToNetFireBird();
    void ConnToYunFireBird();

    // Creates "SysSet.ini" when missing and loads the settings, the company data and the
    // field-caption dictionary. Throws on a database or file failure.
    void InitVar();

    // The connection, brought online first when it was released for idleness.
    QSqlDatabase database();
    bool isConnected() const;
    bool isOffline() const { return m_offline; }

    // Shared statements: run, fetch every row, close. A connection lost outside a transaction
    // is reopened and the statement tried once more; inside a transaction the failure stands.
    DataSet query(const QString &sql, const QVariantList &params = {});
    int exec(const QString &sql, const QVariantList &params = {});        // rows affected
    QVariant scalar(const QString &sql, const QVariantList &params = {}); // first column of first row, or null

    // Field-caption dictionary: every row of SYSFIELDINFO.
    DataSet fdMemField;

    // ---- Shared data operations. Table and column names are the program's own constants;
    // values always travel as bound parameters.

    // Next document number: header + today "yyyymmdd" + "-" + five-digit serial, highest + 1.
    // Empty when an argument is blank.
    QString GetBillCode(const QString &table, const QString &column, const QString &header);
    // Draws a number and runs save(number) (which opens and commits its own transaction). When
    // another client took the number meanwhile, draws the next one and tries again, at most
    // kBillCodeAttempts times. Returns the number saved under.
    static constexpr int kBillCodeAttempts = 5;
    QString SaveWithNewBillCode(const QString &table, const QString &column, const QString &header,
                                const std::function<void(const QString &billCode)> &save);
    // Next master code: header letter + five digits after the highest code of that form; empty
    // (after telling the user) when no code can be drawn.
    QString GetAutoCode(const QString &table, const QString &column, const QString &header);
    bool HaveValue(const QString &table, const QString &column, const QString &value);
    // True when qty exceeds the stock of the goods in the warehouse (no row counts as 0).
    bool CheckStock(const QString &spCode, const QString &ckName, Decimal qty);
    // Appends the text to the operation log; never fails the caller.
    void WriteLog(const QString &text);
    // Appends "," + id of every descendant of a goods class, depth first, to accumulated.
    void bfs(const QString &classId, QString &accumulated);
    // "id)name" of a class, or empty.
    QString GetZlClassCodeAndName(const QString &table, int id);
    QString GetDepotName(int id);
    // Fills fdShowWarning with the stock rows of active goods outside their limits; true when
    // there are any.
    bool IfShowStockWarning();
    DataSet fdShowWarning;

    // Idle handling. One tick a second; user input resets the count.
    void conOfflineTimerTimer();
    int appNoOps() const { return m_appNoOps; }
    void setIdleTimerRunning(bool running);

    // Opens the server or cloud settings window after a failed connection (set by the shell).
    std::function<void(int dbType)> onConnectFailed;
    // Shows a failure to the user (set by the shell to its error box; the default writes to stderr).
    std::function<void(const QString &message)> onError;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connect(const DbParams &params, const QString &failurePrefix);
    void goOffline();
    void reopen(QSqlDatabase &db);
    template <typename Fn>
    auto withReconnect(Fn &&fn) -> decltype(fn());

    QTimer m_offlineTimer;
    int m_appNoOps = 0;
    bool m_offline = false;
    bool m_connected = false;
};

// The program's one data module, or nullptr before it exists.
Tdm *dm();
