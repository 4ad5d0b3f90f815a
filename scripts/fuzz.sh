#!/usr/bin/env bash
# Builds the libFuzzer targets of the readers, of the console tools' input files and of
# qvbatch with clang (only they and the libraries they link) and runs each for a while,
# starting from its seed files. A finding (a crash, a sanitizer report or a leak) ends the
# script with a failure; libFuzzer leaves the input that caused it as crash-* or leak-* in
# build/fuzz/findings.
# Every run starts from a target's seed files and from its corpus in the tree,
# fuzz/corpus/<target>: what earlier long runs found, so that a short run (CI's) begins
# where they got.
# Usage: scripts/fuzz.sh [seconds per target, default 30] [target ...]
#        scripts/fuzz.sh --grow [seconds per target, default 30] [target ...]
# --grow is the long run made outside CI: afterwards each target that found nothing has its
# corpus minimised (libFuzzer's -merge=1, the seed files left out) back into
# fuzz/corpus/<target>, to be committed.
#        scripts/fuzz.sh --replay [target ...]
# --replay runs each target once over its seed files and its corpus, without mutations: the
# targets as built by another compiler than clang (the optimised GCC build CI tests, where they
# read their inputs themselves) in QUORVALEN_FUZZ_BUILD. A crash or an escaped exception fails.
# QUORVALEN_FUZZ_SEED fixes libFuzzer's random seed, so that runs repeat.
# QUORVALEN_FUZZ_JOBS is the number of targets run at a time (default: the number of cores).
# QUORVALEN_FUZZ_BUILD names a build folder already configured with clang, QUORVALEN_FUZZ=ON
# and -fsanitize=fuzzer-no-link (the test command's): the targets are built there instead.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
grow=0
replay=0
if [ "${1:-}" = "--grow" ]; then
  grow=1
  shift
fi
if [ "${1:-}" = "--replay" ]; then
  replay=1
  shift
else
  seconds="${1:-30}"
  shift || true
fi
jobs="${QUORVALEN_FUZZ_JOBS:-$(nproc)}"
build="${QUORVALEN_FUZZ_BUILD:-$root/build/fuzz}"

