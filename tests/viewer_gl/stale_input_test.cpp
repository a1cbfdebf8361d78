// Camera moves of a 3-D view that the window system stamped before a long
// frame's end are dropped; everything else, input stamped after it, and the
// program's own unstamped events count.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include "gl_test_util.h"
#include "viewer/gl/gl_view.h"

namespace {

// Counts what reaches it: a 3-D view, or any other widget (a menu bar, a
// dialog's field).
template <class Base>
class InputCounter : public Base {
 public:
  int presses = 0, releases = 0, wheels = 0;

 protected:
  void keyPressEvent(QKeyEvent*) override { ++presses; }
  void keyReleaseEvent(QKeyEvent*) override { ++releases; }
  void mousePressEvent(QMouseEvent*) override { ++presses; }
  void mouseDoubleClickEvent(QMouseEvent*) override { ++presses; }
  void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
  void wheelEvent(QWheelEvent*) override { ++wheels; }
};

enum class Kind { Arrow, Letter, KeyRelease, Click, MiddleClick, RightClick, DoubleClick, ClickRelease, Wheel, AltF };

// Sends one event stamped `stamp`; true when it reached the widget (for
// Alt+F: when its shortcut override was left unaccepted, so that the menu's
// shortcut runs).
template <class W>
bool Delivered(W& w, Kind kind, quint64 stamp) {
  const int before = w.presses + w.releases + w.wheels;
  const QPointF p(5, 5);
  auto key = [&](QEvent::Type type, Qt::Key k, const QString& text) {
    QKeyEvent e(type, k, Qt::NoModifier, text);
    e.setTimestamp(stamp);
    QCoreApplication::sendEvent(&w, &e);
  };
  auto mouse = [&](QEvent::Type type, Qt::MouseButton b) {
    const bool press = type != QEvent::MouseButtonRelease;
    QMouseEvent e(type, p, p, b, press ? b : Qt::NoButton, Qt::NoModifier);
    e.setTimestamp(stamp);
    QCoreApplication::sendEvent(&w, &e);
  };
  switch (kind) {
    case Kind::Arrow:
      key(QEvent::KeyPress, Qt::Key_Left, QString());
      break;
    case Kind::Letter:
      key(QEvent::KeyPress, Qt::Key_X, QStringLiteral("x"));
      break;
    case Kind::KeyRelease:
      key(QEvent::KeyRelease, Qt::Key_Left, QString());
      break;
    case Kind::Click:
      mouse(QEvent::MouseButtonPress, Qt::LeftButton);
      break;
    case Kind::MiddleClick:
      mouse(QEvent::MouseButtonPress, Qt::MiddleButton);
      break;
    case Kind::RightClick:
      mouse(QEvent::MouseButtonPress, Qt::RightButton);
      break;
    case Kind::DoubleClick:
      mouse(QEvent::MouseButtonDblClick, Qt::LeftButton);
      break;
    case Kind::ClickRelease:
      mouse(QEvent::MouseButtonRelease, Qt::LeftButton);
      break;
    case Kind::Wheel: {
      QWheelEvent e(p, p, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      e.setTimestamp(stamp);
      QCoreApplication::sendEvent(&w, &e);
      break;
    }
    case Kind::AltF: {
      QKeyEvent e(QEvent::ShortcutOverride, Qt::Key_F, Qt::AltModifier);
      e.setTimestamp(stamp);
      e.ignore();
      QCoreApplication::sendEvent(&w, &e);
      return !e.isAccepted();
    }
  }
  return w.presses + w.releases + w.wheels != before;
}

void WaitUntilTheLoopBlocks() {
  QEventLoop loop;
  QTimer::singleShot(50, &loop, &QEventLoop::quit);
  loop.exec();
}

TEST(StaleInputTest, OnlyCameraMovesOfAViewStampedUpToTheFrameEndAreDropped) {
  EnsureApp();
  InputCounter<CGlView> view;
  InputCounter<QWidget> other;
  CStaleInputGuard& guard = CStaleInputGuard::Instance();
  constexpr quint32 kWrapEnd = 0xFFFFFFF0u;  // the server's clock wraps after it
  struct Case {
    bool toView;
    quint32 end;
    Kind kind;
    quint64 stamp;
    bool delivered;
  } cases[] = {
      // Camera moves of the view: dropped up to the end, counted after it.
      {true, 1000, Kind::Arrow, 999, false},       {true, 1000, Kind::Arrow, 1000, false},
      {true, 1000, Kind::Arrow, 1001, true},       {true, 1000, Kind::Arrow, 0, true},  // the program's own
      {true, 1000, Kind::Click, 500, false},       {true, 1000, Kind::Click, 1500, true},
      {true, 1000, Kind::MiddleClick, 500, false}, {true, 1000, Kind::DoubleClick, 500, false},
      {true, 1000, Kind::Wheel, 500, false},       {true, 1000, Kind::Wheel, 1500, true},
      {true, kWrapEnd, Kind::Arrow, 0xFFFFFF00u, false}, {true, kWrapEnd, Kind::Arrow, 5, true},
      // The view's other input: the axis menu, keys that are no camera move,
      // shortcuts, the ends of drags.
      {true, 1000, Kind::RightClick, 500, true},   {true, 1000, Kind::Letter, 500, true},
      {true, 1000, Kind::AltF, 500, true},         {true, 1000, Kind::KeyRelease, 500, true},
      {true, 1000, Kind::ClickRelease, 500, true},
      // Menus, dialogs, a window's frame: whatever the stamp.
      {false, 1000, Kind::Click, 500, true},       {false, 1000, Kind::Arrow, 500, true},
      {false, 1000, Kind::Letter, 500, true},      {false, 1000, Kind::Wheel, 500, true},
      {false, 1000, Kind::AltF, 500, true},
  };
  for (const Case& c : cases) {
    guard.ArmUntil(c.end);
    ASSERT_TRUE(guard.Armed());
    const bool delivered = c.toView ? Delivered(view, c.kind, c.stamp) : Delivered(other, c.kind, c.stamp);
    EXPECT_EQ(delivered, c.delivered) << (c.toView ? "view" : "other") << " end " << c.end << " kind "
                                      << static_cast<int>(c.kind) << " stamp " << c.stamp;
  }
  // Once the loop has waited for new input, nothing is dropped.
  WaitUntilTheLoopBlocks();
  EXPECT_FALSE(guard.Armed());
  EXPECT_TRUE(Delivered(view, Kind::Arrow, 500));
}

TEST(StaleInputTest, TheFrameEndIsReadFromTheWindowSystemsClock) {
  EnsureApp();
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "not X11";
  InputCounter<CGlView> window;
  quint32 before = 0, after = 0;
  ASSERT_TRUE(WindowSystemTime(&before));
  CStaleInputGuard& guard = CStaleInputGuard::Instance();
  guard.Arm();
  ASSERT_TRUE(WindowSystemTime(&after));
  ASSERT_TRUE(guard.Armed());
  EXPECT_GE(static_cast<qint32>(after - before), 0);
  EXPECT_FALSE(Delivered(window, Kind::Arrow, before));
  EXPECT_TRUE(Delivered(window, Kind::Arrow, static_cast<quint64>(after) + 1));
  WaitUntilTheLoopBlocks();
}

}  // namespace
