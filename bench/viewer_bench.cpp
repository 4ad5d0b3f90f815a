// Frames per second of the viewer's renderer on large scenes, with Mesa's software renderer:
// the display lists are built once, then each picture only calls them (as a rotation does).
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>

#include "viewer/gl_scene.h"
#include "viewer/offscreen_context.h"

namespace {

void fillScene(viewer::ViewerModel& m, int atoms) {
  m.elements[6].symbol = "C";
  m.elements[6].vdwRadius = 1.7f;
  m.elements[6].covalentRadius = 0.77f;
  m.elements[6].red = 120;
  m.elementCount = m.totalElementCount = 113;
  viewer::GrowAtomArrays(m, atoms + 1);
  m.atomCount = atoms;
  const int side = int(std::cbrt(double(atoms))) + 1;
  // Carbons 1.5 Å apart on a cubic grid, near enough for bond perception to join neighbours.
  for (int i = 1; i <= atoms; ++i) {
    m.element[i] = 6;
    m.symbol[i] = "C";
    m.x[i] = float((i - 1) % side) * 1.5f;
    m.y[i] = float(((i - 1) / side) % side) * 1.5f;
    m.z[i] = float((i - 1) / (side * side)) * 1.5f;
  }
  viewer::PerceiveBonds(m);
  viewer::NumberMolecules(m);
  viewer::CalcMoleculeMasses(m);
  viewer::ClassifyMoleculeMasses(m);
  m.display.lookdist = float(side) * 0.3f;
}

void drawScene(benchmark::State& state, bool wire) {
  viewer::ViewerModel m;
  fillScene(m, int(state.range(0)));
  viewer::RenderSettings settings;
  settings.wire = wire;
  viewer::OffscreenContext context(500, 500);
  viewer::GlScene scene(m, settings, context);
  scene.FormCreate();
  scene.MakeDisplayList();
  for (auto _ : state) {
    scene.drawgl();
    // So the time covers the drawing itself, not only the queueing of it.
    glFinish();
  }
  state.counters["fps"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BallAndStick(benchmark::State& state) {
  drawScene(state, false);
}
void Wire(benchmark::State& state) {
  drawScene(state, true);
}

BENCHMARK(BallAndStick)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Wire)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
