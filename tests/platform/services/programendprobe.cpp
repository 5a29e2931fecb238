// A small program that asks the real ProgramEnd to end it from inside an event handler
// and prints what of itself still ran afterwards. tst_qtprogramend runs it.
#include "platform/services/qtprogramend.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class Window : public QWidget
{
protected:
    void closeEvent(QCloseEvent *event) override
    {
        std::puts("closeEvent ran");
        QWidget::closeEvent(event);
    }
};

struct Teardown
{
    ~Teardown() { std::puts("teardown ran"); }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const Teardown teardown;
    Window window;
    window.show();
    tarvex::QtProgramEnd end;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { std::puts("aboutToQuit ran"); });

    QTimer::singleShot(0, &window, [&] {
        // No line end: the text only reaches the pipe if endNow flushes it.
        std::printf("handler ran");
        QTimer::singleShot(0, [] { std::puts("queued event ran"); });
        end.endNow();
        std::puts("endNow returned");
    });
    const int code = app.exec();
    std::printf("exec returned %d\n", code);
    return 3;
}
