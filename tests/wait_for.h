// Waiting in GUI tests: for a condition, with a generous limit, whatever the
// machine's pace; and for the window system to have answered everything
// asked of it so far.
#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>

namespace testwait {

// Delivers what is posted and what the window system has sent, after a
// round trip to it, so that the replies to every request made so far
// (a show, a resize, a focus change) have arrived; and deletes what was
// handed to deleteLater.
inline void Settle() {
  QGuiApplication::sync();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// Runs the event loop until `done()` holds or the limit is up; returns
// `done()`. The loop sleeps while there is nothing to do (a tick wakes it to
// look again at state that other threads change), so that waiting tests
// leave the processor to those they wait for.
template <class Done>
bool WaitFor(Done done, int limitMs = 60000) {
  QElapsedTimer t;
  t.start();
  QTimer tick;
  tick.start(5);
  while (!done()) {
    if (t.elapsed() > limitMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

// Runs the event loop for about `ms` (timers due meanwhile fire), then
// settles; for tests that let the program run, not for waiting on a result.
inline void Pump(int ms) {
  QElapsedTimer t;
  t.start();
  QTimer tick;
  tick.start(5);
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  } while (t.elapsed() < ms);
  Settle();
}

}  // namespace testwait
