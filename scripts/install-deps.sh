#!/usr/bin/env bash
# Installs every Debian package the suite needs to build, test and check its files
# against the outside programs. This is the one place that lists them.
set -euo pipefail

packages=(
  # build
  build-essential
  cmake
  ninja-build
  ccache
  # the linker (a third of the default one's time on the large test programs)
  lld
  pkg-config
  # tests and benchmarks
  googletest
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  # the yardstick of the PIO eigen solver's benchmark (LAPACK's dsyev)
  liblapack-dev
  # fuzzing the readers (scripts/fuzz.sh): clang and its libFuzzer runtime
  clang
  libclang-rt-14-dev
  # libraries
  zlib1g-dev
  # the ZIP archives of remote work folders
  libzip-dev
  libjpeg-dev
  libpng-dev
  libfreetype-dev
  libpcre2-dev
  libboost-dev
  libboost-program-options-dev
  libboost-serialization-dev
  libboost-iostreams-dev
  libtnt-dev
  libjama-dev
  # windows and drawing
  qt6-base-dev
  libgl-dev
  libglu1-mesa-dev
  freeglut3-dev
  libosmesa6-dev
  # the canvas draws text with these fonts (Japanese from the second; Qt uses it too)
  fonts-dejavu-core
  fonts-ipafont-gothic
  # running windowed tests without a display
  xvfb
  xauth
  # element data read by scripts/make_element_file.py
  bodr
  # the published MMFF94 tables that the build converts into MMFF94.mff
  # (scripts/make_mmff94_file.py)
  python3
  libopenbabel7
  # peers: outside programs our files are checked against
  python3-numpy
  python3-pil
  python3-gemmi
  python3-spglib
  python3-rdkit
  # the 3D ligand sets the conformer benchmark runs on
  rdkit-data
  python3-skimage
  python3-scipy
  python3-vtk9
  openbabel
  python3-cclib
  lammps
  packmol
  mopac
  mopac7-bin
  # the C shell of the GAMESS run scripts
  csh
  nwchem
  gromacs
  # real proteins for the GROMACS set-up's peer tests (1hpv: two chains, a ligand, waters)
  pymol-data
  # ParmEd writes the Amber topology and restart fixtures the Amber readers are checked against
  python3-parmed
  # the GROMACS run scripts' rescaling arithmetic
  bc
  # the orbital plot's Jmol hand-off (JmolData.jar runs its scripts without a display)
  jmol
  # the remote-job dialog's channel and the batch systems of its test bed
  putty-tools
  openssh-server
  slurmctld
  slurmd
  slurm-client
  gridengine-master
  gridengine-exec
  gridengine-client
  # the work-folder archives are checked with unzip -t, and zip writes them on the server
  zip
  unzip
  # Quantum ESPRESSO (pw.x, cp.x and the post-processing programs), its pseudopotentials
  # and ASE, whose readers check our pw.x inputs and outputs
  quantum-espresso
  quantum-espresso-data
  python3-ase
  # the ray tracer our POV-Ray scenes are rendered with
  povray
  povray-includes
  # the plane-wave results' and MD analysis graphs: gracebat draws them, ImageMagick's
  # mogrify scales the pictures
  grace
  imagemagick
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -q
$SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends "${missing[@]}"
