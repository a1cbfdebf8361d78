/*
 * QmView draws a shared QmDoc through its CGlView base and turns mouse drags, wheel turns, keys
 * and the axis menu into camera calls on m_scene. Nothing is drawn until the document is ready and
 * the view is visible. The first frame that draws sets up the scene's values and boundary faces,
 * then loads viewpoints from the .eye file beside the data. Keys are normalised before
 * HandleViewKey sees them, and the raw key then goes to the scene. Commands check g_bLoading and
 * the eye list before acting, and emit commandStateChanged so menus re-evaluate.
 */
#include "modelviewer/qm_view.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <numbers>

#include "modelviewer/qm_dialogs.h"
#include "modelviewer/qm_loader.h"
#include "viewer/gl/ui_hooks.h"
#include "platform/numbers.h"

namespace {

constexpr double kPi = std::numbers::pi;

struct AxisAngles {
  int id;
  double elevation, azimuth;  // plain
  double revElevation, revAzimuth;  // with Shift
  const char* menuText;
};

// The axis views in menu order. X and Y use the same angles with or without Shift; only the Z
// views differ, taking azimuth 0 and SetAxisViewReverse when Shift is held.
constexpr AxisAngles kAxes[] = {
    {kCmdPlusX, 0, 0, 0, 0, "＋Ｘ軸"},
    {kCmdMinusX, 0, kPi, 0, kPi, "－Ｘ軸"},
    {kCmdPlusY, 0, kPi / 2, 0, kPi / 2, "＋Ｙ軸"},
    {kCmdMinusY, 0, -kPi / 2, 0, -kPi / 2, "－Ｙ軸"},
    {kCmdPlusZ, kPi / 2, -kPi / 2, kPi / 2, 0, "＋Ｚ軸"},
    {kCmdMinusZ, -kPi / 2, -kPi / 2, -kPi / 2, 0, "－Ｚ軸"},
};

}  // namespace

// Returns 0 to 9, or -1 for a key off the digits row. The key code is checked first, so a layout
// that already reports Key_0..Key_9 is taken as it is.
int DigitOfKey(int key, quint32 nativeScanCode) {
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return key - Qt::Key_0;
  // Shift turns the digits row into symbols that differ between layouts;
  // the key's position still names the digit (keycodes 10-19: 1..9, 0).
  if (nativeScanCode >= 10 && nativeScanCode <= 19) return static_cast<int>((nativeScanCode - 9) % 10);
  return -1;
}

QmView::QmView(std::shared_ptr<QmDoc> doc, QWidget* parent)
    : CGlView(parent), m_pDoc(std::move(doc)) {
  // Closing does not delete the view, so the view's lifetime stays with whoever holds it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Without tracking, mouseMoveEvent arrives only while a button is held, so moves are always
  // drags.
  setMouseTracking(false);
  SetDocument(m_pDoc.get(), Files(), nullptr);
  OnUpdate();
}

QmView::~QmView() {
  // Keeps the shared material colour dialog from holding on to this view's document.
  if (g_pMatColorDlg) g_pMatColorDlg->Detach(m_pDoc.get());
}

SceneFiles QmView::Files() const {
  SceneFiles files;
  files.programDir = QStringToPath(QCoreApplication::applicationDirPath());
  // With no document, only the program folder is filled and the data folder and name stay empty.
  if (m_pDoc) {
    files.dataDir = m_pDoc->m_szFolder;
    files.dataName = m_pDoc->m_szName;
  }
  return files;
}

void QmView::OnUpdate() {
  // A frame may have drawn the document as soon as its loading thread was
  // done, before the loader's end reached this view: that picture stands.
  if (DrawnFrames() == 0) update();
  emit commandStateChanged();
}