# One line per target: its name, the folder of its seed files (from the source root) and
# the pattern the seeds match there, then any options of its own for libFuzzer. A library adds
# its own targets here, built by its CMakeLists.txt when QUORVALEN_FUZZ is on.
targets=(
  "fileio_fuzz_mol2         registry/fuzz/seeds/formats  *.mol2"
  "fileio_fuzz_sdf          registry/fuzz/seeds/formats  *.sdf"
  "fileio_fuzz_pdb          registry/fuzz/seeds/formats  *.pdb"
  "fileio_fuzz_xyz          registry/fuzz/seeds/formats  *.xyz"
  "fileio_fuzz_gjf          registry/fuzz/seeds/formats  *.gjf"
  "fileio_fuzz_mop          registry/fuzz/seeds/formats  *.mop"
  "fileio_fuzz_xjx          registry/fuzz/seeds/formats  *.xjx"
  "fileio_fuzz_xjy          registry/fuzz/seeds/formats  *.xjy"
  "fileio_fuzz_inp          registry/fuzz/seeds/formats  *.inp"
  "fileio_fuzz_out          registry/fuzz/seeds/outputs  *.out"
  "fileio_fuzz_sdf_frames   registry/fuzz/seeds/formats  *.sdf"
  "fileio_fuzz_mol2_frames  registry/fuzz/seeds/formats  *.mol2"
  "conformer_fuzz_mdl       conformer/formats/fuzz/seeds  *.sdf"
  "conformer_fuzz_smiles    conformer/formats/fuzz/seeds  *.smi"
  "conformer_fuzz_smarts    conformer/formats/fuzz/seeds  *.smarts"
  "grid_fuzz_mirtolk        tools/grid/fuzz/seeds  *.cube"
  "grid_fuzz_jorumbek       tools/grid/fuzz/seeds  *.mgf"
  "grid_fuzz_welvish        tools/grid/fuzz/seeds  *.for013"
  "orbital_fuzz_pio_input   tools/orbital/fuzz/seeds  *.pio_input"
  "orbital_fuzz_matrix      tools/orbital/fuzz/seeds  *.matrix"
  "orbital_fuzz_punch       tools/orbital/fuzz/seeds  *.punch"
  "orbitals_fuzz_for010     analysis/orbitals/fuzz/seeds  *.for010"
  "orbitals_fuzz_preplot    analysis/orbitals/fuzz/seeds  *.preplot"
  "orbitals_fuzz_calcomp    analysis/orbitals/fuzz/seeds  *.calcomp"
  "orbitals_fuzz_punch      analysis/orbitals/fuzz/seeds  *.punch"
  "cubegen_fuzz_fchk        analysis/cubegen/fuzz/seeds  *.fchk"
  "cubegen_fuzz_input       analysis/cubegen/fuzz/seeds  *.cubegen_input"
  "cubegen_fuzz_for010b     analysis/cubegen/fuzz/seeds  *.for010b"
  "cubegen_fuzz_level       analysis/cubegen/fuzz/seeds  *.for009b"
  "cubegen_fuzz_scale       analysis/cubegen/fuzz/seeds  *.for008b"
  "cubegen_fuzz_section     analysis/cubegen/fuzz/seeds  *.section"
  "cubegen_fuzz_for017      analysis/cubegen/fuzz/seeds  *.for017"
  "cubegen_fuzz_library     analysis/cubegen/fuzz/seeds  *.library"
  "spectra_fuzz_mosf        analysis/spectra/fuzz/seeds   *.mosf"
  "spectra_fuzz_irscale     analysis/spectra/fuzz/seeds   *.irscale"
  "paired_orbitals_fuzz_summary  analysis/paired_orbitals/fuzz/seeds  *.summary"
  "paired_orbitals_fuzz_reverse  analysis/paired_orbitals/fuzz/seeds  *.reverse"
  "fmoutil_fuzz             analysis/fmo/fuzz/seeds  *.transcript"
  "polymer_fuzz_mol2        tools/polymer/fuzz/seeds  *.mol2"
  "polymer_fuzz_input       tools/polymer/fuzz/seeds  *.input"
  "mol2_molar_mass_fuzz     tools/polymer/tests/data  *.xjo"
  "pointgroup_fuzz_dastrel  tools/pointgroup/fuzz/seeds  *.pgain"
  "viewer_fuzz_gld          viewer/fuzz/seeds  *.gld"
  "viewer_fuzz_trj          viewer/fuzz/seeds  *.trj"
  "viewer_fuzz_out          viewer/fuzz/seeds  *.out"
  "mainwindow_fuzz_library_index  mainwindow/tools/fuzz/seeds  *.mollib"
  "platform_fuzz_batch_parse  platform/fuzz/seeds  *.bat"
  "platform_fuzz_batch_run    platform/fuzz/seeds  *.bat"
  "conformer_fuzz_xyz       conformer/formats/fuzz/seeds  *.xyz"
  "conformer_fuzz_pdb       conformer/formats/fuzz/seeds  *.pdb"
  "conformer_fuzz_log       conformer/formats/fuzz/seeds  *.log"
  "conformer_fuzz_kbf       conformer/formats/fuzz/seeds  *.kbf  -rss_limit_mb=2048"
  "conformer_fuzz_mol2      conformer/formats/fuzz/seeds  *.mol2"
  "conformer_fuzz_parameters  conformer/forcefield/tests/data  *.mff"
  "gromacs_fuzz_gro         engines/md/gromacs/fuzz/seeds  *.gro"
  "gromacs_fuzz_top         engines/md/gromacs/fuzz/seeds  *.top"
  "gromacs_fuzz_mdp         engines/md/gromacs/fuzz/seeds  *.mdp"
  "gromacs_fuzz_trr         engines/md/gromacs/fuzz/seeds  *.trr"
  "gromacs_fuzz_ndx         engines/md/gromacs/fuzz/seeds  *.ndx"
  "gromacs_settings_fuzz_gmxset  engines/md/gromacs/fuzz/seeds  *.gmxset"
  "gromacs_settings_fuzz_itp     engines/md/gromacs/fuzz/seeds  *.itp"
  "lammps_fuzz_data         engines/md/lammps/fuzz/seeds  *.data"
  "lammps_fuzz_dump         engines/md/lammps/fuzz/seeds  *.dump"
  "lammps_fuzz_lmpset       engines/md/lammps/fuzz/seeds  *.lmp_set"
  "lammps_fuzz_summary      engines/md/lammps/fuzz/seeds  *.in"
  "md_analysis_fuzz_lmplog    mdtools/fuzz/seeds  *.lmplog"
  "md_analysis_fuzz_evp       mdtools/fuzz/seeds  *.evp"
  "md_analysis_fuzz_amber     mdtools/fuzz/seeds  *.amber"
  "md_analysis_fuzz_gmxterms  mdtools/fuzz/seeds  *.gmxterms"
  "md_analysis_fuzz_avelog    mdtools/fuzz/seeds  *.avelog"
  "md_analysis_fuzz_gro       mdtools/fuzz/seeds  *.gro"
  "bar_fuzz_gmxbar            mdtools/fuzz/seeds  *.gmxbar"
  "bar_fuzz_barinfo           mdtools/fuzz/seeds  *.barinfo"
  "amber_fuzz_crd           engines/md/amber/fuzz/seeds   *.crd"
  "amber_fuzz_prmtop        engines/md/amber/fuzz/seeds   *.prmtop"
  "amber_fuzz_models        engines/md/amber/fuzz/seeds   *.pdb"
  "ferrunel_fuzz_cfg        engines/md/ferrunel/fuzz/seeds  *.cfg"
  "ferrunel_fuzz_bin        engines/md/ferrunel/fuzz/seeds  *.bin"
  "ferrunel_fuzz_text       engines/md/ferrunel/fuzz/seeds  *.cfg_an"
  "ferrunel_fuzz_frame      engines/md/ferrunel/fuzz/seeds  *.frame"
  "mdtools_fuzz_smiles      mdtools/fuzz/seeds              *.smi"
  "slvfe_fuzz               mdtools/fuzz/seeds              *.slvfe"
  "dpd_fuzz_dpdpot          engines/md/dpd/fuzz/seeds     *.dpdpot"
  "remote_fuzz_profiles     remote/fuzz/seeds  *.ini"
  "remote_fuzz_host_keys    remote/fuzz/seeds  *.keys"
  "remote_fuzz_zip          remote/fuzz/seeds  *.zip"
  "remote_fuzz_status       remote/fuzz/seeds  *.wkf"
  "remote_fuzz_staging      remote/fuzz/seeds  *.note"
  "gaussian_fuzz_log           engines/qm/gaussian/tests/data  *.log"
  "gaussian_fuzz_gauss_frames  engines/qm/gaussian/tests/data  *.log"
  "gaussian_fuzz_gamess_frames registry/fuzz/seeds/gaussian  *.gms"
  "gaussian_fuzz_basis         registry/fuzz/seeds/gaussian  *.g98"
  "gaussian_fuzz_keywords      registry/fuzz/seeds/gaussian  *.gjf"
  "solid_fuzz_pwin          engines/solid/tests/data  *.pwin"
  "solid_fuzz_pwout         engines/solid/tests/data  si_scf.pwout"
  "solid_fuzz_fermi         engines/solid/tests/data  si_scf.pwout"
  "solid_fuzz_pos           engines/solid/tests/data  *.pos"
  "solid_fuzz_cel           engines/solid/tests/data  *.cel"
  "solid_fuzz_lowdin        engines/solid/fuzz/seeds  *.log"
  "solid_fuzz_cube          engines/solid/fuzz/seeds  *.cube"
  "solid_fuzz_bands         engines/solid/fuzz/seeds  bands.dat"
  "solid_fuzz_dos           engines/solid/fuzz/seeds  dos.dat"
  "solid_fuzz_potential     engines/solid/fuzz/seeds  avg.dat"
  "solid_fuzz_esm1          engines/solid/fuzz/seeds  esm1.dat"
  "solid_fuzz_conv          engines/solid/tests/data  *_conv.txt"
  "solid_fuzz_bav           engines/solid/tests/data  *_bav.txt"
  "forcefield_fuzz_mol2     engines/md/forcefield/fuzz/seeds  *.mol2"
  "forcefield_fuzz_dat      engines/md/forcefield/fuzz/seeds  *.dat"
  "mopac_fuzz_charges     engines/qm/mopac/tests/data  *.out"
  "mopac_fuzz_force       engines/qm/mopac/tests/data  *.out"
  "mopac_fuzz_frames      engines/qm/mopac/tests/data  *.out"
  "animation_fuzz_gamess   mainwindow/animation/fuzz/seeds  *.gms"
  "animation_fuzz_surface  mainwindow/animation/fuzz/seeds  *.gms"
  "animation_fuzz_mopac    engines/qm/mopac/tests/data  *.out"
  "mopac_fuzz_parameters  registry/fuzz/seeds/mopac  *.dat"
  "mopac_fuzz_mgf         engines/qm/mopac/tests/data  *.mgf"
  "mopac_fuzz_cnd         registry/fuzz/seeds/mopac  *.cnd"
  "mopac_fuzz_lst         engines/qm/cndos/tests/data  *.lst"
  "mopac_fuzz_path        engines/qm/mopac/tests/data  *.xyz"
  "nwchem_fuzz_output     engines/qm/nwchem/tests/data  *.out"
  "nwchem_fuzz_frames     engines/qm/nwchem/tests/data  water_opt.out"
  "nwchem_fuzz_input      registry/fuzz/seeds/nwchem  *.nw"
  "nmr_reference_fuzz     engines/qm/nmr/fuzz/seeds  *.ref"
  "conformer_fuzz_ini     engines/qm/conformer/fuzz/seeds  *.ini"
  "conformer_fuzz_selection engines/qm/conformer/fuzz/seeds  *.sdf"
  "nwchem_fuzz_qchem      registry/fuzz/seeds/nwchem  *.in"
  "gamess_fuzz_listing    engines/qm/gamess/tests/data  *.out"
  "gamess_fuzz_punch      engines/qm/gamess/tests/data  *.pun"
  "gamess_fuzz_mol2       registry/fuzz/seeds/gamess  *.mol2"
  "gamess_fuzz_keywords   registry/fuzz/seeds/gamess  *.inp"
  "crystal_fuzz_cif       crystal/fuzz/seeds  *.cif"
  "crystal_fuzz_pgaout    crystal/pointgroup/fuzz/seeds  *.txt"
)

