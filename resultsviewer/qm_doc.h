// The results viewer's document: one run (an analysis input ".in" with the
// result files beside it), its display model and the result-valued geometry
// that the diagrams are drawn from. One document, reset at every open.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dataset/fb_resultset.h"
#include "dataset/ip_dataset.h"
#include "dataset/model_stats.h"
#include "viewer/display_model.h"

class CFbOpBlock;
struct MemberFrame;
struct SolidBlock;

// Twelve values of an element: the six end values of end i, then of end j.
// A fibre has six (stress in 0-2, strain in 3-5), of which a diagram keeps
// the three of the kind it shows.
constexpr int kValueBlock = 12;

// Rows of a result table that hold its items: a beam table (minMaxRows)
// always ends with its minimum and maximum rows; a fibre table ends with
// them only when it was read whole (a table cut short while it was read has
// neither), so its rows stop at min(count, items).
int ResultDataRows(const CFbOpBlock* table, long long items, bool minMaxRows);

class QmDoc : public CDispModel {
 public:
  QmDoc();
  ~QmDoc() override;

  // Empties everything of the last run (display data, result set, names).
  void ResetDocument();
  // Opens a run like File > Open: only ".in" (any case) is loaded; other
  // files leave the document empty. Messages of the loader go through the
  // message hook while opening goes on. True when the file was an input.
  // A file that cannot be opened is told, leaves the document untouched and
  // sets m_strOpenError (empty after every open that got the file).
  bool OnOpenDocument(const std::string& path);
  std::string m_strOpenError;

  // Fills the colour table from a built-in palette (n < 0: palette -n when
  // there is one, else the first; n >= 0: the palette with id n, else the
  // first) and colours the materials. Returns the number of colours.
  int SelectColorScheme(int n);

  // --- display arrays -------------------------------------------------------
  bool AllocDisplayArrays(const CModelStats& stats);
  void FreeDisplayArrays(bool bColorMap);
  // Box, shift and scale, node and material records (and the 4-node shells).
  void CalcModelBounds();
  // Line items of all elements at their (displaced) end positions.
  void BuildElemRecords(const CFbOpBlock* nodeTable, double scale);
  // Member solids at the displaced end positions.
  void BuildGeometry(const CFbOpBlock* nodeTable, double scale);
  // Value faces of every fibre: kind 0 stress, 1 strain.
  // A run of faces made one after another in one plane.
  struct FacePlane {
    long long count = 0;
    bool sorted = true;  // false: left in the order made
  };
  // Room ArrangeFaces reuses from one call to the next.
  struct ArrangeRoom {
    std::vector<std::pair<double, int>> run;
    std::vector<DispFace> faces;
    std::vector<int> blocks;
  };
  // Puts each run of the faces from `first` to the last one in the order of
  // their value `column` (valueless ones last), rising and falling by turns.
  void ArrangeFaces(int first, const std::vector<FacePlane>& planes, int column, bool& falling, ArrangeRoom& room);
  // `component` (0-2, -1 none): the faces of each plane of a block follow
  // that value, so that faces of one colour come together in the drawing.
  // `valuesTaken` is called once the table's values are in the blocks,
  // before the faces are made: the table is not read after it.
  void BuildFiberFaces(int kind, const CFbOpBlock* fiberTable, int component = -1,
                       const std::function<void()>& valuesTaken = {});
  // Line items carrying the twelve end forces of their element.
  void BuildBeamForceItems(const CFbOpBlock* beamTable);
  // Member solids whose faces carry their element's twelve end forces.
  void SetBeamForceValues(const CFbOpBlock* beamTable);
  // Per 4-node shell: component `component` (0 normal, 1 and 2 the two
  // shears) of layer 0, averaged over the integration points; a shell the
  // table lacks has no value. (lo, hi) get the range over the shells; false
  // when no shell has a value.
  bool SetShellValues(const CFbOpBlock* shellTable, int component, double& lo, double& hi);
  // Drops the shell values (the other diagrams colour no shell).
  void ClearShellValues();
  // Frees the faces, their corners and their values (a diagram whose lists
  // hold them draws nothing more from here); the line items stay.
  void FreeFaces();
  // For a list that reads the faces once more, in order, and holds them for
  // good (a fibre diagram's): ReleaseFacesBefore(next) gives back the room
  // of faces [0, next) and of the corners, blocks and values no face from
  // `next` on reads, a stretch of kReleaseStep faces at a time, while the
  // arrays stay as they are until FreeFaces. PrepareFaceRelease comes first,
  // once the faces are made. What was given back reads as zeros: a face
  // without corners or sides.
  static constexpr int kReleaseStep = 1 << 15;
  void PrepareFaceRelease();
  void ReleaseFacesBefore(int next);

