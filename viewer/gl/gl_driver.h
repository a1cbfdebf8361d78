// What the drawing code knows of the OpenGL driver: its vendor, renderer
// and version, read once a context is current, and the cures for faults of
// the drivers known to have them. The drawing code asks a cure's flag,
// never the renderer string. Without a cure the drawing is plain OpenGL.
//
// Each cure is decided where its fault lives: a fault of Mesa's display
// lists on every Mesa driver (until a version is measured clean), a fault
// of a rasteriser on that rasteriser (a layered driver such as zink or
// virgl judged by its own name, not by the one under it). OV_GL_CURES
// forces them: "on", "off", or a comma-separated list of those and of
// NAME=on|off, read left to right (for example "off,cutOutlineDraws=on").
//
// How the driver's list playback cuts a quad into triangles is probed as
// well, and the buffer draws follow it.
#pragma once
#include <string>

struct GlDriverCures {
  // A run of filled polygons in a list between two state changes leaves the
  // driver 12 bytes a polygon for good; a one-vertex line breaks the runs
  // (CPolygonRun). Mesa's lists: 12.0 bytes a polygon kept, 0.0 with the
  // line, on llvmpipe and softpipe of 22.3.6 and llvmpipe of 25.0.7
  // (ov_gl_driver_memory). Not on zink: the break, with the material set in
  // the primitive, ends in a use-after-free in zink of 22.3.6 over lavapipe
  // (ExampleModelTest.TheMaterialDisplayAfterPanningShowsTheMaterials, SIGSEGV
  // in 4 of 4 runs with the break, none without), and the line
  // spares it nothing there (ov_gl_driver_memory, 50-105 bytes either way).
  bool breakPolygonRuns = false;
  // A list of stencil-outlined faces costs the driver kilobytes a face and
  // plays back no faster: such lists are drawn directly. Mesa's lists: about
  // 16 kB a face on llvmpipe of 22.3.6 (run-10000-100 with stencil = 1:
  // 1830 MB listed, 269 MB drawn directly; bench/HISTORY.md).
  bool stencilDrawnDirectly = false;
  // No display list at all: every list is drawn directly. zink of Mesa
  // 22.3.6 over lavapipe reads freed memory in its submit thread once a few
  // lists have been compiled and called (ASan: a heap-use-after-free in
  // every GUI test on zink, and in a program that compiles and calls three
  // lists of 300 quads; without ASan a crash in about 1 run in 25 of
  // ListNamesTest under load; tools/renderers.sh ov_zink_sanitized: 12 of
  // 12 tests with it off). zink of 25.0.7 over its lavapipe: clean.
  bool listsDrawnDirectly = false;
  // The cost of an outline draw grows with its vertices: outline draws are
  // cut into short ones. llvmpipe's and softpipe's line set-up (BM_DrawFrame,
  // bench/README.md "Drivers").
  bool cutOutlineDraws = false;
  // Outlines of quads and polygons (members' faces, shells, closed
  // outlines) drawn as lines by a geometry shader (CEdgeLines), not in line
  // mode: where the probe finds the driver drawing a quad in line mode with
  // the inner edge of its triangles (zink of 22.3.6 over lavapipe: stray
  // lines across slabs, round column caps drawn as fans; the 40 pictures
  // from 34 outside the picture rule to 2, one pixel each),
  // or its lines off the pixels of their 1-pixel quad (softpipe: the
  // outlines then fall on llvmpipe's; with linesAsQuads the 22 pictures of
  // bench_gl --pictures 0.02-0.40 % off instead of 0.16-6.7 %). Not on llvmpipe: the same
  // pixels either way (22.3.6 and 25.0.7: 20 of the 22 pictures identical,
  // 1-3 pixels in the others), and the polygon pipeline is no slower there:
  // the 10^6 redraw 5.38 s as quads, 5.87 s as lines (4.90 s where no quad
  // needs clipping; bench/README.md "Drivers").
  bool outlinesAsLines = false;
  // Plain lines (line items, stencil outlines, edges of the layered
  // stencil display) drawn as the 1-pixel quads along them (CQuadLines):
  // where the probe finds lines off the pixels of those quads. softpipe of
  // 22.3.6: 1984 of a probe's 5479 line pixels off llvmpipe's, 35 as quads
  // (their ends); the members' 3-pixel lines 1553 of 13585, 72 as quads
  // (QuadLines.LinesLightThePixelsTheirQuadsCoverButNearTheirEnds; pictures in bench/README.md
  // "Drivers").
  bool linesAsQuads = false;
};

