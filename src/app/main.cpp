#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VelmoERP"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("VelmoERP %1.%2").arg(VELMO_VERSION_MAJOR).arg(VELMO_VERSION_MINOR));
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
