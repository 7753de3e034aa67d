#pragma once

#include "engine/core/DataSet.h"
#include "engine/core/DbConnection.h"
#include "engine/core/OperatorRights.h"
#include "engine/core/Settings.h"

#include <QObject>
#include <QTimer>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

// The data module: the one owner of the account set's connection, its settings loading and its
// shared statements. Every window reads and writes the database through it.
// Which rows of the field dictionary (SYSFIELDINFO) a caption look-up reads: one table's,
// optionally of one document family (FLAG) and of one field; names match without regard to case.
struct CaptionFilter {
    QString table;
    std::optional<QString> flag = std::nullopt;
    std::optional<QString> field = std::nullopt;

    CaptionFilter withFlag(const QString &value) const
    {
        CaptionFilter f = *this;
        f.flag = value;
        return f;
    }
    CaptionFilter withField(const QString &value) const
    {
        CaptionFilter f = *this;
        f.field = value;
        return f;
    }
};

class Tdm : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kConnectionName = "fdCon";
    // The account-set window's registry connection, dropped once the settings are loaded.
    static constexpr const char *kRegistryConnectionName = "fdMultiDBCon";
    // Firebird port of the cloud servers (tests point it at a private server).
    static inline int cloudDatabasePort = 9291;
    // Idle seconds after which the connection is released.
    static constexpr int kIdleTicks = 90;

    explicit Tdm(QObject *parent = nullptr);
    ~Tdm() override;

    // Connects by the mode in globals().DBType and loads the settings. On a failed connection
    // it shows the error, lets onConnectFailed open the mode's settings window, and returns
    // false: the program must end. A file the engine finds damaged while it is opened or its
    // settings are read also returns false, with isDamaged() set and the error told through
    // onDamaged when that is set.
    bool DataModuleCreate();
    bool isDamaged() const { return m_damaged; }
    // This module's own engine met damage in the file: closing the connection may then never
    // return, so the program ends without closing it. Set by DataModuleCreate when the damage was
    // met attaching or reading the settings (not by the check before the attach), and by
    // whoever else meets it on the connection.
    bool engineMetDamage() const { return m_engineMetDamage; }
    void setEngineMetDamage() { m_engineMetDamage = true; }
    void DataModuleDestroy();

    // (Re)connect in one mode; throw SqlError with the mode's failure text on failure.
    void ConnToLocalFireBird();
    void ConnToNetFireBird();
    void ConnToYunFireBird();

    // Creates "SysSet.ini" when missing and loads the settings, the company data and the
    // field-caption dictionary. Throws on a database or file failure.
    void InitVar();
    // Runs InitVar's reads, looking up every warehouse and handler by name as it looks up the
    // default ones, and changes nothing: for the check that opens an account set in a process of
    // its own. Throws SqlError.
    static void readAsInitVar(const QSqlDatabase &db);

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

    // ---- Field captions, grid layout paths and calculated fields (UnitDmCaptions.cpp); the
    // grids are titled and laid out by widgets/DmGrid.h.
    static CaptionFilter FieldInfoFilter(const QString &table);
    static CaptionFilter FieldInfoFilter(const QString &table, const QString &flag, const QString &field);
    // The dictionary rows that pass the filter, in order.
    QList<int> fieldInfoRows(const CaptionFilter &filter) const;
    // The caption of the first row that passes the filter, else the default.
    QString GetFieldInfoOnlyOne(const QString &defaultCaption, const CaptionFilter &filter);
    // The layout file of a window: sAppPath + "GridDB/" + formName + ".db".
    static QString GridLayoutPath(const QString &formName);
    // Non-empty pieces before each separator and the piece after the last, upper-cased.
    static QStringList SplitToUpperList(const QString &text, const QString &separator);
    // NOGET (Decimal, YSMONEY - GETEDMONEY) of the delivery and return lists; null when YSMONEY is.
    static QVariant CalcFields(const DataSet &rows, int row);
    // DHState of the customer and purchase order lists: "已完成", "部份到货", "未到货" or null.
    static QVariant fdSXCHDCalcFields(const DataSet &rows, int row);
    static QVariant fdCKJHDCalcFields(const DataSet &rows, int row);

    // ---- Shared data operations. Table and column names are the program's own constants;
    // values always travel as bound parameters.

    // Next master code: header letter + five digits after the highest code of that form; empty
    // when an argument is blank. Throws SqlError with the text to show when no code can be drawn.
    QString GetAutoCode(const QString &table, const QString &column, const QString &header);
    // Whether some row of the table holds the value (trimmed) in the column, exactly.
    bool valueExists(const QString &table, const QString &column, const QString &value);
    // Appends the text to the operation log; never fails the caller.
    void WriteLog(const QString &text);
    // Appends "," + id of every descendant of a goods class, depth first, to accumulated.
    void bfs(const QString &classId, QString &accumulated);
    // The goods class and every class below it, at any depth (depth first), read in one query;
    // the class alone when it has none (also when it no longer exists).
    QList<int> goodsClassAndBelow(int classId);
    // "id)name" of a class, or empty.
    QString GetZlClassCodeAndName(const QString &table, int id);
    QString GetDepotName(int id);

    // ---- Operator rights, read once per login (widgets/OperatorRightsUi.h applies them).
    // Reads the logged-in operator's rights; unreadable rights deny every guarded item.
    void loadRights();
    const OperatorRights &rights() const { return m_rights; }

    // ---- Work on the local account-set file itself (backup, restore). holdFile() closes the
    // connection (the embedded engine then releases the file) and keeps it closed: until
    // releaseFile(), every statement fails with kFileHeldText instead of reopening the file, and
    // the idle rule has nothing to do. Refused with SqlError while a transaction is open.
    static constexpr const char *kFileHeldText = "账套文件正在备份或恢复，请稍后再试。";
    void holdFile();
    // Reconnects in the current mode; throws SqlError when that fails (statements then fail as
    // on a connection that is not open).
    void releaseFile();
    // Ends the hold without reconnecting: the file turned out damaged while it was held, and
    // attaching to it could end the process. Statements then fail as on a connection that is
    // not open.
    void leaveFileClosed();
    bool isFileHeld() const { return m_fileHeld; }

    // Idle handling. One tick a second; user input resets the count.
    void conOfflineTimerTimer();
    int appNoOps() const { return m_appNoOps; }
    void setIdleTimerRunning(bool running);

    // Opens the server or cloud settings window after a failed connection (set by the shell).
    std::function<void(int dbType)> onConnectFailed;
    // Tells the user which step of loading the settings runs: InitVar calls it with each step's
    // text and with an empty text when it ends, also by a failure (start-up shows a wait window).
    std::function<void(const QString &step)> onLoadStep;
    // Shows a failure to the user (set by the shell to its error box; the default writes to stderr).
    std::function<void(const QString &message)> onError;
    // Told instead of onError when DataModuleCreate finds the file damaged (the shell offers a backup).
    std::function<void(const QString &message)> onDamaged;
    // Run by DataModuleCreate before it attaches to a local account set that exists (the shell
    // has the file opened in a process of its own first, AccountSetCheck): throws the SqlError the
    // attach would meet instead of attaching; false when the user gave up opening the set, which
    // ends DataModuleCreate without a word.
    std::function<bool(const QString &file)> onBeforeAttach;

    // ---- Changes of master tables, so every open tree, list and picker shows them at once.
    // A store calls announceChange after it changed rows of a table: keys are the key values of
    // the rows added, changed or deleted, empty when any rows may have changed. Inside an open
    // transaction the announcement waits for the event loop, when the work has committed or
    // rolled back; listeners read the rows again either way. Table names are upper-cased.
    void announceChange(const QString &table, const QStringList &keys = {});

    // ---- A data module of a worker thread. A connection belongs to the thread that opened it,
    // so work taken off the GUI thread runs on a module of its own: the same account set opened
    // with the same parameters (embedded or server), in transactions of its own, so it reads
    // what is committed. It is not dm(), has no idle rule, and keeps the changes it announces
    // until the GUI's module passes them on once the work has ended.
    struct WorkerSetup {
        DbParams params;
        DataSet captions;
        OperatorRights rights;
    };
    struct Announcement {
        QString table;
        QStringList keys;
    };
    // What a worker's module needs, read on the GUI thread. Throws SqlError while the file is
    // held or the module is not connected.
    WorkerSetup workerSetup() const;
    // A module connected on the calling thread; its connection is closed when it is destroyed.
    // Throws SqlError when the connection fails.
    static std::unique_ptr<Tdm> openWorker(const WorkerSetup &setup);
    bool isWorker() const { return m_worker; }
    // The changes a worker's module announced, in order, given up once.
    QList<Announcement> takeHeldAnnouncements();

signals:
    void tableChanged(const QString &table, const QStringList &keys);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Tdm(const WorkerSetup &setup, const QString &connectionName);

    void connect(const DbParams &params, const QString &failurePrefix);
    static QString localFile();
    void connectByMode();
    void goOffline();
    void reopen(QSqlDatabase &db);
    template<typename Fn>
    auto withReconnect(Fn &&fn) -> decltype(fn());

    QString m_connectionName = QLatin1String(kConnectionName);
    DbParams m_params; // of the last connection opened
    bool m_worker = false;
    QList<Announcement> m_heldAnnouncements;
    OperatorRights m_rights;
    QTimer m_offlineTimer;
    int m_appNoOps = 0;
    bool m_offline = false;
    bool m_connected = false;
    bool m_fileHeld = false;
    bool m_damaged = false;
    bool m_engineMetDamage = false;
};

// The program's one data module, or nullptr before it exists.
Tdm *dm();
