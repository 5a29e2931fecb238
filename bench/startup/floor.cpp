// The floor for start-up: the least a Qt window of the editor's kind costs to show, a bare
// main window with a menu bar, a tool bar of as many buttons as the editor's and one
// rich-text edit, at the editor window's client size. It draws text in the default font as
// the editor does, so what it costs more than this is what the editor's own code spends.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTextEdit>
#include <QToolBar>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    for (const char *menu : {"&File", "&Edit", "&Help"})
        window.menuBar()->addMenu(QString::fromLatin1(menu))->addAction(QStringLiteral("Item"));
    QToolBar *bar = window.addToolBar(QStringLiteral("Tools"));
    for (const char *button : {"About", "New", "Open", "Save", "Print", "B", "I", "U", "Cut",
                               "Copy", "Paste", "Clear", "Exit"})
        bar->addAction(QString::fromLatin1(button));
    window.setCentralWidget(new QTextEdit);
    window.resize(628, 476);
    window.show();
    return app.exec();
}
