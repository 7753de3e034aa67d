#pragma once

#include "engine/core/DbConnection.h"
#include "engine/core/SqlError.h"
#include "engine/documents/BillError.h"

#include <QSqlDatabase>
#include <QString>
#include <QUuid>

#include <array>
#include <functional>
#include <latch>
#include <thread>
#include <vector>

// How one client's action ended: succeeded, or the text of its refusal or failure.
struct ClientOutcome {
    bool succeeded = false;
    bool refused = false;
    QString error;
};

// Runs two clients' actions at the same moment, each on its own connection to the database file,
// opened and closed on its own thread.
inline std::array<ClientOutcome, 2> runTwoClients(const QString &dbFile,
                                                  const std::function<void(int client, const QSqlDatabase &db)> &act)
{
    std::array<ClientOutcome, 2> outcomes;
    std::latch ready(2);
    std::vector<std::thread> clients;
    for (int i = 0; i < 2; ++i)
        clients.emplace_back([&, i] {
            const QString name = QStringLiteral("client-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
            try {
                DbParams params;
                params.database = dbFile;
                const QSqlDatabase db = DbConnection::open(name, params);
                ready.arrive_and_wait();
                try {
                    act(i, db);
                    outcomes[i].succeeded = true;
                } catch (const BillError &e) {
                    outcomes[i].refused = e.isRefusal();
                    outcomes[i].error = e.message();
                }
            } catch (const SqlError &e) {
                outcomes[i].error = QStringLiteral("database: ") + e.message();
            }
            DbConnection::close(name);
        });
    for (std::thread &t : clients)
        t.join();
    return outcomes;
}