bool QmView::RenderFrame() {
  QmDoc* doc = m_pDoc.get();
  if (!doc || !doc->m_bReady.load(std::memory_order_acquire)) return false;
  // A hidden frame sets nothing up: the frame that shows does it once.
  if (m_bInDraw || !isVisible()) return false;
  m_bInDraw = true;
  // Set up means the scene was initialised before this frame; the block after the base render runs
  // only on the frame that initialised it.
  const bool wasSetUp = m_scene.initialised != 0;
  if (!wasSetUp) {
    // The values are taken as the scene is set up, from the ready document:
    // this frame may come before the load's end reaches the view.
    SetValues(doc->GetSceneValues(m_values) ? &m_values : nullptr);
    // Boundary faces are built only for a model with nodes.
    if (doc->m_nNodes >= 1) BuildBoundaryFaces(doc->m_nSolids, doc->m_aSolids.data(), m_faces);
  }
  const bool drawn = CGlView::RenderFrame();
  if (!wasSetUp && m_scene.initialised) {
    // Viewpoints: the file's, else the start camera as viewpoint 0.
    m_pEyes = std::make_unique<CEyeList>();
    const std::string eyePath = doc->m_szStemPath + ".eye";
    // Only eye records the scene can show are kept; StartFromFile returns how many it dropped, so
    // zero shows no message.
    const auto shown = [this](const EyeRecord& r) { return m_scene.CanShowViewpoint(r); };
    if (const int dropped = m_pEyes->StartFromFile(eyePath, m_scene.settings, shown)) {
      // Told once the paint is over.
      QTimer::singleShot(0, this, [this, text = DroppedEyesText(eyePath, dropped)] {
        ShowMessage(window(), TextToQString(text), MsgIcon::kWarning);
      });
    }
    // m_pEyes exists only from here on, so eye commands gated by CanRegisterEye must be
    // re-evaluated.
    emit commandStateChanged();
  }
  m_bInDraw = false;
  return drawn;
}

void QmView::Redraw() {
  update();
}

// ---------------------------------------------------------------------------
// Status-bar word

void QmView::ClearWord() {
  // The frame's word may be another view's: the frame decides whether it
  // changed.
  SetWord(-1);
}

void QmView::SetWord(int mode) {
  m_nWord = mode;
  // A mode of -1 clears the word.
  emit opModeChanged(mode);
}

void QmView::OnActivateView(bool activate) {
  ClearWord();
  if (!g_pMatColorDlg) return;
  if (activate)
    g_pMatColorDlg->Refresh(m_pDoc.get());
  else
    g_pMatColorDlg->Detach(m_pDoc.get());
}

// ---------------------------------------------------------------------------
// Mouse

void QmView::mousePressEvent(QMouseEvent* e) {
  ClearWord();
  const QPoint p = e->position().toPoint();
  if (e->button() == Qt::RightButton) {
    ShowAxisMenu(p);
    return;
  }
  if (e->button() != Qt::LeftButton) {
    CGlView::mousePressEvent(e);
    return;
  }
  const Qt::KeyboardModifiers mods = e->modifiers();
  if (mods & Qt::ControlModifier) {
    // Ctrl is tested before Shift, so Ctrl+Shift orbits or turns (mode 1) rather than pans.
    // Holding XButton1 sets mode 0, which moves nothing.
    m_nDragMode = 1;
  } else if (mods & Qt::ShiftModifier) {
    m_nDragMode = 2;
  } else if (e->buttons() & Qt::XButton1) {
    m_nDragMode = 0;
  } else {
    m_nDragMode = 1;
    // The click point is kept only while IDs are shown; mouseReleaseEvent compares against it to
    // tell a click from a drag.
    if (m_scene.settings.showid) m_clickPoint = p;
  }
  m_lastPoint = p;
}

void QmView::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  if (!m_pDoc || !m_scene.initialised) {
    m_lastPoint = p;
    return;
  }
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  // Device pixels: the camera steps are measured against the client width.
  const QPoint last = ToDevice(m_lastPoint);
  const QPoint now = ToDevice(p);
  bool moved = false;
  // Mode 1 orbits while Ctrl is held and turns otherwise. Mode 2 pans unless Ctrl is pressed
  // during the move. Each call takes its arguments in its own order.
  if (m_nDragMode == 1 && ctrl) {
    m_scene.Orbit(now.y(), last.x(), last.y(), now.x());
    moved = true;
  } else if (m_nDragMode == 1) {
    m_scene.Turn(last.y(), last.x(), now.x(), now.y());
    moved = true;
  } else if (m_nDragMode == 2 && !ctrl) {
    m_scene.Pan(last.x(), now.y(), 2, now.x(), last.y());
    moved = true;
  }
  // The last point moves on every event, so each step is measured from the previous move and not
  // from the press.
  m_lastPoint = p;
  if (moved) Redraw();
}

