#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace tarvex {

// Acts on a real modal dialog (or pop-up menu) from inside its event loop.
//
// Start it before the call that shows the dialog: a repeating timer polls
// QApplication::activeModalWidget() (activePopupWidget() for menus) until a widget of the
// wanted type is on top, stops, and hands it to the action. Chained dialogs need one
// poller each, started in the action before the step that opens the next one.
//
// If nothing of that type comes up within the safety limit the poller gives up: it fails
// the running test and closes whatever modal widget is on top, so a broken test ends
// instead of hanging until ctest kills it.
class ModalPoller : public QObject
{
    Q_OBJECT
public:
    enum class Source
    {
        Modal,
        Popup
    };

    static constexpr int IntervalMs = 20;
    static constexpr int SafetyLimitMs = 20000;

    template<typename W>
    static void whenShown(std::function<void(W *)> action, Source source = Source::Modal)
    {
        new ModalPoller(
            [action](QWidget *widget) {
                W *typed = qobject_cast<W *>(widget);
                if (typed)
                    action(typed);
                return typed != nullptr;
            },
            source);
    }

    template<typename W>
    static void whenPopup(std::function<void(W *)> action)
    {
        whenShown<W>(std::move(action), Source::Popup);
    }

    // Stops the pollers still waiting, for a test that expected no dialog to come.
    static void stopAll();

private:
    ModalPoller(std::function<bool(QWidget *)> tryAct, Source source);
    void poll();

    std::function<bool(QWidget *)> m_tryAct;
    Source m_source;
    QTimer m_timer;
    int m_elapsedMs = 0;
};

} // namespace tarvex
