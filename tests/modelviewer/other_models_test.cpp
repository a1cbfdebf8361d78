// Analysis inputs and grid models in the model viewer: read on the UI
// thread, shown like keyword models; a grid model's shells coloured by the
// chosen stress component through the contour bar, whichever reaches the
// view first, a frame or the load's end.
#include <QProgressBar>

#include "mv_test_support.h"
#include "results/test_run_writer.h"
#include "viewer/gl/status_bar.h"

using namespace mvtest;

namespace {

int CountPixels(const QImage& img, const std::function<bool(QRgb)>& test) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (test(img.pixel(x, y))) ++n;
  return n;
}

TEST(InputModelTest, AnAnalysisInputIsReadAtOnceAndShown) {
  TempFolder dir;
  const std::string in = testrun::WriteRun(dir.dir.path().toStdString(), "frame", testrun::SmallFrame(1));
  Program prog;
  MessageRecorder messages;
  CChildFrame* child = prog.Open(in);
  ASSERT_NE(child, nullptr);
  // No background load for it.
  EXPECT_FALSE(g_bLoading.load());
  EXPECT_FALSE(prog.frame->StatusBar()->Progress()->isVisible());
  const QmDoc* doc = child->Document();
  EXPECT_TRUE(doc->m_bReady.load());
  EXPECT_EQ(doc->m_branch, DocBranch::kInput);
  EXPECT_EQ(doc->m_nNodes, 6);
  EXPECT_EQ(doc->m_nElems4, 2);
  EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text.toStdString();
  const QImage img = Grab(child->View());
  // Something of the model is drawn over the grey background.
  EXPECT_GT(CountPixels(img, [](QRgb c) { return !Near(c, 128, 128, 128, 2); }), 200);
  prog.frame->UpdateCommandStates();
  EXPECT_TRUE(prog.frame->Action(kCmdEyeRegist)->isEnabled());
}

TEST(InputModelTest, AnUnreadableInputReportsTheLoadersMessage) {
  TempFolder dir;
  dir.Write("bad.in", "    1   20  ZQN7S\r\n");
  Program prog;
  MessageRecorder messages;
  CChildFrame* child = prog.Open(dir.Path("bad.in"));
  ASSERT_NE(child, nullptr);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_FALSE(messages.shown[0].text.isEmpty());
  EXPECT_TRUE(child->Document()->m_bReady.load());
  Grab(child->View());
}

// Two shells side by side: element 1 with stress 0, element 2 with 10 in
// the first column of their first line.
void WriteGridModel(const TempFolder& dir) {
  dir.Write("shell.grid", "6\n0 0 0\n10 0 0\n20 0 0\n0 10 0\n10 10 0\n20 10 0\n");
  dir.Write("shell.egno", "6\n1\n2\n3\n4\n5\n6\n");
  dir.Write("shell.qddef", "2\n1 1 1 2 5 4\n1 1 2 3 6 5\n");
  dir.Write("shell.color", "1\n1 200 200 200\n");
  dir.Write("shell.disp", "6\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n");
  dir.Write("shell.qdstre", "2\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n10 0 0 0 0 0 0\n0 0 0 0 0 0 0\n");
}

TEST(GridDocumentTest, AGridModelIsColouredByTheFirstStressComponent) {
  TempFolder dir;
  WriteGridModel(dir);
  Program prog;
  MessageRecorder messages;
  CChildFrame* child = prog.Open(dir.Path("shell.grid"));
  ASSERT_NE(child, nullptr);
  EXPECT_FALSE(g_bLoading.load());
  const QmDoc* doc = child->Document();
  EXPECT_TRUE(doc->m_bReady.load());
  EXPECT_EQ(doc->m_branch, DocBranch::kGrid);
  EXPECT_EQ(doc->m_nColorMode, 0);
  EXPECT_DOUBLE_EQ(doc->m_grid.m_dAskedScale, 100.0);
  EXPECT_DOUBLE_EQ(doc->m_dDispScale, 0.0);  // the current nodes are displaced already
  EXPECT_EQ(doc->m_nElems4, 2);
  EXPECT_EQ(doc->m_grid.m_szStemPath, dir.Path("shell"));
  SceneValues values;
  ASSERT_TRUE(doc->GetSceneValues(values));
  EXPECT_EQ(values.nRecords, 2);
  EXPECT_DOUBLE_EQ(values.valueMin[0], 0);
  EXPECT_DOUBLE_EQ(values.valueMax[0], 10);
  EXPECT_TRUE(messages.shown.empty());

  const QImage img = Grab(child->View());
  ASSERT_NE(child->View()->Scene().contourBar, nullptr);
  // The low end of the bar is blue, the high end red: both shells show.
  const int blue = CountPixels(img, [](QRgb c) { return qBlue(c) > qRed(c) + 60; });
  const int red = CountPixels(img, [](QRgb c) { return qRed(c) > qBlue(c) + 60; });
  EXPECT_GT(blue, 500);
  EXPECT_GT(red, 500);
  EXPECT_TRUE(Near(img.pixel(img.width() - 3, 3), 128, 128, 128));
}

