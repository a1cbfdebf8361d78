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
#include <memory>

#include "gl_test_util.h"
#include "viewer/gl/gl_view.h"

namespace {

// Counts the input that reaches it: a 3-D view, or any other widget (a menu
// bar, a dialog's field).
template <class Base>
class InputCounter : public Base {
 public:
  int received = 0;

 protected:
  // Not the shortcut override Qt sends ahead of a key press it is given.
  bool event(QEvent* e) override {
    if (e->isInputEvent() && e->type() != QEvent::ShortcutOverride) ++received;
    return Base::event(e);
  }
};

enum class Kind { Arrow, Letter, Click, RightClick, Release, Wheel, AltF };

// Sends one event stamped `stamp`; true when it reached the widget (for
// Alt+F: when its shortcut override was left unaccepted, so that the menu's
// shortcut runs).
template <class W>
bool Delivered(W& w, Kind kind, quint64 stamp) {
  const int before = w.received;
  const QPointF p(5, 5);
  const Qt::MouseButton button = kind == Kind::RightClick ? Qt::RightButton : Qt::LeftButton;
  std::unique_ptr<QInputEvent> e;
  switch (kind) {
    case Kind::Arrow:
    case Kind::Letter:
      e = std::make_unique<QKeyEvent>(QEvent::KeyPress, kind == Kind::Arrow ? Qt::Key_Left : Qt::Key_X,
                                      Qt::NoModifier);
      break;
    case Kind::Click:
    case Kind::RightClick:
      e = std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, p, p, button, button, Qt::NoModifier);
      break;
    case Kind::Release:
      e = std::make_unique<QMouseEvent>(QEvent::MouseButtonRelease, p, p, button, Qt::NoButton, Qt::NoModifier);
      break;
    case Kind::Wheel:
      e = std::make_unique<QWheelEvent>(p, p, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                        Qt::NoScrollPhase, false);
      break;
    case Kind::AltF:
      e = std::make_unique<QKeyEvent>(QEvent::ShortcutOverride, Qt::Key_F, Qt::AltModifier);
      e->ignore();
      break;
  }
  e->setTimestamp(stamp);
  QCoreApplication::sendEvent(&w, e.get());
  return kind == Kind::AltF ? !e->isAccepted() : w.received != before;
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
      {true, 1000, Kind::Arrow, 999, false},  {true, 1000, Kind::Arrow, 1000, false},
      {true, 1000, Kind::Arrow, 1001, true},  {true, 1000, Kind::Arrow, 0, true},  // the program's own
      {true, 1000, Kind::Click, 500, false},  {true, 1000, Kind::Click, 1500, true},
      {true, 1000, Kind::Wheel, 500, false},  {true, 1000, Kind::Wheel, 1500, true},
      {true, kWrapEnd, Kind::Arrow, 0xFFFFFF00u, false}, {true, kWrapEnd, Kind::Arrow, 5, true},
      // The view's other input: the axis menu, keys that are no camera move,
      // shortcuts, the ends of drags.
      {true, 1000, Kind::RightClick, 500, true}, {true, 1000, Kind::Letter, 500, true},
      {true, 1000, Kind::AltF, 500, true},       {true, 1000, Kind::Release, 500, true},
      // Menus, dialogs, a window's frame: whatever the stamp.
      {false, 1000, Kind::Click, 500, true},  {false, 1000, Kind::Arrow, 500, true},
      {false, 1000, Kind::Wheel, 500, true},  {false, 1000, Kind::AltF, 500, true},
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
