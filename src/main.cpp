/*
 * Starts the program: app comes first because Qt widgets need it, and services outlives the window
 * built on it.
 */
#include "platform/services/qtservices.h"
#include "window/frmmain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvex"));

    tarvex::QtServices services;
    tarvex::FrmMain window(services.services());
    window.Load();
    window.show();
    return QApplication::exec();
}
