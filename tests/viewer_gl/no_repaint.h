// Opens a menu, a dialog and a message box over a program's window in turn,
// as the user would, closes each and hands the view the focus back; counts
// the view's paints meanwhile. Shared by both programs' GUI tests.
#pragma once
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <functional>
#include <string>
#include <vector>

#include "viewer/gl/gl_view.h"
#include "wait_for.h"

namespace norepaint {

struct Opened {
  std::string what;
  bool shownAndBack = false;  // it showed, and the window and view had focus again after
  long paints = 0;
};

inline std::vector<Opened> OpenMenuDialogAndMessageBox(QWidget* window, CGlView* view) {
  auto focused = [&] {
    return QApplication::activeWindow() == window && QApplication::focusWidget() == view;
  };
  auto refocus = [&] {
    window->activateWindow();
    view->setFocus(Qt::OtherFocusReason);
    return testwait::WaitFor(focused);
  };
  std::vector<Opened> out;
  if (!refocus()) return out;
  const long first = view->Paints();
  view->update();
  testwait::WaitFor([&] { return view->Paints() > first; });
  testwait::Settle();
  auto run = [&](const char* what, QWidget* w, const std::function<void()>& open) {
    Opened o;
    o.what = what;
    const long before = view->Paints();
    open();
    const bool shown = testwait::WaitFor([&] {
      return w->isVisible() && (QApplication::activePopupWidget() == w || QApplication::activeWindow() == w);
    });
    testwait::Settle();
    w->close();
    const bool back = testwait::WaitFor([&] { return !w->isVisible(); }) && refocus();
    testwait::Settle();
    o.shownAndBack = shown && back;
    o.paints = view->Paints() - before;
    out.push_back(o);
  };
  QMenu menu(window);
  menu.addAction(QStringLiteral("item"));
  run("menu", &menu, [&] { menu.popup(window->mapToGlobal(QPoint(20, 20))); });
  QDialog dialog(window);
  dialog.resize(200, 100);
  run("dialog", &dialog, [&] {
    dialog.show();
    dialog.activateWindow();
  });
  QMessageBox box(QMessageBox::Information, QStringLiteral("box"), QStringLiteral("text"), QMessageBox::Ok, window);
  run("message box", &box, [&] {
    box.show();
    box.activateWindow();
  });
  return out;
}

}  // namespace norepaint