// A grid model opens whatever files are missing, each one printed; one
// with nothing to draw is told with the file that lacks it and why.
TEST(GridDocumentTest, AGridModelWithNothingToDrawIsTold) {
  App();
  const struct {
    const char* what;
    std::string grid;
    bool others;          // the other five files beside it
    const char* lacking;  // the file the message names; "" nothing told
    bool opens;           // whether that file opens
  } cases[] = {
      {"the whole model", "6\n0 0 0\n10 0 0\n20 0 0\n0 10 0\n10 10 0\n20 10 0\n", true, "", true},
      {"an empty .grid alone", "", false, "shell.grid", true},
      {"a random .grid", std::string("\x8f\x01\xfe:;/\t\x7f\x80\r\n\x03\xe5", 14), true, "shell.grid", true},
      {"nodes without elements", "2\n0 0 0\n1 0 0\n", false, "shell.qddef", false},
  };
  for (const auto& c : cases) {
    TempFolder dir;
    if (c.others) WriteGridModel(dir);
    dir.Write("shell.grid", c.grid);
    QmDoc doc;
    doc.PrepareLoad(dir.Path("shell.grid"));
    std::vector<DocMessage> msgs;
    testing::internal::CaptureStdout();
    doc.LoadGridFile(msgs);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("cannot open file") != std::string::npos, !c.others)
        << c.what;
    std::string told;
    if (c.lacking[0]) told = c.opens ? NoRecordText(dir.Path(c.lacking)) : OpenErrorText(dir.Path(c.lacking), "");
    ASSERT_EQ(msgs.size(), told.empty() ? 0u : 1u) << c.what;
    if (!told.empty()) {
      EXPECT_EQ(msgs[0].text.rfind(told, 0), 0u) << c.what;
    }
  }
}

// A frame may set the scene up as soon as the document is ready, before the
// load's end reaches the view: the picture has the values all the same.
TEST(GridDocumentTest, TheValuesReachTheViewWhicheverComesFirst) {
  App();
  TempFolder dir;
  WriteGridModel(dir);
  auto doc = std::make_shared<QmDoc>();
  doc->PrepareLoad(dir.Path("shell.grid"));
  std::vector<DocMessage> msgs;
  doc->LoadGridFile(msgs);
  ASSERT_TRUE(msgs.empty());
  auto picture = [&](bool frameFirst) {
    doc->m_bReady = !frameFirst;
    QmView view(doc);
    view.resize(320, 240);
    view.show();
    EXPECT_TRUE(WaitFor([&] { return view.isVisible(); }));
    if (frameFirst) {
      doc->m_bReady = true;
      Grab(&view);
      EXPECT_GE(view.DrawnFrames(), 1);  // the scene is set up
      view.OnUpdate();
    }
    return Grab(&view);
  };
  const QImage loadEndFirst = picture(false);
  EXPECT_TRUE(loadEndFirst == picture(true));
}

