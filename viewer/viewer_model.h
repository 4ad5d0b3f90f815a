// The 3D viewer's model: element table, the frame on show, the frame store, cell, dipole,
// vibration arrows, surfaces, volume grid and the display choices a scene file carries.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/md_cell.h"
#include "model/vector3.h"

namespace viewer {

// Atoms of this element are cell-edge atoms; bonds whose first atom is one are cell edges.
// The corners the viewer appends itself use the same number, so corners written are always
// corners recognised, whatever the element count of the settings file.
inline constexpr int kCellCornerElement = 112;
inline constexpr int kElementSlots = 300;
// The viewer's application title at start; a scene's "@com" line replaces it.
inline constexpr const char* kApplicationTitle = "Quorvalen3D V1.74";
inline constexpr int kMaxSurfaces = 2;
inline constexpr int kMaxPolygonVertices = 10;
inline constexpr int kMaxColours = 100;
inline constexpr int kBondTypeNoJoin = 5;

struct ElementEntry {
  std::string symbol;
  std::string name;  // empty for the element file's entries, "C" for spare entries
  float mass = 0;
  float vdwRadius = 0;
  float covalentRadius = 0;
  int red = 0, green = 0, blue = 0;
  std::string typeName;  // matched against the simulator's species names
};

struct Rgb {
  int red = 0, green = 0, blue = 0;
  bool operator==(const Rgb&) const = default;
};

// Floats rather than model::TVector3's doubles: the surfaces, normals and arrows are read and
// drawn in single precision, and a mesh of many thousand points is half the size.
struct Vec3f {
  float x = 0, y = 0, z = 0;
};

struct Bond {
  int first = 0;
  int second = 0;
  int type = 1;  // type 5 is drawn in its own style and does not join molecules
};

// The cell is the main program's: corner n (from 0) of a scene's "@mdcell" list is
// [n div 4][(n div 2) mod 2][n mod 2], the order the main window writes its corners in.
using model::CellCorners;

struct StoredFrame {
  int atomCount = 0;
  std::vector<int> element;  // 1-based; slot 0 unused
  std::vector<std::string> symbol;
  std::vector<float> x, y, z;
  int bondCount = 0;
  std::vector<Bond> bonds;  // 1-based; the type is kept although frames only show it
  std::string label;
  bool hasCell = false;
  CellCorners cell{};
  // Extents of the cell-edge atoms: largest x, y, z then smallest x, y, z.
  std::array<float, 6> cellEdgeExtent{-1e30f, -1e30f, -1e30f, 1e30f, 1e30f, 1e30f};
};

struct Surface {
  float transparency = 0;
  float red = 0, green = 0, blue = 0;
  int pointCount = 0;
  std::vector<Vec3f> points;  // 1-based
  int polygonCount = 0;
  std::vector<int> vertexCount;                                       // 1-based per polygon
  std::vector<std::array<int, kMaxPolygonVertices + 1>> vertexIndex;  // point numbers, slots 1..10
  std::vector<Vec3f> faceNormal;                                      // per polygon
  std::vector<Vec3f> vertexNormal;                                    // per point
};

struct VolumeGrid {
  int n1 = 0, n2 = 0, n3 = 0;
  double origin[3] = {}, axis1[3] = {}, axis2[3] = {}, axis3[3] = {};
  std::vector<float> values;  // [i1][i2][i3], each from 1: use at()
  float minimum = 0, maximum = 0;
  bool defined = false;
  bool hasData = false;
  bool slice[3] = {false, false, false};
  int sliceIndex[3] = {1, 1, 1};

  float& at(int i1, int i2, int i3) {
    return values[std::size_t(((i1 - 1) * n2 + (i2 - 1)) * n3 + (i3 - 1))];
  }
};

enum class ModelStyle { BallStick, Wire, Stick, SpaceFill };

// What a scene file asks of the window; the window applies it after a read.
struct SceneDisplay {
  ModelStyle style = ModelStyle::BallStick;
  bool styleChosen = false;
  float ballScale = 1;
  float stickScale = 1;
  float surfaceTransparency = 0;
  int moFormat = 2;
  bool cubeEdge = false;
  bool noPanel = false;
  int animationDirection = 1;  // 1 forward, 0 backward
  bool rainbow = false;
  bool roundTrip = false;
  bool startAnimation = false;
  int speed = -1;  // -1: not given
  int width = -1, height = -1;
  int top = -1, left = -1;
  bool dummyShown = true;
  bool backbone = false;
  std::array<bool, 10> groupVisible{true, true, true, true, true, true, true, true, true, true};
  float bondFactor = 1.15f;
  std::string title;    // "@com"
  std::string caption;  // the main window's caption
  // Starts each caption of a file without "@com"; "@com" makes its title the application
  // title, which then stays for the files opened after it.
  std::string applicationTitle = kApplicationTitle;
  float lookdist = 1.0f;
  // The end of a read: frame track bar and animation panel.
  int trackPosition = 1;
  int trackMaximum = 0;
  bool animationPanel = false;
};

// Preferences that decide colours and models of the display groups.
struct GroupPreferences {
  bool byTurn = false;                       // "By turn" against "Mol.Weight"
  std::array<std::string, 10> modelCode{};   // groups 1..9: "", "BS", "SF", "ST", "WI"
  std::array<std::string, 10> colourName{};  // groups 1..9
};

struct DisplayGroup {
  int group = 0;  // -1 when hidden
  std::string modelCode;
  float red = 0, green = 0, blue = 0;
  bool coloured = false;
};

// Where the readers report to: the debug log, messages the user must see, and progress.
struct ViewerSink {
  std::function<void(const std::string&)> log;
  std::function<void(const std::string&)> message;
  std::function<void(int frame)> progress;
  // What a read tells and goes past (a trajectory cut inside its last frame); unset, it goes
  // to `message`.
  std::function<void(const std::string&)> note;
};

struct ViewerModel {
  // Element table, filled from the settings file.
  std::array<ElementEntry, kElementSlots> elements{};
  int elementCount = 0;
  int dummyCount = 0;
  int totalElementCount = 0;
  int defaultAtomCapacity = 100;
  Rgb background{0, 26, 64};
  Rgb stickColour{200, 200, 200};
  bool backgroundSet = false;

