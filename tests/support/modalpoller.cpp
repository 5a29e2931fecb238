/*
 * A repeating timer looks for a visible modal or pop-up widget and offers it to the stored
 * callback, whose result says whether it was the wanted one. A poller is a child of the
 * application object and deletes itself once it has acted or given up; stopAll() deletes those
 * still waiting.
 */
#include "modalpoller.h"

#include <QTest>

namespace tarvex {

ModalPoller::ModalPoller(std::function<bool(QWidget *)> tryAct, Source source)
    : QObject(QCoreApplication::instance())
    , m_tryAct(std::move(tryAct))
    , m_source(source)
{
    m_timer.setInterval(IntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ModalPoller::poll);
    m_timer.start();
}

void ModalPoller::stopAll()
{
    for (ModalPoller *poller : QCoreApplication::instance()->findChildren<ModalPoller *>(
             QString(), Qt::FindDirectChildrenOnly))
        delete poller;
}

void ModalPoller::poll()
{
    QWidget *top = m_source == Source::Modal ? QApplication::activeModalWidget()
                                             : QApplication::activePopupWidget();
    if (top && top->isVisible()) {
        // Stop first: the action may open a nested dialog and not return for a while.
        m_timer.stop();
        if (m_tryAct(top)) {
            deleteLater();
            return;
        }
        m_timer.start();
    }
    // Time is counted in polls, so 20000 / 20 gives up on the 1000th one without success; a widget
    // of the wrong type counts as well.
    m_elapsedMs += IntervalMs;
    if (m_elapsedMs < SafetyLimitMs)
        return;
    m_timer.stop();
    QTest::qFail("the expected dialog did not come up", __FILE__, __LINE__);
    if (top)
        top->close();
    deleteLater();
}

} // namespace tarvex
