// The floor for start-up: the least a Qt rich-text editor window costs to show, a bare
// main window holding one rich-text edit at the editor window's client size.
#include <QApplication>
#include <QMainWindow>
#include <QTextEdit>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QTextEdit);
    window.resize(628, 476);
    window.show();
    return app.exec();
}