// What the probe of a context found: whether it ran, and whether a list
// played a quad (0, 1, 2, 3) back as the triangles (0, 1, 3), (1, 2, 3),
// as every Mesa measured does (llvmpipe and softpipe of 22.3.6, zink,
// llvmpipe of 25.0.7). Quads and faces drawn from buffers are then split
// as the playback splits them, so that their pixels match the lists'
// (without: up to 445 pixels of the 22 pictures of bench_gl --pictures on
// llvmpipe of 22.3.6, z-fighting specks off every boundary in flagged
// views, DriverCures.ThePlainPathAtTenThousandElementsHoldsThePictureRule).
// Either split is plain OpenGL and costs the same: no flag forces it.
//
// And whether the driver's lines light the pixels that the quad 1 pixel
// wide across their minor axis covers, away from their ends, as llvmpipe's
// and zink's do; softpipe truncates their ends to whole pixels and misses
// about a third of them. Outlines drawn as lines (CEdgeLines) are drawn as
// such quads where they do not, so that their pixels are llvmpipe's.
// And whether a quad drawn in line mode shows the diagonal its driver cut
// it along (zink of 22.3.6): its outlines are then drawn as lines.
// And how far one unit of polygon offset moves a face, in steps of a
// 24-bit depth buffer: 2 on llvmpipe and softpipe of 22.3.6, 4 on zink of
// 22.3.6 over lavapipe. Offsets are set in units of 2 (PolygonOffset), and
// outlines drawn as lines take the driver's offset of the units set, so
// that they keep to the faces they outline (on zink with the units as
// given, the edge layers stood twice llvmpipe's offset off the faces, and
// Varnek's cut-section diagrams' offset faces hid their inner edges once
// they were drawn as lines).
struct GlDriverProbe {
  bool ran = false;
  bool listSplitsQuadsAcross = false;
  bool linesCoverTheirQuad = true;
  bool quadOutlinesShowDiagonal = false;
  int offsetUnitSteps = 2;
  double milliseconds = 0.0;
};

class CGlDriver {
 public:
  std::string vendor, renderer, version;
  GlDriverProbe probe;
  GlDriverCures cures;

  // The driver of the contexts (all of a process have one); before the
  // first Describe, no cure is on.
  static const CGlDriver& Current();
  static const GlDriverCures& Cures() { return Current().cures; }
  static bool ListsCutQuadsAcross() { return Current().probe.listSplitsQuadsAcross; }
  // glPolygonOffset with `units` of the probe's default steps (Mesa's
  // offset stage, on llvmpipe): the same depths where the driver's unit
  // is another (zink of 22.3.6: the diagrams' offset faces over their
  // edges otherwise).
  static void PolygonOffset(double factor, double units);
  // Reads the current context's strings, probes it and reads OV_GL_CURES
  // again; with OV_GL_REPORT=1 writes Report() to standard error.
  static void Describe();
  // The cures of a driver; `force` is OV_GL_CURES (null: none). An item
  // it does not know is reported on standard error and ignored.
  static GlDriverCures CuresFor(const std::string& renderer, const std::string& version, const char* force,
                                const GlDriverProbe& probe = {});
  // One line: "OpenGL: RENDERER, VERSION; cures: NAME, ... (or none);
  // lists cut quads along (1, 3) (or (0, 2)), probed in N ms", with the
  // pixel faults the probe found before "probed" (", lines off their
  // quads", ", line-mode quads show their diagonal").
  std::string Report() const;
};
