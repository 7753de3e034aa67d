#pragma once

#include "engine/core/DbConnection.h"
#include "engine/documents/Bill.h"

#include <QString>
#include <QStringList>

// Several clients, each on a connection and a thread of its own, enter, approve, un-approve,
// edit and delete deliveries of two customer orders at random, as operators on one server do;
// each new delivery is numbered by the store, so clients draw numbers at the same time. At the
// end the account set must agree with itself: every stock row is its starting quantity less the
// approved deliveries' lines, and every order line has delivered what the approved deliveries
// naming its order hold. Every failure other than a clean refusal counts as an error.
struct DeliverySoakOptions {
    DbParams params; // the account set (a fresh template copy) the clients log in to
    int clients = 4;
    int operations = 300; // in all, shared out among the clients
    int deliveries = 12;  // seeded before the clients start
    unsigned seed = 20261212;
};

struct DeliverySoakResult {
    int operations = 0;
    int succeeded = 0;
    int refusals = 0;
    QStringList errors;     // anything but a clean refusal, with its message
    QStringList mismatches; // what disagrees at the end
};

// Stores an unapproved delivery under its own number (bill.billCode), with the header columns
// the soak reads and its lines, as another operator's save would leave it.
void InsertDelivery(const QSqlDatabase &db, const Bill &bill);

// Seeds the account set, runs the clients to the end and checks it. Throws SqlError when the
// seeding or the final check cannot reach the database.
DeliverySoakResult runDeliverySoak(const DeliverySoakOptions &options);
