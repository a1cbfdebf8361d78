/*
 * Keeps a block of kListCount display list names, each in one of three states (none, deferred,
 * built), and compiles a deferred list at its next Call. Generate must succeed first: every other
 * GL-touching method returns early while the base is 0. SetTable's entries give each list number
 * its build and prepare functions, looked up by a linear scan. Where the driver's cures draw lists
 * directly, nothing is compiled and Call runs the body each time.
 */
#include "viewer/gl/gl_list_set.h"

#include <GL/gl.h>

#include <atomic>
#include <chrono>
#include <cstdio>

#include "viewer/gl/gl_driver.h"

namespace {

// Names held by all sets together: raised by kListCount in Generate and lowered in Delete; Forget
// does not lower it.
std::atomic<long> g_nLiveNames{0};

}  // namespace

long CGlListSet::LiveNames() { return g_nLiveNames.load(); }

void CGlListSet::SetTable(std::vector<Entry> table) { m_table = std::move(table); }

const CGlListSet::Entry* CGlListSet::Find(int n) const {
  for (const Entry& e : m_table)
    if (e.number == n) return &e;
  return nullptr;
}

bool CGlListSet::Generate(std::string& error) {
  // A second call keeps the names already held.
  if (m_base != 0) return true;
  const GLuint base = glGenLists(kListCount);
  if (base == 0) {
    error = "OpenGL のディスプレイリストを確保できません。";
    std::fprintf(stderr, "OpenGL context: glGenLists(%d) failed\n", kListCount);
    return false;
  }
  m_base = base;
  g_nLiveNames += kListCount;
  // New lists start as kNone, so Call draws nothing until Compile or Defer.
  m_state.fill(kNone);
  m_held.fill(false);
  return true;
}

bool CGlListSet::DrawnDirectly(int n) const {
  const GlDriverCures& cures = CGlDriver::Cures();
  if (cures.listsDrawnDirectly) return true;
  const Entry* e = Find(n);
  return cures.stencilDrawnDirectly && e && e->stencilOutlined && e->stencilOutlined();
}

void CGlListSet::CompileBody(int n, const std::function<void()>& body, const std::function<void()>& prepare) {
  const GLuint name = Name(n);
  const size_t i = static_cast<size_t>(n);
  // A list that already holds content is compiled empty before the new body is built into it.
  if (m_held[i]) {
    glNewList(name, GL_COMPILE);
    glEndList();
  }
  m_held[i] = true;
  if (prepare) prepare();
  m_batches.Build(name, body);
  m_state[i] = kBuilt;
}

void CGlListSet::Compile(int n) {
  if (!InRange(n) || m_base == 0) return;
  const Entry* e = Find(n);
  // Release clears any stored body and held content; marking it kBuilt makes Call run the entry's
  // build on every call.
  if (DrawnDirectly(n)) {
    // Nothing of it is kept: the call draws it.
    Release(n);
    m_state[static_cast<size_t>(n)] = kBuilt;
    return;
  }
  CompileBody(n, e && e->build ? e->build : std::function<void()>([] {}), e ? e->prepare : nullptr);
}

void CGlListSet::Compile(int n, const std::function<void()>& body) {
  if (!InRange(n) || m_base == 0) return;
  if (DrawnDirectly(n)) {
    Release(n);
    // Stored after Release, which clears m_direct.
    m_direct[static_cast<size_t>(n)] = body;
    m_state[static_cast<size_t>(n)] = kBuilt;
    return;
  }
  CompileBody(n, body, nullptr);
}

void CGlListSet::Call(int n) {
  if (!InRange(n) || m_base == 0) return;
  const State s = m_state[static_cast<size_t>(n)];
  if (s == kNone) return;
  if (DrawnDirectly(n)) {
    const Entry* e = Find(n);
    // A body given to Compile takes precedence over the entry's build.
    if (const auto& body = m_direct[static_cast<size_t>(n)]) body();
    else if (e && e->build) e->build();
    return;
  }
  if (s == kDeferred) {
    // Compiled, then called: a list compiled and executed at once leaves
    // Mesa's lists part of it for good (ov_gl_driver_memory: 160 kB against
    // 64 kB a list of 40,000 quads and lines on llvmpipe of 22.3.6; none
    // either way on 25.0.7) and drew its first frame in wrong colours on
    // every Mesa measured (gl_primitives.h).
    const auto t0 = std::chrono::steady_clock::now();
    Compile(n);
    compileSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++compiled;
  }
  m_batches.Call(Name(n));
}

void CGlListSet::Defer(int n) {
  if (InRange(n)) m_state[static_cast<size_t>(n)] = kDeferred;
}

void CGlListSet::Release(int n) {
  if (!InRange(n) || m_base == 0) return;
  const size_t i = static_cast<size_t>(n);
  m_direct[i] = nullptr;
  if (m_held[i]) {
    m_batches.Drop(Name(n));
    glNewList(Name(n), GL_COMPILE);
    glEndList();
    m_held[i] = false;
  }
  // The next Call compiles the list again.
  m_state[i] = kDeferred;
}

void CGlListSet::DeferAll() { m_state.fill(kDeferred); }

void CGlListSet::DropUnbuilt() {
  if (m_base == 0) return;
  for (int n = 0; n < kListCount; ++n)
    if (m_state[static_cast<size_t>(n)] != kBuilt) m_batches.Drop(Name(n));
}

void CGlListSet::Delete() {
  if (m_base != 0) {
    glDeleteLists(m_base, kListCount);
    g_nLiveNames -= kListCount;
    m_batches.DeleteAll();
  }
  Forget();
}

// Resets the bookkeeping without making any GL call.
void CGlListSet::Forget() {
  m_base = 0;
  m_direct.fill(nullptr);
  m_batches.Forget();
  m_state.fill(kNone);
  m_held.fill(false);
}
