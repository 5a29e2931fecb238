/*
 * Sets up the application, loads and shows one main window, and runs the event loop until it ends.
 */
#include "platform/services/qtservices.h"
#include "window/frmmain.h"
#include "window/qttranslations.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvex"));
    tarvex::installQtTranslations(QLocale::system());

    // Declared before the window, so it is destroyed after it.
    tarvex::QtServices services;
    tarvex::FrmMain window(services.services());
    window.Load();
    window.show();
    return QApplication::exec();
}