void QmView::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) {
    CGlView::mouseReleaseEvent(e);
    return;
  }
  const QPoint p = e->position().toPoint();
  // A pick needs the release on exactly the press pixel. Showid is checked again because
  // m_clickPoint is stale when IDs were off at the press.
  const bool pick = m_pDoc && m_nDragMode == 1 && m_scene.settings.showid && p == m_clickPoint;
  // The drag ends before the pick, so a move during the pick cannot turn the scene.
  m_nDragMode = 0;
  if (pick) RequestPick(p);
}

void QmView::wheelEvent(QWheelEvent* e) {
  ClearWord();
  e->accept();
  if (!m_pDoc || !m_scene.initialised) return;
  int delta = e->angleDelta().y();
  if (delta == 0) delta = e->angleDelta().x();
  // One notch is 120. For example, 240 gives 2 and 60 gives 0, which is ignored; fractions are
  // dropped, not accumulated across events.
  const int notches = delta / 120;
  const Qt::KeyboardModifiers mods = e->modifiers();
  const bool shift = mods & Qt::ShiftModifier;
  const bool ctrl = mods & Qt::ControlModifier;
  if (notches == 0) return;
  // Two notches forward zoom by 20.
  if (shift && ctrl) {
    // The wheel's sign picks the direction: forward zooms in.
    m_scene.Zoom(10 * notches);
  } else if (ctrl) {
    // Ctrl alone does nothing and does not redraw.
    return;
  } else {
    m_scene.Dolly(notches, shift);
  }
  Redraw();
}

// ---------------------------------------------------------------------------
// Keys

void QmView::keyPressEvent(QKeyEvent* e) {
  const int key = e->key();
  // Shift and Ctrl as the event saw them.
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  int code = key;
  const int digit = DigitOfKey(key, e->nativeScanCode());
  // For example, Shift+1 arriving as Key_Exclam with scan code 10 becomes Key_1, so viewpoint 1 is
  // recalled.
  if (digit >= 0) code = Qt::Key_0 + digit;
  // '<' and '>' come as characters whatever key makes them.
  if (e->text() == QLatin1String("<")) code = Qt::Key_Less;
  if (e->text() == QLatin1String(">")) code = Qt::Key_Greater;
  int redraw = HandleViewKey(ctrl, shift, code);
  // HandleViewKey sees the normalised code and the scene sees the raw key; a redraw asked for by
  // either gives one redraw.
  if (m_scene.initialised && m_scene.OnKey(key, ctrl, shift, 1)) redraw = 1;
  if (redraw) Redraw();
  e->accept();
}

void QmView::GoToEye(int n) {
  if (!m_pEyes) return;
  if (m_scene.RecallViewpoint(*m_pEyes, n)) Redraw();
}

// Returns 1 when the caller should redraw. Arrow keys only set the status word, chosen by
// modifiers: Up gives 11 with Shift, 21 with Ctrl, else 1.
int QmView::HandleViewKey(bool ctrl, bool shift, int key) {
  ClearWord();
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (m_pEyes) {
        m_pEyes->Register(m_scene.settings, false);
        emit commandStateChanged();
      }
      return 0;
    case Qt::Key_Escape:
      if (QWidget::mouseGrabber() == this) releaseMouse();
      return 1;
    case Qt::Key_Home:
      if (!m_pEyes) return 0;
      // Viewpoint 0 becomes current.
      m_scene.ShowHome(*m_pEyes, true);
      return 1;
    case Qt::Key_Left:
      SetWord(ctrl && !shift ? 23 : 13);
      return 0;
    case Qt::Key_Up:
      SetWord(shift ? 11 : ctrl ? 21 : 1);
      return 0;
    case Qt::Key_Right:
      SetWord(ctrl && !shift ? 24 : 14);
      // Right redraws here itself, but still returns 0.
      Redraw();
      return 0;
    case Qt::Key_Down:
      SetWord(shift ? 12 : ctrl ? 22 : 2);
      return 0;
    case Qt::Key_Less:
    case Qt::Key_Greater:
      if (!m_pEyes) return 0;
      // Steps the current viewpoint by one; a redraw is asked for only when RecallViewpoint
      // succeeds.
      return m_scene.RecallViewpoint(*m_pEyes, m_pEyes->Current() + (key == Qt::Key_Less ? -1 : 1)) ? 1 : 0;
    case Qt::Key_M:
      ShowAxisMenu(rect().center());
      return 0;
    default:
      break;
  }
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    if (!m_pEyes) return 0;
    return m_scene.RecallViewpoint(*m_pEyes, key - Qt::Key_0) ? 1 : 0;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Commands

