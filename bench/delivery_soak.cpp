// The long run of the delivery soak: several clients of one private Firebird server enter,
// approve, un-approve, edit and delete deliveries at random; then stock and orders must agree
// with the approved deliveries. Prints what happened; exits 1 on any error or mismatch.
//
//   delivery_soak [--clients N] [--operations N] [--deliveries N] [--seed N]

#include "support/DeliverySoak.h"
#include "support/PrivateFbServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <iostream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    DeliverySoakOptions options;
    options.operations = 2000;
    options.deliveries = 50;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        const int value = args[i + 1].toInt();
        if (args[i] == QLatin1String("--clients"))
            options.clients = value;
        else if (args[i] == QLatin1String("--operations"))
            options.operations = value;
        else if (args[i] == QLatin1String("--deliveries"))
            options.deliveries = value;
        else if (args[i] == QLatin1String("--seed"))
            options.seed = unsigned(value);
    }

    PrivateFbServer server;
    QString error;
    const QString file = server.start(&error) ? server.copyTemplate(QStringLiteral("Soak.FDB"), &error) : QString();
    if (file.isEmpty()) {
        std::cerr << "no private Firebird server: " << error.toStdString() << std::endl;
        return 2;
    }
    options.params = server.params(file);

    QElapsedTimer timer;
    timer.start();
    const DeliverySoakResult result = runDeliverySoak(options);
    std::cout << "clients " << options.clients << ", deliveries " << options.deliveries << ", seed " << options.seed
              << "\noperations " << result.operations << ", succeeded " << result.succeeded << ", refusals "
              << result.refusals << ", errors " << result.errors.size() << ", mismatches " << result.mismatches.size()
              << "\nseconds " << timer.elapsed() / 1000.0 << std::endl;
    for (const QString &line : result.errors.mid(0, 10) + result.mismatches)
        std::cout << "  " << line.toStdString() << std::endl;
    return result.errors.isEmpty() && result.mismatches.isEmpty() ? 0 : 1;
}
