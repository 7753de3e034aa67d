#pragma once

#include "engine/core/AccountSetRegistry.h"
#include "engine/core/DataSet.h"
#include "windows/widgets/UnitBaseForm.h"

class QPushButton;
class QTableWidget;

// The account-set window: the user picks the account set to work in before anything else; in
// the local mode the window also creates and deletes account sets and changes their passwords.
// Start-up creates it, calls Execute() and reads CanLogin. When an account set was chosen the
// registry connection stays open for the data module, which closes it.
class TfrmSelectDB : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmSelectDB(QWidget *parent = nullptr);
    ~TfrmSelectDB() override;

    // FormCreate, then the window modally. Returns CanLogin.
    bool Execute();
    // Connects the registry by DBType and loads the list. False, after telling the user (and in
    // the server modes after the mode's settings window), when the program must end.
    bool FormCreate();

    // Connect the registry; throw SqlError or ServerAgentError with the text the user sees.
    void ConnToLocalFireBird();
    void ConnToNetFirebird();
    void ConnToYunFirebird();
    // (Re)loads the list; a failure is shown to the user.
    void LoadMultiDB();

    void btnLoginClick();
    void btnAddClick();
    void btnDeleteClick();
    void btnPasswordClick();

    // Where the server modes reach the server machine; set before FormCreate.
    void setServerEndpoints(const ServerEndpoints &endpoints) { m_endpoints = endpoints; }
    AccountSetRegistry &registry() { return m_registry; }

    bool CanLogin = false;
    QString sServerDir; // the server's data folder
    QString strUKEY;    // the cloud key
    DataSet fdQuery;    // ID, DBPWD, DBNAME, DBDATE, DBNOTE

    QTableWidget *grdDB;
    QPushButton *btnLogin;
    QPushButton *btnAdd;
    QPushButton *btnDelete;
    QPushButton *btnPassword;

private:
    // The current row's DBNAME, trimmed; empty without a current row.
    QString currentName() const;
    int currentId() const;
    void fillGrid();

    AccountSetRegistry m_registry;
    ServerEndpoints m_endpoints;
    bool m_listOpen = false;
};