  // Current frame, 1-based.
  int atomCount = 0;
  std::vector<float> x, y, z;
  std::vector<int> element;
  std::vector<std::string> symbol;
  std::vector<int> displayFlag;
  std::vector<int> moleculeNumber;
  std::vector<bool> bonded;
  int bondCount = 0;
  std::vector<Bond> bonds;
  std::string frameLabel;

  std::vector<StoredFrame> frames;  // slot 0 unused; frames 1..frameCount
  int frameCount = 0;
  // The lines the last read went through, so that a caller can name where the file ended.
  int linesRead = 0;

  int moleculeCount = 0;
  std::vector<double> moleculeMass;  // 1-based
  std::vector<int> massClass;        // 1-based, per molecule
  std::vector<double> distinctMasses;
  std::vector<int> moleculeAtomCount;
  std::vector<Vec3f> moleculeCentre;

  bool hasCell = false;
  CellCorners cell{};

  bool hasDipole = false;
  Vec3f dipoleStart, dipoleEnd;
  bool hasVibration = false;
  std::vector<Vec3f> vibration;

  // Surfaces and grid.
  int surfaceCount = 0;
  std::array<Surface, kMaxSurfaces + 1> surfaces{};  // 1 and 2
  int pointCapacity = 5000;
  int colourCount = 0;
  std::vector<Vec3f> colours;  // 1-based, red green blue
  int colourIndexRows = 0;
  std::vector<std::array<int, kMaxPolygonVertices + 1>> colourIndex;
  std::vector<int> colourIndexCount;
  std::string scaleLow, scaleHigh;
  bool scaleEditable = false;
  float transparency = 0;
  VolumeGrid grid;

  SceneDisplay display;
  GroupPreferences preferences;

  // Names of the current file.
  std::string path, folder, fileName, baseName, extension;

  int atomCapacity = 100;
  int frameCapacity = 10;
  float centre[3] = {0, 0, 0};
  double totalMass = 0;
  float extent = 0;

  // Cell vectors of the simulator's trajectory, kept from frame to frame.
  std::array<model::TVector3, 3> cellVectors{};
  bool trajectoryCell = false;

  std::string programFolder;  // where "ferrunel/atoms.nano" lives
  long long availableMemoryKb = 1LL << 40;
  bool decimalComma = false;
  ViewerSink sink;
  // Reads the machine's physical memory in bytes: total and available.
  std::function<void(unsigned long long& total, unsigned long long& available)> memoryStatus;

  // Runs between two attempts to open a file (5 seconds in the viewer).
  std::function<void()> retryWait;

  ViewerModel();
};

void DebugLog(ViewerModel& m, const std::string& text);

void ResizeModelArrays(ViewerModel& m);
void GrowAtomArrays(ViewerModel& m, int highestIndex);
[[nodiscard]] bool CheckFrameCapacity(ViewerModel& m, int n);
void CentreOnMass(ViewerModel& m);
void MeasureModelExtent(ViewerModel& m);
void NormaliseSymbols(ViewerModel& m);
void NumberMolecules(ViewerModel& m);
void FloodMolecule(ViewerModel& m, int start, int molecule);
void CalcMoleculeMasses(ViewerModel& m);
void ClassifyMoleculeMasses(ViewerModel& m);
void ComputeMoleculeCentres(ViewerModel& m);
void PerceiveBonds(ViewerModel& m);
bool IsBonded(const ViewerModel& m, int i, int j);
bool IsDummyEntry(const ViewerModel& m, int element);
void AddCellCornerAtoms(ViewerModel& m, const model::TVector3& a, const model::TVector3& b,
                        const model::TVector3& c);
// The cell's twelve edges, each once, from a corner to its neighbour one step further along a
// cell vector, the corners taken in the order of the scene's corner list.
std::array<std::array<model::TVector3, 2>, 12> CellEdges(const CellCorners& corners);
DisplayGroup GetAtomDisplayGroup(const ViewerModel& m, int atom);
// Components 0..1; a name not in the table (case counts) gives grey 0.6.
void ColorNameToRGB(const std::string& name, float& red, float& green, float& blue);
// Gold and silver surfaces get a specular highlight and a dim ambient colour.
bool IsMetallicColourName(const std::string& name);
void LogMemoryStatus(ViewerModel& m);

// The element entry of an element number, checked against the 300 slots.
const ElementEntry& ElementAt(const ViewerModel& m, int element);
// The symbol for an element number among the table's total count; `keep` when none matches.
std::string SymbolOfElement(const ViewerModel& m, int element, const std::string& keep);
// Sets lookdist from the extent as every reader does after measuring it.
void ApplyExtentToLookdist(ViewerModel& m);
// Stores the current frame in slot `slot` of the frame store, with its cell-edge extents.
void StoreFrame(ViewerModel& m, int slot);
// The start of every read: capacities back to their defaults, the no-panel and dipole
// flags cleared.
void BeginRead(ViewerModel& m, int frameCapacity);
// The end-of-reading steps shared by every reader.
void FinishReading(ViewerModel& m);

}  // namespace viewer