  // Appends a face coloured from value block run + index, or a line item;
  // false when the array cannot take it.
  bool AddValueFace(const DispFace& face, int run, int index);
  bool AddLineItem(const double p[3], int code, int colorClass, int mode1, int thick, int block);

  // Value `column` of a face (0-11: as an element's or a fibre's block
  // numbers them); NaN when the face has none there (no value block, a
  // column its block does not keep, or a fibre its table lacked).
  double FaceValue(int face, int column) const;
  // The twelve end values a line item is coloured from; null for none.
  const double* LineBlock(int line) const;
  // Value of a 4-node shell for the current diagram; false when it has none.
  bool ShellValue(int elem, double& v) const;

  // --- members --------------------------------------------------------------
  static int s_nSerial;     // rises at every reset
  int m_nDocSerial = 0;
  int m_bNewData = 0;       // 1 after an open; the view clears it
  double m_dDeformScale = 10.0;
  std::string m_strPath;      // the opened file ("" when none)
  std::string m_strTitle;     // its file name
  std::string m_szStemPath;  // folder + name without extension
  std::string m_szFolder;    // folder with its trailing '/'
  std::string m_szName;      // name without extension

  CIpDataSet m_dataSet;  // emptied at every reset; a run never fills it
  CFbResultSet m_resultSet;
  CModelStats m_stats;
  ArcCounts m_arcs;

  // Display flags: bit 1 shows displacements relative to the reference,
  // bit 2 takes the current displacements as the reference.
  int m_nDispFlags = 0;

  // The value block of each face (parallel to the faces built, and only as
  // far as the last value face: a face beyond it carries none), -1 none. A
  // face appended by AddValueFace is coloured from block run + index.
  std::vector<int> m_aFaceBlock;
  std::vector<int> m_aLineBlock;         // value block per line item, -1 none
  // m_nBlockValues doubles per block, values m_nFirstColumn on: an
  // element's twelve end values (section forces), or the three values of
  // the kind a fibre diagram shows, one block per fibre slot (stress 0-2 or
  // strain 3-5: a quarter of the whole block). Room made without writing it,
  // as the display arrays'.
  std::vector<double, UninitAllocator<double>> m_aValueBlocks;
  int m_nBlockValues = kValueBlock;
  int m_nFirstColumn = 0;
  int m_nElemBlocks = 0;                 // elements, whose blocks the section forces fill
  std::vector<std::array<double, 6>> m_aNodeRef;  // reference displacement per node slot
  std::vector<double> m_aShellValue;     // per 4-node shell; NaN: none

 private:
  // From the start of each stretch of kReleaseStep faces to the last face
  // (and one entry more, past it): the lowest corner slot and value block
  // those faces read (PrepareFaceRelease).
  std::vector<std::uint32_t> m_aReleaseCorner;
  std::vector<int> m_aReleaseBlock;
  int m_nFacesReleased = 0;
  // End positions of an element; false when the table lacks a node record.
  bool EndPosition(const CFbNode* node, const CFbOpBlock* table, double scale, double out[3]);
  // The current node array's further values: scale x displacement in
  // display units (zero without a table), so that the shells follow.
  void SetNodeDisplacements(const CFbOpBlock* table, double scale);
  // Room for n more faces on `corners` more corners / n more line items;
  // the arrays grow as needed.
  void ReserveFaces(long long n, long long corners);
  void ReserveLines(long long n);
  // A value block of twelve for every element (zero where new).
  bool EnsureElemBlocks();
  // The block a face is coloured from; null for none.
  const double* FaceBlock(int face) const;
  // Names `run` + `index` as the value block of faces [first, m_nFaces).
  void SetFaceValues(int first, int run, int index);
  void ClearFaces();
  void ClearLines();
  void AddSolidFaces(const MemberFrame& frame, const CFbFiberSec& sec, int run);
  void AddFiberBlockFaces(const MemberFrame& frame, const SolidBlock& block, int rows, int cols, int run);
  void AddArcFiberFaces(const MemberFrame& frame, const SolidBlock& block, int rows, int cols, int run);
};
