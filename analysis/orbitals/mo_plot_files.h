// The files the orbital plot window writes for the outside plotting programs and the grid
// tools: the contour job files for008b, for009b and for010b, the isosurface parameter file
// ostrun_prm.txt, the head of the viewer scene, and the scratch files removed on closing.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "model/rgb.h"

namespace orbitals {

// The window's settings the contour job files take. Angles in degrees.
struct ContourJob {
  std::string caption;      // the window's caption ("Cube Plot" keeps for010's title line)
  bool engineMode = false;  // an engine mark is set: for008b is written
  std::string orbitalText;  // EditNumMO
  std::string scaleText;    // EditScale, read with a dot
  std::string isoText;      // EditIso, written as typed
  std::string kind;         // kindCombo1
  double rotX = 0, rotY = 0, rotZ = 0;
};
// Writes for008b (engine modes only), for009b and for010b into `folder` from for008, for009
// and for010 there (CR LF). Throws model::FileError when a source is missing and
// std::invalid_argument ("Invalid scale") when the scale is not a number.
void writeContourJob(const std::string& folder, const ContourJob& job);
// for008's line 3 in for008b: the orbital twice in 3 columns, the scale ("0.0") in 10.
std::string orbitalSelectionLine(const std::string& orbitalText, double scale);
// for010b's line 2 for a plot kind; empty when the kind keeps for010's line.
std::string plotTitle(const std::string& kind, const std::string& orbitalText);
// for010b's orientation line: Z, X and Y ("0.0000") and "1.0", each left-aligned in 10.
std::string orientationLine(double rotX, double rotY, double rotZ);

// What ostrun_prm.txt is made of (the texts as typed in the window; the numbers converted
// with a dot).
struct IsosurfaceParameters {
  bool contour = false;
  std::string secondCube;  // EditCube2
  std::string combine;     // cubCombo: "", "map", "subtract", "sub 2", "add"
  bool boundary = false;
  double zoom = 1;        // the main window's zoom value
  double atomRadius = 1;  // its atom radius factor
  double stickWidth = 5;  // its stick width
  double iso = 0.03;
  double transparency = 0.4;
  bool absolute = false;
  std::string minText = "-999", maxText = "999";
};
// The 26 lines of ostrun_prm.txt, each ended by CR LF.
std::string ostrunParameterText(const IsosurfaceParameters& p);

// atoms1.vrm for ostrun: the settings file's element table in the fixed columns ostrun reads
// (radius in columns 9-14, red, green and blue in 17-25, covalent radius in 37-43), its
// colour line (the text colour `textColour`) and the bond colour `bond` after it. The settings file
// itself writes its element lines with blanks between the fields, which ostrun cannot read.
std::string ostrunElementText(const model::TRGB& textColour, const model::TRGB& bond);

// The head of a viewer scene: "@com", "@bs" (contour), "@moflag" (Mesh 1, Solid 2, Smooth
// 3) and "@cubeedge", each a line.
struct SceneHead {
  std::string fileName, title, isoText;
  bool contour = false;
  std::string surfaceStyle = "Mesh";
  bool boundary = false;
};
std::vector<std::string> sceneHeadLines(const SceneHead& head);
// Puts the head in front of `folder`/quorva_temp.gld as ostrun wrote it (through
// quorva_temp2.gld, renamed over it). Throws model::FileError when the scene is missing.
void finishScene(const std::string& folder, const SceneHead& head);

// The scratch files of a plot, removed from the working folder when the window closes.
std::span<const char* const> plotScratchFiles();
// Removes those of them that exist in `folder`, and openCubegen's input and errors files and
// phicon's section (never any other file), keeping quorva_temp.cube when `keepCube` (a generated
// cube stays for the next plot).
void removePlotScratchFiles(const std::string& folder, bool keepCube);

// cubegen's arguments: 0, the kind, the orbital file, the cube file, the points and "H".
std::vector<std::string> cubegenArguments(const std::string& cubekind,
                                          const std::string& orbitalFile, const std::string& cube,
                                          const std::string& points);
// The command line as it goes to the debug log ("cubegen 0 MO=5 "a.fch" "a_5.cube" 50 H").
std::string cubegenCommandLine(const std::vector<std::string>& arguments);

}  // namespace orbitals