// Nodal colour modes: the corners take the raw displacements that the
// bar's range was made from, so a shell whose nodes span the range shows
// both ends of the bar.
TEST(GridDocumentTest, NodalColourModesSpanTheBar) {
  TempFolder dir;
  WriteGridModel(dir);
  dir.Write("shell.disp", "6\n0 0 0\n0.5 0 0\n1 0 0\n0 0 0\n0.5 0 0\n1 0 0\n");
  Program prog;
  MessageRecorder messages;
  CChildFrame* child = prog.Open(dir.Path("shell.grid"));
  ASSERT_NE(child, nullptr);
  QmDoc* doc = child->Document();
  // Component 1: the scene moves the edges by the nodes' own (scaled) values.
  SceneValues stress;
  ASSERT_TRUE(doc->GetSceneValues(stress));
  EXPECT_EQ(stress.pNodeValues, nullptr);
  // Component 15 (dx) and no displacement scaling, before the first frame.
  ASSERT_EQ(ReadGridResultSet({"pro", dir.Path("shell.grid"), "15", "0"}, *doc, doc->m_grid), 0);
  ASSERT_EQ(doc->m_nColorMode, 14);
  child->View()->OnUpdate();
  SceneValues values;
  ASSERT_TRUE(doc->GetSceneValues(values));
  ASSERT_EQ(values.nNodeValues, 6);
  EXPECT_DOUBLE_EQ(values.pNodeValues[2][0], 1.0);
  EXPECT_DOUBLE_EQ(values.modeMax[0], 1.0);

  const QImage img = Grab(child->View());
  ASSERT_NE(child->View()->Scene().contourBar, nullptr);
  EXPECT_GT(CountPixels(img, [](QRgb c) { return qBlue(c) > qRed(c) + 60; }), 300);
  EXPECT_GT(CountPixels(img, [](QRgb c) { return qRed(c) > qBlue(c) + 60; }), 300);
}


// A node coordinate past the doubles (it reads as infinity) is told with the
// file, the first such node and how many more; the rest of the model is
// drawn at the scale of its finite nodes, whichever kind of file it is.
TEST(OverflowingCoordinatesTest, AreToldAndTheRestIsDrawn) {
  const std::string told = "の座標が実数の範囲を超えています";
  const std::string leftOut = "\nその節点を使う要素は表示しません";
  const struct {
    const char* file;
    std::function<void(const TempFolder&)> write;
    std::string text;  // after the path
    double scale;      // that of the finite nodes
  } cases[] = {
      {"square.dat",
       [](const TempFolder& dir) {
         // Node 5 of a second shell, beside the square, past the doubles.
         WriteSquareModel(dir.Path("square.dat"));
         std::string t;
         ASSERT_TRUE(plat::ReadWholeFile(dir.Path("square.dat"), t));
         t.insert(t.find("/materials"),
                  "         5         0         0          1e999              0              0         0         0         0\r\n"
                  "         6         0         0 20.00000000000 10.00000000000              0         0         0         0\r\n");
         t.insert(t.find("/gproperty"), "         2         0         0         7         2         5         6         3\r\n");
         dir.Write("square.dat", t);
       },
       "：節点5" + told + leftOut, 0.1},
      {"frame.in",
       [](const TempFolder& dir) {
         testrun::RunSpec s = testrun::SmallFrame(1);
         s.nodes[3].x = testrun::kOverflowMark;  // node 4: a column's foot, with a support
         dir.Write("frame.in", testrun::InTextOverflowing(s));
       },
       "：節点4" + told + leftOut, 0.5},
      {"shell.grid",
       [](const TempFolder& dir) {
         WriteGridModel(dir);
         dir.Write("shell.grid", "6\n0 0 0\n10 0 0\n-1e999 0 0\n0 10 0\n10 10 0\n20 1e999 0\n");
       },
       "：節点3" + told + "（ほかに1節点）" + leftOut, 0.2},
  };
  for (const auto& c : cases) {
    TempFolder dir;
    c.write(dir);
    Program prog;
    MessageRecorder messages;
    CChildFrame* child = prog.Open(dir.Path(c.file));
    ASSERT_NE(child, nullptr) << c.file;
    ASSERT_TRUE(prog.WaitIdle()) << c.file;
    ASSERT_EQ(messages.shown.size(), 1u) << c.file;
    EXPECT_EQ(messages.shown[0].text.toStdString(), dir.Path(c.file) + c.text);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::kWarning) << c.file;
    EXPECT_DOUBLE_EQ(child->Document()->m_dScale, c.scale) << c.file;
    const QImage img = Grab(child->View());
    EXPECT_GT(CountPixels(img, [](QRgb p) { return !Near(p, 128, 128, 128, 2); }), 2000) << c.file;
  }
}
}  // namespace
