#!/usr/bin/env bash
# Installs the Debian packages the suite needs; this is the one place that names them.
#   install-deps.sh          what building the suite, running it and its main job need
#                            (scripts/run.sh)
#   install-deps.sh --tests  that and the test bed: the test tools, the fuzzers' compiler and
#                            the outside programs our files are checked against
#                            (scripts/test.sh)
# No service the packages bring is started or left enabled at boot: the tests that need an
# SSH server or a batch system start their own on the loopback address and stop it.
set -euo pipefail

# What building the suite, running its programs and its main job need.
run_packages=(
  # build
  build-essential
  cmake
  ninja-build
  ccache
  # the linker (a third of the default one's time on the large test programs)
  lld
  pkg-config
  # libraries
  zlib1g-dev
  # the ZIP archives of remote work folders
  libzip-dev
  libjpeg-dev
  libpng-dev
  libfreetype-dev
  libboost-dev
  libboost-program-options-dev
  libboost-serialization-dev
  libtnt-dev
  libjama-dev
  # windows and drawing
  qt6-base-dev
  libgl-dev
  libglu1-mesa-dev
  libosmesa6-dev
  # the canvas draws text with these fonts (Japanese from the second; Qt uses it too)
  fonts-dejavu-core
  fonts-ipafont-gothic
  # element data read by scripts/make_element_file.py
  bodr
  # the published MMFF94 tables that the build converts into MMFF94.mff
  # (scripts/make_mmff94_file.py)
  python3
  libopenbabel7
  # the engines of the main job (scripts/main-job.sh): MOPAC, and Open Babel beside it
  mopac
  openbabel
)

# The test bed, added by --tests.
test_packages=(
  # tests and benchmarks
  googletest
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  # the yardstick of the PIO eigen solver's benchmark (LAPACK's dsyev)
  liblapack-dev
  # the tree's shape and lint: clang-format and clang-tidy
  clang-format
  clang-tidy
  # fuzzing the readers (scripts/fuzz.sh): clang and its libFuzzer runtime
  clang
  libclang-rt-14-dev
  # running windowed tests without a display, and the built program driven on it by keys
  xvfb
  xauth
  xdotool
  # the desktop entries are checked with desktop-file-validate
  desktop-file-utils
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
  python3-cclib
  lammps
  packmol
  mopac7-bin
  # the C shell of the GAMESS run scripts
  csh
  nwchem
  gromacs
  # real proteins for the GROMACS set-up's peer tests (1hpv: two chains, a ligand, waters)
  pymol-data
  # the yardstick of the main window's open benchmark (a large PDB file until the window is idle)
  pymol
  # ParmEd writes the Amber topology and restart fixtures the Amber readers are checked against
  python3-parmed
  # the GROMACS run scripts' rescaling arithmetic
  bc
  # the orbital plot's Jmol hand-off (JmolData.jar runs its scripts without a display)
  jmol
  # the remote-job dialog's channel and the batch systems of its test bed (the tests start
  # the daemons themselves)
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

packages=("${run_packages[@]}")
case "${1:-}" in
  --tests) packages+=("${test_packages[@]}") ;;
  "") ;;
  *)
    echo "usage: install-deps.sh [--tests]" >&2
    exit 2
    ;;
esac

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

# The services enabled at boot: systemd's units where systemctl answers, and the SysV start
# links either way (a machine or container without systemd still has those).
enabled_services() {
  if command -v systemctl > /dev/null; then
    systemctl list-unit-files --state=enabled --no-legend 2> /dev/null | awk '{print $1}'
  fi
  for link in /etc/rc[2-5].d/S*; do
    [ -e "$link" ] && echo "sysv:$(basename "$link" | sed 's/^S[0-9]*//')"
  done
  return 0
}
before="$(enabled_services | sort -u)"

# Debian's policy layer: while the file says 101, no package's scripts start a service.
policy=/usr/sbin/policy-rc.d
own_policy=0
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\n# Written by Quorvalen'"'"'s install-deps.sh for the install'"'"'s time.\nexit 101\n' |
    $SUDO tee "$policy" > /dev/null
  $SUDO chmod 755 "$policy"
  own_policy=1
fi
remove_policy() { if [ "$own_policy" = 1 ]; then $SUDO rm -f "$policy"; fi; }
trap remove_policy EXIT

export DEBIAN_FRONTEND=noninteractive
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -q
$SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends "${missing[@]}"

# What the install enabled at boot is disabled again; services enabled before stay as the
# machine's owner had them.
after="$(enabled_services | sort -u)"
left=()
while read -r service; do
  [ -n "$service" ] || continue
  case "$service" in
    sysv:*) $SUDO update-rc.d "${service#sysv:}" disable > /dev/null 2>&1 || true ;;
    *) $SUDO systemctl disable "$service" > /dev/null 2>&1 || true ;;
  esac
done < <(comm -13 <(echo "$before") <(echo "$after"))
while read -r service; do
  [ -n "$service" ] && left+=("$service")
done < <(comm -13 <(echo "$before") <(enabled_services | sort -u))
if [ ${#left[@]} -gt 0 ]; then
  echo "install-deps: the install left these services enabled at boot: ${left[*]}" >&2
  exit 1
fi
echo "install-deps: no service was started or enabled at boot"