selected=("$@")
chosen=()
for entry in "${targets[@]}"; do
  read -r name _ _ <<<"$entry"
  if [ ${#selected[@]} -eq 0 ] || [[ " ${selected[*]} " == *" $name "* ]]; then
    chosen+=("$entry")
  fi
done
names=()
for entry in "${chosen[@]}"; do
  read -r name _ _ <<<"$entry"
  names+=("$name")
done

if [ "$replay" -eq 1 ] && [ -z "${QUORVALEN_FUZZ_BUILD:-}" ]; then
  echo "fuzz: --replay needs QUORVALEN_FUZZ_BUILD, a build configured with QUORVALEN_FUZZ=ON" >&2
  exit 2
fi
if [ -z "${QUORVALEN_FUZZ_BUILD:-}" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DQUORVALEN_SANITIZE=ON -DQUORVALEN_FUZZ=ON -DQUORVALEN_BUILD_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target "${names[@]}"

mkdir -p "$build/findings"
seed=()
if [ -n "${QUORVALEN_FUZZ_SEED:-}" ]; then seed=(-seed="$QUORVALEN_FUZZ_SEED"); fi
# The targets run side by side, as many at a time as there are cores; each writes its own log
# and, on a finding, its own status file.
# A fourth word on a target's line holds extra libFuzzer options (a memory limit, say).
run_target() {
  local name="$1" program="$2" corpus="$3" options="$4"
  if [ "$replay" -eq 1 ]; then
    (cd "$build/findings" && "$program" "$corpus" >/dev/null 2>"$build/findings/$name.log") ||
      echo "$name" > "$build/findings/$name.failed"
    return
  fi
  # The findings are named by an absolute prefix: some targets change the current folder.
  # shellcheck disable=SC2086
  (cd "$build/findings" && "$program" -max_total_time="$seconds" -max_len=8192 "${seed[@]}" \
     -artifact_prefix="$build/findings/" \
     -print_final_stats=0 $options "$corpus" 2>"$build/findings/$name.log") ||
    echo "$name" > "$build/findings/$name.failed"
}
rm -f "$build"/findings/*.failed
running=0
for entry in "${chosen[@]}"; do
  read -r name seeds pattern options <<<"$entry"
  # The findings and corpus folders change under running targets: look only at the build.
  program="$(find "$build" \( -path "$build/findings" -o -path "$build/corpus" \) -prune -o \
             -type f -name "$name" -perm -u+x -print | head -n 1)"
  if [ -z "$program" ]; then
    echo "fuzz: $name was not built" >&2
    exit 1
  fi
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  # shellcheck disable=SC2086
  cp "$root/$seeds"/$pattern "$corpus/"
  if [ -d "$root/fuzz/corpus/$name" ]; then
    find "$root/fuzz/corpus/$name" -type f -exec cp -t "$corpus/" {} +
  fi
  if [ "$replay" -eq 1 ]; then
    echo "fuzz: $name, $(ls "$corpus" | wc -l) inputs replayed"
  else
    echo "fuzz: $name for $seconds s"
  fi
  run_target "$name" "$program" "$corpus" "${options:-}" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait
failed=0
for marker in "$build"/findings/*.failed; do
  [ -e "$marker" ] || continue
  name="$(cat "$marker")"
  tail -n 40 "$build/findings/$name.log" >&2
  echo "fuzz: $name found a fault; the input is in $build/findings" >&2
  failed=1
done
if [ "$grow" -eq 1 ]; then
  for entry in "${chosen[@]}"; do
    read -r name seeds pattern options <<<"$entry"
    [ -e "$build/findings/$name.failed" ] && continue
    program="$(find "$build" \( -path "$build/findings" -o -path "$build/corpus" \) -prune -o \
               -type f -name "$name" -perm -u+x -print | head -n 1)"
    # The seeds go into the merge first, so that only what they do not already reach is kept.
    merged="$build/merged/$name"
    rm -rf "$merged"
    mkdir -p "$merged"
    # shellcheck disable=SC2086
    cp "$root/$seeds"/$pattern "$merged/"
    seedNames="$(ls "$merged")"
    # shellcheck disable=SC2086
    (cd "$build/findings" && "$program" -merge=1 -max_len=8192 ${options:-} "$merged" \
       "$build/corpus/$name" >"$build/findings/$name.merge.log" 2>&1) || {
      echo "fuzz: $name: the merge failed, see $build/findings/$name.merge.log" >&2
      failed=1
      continue
    }
    (cd "$merged" && for seedName in $seedNames; do rm -f -- "$seedName"; done)
    rm -rf "$root/fuzz/corpus/$name"
    if [ -n "$(ls -A "$merged")" ]; then
      mkdir -p "$root/fuzz/corpus/$name"
      cp "$merged"/* "$root/fuzz/corpus/$name/"
    fi
    echo "fuzz: $name: $(ls "$merged" | wc -l) corpus files kept"
  done
fi
[ "$failed" -eq 0 ] || exit 1
rm -rf "$build"/findings/qv_fuzz_input_* "$build"/findings/qv_fuzz_folder_*
echo "fuzz: no findings"
