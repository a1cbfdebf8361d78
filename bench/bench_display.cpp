// Building the display model (nodes, shells, member lines) and the member
// solids from a loaded, linked model: the keyword data set as the model
// viewer builds it, and the analysis input as both viewers do.
#include <chrono>
#include <memory>

#include "bench/bench_support.h"
#include "dataset/fb_resultset.h"
#include "dataset/ip_dataset.h"
#include "dataset/model_stats.h"
#include "model/beam_records.h"
#include "viewer/display_model.h"

namespace {

using namespace benchsup;
using Clock = std::chrono::steady_clock;
// Converts a steady_clock duration to milliseconds as a double, so fractions of a millisecond
// survive when the stages are summed over many iterations.
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One loaded model at a time, kept between the benchmarks of its size.
struct KeywordModel {
  // The size the data set was read for; Keyword reads the file again only when the requested size
  // differs from this.
  int64_t size = 0;
  std::unique_ptr<CIpDataSet> ds;
  CModelStats stats;
};
struct InputModel {
  int64_t size = 0;
  std::unique_ptr<CFbResultSet> rs;
  CModelStats stats;
};
// At most one of these two holds a model: loading either one resets the other first, so only one
// loaded model is held at a time.
KeywordModel g_keyword;
InputModel g_input;

const KeywordModel& Keyword(int64_t size) {
  if (g_keyword.size != size) {
    // Both are reset before the new data set is made, so the previous model is freed before the
    // next one is read.
    g_input = InputModel{};
    g_keyword = KeywordModel{};
    g_keyword.size = size;
    g_keyword.ds = std::make_unique<CIpDataSet>();
    const std::string path = KeywordFile(size);
    std::unique_ptr<plat::LineReader> in = plat::LineReader::FromFile(path);
    {
      // The column mode and beam format scopes close at the brace, before linking begins.
      ColumnModeScope wide(1);
      BeamFormatScope beams(g_nBeamFormat);
      g_keyword.ds->Read(*in);
    }
    // Linking runs in the order the data set's header asks for: nodes, then the property list,
    // then the element axes.
    g_keyword.ds->LinkNodes();
    g_keyword.ds->BuildPropList();
    g_keyword.ds->CalcElemAxes();
    // These counts are what RunBuild passes to AllocDisplayArrays to size the display arrays.
    g_keyword.stats.CountIp(*g_keyword.ds);
  }
  return g_keyword;
}

const InputModel& Input(int64_t size) {
  if (g_input.size != size) {
    g_keyword = KeywordModel{};
    g_input = InputModel{};
    g_input.size = size;
    g_input.rs = std::make_unique<CFbResultSet>();
    const std::string path = InputFile(size);
    std::unique_ptr<plat::LineReader> in = plat::LineReader::FromFile(path);
    LoadAnalysisInput(*in, path, *g_input.rs, nullptr);
    // The model is linked before it is counted, as on the keyword path.
    g_input.rs->m_model.Link();
    g_input.stats.CountFb(g_input.rs->m_model);
  }
  return g_input;
}

template <class T, class A>
int64_t Bytes(const std::vector<T, A>& v) {
  // Counts capacity, not size: the memory reserved, whether it is filled or not.
  return static_cast<int64_t>(v.capacity() * sizeof(T));
}

// What the display arrays take, per element of the model.
void ReportArrays(benchmark::State& st, const CDispModel& d, int64_t elements) {
  const int64_t nodes = Bytes(d.m_aNodes) + Bytes(d.m_aCurNodes);
  const int64_t faces = Bytes(d.m_aFaces), lines = Bytes(d.m_aLines);
  const int64_t shells = Bytes(d.m_aElems4) + Bytes(d.m_aElems3) + Bytes(d.m_aSolids) + Bytes(d.m_aMats);
  // The corner array has room for what the builders append; the corners
  // filled are what the model takes.
  const int64_t corners = static_cast<int64_t>(d.m_nCorners) * static_cast<int64_t>(sizeof(DispCorner));
  // The total adds the reserved room of nodes, faces, lines and shells, but only the corners that
  // were filled.
  const int64_t total = nodes + faces + corners + lines + shells;
  st.counters["display_MB"] = MB(total);
  // The element count is clamped to at least 1, so an empty model does not divide by zero; for
  // example, 48,000,000 bytes over 100,000 elements gives 480 B/elem.
  st.counters["display_B/elem"] = static_cast<double>(total) / static_cast<double>(std::max<int64_t>(1, elements));
  st.counters["faces_MB"] = MB(faces);
  st.counters["corners_used_MB"] = MB(corners);
  // Room that is never filled is never touched: what the filled faces take.
  st.counters["faces_used_MB"] = MB(static_cast<int64_t>(d.m_nFaces) * static_cast<int64_t>(sizeof(DispFace)));
  st.counters["lines_MB"] = MB(lines);
  st.counters["nodes_MB"] = MB(nodes);
  st.counters["faces"] = d.m_nFaces;
}

template <class Model, class Build>
void RunBuild(benchmark::State& st, const Model& m, int64_t elements, const ArcCounts& arcs, Build&& build) {
  MemScope mem;
  // stage[0] sums the allocation time and stage[1] to stage[3] sum the three builders (filled by
  // the build callback); each sum is divided by the iteration count after the loop.
  double stage[4] = {0, 0, 0, 0};
  std::unique_ptr<CDispModel> last;
  for (auto _ : st) {
    // Freeing the previous display model and making the new one with its colour table are untimed,
    // so each iteration times only allocation and building.
    st.PauseTiming();
    last.reset();
    auto doc = std::make_unique<CDispModel>();
    SetDefaultColorTable(doc->m_colorTable);
    st.ResumeTiming();
    // t0 to t1 covers AllocDisplayArrays alone; the builders time their own stages inside `build`.
    const auto t0 = Clock::now();
    if (!doc->AllocDisplayArrays(m.stats, arcs)) st.SkipWithError("display arrays refused");
    const auto t1 = Clock::now();
    build(*doc, stage);
    stage[0] += Ms(t1 - t0);
    st.PauseTiming();
    // The built model is kept until the next iteration frees it, so after the loop `last` holds
    // the final one for ReportArrays; this move is untimed.
    last = std::move(doc);
    st.ResumeTiming();
  }
  ReportElements(st, elements);
  mem.Report(st);
  const double n = static_cast<double>(st.iterations());
  st.counters["alloc_ms"] = stage[0] / n;
  st.counters["nodes_shells_ms"] = stage[1] / n;
  st.counters["lines_ms"] = stage[2] / n;
  st.counters["solids_ms"] = stage[3] / n;
  if (last) ReportArrays(st, *last, elements);
}

void BM_DisplayKeyword(benchmark::State& st) {
  const KeywordModel& m = Keyword(st.range(0));
  const CIpDataSet& ds = *m.ds;
  const ArcCounts arcs = CDispModel::CountArcParts(ds);
  // The element count is line elements plus shell quads; ReportElements and the B/elem counter
  // divide by it.
  RunBuild(st, m, ds.m_Elems.GetCount() + ds.m_Quads.GetCount(), arcs, [&](CDispModel& doc, double* stage) {
    const auto t0 = Clock::now();
    doc.BuildNodesAndShells(ds);
    const auto t1 = Clock::now();
    doc.BuildLineMembers(ds);
    const auto t2 = Clock::now();
    doc.BuildMemberSolids(ds);
    const auto t3 = Clock::now();
    stage[1] += Ms(t1 - t0);
    stage[2] += Ms(t2 - t1);
    stage[3] += Ms(t3 - t2);
  });
}

void BM_DisplayInput(benchmark::State& st) {
  const InputModel& m = Input(st.range(0));
  const CFbModel& model = m.rs->m_model;
  const ArcCounts arcs = CDispModel::CountArcParts(model);
  // The same three stages as the keyword benchmark, run through the analysis-input builders on the
  // linked input model.
  RunBuild(st, m, model.m_aElems.GetCount() + model.m_aQuads.GetCount(), arcs, [&](CDispModel& doc, double* stage) {
    const auto t0 = Clock::now();
    doc.BuildNodesAndShellsIn(model);
    const auto t1 = Clock::now();
    doc.BuildLineMembersIn(model);
    const auto t2 = Clock::now();
    doc.BuildMemberSolidsIn(model);
    const auto t3 = Clock::now();
    stage[1] += Ms(t1 - t0);
    stage[2] += Ms(t2 - t1);
    stage[3] += Ms(t3 - t2);
  });
}

// Three model sizes, passed through Sizes; each benchmark reads its size back as st.range(0).
const std::vector<int64_t> kSizes = Sizes({10000, 100000, 1000000});

}  // namespace

BENCHMARK(BM_DisplayKeyword)->Apply([](benchmark::internal::Benchmark* b) { ForSizes(b, kSizes); });
BENCHMARK(BM_DisplayInput)->Apply([](benchmark::internal::Benchmark* b) { ForSizes(b, kSizes); });

BENCHMARK_MAIN();