bool QmView::CanRegisterEye() const {
  // The eye list exists only after the scene was set up, and a model without nodes has no view
  // worth storing.
  return !g_bLoading.load() && m_pEyes && m_pDoc && m_pDoc->m_nNodes >= 1;
}

bool QmView::CanDeleteEyes() const { return CanRegisterEye() && m_pEyes->Count() > 0; }

void QmView::OnFileSaveEye() {
  if (!CanRegisterEye()) return;
  // This is the same file RenderFrame reads at set-up, so the saved viewpoints come back when the
  // file is next opened.
  const std::string path = m_pDoc->m_szStemPath + ".eye";
  std::string error;
  if (!m_pEyes->WriteFile(path, &error))
    ShowMessage(window(), TextToQString(OpenErrorText(path, error)), MsgIcon::kStop);
}

void QmView::OnViewEyeRegist() {
  if (!CanRegisterEye()) return;
  m_pEyes->Register(m_scene.settings, true);
  emit commandStateChanged();
}

void QmView::OnViewEyeDelAll() {
  if (!CanDeleteEyes()) return;
  CEyeDelAllDlg dlg(QString::fromStdString(plat::Format("%d 個の視点登録があります。", m_pEyes->Count())),
                    window());
  // The eye list is cleared only when the dialog is accepted.
  if (RunModal(dlg) == QDialog::Accepted) {
    m_pEyes->Clear();
    emit commandStateChanged();
  }
}

void QmView::OnViewMaterial() {
  if (g_bLoading.load()) return;
  // Display mode 2 shows materials and mode 0 shows the normal picture. Both are ignored during a
  // load.
  m_scene.displayMode = 2;
  Redraw();
  emit commandStateChanged();
}

void QmView::OnViewNormal() {
  if (g_bLoading.load()) return;
  m_scene.displayMode = 0;
  Redraw();
  emit commandStateChanged();
}

void QmView::OnAxisCommand(int id, bool shift) {
  // Before set-up, and for an id not in kAxes, nothing changes.
  if (!m_scene.initialised) return;
  for (const AxisAngles& a : kAxes) {
    if (a.id != id) continue;
    if (shift)
      m_scene.SetAxisViewReverse(a.revElevation, a.revAzimuth);
    else
      m_scene.SetAxisView(a.elevation, a.azimuth);
    Redraw();
    return;
  }
}

void QmView::OnViewColors() {
  // A process-wide counter: each call shows the next palette.
  static int s_nPalette = 0;
  CColorsDlg dlg(window());
  SelectBuiltinPalette(s_nPalette++, dlg);
  RunModal(dlg);
}

void QmView::OnViewMatColorTable() {
  // Made once and kept in a global, so every view refreshes the same dialog with its own document.
  if (!g_pMatColorDlg) g_pMatColorDlg = new CMatColorDlg(window());
  g_pMatColorDlg->Refresh(m_pDoc.get());
  g_pMatColorDlg->show();
  g_pMatColorDlg->raise();
}

void QmView::ShowAxisMenu(const QPoint& pos) {
  QMenu menu(this);
  for (const AxisAngles& a : kAxes) {
    QAction* act = menu.addAction(QString::fromUtf8(a.menuText));
    act->setData(a.id);
  }
  QAction* chosen = menu.exec(mapToGlobal(pos));
  // exec blocks until the menu closes and returns null when it is dismissed.
  if (!chosen) return;
  // Shift is read when the choice is made, not from the event that opened the menu.
  const bool shift = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
  OnAxisCommand(chosen->data().toInt(), shift);
}
